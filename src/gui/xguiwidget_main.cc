//------------------------------------------------------------------------------
//  xGuiWidget
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include <cmath>

// The base class for GUI widgets, which are nested as children of one another in the kernel's
// object tree. Input, frame, show, hide and focus calls arrive at a widget and are passed to its
// widget children through WalkChildren. Along the way the widget posts an xGuiEvent of the
// matching type to the GUI server and runs its script command strings. Input and frame calls do
// nothing while the widget is hidden. A rect is relative to its parent widget, and screen-space
// rects add up parent offsets until the first parent that is not a widget.
X_IMPLEMENT_CLASS(xGuiWidget, "xroot");

uint xGuiWidget::shownChanges = 0;

// The rect starts as the parent's full 0..1 area, with a minimum size of 0 and a maximum of 1.
xGuiWidget::xGuiWidget()
    : shown(true),
      // Never a press: the GUI clock starts at 0 with every application
      // state, and a first press then must not count as a double click.
      lastButtonDownTime(-1.0),
      toolTipHoverStart(0.0),
      sticky(false),
      toolTipHover(false),
      border(0.0f, 0.0f),
      rect(0.0f, 0.0f, 1.0f, 1.0f),
      enabled(true),
      hasFocus(false),
      background(false),
      minSize(0.0f, 0.0f),
      maxSize(1.0f, 1.0f),
      blinking(false),
      blinkStarted(0.0),
      blinkDuration(0.0)
{
}

xGuiWidget::~xGuiWidget()
{
}

bool xGuiWidget::IsWidget(const xRoot* o)
{
    // Matches by class name, so subclasses count as well.
    return o->IsA("xguiwidget");
}

bool xGuiWidget::IsWindow(const xRoot* o)
{
    return o->IsA("xguiwindow");
}

xGuiWidget* xGuiWidget::FirstWidget(xRoot* first)
{
    // Skips siblings that are not widgets, returning null when none remains.
    for (xRoot* c = first; c; c = c->GetSucc()) {
        if (IsWidget(c)) return static_cast<xGuiWidget*>(c);
    }
    return nullptr;
}

xGuiWidget* xGuiWidget::LastWidget(xRoot* last)
{
    for (xRoot* c = last; c; c = c->GetPred()) {
        if (IsWidget(c)) return static_cast<xGuiWidget*>(c);
    }
    return nullptr;
}

void xGuiWidget::Post(int type)
{
    // Without a GUI server, events are dropped.
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->PutEvent(xGuiEvent(this, (xGuiEvent::Type)type));
}

void xGuiWidget::RunCmd(const xString& cmd)
{
    // An empty command string runs nothing.
    if (!cmd.IsEmpty() && xGuiServer::HasInstance()) xGuiServer::Instance()->RunCommand(this, cmd.Get());
}

xGuiRect xGuiWidget::LocalToScreenRect(const xGuiRect& local) const
{
    xGuiRect r = local;
    // Unlike GetScreenSpaceRect, this adds the widget's own offset too, since local lies inside
    // this widget. For example, local left 0.1 in a widget at 0.2 inside a window at 0.3 gives
    // 0.6.
    for (const xRoot* p = this; p && IsWidget(p); p = p->GetParent()) {
        const xGuiRect& pr = static_cast<const xGuiWidget*>(p)->GetRect();
        r.left += pr.left;
        r.right += pr.left;
        r.top += pr.top;
        r.bottom += pr.top;
    }
    return r;
}

xGuiRect xGuiWidget::GetScreenSpaceRect() const
{
    xGuiRect r = this->rect;
    // Stops at the first parent that is not a widget, whose rect is not added.
    for (xRoot* p = this->GetParent(); p && IsWidget(p); p = p->GetParent()) {
        const xGuiRect& pr = static_cast<xGuiWidget*>(p)->GetRect();
        r.left += pr.left;
        r.right += pr.left;
        r.top += pr.top;
        r.bottom += pr.top;
    }
    return r;
}

bool xGuiWidget::Inside(const vector2& pos) const
{
    if (!this->shown) return false;
    xGuiRect r = this->GetScreenSpaceRect();
    // The border shrinks the hit area on both sides of each axis.
    return (r.left + this->border.x <= pos.x) && (pos.x <= r.right - this->border.x) &&
           (r.top + this->border.y <= pos.y) && (pos.y <= r.bottom - this->border.y);
}

