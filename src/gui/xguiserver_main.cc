//------------------------------------------------------------------------------
//  xGuiServer: the GUI root, the root window and its windows, the GUI's
//  events, tooltip and frame entries.
//------------------------------------------------------------------------------
#include "gui/xguiserver.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <initializer_list>
#include "gui/xguievent.h"
#include "gui/xguiwindow.h"
#include "gui/xguibrush.h"
#include "gui/xguiresource.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "audio3/xaudioserver3.h"
#include "audio3/xsound3.h"
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include "kernel/xtimeserver.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xfont2.h"
#include "resource/xmesh2.h"
#include "resource/xshader2.h"
#include "resource/xshaderstate.h"
#include "resource/xtexture2.h"

X_IMPLEMENT_SINGLETON_CLASS(xGuiServer, "xroot");

xGuiServer* xGuiServer::Singleton = nullptr;

xGuiServer::xGuiServer()
    : refGui("/res/gui"),
      refInputServer("/sys/servers/input"),
      refScriptServer("/sys/servers/script"),
      systemGuiActive(false),
      uniqueId(0),
      isOpen(false),
      curMousePos(0.0f, 0.0f),
      time(0.0),
      globalColor(1.0f, 1.0f, 1.0f, 1.0f),
      toolTipFadeInTime(0.15),
      // 0.2 s as a float holds it, widened: the skin and window data keep
      // their times in single precision, and these must equal them.
      toolTipDelay((double)0.2f),
      toolTipSet(false),
      toolTipShown(false),
      toolTipColor(0.0f, 0.0f, 0.0f, 1.0f),
      eventListeners(0, 16),
      displaySize(1024.0f, 768.0f),
      curTexture(nullptr),
      curColor(0.0f, 0.0f, 0.0f, 0.0f),
      maxVertices(0),
      vertexPointer(nullptr),
      numVertices(0),
      frameQuads(0),
      frameFlushes(0)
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
    // Headless: nothing to draw with. Before the display opens there is no
    // device yet; Render makes both on its first frame.
    if (xGfxServer2::HasInstance() && xGfxServer2::Instance()->IsDisplayOpen()) {
        if (!this->dynMesh.IsValid()) {
            this->dynMesh.Initialize(xGfxServer2::TriangleList, xMesh2::Coord | xMesh2::Normal | xMesh2::Uv0, 0,
                                     false, true);
        }
        this->LoadShader();
    }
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
    if (xGfxServer2::HasInstance()) {
        xGfxServer2* gfx = xGfxServer2::Instance();
        gfx->SetMesh(nullptr);
        gfx->SetShader(nullptr);
        gfx->SetFont(nullptr);
    }
    if (xShader2* shader = this->refShader.get_unsafe()) {
        this->refShader.Invalidate();
        shader->Release();
    }
    this->systemGuiActive = false;
    this->refUserRootWindow.Invalidate();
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

