#ifndef X_PARTICLEEMITTER_H
#define X_PARTICLEEMITTER_H
//------------------------------------------------------------------------------
//  xParticleEmitter: produces, moves and draws the particles of one
//  particle shape node in one render context. Particles leave random
//  vertices of the emission mesh along their normals, spread by a random
//  angle; birth time, life time, speed and start rotation come from the
//  curves at the emission time (the position in the emission cycle), and
//  rotation, size, colour, alpha, weight and wind from the curves at the
//  particle's relative age. Living particles are written as two triangles
//  each into the shared dynamic mesh; the node's effect turns them into
//  camera-facing quads.
//
//  A plain class: the particle server creates and deletes emitters, and
//  the node copies its settings into its emitter before every use.
//
//  Vertex layout (13 floats, the mesh's components coord, uv0, uv1, uv2,
//  color in that order): position; u, v; x offset, y offset; rotation,
//  size; red, green, blue, alpha.
//------------------------------------------------------------------------------
#include "particle/xenvelopecurve.h"
#include "particle/xparticle.h"
#include "gfx2/xdynamicmesh.h"
#include "resource/xmesh2.h"
#include "kernel/xref.h"
#include "mathlib/matrix.h"
#include <cstdint>

class xParticleServer;

class xParticleEmitter {
public:
    enum CurveType {
        EmissionFrequency = 0,
        ParticleLifeTime,
        ParticleStartVelocity,
        ParticleRotationVelocity,
        ParticleScale,
        ParticleWeight,
        // Kept, copied and saved; nothing computes with them.
        ParticleSideVelocity1,
        ParticleSideVelocity2,
        ParticleAlpha,
        ParticleAirResistance,
        ParticleVelocityFactor,
        CurveTypeCount,
    };
    enum { FloatsPerVertex = 13, VerticesPerParticle = 6 };
    // The dynamic mesh's vertex components and usage.
    enum { VertexComponents = 0x5D, MeshUsage = 0x84 };
    // The pool's size caps every buffer.
    enum { MaxCapacity = 10000 };

    xParticleEmitter();
    virtual ~xParticleEmitter();

    // Removes dead particles from the tail, updates the others and emits
    // new ones. Once per render of the node, before Render.
    virtual void Trigger(double curTime);
    // Writes the living particles into the dynamic mesh and draws them.
    void Render(double curTime);

    void SetCurve(int curveType, const EnvelopeCurve& curve);
    const EnvelopeCurve& GetCurve(int curveType) const;
    void SetRGBCurve(const Vector3EnvelopeCurve& curve) { this->rgbCurve = curve; }
    const Vector3EnvelopeCurve& GetRGBCurve() const { return this->rgbCurve; }

    void SetEmitterMesh(xMesh2* mesh) { this->refEmitterMesh = mesh; }
    xMesh2* GetEmitterMesh() const { return this->refEmitterMesh.get_unsafe(); }
    void SetMeshGroupIndex(int index) { this->meshGroupIndex = index; }
    int GetMeshGroupIndex() const { return this->meshGroupIndex; }
    void SetTransform(const matrix44& m) { this->transform = m; }
    const matrix44& GetTransform() const { return this->transform; }
    void SetWind(const vector4& w) { this->wind = w; }
    const vector4& GetWind() const { return this->wind; }
    void SetEmissionDuration(double d) { this->emissionDuration = d; }
    double GetEmissionDuration() const { return this->emissionDuration; }
    void SetLoop(bool b) { this->loop = b; }
    bool GetLoop() const { return this->loop; }
    void SetActivityDistance(float d) { this->activityDistance = d; }
    float GetActivityDistance() const { return this->activityDistance; }
    // Degrees.
    void SetSpreadAngle(float a) { this->spreadAngle = a; }
    float GetSpreadAngle() const { return this->spreadAngle; }
    void SetBirthDelay(float d) { this->birthDelay = d; }
    float GetBirthDelay() const { return this->birthDelay; }
    // Radians.
    void SetStartRotation(float r) { this->startRotation = r; }
    float GetStartRotation() const { return this->startRotation; }
    void SetRenderOldestFirst(bool b) { this->renderOldestFirst = b; }
    bool GetRenderOldestFirst() const { return this->renderOldestFirst; }

    int GetKey() const { return this->key; }
    bool IsRendered() const { return this->rendered; }
    void SetRendered(bool b) { this->rendered = b; }
    bool IsStale() const { return this->stale; }
    // Draws from the server's tables so far; wraps, never negative.
    uint32_t GetRandomKey() const { return this->randomKey; }
    void SetRandomKey(uint32_t k) { this->randomKey = k; }
    double GetStartTime() const { return this->startTime; }
    double GetLastEmissionTime() const { return this->lastEmissionTime; }
    // The particles owned, oldest at the tail (not valid before the
    // first emission attempt).
    const xRingBuffer<xParticle*>& GetParticleBuffer() const { return this->particleBuffer; }

private:
    // Emits up to n particles; false when the mesh cannot emit.
    void Emit(int n, double curTime, float emissionTime);
    bool CanEmitFrom(xMesh2* mesh);
    float* WriteParticle(const xParticle& p, float relAge, float* dst) const;

    xRingBuffer<xParticle*> particleBuffer;
    xDynamicMesh dynMesh;
    xRef<xMesh2> refEmitterMesh;
    int meshGroupIndex;
    vector4 wind;
    matrix44 transform;
    bool rendered;
    bool stale;
    // Unsigned: after 2^32 draws it wraps to 0 and the tables start over.
    uint32_t randomKey;
    double startTime;
    double lastEmissionTime;
    double lastUpdateTime;
    double emissionDuration;
    bool loop;
    float activityDistance;
    float spreadAngle;
    float birthDelay;
    float startRotation;
    bool renderOldestFirst;
    int key;
    EnvelopeCurve curves[CurveTypeCount];
    Vector3EnvelopeCurve rgbCurve;
    // An emission mesh that cannot emit is reported once.
    const xMesh2* reportedMesh;

    static int nextKey;
};

#endif
