#ifndef X_SCENETOOLSPACKAGE_H
#define X_SCENETOOLSPACKAGE_H
// The class package of the developer windows that work on the live scene
// (the graphics object browser and the scene control window). They sit
// above the GUI toolkit and the scene graph, which draws through the GUI.
class xKernelServer;
void x_addscenetoolspackage(xKernelServer* ks);
#endif
