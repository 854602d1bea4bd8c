//------------------------------------------------------------------------------
//  Shader parameters and values, the shader, texture, font and instance
//  stream resources.
//------------------------------------------------------------------------------
#include "resource/gfxfixture.h"
#include "resource/xshader2.h"
#include "resource/xfont2.h"
#include "resource/xinstancestream.h"

// The table is checked at scattered indices and then round-tripped for every index. Names match
// case-sensitively: an unknown name, including "model" and the empty string, gives 114.
TEST(ShaderState, ParameterNamesInTableOrder)
{
    struct {
        int param;
        const char* name;
    } cases[] = {
        {0, "Model"}, {7, "ModelViewProjection"}, {16, "MatDiffuse"}, {38, "DiffMap0"},
        {67, "Time"}, {68, "Wind"}, {83, "DisplayResolution"}, {112, "StencilBackPassOp"},
    };
    for (auto& c : cases) {
        EXPECT_STREQ(c.name, xShaderState::ParamToString(c.param));
        EXPECT_EQ(c.param, xShaderState::StringToParam(c.name));
    }
    for (int p = 0; p < xShaderState::NumParameters; p++) {
        EXPECT_EQ(p, xShaderState::StringToParam(xShaderState::ParamToString(p)));
    }
    EXPECT_EQ(113, (int)xShaderState::NumParameters);
    EXPECT_EQ(114, xShaderState::StringToParam("model"));
    EXPECT_EQ(114, xShaderState::StringToParam(""));
    // Index 113 equals NumParameters, so it is out of range and fatal, as is a null name.
    X_EXPECT_FATAL(xShaderState::ParamToString(113), "p < NumParameters");
    X_EXPECT_FATAL(xShaderState::StringToParam(nullptr), "name");
}

class ShaderTest : public GfxTest {};

// Arguments compare bit for bit: 0.1f and 0.1000001f differ, and equal values of different types
// differ too.
TEST_F(ShaderTest, ArgumentsCompareExactly)
{
    xShaderArg a, b;
    EXPECT_TRUE(a == b);
    a.SetFloat(0.1f);
    b.SetFloat(0.1000001f);
    EXPECT_FALSE(a == b);
    b.SetFloat(0.1f);
    EXPECT_TRUE(a == b);
    b.SetInt(0);
    EXPECT_FALSE(a == b);  // types differ

    matrix44 m;
    m.Translate(vector3(1, 2, 3));
    xShaderArg ma, mb;
    ma.SetMatrix44(&m);
    mb = ma;
    EXPECT_EQ(xShaderArg::Matrix44, mb.GetType());
    EXPECT_EQ(m, mb.GetMatrix44());
    // ma keeps the values from when it was set. After m changes, only mb takes the new element, so
    // the two compare unequal.
    m.m[2][1] = 5.0f;
    mb.SetMatrix44(&m);
    EXPECT_FALSE(ma == mb);
    X_EXPECT_FATAL(ma.SetMatrix44(nullptr), "m");

    xShaderArg f4;
    f4.SetFloat4({1, 2, 3, 4});
    xShaderArg f4b(f4);
    EXPECT_TRUE(f4 == f4b);
    // Float4 arguments compare per component, so a change in w alone makes them differ.
    f4b.SetFloat4({1, 2, 3, 4.5f});
    EXPECT_FALSE(f4 == f4b);

    // A texture argument holds no count; its reference clears when the
    // texture dies, and two such arguments compare equal.
    xTexture2* tex = gfx->NewTexture("t");
    xShaderArg ta(tex), tb(tex);
    EXPECT_EQ(1, tex->GetRefCount());
    EXPECT_TRUE(ta == tb);
    xShaderArg other(gfx->NewTexture("u"));
    EXPECT_FALSE(ta == other);
    tex->Release();
    EXPECT_EQ(xShaderArg::Texture, ta.GetType());
    EXPECT_EQ(nullptr, ta.GetTexture());
    EXPECT_TRUE(ta == tb);
    // A null texture is refused fatally when the argument is built.
    X_EXPECT_FATAL(xShaderArg(static_cast<xTexture2*>(nullptr)), "tex");
}

