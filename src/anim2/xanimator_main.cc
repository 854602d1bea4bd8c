//------------------------------------------------------------------------------
//  xAnimator: channel, loop type and saving.
//------------------------------------------------------------------------------
#include "kernel/xkernelserver.h"
#include "anim2/xanimator.h"
#include "scene/xrendercontext.h"
#include "variable/xvariableserver.h"
#include "kernel/xpersistserver.h"
#include <cstring>

X_IMPLEMENT_CLASS(xAnimator, "xscenenode");

// The InvalidHandle from the initializer is replaced at once: every animator starts bound to the
// variable named "time".
xAnimator::xAnimator() : loopType(Loop), channelVarHandle(xVariable::InvalidHandle)
{
    this->channelVarHandle = xVariableServer::Instance()->GetVariableHandleByName("time");
}

xAnimator::~xAnimator() {}

int xAnimator::GetAnimatorType()
{
    // The base class reports InvalidType.
    return InvalidType;
}

void xAnimator::Animate(xSceneNode*, xRenderContext*) {}

void xAnimator::SetChannel(const char* name)
{
    x_assert(name);
    this->channelVarHandle = xVariableServer::Instance()->GetVariableHandleByName(name);
}

// Null when no channel is bound; SaveCmds relies on this to leave the channel command out.
const char* xAnimator::GetChannel() const
{
    if (xVariable::InvalidHandle == this->channelVarHandle) return nullptr;
    return xVariableServer::Instance()->GetVariableName(this->channelVarHandle);
}

xAnimator::LoopType xAnimator::StringToLoopType(const char* str)
{
    x_assert(str);
    // Only "loop" loops; any other string is OneShot. These words differ from the group's "repeat"
    // and "clamp".
    return (0 == strcmp(str, "loop")) ? Loop : OneShot;
}

const char* xAnimator::LoopTypeToString(LoopType t)
{
    return (Loop == t) ? "loop" : "oneshot";
}

// Looks the channel variable up in the render context's variables; returns false, leaving t
// unchanged, when it is absent or not a float.
bool xAnimator::GetChannelTime(xSceneNode* sceneNode, xRenderContext* renderContext, float& t) const
{
    x_assert(sceneNode);
    x_assert(renderContext);
    x_assert(xVariable::InvalidHandle != this->channelVarHandle);
    const xVariable* var = renderContext->GetVariableContext().GetVariable(this->channelVarHandle);
    if (!var) return false;
    // A scene file may name any variable, "wind" (four floats) too: only a
    // float is a time.
    if (xVariable::Float != var->GetType()) return false;
    t = var->GetFloat();
    return true;
}

float xAnimator::GetChannelTimeOrZero(xSceneNode* sceneNode, xRenderContext* renderContext,
                                      const char* className) const
{
    float t = 0.0f;
    // Every failing call prints the warning again and animates at time 0.
    if (!this->GetChannelTime(sceneNode, renderContext, t)) {
        const char* channel = this->GetChannel();
        x_printf("Warning: %s::Animate() ChannelVariable '%s' not found!\n", className, channel ? channel : "");
        t = 0.0f;
    }
    return t;
}

void xAnimator::WarnFirstKeyTime(float time, const char* what) const
{
    x_printf("Warning: first %s of animator '%s' is at time %f instead of 0: these keys are not sampled\n", what,
             this->GetName(), time);
}

bool xAnimator::SaveCmds(xPersistServer* ps)
{
    // The scene node's own commands come first, so a loaded object gets them before its channel
    // and loop type.
    if (!xSceneNode::SaveCmds(ps)) return false;
    const char* channel = this->GetChannel();
    if (channel) {
        xCmd* cmd = ps->GetCmd(this, 'SCHN');
        cmd->In()->SetS(channel);
        ps->PutCmd(cmd);
    }
    // The loop type is always written, even when it is the default Loop.
    xCmd* cmd = ps->GetCmd(this, 'SLPT');
    cmd->In()->SetS(LoopTypeToString(this->loopType));
    ps->PutCmd(cmd);
    return true;
}
