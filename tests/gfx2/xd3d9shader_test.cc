//------------------------------------------------------------------------------
//  The device shader: loading with includes, parameter handles and the
//  value cache, textures, passes and render states drawn on the offscreen
//  driver (chosen pixels and stencil values read back), shared parameters,
//  state save and restore, and the server's shape and shared shaders.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "gfx2/gl/xd3d9shader.h"
#include "gfx2/gl/xd3d9texture.h"
#include "file/xxpkfileserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include <epoxy/gl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Declarations and code most test effects share.
const char* Head = R"(
glsl vertex vs @{
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
}@
)";

// Each test gets an open display, the "shaders" assign pointing at the data shaders folder, and
// one vertex array and buffer that every draw reuses. TearDown releases every shader loaded
// through Load or LoadFile before the buffers and the base fixture go, so they are released while
// the device still exists.
class ShaderTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ASSERT_TRUE(ks->GetFileServer()->SetAssign("shaders", X_TEST_DATA_DIR "/../../data/shaders"));
        Open();
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
    }
    void TearDown() override
    {
        for (xShader2* s : shaders) s->Release();
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        GlTest::TearDown();
    }

    // The text is written into the temporary folder under the given name, so a test that loads
    // several effects passes distinct names or it overwrites the earlier file.
    xD3D9Shader* Load(const std::string& text, const char* name = "test.fx")
    {
        xtest::WriteFile(dir.File(name), text);
        return LoadFile(dir.File(name));
    }
    xD3D9Shader* LoadFile(const std::string& path)
    {
        // A failed Load is reported as a test failure, but the shader is still recorded so that
        // TearDown releases it.
        xD3D9Shader* s = static_cast<xD3D9Shader*>(gfx->NewShader(path.c_str()));
        s->SetFilename(path.c_str());
        EXPECT_TRUE(s->Load());
        shaders.push_back(s);
        return s;
    }

    // Triangles in clip space (x, y, z per vertex), drawn with every pass.
    void Draw(xShader2* s, const std::vector<float>& coords, bool save = false)
    {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // The size is in bytes, 4 per float. The attribute at 0 with 3 floats and a 12-byte stride
        // feeds the location-0 position input declared in Head.
        glBufferData(GL_ARRAY_BUFFER, coords.size() * 4, coords.data(), GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, 0);
        // Begin returns the number of passes, and the loop draws the whole vertex list once per
        // pass. The save flag decides whether End puts the pass states back, as the BeginTrue test
        // shows.
        int n = s->Begin(save);
        for (int i = 0; i < n; i++) {
            s->BeginPass(i);
            glDrawArrays(GL_TRIANGLES, 0, (GLsizei)coords.size() / 3);
            s->EndPass();
        }
        s->End();
    }
    // One triangle over the whole target, its front facing the viewer.
    static std::vector<float> Full() { return {-1, -1, 0.5f, 3, -1, 0.5f, -1, 3, 0.5f}; }
    // The same wound the other way: a back face.
    static std::vector<float> FullBack() { return {-1, -1, 0.5f, -1, 3, 0.5f, 3, -1, 0.5f}; }

    std::vector<int> Pixel(int x, int y)
    {
        // Only red, green and blue are returned; alpha is dropped.
        uint8_t rgba[4] = {0, 0, 0, 0};
        EXPECT_TRUE(gfx->ReadBackBufferPixel(x, y, rgba));
        return {rgba[0], rgba[1], rgba[2]};
    }
    int Stencil(int x, int y)
    {
        GLint s = 0;
        // glFinish makes sure the draws are complete before the single stencil value is read back
        // as an unsigned int.
        glFinish();
        GLuint v = 0;
        glReadPixels(x, GlReadRow(y), 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_INT, &v);
        s = (GLint)v;
        return s;
    }

    xtest::TempDir dir;
    std::vector<xShader2*> shaders;
    GLuint vao = 0, vbo = 0;
};

