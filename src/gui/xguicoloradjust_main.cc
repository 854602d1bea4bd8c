//------------------------------------------------------------------------------
//  xGuiColorAdjust
//------------------------------------------------------------------------------
#include "gui/xguicolortools.h"
#include "gui/xguievent.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguiserver.h"
#include "gui/xguislider2.h"
#include "kernel/xkernelserver.h"
#include <algorithm>
#include <cstdio>

// A form that edits one RGBA colour through a colour picker, a swatch and five slider groups:
// brightness, red, green, blue and alpha, in that index order. The colour lives in five float
// fields. SetColor, picker moves and slider moves change them, and UpdateChildren pushes them back
// to the children, masking out the slider that caused the change. Brightness is the largest of
// red, green and blue: a channel move recomputes it, and a brightness move rescales the channels.
// A slider set from code sends an echo event, and per-slider ignore flags swallow that one echo.
// Every effective change is reposted as SliderChanged from this form.
X_IMPLEMENT_CLASS_NOCMDS(xGuiColorAdjust, "xguiformlayout");

static const char* const SliderNames[5] = {"BrignessSlider", "RedSlider", "GreenSlider", "BlueSlider", "AlphaSlider"};
static const char* const SliderTexts[5] = {"Brightness", "Red", "Green", "Blue", "Alpha"};

xGuiColorAdjust::xGuiColorAdjust()
    : ignoreBrightness(false), ignoreRed(false), ignoreGreen(false), ignoreBlue(false), brightness(1.0f), red(1.0f),
      green(1.0f), blue(1.0f), alpha(1.0f)
{
}

xGuiColorAdjust::~xGuiColorAdjust()
{
}

// Returns false with a reason in why when there is no GUI server or it has no skin; otherwise why
// is left untouched.
bool xGuiColorAdjust::CanShow(xString& why) const
{
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->GetSkin()) {
        why = "xGuiColorAdjust: no current skin";
        return false;
    }
    return true;
}

// After a channel move: (0.2, 0.6, 0.4) gives brightness 0.6. The brightness slider will be moved,
// so its echo is to be dropped; the channel flags are cleared as their sliders keep their values.
void xGuiColorAdjust::ComputeBrightness()
{
    this->brightness = std::max(this->red, std::max(this->green, this->blue));
    this->ignoreBrightness = true;
    this->ignoreRed = this->ignoreGreen = this->ignoreBlue = false;
}

// Scales the channels so the largest equals the brightness, keeping their ratios: (0.2, 0.6, 0.4)
// at brightness 0.3 gives factor 1/0.6 and channels (0.1, 0.3, 0.2).
void xGuiColorAdjust::ApplyBrightness()
{
    const float m = std::max(this->red, std::max(this->green, this->blue));
    float factor = 0.0f;
    // At or below the threshold with all channels zero the factor stays 0 and black stays black.
    if (m > 0.0f) {
        factor = 1.0f / m;
    } else if (this->brightness > 0.003921569f) {
        // Black has no hue to scale: it becomes a grey of that brightness.
        this->red = this->green = this->blue = 0.003921569f;
        // The threshold times 255 is about 1, so each channel ends at about the brightness.
        factor = 255.0f;
    }
    this->red *= factor * this->brightness;
    this->green *= factor * this->brightness;
    this->blue *= factor * this->brightness;
    // UpdateChildren will move the three channel sliders, so their echoes are marked for dropping;
    // the brightness slider is masked out there and its flag cleared.
    this->ignoreRed = this->ignoreGreen = this->ignoreBlue = true;
    this->ignoreBrightness = false;
}

void xGuiColorAdjust::SetColor(const vector4& c)
{
    this->red = c.x;
    this->green = c.y;
    this->blue = c.z;
    this->alpha = c.w;
    // Brightness is derived from the new channels, and all five sliders, the picker and the swatch
    // are then updated.
    this->ComputeBrightness();
    this->UpdateChildren(AllBits);
}

