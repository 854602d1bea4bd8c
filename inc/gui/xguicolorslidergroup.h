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
//  The colour swatch right of the intensity (and the adjust window a press
//  on it opens) is the colour label's, which this build does not have yet:
//  the group leaves the last tenth of its width empty.
//------------------------------------------------------------------------------
#include "gui/xguiformlayout.h"
#include "mathlib/vector.h"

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
};

#endif