std::string Colour(const std::string& decl, const std::string& fragment, const std::string& pass)
{
    // The effect is made of the given declarations, Head's vertex shader, a fragment shader whose
    // main body is the given code, and a technique t with a single pass p0 that carries the extra
    // pass states.
    return decl + Head + "glsl fragment ps @{ void main() { " + fragment + " } }@\n" +
           "technique t { pass p0 { vertex = vs; fragment = ps; " + pass + " } }\n";
}

} // namespace

TEST_F(ShaderTest, HandlesExistExactlyForTheDeclaredEngineNames)
{
    // modelViewProjection differs in case from the engine name and Other is no engine name. So of
    // the four declarations, only MatDiffuse and DiffMap0 get parameter handles.
    xD3D9Shader* s = Load(Colour("float4x4 modelViewProjection; float4 MatDiffuse; float Other; texture2d DiffMap0;",
                                 "xColor = MatDiffuse;", ""));
    for (int p = 0; p < xShaderState::NumParameters; p++) {
        bool declared = (xShaderState::MatDiffuse == p || xShaderState::DiffMap0 == p);
        EXPECT_EQ(declared, s->IsParameterUsed(p)) << xShaderState::ParamToString(p);
    }
    EXPECT_EQ(xResource::Valid, s->GetState());
    EXPECT_STREQ("t", s->GetTechnique());
    // An unknown technique is refused and t stays selected.
    EXPECT_FALSE(s->SetTechnique("none"));
    // A parameter the file lacks is traced and drawing goes on.
    s->SetMatrix(xShaderState::ModelViewProjection, matrix44());
    EXPECT_TRUE(log.Has("SetMatrix() on shader failed!"));
}

TEST_F(ShaderTest, TheValueCacheSkipsWhatDidNotChange)
{
    xD3D9Shader* s = Load(Colour("float4 MatDiffuse; float Time; int CullMode;", "xColor = MatDiffuse;", ""));
    xShaderParams params;
    xShaderArg colour;
    colour.SetFloat4({0.25f, 1.0f, 0.75f, 1});
    params.SetArg(xShaderState::MatDiffuse, colour);
    xShaderArg t;
    t.SetFloat(2.0f);
    params.SetArg(xShaderState::Time, t);
    xShaderArg unused;
    unused.SetInt(3);
    params.SetArg(xShaderState::AlphaRef, unused);
    params.SetArg(xShaderState::CullMode, xShaderArg());

    int changes = gfx->GetFrameShaderParamChanges();
    s->SetParams(params);
    // Of the four arguments, only MatDiffuse and Time reach the effect. AlphaRef has no handle and
    // CullMode carries a Void argument. Each real change is also counted in the server's per-frame
    // total.
    EXPECT_EQ(2, s->GetNumEffectCalls());
    EXPECT_EQ(changes + 2, gfx->GetFrameShaderParamChanges());
    // Equal values again: no effect call, no count; a Void argument sets
    // nothing either.
    s->SetParams(params);
    EXPECT_EQ(2, s->GetNumEffectCalls());
    EXPECT_EQ(changes + 2, gfx->GetFrameShaderParamChanges());
    EXPECT_FALSE(s->GetCurParams().IsParameterValid(xShaderState::CullMode));

    // After a loss every used parameter is handed over again.
    s->OnLost();
    EXPECT_EQ(xResource::Lost, s->GetState());
    s->OnRestored();
    s->SetParams(params);
    EXPECT_EQ(4, s->GetNumEffectCalls());

    // The recorded value reaches the draw.
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    Draw(s, Full());
    // Drawn values round to the nearest byte: 0.25 gives 63.75, which becomes 64, and 0.75 gives
    // 191.25, which becomes 191.
    EXPECT_EQ((std::vector<int>{64, 255, 191}), Pixel(400, 300));
}