void xGuiColorAdjust::UpdateChildren(int mask)
{
    // Children are reached through refs and skipped when absent, so this also works before OnShow
    // and after OnHide.
    if (xGuiColorPicker* picker = this->refPicker.get_unsafe()) {
        picker->SetIntensity(this->brightness);
        picker->SetAlpha(this->alpha);
    }
    if (xGuiColorLabel* swatch = this->refActiveColor.get_unsafe()) {
        swatch->SetColor(vector4(this->red, this->green, this->blue, this->alpha));
    }
    const float values[5] = {this->brightness, this->red, this->green, this->blue, this->alpha};
    // Index i matches slider i and bit 1 << i; alpha has no ignore flag.
    bool* ignores[5] = {&this->ignoreBrightness, &this->ignoreRed, &this->ignoreGreen, &this->ignoreBlue, nullptr};
    for (int i = 0; i < 5; i++) {
        xGuiHoriSliderGroup* g = this->refSliders[i].get_unsafe();
        if (!g) continue;
        if (mask & (1 << i)) {
            // A knob that does not move sends no echo: a flag left set
            // would swallow the user's next move of that slider instead.
            xGuiSlider2* slider = g->GetSlider();
            // The knob's value is compared offset by the group's minimum; a group with no slider
            // counts as moving.
            const bool moves = !slider || (slider->GetCurValue() != values[i] - g->minValue);
            g->SetValue(values[i]);
            if (!moves && ignores[i]) *ignores[i] = false;
        }
        char buf[64];
        // Two decimals, as 0.50, replacing the "%d" set in OnShow; every group's label is
        // refreshed, masked or not.
        snprintf(buf, sizeof(buf), "%.2f", values[i]);
        g->rightText = buf;
    }
}

void xGuiColorAdjust::OnShow()
{
    xGuiServer* gui = xGuiServer::Instance();
    xGuiWidget::OnShow();
    xKernelServer* ks = xKernelServer::Instance();
    // Children are created under this form through the kernel's working object, which PopCwd
    // restores.
    ks->PushCwd(this);
    const vector2 ref = gui->GetDisplaySize();
    // h and v are 1% of a 640x480 display's width and height in this display's fractions: at
    // 1280x960 both are 0.005.
    const float h = 0.01f * 640.0f / ref.x;
    const float v = 0.01f * 480.0f / ref.y;
    // x widens the label columns by a quarter of the display's width ratio above 640: 1.25 at
    // 1280.
    const float x = 1.0f + (ref.x / 640.0f - 1.0f) / 4.0f;

    auto* picker = static_cast<xGuiColorPicker*>(ks->NewTyped("xguicolorpicker", "ColorPicker"));
    x_assert2(picker, "colorPicker");
    picker->SetIntensity(this->brightness);
    this->AttachForm(picker, Top, 2.0f * v);
    this->AttachForm(picker, Right, 2.85f * h);
    picker->OnShow();
    this->refPicker = picker;

    xGuiHoriSliderGroup* prev = nullptr;
    for (int i = 0; i < 5; i++) {
        auto* g = static_cast<xGuiHoriSliderGroup*>(ks->NewTyped("xguihorislidergroup", SliderNames[i]));
        x_assert2(g, "slider");
        g->leftText = SliderTexts[i];
        g->rightText = "%d";
        g->minValue = 0.0f;
        g->maxValue = 1.0f;
        // Each slider starts at 1.0; SetColor or a later UpdateChildren moves it.
        g->SetValue(1.0f);
        g->knobSize = 0.1f;
        g->increment = 0.01f;
        g->leftWidth = 0.25f * x;
        g->rightWidth = 0.12f * x;
        g->floatDisplay = 1;
        // Brightness hangs below the picker, red below brightness with a wider gap, and each later
        // slider below the one before.
        if (0 == i) this->AttachWidget(g, Top, picker, 3.0f * v);
        else if (1 == i) this->AttachWidget(g, Top, this->refSliders[0].get_unsafe(), 2.55f * v);
        else this->AttachWidget(g, Top, prev, 1.5f * v);
        this->AttachForm(g, Left, h);
        this->AttachForm(g, Right, h);
        g->OnShow();
        this->refSliders[i] = g;
        prev = g;

        if (0 == i) {
            // The swatch beside the picker, made after the brightness
            // slider as the children are drawn in that order.
            auto* swatch = static_cast<xGuiColorLabel*>(ks->NewTyped("xguicolorlabel", "ActiveColor"));
            x_assert2(swatch, "activeColor");
            swatch->SetColor(vector4(this->red, this->green, this->blue, this->alpha));
            // Fixed size, as minimum and maximum are equal, scaled like h and v from a 640x480
            // layout.
            const vector2 size(0.06f * 640.0f / ref.x, 0.292f * 480.0f / ref.y);
            swatch->SetMinSize(size);
            swatch->SetMaxSize(size);
            swatch->SetRect(xGuiRect(0.0f, 0.0f, size.x, size.y));
            this->AttachWidget(swatch, Right, picker, 0.5f * h);
            this->AttachForm(swatch, Left, h);
            this->AttachForm(swatch, Top, 2.75f * v);
            swatch->OnShow();
            this->refActiveColor = swatch;
        }
    }
    ks->PopCwd();
    // Attachments are resolved for the current rectangle once every child exists.
    this->UpdateLayout(this->GetRect());
    gui->RegisterEventListener(this);
}

