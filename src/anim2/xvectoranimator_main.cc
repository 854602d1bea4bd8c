//------------------------------------------------------------------------------
//  xVectorAnimator: four-float keys into a shader parameter.
//------------------------------------------------------------------------------
#include "anim2/xvectoranimator.h"
#include "scene/xabstractshadernode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"

// Animates a shader parameter from keys of four floats. AddKey appends keys to keyArray, and
// Animate samples them at the node's channel time and sets the vector on the shader node. SaveCmds
// writes the parameter name and every key back as the 'SVCN' and 'ADDK' script commands, so
// loading replays them. The parameter stays invalid until SetParamName is called.
X_IMPLEMENT_CLASS(xVectorAnimator, "xkeyanimator");

xVectorAnimator::xVectorAnimator() : param(xShaderState::InvalidParameter), keyArray(4, 4) {}

xVectorAnimator::~xVectorAnimator() {}

int xVectorAnimator::GetAnimatorType()
{
    return Shader;
}

void xVectorAnimator::SetParamName(const char* name)
{
    x_assert(name);
    this->param = xShaderState::StringToParam(name);
}

const char* xVectorAnimator::GetParamName() const
{
    // An unset parameter gives null rather than a name.
    if (xShaderState::InvalidParameter == this->param) return nullptr;
    return xShaderState::ParamToString(this->param);
}

void xVectorAnimator::AddKey(float time, const vector4& value)
{
    this->keyArray.Append(xAnimKey<vector4>(time, value));
    this->WarnFirstKey(this->keyArray, "key");
}

void xVectorAnimator::Animate(xSceneNode* sceneNode, xRenderContext* renderContext)
{
    x_assert(sceneNode && sceneNode->IsA("xabstractshadernode"));
    const float t = this->GetChannelTimeOrZero(sceneNode, renderContext, "xVectorAnimator");
    vector4 v;
    // When SampleKey returns false, the node's parameter is left as it was.
    if (this->SampleKey(t, this->keyArray, v)) static_cast<xAbstractShaderNode*>(sceneNode)->SetVector(this->param, v);
}

bool xVectorAnimator::SaveCmds(xPersistServer* ps)
{
    if (!xKeyAnimator::SaveCmds(ps)) return false;
    // An unset parameter writes no 'SVCN', so a reload leaves it invalid.
    if (xShaderState::InvalidParameter != this->param) {
        xCmd* cmd = ps->GetCmd(this, 'SVCN');
        cmd->In()->SetS(this->GetParamName());
        ps->PutCmd(cmd);
    }
    // Keys are written in array order, and each 'ADDK' appends on reload, so the key order
    // survives a save and load.
    for (int i = 0; i < this->keyArray.Size(); i++) {
        const xAnimKey<vector4>& k = this->keyArray[i];
        xCmd* cmd = ps->GetCmd(this, 'ADDK');
        cmd->In()->SetF(k.time);
        cmd->In()->SetF(k.value.x);
        cmd->In()->SetF(k.value.y);
        cmd->In()->SetF(k.value.z);
        cmd->In()->SetF(k.value.w);
        ps->PutCmd(cmd);
    }
    return true;
}