TEST_F(ShaderTest, SetTextureComparesUniqueIdsAndSurvivesADeadTexture)
{
    xD3D9Shader* s = Load(Colour("texture2d DiffMap0 { minfilter = point; magfilter = point; };",
                                 "xColor = texture(DiffMap0, vec2(0.5));", ""));
    xTexture2* a = gfx->NewRenderTarget("a", 4, 4, xTexture2::A8R8G8B8, xTexture2::RenderTargetColor);
    xTexture2* b = gfx->NewRenderTarget("b", 4, 4, xTexture2::A8R8G8B8, xTexture2::RenderTargetColor);
    ASSERT_TRUE(a && b);
    int textures = gfx->GetFrameTextureChanges();
    s->SetTexture(xShaderState::DiffMap0, a);
    // Setting the same texture again is skipped by the id comparison, so only one effect call is
    // made.
    s->SetTexture(xShaderState::DiffMap0, a);
    EXPECT_EQ(1, s->GetNumEffectCalls());
    s->SetTexture(xShaderState::DiffMap0, b);
    EXPECT_EQ(2, s->GetNumEffectCalls());
    // The server counts two texture changes, one for a and one for b.
    EXPECT_EQ(textures + 2, gfx->GetFrameTextureChanges());
    // The cached texture dies; the next set is made, not a crash.
    b->Release();
    // Once b is released, the cached argument reads as null instead of holding a dead texture, so
    // setting a again counts as a change and makes the third call.
    EXPECT_EQ(nullptr, s->GetCurParams().GetArg(xShaderState::DiffMap0).GetTexture());
    s->SetTexture(xShaderState::DiffMap0, a);
    EXPECT_EQ(3, s->GetNumEffectCalls());
    // The texture drawn with is the bound one: render target a cleared red.
    gfx->SetRenderTarget(a);
    gfx->Clear(1, 1, 0, 0, 1, 1, 0);
    gfx->SetRenderTarget(nullptr);
    Draw(s, Full());
    EXPECT_EQ((std::vector<int>{255, 0, 0}), Pixel(10, 10));
    a->Release();
}

TEST_F(ShaderTest, TwoAdditivePassesSumOnTheTarget)
{
    // Pass a writes (0.25, 0.125, 0), stored as 64 and 32. Pass b adds the same again with one/one
    // blending, giving 128 and 64 at both corners.
    std::string fx = std::string("float4 MatDiffuse = 0.25 0.125 0 1;") + Head +
                     "glsl fragment ps @{ void main() { xColor = MatDiffuse; } }@\n"
                     "technique t { pass a { vertex = vs; fragment = ps; alphablendenable = false; }\n"
                     "  pass b { vertex = vs; fragment = ps; alphablendenable = true; srcblend = one; destblend = one; } }";
    xD3D9Shader* s = Load(fx);
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    Draw(s, Full(), true);
    EXPECT_EQ((std::vector<int>{128, 64, 0}), Pixel(0, 0));
    EXPECT_EQ((std::vector<int>{128, 64, 0}), Pixel(799, 599));
}

