//------------------------------------------------------------------------------
//  xParticleEmitter: emission, update and drawing of one particle system.
//------------------------------------------------------------------------------
#include "particle/xparticleemitter.h"
#include "particle/xparticleserver.h"
#include "gfx2/xgfxserver2.h"
#include "mathlib/xmath.h"
#include <cmath>

// Every emitter constructed takes the next value as its key, so keys differ between emitters.
int xParticleEmitter::nextKey = 0;

namespace {

// The corners of a particle's two triangles: u, v, x offset, y offset.
const float Corners[xParticleEmitter::VerticesPerParticle][4] = {
    {0.0f, 1.0f, -1.0f, -1.0f}, {0.0f, 0.0f, -1.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f},
    {0.0f, 1.0f, -1.0f, -1.0f}, {1.0f, 0.0f, 1.0f, 1.0f},  {1.0f, 1.0f, 1.0f, -1.0f},
};

// Written with ! so that a NaN age becomes 0.
float Clamp01(float a)
{
    if (!(a >= 0.0f)) return 0.0f;
    return a > 1.0f ? 1.0f : a;
}

}  // namespace

// Moves a particle Unborn to Living to Dead; a Dead particle stays Dead and is ignored here. The
// curves are sampled at the particle's relative age, not the emitter's time.
void xParticle::Update(const xParticleEmitter& emitter, float t, float dt, const vector3& gravity)
{
    switch (this->state) {
    case Unborn:
        // A birth time set past now by the birth delay keeps the particle Unborn until t reaches
        // it; it starts moving on the update after it comes alive.
        if (t - this->birthTime >= 0.0f) this->state = Living;
        break;
    case Living: {
        // Relative age: born at 10 with a life of 4, at t 12 it is (12 - 10) / 4 = 0.5.
        const float a = (t - this->birthTime) / this->lifeTime;
        // A life time of 0 or less (a curve gone negative) ends the
        // particle too: its age would never reach 1 and it would hold its
        // pool record for good.
        if (a >= 1.0f || !(this->lifeTime > 0.0f)) {
            this->state = Dead;
            break;
        }
        this->rotation += emitter.GetCurve(xParticleEmitter::ParticleRotationVelocity).GetValue(a) * dt;
        // The weight curve scales gravity, so a weight of 0 leaves the velocity unchanged and a
        // negative weight makes the particle rise.
        this->velocity += gravity * (emitter.GetCurve(xParticleEmitter::ParticleWeight).GetValue(a) * dt);
        const vector4& w = emitter.GetWind();
        // w holds the wind direction in x, y, z and its strength in w; the air resistance curve
        // scales that strength.
        const float air = emitter.GetCurve(xParticleEmitter::ParticleAirResistance).GetValue(a) * w.w;
        const vector3 windForce(w.x * air, w.y * air, w.z * air);
        const float factor = emitter.GetCurve(xParticleEmitter::ParticleVelocityFactor).GetValue(a);
        // The velocity factor scales only this step's movement; the stored velocity keeps its full
        // value.
        this->position += (this->velocity * factor + windForce) * dt;
        break;
    }
    default:
        break;
    }
}

// A negative startTime marks an emitter that has not been triggered yet.
xParticleEmitter::xParticleEmitter()
    : meshGroupIndex(0),
      rendered(true),
      stale(false),
      randomKey(0),
      startTime(-1.0),
      lastEmissionTime(0.0),
      lastUpdateTime(0.0),
      emissionDuration(10.0),
      loop(true),
      activityDistance(10.0f),
      spreadAngle(0.0f),
      birthDelay(0.0f),
      startRotation(0.0f),
      renderOldestFirst(true),
      key(nextKey++),
      reportedMesh(nullptr)
{
    // The velocity factor is set to a constant 1 so particles move at their full velocity; the
    // other curves keep the all-zero default.
    this->curves[ParticleVelocityFactor].SetParameters(1.0f, 1.0f, 1.0f, 1.0f, 0.2f, 0.8f, 0.0f, 0.0f,
                                                        EnvelopeCurve::Sine);
}

xParticleEmitter::~xParticleEmitter()
{
    // Particles still held go back to the server pool, but only when the buffer was ever set up
    // and the server still exists.
    if (this->particleBuffer.IsValid() && xParticleServer::HasInstance()) {
        xParticleServer* server = xParticleServer::Instance();
        for (xParticle** slot = this->particleBuffer.GetTail(); slot; slot = this->particleBuffer.GetNext(slot)) {
            server->PutBackParticle(*slot);
        }
    }
}

