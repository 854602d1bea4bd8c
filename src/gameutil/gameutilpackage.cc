/*
 * Adds the AudioPlayer and SceneRenderer modules to the given kernel server.
 */
#include "gameutil/gameutilpackage.h"
#include "kernel/xkernelserver.h"

void x_addgameutilpackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, AudioPlayer, "audioplayer");
    X_ADD_MODULE(ks, SceneRenderer, "scenerenderer");
}
