//------------------------------------------------------------------------------
//  xGuiWindow
//------------------------------------------------------------------------------
#include "gui/xguiwindow.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"

X_IMPLEMENT_CLASS(xGuiWindow, "xguiwidget");

uint64_t xGuiWindow::topMostSteps = 0;

static double TimeNow()
{
    return xKernelServer::Instance()->GetTimeServer()->GetTime();
}

xGuiWindow::xGuiWindow()
    : fadeInTime(0.0), fadeOutTime(0.0), topMost(nullptr), topHead(nullptr), topTail(nullptr), topUnlinks(0),
      topShownChanges(0), modal(false), opaque(false), dismissed(false), closing(false), fadeInPending(false),
      openTime(0.0), closeTime(0.0), windowColor(1.0f, 1.0f, 1.0f, 1.0f)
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
    if (xGuiServer::HasInstance()) this->shownAtPress = xGuiServer::Instance()->GetPressCount();
}

void xGuiWindow::OnFrame()
{
    if (!this->IsShown()) return;
    this->FocusTopMost();
    const double t = TimeNow();
    // The clock went back: the fade-in counts as done.
    if (t < this->openTime) this->openTime = t - this->fadeInTime;
    if (this->closing) {
        // The clock went back: the fade-out starts again from now.
        if (t < this->closeTime) this->closeTime = t;
        if (t > this->closeTime + this->fadeOutTime) this->dismissed = true;
    }
    xGuiWidget::OnFrame();
}

void xGuiWindow::FocusTopMost()
{
    xGuiWindow* top = this->GetTopMostWindow();
    if (top && !top->HasFocus()) top->OnObtainFocus();
}

xGuiWindow* xGuiWindow::LastShownWindow(xRoot* from, const xRoot* stop)
{
    for (xRoot* c = from; c != stop; c = c->GetPred()) {
        topMostSteps++;
        if (IsWindow(c) && static_cast<xGuiWindow*>(c)->TakesInput()) return static_cast<xGuiWindow*>(c);
    }
    return nullptr;
}

void xGuiWindow::KeepTopMost(xGuiWindow* top)
{
    this->topMost = top;
    this->topHead = this->GetHead();
    this->topTail = this->GetTail();
    this->topUnlinks = this->GetChildUnlinks();
    this->topShownChanges = GetShownChanges();
}

xGuiWindow* xGuiWindow::GetTopMostWindow()
{
    xGuiWindow* top = nullptr;
    if (this->topHead && (this->topUnlinks == this->GetChildUnlinks()) &&
        (this->topShownChanges == GetShownChanges())) {
        // No child left and none was shown or hidden since the answer was
        // found: the list only grew at its ends, and the kept first and
        // last child are still in it. A shown window added at the end is
        // the new answer; one added at the front matters only when there
        // was none.
        top = LastShownWindow(this->GetTail(), this->topTail);
        if (!top) top = this->topMost;
        if (!top) top = LastShownWindow(this->topHead->GetPred(), nullptr);
    } else {
        top = LastShownWindow(this->GetTail(), nullptr);
    }
    this->KeepTopMost(top);
    return top;
}

xGuiWindow* xGuiWindow::GetKeyWindow()
{
    xGuiWindow* top = this->GetTopMostWindow();
    // Only the windows in front of the first one that takes keys are
    // passed over: as a rule none.
    for (xRoot* c = top; c; c = c->GetPred()) {
        if (!IsWindow(c)) continue;
        xGuiWindow* w = static_cast<xGuiWindow*>(c);
        if (w->TakesInput() && w->TakesKeys()) return w;
    }
    return nullptr;
}

bool xGuiWindow::HasKeys()
{
    xRoot* parent = this->GetParent();
    return parent && IsWindow(parent) && (static_cast<xGuiWindow*>(parent)->GetKeyWindow() == this);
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
    // Losing the focus may have run a script; the answer as it is now.
    top = this->GetTopMostWindow();
    window->Remove();
    this->AddTail(window);
    // Moving a window to the front leaves the answer known: the window
    // itself when shown, else the one before.
    this->KeepTopMost(window->IsShown() ? window : top);
    window->OnObtainFocus();
}

void xGuiWindow::Close()
{
    if (this->closing) return;
    this->SetClosing(true, TimeNow());
}

void xGuiWindow::SetClosing(bool b, double when)
{
    const bool changed = (b != this->closing);
    this->closing = b;
    this->closeTime = when;
    if (!changed) return;
    // The window below is the top-most one from now on, and takes the
    // focus at once: a key that comes in the same frame is its key.
    shownChanges++;
    xRoot* parent = this->GetParent();
    if (b && parent && IsWindow(parent)) static_cast<xGuiWindow*>(parent)->FocusTopMost();
}

void xGuiWindow::SetEscapeCommand(const char* cmd)
{
    x_assert(cmd);
    this->escapeCommand = cmd;
}

