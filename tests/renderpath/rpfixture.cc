#include "renderpath/rpfixture.h"
#include "variable/xvariablepackage.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"

void RenderPathTest::SetUp()
{
    GlTest::SetUp();
    x_addvariablepackage(ks);
    vars = static_cast<xVariableServer*>(ks->New("xvariableserver", "/sys/servers/variable"));
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("data", X_HOME_DIR "/data"));
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("shaders", X_HOME_DIR "/data/shaders"));
}

void RenderPathTest::TearDown()
{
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
    xtest::WriteFile(path, "<?xml version=\"1.0\"?>\n<RenderPath name=\"test\" shaderpath=\"data:shaders\">\n" + body +
                               "\n</RenderPath>\n");
    return path;
}

void RenderPathTest::Load(xRenderPath2& rp, const std::string& body, const std::string& name)
{
    rp.SetFilename(WriteRenderPath(body, name).c_str());
    ASSERT_TRUE(rp.OpenXml());
    ASSERT_TRUE(rp.Open());
    rp.CloseXml();
}

std::string RenderPathTest::FlatEffect(const std::string& name, const std::string& states)
{
    std::string path = dir.File(name);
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
    return (xVariable::InvalidHandle == h) ? nullptr : vars->GetGlobalVariableContext().GetVariable(h);
}

std::vector<int> RenderPathTest::TargetPixel(xTexture2* tex, int x, int y)
{
    xTexture2::LockInfo info;
    EXPECT_TRUE(tex->Lock(xTexture2::ReadOnly, 0, info));
    if (!info.surfPointer) return {};
    // Targets keep their top row first; B, G, R, A bytes.
    const uint8_t* p = (const uint8_t*)info.surfPointer + (size_t)y * info.surfPitch + x * 4;
    std::vector<int> px = {p[2], p[1], p[0]};
    tex->Unlock(0);
    return px;
}
