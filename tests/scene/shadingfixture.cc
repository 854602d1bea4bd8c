/*
 * Provides the fixture for the scene graph's drawing tests. SetUp registers the class packages,
 * creates the script, variable and shadow servers, sets the file assigns, opens the display and
 * sets the camera. A test then calls OpenScene, builds nodes with Shape and Light, wraps them in
 * render contexts with Context, and draws them with Frame. TearDown undoes this in reverse: root
 * nodes hear of each context's end, the /usr tree goes, any begun scene is ended, and then the
 * servers are released.
 */
#include "scene/shadingfixture.h"
#include "app/packages.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"

void ShadingTest::SetUp()
{
    GlTest::SetUp();
    // The servers below are created by class name, so the packages must be registered first.
    x_addpackages(ks);
    // Saving needs the script server.
    ks->New("xtclserver", "/sys/servers/script");
    // These are kept in fields so TearDown can release them; the script server is not kept.
    vars = static_cast<xVariableServer*>(ks->New("xvariableserver", "/sys/servers/variable"));
    shadow = static_cast<xShadowServer*>(ks->New("xshadowserver", "/sys/servers/shadow"));
    xFileServer2* fs = ks->GetFileServer();
    ASSERT_TRUE(fs->SetAssign("data", X_HOME_DIR "/data"));
    // The display loads its own effects from "shaders:" when it opens.
    ASSERT_TRUE(fs->SetAssign("shaders", X_HOME_DIR "/data/shaders"));
    ASSERT_TRUE(fs->SetAssign("meshes", X_TEST_DATA_DIR "/scene"));
    ASSERT_TRUE(fs->SetAssign("textures", X_HOME_DIR "/export/textures"));
    // Open comes after every assign, so the display can already resolve them when it loads.
    Open();
    // The aspect is 800/600, about 1.33. The camera stands at z = 10, so a cube at the origin lies
    // well inside the 0.1 to 100 depth range.
    gfx->SetCamera(xCamera2(60.0f, 800.0f / 600.0f, 0.1f, 100.0f));
    camera.SetTranslation(vector3(0, 0, 10));
}

void ShadingTest::TearDown()
{
    // Each root node is told before contexts.clear() frees its context, so the node can drop
    // per-context state while the context still exists. A context without a root is skipped.
    for (auto& rc : contexts) {
        if (rc->GetRootNode()) rc->GetRootNode()->RenderContextDestroyed(rc.get());
    }
    contexts.clear();
    // Whatever tree the test built under /usr is released before the servers it uses.
    if (xRoot* usr = ks->Lookup("/usr")) usr->Release();
    if (scene) {
        // A test that stops mid-frame can leave the scene or the display inside a begin; each is
        // ended before the release.
        if (scene->InBeginScene()) scene->EndScene();
        if (gfx->InBeginScene()) gfx->EndScene();
        scene->Release();
    }
    if (shadow) shadow->Release();
    if (vars) vars->Release();
    GlTest::TearDown();
}

void ShadingTest::OpenScene(const std::string& renderPath)
{
    scene = static_cast<xMRTSceneServer*>(ks->New("xmrtsceneserver", "/sys/servers/scene"));
    ASSERT_TRUE(scene);
    // An empty argument falls back to the shipped render path.
    scene->SetRenderPathFilename(renderPath.empty() ? "data:shaders/dx7_renderpath.xml" : renderPath.c_str());
    ASSERT_TRUE(scene->Open());
}

std::string ShadingTest::WriteRenderPath(const std::string& body)
{
    std::string path = dir.File("rp.xml");
    // The file is always rp.xml, so a second call overwrites the first. Its shaderpath resolves
    // effect names against data:shaders.
    xtest::WriteFile(path, "<?xml version=\"1.0\"?>\n<RenderPath name=\"test\" shaderpath=\"data:shaders\">\n" + body +
                               "\n</RenderPath>\n");
    return path;
}

std::string ShadingTest::FlatEffect(const std::string& name, int passes)
{
    std::string path = dir.File(name);
    // For example, passes = 2 yields "technique t { pass p0 {...} pass p1 {...} }". Every pass
    // depth-tests with lessequal and does not blend.
    std::string technique = "technique t {";
    for (int i = 0; i < passes; i++) {
        technique += " pass p" + std::to_string(i) +
                     " { vertex = vs; fragment = ps; zenable = true; zfunc = lessequal; alphablendenable = false; }";
    }
    xtest::WriteFile(path, "include \"shaders:shared.fxh\";\n"
                           "float4 MatDiffuse = 1 0 0 1;\n"
                           "glsl vertex vs @{\n"
                           "layout(location = 0) in vec3 position;\n"
                           "void main() { gl_Position = vec4(position, 1.0) * ModelViewProjection; }\n"
                           "}@\n"
                           "glsl fragment ps @{ void main() { xColor = MatDiffuse; } }@\n" +
                               technique + " }\n");
    return path;
}

xShapeNode* ShadingTest::Shape(const char* path, const char* effect, const vector4& diffuse)
{
    auto* s = static_cast<xShapeNode*>(ks->New("xshapenode", path));
    s->SetMesh("meshes:cube.xvx2");
    // The effect is bound under the "colr" fourcc.
    s->SetShader(xMaterialNode::StringToFourCC("colr"), effect);
    s->SetVector(xShaderState::MatDiffuse, diffuse);
    return s;
}

xLightNode* ShadingTest::Light(const char* path, const vector4& ambient)
{
    auto* l = static_cast<xLightNode*>(ks->New("xlightnode", path));
    l->SetPosition(vector3(0, 0, 20));
    l->SetVector(xShaderState::LightAmbient, ambient);
    // With diffuse black, only the ambient colour lights the shape.
    l->SetVector(xShaderState::LightDiffuse, vector4(0, 0, 0, 1));
    return l;
}

xRenderContext* ShadingTest::Context(xSceneNode* root, const vector3& p)
{
    // The fixture owns the context, so the returned pointer stays valid until TearDown.
    contexts.push_back(std::make_unique<xRenderContext>());
    xRenderContext* rc = contexts.back().get();
    rc->SetRootNode(root);
    matrix44 m;
    m.SetTranslation(p);
    rc->SetTransform(m);
    // The root is told only after its transform is set.
    root->RenderContextCreated(rc);
    return rc;
}

void ShadingTest::Frame()
{
    std::vector<xRenderContext*> all;
    for (auto& rc : contexts) all.push_back(rc.get());
    Frame(all);
}

void ShadingTest::Frame(const std::vector<xRenderContext*>& which)
{
    // Each step depends on the one before it: attach after begin, render, end, then present.
    ASSERT_TRUE(scene->BeginScene(camera));
    for (xRenderContext* rc : which) scene->Attach(rc);
    scene->RenderScene();
    scene->EndScene();
    scene->PresentScene();
}
