#ifndef X_TRANSFORMCURVEANIMATOR_H
#define X_TRANSFORMCURVEANIMATOR_H
//------------------------------------------------------------------------------
//  xTransformCurveAnimator (class "xtransformcurveanimator"): drives the
//  position, rotation (a quaternion) and scale of a transform node from
//  curves 0, 1 and 2 of one group of an animation resource. The animation
//  is a memory animation obtained from "/sys/servers/anim" by name and
//  loaded with the animator's resources; the group's own loop rule
//  applies, not the animator's loop type.
//
//  While no animation is held (none named, or its file failed to load) the
//  node is left alone; a failed load is reported once, not every frame.
//------------------------------------------------------------------------------
#include "anim2/xanimator.h"
#include "anim2/xanimation.h"
#include "util/xstring.h"

class xAnimationServer;

class xTransformCurveAnimator : public xAnimator {
public:
    xTransformCurveAnimator();
    ~xTransformCurveAnimator() override;
    bool SaveCmds(xPersistServer* ps) override;
    bool LoadResources() override;
    void UnloadResources() override;
    int GetAnimatorType() override;
    void Animate(xSceneNode* sceneNode, xRenderContext* renderContext) override;

    // Gives back the animation held and names the next one, loaded with
    // the next resource check.
    void SetAnimation(const char* name);
    const char* GetAnimation() const { return this->animationName.Get(); }
    void SetAnimationGroup(int group) { this->animationGroup = group; }
    int GetAnimationGroup() const { return this->animationGroup; }
    // The animation held, or null.
    xAnimation* GetAnimationResource() const { return this->refAnimation.get_unsafe(); }
    // True when an animation is held or none is named.
    bool LoadAnimation();

private:
    void ReleaseAnimation();

    int animationGroup;
    xString animationName;
    xRef<xAnimation> refAnimation;
    xAutoRef<xAnimationServer> refAnimServer;
};

#endif