bool xGuiServer::GetUncoveredBand(float& left, float& right)
{
    left = 0.0f;
    right = 1.0f;
    xGuiWindow* root = this->refRootWindow.get_unsafe();
    if (!root || !root->IsShown() || !xGfxServer2::HasInstance() || !xGfxServer2::Instance()->IsDisplayOpen()) {
        return false;
    }
    bool covered = false;
    for (xRoot* c = root->GetHead(); c; c = c->GetSucc()) {
        if (!c->IsA("xguiwindow")) continue;
        auto* w = static_cast<xGuiWindow*>(c);
        if (!w->IsShown() || !w->IsOpaque() || w->ComputeWindowColor().w < 1.0f) continue;
        const xGuiRect r = w->GetScreenSpaceRect();
        if (r.top > 0.0f || r.bottom < 1.0f) continue;
        if (r.right >= 1.0f && r.left < right) {
            right = r.left;
            covered = true;
        } else if (r.left <= 0.0f && r.right > left) {
            left = r.right;
            covered = true;
        }
    }
    if (left > right) left = right;
    return covered;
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
    // The next window is taken before the release and kept as a plain
    // pointer: a release runs no command and no hide (destroying a window
    // only destroys its own subtree and clears the references to it), so
    // it can neither release a sibling nor the root window.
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
    // The label that shows it is the GUI root's child "Tooltip", found on
    // the first request and hidden until the next one.
    xGuiTextLabel* label = this->refToolTip.get_unsafe();
    if (!label) {
        xRoot* gui = this->refGui.TryResolve();
        xRoot* o = gui ? gui->Find("Tooltip") : nullptr;
        if (o && o->IsA("xguitextlabel")) {
            this->refToolTip = static_cast<xGuiTextLabel*>(o);
            if (static_cast<xGuiTextLabel*>(o)->IsShown()) static_cast<xGuiTextLabel*>(o)->Hide();
        } else if (o) {
            // Something else took the name: no tooltips, said once.
            static bool reported = false;
            if (!reported) {
                reported = true;
                x_printf("xGuiServer: 'Tooltip' is a '%s', not a text label; no tooltips are shown\n",
                         o->GetClass()->GetName());
            }
        }
        return;
    }
    if (0 != strcmp(label->GetText(), text)) {
        label->SetColor(color);
        label->SetText(text);
    }
    if (!label->IsShown()) label->Show();
}

void xGuiServer::EndToolTipFrame()
{
    if (this->toolTipShown && !this->toolTipSet) this->toolTipShown = false;
    if (xGuiTextLabel* label = this->refToolTip.get_unsafe()) {
        if (label->IsShown() && !this->toolTipSet) label->Hide();
    }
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
        if (!listener) continue;
        // A command run by the event may release the listener's window (a
        // load started from a dialog): it lives until its OnEvent returns.
        xGuiHold hold(listener);
        listener->OnEvent(event);
    }
}

void xGuiServer::Trigger()
{
    xGuiWindow* root = this->refRootWindow.get_unsafe();
    if (!root) return;

    // Dismissed windows go before any input of the frame is routed. A hide
    // command may release other windows: the walk holds the next one and
    // ends when it was released. It may release the root window too, and a
    // dying root takes every child with it whatever the walk holds: the
    // root is held until the walk is done, then goes with its children.
    {
        xGuiHold holdRoot(root);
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
    }

    for (int i = 0; i < this->eventListeners.Size();) {
        if (this->eventListeners[i].isvalid()) i++;
        else this->eventListeners.Erase(i);
    }

    // A window released or hidden since the last frame left the focus
    // behind: the window now in front holds it before any key arrives.
    if (xGuiWindow* r = this->refRootWindow.get_unsafe()) r->FocusTopMost();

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
    if (xGuiWindow* r = this->refRootWindow.get_unsafe()) {
        xGuiHold hold(r);
        r->OnFrame();
    }
}

