//------------------------------------------------------------------------------
//  xSkinAnimator: the template character and one copy per render context.
//------------------------------------------------------------------------------
#include "deformers/xskinanimator.h"
#include "deformers/xskinshapenode.h"
#include "deformers/xshadowskinshapenode.h"
#include "anim2/xanimationserver.h"
#include "scene/xrendercontext.h"
#include "variable/xvariableserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "kernel/xfileserver2.h"

X_IMPLEMENT_CLASS(xSkinAnimator, "xanimator");

// A render context's own character. The frame-id variable of its record
// says for which frame it was last evaluated.
struct xSkinAnimator::ContextCharacter : public xLocalObject {
    // The copy is taken from the template character. A context therefore starts with whatever
    // skeleton and animation the template had at that moment, and Animate later brings the
    // skeleton and animation up to date.
    explicit ContextCharacter(const xCharacter2& templ) : character(templ) {}
    xCharacter2 character;
};

namespace {

// Matches no frame id the scene server stamps, so a context made during an
// evaluated frame is still evaluated in it.
constexpr uint32_t NoFrame = 0xFFFFFFFF;

}  // namespace

// With the state channel handle invalid, Animate uses state 0 until a channel is set.
xSkinAnimator::xSkinAnimator()
    : refAnimServer("/sys/servers/anim"), stateChannelVarHandle(xVariable::InvalidHandle), lastFrameId(NoFrame)
{
}

xSkinAnimator::~xSkinAnimator()
{
    this->ReleaseAnim();
}

// The reference is cleared before the count is dropped. The template character is detached from
// the animation, and StatesChanged is called because the animation the states refer to has gone.
void xSkinAnimator::ReleaseAnim()
{
    if (xAnimation* anim = this->refAnim.get_unsafe()) {
        this->refAnim.Invalidate();
        anim->Release();
    }
    this->character.SetAnimation(nullptr);
    this->StatesChanged();
}

// resourcesValid is cleared, so the next RenderContextCreated or Animate calls LoadResources,
// which loads the new name.
void xSkinAnimator::SetAnim(const char* name)
{
    x_assert(name);
    this->ReleaseAnim();
    this->animName = name;
    this->resourcesValid = false;
}

// Nothing is done when an animation is held or the name is empty. The animation server gives out a
// memory animation by name, and one already loaded is used as it is. Otherwise the file's
// existence is checked before Load. Any failure releases the object, logs and returns false with
// refAnim empty. On success the template character gets the animation and a pointer to
// this->states, so later state edits reach it without copying.
bool xSkinAnimator::LoadAnim()
{
    if (this->refAnim.isvalid() || this->animName.IsEmpty()) return true;
    const char* name = this->animName.Get();
    xAnimationServer* server = this->refAnimServer.TryResolve();
    xAnimation* anim = server ? server->NewMemoryAnimation(name) : nullptr;
    if (server) x_assert2(anim, "anim");
    if (anim && !anim->IsLoaded()) {
        anim->SetFilename(this->animName);
        // The reader ends the program on a missing file, which a name from
        // a scene file must not do.
        if (!xKernelServer::Instance()->GetFileServer()->FileExists(name) || !anim->Load()) {
            anim->Release();
            anim = nullptr;
        }
    }
    if (!anim) {
        x_printf("xSkinAnimator: Error loading anim file '%s'\n", name);
        return false;
    }
    this->refAnim = anim;
    this->character.SetAnimation(anim);
    this->character.SetAnimStateArray(&this->states);
    return true;
}

// A failed LoadAnim does not fail LoadResources. Animate then finds no loaded animation and leaves
// the bind pose.
bool xSkinAnimator::LoadResources()
{
    if (!xAnimator::LoadResources()) return false;
    this->LoadAnim();
    return true;
}

void xSkinAnimator::UnloadResources()
{
    xAnimator::UnloadResources();
    this->ReleaseAnim();
}

// A name is turned into a handle by the variable server. Null stores the invalid handle.
void xSkinAnimator::SetStateChannel(const char* name)
{
    this->stateChannelVarHandle =
        name ? xVariableServer::Instance()->GetVariableHandleByName(name) : xVariable::InvalidHandle;
}

// Null means no channel. SaveCmds writes that value, and setstatechannel reads it back as no
// channel.
const char* xSkinAnimator::GetStateChannel() const
{
    if (xVariable::InvalidHandle == this->stateChannelVarHandle) return nullptr;
    return xVariableServer::Instance()->GetVariableName(this->stateChannelVarHandle);
}