bool xGuiWindow::OnButtonDown(const vector2& pos)
{
    if (!this->IsShown() || !this->Inside(pos)) return false;
    // The second press of a double click that began before the window
    // came up: the window takes it, so that nothing behind it does, and
    // hands it to none of its controls.
    if (xGuiServer::HasInstance() && xGuiServer::Instance()->IsPressBeforeShow(this->shownAtPress)) return true;
    xGuiWindow* top = this->GetTopMostWindow();
    if (!top) return xGuiWidget::OnButtonDown(pos);
    if (top->Inside(pos)) {
        xGuiHold hold(top);
        top->OnButtonDown(pos);
        return true;
    }
    if (top->IsModal()) return true;
    for (xRoot* c = this->GetTail(); c; c = c->GetPred()) {
        if ((c == top) || !IsWindow(c)) continue;
        xGuiWindow* w = static_cast<xGuiWindow*>(c);
        if (w->TakesInput() && w->Inside(pos)) {
            xGuiHold hold(w);
            this->SetFocusWindow(w);
            w->OnButtonDown(pos);
            break;
        }
    }
    return true;
}

bool xGuiWindow::OnButtonUp(const vector2& pos)
{
    if (!this->IsShown()) return false;
    if (xGuiWindow* top = this->GetTopMostWindow()) {
        xGuiHold hold(top);
        top->OnButtonUp(pos);
    } else {
        xGuiWidget::OnButtonUp(pos);
    }
    return true;
}

bool xGuiWindow::OnRButtonDown(const vector2& pos)
{
    if (!this->IsShown() || !this->Inside(pos)) return false;
    if (xGuiWindow* top = this->GetTopMostWindow()) {
        xGuiHold hold(top);
        top->OnRButtonDown(pos);
    } else {
        xGuiWidget::OnRButtonDown(pos);
    }
    return true;
}

bool xGuiWindow::OnRButtonUp(const vector2& pos)
{
    if (!this->IsShown()) return false;
    if (xGuiWindow* top = this->GetTopMostWindow()) {
        xGuiHold hold(top);
        top->OnRButtonUp(pos);
    } else {
        xGuiWidget::OnRButtonUp(pos);
    }
    return true;
}

void xGuiWindow::OnChar(uchar character)
{
    if (!this->IsShown()) return;
    if (xGuiWindow* top = this->GetKeyWindow()) {
        xGuiHold hold(top);
        top->OnChar(character);
    } else {
        xGuiWidget::OnChar(character);
    }
}

bool xGuiWindow::OnKeyDown(int keyCode)
{
    if (!this->IsShown()) return false;
    xGuiWindow* top = this->GetKeyWindow();
    xGuiHold hold(top);
    const bool handled = top ? top->OnKeyDown(keyCode) : xGuiWidget::OnKeyDown(keyCode);
    if (!handled && (EscapeKey == keyCode) && !this->escapeCommand.IsEmpty() && xGuiServer::HasInstance()) {
        xGuiServer::Instance()->RunCommand(this, this->escapeCommand.Get());
        return true;
    }
    return handled;
}

bool xGuiWindow::OnKeyUp(int keyCode)
{
    if (!this->IsShown()) return false;
    if (xGuiWindow* top = this->GetKeyWindow()) {
        xGuiHold hold(top);
        return top->OnKeyUp(keyCode);
    }
    return xGuiWidget::OnKeyUp(keyCode);
}

static double Clamp01(double v)
{
    return (v < 0.0) ? 0.0 : ((v > 1.0) ? 1.0 : v);
}

vector4 xGuiWindow::ComputeWindowColor() const
{
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    // The skin brings the active and inactive colours; without one both
    // are white.
    vector4 active(1.0f, 1.0f, 1.0f, 1.0f);
    vector4 inactive(1.0f, 1.0f, 1.0f, 1.0f);
    if (xGuiSkin* skin = gui ? gui->GetSkin() : nullptr) {
        active = skin->GetActiveWindowColor();
        inactive = skin->GetInactiveWindowColor();
    }
    const bool isRoot = gui && (gui->GetRootWindowPointer() == this);
    vector4 color = (this->HasFocus() || isRoot) ? active : inactive;

    // The fade threshold is single-precision 0.01 compared as a double.
    const double minFade = (double)0.01f;
    if (this->fadeInPending && (this->fadeInTime > 0.0)) {
        color.w = 0.0f;
    } else {
        const double t = TimeNow();
        if (this->closing) {
            if ((this->fadeOutTime > minFade) && (t > this->closeTime)) {
                color.w *= (float)(1.0 - Clamp01((t - this->closeTime) / this->fadeOutTime));
            }
        } else if ((this->fadeInTime > minFade) && (this->openTime + this->fadeInTime > t)) {
            color.w *= (float)Clamp01((t - this->openTime) / this->fadeInTime);
        }
    }
    return color;
}

bool xGuiWindow::Render()
{
    if (!this->IsShown()) return false;
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    this->windowColor = this->ComputeWindowColor();

    vector4 saved(1.0f, 1.0f, 1.0f, 1.0f);
    if (gui) {
        saved = gui->GetGlobalColor();
        gui->SetGlobalColor(this->windowColor);
    }
    if (gui) gui->DrawBrush(this->GetScreenSpaceRect(), this->DefaultBrush());
    if (this->fadeInPending) {
        this->openTime = TimeNow();
        this->fadeInPending = false;
    }
    xGuiWidget::Render();
    if (gui) gui->SetGlobalColor(saved);
    return true;
}
