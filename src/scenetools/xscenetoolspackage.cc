/*
 * Registers the graphics browser window and the scene control window with the kernel under their
 * script class names.
 */
#include "scenetools/xscenetoolspackage.h"
#include "kernel/xkernelserver.h"

void x_addscenetoolspackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xGuiGraphicsBrowserWindow, "xguigraphicsbrowserwindow");
    X_ADD_MODULE(ks, xGuiSceneControlWindow, "xguiscenecontrolwindow");
}
