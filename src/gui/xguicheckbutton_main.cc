//------------------------------------------------------------------------------
//  xGuiCheckButton
//------------------------------------------------------------------------------
#include "gui/xguicheckbutton.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS(xGuiCheckButton, "xguitextlabel");

xGuiCheckButton::xGuiCheckButton() : highlighted(false), on(false), groupControlled(false)
{
}

xGuiCheckButton::~xGuiCheckButton()
{
}

bool xGuiCheckButton::OnMouseMoved(const vector2& pos)
{
    // Inside a group, the group sets the highlight, so mouse moves here leave it alone.
    if (!this->groupControlled) {
        xGuiWindow* root = xGuiServer::HasInstance() ? xGuiServer::Instance()->GetRootWindowPointer() : nullptr;
        xGuiWindow* top = root ? root->GetTopMostWindow() : nullptr;
        // Under a modal window owned elsewhere, the button is never highlighted.
        if (top && top->IsModal() && (top != this->GetOwnerWindow())) this->highlighted = false;
        else this->highlighted = this->Inside(pos);
    }
    return xGuiTextLabel::OnMouseMoved(pos);
}

bool xGuiCheckButton::OnButtonDown(const vector2& pos)
{
    // Only a highlighted button takes a press, so the highlight from the last mouse move decides
    // the hit.
    if (!this->highlighted) return false;
    // The action may release the button (its command closes the window).
    xGuiHold hold(this);
    // Each taken press flips the state, so the action sees the new state.
    this->on = !this->on;
    this->OnAction();
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->PlaySound(xGuiSkin::ButtonClick);
    xGuiTextLabel::OnButtonDown(pos);
    return true;
}

bool xGuiCheckButton::Render()
{
    if (!this->IsShown()) return false;
    xGuiBrush* brush = &this->DefaultBrush();
    // Disabled wins, then on, then highlight or blinking.
    if (!this->IsEnabled()) brush = &this->DisabledBrush();
    else if (this->on) brush = &this->PressedBrush();
    else if (this->highlighted || this->InBlinkLight(0.5)) brush = &this->HighlightBrush();
    xGuiServer::Instance()->DrawBrush(this->GetScreenSpaceRect(), *brush);
    this->RenderText(this->on);
    return true;
}
