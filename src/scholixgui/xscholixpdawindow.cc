//------------------------------------------------------------------------------
//  xScholixPdaWindow
//------------------------------------------------------------------------------
#include "scholixgui/xscholixpdawindow.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xScholixPdaWindow, "xguiclientwindow");

xScholixPdaWindow::xScholixPdaWindow()
{
}

xScholixPdaWindow::~xScholixPdaWindow()
{
}
