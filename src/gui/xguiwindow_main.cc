//------------------------------------------------------------------------------
//  xGuiWindow
//------------------------------------------------------------------------------
#include "gui/xguiwindow.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"

X_IMPLEMENT_CLASS(xGuiWindow, "xguiwidget");

static double TimeNow()
{
    return xKernelServer::Instance()->GetTimeServer()->GetTime();
}

xGuiWindow::xGuiWindow()
    : fadeInTime(0.0), fadeOutTime(0.0), modal(false), dismissed(false), closing(false), fadeInPending(false),
      closeTime(0.0)
{
    this->shown = false;
}

xGuiWindow::~xGuiWindow()
{
}

void xGuiWindow::OnShow()
{
    xGuiWidget::OnShow();
    this->fadeInPending = true;
}

void xGuiWindow::OnFrame()
{
    if (!this->IsShown()) return;
    xGuiWindow* top = this->GetTopMostWindow();
    if (top && !top->HasFocus()) top->OnObtainFocus();
    if (this->closing) {
        double t = TimeNow();
        // The clock went back: the fade-out starts again from now.
        if (t < this->closeTime) this->closeTime = t;
        if (t > this->closeTime + this->fadeOutTime) this->dismissed = true;
    }
    xGuiWidget::OnFrame();
}

xGuiWindow* xGuiWindow::GetTopMostWindow()
{
    for (xRoot* c = this->GetTail(); c; c = c->GetPred()) {
        if (IsWindow(c) && static_cast<xGuiWindow*>(c)->IsShown()) return static_cast<xGuiWindow*>(c);
    }
    return nullptr;
}

void xGuiWindow::SetFocusWindow(xGuiWindow* window)
{
    x_assert(window);
    x_assert(IsWindow(window));
    x_assert(this == window->GetParent());
    x_assert(this != window);
    if (window->IsBackground()) return;
    xGuiWindow* top = this->GetTopMostWindow();
    if (top && top->HasFocus()) top->OnLoseFocus();
    window->Remove();
    this->AddTail(window);
    window->OnObtainFocus();
}

void xGuiWindow::Close()
{
    if (this->closing) return;
    this->closing = true;
    this->closeTime = TimeNow();
}

void xGuiWindow::SetEscapeCommand(const char* cmd)
{
    x_assert(cmd);
    this->escapeCommand = cmd;
}
