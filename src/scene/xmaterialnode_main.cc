//------------------------------------------------------------------------------
//  xMaterialNode: shader entries, their loading and the render step.
//------------------------------------------------------------------------------
#include "scene/xmaterialnode.h"
#include "scene/xsceneserver.h"
#include "scene/xrendercontext.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "kernel/xfileserver2.h"
#include "gfx2/xgfxserver2.h"
#include "gfx2/xeffectfile.h"

X_IMPLEMENT_CLASS(xMaterialNode, "xabstractshadernode");

xMaterialNode::xMaterialNode()
{
    this->shaderArray.reserve(4);
}

xMaterialNode::~xMaterialNode()
{
    // Normally released by the deleting release's unload already.
    this->UnloadShaders();
}

xFourCC xMaterialNode::StringToFourCC(const char* str)
{
    x_assert(str);
    xFourCC f = 0;
    for (int i = 0; i < 4 && str[i]; i++) f |= (xFourCC)(uchar)str[i] << (8 * i);
    return f;
}

std::string xMaterialNode::FourCCToString(xFourCC fourcc)
{
    std::string s;
    for (int i = 0; i < 4; i++) {
        char c = (char)((fourcc >> (8 * i)) & 0xff);
        if (0 == c) break;
        s += c;
    }
    return s;
}

xMaterialNode::ShaderEntry* xMaterialNode::FindShaderEntry(xFourCC fourcc) const
{
    for (const auto& e : this->shaderArray) {
        if (e->fourcc == fourcc) return e.get();
    }
    return nullptr;
}

bool xMaterialNode::HasShader(uint32_t fourcc)
{
    return nullptr != this->FindShaderEntry(fourcc);
}

namespace {

// Whether the effect file reads as an effect, includes and all. The device
// ends the program on a file it cannot read or parse, as befits the
// render path's own effects; a material names its effect in a scene file,
// where such a file must only leave the pass undrawn.
bool EffectFileReads(const xString& path)
{
    const int maxSize = 4 << 20;
    xFileServer2* fs = xKernelServer::Instance()->GetFileServer();
    xString mangled = fs->ManglePath(path.Get());
    std::string text;
    if (!fs->ReadWholeFile(mangled.Get(), text, maxSize)) return false;
    xString folder = mangled.GetDirectoryPart();
    std::string dir = folder.Get();
    if (!dir.empty() && '/' != dir.back()) dir += "/";
    xEffectIncludeFunc include = [&](const std::string& name, std::string& out, std::string& error) {
        if (fs->ReadWholeFile(name.c_str(), out, maxSize)) return true;
        if (fs->ReadWholeFile((dir + name).c_str(), out, maxSize)) return true;
        error = "no include file '" + name + "'";
        return false;
    };
    xEffectDesc desc;
    std::string error;
    if (xEffectParse(text, mangled.Get(), include, desc, error)) return true;
    x_printf("xMaterialNode: effect '%s' not loaded: %s\n", path.Get(), error.c_str());
    return false;
}

void ReleaseShader(xMaterialNode::ShaderEntry& e)
{
    xShader2* s = e.refShader.get_unsafe();
    if (s) {
        e.refShader.Invalidate();
        s->Release();
    }
}

}  // namespace

void xMaterialNode::SetShader(xFourCC fourcc, const char* path)
{
    x_assert(path);
    ShaderEntry* e = this->FindShaderEntry(fourcc);
    if (e) {
        ReleaseShader(*e);
    } else {
        this->shaderArray.push_back(std::make_unique<ShaderEntry>());
        e = this->shaderArray.back().get();
        e->fourcc = fourcc;
    }
    e->shaderPath = path;
    this->resourcesValid = false;
}

const char* xMaterialNode::GetShader(xFourCC fourcc) const
{
    ShaderEntry* e = this->FindShaderEntry(fourcc);
    if (!e || e->shaderPath.IsEmpty()) return nullptr;
    return e->shaderPath.Get();
}

