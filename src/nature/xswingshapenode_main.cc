//------------------------------------------------------------------------------
//  xSwingShapeNode: the sway handed to the shader, and saving.
//------------------------------------------------------------------------------
#include "nature/xswingshapenode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "scene/xrendercontext.h"
#include "variable/xvariableserver.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xshader2.h"
#include "mathlib/xmath.h"
#include <cmath>

X_IMPLEMENT_CLASS(xSwingShapeNode, "xshapenode");

// 45 degrees: the angle a node has before any "setswingangle".
xSwingShapeNode::xSwingShapeNode()
    : timeVarHandle(xVariable::InvalidHandle),
      windVarHandle(xVariable::InvalidHandle),
      swingAngle(0.78539816f),
      swingTime(5.0f)
{
}

xSwingShapeNode::~xSwingShapeNode() {}

int xSwingShapeNode::GetMeshUsage()
{
    return xMesh2::WriteOnce | xMesh2::NeedsVertexShader;
}

bool xSwingShapeNode::LoadResources()
{
    if (!xShapeNode::LoadResources()) return false;
    xVariableServer* vars = xVariableServer::Instance();
    this->timeVarHandle = vars->GetVariableHandleByName("time");
    this->windVarHandle = vars->GetVariableHandleByName("wind");
    return true;
}

void xSwingShapeNode::UnloadResources()
{
    this->timeVarHandle = xVariable::InvalidHandle;
    this->windVarHandle = xVariable::InvalidHandle;
    xShapeNode::UnloadResources();
}

bool xSwingShapeNode::ApplyShader(uint32_t fourcc, xSceneServer* sceneServer)
{
    if (!xMaterialNode::ApplyShader(fourcc, sceneServer)) return false;
    xShader2* shader = xGfxServer2::Instance()->GetShader();
    x_assert(shader);
    const bbox3& box = this->GetLocalBox();
    if (shader->IsParameterUsed(xShaderState::BoxMinPos)) shader->SetVector3(xShaderState::BoxMinPos, box.vmin);
    if (shader->IsParameterUsed(xShaderState::BoxMaxPos)) shader->SetVector3(xShaderState::BoxMaxPos, box.vmax);
    if (shader->IsParameterUsed(xShaderState::BoxCenter)) {
        shader->SetVector3(xShaderState::BoxCenter, box.GetCenter());
    }
    return true;
}

float xSwingShapeNode::ComputeAngle(const vector3& p, float time) const
{
    const float phase = this->swingTime > 0.0f ? (p.x + p.y + p.z + time) * 6.2831855f / this->swingTime : 0.0f;
    return sinf(phase) * this->swingAngle * 0.7f + this->swingAngle * 0.3f;
}

matrix44 xSwingShapeNode::ComputeSwingMatrix(const vector4& wind, float angle)
{
    // wind x up: horizontal and across the wind.
    const vector3 axis(-wind.z, 0.0f, wind.x);
    matrix44 m;
    // Without a horizontal wind there is nothing to lean away from; the
    // unnormalised zero axis would shrink the plant by cos(angle).
    if (axis.Length() < 1e-7f) return m;
    m.RotateAxis(axis, angle);
    return m;
}

namespace {

vector4 WindOf(const xVariable* v)
{
    if (!v) return vector4();
    if (xVariable::Float4 == v->GetType()) {
        const xFloat4& f = v->GetFloat4();
        return vector4(f.x, f.y, f.z, f.w);
    }
    if (xVariable::Vector4 == v->GetType()) return v->GetVector4();
    return vector4();
}

}  // namespace

bool xSwingShapeNode::RenderShader(uint32_t fourcc, xSceneServer* sceneServer, xRenderContext* renderContext)
{
    if (!xMaterialNode::RenderShader(fourcc, sceneServer, renderContext)) return false;
    // Unloaded: no handles to read the time and the wind with.
    if (xVariable::InvalidHandle == this->timeVarHandle || xVariable::InvalidHandle == this->windVarHandle) {
        return false;
    }
    xVariableContext& vc = renderContext->GetVariableContext();
    const xVariable* timeVar = vc.GetVariable(this->timeVarHandle);
    const xVariable* windVar = vc.GetVariable(this->windVarHandle);
    // A context without the variables (a scene shown where nobody sets
    // them) shows the plant at rest rather than ending the program.
    const float time = (timeVar && xVariable::Float == timeVar->GetType()) ? timeVar->GetFloat() : 0.0f;
    const vector4 wind = WindOf(windVar);
    const matrix44& model = xGfxServer2::Instance()->GetTransform(xGfxServer2::Model);
    const vector3 p(model.m[3][0], model.m[3][1], model.m[3][2]);
    const matrix44 swing = ComputeSwingMatrix(wind, this->ComputeAngle(p, time));
    xShader2* shader = xGfxServer2::Instance()->GetShader();
    x_assert(shader);
    if (shader->IsParameterUsed(xShaderState::Swing)) shader->SetMatrix(xShaderState::Swing, swing);
    if (shader->IsParameterUsed(xShaderState::Wind)) shader->SetVector4(xShaderState::Wind, wind);
    return true;
}

bool xSwingShapeNode::SaveCmds(xPersistServer* ps)
{
    if (!xShapeNode::SaveCmds(ps)) return false;
    // Degrees as "getswingangle" answers them, in double precision.
    xCmd* cmd = ps->GetCmd(this, 'SSWA');
    cmd->In()->SetF((float)(this->swingAngle * 180.0 / X_PI));
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SSWT');
    cmd->In()->SetF(this->swingTime);
    ps->PutCmd(cmd);
    return true;
}
