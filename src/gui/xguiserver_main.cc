//------------------------------------------------------------------------------
//  xGuiServer: the GUI root, the root window and its windows, the GUI's
//  events, tooltip and frame entries.
//------------------------------------------------------------------------------
#include "gui/xguiserver.h"
#include "gui/xguievent.h"
#include "gui/xguiwindow.h"
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xfont2.h"

X_IMPLEMENT_SINGLETON_CLASS(xGuiServer, "xroot");

xGuiServer* xGuiServer::Singleton = nullptr;

xGuiServer::xGuiServer()
    : refGui("/res/gui"),
      refInputServer("/sys/servers/input"),
      refScriptServer("/sys/servers/script"),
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
    this->AddSystemFont("GuiDefault", "Arial", 16, false, false, false);
    this->AddSystemFont("GuiSmall", "Arial", 14, false, false, false);
    xKernelServer* ks = xKernelServer::Instance();
    if (!this->refGui.IsValid()) {
        ks->PushCwd(ks->GetRoot());
        ks->New("xroot", this->refGui.getname());
        ks->PopCwd();
        x_assert(this->refGui.IsValid());
    }
    xRoot* skins = ks->Lookup("/sys/share/rsrc/skins");
    if (!skins) skins = ks->New("xroot", "/sys/share/rsrc/skins");
    this->refSkins = skins;
    x_assert(this->refSkins.isvalid());

    ks->PushCwd(this->refGui.Get());
    xRoot* sys = ks->New("xguiwindow", "SystemRootWindow");
    ks->PopCwd();
    x_assert(sys && sys->IsA(this->WindowClassOf("xguiwindow")));
    this->refSystemRootWindow = static_cast<xGuiWindow*>(sys);
    this->SetRootWindow("SystemRootWindow");
    this->isOpen = true;
    this->RunProc("OnGuiServerOpen");

    // The GUI shows nothing until the application names its root window.
    if (xGuiWindow* root = this->refRootWindow.get_unsafe()) {
        if (root->IsShown()) root->Hide();
    }
    this->refRootWindow.Invalidate();
    return true;
}

void xGuiServer::Close()
{
    x_assert(this->isOpen);
    this->RunProc("OnGuiServerClose");
    this->refRootWindow.Invalidate();
    if (xGuiWindow* sys = this->refSystemRootWindow.get_unsafe()) sys->Release();
    x_assert(!this->refSystemRootWindow.isvalid());
    if (xRoot* skins = this->refSkins.get_unsafe()) skins->Release();
    x_assert(!this->refSkins.isvalid());
    this->refDragBox.Invalidate();
    this->isOpen = false;
}

void xGuiServer::RunProc(const char* name)
{
    // Tools without a script server have no procedures to run.
    xScriptServer* ss = static_cast<xScriptServer*>(this->refScriptServer.TryResolve());
    if (!ss) return;
    // A missing callback is reported, not fatal: the GUI works without it.
    const bool failOnError = ss->GetFailOnError();
    ss->SetFailOnError(false);
    xString result;
    ss->Run(name, result);
    ss->SetFailOnError(failOnError);
}

void xGuiServer::AddSystemFont(const char* fontName, const char* typeFace, int height, bool bold, bool italic,
                               bool underline)
{
    x_assert(fontName && typeFace);
    this->AddCustomFont(fontName, "", typeFace, height, bold, italic, underline);
}

void xGuiServer::AddCustomFont(const char* fontName, const char* fontFile, const char* typeFace, int height,
                               bool bold, bool italic, bool underline)
{
    x_assert(fontName && fontFile && typeFace);
    // Headless: no device to make glyphs for.
    if (!xGfxServer2::HasInstance()) return;
    xFontDesc desc;
    desc.SetHeight(height);
    // The description's weights 0..4 run from thin to heavy: 3 is bold,
    // 2 normal.
    desc.SetWeight(bold ? 3 : 2);
    desc.SetItalic(italic);
    desc.SetUnderline(underline);
    desc.SetAntiAliased(true);
    desc.SetTypeFace(typeFace);
    if (fontFile[0]) desc.SetFontFile(fontFile);
    xGfxServer2::Instance()->NewFont(fontName, desc);
}

bool xGuiServer::RunCommand(xGuiWidget* who, const char* command)
{
    x_assert(who);
    if (!command || !command[0]) return false;
    xScriptServer* ss = static_cast<xScriptServer*>(this->refScriptServer.TryResolve());
    if (!ss) return false;
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(who);
    xString result;
    ss->Run(command, result);
    ks->PopCwd();
    return true;
}

