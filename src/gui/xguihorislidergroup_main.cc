//------------------------------------------------------------------------------
//  xGuiHoriSliderGroup
//------------------------------------------------------------------------------
#include "gui/xguihorislidergroup.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "gui/xguislider2.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

X_IMPLEMENT_CLASS_NOCMDS(xGuiHoriSliderGroup, "xguiformlayout");

xGuiHoriSliderGroup::xGuiHoriSliderGroup()
    : fontName("GuiSmall"), floatDisplay(0), leftWidth(0.2f), rightWidth(0.1f), minValue(0.0f), maxValue(10.0f),
      value(0.0f), knobSize(1.0f), increment(1.0f)
{
}

xGuiHoriSliderGroup::~xGuiHoriSliderGroup()
{
}

xString xGuiHoriSliderGroup::FormatValue(const char* format, float value, bool floatDisplay)
{
    x_assert(format);
    // Without floatDisplay the value is truncated toward zero, so 3.7 shows as 3 even through
    // "%f".
    const double v = floatDisplay ? (double)value : std::trunc((double)value);
    std::string out;
    bool converted = false;
    const char* p = format;
    while (*p) {
        if ('%' != *p) {
            out += *p++;
            continue;
        }
        if ('%' == p[1]) {
            out += '%';
            p += 2;
            continue;
        }
        // Flags, width and precision (digits only, no '*'), then the
        // conversion. Widths beyond three digits are no label's.
        const char* q = p + 1;
        while (*q && strchr("-+ 0#", *q)) q++;
        int widthDigits = 0, precisionDigits = 0;
        while (*q >= '0' && *q <= '9') {
            widthDigits++;
            q++;
        }
        if ('.' == *q) {
            q++;
            while (*q >= '0' && *q <= '9') {
                precisionDigits++;
                q++;
            }
        }
        const char c = *q;
        const bool isInt = ('d' == c) || ('i' == c);
        const bool isFloat = c && strchr("eEfFgG", c);
        // Only one conversion is filled. For example, "%d of %d" with 3.7 gives "3 of %d", "%s"
        // and "%ld" stay as written, and "%%" becomes "%".
        if (converted || !(isInt || isFloat) || (widthDigits > 3) || (precisionDigits > 3)) {
            // Not a conversion this formatter fills: shown as written.
            out += '%';
            p++;
            continue;
        }
        const std::string spec(p, q + 1);
        char buf[1024];
        if (isInt) {
            // Out of the int range the text says so rather than wrapping.
            const double clamped = std::fmax(-2147483647.0, std::fmin(2147483647.0, std::trunc(v)));
            snprintf(buf, sizeof(buf), spec.c_str(), (int)clamped);
        } else {
            snprintf(buf, sizeof(buf), spec.c_str(), v);
        }
        out += buf;
        converted = true;
        p = q + 1;
    }
    // The label text is capped at 1023 characters.
    if (out.size() > 1023) out.resize(1023);
    return xString(out.c_str());
}

bool xGuiHoriSliderGroup::CanShow(xString& why) const
{
    // OnShow asserts that a skin exists, so this reports the missing skin through why instead.
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->GetSkin()) {
        why = "xGuiHoriSliderGroup: no current skin";
        return false;
    }
    return true;
}

void xGuiHoriSliderGroup::SetValue(float v)
{
    this->value = v;
    if (xGuiSlider2* slider = this->refSlider.get_unsafe()) {
        // The slider counts from zero, so the offset from minValue is passed: with min 5 and value
        // 7 the slider gets 2.
        slider->SetCurValue(v - this->minValue);
        slider->SetVisibleSize(this->knobSize);
    }
}

