//------------------------------------------------------------------------------
//  xTransformAnimator: position, euler and scale keys into a transform node.
//------------------------------------------------------------------------------
#include "anim2/xtransformanimator.h"
#include "scene/xtransformnode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"

X_IMPLEMENT_CLASS(xTransformAnimator, "xkeyanimator");

namespace {
// Indexed by channel, so the order must stay Position, Euler, Scale.
const char* const KeyNames[xTransformAnimator::NumChannels] = {"position key", "euler key", "scale key"};
}

xTransformAnimator::xTransformAnimator()
{
    // Each channel's key array is reinitialised the same way.
    for (auto& k : this->keys) k.Reinit(4, 4);
}

xTransformAnimator::~xTransformAnimator() {}

int xTransformAnimator::GetAnimatorType()
{
    return Transform;
}

void xTransformAnimator::AddKey(Channel c, float time, const vector3& value)
{
    x_assert(c >= Position && c < NumChannels);
    // w is set to 1. SampleKey interpolates w as well, but Animate ignores it.
    this->keys[c].Append(xAnimKey<vector4>(time, vector4(value, 1.0f)));
    this->WarnFirstKey(this->keys[c], KeyNames[c]);
}

// Each channel is sampled on its own. An empty channel leaves that part of the node unchanged, and
// euler values reach SetEuler in radians.
void xTransformAnimator::Animate(xSceneNode* sceneNode, xRenderContext* renderContext)
{
    x_assert(sceneNode && sceneNode->IsA("xtransformnode"));
    auto* node = static_cast<xTransformNode*>(sceneNode);
    const float t = this->GetChannelTimeOrZero(sceneNode, renderContext, "xTransformAnimator");
    vector4 v;
    if (this->SampleKey(t, this->keys[Position], v)) node->SetPosition(vector3(v.x, v.y, v.z));
    if (this->SampleKey(t, this->keys[Euler], v)) node->SetEuler(vector3(v.x, v.y, v.z));
    if (this->SampleKey(t, this->keys[Scale], v)) node->SetScale(vector3(v.x, v.y, v.z));
}

// All position keys are written first, then euler, then scale, each in array order. Euler keys go
// back to degrees because the add command converts to radians on load.
bool xTransformAnimator::SaveCmds(xPersistServer* ps)
{
    if (!xKeyAnimator::SaveCmds(ps)) return false;
    const xFourCC codes[NumChannels] = {'ADPK', 'ADEK', 'ADSK'};
    for (int c = 0; c < NumChannels; c++) {
        for (int i = 0; i < this->keys[c].Size(); i++) {
            const xAnimKey<vector4>& k = this->keys[c][i];
            vector3 v(k.value.x, k.value.y, k.value.z);
            if (Euler == c) v = vector3(x_rad2deg(v.x), x_rad2deg(v.y), x_rad2deg(v.z));
            xCmd* cmd = ps->GetCmd(this, codes[c]);
            cmd->In()->SetF(k.time);
            cmd->In()->SetF(v.x);
            cmd->In()->SetF(v.y);
            cmd->In()->SetF(v.z);
            ps->PutCmd(cmd);
        }
    }
    return true;
}
