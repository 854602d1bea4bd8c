//------------------------------------------------------------------------------
//  xGuiToolTip
//------------------------------------------------------------------------------
#include "gui/xguitooltip.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"

// A tooltip label that sits just below the mouse and fades in. OnShow places it and arms a fade.
// The first Render after that stamps showTime and draws fully transparent when a fade-in time is
// set. Later renders raise the alpha with elapsed time until the fade time has passed. The fade
// works by swapping the GUI server's global color around the label's own Render and restoring the
// old color afterwards, and moving the mouse or changing the text places the rectangle again.
X_IMPLEMENT_CLASS_NOCMDS(xGuiToolTip, "xguitextlabel");

xGuiToolTip::xGuiToolTip() : fadeStartPending(false), fading(false), showTime(0.0), fadeColor(1.0f, 1.0f, 1.0f, 1.0f)
{
}

xGuiToolTip::~xGuiToolTip()
{
}

void xGuiToolTip::UpdateRect()
{
    if (!xGuiServer::HasInstance()) return;
    xGuiServer* gui = xGuiServer::Instance();
    const vector2 extent = this->MeasureText();
    const vector2& border = this->GetTextBorder();
    // The size is the measured text plus the text border on both sides, with a small extra width.
    const float w = extent.x + 2.0f * border.x + 0.0025f;
    const float h = extent.y + 2.0f * border.y;
    // 32 pixels of the display below the mouse, clear of the pointer.
    const float dy = 32.0f * gui->GetPixelSize().y;
    const vector2& m = gui->GetMousePos();
    xGuiRect rect(m.x, m.y + dy, m.x + w, m.y + dy + h);
    xGuiServer::MoveRectIntoScreen(rect);
    this->SetRect(rect);
}

void xGuiToolTip::UpdateFade()
{
    // Opaque unless one of the cases below lowers the alpha.
    this->fadeColor = vector4(1.0f, 1.0f, 1.0f, 1.0f);
    const double f = xGuiServer::HasInstance() ? xGuiServer::Instance()->GetToolTipFadeInTime() : 0.0;
    // The frame that stamps showTime draws fully transparent.
    if (this->fadeStartPending && f > 0.0) {
        this->fadeColor.w = 0.0f;
    } else if (this->fading) {
        const double t = xKernelServer::Instance()->GetTimeServer()->GetTime();
        // Fade times up to 0.01 s draw the tooltip opaque at once.
        if (f > (double)0.01f && t < this->showTime + f) {
            // For example, a 0.5 s fade measured 0.2 s after showTime gives an alpha of 0.4.
            double a = (t - this->showTime) / f;
            if (a < 0.0) a = 0.0;
            if (a > 1.0) a = 1.0;
            this->fadeColor.w = (float)a;
        } else {
            // When the fade is over or too short, the tooltip stays opaque and the time checks
            // stop.
            this->fading = false;
        }
    }
}

bool xGuiToolTip::Render()
{
    if (!this->IsShown()) return false;
    this->UpdateFade();
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    const vector4 saved = gui ? gui->GetGlobalColor() : vector4(1.0f, 1.0f, 1.0f, 1.0f);
    if (gui) gui->SetGlobalColor(this->fadeColor);
    // showTime is stamped after UpdateFade, so this frame uses the pending case and later frames
    // measure from it.
    if (this->fadeStartPending) {
        this->showTime = xKernelServer::Instance()->GetTimeServer()->GetTime();
        this->fadeStartPending = false;
    }
    xGuiTextLabel::Render();
    // Restoring the global color keeps widgets drawn afterwards from taking on the fade.
    if (gui) gui->SetGlobalColor(saved);
    return true;
}

bool xGuiToolTip::OnMouseMoved(const vector2& pos)
{
    this->UpdateRect();
    return xGuiTextLabel::OnMouseMoved(pos);
}

void xGuiToolTip::OnShow()
{
    this->UpdateRect();
    this->fadeStartPending = true;
    this->fading = true;
    xGuiTextLabel::OnShow();
}

void xGuiToolTip::SetText(const char* text)
{
    xGuiTextLabel::SetText(text);
    this->UpdateRect();
}
