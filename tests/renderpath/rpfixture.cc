/*
 * Test helpers for render path tests. RenderPathTest adds the variable server and the "data:" and
 * "shaders:" assigns, writes render path and effect files into the temporary folder, and reads
 * back target pixels. ScenePathTest builds a scene under "/usr": cube shape nodes, a light and a
 * caster whose shadow volume is drawn by the test's `volume` callback. Each node is the root of a
 * render context that Frame attaches to the scene server on every frame. TearDown undoes this in
 * reverse: contexts first, then "/usr", the white texture and the scene server.
 */
#include "renderpath/rpfixture.h"
#include "variable/xvariablepackage.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xclass.h"
#include "scene/xscenepackage.h"
#include <cstring>

void RenderPathTest::SetUp()
{
    GlTest::SetUp();
    x_addvariablepackage(ks);
    // Released in TearDown only when creation returned a pointer.
    vars = static_cast<xVariableServer*>(ks->New("xvariableserver", "/sys/servers/variable"));
    // The written render path names shaderpath "data:shaders", so both assigns point into the
    // repository's data folder.
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("data", X_HOME_DIR "/data"));
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("shaders", X_HOME_DIR "/data/shaders"));
}

void RenderPathTest::TearDown()
{
    // A test that stopped between BeginScene and EndScene still leaves a bound mesh, shader and
    // target; this ends the scene and unbinds them before the base fixture closes the display.
    if (gfx && gfx->IsDisplayOpen()) {
        if (gfx->InBeginScene()) gfx->EndScene();
        gfx->SetMesh(nullptr);
        gfx->SetShader(nullptr);
        gfx->SetRenderTarget(nullptr);
    }
    if (vars) vars->Release();
    GlTest::TearDown();
}

std::string RenderPathTest::WriteRenderPath(const std::string& body, const std::string& name)
{
    std::string path = dir.File(name);
    // The body goes inside a RenderPath root element named "test", so tests pass only the inner
    // elements.
    xtest::WriteFile(path, "<?xml version=\"1.0\"?>\n<RenderPath name=\"test\" shaderpath=\"data:shaders\">\n" + body +
                               "\n</RenderPath>\n");
    return path;
}

void RenderPathTest::Load(xRenderPath2& rp, const std::string& body, const std::string& name)
{
    // The file must be parsed before Open builds the path; the XML is closed afterwards because
    // Open has consumed it.
    rp.SetFilename(WriteRenderPath(body, name).c_str());
    ASSERT_TRUE(rp.OpenXml());
    ASSERT_TRUE(rp.Open());
    rp.CloseXml();
}

std::string RenderPathTest::FlatEffect(const std::string& name, const std::string& states)
{
    std::string path = dir.File(name);
    // The caller's states go inside the pass after zenable and alphablendenable are both set to
    // false.
    xtest::WriteFile(path, "include \"shaders:shared.fxh\";\n"
                           "float4 MatDiffuse = 1 0 0 1;\n"
                           "glsl vertex vs @{\n"
                           "layout(location = 0) in vec3 position;\n"
                           "void main() { gl_Position = vec4(position, 1.0) * ModelViewProjection; }\n"
                           "}@\n"
                           "glsl fragment ps @{ void main() { xColor = MatDiffuse; } }@\n"
                           "technique t { pass p { vertex = vs; fragment = ps; zenable = false; "
                           "alphablendenable = false; " +
                               states + " } }\n");
    return path;
}

const xVariable* RenderPathTest::Global(const char* name)
{
    xVariable::Handle h = vars->FindVariableHandleByName(name);
    // Unknown names give nullptr rather than an invalid-handle lookup; values come from the global
    // context only.
    return (xVariable::InvalidHandle == h) ? nullptr : vars->GetGlobalVariableContext().GetVariable(h);
}

std::vector<int> RenderPathTest::TargetPixel(xTexture2* tex, int x, int y)
{
    xTexture2::LockInfo info;
    EXPECT_TRUE(tex->Lock(xTexture2::ReadOnly, 0, info));
    // When the lock yields no pointer the result is empty, so callers comparing against three
    // values fail instead of reading memory.
    if (!info.surfPointer) return {};
    // Targets keep their top row first; B, G, R, A bytes.
    const uint8_t* p = (const uint8_t*)info.surfPointer + (size_t)y * info.surfPitch + x * 4;
    // Only R, G and B are returned, reordered from the stored B, G, R; alpha is dropped.
    std::vector<int> px = {p[2], p[1], p[0]};
    tex->Unlock(0);
    return px;
}

