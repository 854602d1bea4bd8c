//------------------------------------------------------------------------------
//  The server's overlay drawing: line strips in 3D and in pixels, the five
//  shapes through the shape shader (and the quadtree's debug boxes through
//  them), what happens to lights and shapes without the server's shaders,
//  screenshots, and one frame that puts all of it together.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "gfx2/gl/xd3d9shader.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "util/xquadtree.h"
#include <epoxy/gl.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

typedef std::vector<int> Rgb;

class OverlayTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ASSERT_TRUE(ks->GetFileServer()->SetAssign("shaders", X_TEST_DATA_DIR "/../../data/shaders"));
        Open();
    }
    void TearDown() override
    {
        if (gfx->IsDisplayOpen()) {
            if (gfx->InBeginScene()) gfx->EndScene();
            gfx->SetMesh(nullptr);
            gfx->SetRenderTarget(nullptr);
        }
        gfx->SetShader(nullptr);
        gfx->SetInstanceStream(nullptr);
        for (xResource* r : owned) r->Release();
        GlTest::TearDown();
    }
    // An 8 x 8 A8R8G8B8 texture with the colour of each texel; null when it
    // cannot be made.
    xTexture2* Texture8(const char* name, const std::function<uint32_t(int, int)>& argbAt)
    {
        xTexture2* tex = gfx->NewTexture(name);
        owned.push_back(tex);
        tex->SetType(xTexture2::TEXTURE_2D);
        tex->SetWidth(8);
        tex->SetHeight(8);
        tex->SetFormat(xTexture2::A8R8G8B8);
        tex->SetUsage(xTexture2::CreateEmpty | xTexture2::Dynamic);
        xTexture2::LockInfo info;
        if (!tex->Load() || !tex->Lock(xTexture2::WriteOnly, 0, info)) return nullptr;
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++) {
                const uint32_t argb = argbAt(x, y);
                memcpy((uint8_t*)info.surfPointer + y * info.surfPitch + x * 4, &argb, 4);
            }
        }
        tex->Unlock(0);
        return tex;
    }
    Rgb Pixel(int x, int y)
    {
        uint8_t rgba[4] = {0, 0, 0, 0};
        EXPECT_TRUE(gfx->ReadBackBufferPixel(x, y, rgba));
        return {rgba[0], rgba[1], rgba[2]};
    }
    // Looking down -z from z = 5 at a 4 x 3 orthogonal view: the world
    // point (x, y) shows at pixel (400 + 200 x, 300 - 200 y).
    void Ortho()
    {
        xCamera2 cam;
        cam.SetType(xCamera2::Orthogonal);
        cam.SetWidth(4.0f);
        cam.SetHeight(3.0f);
        cam.SetNearPlane(0.1f);
        cam.SetFarPlane(100.0f);
        gfx->SetCamera(cam);
        matrix44 view;
        view.SetTranslation(vector3(0, 0, -5));
        gfx->SetTransform(xGfxServer2::View, view);
    }
    static matrix44 Place(float scale, float x, float y)
    {
        matrix44 m;
        m.Scale(vector3(scale, scale, scale));
        m.SetTranslation(vector3(x, y, 0));
        return m;
    }
    // A quad of clip-space corners (left, top) to (right, bottom) with
    // texture coordinates 0..1 from the top left.
    xMesh2* Quad(float left, float top, float right, float bottom)
    {
        xMesh2* m = gfx->NewMesh(nullptr);
        m->SetVertexComponents(xMesh2::Coord | xMesh2::Uv0);
        m->SetNumVertices(4);
        m->SetNumIndices(6);
        EXPECT_TRUE(m->Load());
        const float v[20] = {left, top, 0.5f, 0, 0, right, top, 0.5f, 1, 0,
                             left, bottom, 0.5f, 0, 1, right, bottom, 0.5f, 1, 1};
        float* pv = m->LockVertices();
        memcpy(pv, v, sizeof(v));
        m->UnlockVertices();
        const ushort ix[6] = {0, 2, 1, 1, 2, 3};
        ushort* pi = m->LockIndices();
        memcpy(pi, ix, sizeof(ix));
        m->UnlockIndices();
        owned.push_back(m);
        return m;
    }
    void DrawQuad(xMesh2* quad, xShader2* shader)
    {
        gfx->SetMesh(quad);
        gfx->SetShader(shader);
        gfx->SetVertexRange(0, 4);
        gfx->SetIndexRange(0, 6);
        gfx->DrawIndexed(xGfxServer2::TriangleList);
    }

    xtest::TempDir dir;
    std::vector<xResource*> owned;
};

