//------------------------------------------------------------------------------
//  Shader, material, light and shape nodes: parameters and their commands,
//  texture coordinate transforms, textures and shaders shared by path,
//  meshes shared by path and usage, saving, and the broken inputs that must
//  not end the program.
//------------------------------------------------------------------------------
#include "scene/shadingfixture.h"
#include "scene/xabstractshadernode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xclass.h"
#include "gfx2/xgfxserver2.h"
#include <cmath>
#include <cstring>

namespace {

const xFourCC Colr = xMaterialNode::StringToFourCC("colr");

// A shape whose meshes are made for point sprites, as the particle and
// subdivision shapes' are.
class SpriteShape : public xShapeNode {
public:
    SpriteShape()
    {
        xClass* cl = xKernelServer::Instance()->FindClass("xshapenode");
        SetClass(cl);
        cl->InstanceCreated();
    }
    int GetMeshUsage() override { return 0xC2; }
};

std::string ReadSaved(xRoot* o, const std::string& file)
{
    EXPECT_TRUE(o->SaveAs(file.c_str()));
    return xtest::ReadFile(file);
}

} // namespace

TEST_F(ShadingTest, ShaderParametersByNameAndTheirBrokenNames)
{
    auto* n = static_cast<xAbstractShaderNode*>(ks->New("xabstractshadernode", "/usr/n"));
    xtest::Call(n, "setfloat").S("Time").F(1.5f).Run();
    // The getters read the stored bits whatever the type.
    EXPECT_EQ(1069547520, xtest::Call(n, "getint").S("Time").Run().Out()->GetI());
    EXPECT_EQ(1.5f, xtest::Call(n, "getfloat").S("Time").Run().Out()->GetF());
    xtest::Call(n, "setvector").S("MatDiffuse").F(1).F(0.5f).F(0.25f).F(1).Run();
    xtest::Call(n, "setint").S("CullMode").I(1).Run();
    xtest::Call get(n, "getvector");
    get.S("MatDiffuse").Run();
    EXPECT_EQ(0.5f, get.cmd->Arg(1)->GetF());

    // An unknown name warns with the node's name and changes nothing.
    xtest::Call(n, "setint").S("matdiffuse").I(3).Run();
    EXPECT_TRUE(log.Has("WARNING: invalid shader parameter in object 'n'\n")) << log.text;
    EXPECT_EQ(3, n->GetShaderParams().GetNumValidParams());
    // Getters of unknown or unset names and layers outside 0..3 fail.
    EXPECT_NE("", xtest::Call(n, "getint").S("nosuch").Refuse());
    EXPECT_NE("", xtest::Call(n, "getfloat").S("Intensity0").Refuse());
    EXPECT_NE("", xtest::Call(n, "getvector").S("LightDiffuse").Refuse());
    EXPECT_NE("", xtest::Call(n, "setuvpos").I(4).F(1).F(1).Refuse());
    EXPECT_NE("", xtest::Call(n, "getuvscale").I(-1).Refuse());
}

TEST_F(ShadingTest, UvMatrixForAScaleAndEachAngleAlone)
{
    auto* n = static_cast<xAbstractShaderNode*>(ks->New("xabstractshadernode", "/usr/n"));
    const float a = 0.5f, c = std::cos(a), s = std::sin(a);
    struct Case {
        const char* what;
        vector2 pos, euler, scale;
        float m[3][3];
    } cases[] = {
        {"scale", {0, 0}, {0, 0}, {2, 3}, {{2, 0, 0}, {0, 3, 0}, {0, 0, 1}}},
        // About x: the second column cos b - sin c, the third sin b + cos c.
        {"euler u", {0, 0}, {a, 0}, {1, 1}, {{1, 0, 0}, {0, c, s}, {0, -s, c}}},
        // About y: the first column cos a + sin c, the third cos c - sin a.
        {"euler v", {0, 0}, {0, a}, {1, 1}, {{c, 0, -s}, {0, 1, 0}, {s, 0, c}}},
        {"position after scale", {0.25f, 0.5f}, {0, 0}, {2, 2}, {{2, 0, 0}, {0, 2, 0}, {0.25f, 0.5f, 1}}},
    };
    for (const Case& k : cases) {
        n->SetUvPos(1, k.pos);
        n->SetUvEuler(1, k.euler);
        n->SetUvScale(1, k.scale);
        const matrix33& m = n->GetUvMatrix(1);
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) EXPECT_NEAR(k.m[i][j], m.m[i][j], 1e-6) << k.what << " " << i << j;
    }
    // The other layers stay the identity.
    EXPECT_TRUE(n->GetUvMatrix(0).IsEqual(matrix33(), 0.0f));
}