void xParticleEmitter::SetCurve(int curveType, const EnvelopeCurve& curve)
{
    x_assert(curveType >= 0 && curveType < CurveTypeCount);
    this->curves[curveType] = curve;
}

const EnvelopeCurve& xParticleEmitter::GetCurve(int curveType) const
{
    x_assert(curveType >= 0 && curveType < CurveTypeCount);
    return this->curves[curveType];
}

// Runs the checks in order and keeps only the first fault. reportedMesh remembers the last mesh
// reported, so a mesh that keeps failing is printed once rather than on every frame.
bool xParticleEmitter::CanEmitFrom(xMesh2* mesh)
{
    const char* fault = nullptr;
    if (!mesh->IsValid()) {
        fault = "is not loaded";
    } else if (!mesh->HasAllVertexComponents(xMesh2::Coord | xMesh2::Normal)) {
        fault = "has no coordinates and normals";
    } else if (this->meshGroupIndex < 0 || this->meshGroupIndex >= mesh->GetNumGroups()) {
        fault = "lacks the group";
    } else {
        const xMeshGroup& g = mesh->GetGroup(this->meshGroupIndex);
        // At least one index is needed because Emit picks an index modulo numIndices.
        if (g.numIndices <= 0) fault = "has no indices in the group";
        else if (g.firstIndex < 0 || g.firstIndex + g.numIndices > mesh->GetNumIndices()) {
            fault = "has a group beyond its indices";
        }
    }
    if (!fault) return true;
    if (this->reportedMesh != mesh) {
        this->reportedMesh = mesh;
        x_printf("xParticleEmitter: mesh '%s' %s (group %d); nothing is emitted from it\n",
                 mesh->GetFilename().Get() ? mesh->GetFilename().Get() : "", fault, this->meshGroupIndex);
    }
    return false;
}

