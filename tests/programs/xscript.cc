//------------------------------------------------------------------------------
//  xscript FILE: runs a Tcl script through the engine's script server.
//
//  Starts the kernel with its servers, adds the engine's class packages
//  (with the graphics, resource and input classes), those of the GUI
//  toolkit, the world view helpers and the content bridge, then the
//  economy's, creates the Tcl server at
//  "/sys/servers/script", the variable server at "/sys/servers/variable",
//  the locale server at "/sys/servers/locale" (open) and the preference
//  server at "/sys/servers/pref" (closed: scripts name the company and the
//  application and open it), sets the assigns "data:" and "levels:" to the
//  home folder's "data/" and "levels/" (the game's start-up script does so
//  in the game), makes what a game needs with the headless start-up (the
//  application server "/game", so that "/game.levelload NAME" starts a
//  level, the audio player, the content bridge and empty "OnGameOpen" and
//  "OnGameClose" procedures), runs FILE (a disk path or a path with an assign
//  such as "home:") through the file server with fail-on-error cleared and
//  writes the log to standard output. Exit status: 0 when the script ran
//  to its end, 1 when it stopped with a Tcl error, 2 on a usage error.
//
//  xscript --gui FILE adds the input server and a headless GUI server at
//  "/sys/servers/gui" (root path "/gui") with a locked clock (0.01 s a
//  frame); xscript --display WxH FILE opens the graphics server with a
//  display of that size and the render path "data:shaders/dx7_renderpath.xml"
//  instead, so that the GUI draws (offscreen under
//  SDL_VIDEODRIVER=offscreen). FILE then has the GUI driver's commands
//  xguiopen, xframe, xmouse, xbutton, xkey, xchar, xcentre, xevents and
//  xpixel (tests/support/xguidriver.h).
//------------------------------------------------------------------------------
#include "app/packages.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "script/xtclserver.h"
#include "locale/xlocaleserver.h"
#include "app/headless.h"
#include "support/xguidriver.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    int gui = 0, width = 0, height = 0;
    const char* file = nullptr;
    if (argc == 2 && argv[1][0] != '-') {
        file = argv[1];
    } else if (argc == 3 && 0 == strcmp(argv[1], "--gui")) {
        gui = 1;
        file = argv[2];
    } else if (argc == 4 && 0 == strcmp(argv[1], "--display") && 2 == sscanf(argv[2], "%dx%d", &width, &height) &&
               width >= 64 && height >= 64 && width <= 8192 && height <= 8192) {
        gui = 1;
        file = argv[3];
    } else {
        fprintf(stderr, "usage: xscript [--gui | --display WxH] FILE\n");
        return 2;
    }

    xKernelServer* ks = new xKernelServer;
    x_addpackages(ks);

    xTclServer* tcl = static_cast<xTclServer*>(ks->NewTyped("xtclserver", "/sys/servers/script"));
    x_assert(tcl);
    tcl->SetFailOnError(false);
    x_assert(ks->NewTyped("xvariableserver", "/sys/servers/variable"));
    xLocaleServer* locale = static_cast<xLocaleServer*>(ks->NewTyped("xlocaleserver", "/sys/servers/locale"));
    x_assert(locale);
    locale->Open();
    x_assert(ks->NewTyped("xfileprefserver", "/sys/servers/pref"));

    xFileServer2* fs = ks->GetFileServer();
    fs->SetAssign("data", "home:data/");
    fs->SetAssign("levels", "home:levels/");

    xGuiTestDriver* driver = nullptr;
    if (gui) {
        xGuiTestDriver::AddClass(ks);
        driver = xGuiTestDriver::Setup(ks, width, height);
        xString prelude;
        x_assert(tcl->Run(xGuiTestDriver::Prelude(), prelude));
    }

    x_headlessstartup(ks);

    xString result;
    bool ok = tcl->RunScript(file, result);

    x_headlessshutdown(ks);
    if (driver) driver->Shutdown();
    delete ks;
    return ok ? 0 : 1;
}