// Every earlier state is dropped, together with its name and clips, and num default states take
// their place.
void xSkinAnimator::BeginStates(int num)
{
    x_assert(num >= 0);
    this->states.Clear();
    for (int i = 0; i < num; i++) this->states.Append(xAnimState());
    this->StatesChanged();
}

// This asserts on the range. The command functions check the index before they get here.
xAnimState& xSkinAnimator::GetStateAt(int index)
{
    x_assert(index >= 0 && index < this->states.Size());
    return this->states[index];
}

// A fresh state replaces the old one wholesale, so a name or clips already set on this index are
// lost. This is why SaveCmds writes setstate before setstatename and beginclips.
void xSkinAnimator::SetState(int index, int animGroupIndex, float fadeInTime)
{
    xAnimState state;
    state.SetAnimGroupIndex(animGroupIndex);
    state.SetFadeInTime(fadeInTime);
    this->GetStateAt(index) = state;
    this->StatesChanged();
}

void xSkinAnimator::SetStateName(int index, const char* name)
{
    x_assert(name);
    this->GetStateAt(index).SetName(name);
}

void xSkinAnimator::BeginClips(int stateIndex, int num)
{
    this->GetStateAt(stateIndex).BeginClips(num);
    this->StatesChanged();
}

// Each clip covers 3 × joints curves, starting at clipIndex times that count. For example, with 10
// joints there are 30 curves per clip, and clip 2 reads curves 60 to 89. The weight channel must
// resolve to a valid handle.
void xSkinAnimator::SetClip(int stateIndex, int clipIndex, const char* weightChannel)
{
    x_assert(weightChannel);
    const int numCurves = 3 * this->GetNumJoints();
    x_assert2(numCurves > 0, "numCurves > 0");
    xVariable::Handle varHandle = xVariableServer::Instance()->GetVariableHandleByName(weightChannel);
    x_assert2(xVariable::InvalidHandle != varHandle, "xVariable::InvalidHandle != varHandle");
    this->GetStateAt(stateIndex).SetClip(clipIndex, xAnimClip(clipIndex * numCurves, numCurves, varHandle));
    this->StatesChanged();
}

// Null stands for a clip without a weight channel. SaveCmds uses this to skip clips that were
// never set.
const char* xSkinAnimator::GetClipAt(int stateIndex, int clipIndex)
{
    const xAnimClip& clip = this->GetStateAt(stateIndex).GetClipAt(clipIndex);
    if (xVariable::InvalidHandle == clip.GetWeightChannel()) return nullptr;
    return xVariableServer::Instance()->GetVariableName(clip.GetWeightChannel());
}

// This looks up this animator's record in the render context. When there is none, it copies the
// template into a new ContextCharacter and registers it with NoFrame as the frame variable, so the
// first Animate in any frame evaluates it. The record index is returned through index for
// GetLocalVar.
xSkinAnimator::ContextCharacter* xSkinAnimator::FindOrMakeContextCharacter(xRenderContext* renderContext, int& index)
{
    index = renderContext->FindLocalVar(this);
    if (index >= 0) {
        auto* cc = static_cast<ContextCharacter*>(renderContext->GetLocalObject(index));
        x_assert2(cc, "curCharacter");
        return cc;
    }
    auto* cc = new ContextCharacter(this->character);
    index = renderContext->AddLocalVar(this, xVariable(0, (int)NoFrame), cc);
    return cc;
}

// Resources are loaded before the copy is made, so the context's character already has the
// animation.
void xSkinAnimator::RenderContextCreated(xRenderContext* renderContext)
{
    xAnimator::RenderContextCreated(renderContext);
    if (!this->resourcesValid) this->LoadResources();
    int index;
    this->FindOrMakeContextCharacter(renderContext, index);
}

void xSkinAnimator::RenderContextDestroyed(xRenderContext* renderContext)
{
    // The base frees this animator's record and its character.
    xAnimator::RenderContextDestroyed(renderContext);
}

// Null means the context has no record yet, because neither RenderContextCreated nor Animate has
// run for it.
xCharacter2* xSkinAnimator::GetContextCharacter(xRenderContext* renderContext)
{
    x_assert(renderContext);
    int index = renderContext->FindLocalVar(this);
    if (index < 0) return nullptr;
    return &static_cast<ContextCharacter*>(renderContext->GetLocalObject(index))->character;
}

