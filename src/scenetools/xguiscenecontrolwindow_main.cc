//------------------------------------------------------------------------------
//  xGuiSceneControlWindow
//------------------------------------------------------------------------------
#include "scenetools/xguiscenecontrolwindow.h"
#include "deformers/xskinanimator.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "mathlib/xmath.h"
#include "resource/xshaderstate.h"
#include "scene/xlightnode.h"
#include "scene/xtransformnode.h"
#include "variable/xvariablecontext.h"
#include "variable/xvariableserver.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// Registers the class with the kernel as a child of "xguiclientwindow", without script commands of
// its own.
X_IMPLEMENT_CLASS_NOCMDS(xGuiSceneControlWindow, "xguiclientwindow");

// Converts degrees to radians: the sliders work in degrees and the light transform's Euler angles
// in radians.
static const float DegToRad = (float)X_PI / 180.0f;

// The light references are fixed paths, resolved each time they are used through TryResolve, so
// the window works whether or not the light exists yet. The three colours start white and stay
// white until OnShow finds the light carrying them.
xGuiSceneControlWindow::xGuiSceneControlWindow()
    : channelSliders(0, 16), refLightTransform("/usr/scene/default/stdlight"),
      refLight("/usr/scene/default/stdlight/l"), diffuse(1.0f, 1.0f, 1.0f, 1.0f), specular(1.0f, 1.0f, 1.0f, 1.0f),
      ambient(1.0f, 1.0f, 1.0f, 1.0f), vertAngle(0.0f), horiAngle(0.0f), thirdAngle(0.0f), numStates(0),
      animControlsShown(false), channelHandles(0, 16)
{
}

xGuiSceneControlWindow::~xGuiSceneControlWindow()
{
}

xString xGuiSceneControlWindow::ChannelText(float value)
{
    char buf[64];
    // The slider value is read as a percentage: it is scaled to a weight from 0 to 1 and printed
    // with six decimals, of which only the first four characters are kept by the next line.
    snprintf(buf, sizeof(buf), "%.6f", value * 0.01f);
    // Truncation to four characters: 100 gives "1.000000" and shows "1.00"; 37.5 gives "0.375000"
    // and shows "0.37". A finite value always prints at least eight characters, so index 4 lies
    // inside the written text.
    buf[4] = 0;
    return xString(buf);
}

// A light parameter as a colour; the colour is kept when the light does
// not carry the parameter.
static void ReadLightColor(xLightNode* light, int param, vector4& color)
{
    const xShaderParams& params = light->GetShaderParams();
    if (!params.IsParameterValid(param)) return;
    const xFloat4 f = params.GetArg(param).GetFloat4();
    color = vector4(f.x, f.y, f.z, f.w);
}

xRoot* xGuiSceneControlWindow::FindSkinAnimator(xRoot* start)
{
    // An object, then its following siblings, then its first child (with
    // that child's siblings), each step searched the same way: so all of
    // a level's objects come first, then the subtrees of the last sibling
    // back to the first. Siblings are walked in a loop, not recursed, so
    // a long child list does not deepen the stack.
    std::vector<xRoot*> level;
    for (xRoot* o = start; o; o = o->GetSucc()) {
        // The match is on the exact class name: an object without a class is skipped, and so is
        // any class whose registered name differs, even if it derives from the skin animator.
        if (o->GetClass() && 0 == strcmp(o->GetClass()->GetName(), "xskinanimator")) return o;
        level.push_back(o);
    }
    for (auto it = level.rbegin(); it != level.rend(); ++it) {
        // An object without children has a null head, for which the first loop does not run and
        // the call returns null; this ends the recursion.
        if (xRoot* hit = FindSkinAnimator((*it)->GetHead())) return hit;
    }
    return nullptr;
}

xGuiTextLabel* xGuiSceneControlWindow::NewLabel(const char* name, const char* text)
{
    // The label is created in the kernel's current working object, so callers push the form layout
    // first to make it the form's child. A failed creation returns null without setting anything.
    auto* label = static_cast<xGuiTextLabel*>(xKernelServer::Instance()->NewTyped("xguitextlabel", name));
    if (!label) return nullptr;
    label->SetText(text);
    label->SetFont("GuiSmall");
    label->SetAlignment(xGuiTextLabel::AlignLeft);
    label->SetColor(vector4(0.0f, 0.0f, 0.0f, 1.0f));
    // The height is fixed at 1.25 times the text height (minimum and maximum equal), while the
    // width may range from 0 to the full form.
    const float h = 1.25f * label->GetTextExtent().y;
    label->SetMinSize(vector2(0.0f, h));
    label->SetMaxSize(vector2(1.0f, h));
    return label;
}

