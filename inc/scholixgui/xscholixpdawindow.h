#ifndef XSCHOLIXPDAWINDOW_H
#define XSCHOLIXPDAWINDOW_H
//------------------------------------------------------------------------------
//  xScholixPdaWindow (class "xscholixpdawindow"): the player's hand-held
//  computer over the game. While one exists, narration waits. Its pages
//  come with the game windows; this version is the class the narration
//  looks for.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"

class xScholixPdaWindow : public xGuiClientWindow {
public:
    xScholixPdaWindow();
    virtual ~xScholixPdaWindow();
};

#endif
