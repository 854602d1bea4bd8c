//------------------------------------------------------------------------------
//  xParticleServer: the emitters, the particle pool and the random tables.
//------------------------------------------------------------------------------
#include "particle/xparticleserver.h"
#include "particle/xparticleemitter.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include <cmath>
#include <ctime>

// Owns every particle emitter, a fixed pool of PoolSize particles handed out through a free list,
// and tables of random ints and floats filled from one seed at construction. Emitters are made by
// NewParticleEmitter and found later by key. Trigger runs once per frame: it zeroes the per-frame
// counters, deletes each emitter that was not marked rendered since the last call or reports
// itself stale, and clears the mark on the rest. Particles leave the pool through GetFreeParticle
// and return through PutBackParticle, which marks them Unborn again. The named integer counters
// are statistics that CountDrawn adds to during the frame.
X_IMPLEMENT_SINGLETON_CLASS(xParticleServer, "xroot");

xParticleServer* xParticleServer::Singleton = nullptr;

xParticleServer::xParticleServer()
    : enabled(true),
      pool(new xParticle[PoolSize]),
      randomFloats(new float[NumRandomFloats]),
      gravity(0.0f, -1.0f, 0.0f),
      numEmitters("parNumEmitters", xArg::Int),
      numActiveEmitters("parNumActiveEmitters", xArg::Int),
      numParticles("parNumParticles", xArg::Int),
      numDrawnParticles("parNumDrawnParticles", xArg::Int),
      numDrawnPrimitives("parNumDrawnPrimitives", xArg::Int)
{
    // Only one instance may exist; Instance asserts that it has been created.
    x_assert(nullptr == Singleton);
    Singleton = this;
    this->emitters.reserve(10);
    // Taken from and given back to the end: pool order, first out last.
    this->freeList.reserve(PoolSize);
    for (int i = 0; i < PoolSize; i++) this->freeList.push_back(&this->pool[i]);
    // Seeding from the wall clock makes the tables differ from run to run.
    this->FillRandomTables((uint32_t)time(nullptr));
}

xParticleServer::~xParticleServer()
{
    for (xParticleEmitter* e : this->emitters) delete e;
    this->emitters.clear();
    Singleton = nullptr;
}

xParticleServer* xParticleServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void xParticleServer::FillRandomTables(uint32_t seed)
{
    uint32_t state = seed;
    for (int i = 0; i < NumRandomInts; i++) this->randomInts[i] = x_rand(state);
    const float scale = 0.000061037019f;
    // Each group of four floats holds a unit direction in the first three and an independent value
    // in the fourth.
    for (int g = 0; g < NumRandomFloats / 4; g++) {
        float* f = &this->randomFloats[g * 4];
        vector3 v(x_rand(state) * scale - 1.0f, x_rand(state) * scale - 1.0f, x_rand(state) * scale - 1.0f);
        // The length guard avoids a division by zero; a zero vector is stored unchanged.
        if (v.Length() > 0.0f) {
            const float inv = 1.0f / v.Length();
            v *= inv;
        }
        f[0] = v.x;
        f[1] = v.y;
        f[2] = v.z;
        f[3] = x_rand(state) * scale - 1.0f;
    }
}

xParticleEmitter* xParticleServer::NewParticleEmitter()
{
    // The server owns the emitter; it is deleted in Trigger or in the destructor, never by the
    // caller.
    xParticleEmitter* e = new xParticleEmitter;
    this->emitters.push_back(e);
    return e;
}

xParticleEmitter* xParticleServer::GetParticleEmitter(int key) const
{
    for (xParticleEmitter* e : this->emitters) {
        // Linear search; nullptr when no emitter has the key, for example after Trigger deleted
        // it.
        if (e->GetKey() == key) return e;
    }
    return nullptr;
}

xParticle* xParticleServer::GetFreeParticle()
{
    // An exhausted pool yields nullptr, so callers must handle running out of particles.
    if (this->freeList.empty()) return nullptr;
    xParticle* p = this->freeList.back();
    this->freeList.pop_back();
    return p;
}

void xParticleServer::PutBackParticle(xParticle* p)
{
    x_assert(p);
    p->state = xParticle::Unborn;
    this->freeList.push_back(p);
}

void xParticleServer::CountDrawn(int particles, int primitives)
{
    // These sums grow during the frame and are zeroed again by the next Trigger.
    this->numDrawnParticles->SetI(this->numDrawnParticles->GetI() + particles);
    this->numDrawnPrimitives->SetI(this->numDrawnPrimitives->GetI() + primitives);
}

void xParticleServer::Trigger()
{
    this->numActiveEmitters->SetI(0);
    this->numDrawnParticles->SetI(0);
    this->numDrawnPrimitives->SetI(0);
    // Survivors are compacted in place and keep their order: rendered A, unrendered B and rendered
    // C leave A and C in slots 0 and 1 with kept equal to 2.
    size_t kept = 0;
    for (size_t i = 0; i < this->emitters.size(); i++) {
        xParticleEmitter* e = this->emitters[i];
        if (!e->IsRendered() || e->IsStale()) {
            // Its destructor gives its particles back.
            delete e;
            continue;
        }
        // Clearing the mark means an emitter that is not rendered again before the next Trigger
        // gets deleted then.
        e->SetRendered(false);
        this->emitters[kept++] = e;
    }
    this->emitters.resize(kept);
    this->numEmitters->SetI((int)kept);
    // The particle count is zeroed here rather than recounted.
    this->numParticles->SetI(0);
}
