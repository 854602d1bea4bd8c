//------------------------------------------------------------------------------
//  xUvAnimator: texture-coordinate keys into a shader node's layers.
//------------------------------------------------------------------------------
#include "anim2/xuvanimator.h"
#include "scene/xabstractshadernode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"

X_IMPLEMENT_CLASS(xUvAnimator, "xkeyanimator");

namespace {
// Indexed by the transform animator's channel enum, so the order must stay Position, Euler, Scale.
const char* const KeyNames[xTransformAnimator::NumChannels] = {"uv position key", "uv euler key", "uv scale key"};
}

// keys is indexed by channel and then by layer, and every key array is reinitialised.
xUvAnimator::xUvAnimator()
{
    for (auto& channel : this->keys) {
        for (auto& k : channel) k.Reinit(4, 4);
    }
}

xUvAnimator::~xUvAnimator() {}

int xUvAnimator::GetAnimatorType()
{
    return Shader;
}

// Asserts the channel and layer before indexing, because the arrays have a fixed size.
const xArray<xAnimKey<vector4>>& xUvAnimator::Keys(xTransformAnimator::Channel c, int layer) const
{
    x_assert(c >= xTransformAnimator::Position && c < xTransformAnimator::NumChannels);
    x_assert(layer >= 0 && layer < MaxLayers);
    return this->keys[c][layer];
}

void xUvAnimator::AddKey(xTransformAnimator::Channel c, int layer, float time, const vector2& value)
{
    x_assert(c >= xTransformAnimator::Position && c < xTransformAnimator::NumChannels);
    x_assert(layer >= 0 && layer < MaxLayers);
    // Only x and y carry data. z and w are stored as 0, and SampleKey interpolates them, but they
    // are never read.
    this->keys[c][layer].Append(xAnimKey<vector4>(time, vector4(value.x, value.y, 0.0f, 0.0f)));
    this->WarnFirstKey(this->keys[c][layer], KeyNames[c]);
}

// Every layer and channel is sampled. Empty arrays leave that layer's value on the node unchanged,
// and euler values are passed in radians.
void xUvAnimator::Animate(xSceneNode* sceneNode, xRenderContext* renderContext)
{
    x_assert(sceneNode && sceneNode->IsA("xabstractshadernode"));
    auto* node = static_cast<xAbstractShaderNode*>(sceneNode);
    const float t = this->GetChannelTimeOrZero(sceneNode, renderContext, "xUvAnimator");
    vector4 v;
    for (int layer = 0; layer < MaxLayers; layer++) {
        if (this->SampleKey(t, this->keys[xTransformAnimator::Position][layer], v)) {
            node->SetUvPos(layer, vector2(v.x, v.y));
        }
        if (this->SampleKey(t, this->keys[xTransformAnimator::Euler][layer], v)) {
            node->SetUvEuler(layer, vector2(v.x, v.y));
        }
        if (this->SampleKey(t, this->keys[xTransformAnimator::Scale][layer], v)) {
            node->SetUvScale(layer, vector2(v.x, v.y));
        }
    }
}

// The loops run layer outermost, then channel, then keys in array order. Each command starts with
// the layer to match the "ifff" inputs, and euler values go back to degrees for the add command to
// convert again.
bool xUvAnimator::SaveCmds(xPersistServer* ps)
{
    if (!xKeyAnimator::SaveCmds(ps)) return false;
    const xFourCC codes[xTransformAnimator::NumChannels] = {'ADPK', 'ADEK', 'ADSK'};
    for (int layer = 0; layer < MaxLayers; layer++) {
        for (int c = 0; c < xTransformAnimator::NumChannels; c++) {
            const auto& arr = this->keys[c][layer];
            for (int i = 0; i < arr.Size(); i++) {
                const xAnimKey<vector4>& k = arr[i];
                vector2 v(k.value.x, k.value.y);
                if (xTransformAnimator::Euler == c) v = vector2(x_rad2deg(v.x), x_rad2deg(v.y));
                xCmd* cmd = ps->GetCmd(this, codes[c]);
                cmd->In()->SetI(layer);
                cmd->In()->SetF(k.time);
                cmd->In()->SetF(v.x);
                cmd->In()->SetF(v.y);
                ps->PutCmd(cmd);
            }
        }
    }
    return true;
}