void xGuiSceneControlWindow::OnShow()
{
    // The base class is shown first; the light state is then read into the members, because the
    // sliders built below are initialised from them.
    xGuiClientWindow::OnShow();
    this->SetTitle("Scene Control");
    xKernelServer* ks = xKernelServer::Instance();

    if (xLightNode* light = this->refLight.TryResolve()) {
        ReadLightColor(light, xShaderState::LightDiffuse, this->diffuse);
        ReadLightColor(light, xShaderState::LightSpecular, this->specular);
        ReadLightColor(light, xShaderState::LightAmbient, this->ambient);
    }
    if (xTransformNode* tform = this->refLightTransform.TryResolve()) {
        // Euler x is the vertical angle and y the horizontal one, both in radians; the sliders
        // convert them to degrees.
        const vector3& euler = tform->GetEuler();
        this->vertAngle = euler.x;
        this->horiAngle = euler.y;
    }
    // OnHide invalidates this reference, so each showing searches the scene again. When
    // "/usr/scene" does not exist, Lookup's null start makes the search return null and no
    // animation controls are built.
    if (!this->refSkinAnimator.isvalid()) {
        if (xRoot* hit = FindSkinAnimator(ks->Lookup("/usr/scene"))) {
            this->refSkinAnimator = static_cast<xSkinAnimator*>(hit);
        }
    }

    xGuiFormLayout* form = this->GetFormLayout();
    // Without a form layout no widgets are made, but the window is still sized and laid out below.
    if (form) {
        // NewTyped creates objects under the current working object, so every widget below becomes
        // a child of the form. The PopCwd at the end of this block must stay paired with this
        // call.
        ks->PushCwd(form);
        xGuiWidget* prev = nullptr;
        // Stacks widgets top to bottom in the order of the calls: the first hangs from the form's
        // top and each next one from the widget before it, all stretched between the form's left
        // and right edges. prev is captured by reference, so the order of the calls is the visual
        // order.
        auto stack = [&](xGuiWidget* w) {
            if (prev) form->AttachWidget(w, xGuiFormLayout::Top, prev, 0.005f);
            else form->AttachForm(w, xGuiFormLayout::Top, 0.005f);
            form->AttachForm(w, xGuiFormLayout::Left, 0.005f);
            form->AttachForm(w, xGuiFormLayout::Right, 0.005f);
            w->OnShow();
            prev = w;
        };
        // Angle sliders step in whole degrees; the left 30% holds the caption and the right 15%
        // the value text.
        auto angleSlider = [&](const char* name, const char* text, float minValue, float maxValue, float value,
                               float knob) {
            auto* g = static_cast<xGuiHoriSliderGroup*>(ks->NewTyped("xguihorislidergroup", name));
            x_assert(g);
            g->leftText = text;
            g->rightText = "%d";
            g->minValue = minValue;
            g->maxValue = maxValue;
            g->SetValue(value);
            g->knobSize = knob;
            g->increment = 1.0f;
            g->leftWidth = 0.3f;
            g->rightWidth = 0.15f;
            stack(g);
            return g;
        };
        // The horizontal angle spans a full turn with a knob of 36 degrees. The stored radians are
        // turned back into degrees, so a light at 1.5708 rad opens at 90.
        this->refLightHori = angleSlider("LightHori", "Light Hori", 0.0f, 360.0f, this->horiAngle / DegToRad, 36.0f);
        // The vertical angle is limited to -90..90 degrees, straight down to straight up.
        this->refLightVert = angleSlider("LightVert", "Light Vert", -90.0f, 90.0f, this->vertAngle / DegToRad, 20.0f);
        // Colour groups are captioned with their own widget name and allow intensities up to 10.
        auto colorGroup = [&](const char* name, const vector4& color) {
            auto* g = static_cast<xGuiColorSliderGroup*>(ks->NewTyped("xguicolorslidergroup", name));
            x_assert(g);
            g->labelText = name;
            g->maxIntensity = 10.0f;
            g->labelWidth = 0.3f;
            g->SetColor(color);
            stack(g);
            return g;
        };
        this->refDiffuse = colorGroup("Diffuse", this->diffuse);
        this->refSpecular = colorGroup("Specular", this->specular);
        xGuiColorSliderGroup* ambientGroup = colorGroup("Ambient", this->ambient);
        this->refAmbient = ambientGroup;
        // The ambient group's pointer is taken straight from its creation; the other two come
        // through their references, which were just set.
        xGuiColorSliderGroup* groups[3] = {this->refDiffuse.get_unsafe(), this->refSpecular.get_unsafe(), ambientGroup};
        // Records what each group shows right after SetColor. Index 0 is diffuse, 1 specular and 2
        // ambient, the same order as the controls table in OnEvent, which compares against these
        // values to ignore the first report of a layout.
        for (int k = 0; k < 3; k++) {
            this->shownIntensity[k] = groups[k]->GetIntensity();
            this->shownBase[k] = groups[k]->GetBaseColor();
        }

        // Animation controls appear only when an animator was found. The flag both sizes the
        // window and lets OnFrame notice when the animator goes away.
        if (this->refSkinAnimator.isvalid()) {
            this->animControlsShown = true;
            xGuiTextLabel* states = this->NewLabel("StatesLabel", "AnimStates:");
            x_assert(states);
            // The states label and the channel label both hang 0.025 below the ambient group. The
            // states column ends at 0.45 of the width (the list at 0.4), and the channel label
            // starts to the right of the states label.
            form->AttachWidget(states, xGuiFormLayout::Top, ambientGroup, 0.025f);
            form->AttachForm(states, xGuiFormLayout::Left, 0.005f);
            form->AttachPos(states, xGuiFormLayout::Right, 0.45f);
            states->OnShow();
            this->refStatesLabel = states;

            auto* list = static_cast<xGuiTextView*>(ks->NewTyped("xguitextview", "AnimStates"));
            x_assert(list);
            // Selection is enabled because a click in this list sends the SelectionChanged event
            // that OnEvent uses to switch the animation state.
            list->SetSelectionEnabled(true);
            list->SetDefaultBrush("list_background");
            list->SetHighlightBrush("list_selection");
            form->AttachWidget(list, xGuiFormLayout::Top, states, 0.005f);
            form->AttachForm(list, xGuiFormLayout::Left, 0.005f);
            form->AttachForm(list, xGuiFormLayout::Bottom, 0.005f);
            form->AttachPos(list, xGuiFormLayout::Right, 0.4f);
            list->OnShow();
            this->refAnimStates = list;

            xGuiTextLabel* chn = this->NewLabel("ChnLabel", "WeightChannels:");
            x_assert(chn);
            form->AttachWidget(chn, xGuiFormLayout::Top, ambientGroup, 0.025f);
            form->AttachWidget(chn, xGuiFormLayout::Left, states, 0.005f);
            form->AttachForm(chn, xGuiFormLayout::Right, 0.005f);
            chn->OnShow();
            this->refChnLabel = chn;
        }
        ks->PopCwd();
    }
    // The window is 0.4 wide, and 0.5 high with animation controls or 0.3 without.
    this->SetRect(xGuiRect(0.0f, 0.0f, 0.4f, this->animControlsShown ? 0.5f : 0.3f));
    // The channel sliders are built only after the window has its rectangle. BuildChannelSliders
    // lays out itself, and the window is laid out once more on the next line.
    if (this->animControlsShown) this->BuildChannelSliders();
    this->UpdateLayout(this->GetRect());
}

