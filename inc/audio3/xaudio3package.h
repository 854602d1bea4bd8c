#ifndef AUDIO3_XAUDIO3PACKAGE_H
#define AUDIO3_XAUDIO3PACKAGE_H
// The class package of the audio server, sounds and sound resources.
class xKernelServer;
void x_addaudio3package(xKernelServer* ks);
#endif
