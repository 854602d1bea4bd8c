#ifndef X_UVANIMATOR_H
#define X_UVANIMATOR_H
//------------------------------------------------------------------------------
//  xUvAnimator (class "xuvanimator"): drives the texture-coordinate
//  position, euler rotation and scale of the four texture layers of a
//  shader node; twelve key arrays (u, v in x, y), each sampled on its own.
//  Layers and arrays without keys leave the node's values alone.
//------------------------------------------------------------------------------
#include "anim2/xkeyanimator.h"
#include "anim2/xtransformanimator.h"

class xUvAnimator : public xKeyAnimator {
public:
    enum { MaxLayers = 4 };

    xUvAnimator();
    ~xUvAnimator() override;
    bool SaveCmds(xPersistServer* ps) override;
    int GetAnimatorType() override;
    void Animate(xSceneNode* sceneNode, xRenderContext* renderContext) override;

    // Layers 0..3.
    void AddKey(xTransformAnimator::Channel c, int layer, float time, const vector2& value);
    int GetNumKeys(xTransformAnimator::Channel c, int layer) const { return this->Keys(c, layer).Size(); }
    const xAnimKey<vector4>& GetKeyAt(xTransformAnimator::Channel c, int layer, int index) const
    {
        return this->Keys(c, layer).At(index);
    }

private:
    const xArray<xAnimKey<vector4>>& Keys(xTransformAnimator::Channel c, int layer) const;
    xArray<xAnimKey<vector4>> keys[xTransformAnimator::NumChannels][MaxLayers];
};

#endif
