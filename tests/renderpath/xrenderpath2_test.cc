//------------------------------------------------------------------------------
//  Reading render path files: sizes of render targets, attribute values,
//  global variables, passes, phases and sequences; the fatal faults; the
//  numbering of sequence shaders.
//------------------------------------------------------------------------------
#include "renderpath/rpfixture.h"
#include <functional>

// Each case loads its XML body into a fresh xRenderPath2 and runs its own checks on the result.
// The fixture is opened once, before any case loads.
TEST_F(RenderPathTest, FileTable)
{
    Open();
    struct Case {
        const char* name;
        const char* body;
        std::function<void(xRenderPath2&)> check;
    };
    const Case cases[] = {
        {"width and height override relSize only when both are at least 1",
         "<RenderTarget name='both' format='A8R8G8B8' relSize='0.5' width='100' height='50'/>"
         "<RenderTarget name='half' format='X8R8G8B8' relSize='0.5'/>"
         "<RenderTarget name='onlyWidth' format='X8R8G8B8' relSize='0.5' width='100'/>"
         "<RenderTarget name='zeroWidth' format='X8R8G8B8' width='0' height='50'/>",
         [](xRenderPath2& rp) {
             // The expected sizes imply an 800x600 back buffer. relSize 0.5 gives 400x300, and
             // 'both' takes its explicit 100x50. 'onlyWidth' lacks a height, so it keeps the
             // relative size. 'zeroWidth' has width 0 and no relSize, so it falls back to the full
             // 800x600.
             struct { const char* name; int w, h; } sizes[] = {
                 {"both", 100, 50}, {"half", 400, 300}, {"onlyWidth", 400, 300}, {"zeroWidth", 800, 600}};
             for (auto& s : sizes) {
                 xRpRenderTarget* rt = rp.FindRenderTarget(s.name);
                 ASSERT_TRUE(rt && rt->texture.IsSet()) << s.name;
                 EXPECT_EQ(s.w, rt->texture.Get()->GetWidth()) << s.name;
                 EXPECT_EQ(s.h, rt->texture.Get()->GetHeight()) << s.name;
             }
             EXPECT_EQ(xTexture2::A8R8G8B8, rp.FindRenderTarget("both")->texture.Get()->GetFormat());
             // Render targets are looked up by name with case kept: 'half' exists, 'Half' does
             // not.
             EXPECT_EQ(nullptr, rp.FindRenderTarget("Half"));
         }},
        {"booleans: TRUE and 1 are false, Yes is true, empty is the default",
         "<Pass drawQuad='TRUE' drawGui='1' drawShadowVolumes='Yes' shadowEnabledCondition=''/>",
         [](xRenderPath2& rp) {
             // The parser reads 'Yes' as true but 'TRUE' and '1' as false. An empty condition
             // attribute leaves the default false.
             xRpPass& p = rp.GetPass(0);
             EXPECT_FALSE(p.drawQuad);
             EXPECT_FALSE(p.drawGui);
             EXPECT_TRUE(p.drawShadowVolumes);
             EXPECT_FALSE(p.shadowEnabledCondition);
         }},
        {"four floats: spaces split, tabs do not, a fifth is ignored",
         "<Float4 name='five' value='1  2 3 4 5'/><Float4 name='tab' value=' 1\t2 3 4 5'/><Float4 name='none'/>",
         [this](xRenderPath2&) {
             // The double space still yields 1, 2, 3, 4, and the fifth number is dropped.
             EXPECT_EQ(vector4(1, 2, 3, 4), Global("five")->GetVector4());
             // A tab does not separate numbers, so ' 1\t2' reads as the single number 1 and the
             // next three come from 3 4 5. A Float4 with no value is all zeros.
             EXPECT_EQ(vector4(1, 3, 4, 5), Global("tab")->GetVector4());
             EXPECT_EQ(vector4(0, 0, 0, 0), Global("none")->GetVector4());
         }},
        {"a global declared twice: the second wins, its handle listed twice",
         "<Float name='twice' value='1.5'/><Int name='twice' value='7'/><Float name='bad' value='x'/>",
         [this](xRenderPath2& rp) {
             const xVariable* v = Global("twice");
             ASSERT_TRUE(v);
             // The Int declaration replaces the earlier Float of the same name, type included.
             EXPECT_EQ(xVariable::Int, v->GetType());
             EXPECT_EQ(7, v->GetInt());
             int h = vars->FindVariableHandleByName("twice");
             // Three declarations give three handles: 'twice' twice, then 'bad'. The list is not
             // deduplicated.
             ASSERT_EQ(3, rp.GetVariableHandles().Size());
             EXPECT_EQ(h, rp.GetVariableHandles()[0]);
             EXPECT_EQ(h, rp.GetVariableHandles()[1]);
             // An unparsable float value reads as 0 rather than failing the load.
             EXPECT_EQ(0.0f, Global("bad")->GetFloat());
         }},
        {"a pass without shader keeps its states; value, variable, neither",
         "<Pass name='p'><Float name='MatTransparency' value='0.5'/><Float4 name='MatDiffuse' variable='tint'/>"
         "<Int name='CullMode'/></Pass>",
         [this](xRenderPath2& rp) {
             xRpPass& p = rp.GetPass(0);
             // Without a shader attribute shaderPath stays empty, yet the pass still keeps its
             // state elements.
             EXPECT_TRUE(p.shaderPath.IsEmpty());
             EXPECT_EQ(0.5f, p.shaderParams.GetArg(xShaderState::MatTransparency).GetFloat());
             // A variable binding marks the state valid with the element's type before any value
             // is copied in.
             ASSERT_TRUE(p.shaderParams.IsParameterValid(xShaderState::MatDiffuse));
             EXPECT_EQ(xShaderArg::Float4, p.shaderParams.GetArg(xShaderState::MatDiffuse).GetType());
             // A state element with neither value nor variable is not set at all.
             EXPECT_FALSE(p.shaderParams.IsParameterValid(xShaderState::CullMode));
             ASSERT_EQ(1, p.variableShaderParams.Size());
             EXPECT_EQ(vars->FindVariableHandleByName("tint"), p.variableShaderParams[0].GetHandle());
             // Each bound entry pairs the variable's handle with the shader state's number, stored
             // as its int.
             EXPECT_EQ((int)xShaderState::MatDiffuse, p.variableShaderParams[0].GetInt());
         }},
        {"clear attributes: present switches on, empty colour and bad depth give the defaults",
         "<Pass clearColor='' clearDepth='deep'/><Pass clearStencil='3' clearColor='0.25 0.5 0.75 1'/><Pass/>",
         [](xRenderPath2& rp) {
             xRpPass& a = rp.GetPass(0);
             // Each clear attribute that is present adds its flag, even when its value is empty or
             // unreadable. Colour and depth give 3 here, stencil and colour give 5 below, and none
             // gives 0.
             EXPECT_EQ(3, a.clearFlags);
             // The empty colour falls back to 0 0 0 1, and the unreadable depth falls back to 1.
             EXPECT_EQ(0.0f, a.clearColor[0]);
             EXPECT_EQ(1.0f, a.clearColor[3]);
             EXPECT_EQ(1.0f, a.clearDepth);
             xRpPass& b = rp.GetPass(1);
             EXPECT_EQ(5, b.clearFlags);
             EXPECT_EQ(3, b.clearStencil);
             EXPECT_EQ(0.75f, b.clearColor[2]);
             EXPECT_EQ(0, rp.GetPass(2).clearFlags);
         }},
        {"textures: a global holds the loaded texture, a pass state references the same one",
         "<Texture name='tex' value='" X_TEST_DATA_DIR "/texture/alpha.png'/>"
         "<Pass><Texture name='DiffMap0' value='" X_TEST_DATA_DIR "/texture/alpha.png'/></Pass>",
         [this](xRenderPath2& rp) {
             // The same file, named once by a global and once by a pass state, ends up as one
             // texture object.
             const xVariable* v = Global("tex");
             ASSERT_TRUE(v && xVariable::Object == v->GetType());
             ASSERT_TRUE(v->GetObj() && v->GetObj()->IsA("xtexture2"));
             EXPECT_TRUE(static_cast<xTexture2*>(v->GetObj())->IsValid());
             EXPECT_EQ(v->GetObj(), rp.GetPass(0).shaderParams.GetArg(xShaderState::DiffMap0).GetTexture());
         }},
        {"phases: attributes, sequences only under a phase, other elements skipped",
         "<Pass><Sequence shader='shaders:default.fx'/><Bogus/>"
         "<Phase name='a' shader='shaders:phase_opaque.fx' fourcc='colr' sort='BackToFront' lights='on'>"
         "<Sequence shader='shaders:default.fx'/><Float name='x'/></Phase>"
         "<Phase shader='shaders:phase_opaque.fx' fourcc='dpth' sort='None'/></Pass><Unknown/>",
         [](xRenderPath2& rp) {
             // The Unknown element at top level is skipped, leaving a single pass.
             ASSERT_EQ(1, rp.GetNumPasses());
             xRpPass& p = rp.GetPass(0);
             // The Sequence placed directly under the Pass and the Bogus element are skipped. Only
             // Phase elements become phases.
             ASSERT_EQ(2, p.GetNumPhases());
             xRpPhase& a = p.GetPhase(0);
             // fourcc is packed from its four characters and sort names an enum value. lights='on'
             // switches lights on, and a Phase without lights leaves them off.
             EXPECT_EQ(x_strtofourcc("colr"), a.fourcc);
             EXPECT_EQ((int)xRpPhase::BackToFront, a.sortingOrder);
             EXPECT_TRUE(a.lightsEnabled);
             ASSERT_EQ(1, a.GetNumSequences());
             EXPECT_STREQ("shaders:default.fx", a.GetSequence(0).shaderPath.Get());
             EXPECT_EQ(0, p.GetPhase(1).GetNumSequences());
             EXPECT_FALSE(p.GetPhase(1).lightsEnabled);
             // The Float inside the Phase is skipped as well and binds nothing to the pass.
             EXPECT_EQ(0, p.variableShaderParams.Size());
         }},
    };
    // n numbers the file names so that each case writes a file of its own.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xRenderPath2 rp;
        Load(rp, c.body, "case" + std::to_string(n++) + ".xml");
        // Every file written by Load carries the same header, so name and shader path are checked
        // once per case.
        EXPECT_STREQ("test", rp.GetName());
        EXPECT_STREQ("data:shaders", rp.GetShaderPath());
        c.check(rp);
        // Close releases what the case loaded before the next case builds its own path.
        rp.Close();
    }
}