void xGuiSceneControlWindow::BuildChannelSliders()
{
    // The old sliders are hidden before their references are dropped, so none stays visible after
    // a rebuild.
    for (int i = 0; i < this->channelSliders.Size(); i++) {
        if (xGuiHoriSliderGroup* g = this->channelSliders[i].get_unsafe()) {
            if (g->IsShown()) g->Hide();
        }
    }
    this->channelSliders.Clear();
    this->channelHandles.Clear();

    xSkinAnimator* anim = this->refSkinAnimator.get_unsafe();
    xGuiFormLayout* form = this->GetFormLayout();
    xGuiTextView* list = this->refAnimStates.get_unsafe();
    // When the animator, the form or the list is missing, the method returns with both arrays
    // empty and without a new layout.
    if (!anim || !form || !list) return;
    // A selection outside the states (none yet, or an animator without
    // states) gives no sliders.
    const int stateIndex = list->GetSelectionIndex() < 0 ? 0 : list->GetSelectionIndex();
    if (stateIndex >= anim->GetNumStates()) {
        this->UpdateLayout(this->GetRect());
        return;
    }
    xAnimState& state = anim->GetStateAt(stateIndex);
    // One handle per clip of the state, in clip order; these are the weight variables the sliders
    // will drive.
    for (int i = 0; i < state.GetNumClips(); i++) this->channelHandles.Append(state.GetClipAt(i).GetWeightChannel());

    xKernelServer* ks = xKernelServer::Instance();
    xVariableServer* vars = xVariableServer::Instance();
    ks->PushCwd(form);
    // The first slider hangs below the channel label and each next one below the slider before it.
    xGuiWidget* prev = this->refChnLabel.get_unsafe();
    // Only the handles of sliders actually made are kept. After the assignment below,
    // channelHandles[i] belongs to channelSliders[i], the pairing that OnEvent relies on when it
    // writes a slider's value to its variable.
    xArray<xVariable::Handle> shown(0, 16);
    for (int i = 0; i < this->channelHandles.Size(); i++) {
        const char* varName = vars->GetVariableName(this->channelHandles[i]);
        if (!varName) continue;
        // The slider is named after its variable and is created under the form because of the
        // PushCwd above.
        auto* g = static_cast<xGuiHoriSliderGroup*>(ks->NewTyped("xguihorislidergroup", varName));
        if (!g) continue;
        // The name is shown as written: the group never treats its texts
        // as printf formats.
        g->leftText = varName;
        g->minValue = 0.0f;
        g->maxValue = 100.0f;
        // Each slider starts at 100, which is a weight of 1.0 and shows as "1.00". The variable
        // itself is written only when the slider is moved.
        g->SetValue(100.0f);
        g->rightText = ChannelText(100.0f);
        g->leftWidth = 0.25f;
        g->rightWidth = 0.25f;
        g->knobSize = 60.0f;
        form->AttachWidget(g, xGuiFormLayout::Top, prev, 0.005f);
        // The left edge is tied to the states list, so the sliders fill the right-hand column
        // beside it.
        form->AttachWidget(g, xGuiFormLayout::Left, list, 0.005f);
        form->AttachForm(g, xGuiFormLayout::Right, 0.005f);
        g->Show();
        prev = g;
        this->channelSliders.Append(xRef<xGuiHoriSliderGroup>(g));
        shown.Append(this->channelHandles[i]);
    }
    this->channelHandles = shown;
    ks->PopCwd();
    this->UpdateLayout(this->GetRect());
}

