#ifndef TEST_GFXFIXTURE_H
#define TEST_GFXFIXTURE_H
//------------------------------------------------------------------------------
//  A kernel with the resource server and a recording graphics server, and
//  the stand-ins the tests need: a mesh that keeps its data in CPU memory
//  and a texture that loads without a device.
//------------------------------------------------------------------------------
#include "support/xtestkernel.h"
#include "kernel/kernelfixture.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xresourceserver.h"
#include "resource/xmesh2.h"
#include "resource/xtexture2.h"
#include <string>
#include <vector>

// Vertices and indices in CPU memory.
class TestMesh : public xMesh2 {
public:
    TestMesh() : vertices(0), indices(0) {}
    ~TestMesh() override;
    void UnloadResource() override;
    float* LockVertices() override { return this->vertices; }
    ushort* LockIndices() override { return this->indices; }
    void CreateVertexBuffer() override;
    void CreateIndexBuffer() override;
    bool HasVertexBuffer() const { return 0 != this->vertices; }
    bool HasIndexBuffer() const { return 0 != this->indices; }
    bool HasEdgeBuffer() const { return 0 != this->privEdgeBuffer; }

private:
    float* vertices;
    ushort* indices;
};

// Loads to Valid unless its file name contains "broken"; counts its loads.
class TestTexture : public xTexture2 {
public:
    ~TestTexture() override;
    bool LoadResource() override;
    void UnloadResource() override;
    int loads = 0;
};

// Keeps the display mode, answers shader emulation as told, creates the
// stand-ins, and records transforms and shapes.
class TestGfxServer : public xGfxServer2 {
public:
    xMesh2* NewMesh(const char* name) override;
    xMeshArray* NewMeshArray(const char* name) override;
    xTexture2* NewTexture(const char* name) override;
    bool HasDisplayModes() const override { return true; }
    void SetDisplayMode(const xDisplayMode2& mode) override { this->displayMode = mode; }
    const xDisplayMode2& GetDisplayMode() const override { return this->displayMode; }
    bool AreVertexShadersEmulated() override { return this->emulated; }
    int GetFeatureSet() override { return this->featureSet; }
    void DrawShape(int type, const matrix44& model, const vector4& color) override;
    bool Screenshot(const char* name) override
    {
        this->screenshots.push_back(name);
        return true;
    }

    xDisplayMode2 displayMode;
    bool emulated = false;
    int featureSet = 0;
    std::vector<int> shapes;
    std::vector<std::string> screenshots;
};

// Registers the stand-ins ("testmesh", "testtexture", "testgfxserver").
void AddGfxTestClasses(xKernelServer* ks);

class GfxTest : public KernelTest {
protected:
    void SetUp() override;
    void TearDown() override;
    xResourceServer* rs = nullptr;
    TestGfxServer* gfx = nullptr;
    xtest::CaptureLog log;
};

#endif
