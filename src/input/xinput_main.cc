//------------------------------------------------------------------------------
//  xInputServer: the singleton and the per-frame step.
//------------------------------------------------------------------------------
#include "input/xinputserver.h"
#include "input/xinputpackage.h"
#include "input/xinputconsumer.h"
#include "kernel/xkernelserver.h"
#include <cstdio>

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(xInputServer, "xroot");

xInputServer* xInputServer::Singleton = nullptr;

xInputServer::xInputServer() : curTime(0.0), refConsole("/sys/servers/console"), mousePos(0.0f, 0.0f)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

xInputServer::~xInputServer()
{
    this->FlushEvents();
    x_assert(Singleton);
    Singleton = nullptr;
}

xInputServer* xInputServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void xInputServer::Trigger(double time)
{
    this->curTime = time;
    // Keys typed into the open console must not also drive the game. A
    // game without a console (or with something else at its place) skips
    // this quietly.
    if (auto* console = dynamic_cast<xInputConsumer*>(this->refConsole.TryResolve())) {
        console->HandleInput();
    }
    // The last window mouse move of the frame wins; without one the
    // position stays.
    for (xInputEvent* e = this->FirstEvent(); e; e = this->NextEvent(e)) {
        if (xInputEvent::Mouse != e->deviceId) continue;
        if (xInputEvent::MouseMove == e->type) {
            this->mousePos.Set(e->relX, e->relY);
        } else if (xInputEvent::ButtonDown == e->type && !(e->flags & xInputEvent::Consumed) && e->code >= 0 &&
                   e->code <= 2) {
            char name[32];
            snprintf(name, sizeof(name), "MouseButton%dDown", e->code);
            this->SetButton(name, true);
        }
    }
}

void xInputServer::ResetMappings()
{
    this->ClearButtons();
}

bool xInputServer::GetButton(const char* stateName)
{
    x_assert(stateName);
    return 0 != this->buttons.Find(xString(stateName));
}

void xInputServer::SetButton(const char* stateName, bool on)
{
    x_assert(stateName && *stateName);
    xString name(stateName);
    xString* found = this->buttons.Find(name);
    if (on && !found) this->buttons.Append(name);
    if (!on && found) this->buttons.Erase(found);
}

void xInputServer::ClearButtons()
{
    this->buttons.Clear();
}

void x_addinputpackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xInputServer, "xinputserver");
}
