//------------------------------------------------------------------------------
//  ControlMenuView
//------------------------------------------------------------------------------
#include "scholix/flow/controlmenuview.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"

ControlMenuView* ControlMenuView::Find()
{
    static const char* const kClass = "xscholixcontrolmenu";
    // Returns null when there is no GUI server or the class is not registered, and also when the
    // first window of the class is not a ControlMenuView.
    if (!xGuiServer::HasInstance() || !xKernelServer::Instance()->FindClass(kClass)) return 0;
    return dynamic_cast<ControlMenuView*>(xGuiServer::Instance()->FindWindowByClass(kClass, 0));
}
