#ifndef X_VIDEOPACKAGE_H
#define X_VIDEOPACKAGE_H
// The class package of the video servers.
class xKernelServer;
void x_addvideopackage(xKernelServer* ks);
#endif
