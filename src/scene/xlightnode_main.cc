//------------------------------------------------------------------------------
//  xLightNode: the light record handed to the graphics server.
//------------------------------------------------------------------------------
#include "scene/xlightnode.h"
#include "kernel/xkernelserver.h"
#include "gfx2/xgfxserver2.h"

X_IMPLEMENT_CLASS_NOCMDS(xLightNode, "xabstractshadernode");

xLightNode::xLightNode()
{
    // The light record's type starts at 1, and nothing in this file changes it.
    this->light.type = 1;
}

xLightNode::~xLightNode() {}

bool xLightNode::HasLight()
{
    return true;
}

namespace {

// The parameter's four floats, when the node holds it as a vector.
void TakeColour(const xShaderParams& params, int param, vector4& colour)
{
    // The colour is left as it was when the parameter is unset or does not hold four floats, so
    // the light keeps its earlier value.
    if (!params.IsParameterValid(param)) return;
    const xShaderArg& arg = params.GetArg(param);
    if (xShaderArg::Float4 != arg.GetType()) return;
    xFloat4 f = arg.GetFloat4();
    colour = vector4(f.x, f.y, f.z, f.w);
}

}  // namespace

bool xLightNode::RenderLight(xSceneServer* sceneServer, xRenderContext*, const matrix44& lightMatrix)
{
    x_assert(sceneServer);
    // Every call copies the current matrix and colours into the node's light record and hands the
    // record to the graphics server. LightSpecular1 is stored in the record's reserved field.
    this->light.transform = lightMatrix;
    TakeColour(this->shaderParams, xShaderState::LightDiffuse, this->light.diffuse);
    TakeColour(this->shaderParams, xShaderState::LightSpecular, this->light.specular);
    TakeColour(this->shaderParams, xShaderState::LightAmbient, this->light.ambient);
    TakeColour(this->shaderParams, xShaderState::LightDiffuse1, this->light.secondaryDiffuse);
    TakeColour(this->shaderParams, xShaderState::LightSpecular1, this->light.reserved);
    xGfxServer2::Instance()->AddLight(this->light);
    return true;
}