const xMaterialNode::ShaderEntry& xMaterialNode::GetShaderAt(int index) const
{
    x_assert(index >= 0 && index < (int)this->shaderArray.size());
    return *this->shaderArray[index];
}

bool xMaterialNode::LoadShaders()
{
    xGfxServer2* gfx = xGfxServer2::Instance();
    for (auto& e : this->shaderArray) {
        if (e->refShader.isvalid() || e->shaderPath.IsEmpty()) continue;
        if (xSceneServer::HasInstance() && !xSceneServer::Instance()->IsShaderUsed(e->fourcc)) continue;
        // Shared by path: materials naming one effect share one shader.
        xShader2* shader = gfx->NewShader(e->shaderPath.Get());
        x_assert(shader);
        if (!shader->IsLoaded()) {
            shader->SetFilename(e->shaderPath);
            if (!EffectFileReads(e->shaderPath) || !shader->Load()) {
                // Quietly: the pass is then not drawn with this node.
                shader->Release();
                continue;
            }
        }
        e->refShader = shader;
    }
    return true;
}

void xMaterialNode::UnloadShaders()
{
    for (auto& e : this->shaderArray) ReleaseShader(*e);
}

bool xMaterialNode::LoadResources()
{
    if (!CanLoadResources()) return false;
    bool shaders = this->LoadShaders();
    bool rest = xAbstractShaderNode::LoadResources();
    return shaders && rest;
}

void xMaterialNode::UnloadResources()
{
    xAbstractShaderNode::UnloadResources();
    this->UnloadShaders();
}

bool xMaterialNode::IsParameterUsed(int param)
{
    for (const auto& e : this->shaderArray) {
        xShader2* s = e->refShader.get_unsafe();
        if (s && s->IsParameterUsed(param)) return true;
    }
    return false;
}

bool xMaterialNode::ApplyShader(uint32_t fourcc, xSceneServer* sceneServer)
{
    x_assert(sceneServer);
    ShaderEntry* e = this->FindShaderEntry(fourcc);
    if (!e || !e->refShader.isvalid()) return false;
    xGfxServer2::Instance()->SetShader(e->refShader.get_unsafe());
    return true;
}

namespace {

// The layer's 3 x 3 matrix as the upper-left block of a 4 x 4 one whose
// fourth row and column are (0, 0, 0, 1).
matrix44 Widen(const matrix33& m)
{
    matrix44 r;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) r.m[i][j] = m.m[i][j];
    return r;
}

}  // namespace

bool xMaterialNode::RenderShader(uint32_t, xSceneServer* sceneServer, xRenderContext* renderContext)
{
    xGfxServer2* gfx = xGfxServer2::Instance();
    xShader2* shader = gfx->GetShader();
    x_assert(sceneServer);
    x_assert(renderContext);
    x_assert(shader);
    this->Animate(Shader, renderContext);
    gfx->SetTransform(xGfxServer2::Texture0, Widen(this->GetUvMatrix(0)));
    gfx->SetTransform(xGfxServer2::Texture1, Widen(this->GetUvMatrix(1)));
    // The instance's overrides last, so that they win.
    shader->SetParams(this->shaderParams);
    shader->SetParams(renderContext->GetShaderOverrides());
    return true;
}

void xMaterialNode::BuildInstanceDeclaration(xInstanceStream::Declaration& decl)
{
    if (!this->resourcesValid) this->LoadResources();
    for (const auto& e : this->shaderArray) {
        // A shader that failed to load is a quiet case: it adds nothing.
        xShader2* s = e->refShader.get_unsafe();
        if (s) s->BuildInstanceDeclaration(decl);
    }
}

bool xMaterialNode::SaveCmds(xPersistServer* ps)
{
    if (!xAbstractShaderNode::SaveCmds(ps)) return false;
    for (const auto& e : this->shaderArray) {
        xCmd* cmd = ps->GetCmd(this, 'SSHD');
        cmd->In()->SetS(FourCCToString(e->fourcc).c_str());
        cmd->In()->SetS(e->shaderPath.Get());
        ps->PutCmd(cmd);
    }
    return true;
}