// Each call first returns dead particles and updates the living ones, then, when a mesh is set and
// the viewer is near enough, emits the particles that have become due.
void xParticleEmitter::Trigger(double curTime)
{
    xParticleServer* server = xParticleServer::Instance();
    // While the server is disabled nothing changes, not even the rendered flag.
    if (!server->IsEnabled()) return;
    this->rendered = true;
    // The first trigger only records the start; no particles are updated or emitted then.
    if (this->startTime < 0.0) {
        this->startTime = curTime;
        this->lastEmissionTime = curTime;
        return;
    }
    // dtEmission spans the time since the last emission and keeps growing until particles are
    // emitted; dtUpdate spans only the time since the last trigger.
    const float dtEmission = (float)(curTime - this->lastEmissionTime);
    const float dtUpdate = (float)(curTime - this->lastUpdateTime);
    this->lastUpdateTime = curTime;
    if (dtEmission < 0.0f || dtUpdate < 0.0f) {
        // The time ran backwards: the server replaces the emitter.
        this->stale = true;
        return;
    }
    // The emitter's time as a share of its duration: started at 0 with a duration of 10, time 2.5
    // gives 0.25. It is the position at which the emission curves are sampled.
    const float emissionTime = (float)((curTime - this->startTime) / this->emissionDuration);

    if (this->particleBuffer.IsValid()) {
        // Only dead particles at the tail go back; a dead one behind a living one stays in the
        // buffer, skipped by Render, until all before it have died.
        while (!this->particleBuffer.IsEmpty() && xParticle::Dead == (*this->particleBuffer.GetTail())->state) {
            server->PutBackParticle(*this->particleBuffer.GetTail());
            this->particleBuffer.DeleteTail();
        }
        const float t = (float)curTime;
        const vector3& gravity = server->GetGravity();
        for (xParticle** slot = this->particleBuffer.GetTail(); slot; slot = this->particleBuffer.GetNext(slot)) {
            (*slot)->Update(*this, t, dtUpdate, gravity);
        }
    }

    xMesh2* mesh = this->refEmitterMesh.get_unsafe();
    if (!mesh) {
        // With no mesh the emission time is reset on each trigger, so no backlog of due particles
        // builds up.
        this->lastEmissionTime = curTime;
        return;
    }
    if (!this->particleBuffer.IsValid()) {
        // Sized for the most particles alive at once, with a 30 percent margin: at most 20 per
        // second, a life of at most 2 and a delay of 0.5 give 20 * 2.5 * 1.3 = 65.
        const float estimate = this->curves[EmissionFrequency].GetMaxPossibleValue() *
                               (this->curves[ParticleLifeTime].GetMaxPossibleValue() + this->birthDelay) * 1.3f;
        // Negative curves would ask for a negative size and huge ones for
        // more particles than the pool holds.
        int capacity = 0;
        // A NaN estimate fails both comparisons and gives a capacity of 0.
        if (estimate >= (float)MaxCapacity) capacity = MaxCapacity;
        else if (estimate > 0.0f) capacity = (int)estimate;
        this->particleBuffer.Initialize(capacity);
    }

    const matrix44& invView = xGfxServer2::Instance()->GetTransform(xGfxServer2::InvView);
    const vector3 viewer(invView.m[3][0], invView.m[3][1], invView.m[3][2]);
    const vector3 here(this->transform.m[3][0], this->transform.m[3][1], this->transform.m[3][2]);
    // Written with ! so that a NaN distance counts as too far. Living particles were already
    // updated above, so they keep moving while the emitter is out of range.
    if (!((viewer - here).Length() < this->activityDistance)) {
        this->lastEmissionTime = curTime;
        return;
    }
    server->CountActiveEmitter();

    // After the duration a looping emitter starts over from now; one that does not loop emits no
    // more but still updates the particles it has.
    if (curTime - this->startTime >= this->emissionDuration) {
        if (this->loop) this->startTime = curTime;
        return;
    }

    // The frequency curve sampled at the emitter's time, times the time since the last emission:
    // 30 per second over 0.02 seconds gives 0.6, so nothing is emitted; 0.04 seconds give 1.2 and
    // one particle.
    const float due = this->curves[EmissionFrequency].GetValue(emissionTime) * dtEmission;
    // Until a whole particle is due the time adds up.
    if (!(due >= 1.0f)) return;
    // The time is reset even when nothing can be emitted, and the fraction left over (0.2 in the
    // example above) is dropped.
    this->lastEmissionTime = curTime;
    const int capacity = this->particleBuffer.GetCapacity();
    // Never more than the buffer's capacity in one call.
    const int n = (due >= (float)capacity) ? capacity : (int)due;
    if (this->CanEmitFrom(mesh)) this->Emit(n, curTime, emissionTime);
}

// Called only after CanEmitFrom has passed, so the group, its indices and the coordinate and
// normal components exist. The vertex and index buffers stay locked for the whole loop.
void xParticleEmitter::Emit(int n, double curTime, float emissionTime)
{
    xParticleServer* server = xParticleServer::Instance();
    xMesh2* mesh = this->refEmitterMesh.get_unsafe();
    const xMeshGroup& group = mesh->GetGroup(this->meshGroupIndex);
    const int width = mesh->GetVertexWidth();
    const int numVertices = mesh->GetNumVertices();
    const float* vertices = mesh->LockVertices();
    const ushort* indices = mesh->LockIndices();
    const float spread = x_deg2rad(this->spreadAngle);
    const float lifeTime = this->curves[ParticleLifeTime].GetValue(emissionTime);
    const float speed = this->curves[ParticleStartVelocity].GetValue(emissionTime);
    // Stops after n particles, when the buffer is full or when the server pool has no free
    // particle.
    for (int i = 0; i < n && !this->particleBuffer.IsFull(); i++) {
        xParticle* p = server->GetFreeParticle();
        if (!p) break;
        *this->particleBuffer.Add() = p;

        // Each particle draws five numbers, each under its own randomKey, which is then advanced.
        const uint32_t r = (uint32_t)server->PseudoRandomInt(this->randomKey++);
        int v = indices[group.firstIndex + (int)(r % (uint32_t)group.numIndices)];
        // An index past the vertices (a broken file) emits from vertex 0.
        if (v >= numVertices) v = 0;
        // Each vertex is read as width floats, with the coordinate in the first three and the
        // normal in the next three.
        const float* src = vertices + (size_t)v * (size_t)width;
        const vector3 position = this->transform.TransformPoint(vector3(src[0], src[1], src[2]));
        vector3 direction = this->transform.TransformVector(vector3(src[3], src[4], src[5]));

        // ortho and side are two unit axes across the normal; turning about both by random shares
        // of the spread angle tilts the direction away from the normal.
        vector3 ortho = direction.FindOrtho();
        ortho.Normalize();
        vector3 side = direction.Cross(ortho);
        side.Normalize();
        const float a1 = server->PseudoRandomFloat(this->randomKey++);
        const float a2 = server->PseudoRandomFloat(this->randomKey++);
        direction.RotateAroundAxis(ortho, a1 * spread);
        direction.RotateAroundAxis(side, a2 * spread);
        const float a3 = server->PseudoRandomFloat(this->randomKey++);
        // birthDelay scaled by (a3 + 1) / 2 is added to now; the particle stays Unborn until
        // Update reaches that time.
        const float birthTime = (float)curTime + (a3 + 1.0f) * this->birthDelay * 0.5f;
        const float a4 = server->PseudoRandomFloat(this->randomKey++);
        // The direction is the transformed normal without normalizing, so its length scales the
        // starting speed.
        p->Initialize(position, direction * speed, birthTime, lifeTime, a4 * this->startRotation);
    }
    mesh->UnlockIndices();
    mesh->UnlockVertices();
}

