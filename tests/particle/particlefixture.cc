/*
 * Builds a particle test world on the kernel: a resource server, a recording graphics server, a
 * variable server and a particle server whose random tables are filled from the fixed seed 1234,
 * with an identity view transform. RecordingGfx keeps a copy of each draw of the current mesh, so
 * a test can read back the vertices an emitter wrote. EmissionMesh fills a mesh from code for
 * emitters to spawn from, and Emitter attaches a new emitter to such a mesh with constant curves.
 * The fixture keeps every mesh it makes in meshes, and TearDown releases the particle server
 * before those meshes and the other servers.
 */
#include "particle/particlefixture.h"
#include "app/packages.h"
#include "kernel/xkernelserver.h"
#include "kernel/xenv.h"

X_IMPLEMENT_CLASS_NOCMDS(RecordingGfx, "testgfxserver");

// Copies only the current vertex range. With a first vertex of 2, 6 vertices and a width of 13
// floats, it copies 78 floats starting at float 26.
void RecordingGfx::DrawInPass(PrimitiveType primType)
{
    xMesh2* mesh = this->GetMesh();
    Draw d;
    d.primType = primType;
    d.numVertices = this->GetVertexRangeNum();
    d.components = mesh->GetVertexComponents();
    d.usage = mesh->GetUsage();
    const int w = mesh->GetVertexWidth();
    // The range's first vertex times the vertex width gives the float offset into the locked
    // vertices.
    const float* v = mesh->LockVertices() + this->GetVertexRangeFirst() * w;
    d.floats.assign(v, v + d.numVertices * w);
    this->draws.push_back(d);
}

EnvelopeCurve Const(float v)
{
    // All four keys are v, and frequency and amplitude are 0, so the segment positions 0.2 and 0.8
    // do not matter and every position gives v.
    return EnvelopeCurve(v, v, v, v, 0.2f, 0.8f, 0.0f, 0.0f, EnvelopeCurve::Sine);
}

void ParticleTest::SetUp()
{
    KernelTest::SetUp();
    ks->SetLogHandler(&log);
    x_addpackages(ks);
    AddGfxTestClasses(ks);
    X_ADD_MODULE(ks, RecordingGfx, "recordinggfx");
    rs = static_cast<xResourceServer*>(ks->New("xresourceserver", "/sys/servers/resource"));
    gfx = static_cast<RecordingGfx*>(ks->New("recordinggfx", "/sys/servers/gfx"));
    vars = static_cast<xVariableServer*>(ks->New("xvariableserver", "/sys/servers/variable"));
    server = static_cast<xParticleServer*>(ks->New("xparticleserver", "/sys/servers/particle"));
    // A fixed seed gives the same pseudo-random tables on every run, so tests can compare exact
    // positions and keys.
    server->FillRandomTables(1234);
    gfx->SetTransform(xGfxServer2::View, matrix44());
}

void ParticleTest::TearDown()
{
    // The emitters hold the dynamic mesh: they go first.
    if (server) server->Release();
    // Meshes made by EmissionMesh are released here, after the server whose emitters use them.
    for (xMesh2* m : meshes) m->Release();
    // Nodes a test created under /usr go with it.
    if (xRoot* usr = ks->Lookup("/usr")) usr->Release();
    vars->Release();
    gfx->Release();
    rs->Release();
    ks->SetLogHandler(nullptr);
    KernelTest::TearDown();
}

xMesh2* ParticleTest::EmissionMesh(const std::vector<vector3>& positions, const std::vector<vector3>& normals,
                                   const std::vector<ushort>& indices, int components)
{
    xMesh2* mesh = gfx->NewMesh(nullptr);
    mesh->SetVertexComponents(components);
    mesh->SetNumVertices((int)positions.size());
    mesh->SetNumIndices((int)indices.size());
    mesh->SetNumGroups(1);
    xMeshGroup& g = mesh->GetGroup(0);
    g.firstVertex = 0;
    g.numVertices = (int)positions.size();
    g.firstIndex = 0;
    g.numIndices = (int)indices.size();
    EXPECT_TRUE(mesh->Load());
    const int w = mesh->GetVertexWidth();
    float* v = mesh->LockVertices();
    for (size_t i = 0; i < positions.size(); i++) {
        float* dst = v + i * w;
        dst[0] = positions[i].x;
        dst[1] = positions[i].y;
        dst[2] = positions[i].z;
        // Normals are written only when a vertex has at least 6 floats and a normal was given.
        // Otherwise floats 3 to 5 keep whatever the load left there.
        if (w >= 6 && i < normals.size()) {
            dst[3] = normals[i].x;
            dst[4] = normals[i].y;
            dst[5] = normals[i].z;
        }
    }
    mesh->UnlockVertices();
    if (!indices.empty()) {
        ushort* ind = mesh->LockIndices();
        for (size_t i = 0; i < indices.size(); i++) ind[i] = indices[i];
        mesh->UnlockIndices();
    }
    mesh->SetFilled();
    meshes.push_back(mesh);
    return mesh;
}

xParticleEmitter* ParticleTest::Emitter(xMesh2* mesh, float frequency, float lifeTime, float speed)
{
    xParticleEmitter* e = server->NewParticleEmitter();
    e->SetEmitterMesh(mesh);
    e->SetCurve(xParticleEmitter::EmissionFrequency, Const(frequency));
    e->SetCurve(xParticleEmitter::ParticleLifeTime, Const(lifeTime));
    e->SetCurve(xParticleEmitter::ParticleStartVelocity, Const(speed));
    e->SetCurve(xParticleEmitter::ParticleScale, Const(1.0f));
    e->SetCurve(xParticleEmitter::ParticleAlpha, Const(1.0f));
    // The long duration keeps emission going for the whole of any test.
    e->SetEmissionDuration(1000.0);
    return e;
}

int ParticleTest::Watched(const char* name)
{
    xEnv* env = static_cast<xEnv*>(ks->Lookup((std::string("/sys/var/") + name).c_str()));
    // Returns -1 when no variable of that name exists yet.
    return env ? env->GetI() : -1;
}