const char* TexturedEffect = "texture2d DiffMap0 { minfilter = point; magfilter = point; mipfilter = none; };\n"
                             "glsl vertex vs @{\n"
                             "layout(location = 0) in vec3 position;\n"
                             "layout(location = 2) in vec2 uv;\n"
                             "out vec2 texCoord;\n"
                             "void main() { texCoord = uv; gl_Position = vec4(position, 1.0); }\n"
                             "}@\n"
                             "glsl fragment ps @{\n"
                             "in vec2 texCoord;\n"
                             "void main() { xColor = texture(DiffMap0, texCoord); }\n"
                             "}@\n"
                             "technique t { pass p { vertex = vs; fragment = ps; cullmode = none; zenable = false;"
                             " alphablendenable = false; } }\n";

} // namespace

TEST_F(OverlayTest, LineStripsIn3dAndInPixelsRestoreTheState)
{
    Ortho();
    gfx->SetTransform(xGfxServer2::Model, matrix44());
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    glEnable(GL_DEPTH_TEST);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    gfx->BeginLines();
    const vector2 corner[3] = {vector2(100, 100), vector2(300, 100), vector2(300, 200)};
    gfx->DrawLines2d(corner, 3, vector4(1, 0, 0, 1));
    // World y = -1 is pixel row 500.
    const vector3 floor[2] = {vector3(-1, -1, 0), vector3(1, -1, 0)};
    gfx->DrawLines3d(floor, 2, vector4(0, 1, 0, 1));
    gfx->EndLines();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint after = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &after);
    EXPECT_EQ(program, after);
    gfx->EndScene();

    struct Expect {
        int x, y;
        Rgb rgb;
    };
    const Expect expected[] = {
        {200, 100, {255, 0, 0}}, {300, 150, {255, 0, 0}}, {200, 102, {0, 0, 0}}, {302, 150, {0, 0, 0}},
        {400, 500, {0, 255, 0}}, {400, 498, {0, 0, 0}},   {150, 500, {0, 0, 0}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(std::to_string(e.x) + ", " + std::to_string(e.y));
        EXPECT_EQ(e.rgb, Pixel(e.x, e.y));
    }
}

TEST_F(OverlayTest, BrokenLineAndShapeCallsEndTheProgram)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const vector2 p2[2] = {vector2(0, 0), vector2(10, 10)};
    const vector3 p3[2] = {vector3(0, 0, 0), vector3(1, 1, 1)};
    const vector4 c(1, 1, 1, 1);
    gfx->BeginLines();
    X_EXPECT_FATAL(gfx->DrawLines2d(nullptr, 2, c), "vertexList");
    X_EXPECT_FATAL(gfx->DrawLines3d(p3, 0, c), "numVertices > 0");
    gfx->EndLines();
    X_EXPECT_FATAL(gfx->DrawLines2d(p2, 2, c), "this->inBeginLines");
    X_EXPECT_FATAL(gfx->DrawShape(xGfxServer2::BoxShape, matrix44(), c), "this->inBeginShapes");
    gfx->BeginShapes();
    X_EXPECT_FATAL(gfx->DrawShape(5, matrix44(), c), "this->shapeMeshes\\[type\\]");
    gfx->EndShapes();
}