// Evaluation happens at most once per render context and frame. The skeleton is handed to the
// calling node on every call, so several nodes sharing this animator all get the pose evaluated by
// the first of them.
void xSkinAnimator::Animate(xSceneNode* sceneNode, xRenderContext* renderContext)
{
    x_assert2(sceneNode, "sceneNode");
    x_assert2(renderContext, "renderContext");
    x_assert2(xVariable::InvalidHandle != this->channelVarHandle, "xVariable::InvalidHandle != this->channelVarHandle");
    if (!this->resourcesValid) this->LoadResources();

    int index;
    ContextCharacter* cc = this->FindOrMakeContextCharacter(renderContext, index);
    xCharacter2& chr = cc->character;
    // Joints set after the copy was made: the copy takes the new skeleton.
    if (chr.GetSkeleton().GetNumJoints() != this->GetNumJoints()) chr.GetSkeleton() = this->character.GetSkeleton();
    // The animation may have loaded (or gone) since the copy was made.
    chr.SetAnimation(this->refAnim.get_unsafe());
    chr.SetAnimStateArray(&this->states);

    xVariable& frameVar = renderContext->GetLocalVar(index);
    const uint32_t frameId = renderContext->GetFrameId();
    // The frame variable holds the last evaluated frame id as an int and is compared as unsigned.
    // A second call in the same frame skips evaluation and reuses the skeleton.
    if ((uint32_t)frameVar.GetInt() != frameId) {
        frameVar.SetInt((int)frameId);
        this->lastFrameId = frameId;

        const xVariableContext& vars = renderContext->GetVariableContext();
        const xVariable* timeVar = vars.GetVariable(this->channelVarHandle);
        if (!timeVar || xVariable::Float != timeVar->GetType()) {
            const char* channel = this->GetChannel();
            x_error("xSkinAnimator::Animate: TimeChannel Variable '%s' not found in the RenderContext!\n",
                    channel ? channel : "");
        }
        const float t = timeVar->GetFloat();
        // State 0 is used unless a state channel is set and the context holds an int for it.
        int stateIndex = 0;
        if (xVariable::InvalidHandle != this->stateChannelVarHandle) {
            const xVariable* stateVar = vars.GetVariable(this->stateChannelVarHandle);
            // No value in the context (or none that counts): state 0.
            if (stateVar && xVariable::Int == stateVar->GetType()) stateIndex = stateVar->GetInt();
        }
        // Without an animation or states there is nothing to sample: the
        // node gets the bind pose.
        xAnimation* anim = chr.GetAnimation();
        if (anim && anim->IsLoaded() && this->states.Size() > 0) {
            // The state switches only when the channel's value changes and names a valid state. An
            // invalid value keeps the current state, and t is passed as the switch time.
            if (stateIndex != chr.GetActiveState() && chr.ValidStateIndex(stateIndex)) {
                chr.SetActiveState(stateIndex, t);
            }
            // The curve layout is checked against the animation before sampling. The result is
            // cached, so each animation pointer is scanned once.
            if (chr.GetCurrentStateInfo().IsValid() && this->StatesFitAnimation(anim)) {
                chr.EvaluateSkeleton(t, &vars);
            }
        }
    }

    // The pointer refers into this context's copy, so nodes in different render contexts each get
    // their own pose.
    if (sceneNode->IsA("xskinshapenode")) {
        static_cast<xSkinShapeNode*>(sceneNode)->SetCharSkeleton(&chr.GetSkeleton());
    } else if (sceneNode->IsA("xshadowskinshapenode")) {
        static_cast<xShadowSkinShapeNode*>(sceneNode)->SetCharSkeleton(&chr.GetSkeleton());
    } else {
        x_error("xSkinAnimator::Animate: can't cast sceneNode!\n");
    }
}

// The result is cached per animation pointer. Each state's group must exist in the animation, and
// each clip must cover a non-empty curve range inside that group. For example, in a group of 30
// curves a clip starting at 30 with 30 curves needs curves 30 to 59 and fails. A state without
// clips fails too.
bool xSkinAnimator::StatesFitAnimation(xAnimation* anim)
{
    if (this->statesChecked == anim) return this->statesFit;
    // States and clips come from a scene file, the animation from another
    // file: a state must not read curves its group does not have.
    this->statesChecked = anim;
    this->statesFit = true;
    for (int s = 0; s < this->states.Size() && this->statesFit; s++) {
        const xAnimState& state = this->states[s];
        const int group = state.GetAnimGroupIndex();
        if (group < 0 || group >= anim->GetNumGroups()) {
            x_printf("xSkinAnimator '%s': state %d names group %d, which animation '%s' does not have\n",
                     this->GetName(), s, group, this->animName.Get());
            this->statesFit = false;
            break;
        }
        const int numCurves = anim->GetGroupAt(group).GetNumCurves();
        for (int c = 0; c < state.GetNumClips(); c++) {
            const xAnimClip& clip = state.GetClipAt(c);
            // A clip with zero curves has never been set by SetClip, because SetClip always gives
            // it 3 × joints curves.
            if (clip.GetFirstCurve() + clip.GetNumCurves() > numCurves || clip.GetNumCurves() == 0) {
                x_printf("xSkinAnimator '%s': clip %d of state %d needs curves %d to %d, group %d of '%s' has %d\n",
                         this->GetName(), c, s, clip.GetFirstCurve(), clip.GetFirstCurve() + clip.GetNumCurves() - 1,
                         group, this->animName.Get(), numCurves);
                this->statesFit = false;
                break;
            }
        }
        // This runs after the clip loop, so a state with no clips is reported even though the loop
        // above found nothing. The outer loop then stops on statesFit.
        if (0 == state.GetNumClips()) {
            x_printf("xSkinAnimator '%s': state %d has no clips\n", this->GetName(), s);
            this->statesFit = false;
        }
    }
    return this->statesFit;
}

