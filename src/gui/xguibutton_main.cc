//------------------------------------------------------------------------------
//  xGuiButton
//------------------------------------------------------------------------------
#include "gui/xguibutton.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "gui/xguiskin.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiButton, "xguiwidget");

void xGuiButtonLogic::OnFrame(xGuiWidget* w)
{
    xGuiServer* gui = xGuiServer::Instance();
    xGuiWindow* root = gui->GetRootWindowPointer();
    xGuiWindow* top = root ? root->GetTopMostWindow() : nullptr;
    // A modal top window other than the owner blocks the button and both flags drop. Inside, the
    // mouse only adds the highlight and keeps a press. Outside, a sticky button keeps its flags as
    // they were.
    if (top && top->IsModal() && (top != w->GetOwnerWindow())) {
        this->highlighted = this->pressed = false;
    } else if (w->Inside(gui->GetMousePos())) {
        this->highlighted = true;
    } else if (!w->IsSticky()) {
        this->highlighted = this->pressed = false;
    }
}

bool xGuiButtonLogic::TakesPress(xGuiWidget* w, const vector2& pos)
{
    xGuiWidget* owner = w->GetOwnerWindow();
    // A press counts only inside the button and while its owner window has focus; a button without
    // an owner never takes one.
    if (!w->Inside(pos) || !owner || !owner->HasFocus()) return false;
    this->highlighted = this->pressed = true;
    xGuiServer::Instance()->PlaySound(xGuiSkin::ButtonClick);
    return true;
}

bool xGuiButtonLogic::TakesRelease()
{
    // Only a release that follows a taken press counts, so a press that started elsewhere fires no
    // action.
    if (!this->pressed) return false;
    this->pressed = this->highlighted = false;
    return true;
}

// Disabled wins over pressed, pressed wins over highlight or blinking, and the default brush is
// the last choice.
xGuiBrush& xGuiButtonLogic::Brush(xGuiWidget* w)
{
    if (!w->IsEnabled()) return w->DisabledBrush();
    if (this->pressed) return w->PressedBrush();
    if (this->highlighted || w->InBlinkLight(0.5)) return w->HighlightBrush();
    return w->DefaultBrush();
}

xGuiButton::xGuiButton()
{
}

xGuiButton::~xGuiButton()
{
}

void xGuiButton::OnFrame()
{
    if (!this->IsShown()) return;
    this->logic.OnFrame(this);
    xGuiWidget::OnFrame();
}

bool xGuiButton::OnButtonDown(const vector2& pos)
{
    if (!this->logic.TakesPress(this, pos)) return false;
    xGuiWidget::OnButtonDown(pos);
    return true;
}

bool xGuiButton::OnButtonUp(const vector2& pos)
{
    // The up event is consumed even when no press preceded it; the action runs after the base
    // handler.
    if (this->logic.TakesRelease()) {
        xGuiWidget::OnButtonUp(pos);
        this->OnAction();
    }
    return true;
}

bool xGuiButton::Render()
{
    if (!this->IsShown()) return false;
    xGuiServer::Instance()->DrawBrush(this->GetScreenSpaceRect(), this->logic.Brush(this));
    return true;
}