TEST_F(OverlayTest, EachShapeDrawsLitFromTheFrontAndUnitSized)
{
    struct Case {
        int type;
        float scale;
        int insideX, insideY;   // front-lit in the shape's colour
        int outsideX, outsideY; // just beyond its size
    };
    const Case cases[] = {
        // Edge 1 scaled by 2: 200 pixels either side.
        {xGfxServer2::BoxShape, 2.0f, 400, 300, 615, 300},
        // Radius 1, its cap facing the eye.
        {xGfxServer2::CylinderShape, 1.0f, 400, 300, 615, 300},
        {xGfxServer2::SphereShape, 1.0f, 400, 300, 615, 300},
        // A tube of radius 1 around a ring of 0.5: the top of the tube over
        // the ring, at most 1.5 out.
        {xGfxServer2::TorusShape, 1.0f, 500, 300, 715, 300},
        {xGfxServer2::TeapotShape, 1.0f, 400, 300, 400, 140},
    };
    Ortho();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(gfx->HasShapeMesh(c.type));
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(7, 0, 0, 0, 1, 1, 0);
        gfx->BeginShapes();
        gfx->DrawShape(c.type, Place(c.scale, 0, 0), vector4(1, 0, 0, 1));
        gfx->EndShapes();
        EXPECT_EQ(0, gfx->GetTransformStackDepth(xGfxServer2::Model));
        // The near side shows, not the far side of a shape turned inside
        // out: depth grows linearly from z = 4.9 (0) to z = -95 (1).
        float depth = 1.0f;
        glReadPixels(c.insideX, GlReadRow(c.insideY), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_LT(depth, (4.9f - 0.25f) / 99.9f);
        gfx->EndScene();
        Rgb in = Pixel(c.insideX, c.insideY);
        // A face turned away (wrong winding or normal) is lit by half.
        EXPECT_GE(in[0], 220);
        EXPECT_EQ(0, in[1]);
        EXPECT_EQ((Rgb{0, 0, 0}), Pixel(c.outsideX, c.outsideY));
        gfx->PresentScene();
    }
}

TEST_F(OverlayTest, QuadTreeDebugBoxesDrawThroughTheServer)
{
    Ortho();
    xQuadTree tree;
    tree.Initialize(1, bbox3(vector3(0, 0, 0), vector3(1, 1, 1)));
    ASSERT_EQ(static_cast<xShapeDrawer*>(gfx), xShapeDrawer::Current());
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    tree.RenderDebug(gfx->GetTransform(xGfxServer2::ViewProjection));
    gfx->EndScene();
    // The leaf lies wholly in view: red at a fifth of full strength.
    Rgb p = Pixel(400, 300);
    EXPECT_GE(p[0], 40);
    EXPECT_EQ(0, p[1]);
    EXPECT_EQ((Rgb{0, 0, 0}), Pixel(750, 300));
}

TEST_F(OverlayTest, SharedPositionsAreTheTranslationRowsOfTheirInverses)
{
    const xShaderParams& values = static_cast<xD3D9Shader*>(gfx->GetSharedShader())->GetCurParams();
    auto at = [&](int param) {
        xFloat4 f = values.GetArg(param).GetFloat4();
        return std::vector<float>{f.x, f.y, f.z};
    };
    // The eye at (1, 2, 3), the model moved by (0, 0, 1), the light at
    // (4, 0, 0): positions seen from the model are relative to it.
    matrix44 view;
    view.SetTranslation(vector3(-1, -2, -3));
    gfx->SetTransform(xGfxServer2::View, view);
    matrix44 model;
    model.SetTranslation(vector3(0, 0, 1));
    gfx->SetTransform(xGfxServer2::Model, model);
    float before = (float)ks->GetTimeServer()->GetTime();
    ASSERT_TRUE(gfx->BeginScene());
    float after = (float)ks->GetTimeServer()->GetTime();
    xLight light;
    light.transform.SetTranslation(vector3(4, 0, 0));
    light.diffuse = vector4(0.5f, 0.25f, 0.125f, 1);
    light.ambient = vector4(0.1f, 0.2f, 0.3f, 1);
    EXPECT_EQ(1, gfx->AddLight(light));
    xLight second;
    second.diffuse = vector4(1, 1, 1, 1);
    EXPECT_EQ(2, gfx->AddLight(second));
    gfx->EndScene();

    EXPECT_EQ((std::vector<float>{1, 2, 3}), at(xShaderState::EyePos));
    EXPECT_EQ((std::vector<float>{1, 2, 2}), at(xShaderState::ModelEyePos));
    EXPECT_EQ((std::vector<float>{4, 0, 0}), at(xShaderState::LightPos));
    EXPECT_EQ((std::vector<float>{4, 0, -1}), at(xShaderState::ModelLightPos));
    // Only the frame's first light reaches the colours.
    EXPECT_EQ((std::vector<float>{0.5f, 0.25f, 0.125f}), at(xShaderState::LightDiffuse));
    EXPECT_EQ((std::vector<float>{0.1f, 0.2f, 0.3f}), at(xShaderState::LightAmbient));
    // Time is the time server's at the beginning of the scene.
    EXPECT_LE(before, values.GetArg(xShaderState::Time).GetFloat());
    EXPECT_GE(after, values.GetArg(xShaderState::Time).GetFloat());
}

