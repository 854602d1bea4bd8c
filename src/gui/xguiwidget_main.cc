//------------------------------------------------------------------------------
//  xGuiWidget
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS(xGuiWidget, "xroot");

xGuiWidget::xGuiWidget()
    : shown(true),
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
    return o->IsA("xguiwidget");
}

bool xGuiWidget::IsWindow(const xRoot* o)
{
    return o->IsA("xguiwindow");
}

xGuiWidget* xGuiWidget::FirstWidget(xRoot* first)
{
    for (xRoot* c = first; c; c = c->GetSucc()) {
        if (IsWidget(c)) return static_cast<xGuiWidget*>(c);
    }
    return nullptr;
}

xGuiRect xGuiWidget::GetScreenSpaceRect() const
{
    xGuiRect r = this->rect;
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
    return (r.left <= pos.x) && (pos.x <= r.right) && (r.top <= pos.y) && (pos.y <= r.bottom);
}

void xGuiWidget::OnShow()
{
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->PutEvent(xGuiEvent(this, xGuiEvent::Show));
    for (xGuiWidget* c = FirstWidget(this->GetHead()); c; c = FirstWidget(c->GetSucc())) {
        if (c->IsShown()) c->OnShow();
    }
}

void xGuiWidget::OnHide()
{
    for (xGuiWidget* c = FirstWidget(this->GetHead()); c; c = FirstWidget(c->GetSucc())) {
        if (c->IsShown()) c->OnHide();
    }
}

void xGuiWidget::OnFrame()
{
    if (!this->shown) return;
    if (this->blinking && (this->blinkDuration > 0.0) && xGuiServer::HasInstance() &&
        (xGuiServer::Instance()->GetTime() >= this->blinkStarted + this->blinkDuration)) {
        this->SetBlinking(false, 0.0);
    }
    // A child's frame may release a sibling after it (a window dismissing
    // others): the walk takes each next widget only after the call.
    for (xGuiWidget* c = FirstWidget(this->GetHead()); c; c = FirstWidget(c->GetSucc())) {
        c->OnFrame();
    }
}

void xGuiWidget::OnEvent(const xGuiEvent&)
{
}

void xGuiWidget::OnObtainFocus()
{
    this->hasFocus = true;
    for (xGuiWidget* c = FirstWidget(this->GetHead()); c; c = FirstWidget(c->GetSucc())) c->OnObtainFocus();
}

void xGuiWidget::OnLoseFocus()
{
    this->hasFocus = false;
    for (xGuiWidget* c = FirstWidget(this->GetHead()); c; c = FirstWidget(c->GetSucc())) c->OnLoseFocus();
}

void xGuiWidget::SetBlinking(bool on, double seconds)
{
    this->blinking = on;
    this->blinkStarted = xGuiServer::HasInstance() ? xGuiServer::Instance()->GetTime() : 0.0;
    this->blinkDuration = seconds;
}

void xGuiWidget::SetDefaultBrush(const char* name)
{
    x_assert(name);
    this->defaultBrush = name;
}

void xGuiWidget::SetPressedBrush(const char* name)
{
    x_assert(name);
    this->pressedBrush = name;
}

void xGuiWidget::SetHighlightBrush(const char* name)
{
    x_assert(name);
    this->highlightBrush = name;
}

void xGuiWidget::SetDisabledBrush(const char* name)
{
    x_assert(name);
    this->disabledBrush = name;
}

xGuiWidget* xGuiWidget::GetOwnerWindow()
{
    for (xRoot* o = this; o; o = o->GetParent()) {
        if (IsWindow(o)) return static_cast<xGuiWidget*>(o);
    }
    return nullptr;
}
