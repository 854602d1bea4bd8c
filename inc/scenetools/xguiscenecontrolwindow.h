#ifndef X_GUISCENECONTROLWINDOW_H
#define X_GUISCENECONTROLWINDOW_H
//------------------------------------------------------------------------------
//  xGuiSceneControlWindow (class "xguiscenecontrolwindow"), "Scene
//  Control": turns the standard light ("/usr/scene/default/stdlight" and
//  its light node "l") with two angle sliders and sets its diffuse,
//  specular and ambient colours. When a skin animator lives below
//  "/usr/scene", it also lists the animator's states ("AnimStates",
//  following and setting "chnCharState") and gives one slider per weight
//  channel of the selected state (0..100, the channel variable set to a
//  hundredth of it). A character that goes away reopens the window
//  without the animation controls.
//
//  A light without one of the colour parameters shows white for it and
//  never writes it; an animator without states shows an empty list.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "gui/xguicolorslidergroup.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitextview.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "util/xarray.h"
#include "variable/xvariable.h"

class xLightNode;
class xSkinAnimator;
class xTransformNode;

class xGuiSceneControlWindow : public xGuiClientWindow {
public:
    xGuiSceneControlWindow();
    virtual ~xGuiSceneControlWindow();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnFrame();
    virtual void OnEvent(const xGuiEvent& event);

    // The right text of a channel slider at a value: a hundredth of it in
    // four characters ("1.00").
    static xString ChannelText(float value);

    xGuiHoriSliderGroup* GetLightHori() const { return this->refLightHori.get_unsafe(); }
    xGuiHoriSliderGroup* GetLightVert() const { return this->refLightVert.get_unsafe(); }
    xGuiColorSliderGroup* GetDiffuse() const { return this->refDiffuse.get_unsafe(); }
    xGuiColorSliderGroup* GetSpecular() const { return this->refSpecular.get_unsafe(); }
    xGuiColorSliderGroup* GetAmbient() const { return this->refAmbient.get_unsafe(); }
    xGuiTextView* GetAnimStates() const { return this->refAnimStates.get_unsafe(); }
    xGuiTextLabel* GetStatesLabel() const { return this->refStatesLabel.get_unsafe(); }
    xGuiTextLabel* GetChnLabel() const { return this->refChnLabel.get_unsafe(); }
    int GetNumChannelSliders() const { return this->channelSliders.Size(); }
    xGuiHoriSliderGroup* GetChannelSlider(int i) const { return this->channelSliders[i].get_unsafe(); }
    bool AnimControlsShown() const { return this->animControlsShown; }
    xSkinAnimator* GetSkinAnimator() const { return this->refSkinAnimator.get_unsafe(); }

private:
    void UpdateLight();
    void BuildChannelSliders();
    static xRoot* FindSkinAnimator(xRoot* start);
    xGuiTextLabel* NewLabel(const char* name, const char* text);

    xRef<xGuiHoriSliderGroup> refLightHori;
    xRef<xGuiHoriSliderGroup> refLightVert;
    xRef<xGuiColorSliderGroup> refDiffuse;
    xRef<xGuiColorSliderGroup> refSpecular;
    xRef<xGuiColorSliderGroup> refAmbient;
    xRef<xGuiTextLabel> refStatesLabel;
    xRef<xGuiTextLabel> refChnLabel;
    xRef<xGuiTextView> refAnimStates;
    xArray<xRef<xGuiHoriSliderGroup>> channelSliders;
    xAutoRef<xTransformNode> refLightTransform;
    xAutoRef<xLightNode> refLight;
    xRef<xSkinAnimator> refSkinAnimator;
    vector4 diffuse;
    vector4 specular;
    vector4 ambient;
    float vertAngle;
    float horiAngle;
    float thirdAngle;
    int numStates;
    bool animControlsShown;
    // What each colour group showed when last written or built.
    vector4 shownBase[3];
    float shownIntensity[3] = {0.0f, 0.0f, 0.0f};
    xArray<xVariable::Handle> channelHandles;
};

#endif