TEST_F(OverlayTest, LightsAndShapesWithoutTheServersShadersDoNothing)
{
    Ortho();
    xLight light;
    light.diffuse = vector4(0.5f, 0.25f, 0, 1);
    // The reset fails: the shared and shape shaders are gone until the next.
    gfx->SimulateDeviceLoss(0, 1);
    EXPECT_FALSE(gfx->BeginScene());
    ASSERT_EQ(nullptr, gfx->GetSharedShader());
    ASSERT_EQ(nullptr, gfx->GetShapeShader());
    EXPECT_EQ(1, gfx->AddLight(light));
    gfx->BeginShapes();
    gfx->DrawShape(xGfxServer2::SphereShape, matrix44(), vector4(1, 1, 1, 1));
    gfx->EndShapes();
    EXPECT_FALSE(gfx->InBeginShapes());

    // The next frame resets the device and shapes draw again.
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(1, gfx->AddLight(light));
    const xShaderParams& values = static_cast<xD3D9Shader*>(gfx->GetSharedShader())->GetCurParams();
    EXPECT_EQ(0.25f, values.GetArg(xShaderState::LightDiffuse).GetFloat4().y);
    gfx->BeginShapes();
    gfx->DrawShape(xGfxServer2::SphereShape, matrix44(), vector4(1, 1, 1, 1));
    gfx->EndShapes();
    gfx->EndScene();
    EXPECT_GE(Pixel(400, 300)[1], 220);

    // A closed display has neither.
    gfx->CloseDisplay();
    gfx->AddLight(light);
    gfx->BeginShapes();
    gfx->DrawShape(xGfxServer2::BoxShape, matrix44(), vector4(1, 1, 1, 1));
    gfx->EndShapes();
}

TEST_F(OverlayTest, AnInstanceStreamThatIsNotLoadedEndsTheDraw)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    xMesh2* quad = Quad(-1, 1, 1, -1);
    xInstanceStream* stream = gfx->NewInstanceStream(nullptr);
    owned.push_back(stream);
    xShader2* shape = gfx->GetShapeShader();
    ASSERT_TRUE(shape);
    ASSERT_TRUE(gfx->BeginScene());
    gfx->SetMesh(quad);
    gfx->SetShader(shape);
    gfx->SetInstanceStream(stream);
    gfx->SetIndexRange(0, 6);
    X_EXPECT_FATAL(gfx->DrawIndexedInPass(xGfxServer2::TriangleList), "this->refInstanceStream->IsValid\\(\\)");
}