void xGuiColorAdjust::OnHide()
{
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    // Every part, attachment and the listener entry are dropped, so the next OnShow builds them
    // anew.
    xGuiReleasePart(this->refPicker);
    for (auto& ref : this->refSliders) xGuiReleasePart(ref);
    xGuiReleasePart(this->refActiveColor);
    this->ClearAttachments();
    xGuiWidget::OnHide();
}

void xGuiColorAdjust::OnEvent(const xGuiEvent& event)
{
    // Picker moves arrive as SliderChanged too; other event types are ignored.
    if (xGuiEvent::SliderChanged != event.GetType()) return;
    xGuiWidget* from = event.GetWidget();
    if (!from) return;
    bool changed = false;
    if (from == this->refPicker.get_unsafe()) {
        // Channels and alpha come from the picker; brightness keeps its value and is pushed back
        // with them.
        const vector4& c = this->refPicker->GetColor();
        this->red = c.x;
        this->green = c.y;
        this->blue = c.z;
        this->alpha = c.w;
        this->UpdateChildren(AllBits);
        changed = true;
    } else if (from == this->refSliders[0].get_unsafe()) {
        // After a channel move set this flag, the next brightness event is its echo and is dropped
        // once.
        if (this->ignoreBrightness) {
            this->ignoreBrightness = false;
            return;
        }
        const float value = this->refSliders[0]->GetValue();
        // An unchanged value changes nothing and posts nothing.
        if (value != this->brightness) {
            this->brightness = value;
            this->ApplyBrightness();
            this->UpdateChildren(AllBits & ~BrightnessBit);
            changed = true;
        }
    } else if (from == this->refSliders[4].get_unsafe()) {
        // Alpha moves no other value; only its own slider is masked out.
        this->alpha = this->refSliders[4]->GetValue();
        this->UpdateChildren(AllBits & ~AlphaBit);
        changed = true;
    } else {
        float* components[3] = {&this->red, &this->green, &this->blue};
        bool* ignores[3] = {&this->ignoreRed, &this->ignoreGreen, &this->ignoreBlue};
        // Sliders 1 to 3 map to red, green and blue, and RedBit << i masks out the one moved.
        for (int i = 0; i < 3; i++) {
            if (from != this->refSliders[i + 1].get_unsafe()) continue;
            if (*ignores[i]) {
                *ignores[i] = false;
                return;
            }
            const float value = this->refSliders[i + 1]->GetValue();
            if (value != *components[i]) {
                *components[i] = value;
                this->ComputeBrightness();
                this->UpdateChildren(AllBits & ~(RedBit << i));
                changed = true;
            }
            break;
        }
    }
    // Reposted from this form only when a stored value actually changed.
    if (changed) this->Post(xGuiEvent::SliderChanged);
}
