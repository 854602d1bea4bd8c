//------------------------------------------------------------------------------
//  scholixdriver [--ca-file PATH] [game options] SCRIPT: runs the game program under a
//  script (a test program, not part of the game).
//
//  It starts the game as the program does (the same command-line options,
//  single-instance check, probes, kernel, packages and open application
//  server) with the clock locked at 0.01 s a frame, then runs SCRIPT (a
//  disk path or a path with an assign) through the game's script server.
//  Besides the GUI driver's input commands (xmouse, xbutton, xkey, xchar,
//  xcentre, xevents, xpixel; tests/support/xguidriver.h) the script has
//    xframe ?n?   n frames of the main loop (1); fewer when the loop ends,
//                 and the number run is returned
//    xstate       the number of the entered application state
//    xlookat      "x y z": the point the game camera looks at
//  --ca-file PATH makes the game's web windows trust the certificates in
//  PATH in place of the system's store (a test's private https server).
//  At the end of the script, or when the main loop ended, it closes the game
//  as quitting does. Exit status: the program's (0, or 1 when it could not
//  start), 1 when the script stopped with a Tcl error, 2 on a usage error.
//------------------------------------------------------------------------------
#include "app/gameprogram.h"
#include "shell/scholixserver.h"
#include "gameutil/cameracontroller.h"
#include "scholixgui/xscholixhttplogin.h"
#include "support/xguidriver.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include "script/xtclserver.h"
#include "kernel/xtimeserver.h"
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
xGameProgram* program = nullptr;
bool ended = false;

class xGameDriver : public xRoot {
public:
    int Frames(int n)
    {
        int run = 0;
        xGuiTestDriver* input = static_cast<xGuiTestDriver*>(xKernelServer::Instance()->Lookup("/sys/test/guidriver"));
        for (; run < n && !ended; run++) {
            if (input) input->LinkPending();
            if (!program->Frame()) ended = true;
        }
        return run;
    }
};

xGameDriver* Self(void* o)
{
    return static_cast<xGameDriver*>(static_cast<xRoot*>(o));
}

void n_frame(void* o, xCmd* cmd)
{
    const int n = cmd->In()->GetI();
    if (x_cmdrange(cmd, n, 0, 1000000, "frames")) cmd->Out()->SetI(Self(o)->Frames(n));
}

void n_state(void*, xCmd* cmd)
{
    cmd->Out()->SetI(ScholixServer::Instance()->GetState());
}

void n_lookat(void*, xCmd* cmd)
{
    const vector3& p = ScholixServer::Instance()->GetCamera()->GetLookAt();
    char buf[96];
    snprintf(buf, sizeof(buf), "%g %g %g", p.x, p.y, p.z);
    cmd->Out()->SetS(buf);
}
} // namespace

X_IMPLEMENT_CLASS(xGameDriver, "xroot");

void xGameDriver_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("i_frame_i", 'FRAM', n_frame);
    cl->AddCmd("i_state_v", 'STAT', n_state);
    cl->AddCmd("s_lookat_v", 'LOOK', n_lookat);
    cl->EndCmds();
}

int main(int argc, char** argv)
{
    // The driver's own option goes before the game's.
    std::vector<char*> rest(argv, argv + argc);
    if (rest.size() >= 3 && 0 == strcmp(rest[1], "--ca-file")) {
        xScholixHttpLogin::SetCaFile(rest[2]);
        rest.erase(rest.begin() + 1, rest.begin() + 3);
    }
    argc = (int)rest.size();
    argv = rest.data();
    if (argc < 2 || argv[argc - 1][0] == '-') {
        fprintf(stderr, "usage: scholixdriver [--ca-file PATH] [game options] SCRIPT\n");
        return 2;
    }
    const char* script = argv[argc - 1];
    CmdLineArgs args(argc - 1, argv);
    xGameProgram game;
    program = &game;
    const int code = game.Start(args);
    if (code >= 0) return code;

    xKernelServer* ks = game.GetKernel();
    ks->GetTimeServer()->LockDeltaT(0.01);
    X_ADD_MODULE(ks, xGameDriver, "xgamedriver");
    xGuiTestDriver::AddClass(ks);
    ks->New("xguitestdriver", "/sys/test/guidriver");
    ks->New("xgamedriver", "/sys/test/gamedriver");
    xTclServer* tcl = static_cast<xTclServer*>(ks->Lookup("/sys/servers/script"));
    tcl->SetFailOnError(false);
    xString result;
    bool ok = tcl->Run(xGuiTestDriver::Prelude(), result) &&
              tcl->Run("proc xframe {{n 1}} { return [/sys/test/gamedriver.frame $n] }\n"
                       "proc xstate {} { return [/sys/test/gamedriver.state] }\n"
                       "proc xlookat {} { return [/sys/test/gamedriver.lookat] }\n",
                       result);
    if (ok) {
        ok = tcl->RunScript(script, result);
        if (!ok) fprintf(stderr, "scholixdriver: %s\n", result.Get());
    }
    if (xRoot* d = ks->Lookup("/sys/test/gamedriver")) d->Release();
    if (xRoot* d = ks->Lookup("/sys/test/guidriver")) d->Release();
    const int end = game.End();
    return ok ? end : 1;
}
