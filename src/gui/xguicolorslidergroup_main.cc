//------------------------------------------------------------------------------
//  xGuiColorSliderGroup
//------------------------------------------------------------------------------
#include "gui/xguicolorslidergroup.h"
#include "gui/xguicolortools.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "gui/xguislider2.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"
#include <algorithm>
#include <cstdio>

X_IMPLEMENT_CLASS_NOCMDS(xGuiColorSliderGroup, "xguiformlayout");

// The color is kept as baseColor times intensity. The slider changes intensity, a color adjust
// window changes baseColor, and maxIntensity sets the top of the slider's range.
xGuiColorSliderGroup::xGuiColorSliderGroup()
    : fontName("GuiSmall"), labelWidth(0.1f), intensityWidth(0.1f), maxIntensity(1.0f), increment(0.01f),
      intensity(1.0f), baseColor(1.0f, 1.0f, 1.0f, 1.0f), color(1.0f, 1.0f, 1.0f, 1.0f)
{
    // This runs before any child exists, so UpdateChildren finds no valid references and only
    // intensity and baseColor are set.
    this->SetColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
}

xGuiColorSliderGroup::~xGuiColorSliderGroup()
{
}

xGuiColorLabel* xGuiColorSliderGroup::GetColorLabel() const
{
    return this->refColorLabel.get_unsafe();
}

xGuiColorAdjustWindow* xGuiColorSliderGroup::GetColorAdjustWindow() const
{
    return this->refColorAdjustWindow.get_unsafe();
}

void xGuiColorSliderGroup::NormalizeColor()
{
    // Intensity becomes the largest of the three channels. Above 1 the base is divided by it; for
    // example, (2, 1, 0.5) gives intensity 2 and base (1, 0.5, 0.25). At or below 1 the base keeps
    // the channels unchanged. The base's alpha is always set to 1.
    const float m = std::max(this->color.x, std::max(this->color.y, this->color.z));
    this->intensity = m;
    if (m > 1.0f) this->baseColor = vector4(this->color.x / m, this->color.y / m, this->color.z / m, 1.0f);
    else this->baseColor = vector4(this->color.x, this->color.y, this->color.z, 1.0f);
}

void xGuiColorSliderGroup::SetColor(const vector4& c)
{
    this->color = c;
    this->NormalizeColor();
    // Each child is updated only through a valid reference, so this also works while the group is
    // hidden and has no children.
    this->UpdateChildren();
}

void xGuiColorSliderGroup::UpdateChildren()
{
    if (xGuiSlider2* slider = this->refSlider.get_unsafe()) slider->SetCurValue(this->intensity);
    if (xGuiTextLabel* label = this->refIntensityLabel.get_unsafe()) {
        char buf[64];
        // Two decimals are shown; for example, an intensity of 0.5 becomes "0.50".
        snprintf(buf, sizeof(buf), "%.2f", this->intensity);
        label->SetText(buf);
    }
    if (xGuiColorLabel* swatch = this->refColorLabel.get_unsafe()) swatch->SetColor(this->color);
}

bool xGuiColorSliderGroup::CanShow(xString& why) const
{
    // OnShow asserts that a skin exists; this check reports the reason instead.
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->GetSkin()) {
        why = "xGuiColorSliderGroup: no current skin";
        return false;
    }
    return true;
}

