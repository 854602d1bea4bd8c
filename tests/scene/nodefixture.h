#ifndef TEST_NODEFIXTURE_H
#define TEST_NODEFIXTURE_H
//------------------------------------------------------------------------------
//  The special scene nodes without a device: every class package, the Tcl,
//  variable, resource and animation servers, a graphics server that keeps
//  meshes in memory and records draws, a shader that records the values
//  set on it, and a scene server that notes the groups opened. The render
//  context has "time" 0 and "wind" (1, 0, 0, 0.5).
//------------------------------------------------------------------------------
#include "anim2/animfixture.h"
#include "resource/gfxfixture.h"
#include "resource/xshader2.h"
#include "scene/xsceneserver.h"
#include "support/xtestsupport.h"
#include <map>
#include <set>
#include <string>
#include <vector>

class NodeGfx : public TestGfxServer {
public:
    // Nodes load their resources only while a display is open.
    void SetDisplayOpen(bool b) { this->displayOpen = b; }
    void DrawInPass(PrimitiveType primType) override;
    void DrawIndexedInPass(PrimitiveType primType) override;
    // Every vertex drawn without indices, as written.
    std::vector<std::vector<float>> points;
    int pointDraws = 0;
    int indexedDraws = 0;
};

class RecordingShader : public xShader2 {
public:
    RecordingShader();
    bool IsParameterUsed(int param) override { return 0 == unused.count(param); }
    void SetInt(int param, int val) override { values[param] = { (float)val }; }
    void SetFloat(int param, float val) override { values[param] = { val }; }
    void SetVector4(int param, const vector4& v) override { values[param] = { v.x, v.y, v.z, v.w }; }
    void SetVector3(int param, const vector3& v) override { values[param] = { v.x, v.y, v.z }; }
    void SetMatrix(int param, const matrix44& m) override;
    bool Has(int param) const { return values.count(param) > 0; }
    std::vector<float> Get(int param) const
    {
        auto it = values.find(param);
        return it == values.end() ? std::vector<float>() : it->second;
    }

    std::map<int, std::vector<float>> values;
    std::set<int> unused;
};

class GroupNoter : public xSceneServer {
public:
    GroupNoter();
    bool BeginGroup(xSceneNode* sceneNode, xRenderContext* renderContext) override;
    void EndGroup() override {}
    std::vector<std::string> groups;
};

class NodeTest : public AnimTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The viewer at p, looking down -z.
    void ViewFrom(const vector3& p);
    // The shader set on the graphics server, values cleared.
    RecordingShader* Shader();
    // An x3d2 mesh file in the test folder of one group of all triangles.
    std::string MeshFile(const std::string& name, int width, const std::string& comps,
                         const std::vector<std::vector<float>>& vertices, const std::vector<int>& indices);

    NodeGfx* gfx = nullptr;
    GroupNoter* scene = nullptr;
    RecordingShader* shader = nullptr;
    xtest::TempDir dir;
};

#endif