bool xGuiWidget::Render()
{
    if (!this->shown) return false;
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    // The rendering widget is set to each child while it draws and set back to this widget after.
    this->WalkChildren(false, [&](xGuiWidget* c) {
        if (gui) gui->SetRenderingWidget(c);
        c->Render();
        if (gui) gui->SetRenderingWidget(this);
        return false;
    });
    return true;
}

bool xGuiWidget::OnMouseMoved(const vector2& pos)
{
    if (!this->shown) return false;
    this->WalkChildren(false, [&](xGuiWidget* c) {
        if (c->IsEnabled()) c->OnMouseMoved(pos);
        return false;
    });
    return true;
}

bool xGuiWidget::OnButtonDown(const vector2& pos)
{
    if (!this->shown) return false;
    // Children see the press first, so their result is known before this widget handles the press.
    const bool taken = this->WalkChildren(true, [&](xGuiWidget* c) { return c->IsEnabled() && c->OnButtonDown(pos); });
    // A press outside only passes on the children's result, with no event, command or double-click
    // timing.
    if (!this->Inside(pos)) return taken;
    this->Post(xGuiEvent::ButtonDown);
    this->RunCmd(this->buttonDownCommand);
    const double t = xGuiServer::HasInstance() ? xGuiServer::Instance()->GetTime() : 0.0;
    const double dt = t - this->lastButtonDownTime;
    // For example, presses at 1.00 s and 1.15 s differ by 0.15, which is under 0.2, so the second
    // also fires OnDoubleClick.
    if ((dt > 0.0) && (dt < 0.2)) this->OnDoubleClick(pos);
    // Updated on every press inside, so a third quick press also counts as a double click.
    this->lastButtonDownTime = t;
    return taken;
}

bool xGuiWidget::OnButtonUp(const vector2& pos)
{
    if (!this->shown) return false;
    // ButtonUp is posted whatever the mouse position, every enabled child gets the release, and
    // the method always returns false.
    this->Post(xGuiEvent::ButtonUp);
    this->WalkChildren(false, [&](xGuiWidget* c) {
        if (c->IsEnabled()) c->OnButtonUp(pos);
        return false;
    });
    return false;
}

bool xGuiWidget::OnRButtonDown(const vector2& pos)
{
    if (!this->shown) return false;
    this->Post(xGuiEvent::RButtonDown);
    bool any = false;
    this->WalkChildren(false, [&](xGuiWidget* c) {
        if (c->IsEnabled() && c->OnRButtonDown(pos)) any = true;
        return false;
    });
    // True when any enabled child reported the press as handled.
    return any;
}

bool xGuiWidget::OnRButtonUp(const vector2& pos)
{
    if (!this->shown) return false;
    this->Post(xGuiEvent::RButtonUp);
    this->WalkChildren(false, [&](xGuiWidget* c) {
        if (c->IsEnabled()) c->OnRButtonUp(pos);
        return false;
    });
    return false;
}

void xGuiWidget::OnDoubleClick(const vector2&)
{
    if (this->shown) this->Post(xGuiEvent::DoubleClick);
}

void xGuiWidget::OnChar(uchar character)
{
    if (!this->shown) return;
    this->Post(xGuiEvent::Char);
    this->WalkChildren(false, [&](xGuiWidget* c) {
        if (c->IsEnabled()) c->OnChar(character);
        return false;
    });
}

bool xGuiWidget::OnKeyDown(int keyCode)
{
    if (!this->shown) return false;
    this->Post(xGuiEvent::KeyDown);
    bool any = false;
    this->WalkChildren(false, [&](xGuiWidget* c) {
        if (c->IsEnabled() && c->OnKeyDown(keyCode)) any = true;
        return false;
    });
    return any;
}

bool xGuiWidget::OnKeyUp(int keyCode)
{
    if (!this->shown) return false;
    this->Post(xGuiEvent::KeyUp);
    this->WalkChildren(false, [&](xGuiWidget* c) {
        if (c->IsEnabled()) c->OnKeyUp(keyCode);
        return false;
    });
    return false;
}

void xGuiWidget::OnShow()
{
    // Does not check shown itself, but passes the call down only to shown children.
    this->RunCmd(this->showCommand);
    this->Post(xGuiEvent::Show);
    this->WalkChildren(false, [](xGuiWidget* c) {
        if (c->IsShown()) c->OnShow();
        return false;
    });
}

void xGuiWidget::OnHide()
{
    this->RunCmd(this->hideCommand);
    this->WalkChildren(false, [](xGuiWidget* c) {
        if (c->IsShown()) c->OnHide();
        return false;
    });
}