// Writes VerticesPerParticle vertices, one for each row of Corners, all at the particle's
// position, and returns the pointer just past the last one so Render can chain calls. The three
// curves are sampled once for the whole particle.
float* xParticleEmitter::WriteParticle(const xParticle& p, float relAge, float* dst) const
{
    const float size = this->curves[ParticleScale].GetValue(relAge);
    const vector3 rgb = this->rgbCurve.GetValue(relAge);
    const float alpha = this->curves[ParticleAlpha].GetValue(relAge);
    for (const float* c : Corners) {
        dst[0] = p.position.x;
        dst[1] = p.position.y;
        dst[2] = p.position.z;
        dst[3] = c[0];
        dst[4] = c[1];
        dst[5] = c[2];
        dst[6] = c[3];
        dst[7] = p.rotation;
        dst[8] = size;
        dst[9] = rgb.x;
        dst[10] = rgb.y;
        dst[11] = rgb.z;
        dst[12] = alpha;
        dst += FloatsPerVertex;
    }
    return dst;
}

// Fills the dynamic mesh with the living particles in age order, submitting a batch each time the
// buffer has no room for another particle, and reports how many particles it walked and how many
// triangles it drew.
void xParticleEmitter::Render(double curTime)
{
    xParticleServer* server = xParticleServer::Instance();
    if (!server->IsEnabled()) return;
    if (!this->dynMesh.IsValid()) {
        // Set up on the first render only.
        this->dynMesh.Initialize(xGfxServer2::TriangleList, VertexComponents, MeshUsage, false);
        x_assert(this->dynMesh.IsValid());
    }
    float* dst = nullptr;
    int maxVertices = 0;
    this->dynMesh.Begin(dst, maxVertices);
    int pending = 0;
    int walked = 0;
    int primitives = 0;
    if (this->particleBuffer.IsValid()) {
        const bool oldestFirst = this->renderOldestFirst;
        xParticle** slot = oldestFirst ? this->particleBuffer.GetTail() : this->particleBuffer.GetHead();
        for (; slot; slot = oldestFirst ? this->particleBuffer.GetNext(slot) : this->particleBuffer.GetPrev(slot)) {
            walked++;
            const xParticle& p = **slot;
            // Unborn and dead particles are counted as walked but not drawn.
            if (xParticle::Living != p.state) continue;
            // Clamped because curTime can lie past a particle's end before the next Trigger marks
            // it dead, and rgbCurve asserts a position in 0..1.
            const float a = Clamp01((float)((curTime - p.birthTime) / p.lifeTime));
            dst = this->WriteParticle(p, a, dst);
            pending += VerticesPerParticle;
            // Submits as soon as another particle would not fit: with room for 600 vertices, 99
            // particles fill 594, which is not above 594; the hundredth makes 600 and is
            // submitted.
            if (pending > maxVertices - VerticesPerParticle) {
                this->dynMesh.Swap(pending, dst);
                // A triangle list uses three vertices per triangle, so each particle adds two.
                primitives += pending / 3;
                pending = 0;
            }
        }
    }
    // Submits the vertices left after the last full batch, which may be none.
    this->dynMesh.End(pending);
    primitives += pending / 3;
    server->CountDrawn(walked, primitives);
}
