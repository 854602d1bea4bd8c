#ifndef X_BLENDSHAPEANIMATOR_H
#define X_BLENDSHAPEANIMATOR_H
//------------------------------------------------------------------------------
//  xBlendShapeAnimator (class "xblendshapeanimator"): drives the weights of
//  a blend shape node from the curves of one group of an animation
//  resource, curve i giving shape i's weight (its x). The animation is a
//  memory animation obtained from "/sys/servers/anim" by name and loaded
//  with the animator's resources; the group's own loop rule applies.
//
//  The number of weights is the least of group 0's curve count, the
//  sampled group's curve count and the node's seven shapes. While no
//  animation is held the weights are left alone; a failed load is
//  reported once and tried again only after a new name is set.
//------------------------------------------------------------------------------
#include "anim2/xanimator.h"
#include "anim2/xanimation.h"
#include "util/xstring.h"

class xAnimationServer;

class xBlendShapeAnimator : public xAnimator {
public:
    enum { MaxShapes = 7 };

    xBlendShapeAnimator();
    ~xBlendShapeAnimator() override;
    bool SaveCmds(xPersistServer* ps) override;
    // False when the named animation fails to load.
    bool LoadResources() override;
    void UnloadResources() override;
    int GetAnimatorType() override;
    void Animate(xSceneNode* sceneNode, xRenderContext* renderContext) override;

    void SetAnimation(const char* name);
    const char* GetAnimation() const { return this->animationName.Get(); }
    void SetAnimationGroup(int group) { this->animationGroup = group; }
    int GetAnimationGroup() const { return this->animationGroup; }
    xAnimation* GetAnimationResource() const { return this->refAnimation.get_unsafe(); }
    bool LoadAnimation();

private:
    void ReleaseAnimation();

    int animationGroup;
    xString animationName;
    xRef<xAnimation> refAnimation;
    xAutoRef<xAnimationServer> refAnimServer;
    bool loadFailed;
};

#endif