TEST_F(OverlayTest, ScreenshotsShowTheLastPresentedFrameOrFailWithTheirText)
{
    // A red frame is presented, a green one begun: the picture is red.
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 1, 0, 0, 1, 1, 0);
    gfx->EndScene();
    gfx->PresentScene();
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 0, 1, 0, 1, 1, 0);
    std::string shot = dir.File("red.bmp");
    EXPECT_TRUE(gfx->Screenshot(shot.c_str()));
    gfx->EndScene();
    std::string bmp = xtest::ReadFile(shot);
    ASSERT_EQ(54u + 800u * 600u * 3u, bmp.size());
    // Blue, green, red of the first pixel.
    EXPECT_EQ(std::string("\x00\x00\xff", 3), bmp.substr(54, 3));

    std::string missing = dir.File("no/such/folder/x.bmp");
    EXPECT_FALSE(gfx->Screenshot(missing.c_str()));
    EXPECT_TRUE(log.Has("xD3D9Server::Screenshot(): Failed to save file '" + missing + "'!"));
    gfx->CloseDisplay();
    EXPECT_FALSE(gfx->Screenshot(dir.File("closed.bmp").c_str()));
    EXPECT_TRUE(log.Has("xD3D9Server::Screenshot(): Failed to get 'adapter display mode'!"));
    EXPECT_FALSE(ks->GetFileServer()->FileExists(dir.File("closed.bmp").c_str()));
}

TEST_F(OverlayTest, AFrameOfEveryKindEndsInAScreenshot)
{
    // An 8 x 8 texture, green on the left, white on the right.
    xTexture2* tex = Texture8("checker", [](int x, int) { return x < 4 ? 0xff00ff00u : 0xffffffffu; });
    ASSERT_TRUE(tex);
    xShader2* textured = LoadEffect(TexturedEffect);
    xTexture2* rt = gfx->NewRenderTarget("target", 512, 256, xTexture2::A8R8G8B8, xTexture2::RenderTargetColor);
    ASSERT_TRUE(rt);
    owned.push_back(rt);

    // The textured quad fills the target.
    gfx->SetRenderTarget(rt);
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    textured->SetTexture(xShaderState::DiffMap0, tex);
    DrawQuad(Quad(-1, 1, 1, -1), textured);
    gfx->EndScene();
    gfx->SetRenderTarget(nullptr);

    // The target in the top left quarter of a grey back buffer, a box in
    // the bottom right quarter, a blue line along the bottom, text at the
    // top right.
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 0.2f, 0.2f, 0.2f, 1, 1, 0);
    textured->SetTexture(xShaderState::DiffMap0, rt);
    DrawQuad(Quad(-1, 1, 0, 0), textured);
    Ortho();
    gfx->BeginShapes();
    gfx->DrawShape(xGfxServer2::BoxShape, Place(1.0f, 1.0f, -0.75f), vector4(1, 0, 0, 1));
    gfx->EndShapes();
    gfx->BeginLines();
    const vector2 line[2] = {vector2(420, 580), vector2(780, 580)};
    gfx->DrawLines2d(line, 2, vector4(0, 0, 1, 1));
    gfx->EndLines();
    // Yellow text from pixel (440, 30) on in the top right quarter.
    gfx->QueueText("Hallo Welt", vector4(1, 1, 0, 1), 0.1f, -0.9f);
    gfx->DrawQueuedText();
    gfx->EndScene();
    gfx->PresentScene();
    std::string shot = dir.File("frame.bmp");
    ASSERT_TRUE(gfx->Screenshot(shot.c_str()));

    std::string bmp = xtest::ReadFile(shot);
    ASSERT_GE(bmp.size(), 54u);
    auto u32 = [&](size_t at) {
        return (uint32_t)(uint8_t)bmp[at] | (uint32_t)(uint8_t)bmp[at + 1] << 8 |
               (uint32_t)(uint8_t)bmp[at + 2] << 16 | (uint32_t)(uint8_t)bmp[at + 3] << 24;
    };
    EXPECT_EQ("BM", bmp.substr(0, 2));
    EXPECT_EQ(bmp.size(), u32(2));
    EXPECT_EQ(54u, u32(10));
    EXPECT_EQ(40u, u32(14));
    EXPECT_EQ(800u, u32(18));
    EXPECT_EQ(600u, u32(22));
    EXPECT_EQ(24u, u32(28) & 0xffff);
    ASSERT_EQ(54u + 800u * 600u * 3u, bmp.size());
    // The file holds the bottom row first, blue, green, red.
    auto pixel = [&](int x, int y) {
        size_t at = 54 + (size_t)(599 - y) * 2400 + (size_t)x * 3;
        return Rgb{(uint8_t)bmp[at + 2], (uint8_t)bmp[at + 1], (uint8_t)bmp[at]};
    };
    struct Expect {
        const char* what;
        int x, y;
        Rgb rgb;
        int tolerance; // the box is lit by how straight it faces the eye
    };
    const Expect expected[] = {
        {"the target's green half", 100, 150, {0, 255, 0}, 0},
        {"the target's white half", 300, 150, {255, 255, 255}, 0},
        {"the box's front", 600, 450, {255, 0, 0}, 20},
        {"the line", 600, 580, {0, 0, 255}, 0},
        {"the background", 780, 20, {51, 51, 51}, 0},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.what);
        Rgb got = pixel(e.x, e.y);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(e.rgb[i], got[i], e.tolerance);
    }
    // The text's pixels lie in its line, each fully covered one over its
    // shadow's: one pixel right and down shows black, yellow or a mix of
    // the two, never the grey background.
    int yellow = 0;
    for (int y = 20; y < 60; y++) {
        for (int x = 430; x < 560; x++) {
            if (pixel(x, y) != Rgb{255, 255, 0}) continue;
            yellow++;
            EXPECT_GE(x, 440);
            EXPECT_GE(y, 30);
            Rgb below = pixel(x + 1, y + 1);
            EXPECT_TRUE(0 == below[2] && below[0] == below[1]) << x << ", " << y;
        }
    }
    EXPECT_GT(yellow, 20);
    EXPECT_EQ((Rgb{51, 51, 51}), pixel(435, 40));
}

