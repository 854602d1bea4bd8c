#ifndef X_GUICOLORTOOLS_H
#define X_GUICOLORTOOLS_H
//------------------------------------------------------------------------------
//  Colour tools of the developer windows.
//
//  xGuiColorLabel (class "xguicolorlabel"): a rectangle filled with one
//  colour, drawn with the current skin's "white" texture (prefix + "white"
//  + postfix), which it holds while shown. Headless there is no texture and
//  nothing is drawn.
//
//  xGuiColorPicker (class "xguicolorpicker"): the hexagonal colour field of
//  the brush "colorhex" (its size too). The hexagon has its tips at the
//  middle of the left and right edges and is cut flat by the top and bottom
//  edges; red lies at the right tip, green and blue 120 and 240 degrees on,
//  white at the centre. A press inside picks a colour and posts
//  SliderChanged, and so does every move while the button is down; a press
//  outside the hexagon is not taken. The picked colour is multiplied by
//  `intensity` and gets `alpha`.
//
//  xGuiColorAdjust (class "xguicoloradjust"): a form with a picker, a swatch
//  of the current colour, a brightness slider and red, green, blue and alpha
//  sliders, kept in step; every change is posted as SliderChanged naming
//  the form. Brightness is the largest of red, green and blue; moving it
//  scales the three.
//
//  xGuiColorAdjustWindow (class "xguicoloradjustwindow"): a fixed-size client
//  window "Color Adjustment" holding one such form; its changes are posted
//  again naming the window. Set the colour after showing it.
//
//  None of them has script commands.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "gui/xguiformlayout.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguislider2.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"

class xTexture2;

class xGuiColorLabel : public xGuiWidget {
public:
    xGuiColorLabel();
    virtual ~xGuiColorLabel();
    virtual void OnShow();
    virtual void OnHide();
    virtual bool Render();

    void SetColor(const vector4& c) { this->color = c; }
    const vector4& GetColor() const { return this->color; }
    xTexture2* GetTexture() const { return this->refTexture.get_unsafe(); }

private:
    xRef<xTexture2> refTexture;
    vector4 color;
};

class xGuiColorPicker : public xGuiWidget {
public:
    xGuiColorPicker();
    virtual ~xGuiColorPicker();
    virtual void OnShow();
    virtual bool Render();
    virtual bool Inside(const vector2& pos) const;
    virtual bool OnButtonDown(const vector2& pos);
    virtual bool OnMouseMoved(const vector2& pos);
    virtual bool OnButtonUp(const vector2& pos);

    // The hue at (u, v) of the field (0..1 each, y down), its largest
    // channel 1, alpha 1.
    static vector4 HexColor(float u, float v, float aspect);

    const vector4& GetColor() const { return this->color; }
    void SetIntensity(float i) { this->intensity = i; }
    float GetIntensity() const { return this->intensity; }
    void SetAlpha(float a) { this->alpha = a; }
    float GetAlpha() const { return this->alpha; }
    bool IsPressed() const { return this->pressed; }
    float GetAspect() const { return this->aspect; }

private:
    // The screen rectangle less the border.
    xGuiRect FieldRect() const;
    void Pick(const vector2& pos);

    vector4 color;
    float intensity;
    float alpha;
    bool pressed;
    float aspect;
};

class xGuiColorAdjust : public xGuiFormLayout {
public:
    // The slider groups of UpdateChildren's mask.
    enum {
        BrightnessBit = 1,
        RedBit = 2,
        GreenBit = 4,
        BlueBit = 8,
        AlphaBit = 16,
        AllBits = 31,
    };

    xGuiColorAdjust();
    virtual ~xGuiColorAdjust();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);
    // Not without a GUI server and its current skin.
    virtual bool CanShow(xString& why) const;

    // brightness = max(red, green, blue); its slider's next echo is skipped.
    void ComputeBrightness();
    // Scales red, green and blue so that their largest is `brightness`
    // (black becomes grey first); the colour sliders' echoes are skipped.
    void ApplyBrightness();
    // The picker, the swatch and the slider groups of the mask follow the
    // members; every group's right label shows its value ("%.2f").
    void UpdateChildren(int mask);

    void SetColor(const vector4& c);
    vector4 GetColor() const { return vector4(this->red, this->green, this->blue, this->alpha); }
    float GetBrightness() const { return this->brightness; }

    xGuiColorPicker* GetPicker() const { return this->refPicker.get_unsafe(); }
    xGuiColorLabel* GetActiveColor() const { return this->refActiveColor.get_unsafe(); }
    // 0 brightness, 1 red, 2 green, 3 blue, 4 alpha.
    xGuiHoriSliderGroup* GetSliderGroup(int i) const { return this->refSliders[i].get_unsafe(); }

    bool ignoreBrightness;
    bool ignoreRed;
    bool ignoreGreen;
    bool ignoreBlue;
    float brightness;
    float red;
    float green;
    float blue;
    float alpha;

private:
    xRef<xGuiHoriSliderGroup> refSliders[5];
    xRef<xGuiColorLabel> refActiveColor;
    xRef<xGuiColorPicker> refPicker;
};

class xGuiColorAdjustWindow : public xGuiClientWindow {
public:
    xGuiColorAdjustWindow();
    virtual ~xGuiColorAdjustWindow();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

    // Into the form (all sliders follow); kept for the next showing too.
    void SetColor(const vector4& c);
    vector4 GetColor() const;
    xGuiColorAdjust* GetColorAdjust() const { return this->refColorAdjust.get_unsafe(); }

private:
    xRef<xGuiColorAdjust> refColorAdjust;
    vector4 color;
};

#endif