void xGuiColorSliderGroup::OnShow()
{
    xGuiServer* gui = xGuiServer::Instance();
    xGuiSkin* skin = gui->GetSkin();
    x_assert(skin);
    xGuiWidget::OnShow();
    xKernelServer* ks = xKernelServer::Instance();
    // The children are created as nodes under this group while it is the working directory. PopCwd
    // below restores the previous directory.
    ks->PushCwd(this);

    auto* slider = static_cast<xGuiSlider2*>(ks->NewTyped("xguislider2", "Slider"));
    x_assert(slider);
    // The overall size less the visible size equals maxIntensity.
    slider->SetOverallSize(this->maxIntensity * 1.1f);
    slider->SetCurValue(this->intensity);
    slider->SetVisibleSize(this->maxIntensity * 0.1f);
    slider->SetHorizontal(true);
    slider->SetIncrement(this->increment);
    // With the default widths of 0.1 the row is split into four parts: the text label from 0 to
    // 0.1, the slider from 0.1 to 0.8, the intensity label from 0.8 to 0.9 and the swatch from 0.9
    // to 1.
    this->AttachForm(slider, Top, 0.0f);
    this->AttachPos(slider, Left, this->labelWidth);
    this->AttachPos(slider, Right, 0.9f - this->intensityWidth);
    slider->OnShow();
    this->refSlider = slider;

    const vector4 textColor = skin->GetColor(xGuiSkin::LabelTextColor);
    // Each label takes the slider's minimum and maximum height, and a width between 0 and 1, so it
    // lines up with the slider row.
    auto makeLabel = [&](const char* name, const char* text, int align) {
        auto* label = static_cast<xGuiTextLabel*>(ks->NewTyped("xguitextlabel", name));
        x_assert(label);
        label->SetText(text);
        label->SetFont(this->fontName.Get());
        label->SetAlignment(align);
        label->SetColor(textColor);
        label->SetMinSize(vector2(0.0f, slider->GetMinSize().y));
        label->SetMaxSize(vector2(1.0f, slider->GetMaxSize().y));
        return label;
    };
    xGuiTextLabel* textLabel = makeLabel("TextLabel", this->labelText.Get(), xGuiTextLabel::AlignRight);
    this->AttachForm(textLabel, Top, 0.0f);
    this->AttachPos(textLabel, Left, 0.0f);
    this->AttachPos(textLabel, Right, this->labelWidth);
    textLabel->OnShow();
    this->refTextLabel = textLabel;

    // "0.00" is a placeholder. UpdateChildren writes the real value on the next change of color or
    // intensity.
    xGuiTextLabel* intensityLabel = makeLabel("IntensityLabel", "0.00", xGuiTextLabel::AlignLeft);
    this->AttachForm(intensityLabel, Top, 0.0f);
    this->AttachPos(intensityLabel, Left, 0.9f - this->intensityWidth);
    this->AttachPos(intensityLabel, Right, 0.9f);
    intensityLabel->OnShow();
    this->refIntensityLabel = intensityLabel;

    auto* swatch = static_cast<xGuiColorLabel*>(ks->NewTyped("xguicolorlabel", "ColorLabel"));
    x_assert2(swatch, "colorLabel");
    swatch->SetColor(this->color);
    swatch->SetMinSize(vector2(0.0f, slider->GetMinSize().y));
    swatch->SetMaxSize(vector2(1.0f, slider->GetMaxSize().y));
    this->AttachForm(swatch, Top, 0.0f);
    this->AttachPos(swatch, Left, 0.9f);
    this->AttachPos(swatch, Right, 1.0f);
    swatch->OnShow();
    this->refColorLabel = swatch;

    ks->PopCwd();
    // The group takes the slider's size limits, so the row is exactly as tall as the slider.
    this->SetMinSize(slider->GetMinSize());
    this->SetMaxSize(slider->GetMaxSize());
    this->UpdateLayout(this->GetRect());
    // Registering routes the events of the slider, the swatch and the adjust window to OnEvent.
    // OnHide removes the registration.
    gui->RegisterEventListener(this);
}

void xGuiColorSliderGroup::OnHide()
{
    // The listener is removed first, so no event reaches OnEvent while the children are being
    // released.
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    this->ClearAttachments();
    xGuiReleasePart(this->refTextLabel);
    xGuiReleasePart(this->refSlider);
    xGuiReleasePart(this->refIntensityLabel);
    xGuiReleasePart(this->refColorLabel);
    if (xGuiColorAdjustWindow* window = this->refColorAdjustWindow.get_unsafe()) {
        // A window that is still open is hidden before its reference is released.
        if (window->IsShown()) window->Hide();
        xGuiReleasePart(this->refColorAdjustWindow);
    }
    xGuiWidget::OnHide();
}

void xGuiColorSliderGroup::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* from = event.GetWidget();
    // Events that carry no widget are ignored.
    if (!from) return;
    bool changed = false;
    if ((xGuiEvent::SliderChanged == event.GetType()) && (from == this->refSlider.get_unsafe())) {
        this->intensity = this->refSlider->GetCurValue();
        // The slider value scales the stored base. For example, a base of (1, 0.5, 0) at intensity
        // 0.4 gives (0.4, 0.2, 0); alpha is always 1.
        this->color = vector4(this->baseColor.x * this->intensity, this->baseColor.y * this->intensity,
                              this->baseColor.z * this->intensity, 1.0f);
        changed = true;
    } else if ((xGuiEvent::ButtonDown == event.GetType()) && (from == this->refColorLabel.get_unsafe()) &&
               !this->refColorAdjustWindow.isvalid()) {
        // A press on the swatch opens an adjust window only when none is open yet. Presses while
        // one exists do nothing.
        auto* window = static_cast<xGuiColorAdjustWindow*>(
            xGuiServer::Instance()->NewWindow("xguicoloradjustwindow", false));
        x_assert2(window, "colorAdjustWindow");
        window->Show();
        // The window is given the base color, not the scaled color, so it edits the hue while the
        // slider keeps the brightness.
        window->SetColor(this->baseColor);
        this->refColorAdjustWindow = window;
    } else if ((xGuiEvent::SliderChanged == event.GetType()) && (from == this->refColorAdjustWindow.get_unsafe())) {
        const vector4 c = this->refColorAdjustWindow->GetColor();
        // The window's alpha is dropped; only its RGB becomes the new base.
        this->baseColor = vector4(c.x, c.y, c.z, 1.0f);
        this->color = vector4(this->baseColor.x * this->intensity, this->baseColor.y * this->intensity,
                              this->baseColor.z * this->intensity, 1.0f);
        changed = true;
    }
    if (changed) {
        // Listeners are told first, then the slider, intensity text and swatch are refreshed. A
        // swatch press that opens a window does not set changed.
        this->Post(xGuiEvent::SliderChanged);
        this->UpdateChildren();
    }
}
