//------------------------------------------------------------------------------
//  Render paths during a frame: the quad and the targets passes draw into,
//  bound variables, the shadow condition and the GUI pass.
//------------------------------------------------------------------------------
#include "renderpath/rpfixture.h"
#include "gfx2/gl/xd3d9mesh.h"
#include "gfx2/xdynamicmesh.h"
#include "gui/xguiserver.h"
#include "gui/xguipackage.h"
#include "gui/xguiwindow.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include <epoxy/gl.h>

namespace {

// Runs every pass once; the phases' results are not used.
void RunPasses(xRenderPath2& rp, std::vector<int>* phases = nullptr, std::vector<bool>* ends = nullptr)
{
    // Begin returns the number of passes. Each pass's Begin returns its phase count, and End
    // returns whether the pass ran.
    int n = rp.Begin();
    for (int i = 0; i < n; i++) {
        int m = rp.GetPass(i).Begin(&rp);
        bool e = rp.GetPass(i).End();
        if (phases) phases->push_back(m);
        if (ends) ends->push_back(e);
    }
    rp.End();
}

// The first n values of a GL buffer.
template<class T> std::vector<T> BufferValues(uint32_t buffer, int n)
{
    std::vector<T> out(n);
    // Binding to GL_COPY_READ_BUFFER leaves the array and element array bindings untouched. A GL
    // context must be current.
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    // Reads n*sizeof(T) bytes from offset 0, so the buffer must hold at least that many.
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, n * sizeof(T), out.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return out;
}

// Expected RGB triples as RgbAt and TargetPixel return them.
const std::vector<int> Red = {255, 0, 0};
const std::vector<int> Green = {0, 255, 0};

} // namespace

TEST_F(RenderPathTest, QuadCoversEveryPixelOfItsTargetAndTheBackBufferFollows)
{
    Open();
    std::string red = FlatEffect("red.fx");
    std::string green = FlatEffect("green.fx");
    xRenderPath2 rp;
    // The first pass draws red into a 400x300 target cleared blue. The second draws green, set
    // through MatDiffuse, onto the back buffer.
    Load(rp, "<RenderTarget name='rt' format='X8R8G8B8' width='400' height='300'/>"
             "<Pass renderTarget='rt' shader='" + red + "' drawQuad='true' clearColor='0 0 1 1'/>"
             "<Pass shader='" + green + "' drawQuad='true' clearColor='0 0 0 1'>"
             "<Float4 name='MatDiffuse' value='0 1 0 1'/></Pass>");
    ASSERT_EQ(2, rp.Begin());
    xRpPass& first = rp.GetPass(0);
    // A pass with no phases returns 0 from Begin and still draws its quad.
    ASSERT_EQ(0, first.Begin(&rp));
    EXPECT_TRUE(first.End());

    xD3D9Mesh* quad = static_cast<xD3D9Mesh*>(first.GetQuadMesh());
    ASSERT_TRUE(quad);
    // Both passes share one quad mesh, which is resized for each target.
    EXPECT_EQ(quad, rp.GetPass(1).GetQuadMesh());
    EXPECT_STREQ("_rpmesh", quad->GetResourceName());
    EXPECT_EQ(xMesh2::Dynamic, quad->GetUsage());
    EXPECT_EQ(xMesh2::Coord | xMesh2::Uv0, quad->GetVertexComponents());
    // With coordinates and one uv set each vertex is 5 floats, so 4 vertices make 20 and vertex 3
    // starts at float 15.
    std::vector<float> v = BufferValues<float>(quad->GetVertexBuffer(), 20);
    // For the 400x300 target, vertex 3 sits at x = 1 - 1/400 = 0.9975 and y = 1/300 - 1 ≈
    // -0.99667. Its uv is 1 - 0.5/400 = 0.99875 and 1 - 0.5/300 ≈ 0.99833. Vertex 0 stays at the
    // corner (-1, 1).
    const float vertex3[5] = {1.0f - 1.0f / 400.0f, 1.0f / 300.0f - 1.0f, 0.0f, 1.0f - 0.5f / 400.0f,
                              1.0f - 0.5f / 300.0f};
    for (int i = 0; i < 5; i++) EXPECT_EQ(vertex3[i], v[15 + i]) << i;
    EXPECT_NEAR(0.9975f, v[15], 1e-6);
    EXPECT_NEAR(-0.99666f, v[16], 1e-5);
    EXPECT_NEAR(0.99875f, v[18], 1e-6);
    EXPECT_NEAR(0.99833f, v[19], 1e-5);
    EXPECT_EQ(-1.0f, v[0]);
    EXPECT_EQ(1.0f, v[1]);
    // Two triangles, 0 1 2 and 1 3 2, make up the quad.
    EXPECT_EQ(std::vector<ushort>({0, 1, 2, 1, 3, 2}), BufferValues<ushort>(quad->GetIndexBuffer(), 6));

    xTexture2* target = rp.FindRenderTarget("rt")->texture.Get();
    // Every corner and the centre come out red, so the blue clear shows nowhere.
    for (auto xy : {std::make_pair(0, 0), {399, 0}, {0, 299}, {399, 299}, {200, 150}}) {
        EXPECT_EQ(Red, TargetPixel(target, xy.first, xy.second)) << xy.first << "," << xy.second;
    }

    // No renderTarget: the back buffer again, with the quad of its size.
    xRpPass& second = rp.GetPass(1);
    ASSERT_EQ(0, second.Begin(&rp));
    // A null render target stands for the back buffer.
    EXPECT_EQ(nullptr, gfx->GetRenderTarget());
    EXPECT_TRUE(second.End());
    rp.End();
    for (auto xy : {std::make_pair(0, 0), {799, 0}, {0, 599}, {799, 599}, {400, 300}}) {
        EXPECT_EQ(Green, RgbAt(xy.first, xy.second)) << xy.first << "," << xy.second;
    }
    // Drawing to the back buffer leaves the target's pixels as they were.
    EXPECT_EQ(Red, TargetPixel(target, 399, 299));
    // The passes pop every transform they push.
    EXPECT_EQ(0, gfx->GetTransformStackDepth(xGfxServer2::Model));
    EXPECT_EQ(0, gfx->GetTransformStackDepth(xGfxServer2::Projection));
    rp.Close();
}

