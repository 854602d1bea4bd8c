//------------------------------------------------------------------------------
//  xIntAnimator: int keys into a shader parameter.
//------------------------------------------------------------------------------
#include "anim2/xintanimator.h"
#include "scene/xabstractshadernode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include <cmath>

X_IMPLEMENT_CLASS(xIntAnimator, "xanimator");

// param stays invalid until SetParamName is called, and GetParamName and SaveCmds both test for
// that.
xIntAnimator::xIntAnimator() : param(xShaderState::InvalidParameter), keyArray(4, 4) {}

xIntAnimator::~xIntAnimator() {}

int xIntAnimator::GetAnimatorType()
{
    return Shader;
}

void xIntAnimator::SetParamName(const char* name)
{
    x_assert(name);
    this->param = xShaderState::StringToParam(name);
}

// Returns nullptr while no parameter is set.
const char* xIntAnimator::GetParamName() const
{
    if (xShaderState::InvalidParameter == this->param) return nullptr;
    return xShaderState::ParamToString(this->param);
}

// The key goes to the end of the array in call order; WarnFirstKey is called after each append.
void xIntAnimator::AddKey(float time, int value)
{
    this->keyArray.Append(xAnimKey<int>(time, value));
    this->WarnFirstKey(this->keyArray, "key");
}

bool xIntAnimator::Sample(float t, int& value) const
{
    int i;
    float lerp;
    if (!this->LocateKey(t, this->keyArray, i, lerp)) return false;
    const float v0 = (float)this->keyArray.At(i - 1).value;
    const float v1 = (float)this->keyArray.At(i).value;
    float r = floorf(v0 + (v1 - v0) * lerp + 0.5f);
    // Keys near the ends of int round to floats beyond them.
    if (r > 2147483520.0f) r = 2147483520.0f;
    else if (r < -2147483648.0f) r = -2147483648.0f;
    // After clamping, the float lies within int's range, so the conversion is defined.
    value = (int)r;
    return true;
}

void xIntAnimator::Animate(xSceneNode* sceneNode, xRenderContext* renderContext)
{
    x_assert(sceneNode && sceneNode->IsA("xabstractshadernode"));
    const float t = this->GetChannelTimeOrZero(sceneNode, renderContext, "xIntAnimator");
    int value;
    // When sampling fails, the shader parameter is not written and keeps its previous value.
    if (this->Sample(t, value)) static_cast<xAbstractShaderNode*>(sceneNode)->SetInt(this->param, value);
}

// The parameter is saved only when set. Keys are saved in array order, so replaying ADDK rebuilds
// the same order.
bool xIntAnimator::SaveCmds(xPersistServer* ps)
{
    if (!xAnimator::SaveCmds(ps)) return false;
    if (xShaderState::InvalidParameter != this->param) {
        xCmd* cmd = ps->GetCmd(this, 'SVCN');
        cmd->In()->SetS(this->GetParamName());
        ps->PutCmd(cmd);
    }
    for (int i = 0; i < this->keyArray.Size(); i++) {
        xCmd* cmd = ps->GetCmd(this, 'ADDK');
        cmd->In()->SetF(this->keyArray[i].time);
        cmd->In()->SetI(this->keyArray[i].value);
        ps->PutCmd(cmd);
    }
    return true;
}
