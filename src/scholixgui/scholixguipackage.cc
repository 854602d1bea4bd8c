#include "scholixgui/scholixguipackage.h"
#include "kernel/xkernelserver.h"

void x_addscholixguipackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xArchiveWindow, "xarchivewindow");
    X_ADD_MODULE(ks, xEndLevelMessageBox, "xendlevelmessagebox");
    X_ADD_MODULE(ks, xEventWindow, "xeventwindow");
    X_ADD_MODULE(ks, xNarratorWindow, "xnarratorwindow");
    X_ADD_MODULE(ks, xScholixPdaWindow, "xscholixpdawindow");
}
