//------------------------------------------------------------------------------
//  xGuiAdjustDisplayWindow
//------------------------------------------------------------------------------
#include "gui/xguiadjustdisplaywindow.h"
#include "gui/xguicolortools.h"
#include "gui/xguislider2.h"
#include "gui/xguicolorslidergroup.h"
#include "gui/xguievent.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguiserver.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"
#include "variable/xvariableserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiAdjustDisplayWindow, "xguiclientwindow");

namespace {
// One row per float slider: widget name, variable name, left label, value format, slider maximum,
// knob size and step.
struct FloatControl {
    const char* name;
    const char* variable;
    const char* text;
    const char* format;
    float maxValue;
    float knobSize;
    float increment;
};
// Rows go by the window's control index; the row at Saturate gets the colour balance group stacked
// right below it.
const FloatControl FloatControls[xGuiAdjustDisplayWindow::NumFloatControls] = {
    {"Saturate", "Saturation", "Saturate", "%.2f", 5.0f, 0.5f, 0.01f},
    {"HdrBloomIntensity", "HdrBloomScale", "Bloom Intensity", "%.1f", 10.0f, 1.0f, 0.1f},
    {"HdrBrightPassThresholdSlider", "HdrBrightPassThreshold", "Brightpass Threshold", "%.1f", 5.0f, 1.0f, 0.1f},
    {"HdrBrightPassOffsetSlider", "HdrBrightPassOffset", "Brightpass Offset", "%.1f", 5.0f, 1.0f, 0.1f},
};
} // namespace

// A handle of -1 means no variable; the saved and shown values hold only until OnShow reads the
// variables.
xGuiAdjustDisplayWindow::xGuiAdjustDisplayWindow()
    : balanceHandle(-1), savedBalance(0.0f, 0.0f, 0.0f, 0.0f), shownBalance(1.0f, 1.0f, 1.0f, 1.0f)
{
    for (int i = 0; i < NumFloatControls; i++) {
        this->floatHandles[i] = -1;
        this->savedValues[i] = 0.0f;
        this->shownValues[i] = 1.0f;
    }
}

xGuiAdjustDisplayWindow::~xGuiAdjustDisplayWindow()
{
}

void xGuiAdjustDisplayWindow::OnShow()
{
    xGuiClientWindow::OnShow();
    xVariableServer* vs = xVariableServer::Instance();
    for (int i = 0; i < NumFloatControls; i++) {
        // Handles are looked up again on each show; a negative handle is skipped by every read and
        // write.
        this->floatHandles[i] = vs->GetVariableHandleByName(FloatControls[i].variable);
    }
    this->balanceHandle = vs->GetVariableHandleByName("Balance");
    this->SetTitle("Display Adjustments");
    xGuiServer* gui = xGuiServer::Instance();
    if (xGuiFormLayout* form = this->GetFormLayout()) {
        const vector2 buttonSize = gui->ComputeScreenSpaceBrushSize("button_n");
        xKernelServer* ks = xKernelServer::Instance();
        // With the form as current object, NewTyped creates each widget beneath the form; PopCwd
        // must follow.
        ks->PushCwd(form);
        xGuiWidget* prev = nullptr;
        // Each widget spans the form's width and sits below the last stacked one, the first at the
        // top.
        auto stack = [&](xGuiWidget* w) {
            form->AttachForm(w, xGuiFormLayout::Left, 0.005f);
            form->AttachForm(w, xGuiFormLayout::Right, 0.005f);
            if (prev) form->AttachWidget(w, xGuiFormLayout::Top, prev, 0.01f);
            else form->AttachForm(w, xGuiFormLayout::Top, 0.005f);
            prev = w;
        };
        for (int i = 0; i < NumFloatControls; i++) {
            const FloatControl& c = FloatControls[i];
            auto* g = static_cast<xGuiHoriSliderGroup*>(ks->NewTyped("xguihorislidergroup", c.name));
            x_assert(g);
            g->leftText = c.text;
            g->rightText = c.format;
            g->floatDisplay = 1;
            g->minValue = 0.0f;
            g->maxValue = c.maxValue;
            // Zero only until ReadVariables sets the real value.
            g->SetValue(0.0f);
            g->knobSize = c.knobSize;
            g->increment = c.increment;
            g->leftWidth = 0.3f;
            g->rightWidth = 0.1f;
            stack(g);
            g->OnShow();
            this->refSliders[i] = g;
            if (Saturate == i) {
                auto* balance = static_cast<xGuiColorSliderGroup*>(ks->NewTyped("xguicolorslidergroup", "Balance"));
                x_assert(balance);
                balance->labelText = "Balance";
                balance->labelWidth = 0.3f;
                balance->maxIntensity = 5.0f;
                stack(balance);
                balance->OnShow();
                this->refBalance = balance;
            }
        }
        xGuiSkin* skin = gui->GetSkin();
        auto* reset = xGuiNewDialogButton("ResetButton", "Reset", skin ? skin->GetButtonFont() : nullptr, buttonSize);
        x_assert(reset);
        // Reset goes under the last stacked widget, which is the final float slider.
        form->AttachWidget(reset, xGuiFormLayout::Top, prev, 0.01f);
        form->AttachForm(reset, xGuiFormLayout::Left, 0.005f);
        reset->OnShow();
        this->refResetButton = reset;
        ks->PopCwd();
    }
    // Without a form no widget exists, so OnEvent's all-widgets check fails and no event writes
    // anything.
    this->ReadVariables();
    this->SetRect(xGuiRect(0.0f, 0.0f, 0.6f, 0.4f));
    this->UpdateLayout(this->GetRect());
}

