#ifndef APP_HEADLESS_H
#define APP_HEADLESS_H
//------------------------------------------------------------------------------
//  The start-up of the tools and tests that run games without window,
//  display or sound device (econsim, xscript, the game's tests): after the
//  script server exists, it creates what the application server's start-up
//  would and a game needs: the variable server (when its class is
//  registered), the content-system bridge
//  at "/sys/servers/koval" (without content library), the application
//  server at "/game" and the audio player at "/game/audioplayer" (open);
//  each only when nothing stands at its path yet. It defines the empty
//  script procedures "OnGameOpen" and "OnGameClose" that the game calls;
//  scripts that run later may define their own.
//
//  The video server comes open with its "video:" assign (x_headlessvideo);
//  "sound:" is "home:data/sounds/" unless the caller set it. The locale
//  tables and the other assigns are the caller's.
//------------------------------------------------------------------------------
class xKernelServer;
class ScholixServer;

// The application server; fatal when the script server is missing.
ScholixServer* x_headlessstartup(xKernelServer* ks);
// Releases the application server and the game below it while the servers
// the game detaches from (content system, audio) still exist; the kernel's
// own shutdown would release "/sys" first.
void x_headlessshutdown(xKernelServer* ks);

#endif
