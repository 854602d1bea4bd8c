/*
 * Registers the six audio3 classes with the kernel server under their script names, so they can be
 * created by name.
 */
#include "audio3/xaudio3package.h"
#include "kernel/xkernelserver.h"

void x_addaudio3package(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xAudioServer3, "xaudioserver3");
    X_ADD_MODULE(ks, xSound3, "xsound3");
    X_ADD_MODULE(ks, xSoundResource, "xsoundresource");
    X_ADD_MODULE(ks, xDSoundServer3, "xdsoundserver3");
    X_ADD_MODULE(ks, xDSoundResource, "xdsoundresource");
    X_ADD_MODULE(ks, xDSound3, "xdsound3");
}
