#ifndef X_DEFORMERSPACKAGE_H
#define X_DEFORMERSPACKAGE_H
// The class package of the characters' skinning: the skin animator, the
// skin shape node and the skinned shadow node.
class xKernelServer;
void x_adddeformerspackage(xKernelServer* ks);
#endif
