//------------------------------------------------------------------------------
//  xGuiServer: the GUI root, the root window and its windows, the GUI's
//  events, tooltip and frame entries.
//------------------------------------------------------------------------------
#include "gui/xguiserver.h"
#include "gui/xguievent.h"
#include "gui/xguiwindow.h"
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS(xGuiServer, "xroot");

xGuiServer* xGuiServer::Singleton = nullptr;

xGuiServer::xGuiServer()
    : refGui("/res/gui"),
      refInputServer("/sys/servers/input"),
      uniqueId(0),
      isOpen(false),
      curMousePos(0.0f, 0.0f),
      time(0.0),
      globalColor(1.0f, 1.0f, 1.0f, 1.0f),
      toolTipFadeInTime(0.15),
      // The single-precision 0.2 of the original data, widened.
      toolTipDelay((double)0.2f),
      toolTipSet(false),
      toolTipShown(false),
      toolTipColor(0.0f, 0.0f, 0.0f, 1.0f),
      eventListeners(0, 16),
      displaySize(1024.0f, 768.0f)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

xGuiServer::~xGuiServer()
{
    if (this->isOpen) this->Close();
    Singleton = nullptr;
}

xGuiServer* xGuiServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

bool xGuiServer::Open()
{
    x_assert(!this->isOpen);
    if (!this->refGui.IsValid()) {
        xKernelServer* ks = xKernelServer::Instance();
        xRoot* cwd = ks->GetCwd();
        ks->SetCwd(ks->GetRoot());
        ks->New("xroot", this->refGui.getname());
        ks->SetCwd(cwd);
        x_assert(this->refGui.IsValid());
    }
    this->refRootWindow.Invalidate();
    this->isOpen = true;
    return true;
}

void xGuiServer::Close()
{
    x_assert(this->isOpen);
    this->refRootWindow.Invalidate();
    this->isOpen = false;
}

void xGuiServer::SetRootPath(const char* path)
{
    x_assert(path);
    this->refGui = path;
}

const char* xGuiServer::GetRootPath() const
{
    return this->refGui.getname();
}

xGuiWindow* xGuiServer::FindRootWindow(const char* name)
{
    x_assert(name);
    xRoot* gui = this->refGui.TryResolve();
    xRoot* obj = gui ? gui->Find(name) : nullptr;
    if (!obj || !obj->IsA("xguiwindow")) return nullptr;
    return static_cast<xGuiWindow*>(obj);
}

void xGuiServer::SetRootWindow(const char* name)
{
    if (!name) {
        this->refRootWindow.Invalidate();
        return;
    }
    xGuiWindow* window = this->FindRootWindow(name);
    if (!window) x_error("xGuiServer: window '%s' not found!", name);
    this->refRootWindow = window;
    if (!window->IsShown()) window->Show();
}

const char* xGuiServer::GetRootWindow() const
{
    xGuiWindow* w = this->refRootWindow.get_unsafe();
    return w ? w->GetName() : nullptr;
}

xRoot* xGuiServer::WindowParent()
{
    if (this->refRootWindow.isvalid()) return this->refRootWindow.get_unsafe();
    return this->refGui.Get();
}

xClass* xGuiServer::WindowClassOf(const char* className)
{
    x_assert(className);
    xClass* windowClass = xKernelServer::Instance()->FindClass(className);
    x_assert(windowClass);
    return windowClass;
}

xGuiWidget* xGuiServer::NewWindow(const char* className, bool show)
{
    x_assert(this->isOpen);
    x_assert(className);
    xGuiWindow* root = this->refRootWindow.get_unsafe();
    if (root) {
        xGuiWindow* top = root->GetTopMostWindow();
        if (top) top->OnLoseFocus();
    }
    xString name;
    name.Format("window%d", this->uniqueId++);
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this->WindowParent());
    xRoot* obj = ks->New(className, name.Get());
    ks->PopCwd();
    x_assert(obj->IsA("xguiwidget"));
    xGuiWidget* window = static_cast<xGuiWidget*>(obj);
    if (show) window->Show();
    if (window->IsBackground()) {
        // Drawn first, so behind all its siblings.
        xRoot* parent = window->GetParent();
        window->Remove();
        parent->AddHead(window);
    } else if (root && obj->IsA("xguiwindow")) {
        root->SetFocusWindow(static_cast<xGuiWindow*>(window));
    }
    return window;
}