void xGuiSceneControlWindow::UpdateLight()
{
    // Without the light transform nothing changes, not even the stored angles. OnEvent calls this
    // only after checking that both angle sliders are valid, because both are read without a
    // check.
    xTransformNode* tform = this->refLightTransform.TryResolve();
    if (!tform) return;
    this->vertAngle = this->refLightVert->GetValue() * DegToRad;
    this->horiAngle = this->refLightHori->GetValue() * DegToRad;
    // The third angle is always reset: the light is turned only about its vertical and horizontal
    // axes.
    this->thirdAngle = 0.0f;
    tform->SetEuler(vector3(this->vertAngle, this->horiAngle, 0.0f));
}

void xGuiSceneControlWindow::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* from = event.GetWidget();
    // The light and colour block needs all five references. The channel slider block after it runs
    // independently, so a channel slider still works when one of the light widgets is gone.
    if (from && event.GetType() == xGuiEvent::SliderChanged) {
        if (this->refLightHori.isvalid() && this->refLightVert.isvalid() && this->refDiffuse.isvalid() &&
            this->refSpecular.isvalid() && this->refAmbient.isvalid()) {
            if (from == this->refLightHori.get_unsafe() || from == this->refLightVert.get_unsafe()) {
                this->UpdateLight();
            } else {
                // Pairs each colour group with its member and shader parameter. The index k
                // matches shownIntensity and shownBase as filled in OnShow.
                struct ColorControl {
                    xGuiColorSliderGroup* group;
                    vector4* color;
                    int param;
                } controls[] = {
                    {this->refDiffuse.get_unsafe(), &this->diffuse, xShaderState::LightDiffuse},
                    {this->refSpecular.get_unsafe(), &this->specular, xShaderState::LightSpecular},
                    {this->refAmbient.get_unsafe(), &this->ambient, xShaderState::LightAmbient},
                };
                for (int k = 0; k < 3; k++) {
                    const ColorControl& c = controls[k];
                    if (from != c.group) continue;
                    // The group reports its first layout as a change too:
                    // only what the developer moved reaches the light.
                    if (c.group->GetIntensity() == this->shownIntensity[k] &&
                        c.group->GetBaseColor() == this->shownBase[k]) {
                        continue;
                    }
                    // The snapshot is updated before the light is written, so a repeated report of
                    // the same values is ignored.
                    this->shownIntensity[k] = c.group->GetIntensity();
                    this->shownBase[k] = c.group->GetBaseColor();
                    *c.color = c.group->GetColor();
                    // A parameter the light does not carry stays unset.
                    xLightNode* light = this->refLight.TryResolve();
                    // The light is resolved on each change, so a light created after the window
                    // opened is still reached.
                    if (light && light->GetShaderParams().IsParameterValid(c.param)) {
                        light->SetVector(c.param, *c.color);
                    }
                }
            }
        }
        // A slider value becomes a weight from 0 to 1: 37 writes 0.37 to the slider's variable and
        // shows "0.37". Both the text and the variable come from the same value.
        if (this->refSkinAnimator.isvalid()) {
            for (int i = 0; i < this->channelSliders.Size(); i++) {
                xGuiHoriSliderGroup* g = this->channelSliders[i].get_unsafe();
                if (!g || from != g) continue;
                g->rightText = ChannelText(g->GetValue());
                xVariableServer::Instance()->SetFloatVariable(this->channelHandles[i], g->GetValue() * 0.01f);
            }
        }
    } else if (from && event.GetType() == xGuiEvent::SelectionChanged && from == this->refAnimStates.get_unsafe() &&
               this->refSkinAnimator.isvalid()) {
        xVariableServer* vars = xVariableServer::Instance();
        vars->SetIntVariable(vars->GetVariableHandleByName("chnCharState"),
                             this->refAnimStates->GetSelectionIndex());
        this->BuildChannelSliders();
    }
    // The base window always sees the event after this window has handled it.
    xGuiClientWindow::OnEvent(event);
}