TEST_F(ShaderTest, ParameterSetsKeepFirstSetOrder)
{
    xShaderParams params;
    xShaderArg one, two, three;
    one.SetFloat(1.0f);
    two.SetFloat(2.0f);
    three.SetInt(3);
    params.SetArg(xShaderState::MatDiffuse, one);
    params.SetArg(xShaderState::Time, two);
    // Setting a parameter again replaces its value in place: MatDiffuse keeps index 0 and now
    // holds the int 3, while new parameters are appended.
    params.SetArg(xShaderState::MatDiffuse, three);
    ASSERT_EQ(2, params.GetNumValidParams());
    EXPECT_EQ(xShaderState::MatDiffuse, params.GetParamByIndex(0));
    EXPECT_EQ(3, params.GetArgByIndex(0).GetInt());
    EXPECT_EQ(xShaderState::Time, params.GetParamByIndex(1));

    params.SetArg(xShaderState::Wind, one);
    // The copy holds three entries: MatDiffuse, Time and Wind.
    xShaderParams copy = params;
    // clearing the first of three: the others move down
    params.ClearArg(xShaderState::MatDiffuse);
    ASSERT_EQ(2, params.GetNumValidParams());
    EXPECT_FALSE(params.IsParameterValid(xShaderState::MatDiffuse));
    EXPECT_EQ(xShaderState::Time, params.GetParamByIndex(0));
    EXPECT_EQ(xShaderState::Wind, params.GetParamByIndex(1));
    EXPECT_EQ(2.0f, params.GetArg(xShaderState::Time).GetFloat());
    EXPECT_EQ(1.0f, params.GetArg(xShaderState::Wind).GetFloat());
    params.ClearArg(xShaderState::Model);  // unset: nothing changes
    EXPECT_EQ(2, params.GetNumValidParams());
    // the copy is independent
    EXPECT_EQ(3, copy.GetNumValidParams());
    EXPECT_EQ(3, copy.GetArg(xShaderState::MatDiffuse).GetInt());
    // GetArg on an unset parameter fails its index check, and SetArg refuses 113 as out of range.
    X_EXPECT_FATAL(params.GetArg(xShaderState::Model), "i >= 0");
    X_EXPECT_FATAL(params.SetArg(113, one), "p < xShaderState::NumParameters");
}

TEST_F(ShaderTest, TheBaseShaderDoesNothing)
{
    // The base shader only stores its index, which starts at -1. It has no technique, Begin
    // returns 0, no parameter counts as used, the instance declaration built is empty, and Load
    // succeeds.
    xShader2* s = static_cast<xShader2*>(rs->NewResource("xshader2", "shaders:a.fx", xResource::Shader));
    EXPECT_EQ(-1, s->GetShaderIndex());
    s->SetShaderIndex(4);
    EXPECT_EQ(4, s->GetShaderIndex());
    EXPECT_FALSE(s->SetTechnique("t"));
    EXPECT_EQ(nullptr, s->GetTechnique());
    EXPECT_EQ(0, s->Begin(true));
    EXPECT_FALSE(s->IsParameterUsed(xShaderState::Model));
    xInstanceStream::Declaration decl;
    EXPECT_EQ(0, s->BuildInstanceDeclaration(decl));
    EXPECT_TRUE(s->Load());
}

TEST_F(ShaderTest, InstanceStreamLayoutAndLocks)
{
    xInstanceStream* s = gfx->NewInstanceStream("inst");
    xInstanceStream::Declaration decl;
    // Components are sized in floats: Matrix44 takes 16, Float4 takes 4 and Float takes 1. That
    // gives offsets 0, 16 and 20 and a stride of 21.
    decl.Append(xInstanceStreamComponent(xShaderArg::Matrix44, xShaderState::Model));
    decl.Append(xInstanceStreamComponent(xShaderArg::Float4, xShaderState::MatDiffuse));
    decl.Append(xInstanceStreamComponent(xShaderArg::Float, xShaderState::Time));
    s->SetDeclaration(decl);
    ASSERT_TRUE(s->Load());
    EXPECT_EQ(0, s->GetDeclaration()[0].offset);
    EXPECT_EQ(16, s->GetDeclaration()[1].offset);
    EXPECT_EQ(20, s->GetDeclaration()[2].offset);
    EXPECT_EQ(21, s->GetStride());

    float values[42];
    for (int i = 0; i < 42; i++) values[i] = (float)i;
    // A write lock returns null; values go in through AppendValues. The 42 floats make 2 instances
    // of 21.
    EXPECT_EQ(nullptr, s->Lock(xInstanceStream::Write));
    s->AppendValues(values, 42);
    s->Unlock();
    EXPECT_EQ(2, s->GetNumInstances());
    // The byte size is 128 * 21 * 4 whatever the number of instances written.
    EXPECT_EQ(128 * 21 * 4, s->GetByteSize());
    float* p = s->Lock(xInstanceStream::Read);
    ASSERT_TRUE(p);
    EXPECT_EQ(0.0f, p[0]);
    X_EXPECT_FATAL(s->Lock(xInstanceStream::Read), "!this->IsLocked\\(\\)");
    // Advance moves the read pointer in floats. 43 is one past the 42 values, so Unlock fails its
    // check; stepping back one lets Unlock pass.
    s->Advance(43);
    X_EXPECT_FATAL(s->Unlock(), "this->readPtr <= this->streamArray.End\\(\\)");
    s->Advance(-1);
    s->Unlock();
    // a write lock empties the data
    s->Lock(xInstanceStream::Write);
    s->Unlock();
    EXPECT_EQ(0, s->GetNumInstances());

    // Unloading keeps the declaration, not the data, and drops the binding.
    s->Lock(xInstanceStream::Write);
    s->AppendValues(values, 21);
    s->Unlock();
    gfx->SetInstanceStream(s);
    // Unloading the bound stream clears the server's binding and zeroes stride and size but keeps
    // the three-component declaration. The next Load rebuilds the layout with no instances.
    s->Unload();
    EXPECT_EQ(nullptr, gfx->GetInstanceStream());
    EXPECT_EQ(0, s->GetStride());
    EXPECT_EQ(0, s->GetByteSize());
    ASSERT_TRUE(s->Load());
    EXPECT_EQ(3, s->GetDeclaration().Size());
    EXPECT_EQ(0, s->GetNumInstances());

    xInstanceStream* bad = gfx->NewInstanceStream("bad");
    xInstanceStream::Declaration badDecl;
    // Int is not an accepted stream component type, so Load fails fatally.
    badDecl.Append(xInstanceStreamComponent(xShaderArg::Int, xShaderState::Time));
    bad->SetDeclaration(badDecl);
    X_EXPECT_FATAL(bad->Load(), "xInstanceStream: Invalid data type in stream declaration!");
}

