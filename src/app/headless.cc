//------------------------------------------------------------------------------
//  The headless start-up.
//------------------------------------------------------------------------------
#include "app/headless.h"
#include "shell/scholixserver.h"
#include "gameutil/audioplayer.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xscriptserver.h"
#include "video/xvideoserver.h"

namespace {
void NewIfMissing(xKernelServer* ks, const char* cls, const char* path)
{
    if (!ks->Lookup(path)) x_assert(ks->NewTyped(cls, path));
}
}

ScholixServer* x_headlessstartup(xKernelServer* ks)
{
    x_assert(ks);
    xRoot* script = ks->Lookup("/sys/servers/script");
    if (!script || !script->IsA("xscriptserver")) x_error("x_headlessstartup(): there is no script server\n");
    // The variable server when its package is registered (the economy's
    // own tests run without it).
    if (ks->FindClass("xvariableserver")) NewIfMissing(ks, "xvariableserver", "/sys/servers/variable");
    NewIfMissing(ks, "xkovalserver", "/sys/servers/koval");
    x_headlessvideo(ks);
    // Saved games are archives: every tool that runs games saves and loads
    // them through the archive file server. The assigns live in the object
    // tree and stay as they were.
    if (!ks->GetFileServer()->IsA("xxpkfileserver")) {
        if (!ks->FindClass("xxpkfileserver")) x_error("x_headlessstartup(): there is no archive file server\n");
        ks->ReplaceFileServer("xxpkfileserver");
    }
    // The event table's voice-overs are checked below "sound:".
    xFileServer2* fs = ks->GetFileServer();
    if (fs->IsUnresolved(fs->GetAssign("sound").Get())) fs->SetAssign("sound", "home:data/sounds/");
    ScholixServer* app = static_cast<ScholixServer*>(ks->NewTyped("scholixserver", "/game"));
    x_assert(app);
    if (!ks->Lookup("/game/audioplayer")) {
        AudioPlayer* audio = static_cast<AudioPlayer*>(ks->New("audioplayer", "/game/audioplayer"));
        x_assert(audio && audio->Open());
    }
    // Empty callbacks, so that a game without start-up scripts calls
    // procedures that exist; scripts that run later may define their own.
    xScriptServer* ss = static_cast<xScriptServer*>(script);
    xString result;
    if (!ss->Run("proc OnGameOpen {} {}; proc OnGameClose {} {}; proc OnGuiServerOpen {} {}; proc OnGuiServerClose {} {}", result)) {
        x_error("x_headlessstartup(): the game's callbacks can't be defined: %s\n", result.Get());
    }
    return app;
}

void x_headlessshutdown(xKernelServer* ks)
{
    x_assert(ks);
    xRoot* app = ks->Lookup("/game");
    if (app) app->Release();
}
