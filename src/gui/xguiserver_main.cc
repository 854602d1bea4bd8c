//------------------------------------------------------------------------------
//  xGuiServer: the GUI root, the root window and the GUI's frame entries.
//------------------------------------------------------------------------------
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS(xGuiServer, "xroot");

xGuiServer* xGuiServer::Singleton = nullptr;

xGuiServer::xGuiServer()
    : refGui("/res/gui"),
      isOpen(false),
      curMousePos(0.0f, 0.0f),
      time(0.0),
      globalColor(1.0f, 1.0f, 1.0f, 1.0f),
      toolTipFadeInTime(0.15),
      toolTipDelay((double)0.2f),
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

xGuiWidget* xGuiServer::FindRootWindow(const char* name)
{
    x_assert(name);
    xRoot* gui = this->refGui.TryResolve();
    xRoot* obj = gui ? gui->Find(name) : nullptr;
    if (!obj || !obj->IsA("xguiwidget")) return nullptr;
    return static_cast<xGuiWidget*>(obj);
}

void xGuiServer::SetRootWindow(const char* name)
{
    if (!name) {
        this->refRootWindow.Invalidate();
        return;
    }
    xGuiWidget* window = this->FindRootWindow(name);
    if (!window) x_error("xGuiServer: window '%s' not found!", name);
    this->refRootWindow = window;
    if (!window->IsShown()) window->Show();
}

const char* xGuiServer::GetRootWindow() const
{
    xGuiWidget* w = this->refRootWindow.get_unsafe();
    return w ? w->GetName() : nullptr;
}

bool xGuiServer::IsMouseOverGui() const
{
    return false;
}

void xGuiServer::Trigger()
{
    if (!this->refRootWindow.isvalid()) return;
    // Input routing and the windows' per-frame work come with the windows.
}

void xGuiServer::Render()
{
    if (!this->refRootWindow.isvalid()) return;
    // Windows draw nothing yet; batching their quads comes with them.
}
