#ifndef X_CHARACTER2_H
#define X_CHARACTER2_H
//------------------------------------------------------------------------------
//  xCharacter2: a skeleton driven by animation states. It owns its
//  skeleton; the states and the animation belong to the skin animator and
//  are shared by every copy. SetActiveState switches the state (the new one
//  fades in from the one before), EvaluateSkeleton samples the current
//  state, and the previous one while the fade lasts, into the joints.
//
//  Sampling goes through three process-wide key buffers (current state,
//  previous state, a clip's own samples), used only inside one evaluation.
//------------------------------------------------------------------------------
#include "character/xcharskeleton.h"
#include "anim2/xanimstate.h"

class xAnimation;
class xVariableContext;

class xCharacter2 {
public:
    struct StateInfo {
        int stateIndex = -1;
        float startTime = 0.0f;
        bool IsValid() const { return -1 != this->stateIndex; }
    };

    xCharacter2() : animStateArray(nullptr), animation(nullptr) {}
    // Copies the skeleton (its parents linked inside the copy) and shares
    // the states and the animation.
    xCharacter2(const xCharacter2& rhs) = default;
    xCharacter2& operator=(const xCharacter2& rhs) = default;

    xCharSkeleton& GetSkeleton() { return this->skeleton; }
    const xCharSkeleton& GetSkeleton() const { return this->skeleton; }
    void SetAnimStateArray(xArray<xAnimState>* states) { this->animStateArray = states; }
    xArray<xAnimState>* GetAnimStateArray() const { return this->animStateArray; }
    void SetAnimation(xAnimation* anim) { this->animation = anim; }
    xAnimation* GetAnimation() const { return this->animation; }

    bool ValidStateIndex(int i) const
    {
        return this->animStateArray && i >= 0 && i < this->animStateArray->Size();
    }
    void SetActiveState(int stateIndex, float time);
    int GetActiveState() const { return this->curStateInfo.stateIndex; }
    const StateInfo& GetCurrentStateInfo() const { return this->curStateInfo; }
    const StateInfo& GetPreviousStateInfo() const { return this->prevStateInfo; }
    // Needs a current state, the states and the animation.
    void EvaluateSkeleton(float time, const xVariableContext* varContext);

private:
    xCharSkeleton skeleton;
    xArray<xAnimState>* animStateArray;
    xAnimation* animation;
    StateInfo prevStateInfo;
    StateInfo curStateInfo;
};

#endif
