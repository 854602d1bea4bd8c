#ifndef X_PARTICLESERVER_H
#define X_PARTICLESERVER_H
//------------------------------------------------------------------------------
//  xParticleServer (class "xparticleserver", one instance, at
//  "/sys/servers/particle"): owns every particle emitter and every
//  particle record. It hands out emitters and finds them by key, keeps a
//  pool of 10000 particles with a free list, holds the tables of
//  pseudo-random numbers the emitters draw from and the gravity, and once
//  per frame (Trigger, after the scene server's BeginScene) deletes the
//  emitters that were not rendered since the previous frame or went stale.
//
//  The tables are filled from the server's own generator state, seeded
//  from the clock: the game's shared generator (events, fires) is never
//  reseeded or advanced by it. Tests refill them from a seed.
//
//  Watched: "parNumEmitters", "parNumActiveEmitters", "parNumParticles"
//  (always 0), "parNumDrawnParticles", "parNumDrawnPrimitives".
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xenv.h"
#include "particle/xparticle.h"
#include "mathlib/vector.h"
#include <cstdint>
#include <memory>
#include <vector>

class xParticleEmitter;

class xParticleServer : public xRoot {
public:
    enum { PoolSize = 10000, NumRandomFloats = 65536, NumRandomInts = 512 };

    xParticleServer();
    ~xParticleServer() override;
    static xParticleServer* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    void Trigger();

    xParticleEmitter* NewParticleEmitter();
    // By key, or null when the server has deleted it.
    xParticleEmitter* GetParticleEmitter(int key) const;
    int GetNumEmitters() const { return (int)this->emitters.size(); }
    xParticleEmitter* GetEmitterAt(int i) const { return this->emitters[i]; }

    // The last free record, or null when all are out.
    xParticle* GetFreeParticle();
    // Makes the particle Unborn and frees it.
    void PutBackParticle(xParticle* p);
    int GetNumFreeParticles() const { return (int)this->freeList.size(); }

    int PseudoRandomInt(uint32_t key) const { return this->randomInts[key % (NumRandomInts - 1)]; }
    float PseudoRandomFloat(uint32_t key) const { return this->randomFloats[key % (NumRandomFloats - 1)]; }
    // Refills both tables from a generator state of the given seed.
    void FillRandomTables(uint32_t seed);

    void SetEnabled(bool b) { this->enabled = b; }
    bool IsEnabled() const { return this->enabled; }
    const vector3& GetGravity() const { return this->gravity; }

    // The counters the emitters add to.
    void CountActiveEmitter() { this->numActiveEmitters->SetI(this->numActiveEmitters->GetI() + 1); }
    void CountDrawn(int particles, int primitives);

private:
    static xParticleServer* Singleton;

    bool enabled;
    std::vector<xParticleEmitter*> emitters;
    std::unique_ptr<xParticle[]> pool;
    std::vector<xParticle*> freeList;
    std::unique_ptr<float[]> randomFloats;
    int randomInts[NumRandomInts];
    vector3 gravity;
    xWatched numEmitters;
    xWatched numActiveEmitters;
    xWatched numParticles;
    xWatched numDrawnParticles;
    xWatched numDrawnPrimitives;
};

#endif
