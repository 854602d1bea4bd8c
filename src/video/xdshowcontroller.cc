//------------------------------------------------------------------------------
//  xDShowController
//------------------------------------------------------------------------------
#include "video/xdshowserver2.h"
#include "gfx2/xgfxserver2.h"
#include "kernel/xkernelserver.h"
#include <cmath>

namespace {

int FloorHalf(int v)
{
    // Rounds toward minus infinity, unlike integer division: FloorHalf(-3) is -2, where -3 / 2 is
    // -1.
    return (int)std::floor(v / 2.0);
}

} // namespace

xDShowController::xDShowController() : written(false)
{
}

xDShowController::~xDShowController()
{
    // Deleted while it runs (its server went): it stops first.
    if (this->Running()) xDShowController::Stop();
}

xVideoRect xDShowController::ComputeWindowRect(int displayW, int displayH, const float r[4], int videoW, int videoH,
                                               bool scaling)
{
    const float W = (float)displayW, H = (float)displayH;
    xVideoRect out;
    if (scaling) {
        // r holds left, top, right and bottom as fractions of the display. Scaling stretches the
        // video over that area: on an 800x600 display, r = {0.25, 0.25, 0.75, 0.75} gives x 200, y
        // 150, w 400, h 300.
        out.x = (int)(W * r[0]);
        out.y = (int)(H * r[1]);
        out.w = (int)((r[2] - r[0]) * W);
        out.h = (int)((r[3] - r[1]) * H);
    } else {
        // Without scaling the video keeps its own size and is centred on the area. In the example
        // above cx = 600 + 200 = 800, halved to 400, so a 320x240 video lands at x 240, y 180.
        const int cx = (int)(W * r[2]) + (int)(W * r[0]);
        const int cy = (int)(H * r[3]) + (int)(H * r[1]);
        out.w = videoW;
        out.h = videoH;
        out.x = FloorHalf(cx) - FloorHalf(videoW);
        out.y = FloorHalf(cy) - FloorHalf(videoH);
    }
    return out;
}

xVideoRect xDShowController::ComputeTextureRect(int textureW, int textureH, const float r[4])
{
    const float W = (float)textureW, H = (float)textureH;
    xVideoRect out;
    out.x = (int)(W * r[0]);
    out.y = (int)(H * r[1]);
    // Width and height come from truncated edges, so neighbouring areas share edges without gaps.
    // At width 256, r[0] 0.1 and r[2] 0.6 give x 25 and w 153 - 25 = 128.
    out.w = (int)(W * r[2]) - out.x;
    out.h = (int)(H * r[3]) - out.y;
    return out;
}

void xDShowController::Start()
{
    x_assert(!this->Running());
    xString why;
    if (!this->stream.Open(this->GetFilename(), why)) {
        x_printf("xDShowController: could not render file '%s': %s\n", this->GetMangledFilename().Get(), why.Get());
        // A file that cannot be opened is reported, and the controller stays stopped.
        return;
    }
    // written is cleared so the first Present to a render target writes even a frame that is not
    // fresh.
    this->written = false;
    xVideoController::Start();
}

void xDShowController::Stop()
{
    x_assert(this->Running());
    this->stream.Close();
    xVideoController::Stop();
}

void xDShowController::Present(bool fresh)
{
    if (!xGfxServer2::HasInstance()) return;
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (this->HasRenderTarget()) {
        // Without a new frame, a target that already holds one is left alone. written keeps the
        // result of WriteInto, so a failed write is retried on the next call.
        if (!fresh && this->written) return;
        xTexture2* target = this->GetRenderTarget();
        const xVideoRect r = ComputeTextureRect(target->GetWidth(), target->GetHeight(), this->rect);
        this->written = this->stream.WriteInto(target, r);
        return;
    }
    if (!gfx->HasDisplayModes() || !gfx->IsDisplayOpen()) return;
    const xDisplayMode2& mode = gfx->GetDisplayMode();
    const xVideoRect r = ComputeWindowRect(mode.GetWidth(), mode.GetHeight(), this->rect, this->stream.GetWidth(),
                                           this->stream.GetHeight(), this->scaling);
    // Inside a scene begun elsewhere the video just draws into it. Otherwise it begins, ends and
    // presents a scene of its own, and draws nothing if BeginScene fails.
    if (gfx->InBeginScene()) {
        this->stream.Draw(r);
    } else if (gfx->BeginScene()) {
        this->stream.Draw(r);
        gfx->EndScene();
        gfx->PresentScene();
    }
}

void xDShowController::Trigger()
{
    x_assert(this->Running());
    // Advance's result decides whether Present treats the frame as fresh.
    bool fresh = this->stream.Advance();
    if (this->stream.IsOver()) {
        this->Stop();
        if (this->loop) {
            // A stop request of this frame still counts after the restart.
            const bool request = this->stopRequest;
            this->Start();
            this->stopRequest = request;
            if (this->Running()) {
                // After a successful restart, the first frame of the new run is fetched at once
                // and presented as fresh. A failed restart leaves the controller stopped, and
                // nothing is presented.
                this->stream.Advance();
                fresh = true;
            }
        }
    }
    if (this->Running()) this->Present(fresh);
    // An interruptible controller honours a pending stop request after presenting, including one
    // carried over a loop restart.
    if (this->IsInterruptible() && this->GetStopRequest() && this->Running()) this->Stop();
}
