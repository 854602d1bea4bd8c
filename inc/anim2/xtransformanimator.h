#ifndef X_TRANSFORMANIMATOR_H
#define X_TRANSFORMANIMATOR_H
//------------------------------------------------------------------------------
//  xTransformAnimator (class "xtransformanimator"): drives the position,
//  euler rotation and scale of a transform node from three key arrays,
//  each sampled on its own: an array that cannot be sampled leaves that
//  part of the node alone. Euler keys are radians here, degrees in the
//  script commands. Without its channel in the render context it warns and
//  shows time 0.
//------------------------------------------------------------------------------
#include "anim2/xkeyanimator.h"
#include "mathlib/xmath.h"

class xTransformAnimator : public xKeyAnimator {
public:
    enum Channel { Position = 0, Euler = 1, Scale = 2, NumChannels = 3 };

    xTransformAnimator();
    ~xTransformAnimator() override;
    bool SaveCmds(xPersistServer* ps) override;
    int GetAnimatorType() override;
    void Animate(xSceneNode* sceneNode, xRenderContext* renderContext) override;

    // x, y, z of the value; w is 1.
    void AddKey(Channel c, float time, const vector3& value);
    int GetNumKeys(Channel c) const { return this->keys[c].Size(); }
    const xAnimKey<vector4>& GetKeyAt(Channel c, int index) const { return this->keys[c].At(index); }

private:
    xArray<xAnimKey<vector4>> keys[NumChannels];
};


#endif
