//------------------------------------------------------------------------------
//  xParticleShapeNode: the emitter of each render context, fed and run.
//------------------------------------------------------------------------------
#include "particle/xparticleshapenode.h"
#include "scene/xsceneserver.h"
#include "kernel/xkernelserver.h"
#include "scene/xrendercontext.h"
#include "kernel/xpersistserver.h"
#include "variable/xvariableserver.h"
#include "mathlib/xmath.h"

// Keeps one particle emitter for each render context. The emitter's key is stored as an int local
// variable of the render context under this node and is resolved through the particle server each
// frame. RenderTransform finds or remakes the emitter and, when the mesh is loaded, copies mesh,
// world transform, wind, settings and curves into it; RenderGeometry then reads the 'time'
// variable and triggers and renders that same emitter. Since the server deletes emitters that were
// not rendered in a frame, FindOrMakeEmitter replaces a missing one and rewrites the stored key.
// SaveCmds writes the state back as script commands, with the same angle conversions as the
// setters.
X_IMPLEMENT_CLASS(xParticleShapeNode, "xshapenode");

xParticleShapeNode::xParticleShapeNode()
    : refParticleServer("/sys/servers/particle"),
      emissionDuration(10.0),
      loop(true),
      activityDistance(10.0f),
      spreadAngle(0.0f),
      birthDelay(0.0f),
      startRotation(0.0f),
      renderOldestFirst(true)
{
    // Only the velocity factor curve gets non-default parameters: all four keys 1, positions 0.2
    // and 0.8, zero frequency and amplitude.
    this->curves[xParticleEmitter::ParticleVelocityFactor].SetParameters(1.0f, 1.0f, 1.0f, 1.0f, 0.2f, 0.8f, 0.0f,
                                                                          0.0f, EnvelopeCurve::Sine);
    xVariableServer* vars = xVariableServer::Instance();
    // The handles are looked up once; their values are read per render context each frame.
    this->timeVarHandle = vars->GetVariableHandleByName("time");
    this->windVarHandle = vars->GetVariableHandleByName("wind");
}

xParticleShapeNode::~xParticleShapeNode() {}

int xParticleShapeNode::GetMeshUsage()
{
    // Read-only: the emitters read the vertices and indices.
    return xMesh2::ReadOnly | xMesh2::PointSprite | xMesh2::NeedsVertexShader;
}

void xParticleShapeNode::SetCurve(int curveType, const EnvelopeCurve& curve)
{
    // The assert is the only bounds check on curveType.
    x_assert(curveType >= 0 && curveType < xParticleEmitter::CurveTypeCount);
    this->curves[curveType] = curve;
}

const EnvelopeCurve& xParticleShapeNode::GetCurve(int curveType) const
{
    x_assert(curveType >= 0 && curveType < xParticleEmitter::CurveTypeCount);
    return this->curves[curveType];
}

void xParticleShapeNode::RenderContextCreated(xRenderContext* renderContext)
{
    xShapeNode::RenderContextCreated(renderContext);
    // Resources are loaded before the emitter is made so the first frame can find the mesh.
    if (!this->AreResourcesValid()) this->LoadResources();
    this->FindOrMakeEmitter(renderContext);
}

xParticleEmitter* xParticleShapeNode::GetEmitter(xRenderContext* renderContext) const
{
    // A negative index means this context has no emitter yet; nullptr is also returned when the
    // server no longer knows the stored key.
    const int index = renderContext->FindLocalVar(this);
    if (index < 0) return nullptr;
    const xVariable& var = renderContext->GetLocalVar(index);
    x_assert(xVariable::Int == var.GetType());
    return xParticleServer::Instance()->GetParticleEmitter(var.GetInt());
}