void xGuiServer::Route(const xInputEvent& e)
{
    xGuiWindow* root = this->refRootWindow.get_unsafe();
    xGuiHold holdRoot(root);
    xGuiWidget* dragBox = this->refDragBox.get_unsafe();
    xGuiHold holdDragBox(dragBox);
    if (xInputEvent::Mouse == e.deviceId) {
        const bool left = (0 == e.code);
        const bool right = (1 == e.code);
        switch (e.type) {
        case xInputEvent::MouseMove:
            this->curMousePos.Set(e.relX, e.relY);
            root->OnMouseMoved(this->curMousePos);
            if (xGuiTextLabel* label = this->refToolTip.get_unsafe()) {
                xGuiHold hold(label);
                label->OnMouseMoved(this->curMousePos);
            }
            if ((dragBox = this->refDragBox.get_unsafe())) dragBox->OnMouseMoved(this->curMousePos);
            break;
        case xInputEvent::ButtonDown:
            this->curMousePos.Set(e.relX, e.relY);
            if (left) {
                this->previousPressTime = this->pressTime;
                this->previousPressPos = this->pressPos;
                // The time server's clock, as windows fade by: the GUI clock
                // starts again with every state of the application.
                this->pressTime = xKernelServer::Instance()->GetTimeServer()->GetTime();
                this->pressPos = this->curMousePos;
                this->pressCount++;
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

bool xGuiServer::IsPressBeforeShow(uint shownAtPress) const
{
    // Shown after the press before this one (and so after at least one).
    if ((0 == shownAtPress) || (shownAtPress + 1 != this->pressCount)) return false;
    const double gap = this->pressTime - this->previousPressTime;
    // Both presses in one frame (a slow frame gathers a whole double
    // click) are a double click too.
    if ((gap < 0.0) || (gap >= DoubleClickSpan)) return false;
    const vector2 px = this->GetPixelSize() * DoubleClickPixels;
    return (std::fabs(this->pressPos.x - this->previousPressPos.x) <= px.x) &&
           (std::fabs(this->pressPos.y - this->previousPressPos.y) <= px.y);
}

void xGuiServer::LoadShader()
{
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (!this->refShader.isvalid()) {
        xShader2* shader = gfx->NewShader(nullptr);
        x_assert(shader);
        shader->SetFilename("shaders:gui.fx");
        this->refShader = shader;
    }
    xShader2* shader = this->refShader.get_unsafe();
    if (!shader->IsLoaded()) shader->Load();
    const bool guiShaderLoaded = shader->IsLoaded();
    x_assert(guiShaderLoaded);
}

vector3 xGuiServer::ScreenToView(const vector2& p)
{
    xGfxServer2* gfx = xGfxServer2::Instance();
    matrix44 invProj = gfx->GetTransform(xGfxServer2::Projection);
    invProj.Invert();
    const vector4 v = vector4(2.0f * p.x - 1.0f, 2.0f * p.y - 1.0f, 1.0f, 1.0f) * invProj;
    // Not divided by w: the point only needs the direction, and the scale
    // below puts it just beyond the near plane.
    const float d = gfx->GetCamera().GetNearPlane() * 1.1f;
    return vector3(v.x * d, v.y * d, v.z * d);
}

void xGuiServer::Render()
{
    if (!this->refRootWindow.isvalid()) return;
    this->frameQuads = 0;
    this->frameFlushes = 0;
    // Headless (or with no display open, so no device): the windows draw
    // nothing and the tooltip still lives for the frames in which a widget
    // asks for it.
    if (!xGfxServer2::HasInstance() || !xGfxServer2::Instance()->IsDisplayOpen()) {
        this->EndToolTipFrame();
        this->toolTipSet = false;
        return;
    }
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (!this->dynMesh.IsValid()) {
        this->dynMesh.Initialize(xGfxServer2::TriangleList, xMesh2::Coord | xMesh2::Normal | xMesh2::Uv0, 0, false,
                                 true);
    }
    this->LoadShader();

    // The unit quad (-0.5..0.5, y up) onto the whole screen.
    const vector3 p0 = ScreenToView(vector2(0.0f, 0.0f));
    const vector3 p1 = ScreenToView(vector2(1.0f, 1.0f));
    matrix44 model;
    model.m[0][0] = p1.x - p0.x;
    model.m[1][1] = p1.y - p0.y;
    model.m[2][2] = p1.z - p0.z;
    model.m[3][0] = (p0.x + p1.x) * 0.5f;
    model.m[3][1] = (p0.y + p1.y) * 0.5f;
    model.m[3][2] = (p0.z + p1.z) * 0.5f;
    gfx->PushTransform(xGfxServer2::View, matrix44());
    gfx->PushTransform(xGfxServer2::Model, model);

    xShader2* shader = this->refShader.Get();
    gfx->SetShader(shader);
    const int numPasses = shader->Begin(true);
    for (int pass = 0; pass < numPasses; pass++) {
        shader->BeginPass(pass);
        this->curTexture = nullptr;
        this->curColor.Set(0.0f, 0.0f, 0.0f, 0.0f);
        this->numVertices = 0;
        this->dynMesh.Begin(this->vertexPointer, this->maxVertices);

        this->textLog.clear();
        // The root window may be released by a widget's command while it
        // draws.
        if (xGuiWindow* root = this->refRootWindow.get_unsafe()) {
            xGuiHold hold(root);
            this->renderingWidget = root;
            root->Render();
        }
        this->EndToolTipFrame();
        if (xGuiTextLabel* label = this->refToolTip.get_unsafe()) {
            xGuiHold hold(label);
            this->renderingWidget = label;
            label->Render();
        }
        this->renderingWidget = nullptr;
        this->toolTipSet = false;
        if (xGuiWidget* dragBox = this->refDragBox.get_unsafe()) {
            xGuiHold hold(dragBox);
            dragBox->Render();
        }

        if (this->numVertices > 0) this->frameFlushes++;
        this->dynMesh.End(this->numVertices);
        this->vertexPointer = nullptr;
        this->numVertices = 0;
        shader->EndPass();
    }
    shader->End();
    gfx->PopTransform(xGfxServer2::Model);
    gfx->PopTransform(xGfxServer2::View);
    if (xGuiSkin* skin = this->refSkin.get_unsafe()) skin->UnloadUntouchedBrushes();
}

void xGuiServer::Flush()
{
    if (this->numVertices > 0) {
        this->dynMesh.Swap(this->numVertices, this->vertexPointer);
        this->numVertices = 0;
        this->frameFlushes++;
    }
}

void xGuiServer::DrawTexture(const xGuiRect& rect, const xGuiRect& uv, const vector4& color, xTexture2* texture)
{
    x_assert(texture);
    if (!this->Drawing()) return;
    const vector4 c(this->globalColor.x * color.x, this->globalColor.y * color.y, this->globalColor.z * color.z,
                    this->globalColor.w * color.w);
    bool flush = (this->curTexture && (this->curTexture != texture)) ||
                 (this->numVertices + 6 >= this->maxVertices);
    const bool textureChanged = (texture != this->curTexture);
    if (textureChanged) {
        this->curTexture = texture;
        flush = true;
    }
    // A tolerance so that colours a rounding apart share a batch.
    const float tol = 0.001f;
    const bool colorChanged = (std::fabs(c.x - this->curColor.x) > tol) || (std::fabs(c.y - this->curColor.y) > tol) ||
                              (std::fabs(c.z - this->curColor.z) > tol) || (std::fabs(c.w - this->curColor.w) > tol);
    if (colorChanged) {
        this->curColor = c;
        flush = true;
    }
    if (flush) this->Flush();
    xShader2* shader = this->refShader.get_unsafe();
    if (textureChanged && shader->IsParameterUsed(xShaderState::DiffMap0)) {
        shader->SetTexture(xShaderState::DiffMap0, texture);
    }
    if (colorChanged && shader->IsParameterUsed(xShaderState::MatDiffuse)) {
        shader->SetVector4(xShaderState::MatDiffuse, c);
    }
    if (textureChanged || colorChanged) shader->CommitChanges();

    // The resource's v counts from the bottom of the texture.
    const float x0 = rect.left - 0.5f, x1 = rect.right - 0.5f;
    const float y0 = 0.5f - rect.top, y1 = 0.5f - rect.bottom;
    const float u0 = uv.left, u1 = uv.right;
    const float vTop = 1.0f - uv.bottom, vBottom = 1.0f - uv.top;
    const float corners[4][4] = {
        {x0, y0, u0, vTop}, {x1, y0, u1, vTop}, {x1, y1, u1, vBottom}, {x0, y1, u0, vBottom}};
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    float* v = this->vertexPointer + this->numVertices * 8;
    for (int i = 0; i < 6; i++) {
        const float* k = corners[order[i]];
        *v++ = k[0];
        *v++ = k[1];
        *v++ = 0.0f;
        *v++ = 0.0f;
        *v++ = 0.0f;
        *v++ = 1.0f;
        *v++ = k[2];
        *v++ = k[3];
    }
    this->numVertices += 6;
    this->frameQuads++;
}

void xGuiServer::DrawText(const char* text, const vector4& color, const xGuiRect& rect, int flags)
{
    x_assert(text);
    if (!this->Drawing()) return;
    // Text draws at once, so the quads queued before it go first.
    this->Flush();
    const vector4 c(color.x, color.y, color.z, color.w * this->globalColor.w);
    const float r[4] = {rect.left, rect.top, rect.right, rect.bottom};
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (this->textLogOn) this->LogText(text, c, rect, flags);
    if (this->textsHidden) return;
    gfx->DrawTextImmediate(text, c, r, flags);
}

void xGuiServer::LogText(const char* text, const vector4& color, const xGuiRect& rect, int flags)
{
    xGfxServer2* gfx = xGfxServer2::Instance();
    DrawnText t;
    xGuiWidget* w = this->renderingWidget;
    t.widget = w ? w->GetFullName() : xString("");
    t.text = text;
    t.color = color;
    t.rect = rect;
    t.flags = flags;
    // The box the glyphs take, placed in the rectangle as the flags place
    // the text.
    xString wrapped(text);
    const float r[4] = {rect.left, rect.top, rect.right, rect.bottom};
    // Logged before it is drawn, the text may be the first of a font that
    // has not loaded yet: wrapping measures in it, so it loads first, as
    // drawing loads it. A font that cannot load measures nothing.
    xFont2* current = gfx->GetFont();
    const bool measurable = current && (current->IsLoaded() || current->Load());
    if ((flags & xGfxServer2::WordBreak) && text[0] && measurable) gfx->BreakLines(xString(text), r, wrapped);
    vector2 size(0.0f, 0.0f);
    // Line by line: the widest line and the lines' heights.
    const char* p = wrapped.Get() ? wrapped.Get() : "";
    while (true) {
        const char* end = strchr(p, '\n');
        const std::string line = end ? std::string(p, end - p) : std::string(p);
        const vector2 e = gfx->GetTextExtent(line.empty() ? " " : line.c_str());
        size.x = std::max(size.x, line.empty() ? 0.0f : e.x);
        size.y += e.y;
        if (!end) break;
        p = end + 1;
    }
    xGuiRect& x = t.extent;
    if (flags & xGfxServer2::Center) {
        x.left = (rect.left + rect.right - size.x) * 0.5f;
    } else if (flags & xGfxServer2::Right) {
        x.left = rect.right - size.x;
    } else {
        x.left = rect.left;
    }
    x.right = x.left + size.x;
    if (flags & xGfxServer2::VCenter) {
        x.top = (rect.top + rect.bottom - size.y) * 0.5f;
    } else if (flags & xGfxServer2::Bottom) {
        x.top = rect.bottom - size.y;
    } else {
        x.top = rect.top;
    }
    x.bottom = x.top + size.y;
    float ink[4], clip[4];
    t.inked = gfx->GetTextInkBox(text, r, flags, ink, clip);
    if (t.inked) {
        t.ink = xGuiRect(ink[0], ink[1], ink[2], ink[3]);
        t.clip = xGuiRect(clip[0], clip[1], clip[2], clip[3]);
    }
    const xFont2* font = gfx->GetFont();
    t.fontPixels = font ? font->GetFontDesc().GetHeight() * gfx->GetFontScale() : 0.0f;
    t.bold = font && font->GetFontDesc().GetWeight() >= 3;
    this->textLog.push_back(t);
}

xGuiSkin* xGuiServer::NewSkin(const char* name)
{
    x_assert(this->isOpen);
    x_assert(name);
    xRoot* skins = this->refSkins.get_unsafe();
    x_assert(skins);
    if (skins->Find(name)) {
        // Not fatal: a console line may name an existing skin.
        x_printf("xGuiServer::NewSkin(): skin '%s' already exists!\n", name);
        return nullptr;
    }
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(skins);
    xRoot* skin = ks->New("xguiskin", name);
    ks->PopCwd();
    x_assert(skin);
    return static_cast<xGuiSkin*>(skin);
}

void xGuiServer::SetSkin(xGuiSkin* skin)
{
    this->refSkin = skin;
    xGuiSkin::BumpEpoch();
}

void xGuiServer::SetSystemSkin(xGuiSkin* skin)
{
    this->refSystemSkin = skin;
    xGuiSkin::BumpEpoch();
}

xGuiSkin* xGuiServer::GetFallbackSkin() const
{
    return this->systemGuiActive ? this->refUserSkin.get_unsafe() : this->refSystemSkin.get_unsafe();
}

bool xGuiServer::ToggleSystemGui()
{
    xGuiSkin* skin = this->systemGuiActive ? this->refUserSkin.get_unsafe() : this->refSystemSkin.get_unsafe();
    if (!skin) {
        x_printf("xGuiServer::ToggleSystemGui(): no %s skin!\n", this->systemGuiActive ? "user" : "system");
        return false;
    }
    xGuiWindow* root;
    if (!this->systemGuiActive) {
        this->refUserSkin = this->refSkin.get_unsafe();
        this->refUserRootWindow = this->refRootWindow.get_unsafe();
        root = this->refSystemRootWindow.get_unsafe();
    } else {
        root = this->refUserRootWindow.get_unsafe();
    }
    this->refSkin = skin;
    this->refRootWindow = root;
    if (root && !root->IsShown()) root->Show();
    this->systemGuiActive = !this->systemGuiActive;
    xGuiSkin::BumpEpoch();
    return true;
}

void xGuiServer::DrawBrush(const xGuiRect& rect, xGuiBrush& brush)
{
    if (brush.IsEmpty() || !this->Drawing()) return;
    xGuiResource* res = brush.GetGuiResource();
    if (!res) return;
    xTexture2* tex = res->GetTexture();
    if (!tex) return;
    this->DrawTexture(rect, res->GetUvRect(), res->color, tex);
}

vector2 xGuiServer::ComputeScreenSpaceBrushSize(const char* brushName)
{
    x_assert(brushName);
    // Looked up directly: measuring is no drawing, so nothing is touched.
    xGuiResource* res = nullptr;
    for (xGuiSkin* skin : {this->refSkin.get_unsafe(), this->GetFallbackSkin()}) {
        if (skin && (res = skin->FindBrush(brushName))) break;
    }
    if (!res) {
        x_printf("xGuiBrush: could not resolve brush '%s'!\n", brushName);
        return vector2(0.0f, 0.0f);
    }
    // Measured from the record alone: headless there is no texture.
    const xGuiRect& p = res->pixelRect;
    return vector2((p.right - p.left - 0.5f) / this->displaySize.x, (p.bottom - p.top - 0.5f) / this->displaySize.y);
}

void xGuiServer::PlaySound(int soundIndex)
{
    xGuiSkin* skin = this->refSkin.get_unsafe();
    if (!skin || !xAudioServer3::HasInstance()) return;
    xSound3* sound = skin->GetSound((xGuiSkin::Sound)soundIndex);
    if (!sound) return;
    xAudioServer3* audio = xAudioServer3::Instance();
    if (audio->IsInScene()) {
        audio->StartSound(sound);
    } else if (audio->IsOpen()) {
        // Sounds start inside an audio frame, and the GUI's input comes
        // before the frame's: the click gets a frame of its own.
        audio->BeginScene(audio->GetSceneTime());
        audio->StartSound(sound);
        audio->EndScene();
    }
}
