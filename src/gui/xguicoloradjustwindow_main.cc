//------------------------------------------------------------------------------
//  xGuiColorAdjustWindow
//------------------------------------------------------------------------------
#include "gui/xguicolortools.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include <algorithm>

// A fixed-size client window hosting one xGuiColorAdjust form that fills its client form, and
// mirroring that form's colour. OnShow builds the frame through the base class and adds the form.
// It then sizes the window from a 640x480 layout, grows it when labels or the last slider do not
// fit, and loads the stored colour. color keeps the value without the form: GetColor reads the
// form when present, and each change from the form is copied back and reposted as SliderChanged
// from the window.
X_IMPLEMENT_CLASS_NOCMDS(xGuiColorAdjustWindow, "xguiclientwindow");

xGuiColorAdjustWindow::xGuiColorAdjustWindow() : color(1.0f, 1.0f, 1.0f, 1.0f)
{
}

xGuiColorAdjustWindow::~xGuiColorAdjustWindow()
{
}

void xGuiColorAdjustWindow::OnShow()
{
    // Must come before the base OnShow, which makes the size button only for resizable windows.
    this->SetResizable(false);
    xGuiClientWindow::OnShow();
    this->SetTitle("Color Adjustment");
    xGuiServer* gui = xGuiServer::Instance();
    const vector2 ref = gui->GetDisplaySize();
    const float s = 640.0f / ref.x;
    const float t = 480.0f / ref.y;
    // Headless (no skin) the client window builds no form: the window keeps
    // its colour only.
    if (xGuiFormLayout* form = this->GetFormLayout()) {
        xKernelServer* ks = xKernelServer::Instance();
        ks->PushCwd(form);
        auto* adjust = static_cast<xGuiColorAdjust*>(ks->NewTyped("xguicoloradjust", "ColorAdjust"));
        x_assert2(adjust, "colorAdjust");
        form->AttachForm(adjust, xGuiFormLayout::Top, 0.005f * t);
        form->AttachForm(adjust, xGuiFormLayout::Bottom, 0.005f * t);
        form->AttachForm(adjust, xGuiFormLayout::Right, 0.005f * t);
        form->AttachForm(adjust, xGuiFormLayout::Left, 0.005f * s);
        adjust->OnShow();
        this->refColorAdjust = adjust;
        ks->PopCwd();
    }
    // 0.4 by 0.65 of a 640x480 display, at the top left corner.
    this->SetRect(xGuiRect(0.0f, 0.0f, 0.4f * s, 0.65f * t));
    this->UpdateLayout(this->GetRect());
    if (xGuiColorAdjust* adjust = this->refColorAdjust.get_unsafe()) {
        // A skin with taller sliders or a font wider than the fixed size was
        // made for would leave the last sliders outside the frame or cut
        // the labels: the window grows to hold them.
        float grow = 0.0f;
        for (int i = 0; i < 5; i++) {
            xGuiHoriSliderGroup* g = adjust->GetSliderGroup(i);
            const float width = g->GetRect().Width();
            // The widest value the right label shows (the next frame
            // writes the real one).
            g->GetRightLabel()->SetText("0.00");
            // Width each label lacks, with 20% or 30% room: a 0.1 text in a 0.25 column of a
            // 0.3-wide group needs 0.12 - 0.075 = 0.045, and dividing by 0.25 gives the window
            // growth of 0.18 that widens the column enough.
            const float left = g->GetLeftLabel()->GetTextExtent().x * 1.2f - g->leftWidth * width;
            const float right = g->GetRightLabel()->GetTextExtent().x * 1.3f - g->rightWidth * width;
            if ((g->leftWidth > 0.0f) && (left > 0.0f)) grow = std::max(grow, left / g->leftWidth);
            if ((g->rightWidth > 0.0f) && (right > 0.0f)) grow = std::max(grow, right / g->rightWidth);
        }
        xGuiHoriSliderGroup* last = adjust->GetSliderGroup(4);
        // How far the last slider's bottom plus the form margin lies below the form's height.
        const float overflow = std::max(0.0f, last->GetRect().bottom + 0.005f * t - adjust->GetRect().Height());
        if ((overflow > 0.0f) || (grow > 0.0f)) {
            // Both sizes grow in one step, then the parts are placed again.
            this->SetRect(xGuiRect(0.0f, 0.0f, 0.4f * s + grow, 0.65f * t + overflow));
            this->UpdateLayout(this->GetRect());
        }
    }
    // The stored colour is loaded into the form after the final layout.
    if (xGuiColorAdjust* adjust = this->refColorAdjust.get_unsafe()) adjust->SetColor(this->color);
}

void xGuiColorAdjustWindow::OnHide()
{
    // The form goes before the frame parts; color keeps the last value the form reported.
    xGuiReleasePart(this->refColorAdjust);
    xGuiClientWindow::OnHide();
}

void xGuiColorAdjustWindow::SetColor(const vector4& c)
{
    this->color = c;
    if (xGuiColorAdjust* adjust = this->refColorAdjust.get_unsafe()) adjust->SetColor(c);
}

vector4 xGuiColorAdjustWindow::GetColor() const
{
    if (xGuiColorAdjust* adjust = this->refColorAdjust.get_unsafe()) return adjust->GetColor();
    return this->color;
}

void xGuiColorAdjustWindow::OnEvent(const xGuiEvent& event)
{
    // Only changes from the hosted form are copied; every event still reaches the base class for
    // the title bar and the buttons.
    if ((xGuiEvent::SliderChanged == event.GetType()) && this->refColorAdjust.isvalid() &&
        (event.GetWidget() == this->refColorAdjust.get_unsafe())) {
        this->color = this->refColorAdjust->GetColor();
        this->Post(xGuiEvent::SliderChanged);
    }
    xGuiClientWindow::OnEvent(event);
}