void xGuiHoriSliderGroup::OnShow()
{
    xGuiServer* gui = xGuiServer::Instance();
    xGuiSkin* skin = gui->GetSkin();
    x_assert(skin);
    xGuiWidget::OnShow();
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);

    auto* slider = static_cast<xGuiSlider2*>(ks->NewTyped("xguislider2", "Slider"));
    x_assert(slider);
    // The range plus the knob lets the knob's far end reach the end at maxValue. For example,
    // 0..10 with knob 1 gives 11, and at value 10 the knob spans 10..11.
    slider->SetOverallSize(this->maxValue - this->minValue + this->knobSize);
    slider->SetCurValue(this->value - this->minValue);
    slider->SetVisibleSize(this->knobSize);
    slider->SetIncrement(this->increment);
    slider->SetHorizontal(true);
    slider->SetSnapToIncrement(false);
    this->AttachForm(slider, Top, 0.0f);
    // The slider spans the fractions between leftWidth and 1 - rightWidth, 0.2..0.9 by default.
    this->AttachPos(slider, Left, this->leftWidth);
    this->AttachPos(slider, Right, 1.0f - this->rightWidth);
    slider->OnShow();
    this->refSlider = slider;

    const vector4 textColor = skin->GetColor(xGuiSkin::LabelTextColor);
    auto makeLabel = [&](const char* name, const xString& text, int align) {
        auto* label = static_cast<xGuiTextLabel*>(ks->NewTyped("xguitextlabel", name));
        x_assert(label);
        label->SetText(text.Get());
        label->SetFont(this->fontName.Get());
        label->SetAlignment(align);
        label->SetColor(textColor);
        // Labels are held to the slider's height range, so the three parts share one row.
        label->SetMinSize(vector2(0.0f, slider->GetMinSize().y));
        label->SetMaxSize(vector2(1.0f, slider->GetMaxSize().y));
        return label;
    };
    // The left label is right-aligned against the slider. Both labels show their raw format text
    // until the first OnFrame replaces it.
    xGuiTextLabel* leftLabel = makeLabel("LeftLabel", this->leftText, xGuiTextLabel::AlignRight);
    this->AttachForm(leftLabel, Top, 0.0f);
    this->AttachForm(leftLabel, Left, 0.0f);
    this->AttachPos(leftLabel, Right, this->leftWidth);
    leftLabel->OnShow();
    this->refLeftLabel = leftLabel;

    xGuiTextLabel* rightLabel = makeLabel("RightLabel", this->rightText, xGuiTextLabel::AlignLeft);
    this->AttachForm(rightLabel, Top, 0.0f);
    this->AttachForm(rightLabel, Right, 0.0f);
    this->AttachPos(rightLabel, Left, 1.0f - this->rightWidth);
    rightLabel->OnShow();
    this->refRightLabel = rightLabel;

    ks->PopCwd();
    // The group takes the slider's size limits, so an enclosing layout keeps it slider-high.
    this->SetMinSize(slider->GetMinSize());
    this->SetMaxSize(slider->GetMaxSize());
    this->UpdateLayout(this->GetRect());
    // Registered so OnEvent hears the slider's changes; OnHide unregisters before releasing the
    // parts.
    gui->RegisterEventListener(this);
}

void xGuiHoriSliderGroup::OnHide()
{
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    // The records are cleared before the parts go, because the next OnShow attaches fresh parts
    // and old records would otherwise pile up.
    this->ClearAttachments();
    xGuiReleasePart(this->refSlider);
    xGuiReleasePart(this->refLeftLabel);
    xGuiReleasePart(this->refRightLabel);
    xGuiWidget::OnHide();
}

void xGuiHoriSliderGroup::OnFrame()
{
    if (xGuiSlider2* slider = this->refSlider.get_unsafe()) {
        // Every frame pulls the value from the slider and reformats both labels from their format
        // strings.
        this->value = slider->GetCurValue() + this->minValue;
        const bool asFloat = (0 != this->floatDisplay);
        if (xGuiTextLabel* l = this->refLeftLabel.get_unsafe()) {
            l->SetText(FormatValue(this->leftText.Get(), this->value, asFloat).Get());
        }
        if (xGuiTextLabel* r = this->refRightLabel.get_unsafe()) {
            r->SetText(FormatValue(this->rightText.Get(), this->value, asFloat).Get());
        }
    }
    xGuiWidget::OnFrame();
}

void xGuiHoriSliderGroup::OnEvent(const xGuiEvent& event)
{
    if ((xGuiEvent::SliderChanged == event.GetType()) && this->refSlider.isvalid() &&
        (event.GetWidget() == this->refSlider.get_unsafe())) {
        // Listeners read the value as they hear of the change, before the
        // next frame would copy it.
        this->value = this->refSlider->GetCurValue() + this->minValue;
        // The change is posted again from the group, so listeners of the group hear it, not only
        // listeners of the inner slider.
        this->Post(xGuiEvent::SliderChanged);
    }
}