// A material's values that only the pixel code reads reach it from the
// vertex stage: each draw of one pass shows its own values, ints and values
// read through common code too, and a pass whose own outputs leave no room
// for them is built as written and draws the same.
TEST_F(ShaderTest, PixelOnlyMaterialValuesReachEachDrawOfAPass)
{
    GLint components = 0;
    // The varying components divided by 4 is the number of vec4 outputs the context allows. The
    // crowded vertex shader declares that many, leaving no slot free for the material values.
    glGetIntegerv(GL_MAX_VARYING_COMPONENTS, &components);
    const std::string full = std::to_string(components / 4);
    const std::string decl =
        "float4 MatDiffuse; float4 MatAmbient; int CullMode; float Time;\n"
        "glsl common @{ vec4 tinted() { return MatAmbient * float(CullMode); } }@\n";
    // The common function multiplies MatAmbient by CullMode, so an int parameter and a value read
    // outside main both have to reach the pixel code.
    const std::string roomy = decl + Head + "glsl fragment ps @{ void main() { xColor = MatDiffuse + tinted(); } }@\n" +
                              "technique t { pass p0 { vertex = vs; fragment = ps; } }\n";
    // Every output the context allows, each read: Time is 0 when drawn.
    const std::string crowded = decl +
                                "glsl vertex vs @{\nlayout(location = 0) in vec3 position;\nout vec4 v[" + full +
                                "];\nvoid main() { for (int i = 0; i < " + full +
                                "; i++) v[i] = vec4(Time * float(i)); gl_Position = vec4(position, 1.0); }\n}@\n"
                                "glsl fragment ps @{\nin vec4 v[" + full +
                                "];\nvoid main() { vec4 s = vec4(0.0); for (int i = 0; i < " + full +
                                "; i++) s += v[i]; xColor = MatDiffuse + tinted() + s; } }@\n"
                                "technique t { pass p0 { vertex = vs; fragment = ps; } }\n";
    // The left and right halves of the target, each made of two triangles in clip space.
    const std::vector<float> left = {-1, -1, 0.5f, 0, -1, 0.5f, 0, 1, 0.5f, -1, -1, 0.5f, 0, 1, 0.5f, -1, 1, 0.5f};
    const std::vector<float> right = {0, -1, 0.5f, 1, -1, 0.5f, 1, 1, 0.5f, 0, -1, 0.5f, 1, 1, 0.5f, 0, 1, 0.5f};
    int n = 0;
    for (const std::string& fx : {roomy, crowded}) {
        SCOPED_TRACE(&fx == &roomy ? "roomy" : "crowded");
        // Each effect gets its own file name from n, so the second does not overwrite the first.
        xD3D9Shader* s = Load(fx, (std::to_string(n++) + ".fx").c_str());
        ASSERT_EQ(xResource::Valid, s->GetState());
        gfx->Clear(7, 0, 0, 0, 1, 1, 0);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, 0);
        ASSERT_EQ(1, s->Begin(false));
        s->BeginPass(0);
        // Two draws of one pass with other values between them.
        const struct {
            xFloat4 diffuse, ambient;
            int cull;
            const std::vector<float>& quad;
        } draws[] = {{{0.25f, 0, 0, 1}, {0, 0.25f, 0, 0}, 1, left}, {{0, 0, 0.5f, 1}, {0, 0.125f, 0, 0}, 2, right}};
        for (const auto& d : draws) {
            s->SetFloat4(xShaderState::MatDiffuse, d.diffuse);
            s->SetFloat4(xShaderState::MatAmbient, d.ambient);
            s->SetInt(xShaderState::CullMode, d.cull);
            // The changed values are committed inside the open pass before each draw, so each half
            // shows its own material.
            s->CommitChanges();
            glBufferData(GL_ARRAY_BUFFER, d.quad.size() * 4, d.quad.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        s->EndPass();
        s->End();
        EXPECT_EQ((std::vector<int>{64, 64, 0}), Pixel(100, 300));
        EXPECT_EQ((std::vector<int>{0, 64, 128}), Pixel(700, 300));
    }
}

TEST_F(ShaderTest, ASharedParameterSetThroughOneEffectShowsInAnother)
{
    std::string decl = "shared float4 MatDiffuse = 0 0 0 1;";
    xD3D9Shader* writer = Load(Colour(decl, "xColor = vec4(1.0);", ""), "writer.fx");
    xD3D9Shader* reader = Load(Colour(decl, "xColor = MatDiffuse;", ""), "reader.fx");
    xD3D9Shader* own = Load(Colour("float4 MatDiffuse = 0 0 1 1;", "xColor = MatDiffuse;", ""), "own.fx");
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    Draw(reader, Full());
    // The shared value starts at its declared 0 0 0 1, so the reader draws black.
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Pixel(5, 5));
    // The value is set through the writer, which never reads it, and it appears in the reader's
    // next draw.
    writer->SetVector4(xShaderState::MatDiffuse, vector4(0, 1, 0, 1));
    Draw(reader, Full());
    EXPECT_EQ((std::vector<int>{0, 255, 0}), Pixel(5, 5));
    // An effect whose parameter is not shared keeps its own value.
    Draw(own, Full());
    EXPECT_EQ((std::vector<int>{0, 0, 255}), Pixel(5, 5));
    // The same name shared with another type does not load.
    X_EXPECT_FATAL(Load(Colour("shared float MatDiffuse;", "xColor = vec4(MatDiffuse);", ""), "clash.fx"),
                   "shared parameter 'MatDiffuse' is declared with another type");
}