TEST_F(ShadingTest, ShaderNodeSavesUvTexturesAndParametersInOrder)
{
    auto* n = static_cast<xAbstractShaderNode*>(ks->New("xabstractshadernode", "/usr/n"));
    std::string fresh = ReadSaved(n, dir.File("fresh.n2"));
    EXPECT_EQ(std::string::npos, fresh.find(".setuv")) << fresh;

    n->SetUvScale(0, vector2(2, 2));
    n->SetTexture(xShaderState::DiffMap0, "");
    n->SetTexture(xShaderState::BumpMap0, "textures:test/checker.png");
    n->SetVector(xShaderState::MatDiffuse, vector4(1, 0, 0, 1));
    n->SetInt(xShaderState::CullMode, 1);
    n->SetFloat(xShaderState::Time, 1.5f);
    const std::string text = ReadSaved(n, dir.File("n.n2"));
    const std::string expected = ".setuvscale 0 2.000000 2.000000\n"
                                 ".settexture \"DiffMap0\" \"\"\n"
                                 ".settexture \"BumpMap0\" \"textures:test/checker.png\"\n"
                                 ".setvector \"MatDiffuse\" 1.000000 0.000000 0.000000 1.000000\n"
                                 ".setint \"CullMode\" 1\n"
                                 ".setfloat \"Time\" 1.500000\n";
    EXPECT_NE(std::string::npos, text.find(expected)) << text;
    EXPECT_EQ(std::string::npos, text.find(".setuvpos")) << text;
}

TEST_F(ShadingTest, TexturesLoadOnlyForParametersTheShadersRead)
{
    OpenScene();
    // plain.fx reads no texture, default.fx reads DiffMap0.
    xShapeNode* plain = Shape("/usr/plain", "shaders:plain.fx");
    xShapeNode* textured = Shape("/usr/textured", "shaders:default.fx");
    for (xShapeNode* s : {plain, textured}) s->SetTexture(xShaderState::DiffMap0, "textures:test/checker.png");
    ASSERT_TRUE(plain->LoadResources());
    ASSERT_TRUE(textured->LoadResources());
    EXPECT_FALSE(plain->GetTextureAt(0).refTexture.isvalid());
    EXPECT_FALSE(plain->GetShaderParams().IsParameterValid(xShaderState::DiffMap0));
    xTexture2* checker = textured->GetTextureAt(0).refTexture.get_unsafe();
    ASSERT_TRUE(checker);
    EXPECT_EQ(checker, textured->GetShaderParams().GetArg(xShaderState::DiffMap0).GetTexture());

    // "settexture" again: one entry, the old texture released, the new one
    // loaded at the next resource check.
    checker->AddRef();
    EXPECT_EQ(2, checker->GetRefCount());
    xtest::Call(textured, "settexture").S("DiffMap0").S(X_TEST_DATA_DIR "/texture/alpha.png").Run();
    EXPECT_EQ(1, textured->GetNumTextures());
    EXPECT_EQ(1, checker->GetRefCount());
    EXPECT_FALSE(textured->AreResourcesValid());
    checker->Release();
    ASSERT_TRUE(textured->LoadResources());
    xTexture2* alpha = textured->GetTextureAt(0).refTexture.get_unsafe();
    ASSERT_TRUE(alpha);
    EXPECT_EQ(32, alpha->GetWidth());

    // A missing file: the message, nothing held, and LoadResources true.
    textured->SetTexture(xShaderState::DiffMap0, "textures:test/nosuch.png");
    EXPECT_TRUE(textured->LoadResources());
    EXPECT_TRUE(log.Has("xAbstractShaderNode: Error loading texture 'textures:test/nosuch.png'\n")) << log.text;
    EXPECT_FALSE(textured->GetTextureAt(0).refTexture.isvalid());
}