// The order matters for loading back. Joints come before states because setclip needs joints, and
// setstate comes before each state's name and clips because it resets the state.
bool xSkinAnimator::SaveCmds(xPersistServer* ps)
{
    if (!xAnimator::SaveCmds(ps)) return false;
    xCmd* cmd = ps->GetCmd(this, 'SANM');
    cmd->In()->SetS(this->GetAnim());
    ps->PutCmd(cmd);

    // "beginjoints 0" would not load back: an animator without joints
    // writes no joint block.
    const int numJoints = this->GetNumJoints();
    // With no joints there are no clips either, since setclip refuses them without joints.
    if (numJoints > 0) {
        cmd = ps->GetCmd(this, 'BJNT');
        cmd->In()->SetI(numJoints);
        ps->PutCmd(cmd);
        for (int i = 0; i < numJoints; i++) {
            const xCharJoint& j = this->GetJointAt(i);
            cmd = ps->GetCmd(this, 'SJNT');
            cmd->In()->SetI(i);
            cmd->In()->SetI(j.GetParentJointIndex());
            const vector3& t = j.GetPoseTranslate();
            const quaternion& r = j.GetPoseRotate();
            const vector3& s = j.GetPoseScale();
            for (float f : {t.x, t.y, t.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z}) cmd->In()->SetF(f);
            ps->PutCmd(cmd);
        }
        ps->PutCmd(ps->GetCmd(this, 'EJNT'));
    }

    cmd = ps->GetCmd(this, 'SSCN');
    cmd->In()->SetS(this->GetStateChannel());
    ps->PutCmd(cmd);

    const int numStates = this->states.Size();
    // With no states the state block is left out. This loads back as no states, the same as a
    // fresh animator.
    if (numStates > 0) {
        cmd = ps->GetCmd(this, 'BGST');
        cmd->In()->SetI(numStates);
        ps->PutCmd(cmd);
        for (int s = 0; s < numStates; s++) {
            xAnimState& state = this->states[s];
            cmd = ps->GetCmd(this, 'SSTT');
            cmd->In()->SetI(s);
            cmd->In()->SetI(state.GetAnimGroupIndex());
            cmd->In()->SetF(state.GetFadeInTime());
            ps->PutCmd(cmd);
            // A state with an empty name writes no name command.
            if (state.GetName()[0]) {
                cmd = ps->GetCmd(this, 'SSNM');
                cmd->In()->SetI(s);
                cmd->In()->SetS(state.GetName());
                ps->PutCmd(cmd);
            }
            const int numClips = state.GetNumClips();
            // beginclips, the clip commands and endclips are written only for a state that has
            // clips. endclips carries the state index, which the command checks on load.
            if (numClips > 0) {
                cmd = ps->GetCmd(this, 'BGCL');
                cmd->In()->SetI(s);
                cmd->In()->SetI(numClips);
                ps->PutCmd(cmd);
                for (int c = 0; c < numClips; c++) {
                    // A clip never set has no channel and loads as one.
                    if (!this->GetClipAt(s, c)) continue;
                    cmd = ps->GetCmd(this, 'STCL');
                    cmd->In()->SetI(s);
                    cmd->In()->SetI(c);
                    cmd->In()->SetS(this->GetClipAt(s, c));
                    ps->PutCmd(cmd);
                }
                cmd = ps->GetCmd(this, 'EDCL');
                cmd->In()->SetI(s);
                ps->PutCmd(cmd);
            }
        }
        ps->PutCmd(ps->GetCmd(this, 'ENDS'));
    }
    return true;
}