TEST_F(ShaderTest, BeginTrueRestoresThePassStatesAndFalseLeavesThem)
{
    xD3D9Shader* s = Load(Colour("", "xColor = vec4(1.0);",
                                 "alphablendenable = true; srcblend = one; destblend = one; zenable = true; "
                                 "zfunc = always; stencilenable = true; stencilpass = incr; cullmode = none;"));
    // Reads blend, depth test, stencil test and face culling on or off, then the depth function,
    // the stencil depth-pass operation and the blend source factor.
    auto states = []() {
        GLint func = 0, pass = 0, src = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &func);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &pass);
        glGetIntegerv(GL_BLEND_SRC_RGB, &src);
        return std::vector<int>{glIsEnabled(GL_BLEND), glIsEnabled(GL_DEPTH_TEST), glIsEnabled(GL_STENCIL_TEST),
                                glIsEnabled(GL_CULL_FACE), func, pass, src};
    };
    // Puts the context into a known baseline before each comparison.
    auto reset = []() {
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_CULL_FACE);
        glBlendFunc(GL_ONE, GL_ZERO);
        glDepthFunc(GL_LESS);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    };
    reset();
    const std::vector<int> before = states();
    Draw(s, Full(), true);
    EXPECT_EQ(before, states());
    Draw(s, Full(), false);
    // With false, the pass states stay in place. incr shows as GL_INCR_WRAP, and cullmode none
    // turns face culling off.
    EXPECT_EQ((std::vector<int>{1, 1, 1, 0, GL_ALWAYS, GL_INCR_WRAP, GL_ONE}), states());

    // Nesting: a pass shader saves, a phase shader saves inside its pass,
    // a sequence shader inside that does not.
    reset();
    xD3D9Shader* pass = Load(Colour("", "xColor = vec4(1.0);", "cullmode = ccw;"), "outer.fx");
    xD3D9Shader* sequence = Load(Colour("", "xColor = vec4(1.0);", "zfunc = never; alphablendenable = false;"), "seq.fx");
    ASSERT_EQ(1, pass->Begin(true));
    pass->BeginPass(0);
    const std::vector<int> inPass = states();
    // The inner Begin(true) saves the state as the outer pass left it. Ending it therefore also
    // undoes the changes the sequence effect made after it without saving.
    ASSERT_EQ(1, s->Begin(true));
    s->BeginPass(0);
    Draw(sequence, Full(), false);
    GLint func = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(GL_NEVER, func);
    s->EndPass();
    s->End();
    EXPECT_EQ(inPass, states());
    GLint cull = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    // cullmode ccw shows up as culling GL_FRONT.
    EXPECT_EQ(GL_FRONT, cull);
    pass->EndPass();
    pass->End();
    // Ending the outer pass returns everything to the baseline, including GL_BACK as the cull
    // face.
    EXPECT_EQ(before, states());
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    EXPECT_EQ(GL_BACK, cull);
}

TEST_F(ShaderTest, BoundStatesTakeTheParameterValueAtEachPass)
{
    xD3D9Shader* s = Load(Colour("int CullMode = 1;", "xColor = vec4(1.0);", "cullmode = CullMode;"));
    struct {
        int cull;
        bool front;
        bool back;
    } cases[] = {{1, true, true}, {2, true, false}, {3, false, true}, {9, false, true}};
    for (const auto& c : cases) {
        s->SetInt(xShaderState::CullMode, c.cull);
        gfx->Clear(1, 0, 0, 0, 1, 1, 0);
        Draw(s, Full());
        EXPECT_EQ(c.front ? 255 : 0, Pixel(400, 300)[0]) << c.cull;
        gfx->Clear(1, 0, 0, 0, 1, 1, 0);
        Draw(s, FullBack());
        // 9 is no cull mode: the state stays as 3 left it.
        EXPECT_EQ(c.back ? 255 : 0, Pixel(400, 300)[0]) << c.cull;
    }
}

