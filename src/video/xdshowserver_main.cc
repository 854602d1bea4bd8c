//------------------------------------------------------------------------------
//  xDShowServer
//------------------------------------------------------------------------------
#include "video/xdshowserver.h"
#include "gfx2/xgfxserver2.h"
#include "input/xinputevent.h"
#include "input/xinputserver.h"
#include "kernel/xenv.h"
#include "kernel/xfileserver2.h"
#include "platform/display/xoswindow.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xDShowServer, "xvideoserver");

// The window and the input server are looked up by path only when needed, so either may be absent.
// The saved cursor starts as the system cursor, so Stop always has a value to restore.
xDShowServer::xDShowServer()
    : refWindow("/sys/env/hwnd"), refInputServer("/sys/servers/input"), firstFrame(false), inDialogBoxMode(false),
      savedCursorVisibility(xGfxServer2::SystemCursor)
{
}

// Stop comes before Close so that dialog box mode and the cursor are handed back while the
// graphics server may still exist.
xDShowServer::~xDShowServer()
{
    if (this->IsPlaying()) this->Stop();
    if (this->IsOpen()) this->Close();
}

bool xDShowServer::Open()
{
    x_assert(!this->IsOpen());
    x_assert(!this->stream.IsOpen());
    return xVideoServer::Open();
}

void xDShowServer::Close()
{
    x_assert(this->IsOpen());
    if (this->IsPlaying()) this->Stop();
    xVideoServer::Close();
}

// Unscaled example: a 640x480 video on a 1024x768 display gets x = 192 and y = 144, which centres
// it. A video larger than the display gets negative offsets. With scaling the rect takes the
// display size, and x and y keep what xVideoRect's construction gave them.
xVideoRect xDShowServer::ComputePlacement(int displayW, int displayH, int videoW, int videoH, bool scaling)
{
    xVideoRect r;
    if (scaling) {
        r.w = displayW;
        r.h = displayH;
    } else {
        r.w = videoW;
        r.h = videoH;
        r.x = (displayW - videoW) / 2;
        r.y = (displayH - videoH) / 2;
    }
    return r;
}

bool xDShowServer::PlayFile(const char* fileName)
{
    return this->Play(fileName, true);
}

bool xDShowServer::PlayFileFromLine(const char* fileName)
{
    return this->Play(fileName, false);
}

// fatal picks the failure path. PlayFile passes true, so an unrenderable file raises x_error.
// PlayFileFromLine passes false, so a script line only gets printed messages and false. With no
// open display, or a scene that can't begin, it returns false and prints nothing.
bool xDShowServer::Play(const char* name, bool fatal)
{
    x_assert(name && name[0]);
    // The name may be the one the server keeps (a replay of GetFileName).
    const xString file(name);
    const char* fileName = file.Get();
    // Stopping first gives back the previous video's dialog box mode and cursor before this play
    // saves them again.
    if (this->IsPlaying()) this->Stop();
    x_assert(!this->stream.IsOpen());

    // The display goes black first; without a scene nothing can show.
    xGfxServer2* gfx = xGfxServer2::HasInstance() ? xGfxServer2::Instance() : nullptr;
    if (!gfx || !gfx->HasDisplayModes() || !gfx->IsDisplayOpen() || !gfx->BeginScene()) return false;
    gfx->Clear(xGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    gfx->EndScene();
    gfx->PresentScene();

    xString why;
    // On failure the name is mangled only for the messages. The stream stays closed, and since the
    // old video was already stopped, nothing plays.
    if (!this->stream.Open(fileName, why)) {
        xString mangled = xKernelServer::Instance()->GetFileServer()->ManglePath(fileName);
        x_printf("xDShowServer: '%s': %s\n", mangled.Get(), why.Get());
        if (fatal) x_error("xDShowServer::PlayFile(): could not render file '%s'", mangled.Get());
        x_printf("xDShowServer::PlayFile(): could not render file '%s'\n", mangled.Get());
        return false;
    }
    // Placement is computed once per play from the display mode current now, so a later mode
    // change does not move the picture.
    const xDisplayMode2& mode = gfx->GetDisplayMode();
    this->placement = ComputePlacement(mode.GetWidth(), mode.GetHeight(), this->stream.GetWidth(),
                                       this->stream.GetHeight(), this->GetEnableScaling());
    // The game draws no scene of its own over the video.
    gfx->EnterDialogBoxMode();
    // The flag records that this server entered the mode, so Stop leaves only a mode it entered
    // itself.
    this->inDialogBoxMode = true;
    this->savedCursorVisibility = gfx->GetCursorVisibility();
    gfx->SetCursorVisibility(xGfxServer2::NoCursor);
    // firstFrame makes the next Trigger skip the input scan, so key events already queued when
    // playback began cannot stop it at once.
    this->firstFrame = true;
    // The clock restarts here, after the black frame and the file open, so the first picture is
    // timed from this moment.
    this->stream.Start();
    return xVideoServer::PlayFile(fileName);
}

void xDShowServer::Stop()
{
    // Every step copes with a graphics server that is already gone, because Stop also runs from
    // the destructor.
    x_assert(this->IsPlaying());
    if (xGfxServer2::HasInstance()) {
        xGfxServer2* gfx = xGfxServer2::Instance();
        // Both checks must hold: a mode that this server never entered, or one the graphics server
        // has already left, is not left again.
        if (this->inDialogBoxMode && gfx->InDialogBoxMode()) gfx->LeaveDialogBoxMode();
        gfx->SetCursorVisibility(this->savedCursorVisibility);
    }
    this->inDialogBoxMode = false;
    this->stream.Close();
    this->firstFrame = false;
    // A window minimised while the video played comes back for the game.
    xEnv* window = this->refWindow.TryResolve();
    // The window id is used only when /sys/env/hwnd holds an int.
    if (window && xArg::Int == window->GetType()) xOsRestoreWindowById(window->GetI());
    xVideoServer::Stop();
}

// Runs once per game frame. It advances the stream by the clock and stops once the stream reports
// it is over; otherwise it draws the current picture on a black frame and scans the frame's input
// for Escape or Space.
void xDShowServer::Trigger()
{
    x_assert(this->IsOpen());
    if (!this->IsPlaying()) return;

    this->stream.Advance();
    // Stopping here means the last call draws nothing.
    if (this->stream.IsOver()) {
        this->Stop();
        return;
    }
    xGfxServer2* gfx = xGfxServer2::HasInstance() ? xGfxServer2::Instance() : nullptr;
    if (gfx && gfx->IsDisplayOpen() && gfx->BeginScene()) {
        gfx->Clear(xGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
        this->stream.Draw(this->placement);
        gfx->EndScene();
        gfx->PresentScene();
    }

    if (this->firstFrame) {
        this->firstFrame = false;
        return;
    }
    xInputServer* input = this->refInputServer.TryResolve();
    if (!input) return;
    // The first matching key down stops playback and ends the scan; other events are not consumed
    // here.
    for (xInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
        if (xInputEvent::KeyDown == e->type && (xVideoKeyEscape == e->code || xVideoKeySpace == e->code)) {
            if (this->IsPlaying()) this->Stop();
            break;
        }
    }
}