xParticleEmitter* xParticleShapeNode::FindOrMakeEmitter(xRenderContext* renderContext)
{
    xParticleServer* server = this->refParticleServer.Get();
    const int index = renderContext->FindLocalVar(this);
    if (index < 0) {
        xParticleEmitter* e = server->NewParticleEmitter();
        // The key is stored instead of the pointer, so an emitter the server deleted shows up as a
        // failed lookup instead of a dangling pointer.
        renderContext->AddLocalVar(this, xVariable(0, e->GetKey()));
        return e;
    }
    xVariable& var = renderContext->GetLocalVar(index);
    x_assert(xVariable::Int == var.GetType());
    xParticleEmitter* e = server->GetParticleEmitter(var.GetInt());
    if (!e) {
        // Dropped by the server (not rendered last frame, or its time ran
        // backwards): a fresh emission cycle without particles.
        e = server->NewParticleEmitter();
        var.SetInt(e->GetKey());
    }
    return e;
}

bool xParticleShapeNode::RenderTransform(xSceneServer* sceneServer, xRenderContext* renderContext,
                                         const matrix44& parentMatrix)
{
    x_assert(sceneServer);
    x_assert(renderContext);
    // Animation runs first so the transform and settings copied below are this frame's.
    this->Animate(Transform, renderContext);
    xParticleEmitter* emitter = this->FindOrMakeEmitter(renderContext);

    const xVariable* wind = renderContext->GetVariableContext().GetVariable(this->windVarHandle);
    // x_error reports a missing wind variable; the assert then accepts either four-component type.
    if (!wind) x_error("No 'wind' variable provided by application!");
    x_assert(xVariable::Float4 == wind->GetType() || xVariable::Vector4 == wind->GetType());

    // Without a loaded mesh the emitter is left untouched for this frame, and RenderGeometry skips
    // it too.
    xMesh2* mesh = this->refMesh.get_unsafe();
    if (mesh) {
        emitter->SetEmitterMesh(mesh);
        emitter->SetMeshGroupIndex(this->groupIndex);
        // The node's local matrix is combined with the parent's to give the emitter its world
        // transform.
        emitter->SetTransform(this->tform.GetMatrix() * parentMatrix);
        emitter->SetWind(wind->GetRawVector4());
        emitter->SetEmissionDuration(this->emissionDuration);
        emitter->SetLoop(this->loop);
        emitter->SetActivityDistance(this->activityDistance);
        emitter->SetSpreadAngle(this->spreadAngle);
        emitter->SetBirthDelay(this->birthDelay);
        emitter->SetStartRotation(this->startRotation);
        emitter->SetRenderOldestFirst(this->renderOldestFirst);
        // Every curve is copied each frame, so a script change reaches the emitter on the next
        // frame.
        for (int i = 0; i < xParticleEmitter::CurveTypeCount; i++) emitter->SetCurve(i, this->curves[i]);
        emitter->SetRGBCurve(this->rgbCurve);
    }
    // The particles are written in world space.
    sceneServer->SetModelTransform(matrix44());
    return true;
}

bool xParticleShapeNode::ApplyGeometry(xSceneServer*)
{
    // Nothing to apply; the emitter draws in RenderGeometry.
    return true;
}

bool xParticleShapeNode::RenderGeometry(xSceneServer* sceneServer, xRenderContext* renderContext)
{
    x_assert(sceneServer);
    x_assert(renderContext);
    const xVariable* time = renderContext->GetVariableContext().GetVariable(this->timeVarHandle);
    if (!time) x_error("No 'time' variable provided by application!");
    x_assert(xVariable::Float == time->GetType());
    const float curTime = time->GetFloat();
    // Time must be non-negative.
    x_assert(curTime >= 0.0f);
    // Without its mesh the node was skipped in RenderTransform; the server
    // drops the untouched emitter and a new one starts once the mesh is in.
    if (!this->refMesh.isvalid()) return true;
    // The emitter exists because RenderTransform ran FindOrMakeEmitter for this context earlier in
    // the frame; the assert relies on that order.
    xParticleEmitter* emitter = this->GetEmitter(renderContext);
    x_assert(emitter);
    // Trigger and Render get the same time so the emitter draws the state it just advanced to.
    emitter->Trigger((double)curTime);
    emitter->Render((double)curTime);
    return true;
}

