#ifndef X_GUIADJUSTDISPLAYWINDOW_H
#define X_GUIADJUSTDISPLAYWINDOW_H
//------------------------------------------------------------------------------
//  xGuiAdjustDisplayWindow (class "xguiadjustdisplaywindow"), "Display
//  Adjustments": sliders for the display post-effect values that the
//  render path's shaders read from the global variable context
//  ("Saturation", "Balance" (a colour), "HdrBloomScale",
//  "HdrBrightPassThreshold", "HdrBrightPassOffset") and a "Reset" button.
//
//  Opening reads the values (1.0 and white for one not set yet) and
//  creates no variable; a move of a control writes all five; "Reset"
//  returns them to what the window showed when it opened. No script
//  commands.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"

class xGuiColorSliderGroup;
class xGuiHoriSliderGroup;

class xGuiAdjustDisplayWindow : public xGuiClientWindow {
public:
    // The float controls, in the order they are stacked (the balance group
    // sits after the first).
    enum Control {
        Saturate = 0,
        BloomIntensity,
        BrightPassThreshold,
        BrightPassOffset,
        NumFloatControls,
    };

    xGuiAdjustDisplayWindow();
    virtual ~xGuiAdjustDisplayWindow();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

    xGuiHoriSliderGroup* GetSliderGroup(int control) const { return this->refSliders[control].get_unsafe(); }
    xGuiColorSliderGroup* GetBalance() const { return this->refBalance.get_unsafe(); }
    xGuiTextButton* GetResetButton() const { return this->refResetButton.get_unsafe(); }
    float GetSavedValue(int control) const { return this->savedValues[control]; }
    const vector4& GetSavedBalance() const { return this->savedBalance; }

    void ReadVariables();
    void WriteVariables();
    void ResetVariables();

private:
    // Whether a control shows something else than the window set.
    bool ControlsMoved() const;
    // What the controls were last set to or written from.
    void RememberShown();

    xRef<xGuiHoriSliderGroup> refSliders[NumFloatControls];
    xRef<xGuiColorSliderGroup> refBalance;
    xRef<xGuiTextButton> refResetButton;
    int floatHandles[NumFloatControls];
    int balanceHandle;
    float savedValues[NumFloatControls];
    vector4 savedBalance;
    float shownValues[NumFloatControls];
    vector4 shownBalance;
};

#endif
