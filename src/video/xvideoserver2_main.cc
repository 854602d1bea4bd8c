//------------------------------------------------------------------------------
//  xVideoServer2
//------------------------------------------------------------------------------
#include "video/xvideoserver2.h"
#include "video/xvideoserver.h"
#include "input/xinputevent.h"
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(xVideoServer2, "xroot");

// Set by the constructor and cleared by the destructor, so Instance works only while one server
// lives.
xVideoServer2* xVideoServer2::Singleton = nullptr;

xVideoServer2::xVideoServer2() : refInputServer("/sys/servers/input"), isOpen(false)
{
    // A second live instance fails this assert.
    x_assert(0 == Singleton);
    Singleton = this;
}

xVideoServer2::~xVideoServer2()
{
    // Released open at shut-down: the videos end with the server.
    if (this->isOpen) this->Close();
    // Deletes whatever a closed server still holds; the assert then checks that no controller is
    // left.
    this->DeleteVideoControllers();
    x_assert(this->CountVideos() == 0);
    Singleton = nullptr;
}

xVideoServer2* xVideoServer2::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

bool xVideoServer2::Open()
{
    x_assert(!this->IsOpen());
    this->isOpen = true;
    return true;
}

// Closing deletes every controller, so pointers from NewVideoController or GetVideoAt are dangling
// afterwards.
void xVideoServer2::Close()
{
    x_assert(this->IsOpen());
    this->DeleteVideoControllers();
    this->isOpen = false;
}

// Running controllers are stopped first because a controller's destructor asserts that it is not
// running.
void xVideoServer2::DeleteVideoControllers()
{
    for (xVideoController* c : this->controllers) {
        if (c->Running()) c->Stop();
        delete c;
    }
    this->controllers.clear();
}

// This server makes no controllers; xDShowServer2 overrides this, and a call that reaches this one
// fails the assert.
xVideoController* xVideoServer2::NewVideoController(const char*)
{
    x_assert(false);
    return nullptr;
}

xVideoController* xVideoServer2::GetVideoAt(int index) const
{
    x_assert(index >= 0 && index < this->CountVideos());
    return this->controllers[(size_t)index];
}

void xVideoServer2::AddVideoController(xVideoController* controller)
{
    x_assert(controller);
    this->controllers.push_back(controller);
}

// Makes one pass over the frame's input. The first Escape or Space key down sets a stop request on
// each running, interruptible controller; acting on it is left to the controller. Then every
// running controller gets its Trigger.
void xVideoServer2::Trigger()
{
    x_assert(this->IsOpen());
    if (xInputServer* input = this->refInputServer.TryResolve()) {
        for (xInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
            if (xInputEvent::KeyDown == e->type && (xVideoKeyEscape == e->code || xVideoKeySpace == e->code)) {
                for (xVideoController* c : this->controllers) {
                    if (c->Running() && c->IsInterruptible()) c->SetStopRequest(true);
                }
                break;
            }
        }
    }
    for (xVideoController* c : this->controllers) {
        if (c->Running()) c->Trigger();
    }
}