namespace {

void PutCurve(xPersistServer* ps, xRoot* o, xFourCC id, const EnvelopeCurve& c)
{
    // Writes the nine values in ReadCurve order so loading replays them through SetCurveCmd.
    xCmd* cmd = ps->GetCmd(o, id);
    for (float k : c.keyFrameValues) cmd->In()->SetF(k);
    cmd->In()->SetF(c.keyFramePos1);
    cmd->In()->SetF(c.keyFramePos2);
    cmd->In()->SetF(c.frequency);
    cmd->In()->SetF(c.amplitude);
    cmd->In()->SetI(c.modulationFunc);
    ps->PutCmd(cmd);
}

}  // namespace

bool xParticleShapeNode::SaveCmds(xPersistServer* ps)
{
    // The base class commands go first; if they fail, nothing of this node is written.
    if (!xShapeNode::SaveCmds(ps)) return false;
    typedef xParticleEmitter E;
    PutCurve(ps, this, 'SEFQ', this->curves[E::EmissionFrequency]);
    PutCurve(ps, this, 'SPLT', this->curves[E::ParticleLifeTime]);
    PutCurve(ps, this, 'SPSV', this->curves[E::ParticleStartVelocity]);
    // Degrees in files, radians held; the same conversion as the command.
    const EnvelopeCurve& rv = this->curves[E::ParticleRotationVelocity];
    xCmd* cmd = ps->GetCmd(this, 'SPRV');
    // Keys are written in degrees, as n_setparticlerotationvelocity converts them back to radians
    // on load.
    for (float k : rv.keyFrameValues) cmd->In()->SetF(x_rad2deg(k));
    cmd->In()->SetF(rv.keyFramePos1);
    cmd->In()->SetF(rv.keyFramePos2);
    cmd->In()->SetF(rv.frequency);
    cmd->In()->SetF(rv.amplitude);
    cmd->In()->SetI(rv.modulationFunc);
    ps->PutCmd(cmd);
    PutCurve(ps, this, 'SPSL', this->curves[E::ParticleScale]);
    PutCurve(ps, this, 'SPWG', this->curves[E::ParticleWeight]);
    cmd = ps->GetCmd(this, 'SPCL');
    // Fourteen floats in the order n_setparticlergb reads them.
    for (const vector3& k : this->rgbCurve.keyFrameValues) {
        cmd->In()->SetF(k.x);
        cmd->In()->SetF(k.y);
        cmd->In()->SetF(k.z);
    }
    cmd->In()->SetF(this->rgbCurve.keyFramePos1);
    cmd->In()->SetF(this->rgbCurve.keyFramePos2);
    ps->PutCmd(cmd);
    PutCurve(ps, this, 'SPAL', this->curves[E::ParticleAlpha]);
    PutCurve(ps, this, 'SPS1', this->curves[E::ParticleSideVelocity1]);
    PutCurve(ps, this, 'SPS2', this->curves[E::ParticleSideVelocity2]);
    PutCurve(ps, this, 'SPAR', this->curves[E::ParticleAirResistance]);
    PutCurve(ps, this, 'SPVF', this->curves[E::ParticleVelocityFactor]);
    cmd = ps->GetCmd(this, 'SEMD');
    // The double duration is narrowed to float, as the command's signature takes.
    cmd->In()->SetF((float)this->emissionDuration);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SLOP');
    cmd->In()->SetB(this->loop);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SACD');
    cmd->In()->SetF(this->activityDistance);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SSPA');
    cmd->In()->SetF(this->spreadAngle);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SBRD');
    cmd->In()->SetF(this->birthDelay);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SSTR');
    // Start rotation is written in degrees to match what n_setstartrotation expects.
    cmd->In()->SetF(x_rad2deg(this->startRotation));
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SROF');
    cmd->In()->SetB(this->renderOldestFirst);
    ps->PutCmd(cmd);
    return true;
}