TEST_F(RenderPathTest, BoundVariablesCopyMatricesReferenceTexturesAndSkipOtherObjects)
{
    Open();
    xRenderPath2 rp;
    // The element types differ from the variables' values. TextureTransform0 is a Float bound to a
    // matrix, and AlphaRef is an Int bound to the float global count.
    Load(rp, "<Float name='count' value='2'/>"
             "<Pass shader='" + FlatEffect("flat.fx") + "'>"
             "<Float4 name='MatDiffuse' variable='tint'/><Texture name='DiffMap0' variable='tex'/>"
             "<Float name='TextureTransform0' variable='mat'/><Int name='AlphaRef' variable='count'/></Pass>");
    xVariableContext& globals = vars->GetGlobalVariableContext();
    matrix44 m;
    m.m[3][0] = 5.0f;
    xTexture2* tex = NewWhiteTexture();
    // The variables are added after Load; their values are looked up by handle only when a pass
    // begins.
    globals.AddVariable(xVariable(vars->FindVariableHandleByName("tint"), vector4(0.5f, 0.25f, 0, 1)));
    globals.AddVariable(xVariable(vars->FindVariableHandleByName("tex"), static_cast<xRoot*>(tex)));
    globals.AddVariable(xVariable(vars->FindVariableHandleByName("mat"), m));

    RunPasses(rp);
    xRpPass& pass = rp.GetPass(0);
    const xShaderParams& params = pass.shaderParams;
    // The argument takes the type of the variable's value, so the Int element becomes a Float
    // holding 2.
    EXPECT_EQ(xShaderArg::Float, params.GetArg(xShaderState::AlphaRef).GetType());
    EXPECT_EQ(2.0f, params.GetArg(xShaderState::AlphaRef).GetFloat());
    xFloat4 tint = params.GetArg(xShaderState::MatDiffuse).GetFloat4();
    EXPECT_EQ(0.25f, tint.y);
    EXPECT_EQ(tex, params.GetArg(xShaderState::DiffMap0).GetTexture());
    EXPECT_EQ(xShaderArg::Matrix44, params.GetArg(xShaderState::TextureTransform0).GetType());

    // The matrix was copied: a change of the variable shows only at the
    // next Begin. The texture is referenced: it is gone when it dies.
    globals.GetVariable(vars->FindVariableHandleByName("mat"))->SetMatrix(matrix44());
    // Changing the variable after Begin leaves the argument at the copied translation of 5.
    EXPECT_EQ(5.0f, params.GetArg(xShaderState::TextureTransform0).GetMatrix44().m[3][0]);
    tex->Release();
    EXPECT_EQ(nullptr, params.GetArg(xShaderState::DiffMap0).GetTexture());

    // Another object where a texture belongs is left out, with a message.
    xRoot* notATexture = ks->New("xroot", "/notatexture");
    globals.GetVariable(vars->FindVariableHandleByName("tex"))->SetObj(notATexture);
    globals.GetVariable(vars->FindVariableHandleByName("tint"))->SetVector4(vector4(1, 1, 1, 1));
    RunPasses(rp);
    // The bound object is checked for being a texture. When that fails, the argument is cleared
    // and a message names the variable and the object.
    EXPECT_TRUE(log.Has("variable 'tex' holds 'notatexture', which is not a texture")) << log.text;
    EXPECT_EQ(nullptr, params.GetArg(xShaderState::DiffMap0).GetTexture());
    // The pass's other bindings still update: tint now has y 1, and mat is the identity with
    // translation 0.
    EXPECT_EQ(1.0f, params.GetArg(xShaderState::MatDiffuse).GetFloat4().y);
    EXPECT_EQ(0.0f, params.GetArg(xShaderState::TextureTransform0).GetMatrix44().m[3][0]);
    notATexture->Release();
    rp.Close();
}