TEST_F(ShaderTest, TextureFormatsAndFlags)
{
    struct {
        const char* name;
        int value;
        int bytes;
    } cases[] = {
        {"X8R8G8B8", 1, 4}, {"A8R8G8B8", 2, 4}, {"R5G6B5", 3, 2},  {"A1R5G5B5", 4, 2},      {"A4R4G4B4", 5, 2},
        {"P8", 6, 1},       {"R16F", 12, 2},    {"G16R16F", 13, 4}, {"A16B16G16R16F", 14, 8}, {"R32F", 15, 4},
        {"G32R32F", 16, 8}, {"A32B32G32R32F", 17, 16},
    };
    // Each row round-trips name, format value and bytes per pixel. Compressed and NOFORMAT formats
    // have no pixel size, and names are case-sensitive.
    for (auto& c : cases) {
        EXPECT_EQ(c.value, xTexture2::StringToFormat(c.name)) << c.name;
        EXPECT_EQ(c.bytes, xTexture2::GetBytesPerPixel((xTexture2::Format)c.value)) << c.name;
        EXPECT_STREQ(c.name, xTexture2::FormatToString((xTexture2::Format)c.value));
    }
    EXPECT_EQ(xTexture2::DXT1, xTexture2::StringToFormat("DXT1"));
    EXPECT_EQ(11, xTexture2::StringToFormat("DXT5"));
    EXPECT_EQ(0, xTexture2::StringToFormat("NOFORMAT"));
    X_EXPECT_FATAL(xTexture2::StringToFormat("a8r8g8b8"), "xTexture2::StringToFormat\\(\\): invalid string 'a8r8g8b8'");
    X_EXPECT_FATAL(xTexture2::GetBytesPerPixel(xTexture2::DXT3), "compressed pixel format!");
    X_EXPECT_FATAL(xTexture2::GetBytesPerPixel(xTexture2::NOFORMAT), "invalid pixel format!");

    xTexture2* t = static_cast<xTexture2*>(rs->NewResource("xtexture2", "tex", xResource::Texture));
    EXPECT_EQ(xTexture2::TEXTURE_NOTYPE, t->GetType());
    EXPECT_EQ(xTexture2::NOFORMAT, t->GetFormat());
    const struct {
        int usage;
        bool target;
    } flags[] = {{xTexture2::RenderTargetColor, true}, {xTexture2::RenderTargetDepth, true},
                 {xTexture2::RenderTargetStencil, true}, {xTexture2::Dynamic | xTexture2::CreateEmpty, false}};
    for (auto& f : flags) {
        // SetUsage replaces the flags rather than adding to them: right after a stencil target,
        // Dynamic | CreateEmpty must give false.
        t->SetUsage((ushort)f.usage);
        EXPECT_EQ(f.target, t->IsRenderTarget()) << f.usage;
    }
    xTexture2::LockInfo info;
    // A bare texture has no surface to lock, so both lock calls return false.
    EXPECT_FALSE(t->Lock(xTexture2::ReadOnly, 0, info));
    EXPECT_FALSE(t->LockCubeFace(xTexture2::ReadOnly, 0, 0, info));
}

TEST(FontDesc, Defaults)
{
    // A default description is 10 high with weight 2, not italic or underlined, anti-aliased, in
    // Arial with no font file; a null face is refused.
    xFontDesc d;
    EXPECT_EQ(10, d.GetHeight());
    EXPECT_EQ(2, d.GetWeight());
    EXPECT_FALSE(d.GetItalic());
    EXPECT_FALSE(d.GetUnderline());
    EXPECT_TRUE(d.GetAntiAliased());
    EXPECT_STREQ("Arial", d.GetTypeFace());
    EXPECT_EQ(nullptr, d.GetFontFile());
    X_EXPECT_FATAL(d.SetTypeFace(nullptr), "name");
}
