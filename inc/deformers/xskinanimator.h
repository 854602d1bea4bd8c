#ifndef X_SKINANIMATOR_H
#define X_SKINANIMATOR_H
//------------------------------------------------------------------------------
//  xSkinAnimator (class "xskinanimator"): drives characters. It holds the
//  template character (the bind-pose skeleton), the animation states with
//  their clips and the animation they sample. Every render context it
//  animates gets its own copy of the template, kept as the context's local
//  record of this animator; once per frame id the copy switches to the
//  state the context's state channel asks for, is evaluated at the time
//  channel's time, and its skeleton goes to the skinned node that asked
//  (a skin shape node or a shadow skin shape node).
//
//  Skinned nodes call Animate through their own path, not through their
//  animator list: the animator type stays 0.
//
//  Without an animation (none named, or its file failed to load) or
//  without states, a character is not evaluated: the node gets the bind
//  pose.
//------------------------------------------------------------------------------
#include "anim2/xanimator.h"
#include "anim2/xcharacter2.h"
#include "anim2/xanimation.h"
#include "util/xstring.h"

class xAnimationServer;

class xSkinAnimator : public xAnimator {
public:
    xSkinAnimator();
    ~xSkinAnimator() override;
    bool SaveCmds(xPersistServer* ps) override;
    bool LoadResources() override;
    void UnloadResources() override;
    void RenderContextCreated(xRenderContext* renderContext) override;
    void RenderContextDestroyed(xRenderContext* renderContext) override;
    using xAnimator::Animate;
    void Animate(xSceneNode* sceneNode, xRenderContext* renderContext) override;

    // Gives back a loaded animation; the name loads with the next resource
    // check.
    void SetAnim(const char* name);
    const char* GetAnim() const { return this->animName.IsEmpty() ? nullptr : this->animName.Get(); }
    bool LoadAnim();
    xAnimation* GetAnimationResource() const { return this->refAnim.get_unsafe(); }

    void BeginJoints(int num) { this->character.GetSkeleton().BeginJoints(num); }
    void SetJoint(int index, int parentIndex, const vector3& t, const quaternion& r, const vector3& s)
    {
        this->character.GetSkeleton().SetJoint(index, parentIndex, t, r, s);
    }
    int GetNumJoints() const { return this->character.GetSkeleton().GetNumJoints(); }
    const xCharJoint& GetJointAt(int index) const { return this->character.GetSkeleton().GetJointAt(index); }

    // Declares the variable when it is not declared yet; null: none.
    void SetStateChannel(const char* name);
    // Its name, or null for none.
    const char* GetStateChannel() const;

    void BeginStates(int num);
    void SetState(int index, int animGroupIndex, float fadeInTime);
    void SetStateName(int index, const char* name);
    int GetNumStates() const { return this->states.Size(); }
    xAnimState& GetStateAt(int index);
    void BeginClips(int stateIndex, int num);
    // Clip j drives the j-th block of 3 x joints curves of the state's group;
    // needs the joints first.
    void SetClip(int stateIndex, int clipIndex, const char* weightChannel);
    int GetNumClips(int stateIndex) { return this->GetStateAt(stateIndex).GetNumClips(); }
    // The clip's weight channel name.
    const char* GetClipAt(int stateIndex, int clipIndex);

    // The template character.
    const xCharacter2& GetCharacter() const { return this->character; }
    // The copy that animates in the context, or null before its first use.
    xCharacter2* GetContextCharacter(xRenderContext* renderContext);
    uint32_t GetLastFrameId() const { return this->lastFrameId; }

private:
    struct ContextCharacter;
    void ReleaseAnim();
    // Whether every state's clips lie within its group of the animation;
    // checked once per animation and change of the states.
    bool StatesFitAnimation(xAnimation* anim);
    void StatesChanged() { this->statesChecked = nullptr; }
    // The context's copy, made on first use.
    ContextCharacter* FindOrMakeContextCharacter(xRenderContext* renderContext, int& index);

    xCharacter2 character;
    xArray<xAnimState> states;
    xAutoRef<xAnimationServer> refAnimServer;
    xRef<xAnimation> refAnim;
    xString animName;
    xVariable::Handle stateChannelVarHandle;
    uint32_t lastFrameId;
    xAnimation* statesChecked = nullptr;
    bool statesFit = false;
};

#endif
