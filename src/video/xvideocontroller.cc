//------------------------------------------------------------------------------
//  xVideoController
//------------------------------------------------------------------------------
#include "video/xvideoserver2.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"

// rect holds left, top, right and bottom in SetRect's order, and starts as 0, 0, 1, 1.
xVideoController::xVideoController()
    : stopRequest(false), interruptible(false), loop(false), running(false), scaling(false)
{
    this->rect[0] = 0.0f;
    this->rect[1] = 0.0f;
    this->rect[2] = 1.0f;
    this->rect[3] = 1.0f;
}

// A controller must be stopped before deletion. xVideoServer2::DeleteVideoControllers stops
// running ones before deleting them.
xVideoController::~xVideoController()
{
    x_assert(!this->Running());
}

void xVideoController::Start()
{
    x_assert(!this->Running());
    // A request left from the last run would stop the new one at once.
    this->stopRequest = false;
    this->running = true;
}

// Only running is cleared here. A pending stop request stays set until the next Start resets it.
void xVideoController::Stop()
{
    x_assert(this->Running());
    this->running = false;
}

// Here the only step is checking that the controller runs; no per-frame work is done.
void xVideoController::Trigger()
{
    x_assert(this->Running());
}

void xVideoController::SetFilename(const char* name)
{
    x_assert(name && name[0]);
    this->fileName = name;
}

xString xVideoController::GetMangledFilename() const
{
    return xKernelServer::Instance()->GetFileServer()->ManglePath(this->fileName.Get());
}

void xVideoController::SetRect(float left, float top, float right, float bottom)
{
    this->rect[0] = left;
    this->rect[1] = top;
    this->rect[2] = right;
    this->rect[3] = bottom;
}

// Callers must check HasRenderTarget first, since a missing target fails the assert.
xTexture2* xVideoController::GetRenderTarget() const
{
    x_assert(this->HasRenderTarget());
    return this->renderTarget.get_unsafe();
}
