/*
 * Registers the particle server and the particle shape node with the kernel server, each under the
 * script class name it is created by.
 */
#include "particle/xparticlepackage.h"
#include "kernel/xkernelserver.h"
#include "particle/xparticleserver.h"
#include "particle/xparticleshapenode.h"

void x_addparticlepackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xParticleServer, "xparticleserver");
    X_ADD_MODULE(ks, xParticleShapeNode, "xparticleshapenode");
}
