#ifndef X_GUIHORISLIDERGROUP_H
#define X_GUIHORISLIDERGROUP_H
//------------------------------------------------------------------------------
//  xGuiHoriSliderGroup (class "xguihorislidergroup"): a form layout with a
//  horizontal slider between two text labels whose texts are formats of
//  the current value. The slider runs from minValue to maxValue; `value`
//  follows it every frame while shown, and a change of the slider is
//  posted again as SliderChanged naming the group. The children are built
//  at every showing and released when hidden. Set up in code: no script
//  commands.
//
//  A label text holds at most one conversion (d, i, e, f, g with flags,
//  width and precision) that the value fills, converted to that type and
//  truncated toward zero unless floatDisplay; "%%" is a percent sign, and
//  anything else (a second conversion, %s, %n) is shown as written. Texts
//  name things from data files, so they are never handed to printf as
//  formats.
//------------------------------------------------------------------------------
#include "gui/xguiformlayout.h"

class xGuiSlider2;
class xGuiTextLabel;

class xGuiHoriSliderGroup : public xGuiFormLayout {
public:
    xGuiHoriSliderGroup();
    virtual ~xGuiHoriSliderGroup();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnFrame();
    virtual void OnEvent(const xGuiEvent& event);
    // Not without a GUI server and its current skin.
    virtual bool CanShow(xString& why) const;

    // While shown the knob moves there too.
    void SetValue(float v);
    float GetValue() const { return this->value; }
    void SetLabelFont(const char* name) { this->fontName = name; }

    xGuiSlider2* GetSlider() const { return this->refSlider.get_unsafe(); }
    xGuiTextLabel* GetLeftLabel() const { return this->refLeftLabel.get_unsafe(); }
    xGuiTextLabel* GetRightLabel() const { return this->refRightLabel.get_unsafe(); }

    // The label text for a value (see the class comment), at most 1023
    // characters.
    static xString FormatValue(const char* format, float value, bool floatDisplay);

    xString fontName;
    xString leftText;
    xString rightText;
    int floatDisplay;
    float leftWidth;
    float rightWidth;
    float minValue;
    float maxValue;
    float value;
    float knobSize;
    float increment;

private:
    xRef<xGuiTextLabel> refLeftLabel;
    xRef<xGuiTextLabel> refRightLabel;
    xRef<xGuiSlider2> refSlider;
};

#endif