TEST_F(ShaderTest, TwoSidedStencilCountsFrontFacesUpAndBackFacesDown)
{
    std::string decl = "int StencilFrontZFailOp; int StencilFrontPassOp; int StencilBackZFailOp; int StencilBackPassOp;";
    xD3D9Shader* s = Load(Colour(decl, "xColor = vec4(1.0);",
                                 "cullmode = none; colorwriteenable = 0; zwriteenable = false; stencilenable = true; "
                                 "twosidedstencilmode = true; stencilfunc = always; stencilbackfunc = always; "
                                 "stencilzfail = StencilFrontZFailOp; stencilpass = StencilFrontPassOp; "
                                 "stencilbackzfail = StencilBackZFailOp; stencilbackpass = StencilBackPassOp;"));
    // The stencil readings below need a depth format with stencil bits.
    ASSERT_GT(gfx->GetNumStencilBits(), 0);
    s->SetInt(xShaderState::StencilFrontZFailOp, 1);
    s->SetInt(xShaderState::StencilFrontPassOp, 7);
    s->SetInt(xShaderState::StencilBackZFailOp, 1);
    s->SetInt(xShaderState::StencilBackPassOp, 8);
    // The stencil is cleared to 5. The readings show that a front face passing raises it to 6, a
    // back face lowers it to 4, and an uncovered pixel stays 5.
    gfx->Clear(7, 0, 0, 0, 1, 1, 5);
    // A front face on the left, a back face on the right, nothing at the top.
    Draw(s, {-1, -1, 0.5f, 0.2f, -1, 0.5f, -1, 1, 0.5f, -0.2f, -1, 0.5f, 1, 1, 0.5f, 1, -1, 0.5f}, true);
    EXPECT_EQ(6, Stencil(50, 300));
    EXPECT_EQ(4, Stencil(750, 300));
    EXPECT_EQ(5, Stencil(400, 30));
    // Colour writes were off.
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Pixel(50, 300));
    // Decrement wraps below 0.
    gfx->Clear(4, 0, 0, 0, 1, 1, 0);
    Draw(s, FullBack());
    // From a stencil of 0, the decrement wraps to 255 in 8 bits.
    EXPECT_EQ(255, Stencil(400, 300));
}

TEST_F(ShaderTest, TechniquesTheContextCannotRunAreSkipped)
{
    std::string code = std::string(Head) + "glsl fragment ps @{ void main() { xColor = vec4(1.0); } }@\n";
    xD3D9Shader* s = Load(code + "technique future { requires extension GL_XYZ_not_there; pass p { vertex = vs; "
                                 "fragment = ps; } }\n technique now { pass p { vertex = vs; fragment = ps; } }");
    // The first technique needs an extension the context lacks, so it is skipped without a
    // validation warning and "now" is chosen.
    EXPECT_STREQ("now", s->GetTechnique());
    EXPECT_FALSE(s->DidNotValidate());
    EXPECT_FALSE(log.Has("did not validate"));
    xD3D9Shader* none = Load(code + "technique future { requires version 99; pass p { vertex = vs; fragment = ps; } }",
                             "none.fx");
    // When no technique can run, a warning is logged, the first technique stays selected and Begin
    // reports 0 passes.
    EXPECT_TRUE(log.Has("xD3D9Shader() warning: shader '" + dir.File("none.fx") + "' did not validate!"));
    EXPECT_STREQ("future", none->GetTechnique());
    EXPECT_EQ(0, none->Begin(true));
}

TEST_F(ShaderTest, BrokenEffectsEndTheProgramWithTheirText)
{
    // The child needs a context of its own: a forked one has none.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Each fatal message names the file and, for text that fails to build, includes the compiler's
    // message after a blank line.
    X_EXPECT_FATAL(LoadFile(dir.File("missing.fx")), "xD3D9Shader: could not load shader file '.*missing.fx'!");
    X_EXPECT_FATAL(Load(Colour("", "xColor = nonsense;", "")),
                   "xD3D9Shader: failed to load fx file '.*test.fx' with:\n\n.*nonsense");
    X_EXPECT_FATAL(Load("float A;"), "failed to load fx file '.*' with:\n\n.*has no technique");
    X_EXPECT_FATAL(Load(Colour("include \"nope.fxh\";", "xColor = vec4(1.0);", "")),
                   "could not open include file 'nope.fxh' nor '.*/nope.fxh'");
    // An int marked as an instance parameter loads; it is rejected only when the instance
    // declaration is built.
    xD3D9Shader* s = Load(Colour("int AlphaRef = 0 < bool Instance = true; >;", "xColor = vec4(1.0);", ""));
    xArray<xInstanceStreamComponent> decl;
    X_EXPECT_FATAL(s->BuildInstanceDeclaration(decl),
                   "xShader2: Invalid data type for instance parameter 'AlphaRef' in shader '.*test.fx'!");
}