xGuiWidget* xGuiServer::FindWindowByClass(const char* className, xGuiWidget* after)
{
    xClass* windowClass = this->WindowClassOf(className);
    xGuiWindow* root = this->refRootWindow.get_unsafe();
    if (!root) return nullptr;
    xRoot* c = root->GetHead();
    if (after) {
        x_assert(after->GetParent() == root);
        c = after->GetSucc();
    }
    for (; c; c = c->GetSucc()) {
        if (c->IsA(windowClass) && c->IsA("xguiwidget")) return static_cast<xGuiWidget*>(c);
    }
    return nullptr;
}

void xGuiServer::ReleaseWindowsOfClass(const char* className)
{
    xClass* windowClass = this->WindowClassOf(className);
    xGuiWindow* root = this->refRootWindow.get_unsafe();
    if (!root) return;
    xRoot* next = nullptr;
    for (xRoot* c = root->GetHead(); c; c = next) {
        next = c->GetSucc();
        if (c->IsA(windowClass)) c->Release();
    }
}

bool xGuiServer::IsMouseOverGui() const
{
    xGuiWindow* root = this->refRootWindow.get_unsafe();
    if (!root) return false;
    xGuiWindow* top = root->GetTopMostWindow();
    if (top && top->IsModal()) return true;
    for (xRoot* c = root->GetHead(); c; c = c->GetSucc()) {
        if (!c->IsA("xguiwidget")) continue;
        xGuiWidget* w = static_cast<xGuiWidget*>(c);
        if (w->IsShown() && !w->IsBackground() && w->Inside(this->curMousePos)) return true;
    }
    return false;
}

void xGuiServer::ShowToolTip(const char* text, const vector4& color)
{
    x_assert(text);
    this->toolTipSet = true;
    this->toolTipShown = true;
    this->toolTipText = text;
    this->toolTipColor = color;
}

void xGuiServer::RegisterEventListener(xGuiWidget* w)
{
    x_assert(w);
    for (int i = 0; i < this->eventListeners.Size(); i++) {
        if (this->eventListeners[i] == w) return;
    }
    this->eventListeners.Append(xRef<xGuiWidget>(w));
}

void xGuiServer::UnregisterEventListener(xGuiWidget* w)
{
    for (int i = 0; i < this->eventListeners.Size(); i++) {
        if (this->eventListeners[i] == w) {
            this->eventListeners[i].Invalidate();
            return;
        }
    }
}

void xGuiServer::PutEvent(const xGuiEvent& event)
{
    // Entries are only removed by Trigger, so the indices stay; listeners
    // that register during the delivery do not get this event.
    const int num = this->eventListeners.Size();
    for (int i = 0; i < num; i++) {
        xGuiWidget* listener = this->eventListeners[i].get_unsafe();
        if (listener) listener->OnEvent(event);
    }
}

void xGuiServer::Trigger()
{
    xGuiWindow* root = this->refRootWindow.get_unsafe();
    if (!root) return;

    // Dismissed windows go before any input of the frame is routed.
    xRoot* next = nullptr;
    for (xRoot* c = root->GetHead(); c; c = next) {
        next = c->GetSucc();
        if (!c->IsA("xguiwindow")) continue;
        xGuiWindow* w = static_cast<xGuiWindow*>(c);
        if (!w->IsDismissed()) continue;
        if (w->IsShown()) w->Hide();
        w->Release();
    }

    for (int i = 0; i < this->eventListeners.Size();) {
        if (this->eventListeners[i].isvalid()) i++;
        else this->eventListeners.Erase(i);
    }

    // The window mouse's position; clicks and keys reach the windows once
    // the toolkit's widgets take input. A tool without an input server has
    // no mouse to follow.
    if (xInputServer* input = static_cast<xInputServer*>(this->refInputServer.TryResolve())) {
        for (xInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
            const bool mouse = (xInputEvent::MouseMove == e->type) || (xInputEvent::ButtonDown == e->type) ||
                               (xInputEvent::ButtonUp == e->type);
            if ((xInputEvent::Mouse == e->deviceId) && mouse) {
                this->curMousePos.Set(e->relX, e->relY);
            }
        }
    }

    // The root window may have been released by a dismissed window's
    // release (a window that held it).
    if (xGuiWindow* r = this->refRootWindow.get_unsafe()) r->OnFrame();
}

void xGuiServer::Render()
{
    if (!this->refRootWindow.isvalid()) return;
    // Windows draw nothing yet. The tooltip lives for the frames in which
    // a widget asks for it.
    if (this->toolTipShown && !this->toolTipSet) this->toolTipShown = false;
    this->toolTipSet = false;
}