xTexture2* RenderPathTest::NewWhiteTexture(const char* name)
{
    xTexture2* t = gfx->NewTexture(name);
    t->SetType(xTexture2::TEXTURE_2D);
    t->SetWidth(2);
    t->SetHeight(2);
    t->SetDepth(1);
    t->SetFormat(xTexture2::A8R8G8B8);
    t->SetUsage(xTexture2::CreateEmpty);
    t->Load();
    xTexture2::LockInfo info;
    if (t->Lock(xTexture2::WriteOnly, 0, info)) {
        // Two rows of pitch bytes cover the whole 2 x 2 surface; 0xff in every byte makes each
        // texel opaque white.
        memset(info.surfPointer, 0xff, (size_t)info.surfPitch * 2);
        t->Unlock(0);
    }
    return t;
}

namespace {

// Draws the test's volume for the current light.
class VolumeNode : public xTransformNode {
public:
    explicit VolumeNode(std::function<void(const matrix44&)>* v) : volume(v)
    {
        // The node is made with new rather than through the kernel, so it takes the transform
        // node's class and counts itself as an instance by hand.
        xClass* cl = xKernelServer::Instance()->FindClass("xtransformnode");
        SetClass(cl);
        cl->InstanceCreated();
    }
    bool HasShadow() override { return true; }
    bool RenderShadowVolume(xSceneServer*, xRenderContext*, const matrix44& model) override
    {
        // An empty callback draws no volume, yet the node still reports that it rendered.
        if (*volume) (*volume)(model);
        return true;
    }
    std::function<void(const matrix44&)>* volume;
};

} // namespace

void ScenePathTest::SetUp()
{
    ShadowPathTest::SetUp();
    x_addscenepackage(ks);
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("meshes", X_TEST_DATA_DIR "/mesh"));
    ks->New("xroot", "/usr");
}

void ScenePathTest::TearDown()
{
    // Each root is told its context is going away before the contexts are freed.
    for (auto& rc : contexts) rc->GetRootNode()->RenderContextDestroyed(rc.get());
    contexts.clear();
    if (xRoot* usr = ks->Lookup("/usr")) usr->Release();
    if (white) white->Release();
    if (scene) {
        if (scene->InBeginScene()) scene->EndScene();
        if (gfx->InBeginScene()) gfx->EndScene();
        scene->Close();
        scene->Release();
    }
    ShadowPathTest::TearDown();
}

void ScenePathTest::OpenScene()
{
    xDisplayMode2 mode;
    mode.SetWindowTitle("Test");
    mode.SetWidth(800);
    mode.SetHeight(600);
    gfx->SetDisplayMode(mode);
    scene = static_cast<xMRTSceneServer*>(ks->New("xmrtsceneserver", "/sys/servers/scene"));
    scene->SetRenderPathFilename("data:shaders/dx7_renderpath.xml");
    ASSERT_TRUE(scene->Open());
    white = NewWhiteTexture("white");
}

xShapeNode* ScenePathTest::Box(const char* name, const vector4& colour, const char* effect)
{
    auto* s = static_cast<xShapeNode*>(ks->New("xshapenode", (std::string("/usr/") + name).c_str()));
    s->SetMesh("meshes:cube.xvx2");
    s->SetShader(xMaterialNode::StringToFourCC("colr"), effect);
    s->SetVector(xShaderState::MatDiffuse, colour);
    s->SetTexture(xShaderState::DiffMap0, "white");
    return s;
}

xLightNode* ScenePathTest::Light(const vector3& position, const vector4& ambient)
{
    auto* l = static_cast<xLightNode*>(ks->New("xlightnode", "/usr/light"));
    l->SetPosition(position);
    l->SetVector(xShaderState::LightAmbient, ambient);
    return l;
}

xSceneNode* ScenePathTest::Caster()
{
    auto* node = new VolumeNode(&this->volume);
    // The caster is placed under "/usr" before it is named, as a child of the root that TearDown
    // releases.
    ks->Lookup("/usr")->AddTail(node);
    node->SetName("caster");
    return node;
}

void ScenePathTest::Context(xSceneNode* root, const matrix44& m)
{
    contexts.push_back(std::make_unique<xRenderContext>());
    contexts.back()->SetRootNode(root);
    contexts.back()->SetTransform(m);
    // The fixture owns each context through `contexts`; the root is notified once it has its root
    // node and transform.
    root->RenderContextCreated(contexts.back().get());
}

bool ScenePathTest::Frame(const matrix44& camera)
{
    // When BeginScene fails nothing is attached or drawn; otherwise every context is attached
    // again on each frame.
    if (!scene->BeginScene(camera)) return false;
    for (auto& rc : contexts) scene->Attach(rc.get());
    scene->RenderScene();
    scene->EndScene();
    return scene->PresentScene();
}