TEST_F(OverlayTest, AFrameDrawnStraightIntoTheWindowIsTheOffScreenFrame)
{
    // The offscreen driver's surface keeps the size the window was made
    // with, 640 x 480: a display of that size draws into the window.
    gfx->CloseDisplay();
    xDisplayMode2 mode;
    mode.SetWindowTitle("Test");
    mode.SetType(xDisplayMode2::Windowed);
    mode.SetWidth(640);
    mode.SetHeight(480);
    gfx->SetDisplayMode(mode);
    ASSERT_TRUE(gfx->OpenDisplay());
    ASSERT_TRUE(gfx->UsesClipControl());

    // Green top left, white top right, blue below: a flip in either
    // direction shows.
    xTexture2* tex = Texture8("halves", [](int x, int y) {
        return y >= 4 ? 0xff0000ffu : (x < 4 ? 0xff00ff00u : 0xffffffffu);
    });
    ASSERT_TRUE(tex);
    xShader2* textured = LoadEffect(TexturedEffect);
    xTexture2* rt = gfx->NewRenderTarget("target", 256, 128, xTexture2::A8R8G8B8, xTexture2::RenderTargetColor);
    ASSERT_TRUE(rt);
    owned.push_back(rt);
    xMesh2* full = Quad(-1, 1, 1, -1);
    xMesh2* topLeft = Quad(-1, 1, 0, 0);

    struct Frame {
        bool inWindow = false;
        std::vector<Rgb> backBuffer, shot;
    };
    auto draw = [&](Frame& f, const char* name) {
        // Switching between the target and the back buffer in the frame.
        gfx->SetRenderTarget(nullptr);
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(7, 0.2f, 0.2f, 0.2f, 1, 1, 0);
        gfx->EndScene();
        gfx->SetRenderTarget(rt);
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(7, 0, 0, 0, 1, 1, 0);
        textured->SetTexture(xShaderState::DiffMap0, tex);
        DrawQuad(full, textured);
        gfx->EndScene();
        gfx->SetRenderTarget(nullptr);
        ASSERT_TRUE(gfx->BeginScene());
        textured->SetTexture(xShaderState::DiffMap0, rt);
        DrawQuad(topLeft, textured);
        Ortho();
        gfx->BeginShapes();
        gfx->DrawShape(xGfxServer2::BoxShape, Place(0.8f, 1.0f, -0.6f), vector4(1, 0, 0, 1));
        gfx->DrawShape(xGfxServer2::SphereShape, Place(0.5f, 0.9f, 0.6f), vector4(0, 1, 1, 1));
        gfx->EndShapes();
        gfx->BeginLines();
        const vector2 line[3] = {vector2(340, 459), vector2(618, 459), vector2(618, 300)};
        gfx->DrawLines2d(line, 3, vector4(0, 0, 1, 1));
        const vector3 line3d[2] = {vector3(-1.5f, -1.2f, 0), vector3(-0.2f, -0.4f, 0)};
        gfx->DrawLines3d(line3d, 2, vector4(1, 1, 0, 1));
        gfx->EndLines();
        gfx->QueueText("Hallo Welt", vector4(1, 1, 0, 1), 0.1f, -0.9f);
        gfx->DrawQueuedText();
        // Clipped to a rectangle half as high as its line: a scissor.
        const float clip[4] = {0.05f, 0.6f, 0.45f, 0.63f};
        gfx->DrawTextImmediate("Geschnittener Text", vector4(1, 1, 1, 1), clip, 0);
        gfx->EndScene();
        f.inWindow = gfx->DrawsIntoWindow();
        for (int y = 0; y < 480; y += 3) {
            for (int x = 0; x < 640; x += 3) f.backBuffer.push_back(Pixel(x, y));
        }
        gfx->PresentScene();
        std::string shot = dir.File(name);
        ASSERT_TRUE(gfx->Screenshot(shot.c_str()));
        std::string bmp = xtest::ReadFile(shot);
        ASSERT_EQ(54u + 640u * 480u * 3u, bmp.size());
        for (int y = 0; y < 480; y += 3) {
            for (int x = 0; x < 640; x += 3) {
                size_t at = 54 + (size_t)(479 - y) * 1920 + (size_t)x * 3;
                f.shot.push_back(Rgb{(uint8_t)bmp[at + 2], (uint8_t)bmp[at + 1], (uint8_t)bmp[at]});
            }
        }
    };
    Frame window, offScreen;
    draw(window, "window.bmp");
    gfx->SetDrawIntoWindow(false);
    draw(offScreen, "offscreen.bmp");
    gfx->SetDrawIntoWindow(true);
    EXPECT_TRUE(window.inWindow);
    EXPECT_FALSE(offScreen.inWindow);
    ASSERT_EQ(offScreen.backBuffer.size(), window.backBuffer.size());
    int differ = 0;
    for (size_t i = 0; i < window.backBuffer.size(); i++) {
        differ += window.backBuffer[i] != offScreen.backBuffer[i] || window.shot[i] != offScreen.shot[i];
    }
    EXPECT_EQ(0, differ);

    // Where the parts landed: the target's halves top left (green, white,
    // blue below), the box bottom right, the line along the bottom, the
    // text at the top right, the clipped text only inside its rectangle.
    auto at = [&](const Frame& f, int x, int y) { return f.backBuffer[(size_t)(y / 3) * 214 + (size_t)(x / 3)]; };
    EXPECT_EQ((Rgb{0, 255, 0}), at(window, 60, 30));
    EXPECT_EQ((Rgb{255, 255, 255}), at(window, 240, 30));
    EXPECT_EQ((Rgb{0, 0, 255}), at(window, 120, 180));
    EXPECT_EQ((Rgb{0, 0, 255}), at(window, 480, 459));
    EXPECT_EQ((Rgb{51, 51, 51}), at(window, 630, 6));
    EXPECT_NEAR(255, at(window, 480, 336)[0], 30);
    EXPECT_EQ((Rgb{0, 0, 255}), at(window, 618, 399));
    int yellow = 0, white = 0, whiteOutside = 0;
    for (int y = 0; y < 480; y += 3) {
        for (int x = 0; x < 640; x += 3) {
            const Rgb p = at(window, x, y);
            if (y < 60 && x > 320 && p == Rgb{255, 255, 0}) yellow++;
            if (p == Rgb{255, 255, 255} && !(x < 320 && y < 240)) {
                white++;
                whiteOutside += x < 32 || x >= 288 || y < 288 || y >= 303;
            }
        }
    }
    EXPECT_GT(yellow, 5);
    EXPECT_GT(white, 5);
    EXPECT_EQ(0, whiteOutside);
}
