/*
 * Implements the node fixture's helpers without a device. NodeGfx copies the vertex range of each
 * non-indexed draw into points and counts indexed draws, RecordingShader stores each value it is
 * given under its parameter, and GroupNoter lists the groups opened. SetUp builds the animation
 * fixture, creates the recording graphics server at /sys/servers/gfx, opens the display, installs
 * the shader and adds the wind variable. TearDown undoes this in reverse before the animation
 * fixture's own teardown, and MeshFile writes x3d2 text meshes into the test folder.
 */
#include "scene/nodefixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xclass.h"
#include "scene/xscenenode.h"
#include <fstream>
#include <sstream>

X_IMPLEMENT_CLASS_NOCMDS(NodeGfx, "testgfxserver");

namespace {

// Objects made with new rather than by the kernel get their class set by hand, and that class's
// instance count is raised.
void Register(xRoot* o, const char* className)
{
    xClass* cl = xKernelServer::Instance()->FindClass(className);
    o->SetClass(cl);
    cl->InstanceCreated();
}

}  // namespace

void NodeGfx::DrawInPass(PrimitiveType)
{
    xMesh2* mesh = this->GetMesh();
    const int w = mesh->GetVertexWidth();
    // Reading starts at the first vertex of the current range, offset by the vertex width in
    // floats. Each vertex is copied as its own vector of width floats.
    const float* v = mesh->LockVertices() + this->GetVertexRangeFirst() * w;
    for (int i = 0; i < this->GetVertexRangeNum(); i++) this->points.emplace_back(v + i * w, v + (i + 1) * w);
    this->pointDraws++;
}

void NodeGfx::DrawIndexedInPass(PrimitiveType)
{
    this->indexedDraws++;
}

RecordingShader::RecordingShader()
{
    Register(this, "xshader2");
}

void RecordingShader::SetMatrix(int param, const matrix44& m)
{
    // Each call replaces the earlier value of param with 16 floats, row by row from m[0][0] to
    // m[3][3].
    std::vector<float>& v = values[param];
    v.clear();
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) v.push_back(m.m[i][j]);
}

GroupNoter::GroupNoter()
{
    Register(this, "xsceneserver");
}

bool GroupNoter::BeginGroup(xSceneNode* sceneNode, xRenderContext*)
{
    this->groups.push_back(sceneNode->GetName());
    return true;
}

void NodeTest::SetUp()
{
    AnimTest::SetUp();
    AddGfxTestClasses(ks);
    X_ADD_MODULE(ks, NodeGfx, "nodegfx");
    gfx = static_cast<NodeGfx*>(ks->New("nodegfx", "/sys/servers/gfx"));
    gfx->featureSet = xGfxServer2::DX9;
    // Nodes load their resources only while a display is open, so it is opened before any node is
    // used.
    gfx->SetDisplayOpen(true);
    scene = new GroupNoter;
    shader = new RecordingShader;
    gfx->SetShader(shader);
    rc.GetVariableContext().AddVariable(
        xVariable(xVariableServer::Instance()->GetVariableHandleByName("wind"), xFloat4{ 1.0f, 0.0f, 0.0f, 0.5f }));
}

void NodeTest::TearDown()
{
    // The shader is detached from the server before its Release, and the graphics server is
    // released through its kernel path before the animation fixture goes.
    gfx->SetShader(nullptr);
    gfx->SetDisplayOpen(false);
    shader->Release();
    scene->Release();
    ks->Lookup("/sys/servers/gfx")->Release();
    AnimTest::TearDown();
}

void NodeTest::ViewFrom(const vector3& p)
{
    matrix44 view;
    // The view is a pure translation by the negated position with no rotation, so the viewer looks
    // down -z.
    view.Translate(vector3(-p.x, -p.y, -p.z));
    gfx->SetTransform(xGfxServer2::View, view);
}

RecordingShader* NodeTest::Shader()
{
    gfx->SetShader(shader);
    shader->values.clear();
    return shader;
}

std::string NodeTest::MeshFile(const std::string& name, int width, const std::string& comps,
                               const std::vector<std::vector<float>>& vertices, const std::vector<int>& indices)
{
    std::ostringstream s;
    // The header counts triangles as indices / 3 and writes one group spanning every vertex and
    // triangle. Any trailing indices short of a triangle are skipped by the loop below.
    s << "type x3d2\nnumgroups 1\nnumvertices " << vertices.size() << "\nvertexwidth " << width << "\nnumtris "
      << indices.size() / 3 << "\nvertexcomps " << comps << "\ng 0 " << vertices.size() << " 0 "
      << indices.size() / 3 << " 0 0\n";
    for (const auto& v : vertices) {
        s << "v";
        for (float f : v) s << " " << f;
        s << "\n";
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        s << "t " << indices[i] << " " << indices[i + 1] << " " << indices[i + 2] << "\n";
    }
    const std::string path = dir.File(name);
    std::ofstream(path) << s.str();
    return path;
}