TEST_F(ShaderTest, InstanceParametersAreDeclaredOnceEach)
{
    xD3D9Shader* s = Load(Colour("float Scale < bool Instance = true; >; float4 MatDiffuse < bool Instance = true; >;"
                                 "float4x4 Model < bool Instance = true; >; float Time;",
                                 "xColor = MatDiffuse * Scale;", ""));
    xArray<xInstanceStreamComponent> decl;
    // The three instance parameters are listed in declaration order, and Time is left out. A
    // second call on the same array adds nothing and returns 0, while the array keeps its three
    // entries.
    EXPECT_EQ(3, s->BuildInstanceDeclaration(decl));
    EXPECT_EQ(0, s->BuildInstanceDeclaration(decl));
    ASSERT_EQ(3, decl.Size());
    EXPECT_EQ(xShaderState::Scale, decl[0].param);
    EXPECT_EQ((int)xShaderArg::Float, decl[0].type);
    EXPECT_EQ((int)xShaderArg::Float4, decl[1].type);
    EXPECT_EQ((int)xShaderArg::Matrix44, decl[2].type);
}

TEST_F(ShaderTest, IncludesTryTheBareNameFirstThenTheEffectFolderAlsoInAnArchive)
{
    xtest::TempDir home;
    mkdir(home.File("stage").c_str(), 0700);
    mkdir(home.File("stage/pack").c_str(), 0700);
    xtest::WriteFile(home.File("stage/pack/main.fx"), Colour("include \"decl.fxh\";", "xColor = vec4(1.0);", ""));
    xtest::WriteFile(home.File("stage/pack/decl.fxh"), "float4 MatAmbient;");
    ASSERT_NO_FATAL_FAILURE(MountPack(home.Path()));
    // Loose files would otherwise be found beside the archive.
    unlink(home.File("stage/pack/decl.fxh").c_str());
    unlink(home.File("stage/pack/main.fx").c_str());

    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    // The working folder becomes the temporary folder, so a bare include name is looked up there
    // first. It is set back at the end.
    ASSERT_EQ(0, chdir(dir.Path().c_str()));
    xD3D9Shader* folder = LoadFile("home:pack/main.fx");
    EXPECT_TRUE(folder->IsParameterUsed(xShaderState::MatAmbient));
    // A file of that name in the working folder wins.
    xtest::WriteFile(dir.File("decl.fxh"), "float4 MatDiffuse;");
    // Unload followed by Load reads the includes again. This time the working-folder file supplies
    // MatDiffuse and the effect-folder copy is not used.
    folder->Unload();
    EXPECT_TRUE(folder->Load());
    EXPECT_TRUE(folder->IsParameterUsed(xShaderState::MatDiffuse));
    EXPECT_FALSE(folder->IsParameterUsed(xShaderState::MatAmbient));
    ASSERT_EQ(0, chdir(cwd));
}