// Each body is written to its own file and must end in a fatal message matching the pattern in
// fatal. Parentheses are escaped because the text is a regular expression.
TEST_F(RenderPathTest, FileFaultsAreFatal)
{
    struct Case {
        const char* body;
        const char* fatal;
    };
    const Case cases[] = {
        {"<Float4 name='three' value='1 2 3'/>", "needs four numbers"},
        {"<Pass clearColor='1 2 3'/>", "needs four numbers"},
        {"<RenderTarget name='rt'/>", "StringToFormat\\(\\): invalid string ''"},
        {"<RenderTarget name='rt' format='RGBA'/>", "StringToFormat\\(\\): invalid string 'RGBA'"},
        {"<Pass><Phase shader='a.fx' sort='None'/></Pass>", "a Phase needs a fourcc"},
        {"<Pass><Phase shader='a.fx' fourcc='col' sort='None'/></Pass>", "strlen\\(str\\) == 4"},
        {"<Pass><Phase shader='a.fx' fourcc='colr'/></Pass>", "a Phase needs a sort"},
        {"<Pass><Phase shader='a.fx' fourcc='colr' sort='none'/></Pass>",
         "StringToSortingOrder\\(\\): invalid string 'none'!"},
        {"<Pass><Float name='Colour' value='1'/></Pass>", "invalid shader parameter name 'Colour'"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::string path = WriteRenderPath(c.body, "fault" + std::to_string(n++) + ".xml");
        // The fault may come from either OpenXml or Open, so both run inside the expected death.
        X_EXPECT_FATAL(
            {
                xRenderPath2 rp;
                rp.SetFilename(path.c_str());
                rp.OpenXml();
                rp.Open();
            },
            c.fatal);
    }

    // The header: no root element, an empty name; a file that is not XML
    // is no fatal fault, OpenXml says false.
    std::string noRoot = dir.File("noroot.xml");
    xtest::WriteFile(noRoot, "<Path name='x' shaderpath='y'/>");
    std::string noName = dir.File("noname.xml");
    xtest::WriteFile(noName, "<RenderPath shaderpath='y'/>");
    // A wrong root element name and a missing name attribute are fatal during OpenXml itself.
    X_EXPECT_FATAL(({ xRenderPath2 rp; rp.SetFilename(noRoot.c_str()); rp.OpenXml(); }), "root");
    X_EXPECT_FATAL(({ xRenderPath2 rp; rp.SetFilename(noName.c_str()); rp.OpenXml(); }), "name.IsEmpty");
    std::string broken = dir.File("broken.xml");
    xtest::WriteFile(broken, "<RenderPath name='x' shaderpath='y'>");
    // One path object is reused here. An unclosed root element and a file that does not exist both
    // make OpenXml return false.
    xRenderPath2 rp;
    for (std::string f : {broken, dir.File("missing.xml")}) {
        rp.SetFilename(f.c_str());
        EXPECT_FALSE(rp.OpenXml()) << f;
    }
}

TEST_F(RenderPathTest, SequenceShadersNumberedInLoadOrderFromZeroAfterOpen)
{
    Open();
    // Two sequences of one file share a shader, which keeps the last number.
    xRenderPath2 rp;
    // default.fx appears in two sequences, gui.fx in one.
    Load(rp, "<Pass><Phase shader='shaders:phase_opaque.fx' fourcc='colr' sort='None'>"
             "<Sequence shader='shaders:default.fx'/><Sequence shader='shaders:gui.fx'/></Phase></Pass>"
             "<Pass><Phase shader='shaders:phase_opaque.fx' fourcc='colr' sort='None'>"
             "<Sequence shader='shaders:default.fx'/></Phase></Pass>");
    // The second round runs after Close and a reopen, showing that the numbering starts again.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        // Begin loads the sequence shaders and numbers them in load order: default.fx 0, gui.fx 1,
        // then default.fx again 2. The shared shader therefore ends at 2 and the counter at 3.
        ASSERT_EQ(2, rp.Begin());
        rp.End();
        xRpPhase& first = rp.GetPass(0).GetPhase(0);
        xRpPhase& second = rp.GetPass(1).GetPhase(0);
        // Both sequences naming default.fx get the same shader object.
        EXPECT_EQ(first.GetSequence(0).GetShader(), second.GetSequence(0).GetShader());
        EXPECT_EQ(2, first.GetSequence(0).GetShader()->GetShaderIndex());
        EXPECT_EQ(1, first.GetSequence(1).GetShader()->GetShaderIndex());
        EXPECT_EQ(3, rp.GetSequenceShaderIndex());
        // Phase shaders get no number; a second Begin loads nothing more.
        EXPECT_EQ(-1, first.GetShader()->GetShaderIndex());
        // A second Begin finds the shaders already loaded and leaves the counter at 3.
        ASSERT_EQ(2, rp.Begin());
        rp.End();
        EXPECT_EQ(3, rp.GetSequenceShaderIndex());
        rp.Close();
        // Close removes every pass.
        EXPECT_EQ(0, rp.GetNumPasses());
        ASSERT_TRUE(rp.OpenXml());
        ASSERT_TRUE(rp.Open());
        rp.CloseXml();
        // Reopening resets the counter to 0; it climbs again only at the next Begin.
        EXPECT_EQ(0, rp.GetSequenceShaderIndex());
    }
    rp.Close();
}

TEST_F(RenderPathTest, MissingShaderAndRenderTargetAreFatal)
{
    // The children run with a display of their own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Open();
    xRenderPath2 rp;
    // Neither fault shows at load. The missing shader and the unknown render target name stay
    // unnoticed until Begin.
    Load(rp, "<Pass renderTarget='nowhere'/><Pass shader='shaders:missing.fx'/>");
    // The device shader names the missing file itself.
    X_EXPECT_FATAL(rp.Begin(), "could not load shader (file )?'.*missing.fx'!");
    // Clearing the second pass's shader path removes the fault, so the path's Begin then succeeds.
    rp.GetPass(1).shaderPath = "";
    ASSERT_EQ(2, rp.Begin());
    // The unknown render target name is only looked up when the pass itself begins.
    X_EXPECT_FATAL(rp.GetPass(0).Begin(&rp), "xRpPass: invalid render target name: nowhere!");
    rp.End();
    rp.Close();
}
