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
//  these, where xkey and xchar reach the game as the window system's key
//  and text events, through the game window's event pump as a player's
//  keyboard does (without a window, as the GUI driver's)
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
#include "base/xcodepage.h"
#include "gfx2/gl/xd3d9server.h"
#include "input/xinputserver.h"
#include "platform/display/xoswindow.h"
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
#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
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

xGuiTestDriver* GuiDriver()
{
    return static_cast<xGuiTestDriver*>(xKernelServer::Instance()->Lookup("/sys/test/guidriver"));
}

// The game window's id, 0 when the game has none.
uint32_t GameWindow()
{
    if (!xGfxServer2::HasInstance() || !xGfxServer2::Instance()->IsA("xd3d9server")) return 0;
    return static_cast<xD3D9Server*>(xGfxServer2::Instance())->GetWindowHandler().GetWindowId();
}

// The window system's key symbol for an input server key name, 0 for none:
// the first symbol that the window layer turns into the key's code.
int KeySymbol(const char* name)
{
    static std::map<int, int> symbols;
    if (symbols.empty()) {
        std::vector<int> candidates;
        for (int c = 1; c < 128; c++) candidates.push_back(c);
        for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++) candidates.push_back(SDL_SCANCODE_TO_KEYCODE(sc));
        for (int sym : candidates) {
            const int code = xOsTranslateKey(sym);
            if (code > 0 && !symbols.count(code)) symbols[code] = sym;
        }
    }
    for (int code = 0; code < xInputServer::FirstKeyCode + xInputServer::NumKeyNames; code++) {
        const char* n = xInputServer::GetKeyName(code);
        if (n && 0 == strcmp(n, name)) return symbols.count(code) ? symbols[code] : 0;
    }
    return 0;
}

xGameDriver* Self(void* o)
{
    return static_cast<xGameDriver*>(static_cast<xRoot*>(o));
}

void n_frame(void* o, xCmd* cmd)
{
    const int n = cmd->In()->GetI();
    if (x_cmdrange(cmd, n, 0, 1000000, "frames")) cmd->Out()->SetI(Self(o)->Frames(n));
}

void n_key(void*, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* state = cmd->In()->GetS();
    const bool down = 0 == strcmp(state, "down");
    if (!down && 0 != strcmp(state, "up")) {
        cmd->Fail("unknown key state '%s'", state);
        return;
    }
    if (const uint32_t window = GameWindow()) {
        const int symbol = KeySymbol(name);
        if (0 == symbol) cmd->Fail("unknown key '%s'", name);
        else xOsInjectKey(window, symbol, down, false);
        return;
    }
    xGuiTestDriver* gui = GuiDriver();
    if (!gui || !gui->Key(name, state)) cmd->Fail("unknown key '%s'", name);
}

void n_char(void*, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    if (const uint32_t window = GameWindow()) {
        // Typed text reaches the window in UTF-8, a character an event.
        const std::string utf8 = x_cp1252toutf8(text);
        for (size_t i = 0; i < utf8.size();) {
            size_t n = 1;
            while (i + n < utf8.size() && 0x80 == ((unsigned char)utf8[i + n] & 0xc0)) n++;
            xOsInjectText(window, utf8.substr(i, n).c_str());
            i += n;
        }
        return;
    }
    if (xGuiTestDriver* gui = GuiDriver()) gui->Chars(text);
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
    cl->AddCmd("v_key_ss", 'KEY_', n_key);
    cl->AddCmd("v_char_s", 'CHAR', n_char);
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
                       "proc xlookat {} { return [/sys/test/gamedriver.lookat] }\n"
                       "proc xkey {name state} { /sys/test/gamedriver.key $name $state }\n"
                       "proc xchar {text} { /sys/test/gamedriver.char $text }\n",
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