TEST_F(RenderPathTest, ShadowConditionWithoutShadowServerSkipsThePass)
{
    Open();
    xRenderPath2 rp;
    Load(rp, "<RenderTarget name='rt' format='X8R8G8B8' relSize='0.5'/>"
             "<Pass name='cond' shadowEnabledCondition='true' clearColor='1 0 0 1'>"
             "<Phase shader='shaders:phase_opaque.fx' fourcc='colr' sort='None'/></Pass>"
             "<Pass name='plain' clearColor='0 1 0 1'><Phase shader='shaders:phase_opaque.fx' fourcc='colr' sort='None'/></Pass>");
    xTexture2* target = rp.FindRenderTarget("rt")->texture.Get();
    // This target, set before the path runs, is what a skipped pass must leave in place.
    gfx->SetRenderTarget(target);
    ASSERT_EQ(2, rp.Begin());
    // Without a shadow server the condition fails. The pass reports 0 phases although it has one,
    // begins no scene, changes no target, and its End returns false.
    EXPECT_EQ(0, rp.GetPass(0).Begin(&rp));
    EXPECT_EQ(target, gfx->GetRenderTarget());
    EXPECT_FALSE(gfx->InBeginScene());
    EXPECT_FALSE(rp.GetPass(0).End());
    EXPECT_EQ(1, rp.GetPass(1).Begin(&rp));
    EXPECT_TRUE(rp.GetPass(1).End());
    rp.End();
    // Only the second pass cleared, to green; the red clear never ran.
    EXPECT_EQ(Green, RgbAt(10, 10));
    rp.Close();
}

namespace {

// Counts the GUI passes' calls.
class RecordingGuiServer : public xGuiServer {
public:
    // Counts each call and notes whether it comes inside BeginScene, then draws as the base server
    // does.
    void Render() override
    {
        renders++;
        inScene = xGfxServer2::Instance()->InBeginScene();
        xGuiServer::Render();
    }
    int renders = 0;
    bool inScene = false;
};

} // namespace

X_IMPLEMENT_CLASS_NOCMDS(RecordingGuiServer, "xguiserver");