TEST_F(ShaderTest, TheServerLoadsShapeAndSharedAndFeedsThem)
{
    xShader2* shape = gfx->GetShapeShader();
    xShader2* shared = gfx->GetSharedShader();
    ASSERT_TRUE(shape && shared);
    EXPECT_EQ(1, shape->Begin(false));
    shape->End();
    for (int p : {xShaderState::Model, xShaderState::ModelViewProjection, xShaderState::Time,
                  xShaderState::DisplayResolution, xShaderState::LightDiffuse1, xShaderState::TextureTransform3}) {
        EXPECT_TRUE(shared->IsParameterUsed(p)) << xShaderState::ParamToString(p);
    }
    // Identity transforms through the server: the shape shader draws its
    // colour over the whole target, half of it with no normal.
    matrix44 identity;
    gfx->SetTransform(xGfxServer2::Model, identity);
    gfx->SetTransform(xGfxServer2::View, identity);
    gfx->SetTransform(xGfxServer2::Projection, identity);
    shape->SetVector4(xShaderState::MatDiffuse, vector4(0.5f, 0, 0, 1));
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    Draw(shape, Full(), true);
    EXPECT_EQ((std::vector<int>{64, 0, 0}), Pixel(400, 300));
    // The frame and the first light of it reach the shared parameters.
    const xShaderParams& values = static_cast<xD3D9Shader*>(shared)->GetCurParams();
    // DisplayResolution carries the 800x600 target size in x and y.
    xFloat4 res = values.GetArg(xShaderState::DisplayResolution).GetFloat4();
    EXPECT_EQ(800.0f, res.x);
    EXPECT_EQ(600.0f, res.y);
    xLight first, second;
    first.diffuse = vector4(0.5f, 0.25f, 0, 1);
    second.diffuse = vector4(1, 1, 1, 1);
    gfx->AddLight(first);
    gfx->AddLight(second);
    // Only the first light added in the frame feeds LightDiffuse: the 0.25 is its green channel,
    // not the second light's 1.
    EXPECT_EQ(0.25f, values.GetArg(xShaderState::LightDiffuse).GetFloat4().y);
    gfx->EndScene();
    // A projection that moves everything off the target: nothing drawn.
    matrix44 away;
    // Setting m[3][0] to 10 shifts x well past the -1..1 clip range, as the black pixel confirms.
    away.m[3][0] = 10.0f;
    gfx->SetTransform(xGfxServer2::Projection, away);
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    Draw(shape, Full(), true);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Pixel(400, 300));
    // A device reset gives the server both shaders again, loaded.
    gfx->SimulateDeviceLoss(0, 0);
    ASSERT_TRUE(gfx->BeginScene());
    gfx->EndScene();
    ASSERT_TRUE(gfx->GetShapeShader() && gfx->GetSharedShader());
    EXPECT_TRUE(gfx->GetShapeShader()->IsValid());
    EXPECT_TRUE(gfx->GetSharedShader()->IsValid());
    // The pointer is fetched again after the reset, because the server's shaders after a reset
    // need not be the old objects.
    shape = gfx->GetShapeShader();
    // Binding records only a change.
    gfx->SetShader(shape);
    EXPECT_EQ(shape, gfx->GetShader());
    shape->Unload();
    // Unloading the bound shader clears the server's current shader.
    EXPECT_EQ(nullptr, gfx->GetShader());
}

TEST_F(ShaderTest, PixelCentresSitOnWholeCoordinates)
{
    // A square from -0.5 to 9.5 in target pixels covers exactly pixels 0..9
    // when pixel centres are on whole numbers.
    xD3D9Shader* s = Load(Colour("", "xColor = vec4(1.0);", "cullmode = none;"));
    // Pixel x maps to clip x as x / 400 - 1 and pixel row y maps to 1 - y / 300. For example, -0.5
    // px gives -1.00125 and 9.5 px gives -0.97625.
    float x0 = -0.5f / 400 - 1, x1 = 9.5f / 400 - 1;
    float yTop = 1 + 0.5f / 300, yBottom = 1 - 9.5f / 300;
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    Draw(s, {x0, yBottom, 0.5f, x1, yBottom, 0.5f, x0, yTop, 0.5f, x1, yBottom, 0.5f, x1, yTop, 0.5f, x0, yTop, 0.5f});
    struct {
        int x, y, value;
    } cases[] = {{0, 0, 255}, {9, 9, 255}, {9, 0, 255}, {10, 9, 0}, {9, 10, 0}, {10, 10, 0}};
    for (const auto& c : cases) EXPECT_EQ(c.value, Pixel(c.x, c.y)[0]) << c.x << ", " << c.y;
}
