#ifndef X_GUICOLORSLIDERGROUP_H
#define X_GUICOLORSLIDERGROUP_H
//------------------------------------------------------------------------------
//  xGuiColorSliderGroup (class "xguicolorslidergroup"): a form layout that
//  edits a colour as a base colour times an intensity: a caption label,
//  the intensity slider (0 .. 1.1 x maxIntensity, knob 0.1 x
//  maxIntensity) and a label with the intensity ("%.2f"). A change is
//  posted as SliderChanged naming the group; the result is read from
//  `color`. The children are built at every showing and released when
//  hidden. Set up in code: no script commands.
//
//  The last tenth of its width is a colour label showing the result; a
//  press on it opens a colour adjust window for the base colour (one at a
//  time, closed with the group), whose changes recolour the group.
//------------------------------------------------------------------------------
#include "gui/xguiformlayout.h"
#include "mathlib/vector.h"

class xGuiColorAdjustWindow;
class xGuiColorLabel;
class xGuiSlider2;
class xGuiTextLabel;

class xGuiColorSliderGroup : public xGuiFormLayout {
public:
    xGuiColorSliderGroup();
    virtual ~xGuiColorSliderGroup();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);
    // Not without a GUI server and its current skin.
    virtual bool CanShow(xString& why) const;

    // The intensity becomes the largest of red, green and blue, the base
    // colour the colour scaled down to 1 at most (alpha 1).
    void SetColor(const vector4& c);
    const vector4& GetColor() const { return this->color; }
    const vector4& GetBaseColor() const { return this->baseColor; }
    float GetIntensity() const { return this->intensity; }
    xGuiSlider2* GetSlider() const { return this->refSlider.get_unsafe(); }
    xGuiTextLabel* GetIntensityLabel() const { return this->refIntensityLabel.get_unsafe(); }
    xGuiColorLabel* GetColorLabel() const;
    xGuiColorAdjustWindow* GetColorAdjustWindow() const;

    xString fontName;
    xString labelText;
    float labelWidth;
    float intensityWidth;
    float maxIntensity;
    float increment;

private:
    void NormalizeColor();
    // The slider and the intensity label after a change.
    void UpdateChildren();

    float intensity;
    vector4 baseColor;
    vector4 color;
    xRef<xGuiTextLabel> refTextLabel;
    xRef<xGuiSlider2> refSlider;
    xRef<xGuiTextLabel> refIntensityLabel;
    xRef<xGuiColorLabel> refColorLabel;
    xRef<xGuiColorAdjustWindow> refColorAdjustWindow;
};

#endif
