#ifndef X_INPUTCONSUMER_H
#define X_INPUTCONSUMER_H
//------------------------------------------------------------------------------
//  xInputConsumer: an object that may take the frame's raw input events
//  before the input server maps them to input states. The input server
//  offers them to the object at "/sys/servers/console" when it is one.
//
//  The console lives in a module above the input server (it also draws and
//  runs scripts); this base keeps the input server from needing it.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"

class xInputConsumer : public xRoot {
public:
    // Walks the current frame's events and marks those it handled as
    // consumed.
    virtual void HandleInput() = 0;
};

#endif