TEST_F(ShadingTest, MaterialShadersAreSharedByPathAndReplacedOnce)
{
    OpenScene();
    auto* m = static_cast<xMaterialNode*>(ks->New("xmaterialnode", "/usr/m"));
    // A three-character code: its highest byte is 0, unlike any code of
    // four characters that begins the same way; it reads back unchanged.
    xtest::Call(m, "setshader").S("abc").S("shaders:plain.fx").Run();
    xtest::Call(m, "setshader").S("abcd").S("shaders:plain.fx").Run();
    EXPECT_EQ(0u, xMaterialNode::StringToFourCC("abc") >> 24);
    EXPECT_EQ(2, m->GetNumShaders());
    xtest::Call at(m, "getshaderat");
    at.I(0).Run();
    EXPECT_STREQ("abc", at.cmd->Arg(0)->GetS());
    EXPECT_STREQ("shaders:plain.fx", at.cmd->Arg(1)->GetS());
    EXPECT_NE("", xtest::Call(m, "setshader").S("abcde").S("x").Refuse());
    EXPECT_NE("", xtest::Call(m, "getshaderat").I(2).Refuse());

    ASSERT_TRUE(m->LoadResources());
    xShader2* plain = m->GetShaderAt(0).refShader.get_unsafe();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain, m->GetShaderAt(1).refShader.get_unsafe());
    const int held = plain->GetRefCount();
    EXPECT_FALSE(m->IsParameterUsed(xShaderState::DiffMap0));
    EXPECT_TRUE(m->IsParameterUsed(xShaderState::MatDiffuse));

    // Again for an existing code: one entry, the old shader released once.
    m->SetShader(xMaterialNode::StringToFourCC("abcd"), "shaders:default.fx");
    EXPECT_EQ(2, m->GetNumShaders());
    EXPECT_EQ(held - 1, plain->GetRefCount());
    EXPECT_STREQ("shaders:default.fx", m->GetShader(xMaterialNode::StringToFourCC("abcd")));
    EXPECT_EQ(nullptr, m->GetShader(Colr));

    const std::string text = ReadSaved(m, dir.File("m.n2"));
    EXPECT_NE(std::string::npos, text.find(".setshader \"abc\" \"shaders:plain.fx\"\n"
                                           ".setshader \"abcd\" \"shaders:default.fx\"\n"))
        << text;
}

TEST_F(ShadingTest, AShaderThatDoesNotLoadLeavesItsEntryEmptyQuietly)
{
    OpenScene();
    std::string broken = dir.File("broken.fx");
    xtest::WriteFile(broken, "float4 MatDiffuse = 1 1;\n");
    for (const std::string& path : {std::string("shaders:nosuch.fx"), broken}) {
        xShapeNode* s = Shape("/usr/s", path.c_str());
        ASSERT_TRUE(s->LoadResources()) << path;
        EXPECT_FALSE(s->GetShaderAt(0).refShader.isvalid()) << path;
        EXPECT_FALSE(s->ApplyShader(Colr, scene)) << path;
        // Entries without a shader add nothing to an instance layout.
        xInstanceStream::Declaration decl;
        s->BuildInstanceDeclaration(decl);
        EXPECT_EQ(0, decl.Size());
        s->Release();
    }
}

TEST_F(ShadingTest, MeshesAreSharedByPathAndUsageAndSetTheLocalBox)
{
    OpenScene();
    xShapeNode* a = Shape("/usr/a");
    xShapeNode* b = Shape("/usr/b");
    b->SetGroupIndex(1);
    auto* sprite = new SpriteShape;
    ks->Lookup("/usr")->AddTail(sprite);
    sprite->SetName("sprite");
    sprite->SetMesh("meshes:cube.xvx2");
    for (xShapeNode* s : {a, b, static_cast<xShapeNode*>(sprite)}) ASSERT_TRUE(s->LoadResources());
    ASSERT_TRUE(a->GetMeshResource());
    EXPECT_EQ(a->GetMeshResource(), b->GetMeshResource());
    EXPECT_STREQ("meshes:cube.xvx2_1", a->GetMeshResource()->GetResourceName());
    ASSERT_TRUE(sprite->GetMeshResource());
    EXPECT_NE(a->GetMeshResource(), sprite->GetMeshResource());
    EXPECT_STREQ("meshes:cube.xvx2_194", sprite->GetMeshResource()->GetResourceName());
    EXPECT_EQ(0xC2, sprite->GetMeshResource()->GetUsage());
    // Group 1 is the top face of the cube of side 2.
    EXPECT_TRUE(b->GetLocalBox().GetCenter().IsEqual(vector3(0, 1, 0), 1e-6f));
    EXPECT_TRUE(b->GetLocalBox().GetExtents().IsEqual(vector3(1, 0, 1), 1e-6f));
    EXPECT_TRUE(a->GetLocalBox().GetExtents().IsEqual(vector3(1, 1, 1), 1e-6f));

    // "setmesh" releases the old mesh; the next check loads the new one.
    xMesh2* cube = a->GetMeshResource();
    const int held = cube->GetRefCount();
    xtest::Call(a, "setmesh").S("meshes:quad.xvx2").Run();
    EXPECT_EQ(held - 1, cube->GetRefCount());
    EXPECT_EQ(nullptr, a->GetMeshResource());
    ASSERT_TRUE(a->LoadResources());
    EXPECT_STREQ("meshes:quad.xvx2_1", a->GetMeshResource()->GetResourceName());
}

