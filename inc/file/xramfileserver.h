#ifndef X_RAMFILESERVER_H
#define X_RAMFILESERVER_H
//------------------------------------------------------------------------------
//  xRamFileServer (registry name "xramfileserver"): the file server whose
//  files are RAM files (xRamFile); everything else, the assigns included,
//  is the plain file server's.
//------------------------------------------------------------------------------
#include "kernel/xfileserver2.h"

class xRamFileServer : public xFileServer2 {
public:
    xRamFileServer();
    virtual ~xRamFileServer();
    virtual xFile* NewFileObject();
};

#endif