void xGuiAdjustDisplayWindow::OnHide()
{
    // Every widget made in OnShow is released on each hide, so the next show builds them again.
    for (auto& ref : this->refSliders) xGuiReleasePart(ref);
    xGuiReleasePart(this->refBalance);
    xGuiReleasePart(this->refResetButton);
    xGuiClientWindow::OnHide();
}

void xGuiAdjustDisplayWindow::ReadVariables()
{
    xVariableServer* vs = xVariableServer::Instance();
    const xVariableContext& globals = vs->GetGlobalVariableContext();
    // A value not set yet shows as 1.0 (white), and that is what Reset
    // goes back to: saving nothing would reset to 0 and black out the
    // picture.
    for (int i = 0; i < NumFloatControls; i++) {
        const int h = this->floatHandles[i];
        float value = 1.0f;
        // Only a variable present in the global context is read; otherwise the slider shows 1.0.
        if ((h >= 0) && globals.GetVariable(h)) value = vs->GetFloatVariable(h);
        this->savedValues[i] = value;
        if (xGuiHoriSliderGroup* g = this->refSliders[i].get_unsafe()) g->SetValue(value);
    }
    vector4 balance(1.0f, 1.0f, 1.0f, 1.0f);
    if ((this->balanceHandle >= 0) && globals.GetVariable(this->balanceHandle)) {
        balance = vs->GetVectorVariable(this->balanceHandle);
    }
    this->savedBalance = balance;
    if (xGuiColorSliderGroup* g = this->refBalance.get_unsafe()) g->SetColor(balance);
    // What was just set becomes the baseline, so the slider events it causes write nothing.
    this->RememberShown();
}

void xGuiAdjustDisplayWindow::RememberShown()
{
    for (int i = 0; i < NumFloatControls; i++) {
        if (xGuiHoriSliderGroup* g = this->refSliders[i].get_unsafe()) this->shownValues[i] = g->GetValue();
    }
    if (xGuiColorSliderGroup* g = this->refBalance.get_unsafe()) this->shownBalance = g->GetColor();
}

bool xGuiAdjustDisplayWindow::ControlsMoved() const
{
    for (int i = 0; i < NumFloatControls; i++) {
        xGuiHoriSliderGroup* g = this->refSliders[i].get_unsafe();
        // Exact comparison: any difference from the value last set or written counts as a move.
        if (g && (g->GetValue() != this->shownValues[i])) return true;
    }
    xGuiColorSliderGroup* b = this->refBalance.get_unsafe();
    return b && !(b->GetColor() == this->shownBalance);
}

void xGuiAdjustDisplayWindow::WriteVariables()
{
    xVariableServer* vs = xVariableServer::Instance();
    for (int i = 0; i < NumFloatControls; i++) {
        xGuiHoriSliderGroup* g = this->refSliders[i].get_unsafe();
        if (g && (this->floatHandles[i] >= 0)) vs->SetFloatVariable(this->floatHandles[i], g->GetValue());
    }
    xGuiColorSliderGroup* b = this->refBalance.get_unsafe();
    if (b && (this->balanceHandle >= 0)) vs->SetVectorVariable(this->balanceHandle, b->GetColor());
    // The written values become the baseline, so repeated events for the same position write once.
    this->RememberShown();
}

void xGuiAdjustDisplayWindow::ResetVariables()
{
    xVariableServer* vs = xVariableServer::Instance();
    // Writes back what ReadVariables saved, then reads again, which refreshes the sliders and the
    // baseline.
    for (int i = 0; i < NumFloatControls; i++) {
        if (this->floatHandles[i] >= 0) vs->SetFloatVariable(this->floatHandles[i], this->savedValues[i]);
    }
    if (this->balanceHandle >= 0) vs->SetVectorVariable(this->balanceHandle, this->savedBalance);
    this->ReadVariables();
}

void xGuiAdjustDisplayWindow::OnEvent(const xGuiEvent& event)
{
    // Events count only while every widget OnShow made is still held.
    bool all = this->refBalance.isvalid() && this->refResetButton.isvalid();
    for (auto& ref : this->refSliders) all = all && ref.isvalid();
    xGuiWidget* from = event.GetWidget();
    if (all && from) {
        // Slider changes from other widgets are ignored, and the reset button acts only on its
        // button up.
        if (xGuiEvent::SliderChanged == event.GetType()) {
            bool control = (from == this->refBalance.get_unsafe());
            for (auto& ref : this->refSliders) control = control || (from == ref.get_unsafe());
            // The sliders also report every layout and every value the
            // window set itself; only a real move is written, so that
            // opening the window creates no variable.
            if (control && this->ControlsMoved()) this->WriteVariables();
        } else if ((xGuiEvent::ButtonUp == event.GetType()) && (from == this->refResetButton.get_unsafe())) {
            this->ResetVariables();
        }
    }
    // The base window gets every event, whether handled here or not.
    xGuiClientWindow::OnEvent(event);
}