void xGuiWidget::OnFrame()
{
    if (!this->shown) return;
    if (xGuiServer::HasInstance()) {
        xGuiServer* gui = xGuiServer::Instance();
        // Hover is tracked only for widgets that have a tooltip and are under the mouse.
        if (!this->tooltip.IsEmpty() && this->Inside(gui->GetMousePos())) {
            // Hover is measured on the time server's clock, not the GUI's.
            const double t = xKernelServer::Instance()->GetTimeServer()->GetTime();
            if (!this->toolTipHover) {
                this->toolTipHoverStart = t;
                this->toolTipHover = true;
            } else if (t > this->toolTipHoverStart + gui->GetToolTipDelay()) {
                gui->ShowToolTip(this->tooltip.Get(), vector4(0.0f, 0.0f, 0.0f, 1.0f));
            }
        } else {
            this->toolTipHover = false;
        }
        // A zero duration blinks until it is turned off.
        if (this->blinking && (this->blinkDuration > 0.0) &&
            (gui->GetTime() >= this->blinkStarted + this->blinkDuration)) {
            this->SetBlinking(false, 0.0);
        }
    }
    this->RunCmd(this->frameCommand);
    // Every child gets OnFrame, enabled or not; hidden children return at their own check.
    this->WalkChildren(false, [](xGuiWidget* c) {
        c->OnFrame();
        return false;
    });
}

void xGuiWidget::OnAction()
{
    this->RunCmd(this->command);
    this->Post(xGuiEvent::Action);
}

void xGuiWidget::OnEnable()
{
    this->Post(xGuiEvent::Enable);
}

void xGuiWidget::OnDisable()
{
    this->Post(xGuiEvent::Disable);
}

void xGuiWidget::OnEvent(const xGuiEvent&)
{
}

void xGuiWidget::OnObtainFocus()
{
    this->hasFocus = true;
    // Focus goes to every child regardless of shown or enabled state.
    this->WalkChildren(false, [](xGuiWidget* c) {
        c->OnObtainFocus();
        return false;
    });
}

void xGuiWidget::OnLoseFocus()
{
    this->hasFocus = false;
    this->WalkChildren(false, [](xGuiWidget* c) {
        c->OnLoseFocus();
        return false;
    });
}

void xGuiWidget::SetCommand(const char* cmd)
{
    x_assert(cmd);
    this->command = cmd;
}

void xGuiWidget::SetShowCommand(const char* cmd)
{
    x_assert(cmd);
    this->showCommand = cmd;
}

void xGuiWidget::SetHideCommand(const char* cmd)
{
    x_assert(cmd);
    this->hideCommand = cmd;
}

void xGuiWidget::SetFrameCommand(const char* cmd)
{
    x_assert(cmd);
    this->frameCommand = cmd;
}

void xGuiWidget::SetButtonDownCommand(const char* cmd)
{
    x_assert(cmd);
    this->buttonDownCommand = cmd;
}

void xGuiWidget::SetTooltip(const char* text)
{
    x_assert(text);
    this->tooltip = text;
}

void xGuiWidget::SetBlinking(bool on, double seconds)
{
    this->blinking = on;
    // Blink timing uses the GUI server's clock, or 0 when there is no server.
    this->blinkStarted = xGuiServer::HasInstance() ? xGuiServer::Instance()->GetTime() : 0.0;
    this->blinkDuration = seconds;
}

void xGuiWidget::SetDefaultBrush(const char* name)
{
    x_assert(name);
    this->defaultBrush.SetName(name);
}

void xGuiWidget::SetPressedBrush(const char* name)
{
    x_assert(name);
    this->pressedBrush.SetName(name);
}

void xGuiWidget::SetHighlightBrush(const char* name)
{
    x_assert(name);
    this->highlightBrush.SetName(name);
}

void xGuiWidget::SetDisabledBrush(const char* name)
{
    x_assert(name);
    this->disabledBrush.SetName(name);
}

xGuiWidget* xGuiWidget::GetOwnerWindow()
{
    // The search starts at the widget itself, so a window is its own owner.
    for (xRoot* o = this; o; o = o->GetParent()) {
        if (IsWindow(o)) return static_cast<xGuiWidget*>(o);
    }
    return nullptr;
}

bool xGuiWidget::InBlinkLight(double threshold) const
{
    if (!this->blinking || !xGuiServer::HasInstance()) return false;
    // fmod keeps the fraction of the current second; with threshold 0.5, time 12.7 gives 0.7, so
    // the light is on in the second half of each second.
    return std::fmod(xGuiServer::Instance()->GetTime(), 1.0) > threshold;
}