TEST_F(RenderPathTest, GuiPassRendersTheGuiServerInsideItsScene)
{
    x_addguipackage(ks);
    X_ADD_MODULE(ks, RecordingGuiServer, "recordingguiserver");
    // Created at /sys/servers/gui, it takes the place of the standard GUI server, so the GUI pass
    // calls its Render.
    auto* gui = static_cast<RecordingGuiServer*>(ks->New("recordingguiserver", "/sys/servers/gui"));
    ASSERT_TRUE(gui->Open());
    Open();
    xRenderPath2 rp;
    Load(rp, "<Pass clearColor='0 1 0 1'/><Pass shader='shaders:pass_gui.fx' drawGui='true'/>");
    RunPasses(rp);
    RunPasses(rp);
    // Two frames give two calls: only the drawGui pass renders the GUI, once per frame.
    EXPECT_EQ(2, gui->renders);
    EXPECT_TRUE(gui->inScene);
    // Without a root window the GUI draws nothing.
    EXPECT_EQ(nullptr, gui->GetRootWindow());
    EXPECT_EQ(Green, RgbAt(400, 300));
    rp.Close();
    gui->Release();
}

// What an opaque window at the screen's edge covers is left out of the
// passes that draw the scene into the back buffer, not of a pass into a
// render target nor of the GUI pass; the band is lifted after each pass.
TEST_F(RenderPathTest, ScenePassesLeaveOutWhatOpaqueGuiCovers)
{
    x_addguipackage(ks);
    auto* gui = static_cast<xGuiServer*>(ks->New("xguiserver", "/sys/servers/gui"));
    ASSERT_TRUE(gui->Open());
    Open();
    // A root window is created under the server's root path and made the root, so the bar has a
    // parent.
    ks->New("xguiwindow", (std::string(gui->GetRootPath()) + "/root").c_str());
    gui->SetRootWindow("root");
    auto* bar = static_cast<xGuiWindow*>(gui->NewWindow("xguiwindow", true));
    // The bar covers the right quarter; at 800 pixels wide that begins at column 600.
    bar->SetRect(xGuiRect(0.75f, 0.0f, 1.0f, 1.0f));
    bar->SetOpaque(true);
    const std::string red = FlatEffect("red.fx");
    xRenderPath2 rp;
    Load(rp, "<RenderTarget name='rt' format='X8R8G8B8' width='400' height='300'/>"
             "<Pass renderTarget='rt' shader='" + red + "' drawQuad='true' clearColor='0 0 1 1'/>"
             "<Pass shader='" + red + "' drawQuad='true' clearColor='0 1 0 1'/>"
             "<Pass shader='shaders:pass_gui.fx' drawGui='true'/>");
    RunPasses(rp);
    xTexture2* target = rp.FindRenderTarget("rt")->texture.Get();
    // The pass into the render target draws its full width despite the bar.
    EXPECT_EQ(Red, TargetPixel(target, 399, 150));
    // The bar starts at column 600; one more column is drawn below it.
    for (int x : {0, 300, 599, 600}) EXPECT_EQ(Red, RgbAt(x, 300)) << x;
    for (int x : {602, 700, 799}) EXPECT_EQ(Green, RgbAt(x, 300)) << x;
    EXPECT_EQ(Green, RgbAt(799, 0));
    EXPECT_EQ(Green, RgbAt(799, 599));
    // The scissor test is switched off again after the passes.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    bar->Hide();
    // Once hidden, the bar covers nothing and the red quad fills the back buffer again.
    RunPasses(rp);
    EXPECT_EQ(Red, RgbAt(700, 300));
    rp.Close();
    gui->Release();
}

