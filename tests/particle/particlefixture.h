#ifndef TEST_PARTICLEFIXTURE_H
#define TEST_PARTICLEFIXTURE_H
//------------------------------------------------------------------------------
//  Particles without a device: every class package, the variable server,
//  the particle server with tables from a fixed seed, and a graphics
//  server that records each draw of a dynamic mesh (its vertices copied).
//  The viewer stands at the origin.
//------------------------------------------------------------------------------
#include "resource/gfxfixture.h"
#include "particle/xparticleserver.h"
#include "particle/xparticleemitter.h"
#include "variable/xvariableserver.h"
#include <vector>

class RecordingGfx : public TestGfxServer {
public:
    struct Draw {
        int primType;
        int numVertices;
        int components;
        int usage;
        std::vector<float> floats;
    };
    void DrawInPass(PrimitiveType primType) override;
    std::vector<Draw> draws;
};

class ParticleTest : public KernelTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A mesh filled by code: vertices of position and normal, one group of
    // all indices. Without indices the group has none.
    xMesh2* EmissionMesh(const std::vector<vector3>& positions, const std::vector<vector3>& normals,
                         const std::vector<ushort>& indices, int components = xMesh2::Coord | xMesh2::Normal);
    // A new emitter emitting from the mesh, every curve constant (the
    // velocity factor 1), no spread, delay or rotation.
    xParticleEmitter* Emitter(xMesh2* mesh, float frequency, float lifeTime, float speed = 0.0f);
    int Watched(const char* name);

    xtest::CaptureLog log;
    xResourceServer* rs = nullptr;
    RecordingGfx* gfx = nullptr;
    xVariableServer* vars = nullptr;
    xParticleServer* server = nullptr;
    std::vector<xMesh2*> meshes;
};

// The same value everywhere.
EnvelopeCurve Const(float v);

#endif