void xGuiServer::MoveRectIntoScreen(xGuiRect& r)
{
    if (r.left < 0.0f) {
        r.right -= r.left;
        r.left = 0.0f;
    } else if (r.right > 1.0f) {
        r.left -= r.right - 1.0f;
        r.right = 1.0f;
    }
    if (r.top < 0.0f) {
        r.bottom -= r.top;
        r.top = 0.0f;
    } else if (r.bottom > 1.0f) {
        r.top -= r.bottom - 1.0f;
        r.bottom = 1.0f;
    }
}

vector2 xGuiServer::GetPixelSize() const
{
    return vector2(1.0f / this->displaySize.x, 1.0f / this->displaySize.y);
}

void xGuiServer::SetDragBox(xGuiWidget* dragBox)
{
    if (dragBox) {
        xClass* cl = xKernelServer::Instance()->FindClass("xguidragbox");
        x_assert(cl && dragBox->IsA(cl));
    }
    this->refDragBox = dragBox;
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
    if (!window) {
        x_printf("xGuiServer: window '%s' not found!\n", name);
        return;
    }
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

    // Dismissed windows go before any input of the frame is routed. A hide
    // command may release other windows: the walk holds the next one and
    // ends when it was released.
    xRoot* c = root->GetHead();
    if (c) c->AddRef();
    while (c) {
        xRoot* next = c->GetSucc();
        int nextRefs = 0;
        if (next) {
            next->AddRef();
            nextRefs = next->GetRefCount();
        }
        if (c->IsA("xguiwindow") && static_cast<xGuiWindow*>(c)->IsDismissed()) {
            xGuiWindow* w = static_cast<xGuiWindow*>(c);
            if (w->IsShown()) w->Hide();
            // Only the first release counts: a hide command that released
            // the window already let it go.
            if (w->GetRefCount() > 1) w->Release();
        }
        c->Release();
        if (next && next->GetRefCount() < nextRefs) {
            next->Release();
            break;
        }
        c = next;
    }

    for (int i = 0; i < this->eventListeners.Size();) {
        if (this->eventListeners[i].isvalid()) i++;
        else this->eventListeners.Erase(i);
    }

    // Every event of the frame, whether another consumer took it or not. A
    // tool without an input server has no input to route.
    if (this->refInputServer.TryResolve()) {
        xInputServer* input = static_cast<xInputServer*>(this->refInputServer.Get());
        for (xInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
            if (!this->refRootWindow.isvalid()) break;
            this->Route(*e);
        }
    }

    // The root window may have been released by a dismissed window's
    // release (a window that held it).
    if (xGuiWindow* r = this->refRootWindow.get_unsafe()) r->OnFrame();
}

void xGuiServer::Route(const xInputEvent& e)
{
    xGuiWindow* root = this->refRootWindow.get_unsafe();
    xGuiWidget* dragBox = this->refDragBox.get_unsafe();
    if (xInputEvent::Mouse == e.deviceId) {
        const bool left = (0 == e.code);
        const bool right = (1 == e.code);
        switch (e.type) {
        case xInputEvent::MouseMove:
            this->curMousePos.Set(e.relX, e.relY);
            root->OnMouseMoved(this->curMousePos);
            if ((dragBox = this->refDragBox.get_unsafe())) dragBox->OnMouseMoved(this->curMousePos);
            break;
        case xInputEvent::ButtonDown:
            this->curMousePos.Set(e.relX, e.relY);
            if (left) {
                root->OnButtonDown(this->curMousePos);
                dragBox = this->refDragBox.get_unsafe();
                if (dragBox && !this->IsMouseOverGui()) dragBox->OnButtonDown(this->curMousePos);
            } else if (right) {
                root->OnRButtonDown(this->curMousePos);
                if ((dragBox = this->refDragBox.get_unsafe())) dragBox->OnRButtonDown(this->curMousePos);
            }
            break;
        case xInputEvent::ButtonUp:
            this->curMousePos.Set(e.relX, e.relY);
            if (left) {
                root->OnButtonUp(this->curMousePos);
                if ((dragBox = this->refDragBox.get_unsafe())) dragBox->OnButtonUp(this->curMousePos);
            } else if (right) {
                root->OnRButtonUp(this->curMousePos);
                if ((dragBox = this->refDragBox.get_unsafe())) dragBox->OnRButtonUp(this->curMousePos);
            }
            break;
        default: break;
        }
    } else if (xInputEvent::Keyboard == e.deviceId) {
        if (xInputEvent::KeyDown == e.type) root->OnKeyDown(e.code);
        else if (xInputEvent::KeyUp == e.type) root->OnKeyUp(e.code);
        else if (xInputEvent::Char == e.type) root->OnChar((uchar)(e.code & 0xff));
    }
}

void xGuiServer::Render()
{
    if (!this->refRootWindow.isvalid()) return;
    // Windows draw nothing yet. The tooltip lives for the frames in which
    // a widget asks for it.
    if (this->toolTipShown && !this->toolTipSet) this->toolTipShown = false;
    this->toolTipSet = false;
}