TEST_F(RenderPathTest, GuiEffectDrawsTexturedQuadsThroughADynamicMeshInsideTheGuiPass)
{
    Open();
    xRenderPath2 rp;
    // The clear sets depth to 1, so a GUI quad at depth 0.5 lies in front of it.
    Load(rp, "<Pass clearColor='0 0 1 1' clearDepth='1'/><Pass shader='shaders:pass_gui.fx' drawGui='true'/>");
    xShader2* gui = gfx->NewShader("shaders:gui.fx");
    gui->SetFilename("shaders:gui.fx");
    ASSERT_TRUE(gui->Load());
    xTexture2* white = NewWhiteTexture();
    xDynamicMesh mesh;
    // Position, normal and one uv set make 8 floats per vertex, the layout written below.
    mesh.Initialize(xGfxServer2::TriangleList, xMesh2::Coord | xMesh2::Normal | xMesh2::Uv0, 0, false);
    ASSERT_TRUE(mesh.IsValid());

    ASSERT_EQ(2, rp.Begin());
    rp.GetPass(0).Begin(&rp);
    rp.GetPass(0).End();
    // The GUI pass has no phases; the drawing happens between its Begin and End.
    ASSERT_EQ(0, rp.GetPass(1).Begin(&rp));
    gui->SetTexture(xShaderState::DiffMap0, white);
    gui->SetVector4(xShaderState::MatDiffuse, vector4(1, 0, 0, 1));
    matrix44 identity;
    // Identity transforms make the corner values clip-space coordinates. They are popped in
    // reverse order.
    for (auto t : {xGfxServer2::Model, xGfxServer2::View, xGfxServer2::Projection}) gfx->PushTransform(t, identity);
    gfx->SetShader(gui);
    // Begin(true) returns the technique's pass count, one here.
    ASSERT_EQ(1, gui->Begin(true));
    gui->BeginPass(0);
    float* v = nullptr;
    int maxVertices = 0;
    // Begin hands out the vertex pointer and its capacity; End(6) then draws the six vertices
    // written.
    mesh.Begin(v, maxVertices);
    ASSERT_GE(maxVertices, 6);
    // The left half of the screen, in front of the scene's depth, as the
    // GUI's two triangles (position, normal, texture coordinate).
    const float corners[6][2] = {{-1, 1}, {0, 1}, {0, -1}, {-1, 1}, {0, -1}, {-1, -1}};
    for (int i = 0; i < 6; i++) {
        // Each vertex is x, y, depth 0.5, normal (0, 0, 1) and uv (0.5, 0.5). The uv samples the
        // white texture's middle, so the colour comes from MatDiffuse.
        const float vertex[8] = {corners[i][0], corners[i][1], 0.5f, 0, 0, 1, 0.5f, 0.5f};
        memcpy(v + 8 * i, vertex, sizeof(vertex));
    }
    mesh.End(6);
    gui->EndPass();
    gui->End();
    for (auto t : {xGfxServer2::Projection, xGfxServer2::View, xGfxServer2::Model}) gfx->PopTransform(t);
    EXPECT_TRUE(rp.GetPass(1).End());
    rp.End();
    // The left half is red from the tinted GUI quad; the right half keeps the blue clear.
    EXPECT_EQ(Red, RgbAt(100, 300));
    EXPECT_EQ(std::vector<int>({0, 0, 255}), RgbAt(700, 300));
    white->Release();
    gui->Release();
    rp.Close();
}

TEST_F(RenderPathTest, PassWithoutShaderDrawsItsQuadWithTheCurrentShader)
{
    Open();
    xRenderPath2 rp;
    Load(rp, "<Pass clearColor='0 0 1 1' drawQuad='true'/>");
    // The fragment shader writes green whatever the uv.
    xShader2* green = LoadEffect(
        "include \"shaders:shared.fxh\";\n"
        "glsl vertex vs @{ layout(location = 0) in vec3 position;\n"
        "void main() { gl_Position = vec4(position, 1.0) * ModelViewProjection; } }@\n"
        "glsl fragment ps @{ void main() { xColor = vec4(0.0, 1.0, 0.0, 1.0); } }@\n"
        "technique t { pass p { vertex = vs; fragment = ps; zenable = false; } }\n");
    ASSERT_EQ(1, rp.Begin());
    // The caller's shader pass is open around the pass.
    gfx->SetShader(green);
    ASSERT_EQ(1, green->Begin(true));
    green->BeginPass(0);
    // With no shader of its own, the pass draws its quad with the shader that is already active.
    EXPECT_EQ(0, rp.GetPass(0).Begin(&rp));
    EXPECT_TRUE(rp.GetPass(0).End());
    green->EndPass();
    green->End();
    rp.End();
    // GetShader stays null, so the pass loaded no shader to replace the caller's.
    EXPECT_EQ(nullptr, rp.GetPass(0).GetShader());
    // Green corners show that the quad covered the whole blue clear.
    EXPECT_EQ(Green, RgbAt(0, 0));
    EXPECT_EQ(Green, RgbAt(799, 599));
    rp.Close();
}