TEST_F(ShadingTest, ShapesWithoutAMeshSaveAnEmptyPathAndDrawNothing)
{
    OpenScene();
    auto* none = static_cast<xShapeNode*>(ks->New("xshapenode", "/usr/none"));
    EXPECT_TRUE(none->LoadResources());
    EXPECT_EQ(nullptr, none->GetMesh());
    std::string text = ReadSaved(none, dir.File("none.n2"));
    EXPECT_NE(std::string::npos, text.find(".setmesh \"\"\n.setgroupindex 0\n")) << text;
    EXPECT_EQ(std::string::npos, text.find(".setmeshresourceloader")) << text;

    // The loader's path is answered and saved only while its object exists.
    xtest::Call(none, "setmeshresourceloader").S("/usr/loader").Run();
    EXPECT_EQ(nullptr, xtest::Call(none, "getmeshresourceloader").Run().Out()->GetS());
    ks->New("xroot", "/usr/loader");
    EXPECT_STREQ("/usr/loader", xtest::Call(none, "getmeshresourceloader").Run().Out()->GetS());
    text = ReadSaved(none, dir.File("none.n2"));
    EXPECT_NE(std::string::npos, text.find(".setmeshresourceloader \"/usr/loader\"\n")) << text;

    // A file that does not load and a group the mesh lacks: a message, no
    // mesh, and the frame goes on without drawing them.
    xShapeNode* missing = Shape("/usr/missing");
    missing->SetMesh("meshes:nosuch.xvx2");
    xShapeNode* badGroup = Shape("/usr/badgroup");
    badGroup->SetGroupIndex(7);
    Context(none);
    Context(missing);
    Context(badGroup);
    Frame();
    Frame();
    EXPECT_TRUE(log.Has("xMeshNode: Error loading mesh 'meshes:nosuch.xvx2'\n")) << log.text;
    EXPECT_TRUE(log.Has("xMeshNode: mesh 'meshes:cube.xvx2' has no group 7\n")) << log.text;
    EXPECT_EQ(nullptr, missing->GetMeshResource());
    EXPECT_EQ(nullptr, badGroup->GetMeshResource());
    EXPECT_EQ(std::vector<int>({127, 153, 204}), RgbAt(400, 300));
}

TEST_F(ShadingTest, ALightHandsItsColoursToTheGraphicsServerAndKeepsDefaults)
{
    OpenScene();
    auto* l = static_cast<xLightNode*>(ks->New("xlightnode", "/usr/l"));
    EXPECT_EQ(1, l->GetLight().type);
    // Only ambient and the second diffuse given: the others keep the
    // defaults instead of failing.
    l->SetVector(xShaderState::LightAmbient, vector4(0.25f, 0.5f, 0.75f, 1));
    l->SetVector(xShaderState::LightDiffuse1, vector4(0, 1, 0, 1));
    xRenderContext rc;
    matrix44 at;
    at.SetTranslation(vector3(1, 2, 3));
    gfx->ClearLights();
    ASSERT_TRUE(l->RenderLight(scene, &rc, at));
    ASSERT_EQ(1, gfx->GetLights().Size());
    const xLight& light = gfx->GetLights()[0];
    EXPECT_EQ(vector3(1, 2, 3), light.transform.GetTranslation());
    EXPECT_EQ(vector4(1, 1, 1, 1), light.diffuse);
    EXPECT_EQ(vector4(1, 1, 1, 1), light.specular);
    EXPECT_EQ(vector4(0.25f, 0.5f, 0.75f, 1), light.ambient);
    EXPECT_EQ(vector4(0, 1, 0, 1), light.secondaryDiffuse);
    EXPECT_EQ(vector4(0, 0, 0, 0), light.reserved);
}