void xGuiSceneControlWindow::OnFrame()
{
    if (xSkinAnimator* anim = this->refSkinAnimator.get_unsafe()) {
        if (xGuiTextView* list = this->refAnimStates.get_unsafe()) {
            // The list is refilled with every state's name on each frame, so states added or
            // removed at run time appear at once.
            list->BeginAppend();
            this->numStates = anim->GetNumStates();
            for (int i = 0; i < this->numStates; i++) list->AppendLine(anim->GetStateAt(i).GetName());
            list->EndAppend();
            xVariableServer* vars = xVariableServer::Instance();
            // The selection follows "chnCharState" whoever set it. The variable must exist and
            // hold an int; otherwise the list's selection is left as it is.
            const xVariable::Handle h = vars->FindVariableHandleByName("chnCharState");
            if (xVariable::InvalidHandle != h) {
                const xVariable* v = vars->GetGlobalVariableContext().GetVariable(h);
                if (v && xVariable::Int == v->GetType()) {
                    list->SetSelectionIndex(v->GetInt());
                }
            }
        }
    }
    xGuiWindow::OnFrame();
    // When the animator disappears after its controls were built, a fresh window of this class is
    // opened and this one is closed. The new window searches again and, finding nothing, opens
    // with the smaller layout.
    if (!this->refSkinAnimator.isvalid() && this->animControlsShown) {
        xGuiServer::Instance()->NewWindow("xguiscenecontrolwindow", true);
        this->Close();
        this->animControlsShown = false;
    }
}

void xGuiSceneControlWindow::OnHide()
{
    xGuiReleasePart(this->refLightHori);
    xGuiReleasePart(this->refLightVert);
    xGuiReleasePart(this->refDiffuse);
    xGuiReleasePart(this->refSpecular);
    xGuiReleasePart(this->refAmbient);
    // Only the animator reference is dropped, not the light paths, so the next OnShow searches for
    // an animator again.
    this->refSkinAnimator.Invalidate();
    xGuiReleasePart(this->refStatesLabel);
    xGuiReleasePart(this->refChnLabel);
    xGuiReleasePart(this->refAnimStates);
    // Every channel slider is released and both arrays are cleared, so no stale pairing of slider
    // and handle survives into the next showing.
    for (int i = 0; i < this->channelSliders.Size(); i++) xGuiReleasePart(this->channelSliders[i]);
    this->channelSliders.Clear();
    this->channelHandles.Clear();
    xGuiClientWindow::OnHide();
}
