//------------------------------------------------------------------------------
//  xAbstractShaderNode: parameters, textures, uv transforms and saving.
//------------------------------------------------------------------------------
#include "scene/xabstractshadernode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "kernel/xfileserver2.h"
#include "gfx2/xgfxserver2.h"

X_IMPLEMENT_CLASS(xAbstractShaderNode, "xtransformnode");

// Sixteen texture entries are reserved up front. Each entry is a unique_ptr, so the TexNode that
// GetTextureAt returns keeps its address when the vector grows.
xAbstractShaderNode::xAbstractShaderNode()
{
    this->texNodeArray.reserve(16);
}

xAbstractShaderNode::~xAbstractShaderNode()
{
    // The deleting release has unloaded them already; a texture still held
    // here would otherwise never lose this node's count.
    for (int i = 0; i < (int)this->texNodeArray.size(); i++) this->UnloadTexture(i);
}

// Loading needs both a graphics server and an open display. LoadResources here and in the derived
// nodes returns false at once when this fails.
bool xAbstractShaderNode::CanLoadResources()
{
    return xGfxServer2::HasInstance() && xGfxServer2::Instance()->IsDisplayOpen();
}

bool xAbstractShaderNode::ResourceFileExists(const xString& path)
{
    return xKernelServer::Instance()->GetFileServer()->FileExists(path.Get());
}

// By default every parameter counts as used, so LoadTexture loads every named texture.
// xMaterialNode overrides this to ask its loaded shaders.
bool xAbstractShaderNode::IsParameterUsed(int)
{
    return true;
}

// Valid parameters run from 0 to xShaderState::NumParameters - 1. For any other value the setters
// only print this warning and drop the value.
bool xAbstractShaderNode::CheckParam(int param)
{
    if (param < 0 || param >= xShaderState::NumParameters) {
        x_printf("WARNING: invalid shader parameter in object '%s'\n", this->GetName());
        return false;
    }
    return true;
}

// The value is stored under the parameter in shaderParams. SaveCmds writes it back as an 'SINT'
// command.
void xAbstractShaderNode::SetInt(int param, int val)
{
    if (!this->CheckParam(param)) return;
    xShaderArg arg;
    arg.SetInt(val);
    this->shaderParams.SetArg(param, arg);
}

void xAbstractShaderNode::SetFloat(int param, float val)
{
    if (!this->CheckParam(param)) return;
    xShaderArg arg;
    arg.SetFloat(val);
    this->shaderParams.SetArg(param, arg);
}

// The vector4 is copied field by field into the xFloat4 form that shader arguments hold. SaveCmds
// writes it back as 'SVEC'.
void xAbstractShaderNode::SetVector(int param, const vector4& val)
{
    if (!this->CheckParam(param)) return;
    xFloat4 f = {val.x, val.y, val.z, val.w};
    xShaderArg arg;
    arg.SetFloat4(f);
    this->shaderParams.SetArg(param, arg);
}

// This is a linear search. SetTexture reuses an existing entry for a parameter, so each parameter
// has at most one entry and the first match is the only one. It returns -1 when the parameter has
// no texture.
int xAbstractShaderNode::FindTexNode(int param) const
{
    for (int i = 0; i < (int)this->texNodeArray.size(); i++) {
        if (this->texNodeArray[i]->param == param) return i;
    }
    return -1;
}

void xAbstractShaderNode::SetTexture(int param, const char* texName)
{
    x_assert(texName);
    if (!this->CheckParam(param)) return;
    int i = this->FindTexNode(param);
    // Renaming an existing entry first releases its loaded texture, so the old file loses this
    // node's count. The new name is loaded only by the next LoadResources, which clearing
    // resourcesValid asks for.
    if (i >= 0) {
        this->UnloadTexture(i);
        this->texNodeArray[i]->texName = texName;
    } else {
        auto node = std::make_unique<TexNode>();
        node->param = param;
        node->texName = texName;
        this->texNodeArray.push_back(std::move(node));
    }
    this->resourcesValid = false;
}

const char* xAbstractShaderNode::GetTexture(int param) const
{
    int i = this->FindTexNode(param);
    // Returns null for a parameter without an entry. Otherwise the text belongs to the entry's
    // string and stays valid until the name changes.
    return (i < 0) ? nullptr : this->texNodeArray[i]->texName.Get();
}

const xAbstractShaderNode::TexNode& xAbstractShaderNode::GetTextureAt(int index) const
{
    x_assert(index >= 0 && index < (int)this->texNodeArray.size());
    return *this->texNodeArray[index];
}

// Returns true when the texture is loaded and also when there is nothing to do: it is already
// held, the name is empty, or no shader uses the parameter. It returns false only when the file is
// missing or fails to load.
bool xAbstractShaderNode::LoadTexture(int index)
{
    x_assert(index >= 0 && index < (int)this->texNodeArray.size());
    TexNode& node = *this->texNodeArray[index];
    if (node.refTexture.isvalid()) return true;
    if (node.texName.IsEmpty() || !this->IsParameterUsed(node.param)) return true;

    // Shared by path: nodes naming one file share one texture.
    xTexture2* tex = xGfxServer2::Instance()->NewTexture(node.texName.Get());
    x_assert(tex);
    // Only a fresh texture gets the filename and is loaded. A texture already loaded under the
    // same path by another node is taken as it is.
    if (tex->IsUnloaded()) {
        tex->SetFilename(node.texName);
        if (!ResourceFileExists(node.texName) || !tex->Load()) {
            x_printf("xAbstractShaderNode: Error loading texture '%s'\n", node.texName.Get());
            // On failure the reference from NewTexture is given back, so the entry stays without a
            // texture and the parameter is not set.
            tex->Release();
            return false;
        }
    }
    node.refTexture = tex;
    // The texture becomes the parameter's argument. SaveCmds skips that argument and saves the
    // 'STXT' name instead.
    this->shaderParams.SetArg(node.param, xShaderArg(tex));
    return true;
}

void xAbstractShaderNode::UnloadTexture(int index)
{
    x_assert(index >= 0 && index < (int)this->texNodeArray.size());
    TexNode& node = *this->texNodeArray[index];
    xTexture2* tex = node.refTexture.get_unsafe();
    if (tex) {
        // The entry is invalidated before Release, so it is empty whatever the release does, and a
        // second call does nothing.
        node.refTexture.Invalidate();
        tex->Release();
    }
}

bool xAbstractShaderNode::LoadResources()
{
    if (!CanLoadResources()) return false;
    xTransformNode::LoadResources();
    // Textures that fail to load do not change the result: the node still counts as loaded, and
    // those parameters stay unset.
    for (int i = 0; i < (int)this->texNodeArray.size(); i++) this->LoadTexture(i);
    return true;
}

void xAbstractShaderNode::UnloadResources()
{
    xTransformNode::UnloadResources();
    for (int i = 0; i < (int)this->texNodeArray.size(); i++) this->UnloadTexture(i);
}

transform33& xAbstractShaderNode::GetUvTransform(int layer)
{
    // Layers run from 0 to MaxTextureLayers - 1. The uv setters reach the transform through this
    // checked, non-const accessor.
    x_assert(layer >= 0 && layer < MaxTextureLayers);
    return this->uvTransform[layer];
}

void xAbstractShaderNode::SetUvPos(int layer, const vector2& v)
{
    this->GetUvTransform(layer).SetPosition(v);
}

const vector2& xAbstractShaderNode::GetUvPos(int layer) const
{
    x_assert(layer >= 0 && layer < MaxTextureLayers);
    return this->uvTransform[layer].GetPosition();
}

void xAbstractShaderNode::SetUvEuler(int layer, const vector2& v)
{
    this->GetUvTransform(layer).SetEuler(v);
}

const vector2& xAbstractShaderNode::GetUvEuler(int layer) const
{
    x_assert(layer >= 0 && layer < MaxTextureLayers);
    return this->uvTransform[layer].GetEuler();
}

void xAbstractShaderNode::SetUvScale(int layer, const vector2& v)
{
    this->GetUvTransform(layer).SetScale(v);
}

const vector2& xAbstractShaderNode::GetUvScale(int layer) const
{
    x_assert(layer >= 0 && layer < MaxTextureLayers);
    return this->uvTransform[layer].GetScale();
}

const matrix33& xAbstractShaderNode::GetUvMatrix(int layer) const
{
    x_assert(layer >= 0 && layer < MaxTextureLayers);
    return this->uvTransform[layer].GetMatrix();
}

namespace {

// Writes one command made of a layer index and two floats. The uv position, euler and scale
// commands all use this form.
void PutPair(xPersistServer* ps, xRoot* o, xFourCC id, int layer, const vector2& v)
{
    xCmd* cmd = ps->GetCmd(o, id);
    cmd->In()->SetI(layer);
    cmd->In()->SetF(v.x);
    cmd->In()->SetF(v.y);
    ps->PutCmd(cmd);
}

bool Differs(const vector2& a, float x, float y)
{
    return a.x != x || a.y != y;
}

}  // namespace

bool xAbstractShaderNode::SaveCmds(xPersistServer* ps)
{
    if (!xTransformNode::SaveCmds(ps)) return false;
    // Only values that differ from their defaults are saved: (0, 0) for position and euler angles,
    // (1, 1) for scale. For example, a layer with scale (2, 1) and nothing else writes a single
    // 'SUVS' with the layer, 2 and 1.
    for (int layer = 0; layer < MaxTextureLayers; layer++) {
        const transform33& t = this->uvTransform[layer];
        if (Differs(t.GetPosition(), 0.0f, 0.0f)) PutPair(ps, this, 'SUVP', layer, t.GetPosition());
        if (Differs(t.GetEuler(), 0.0f, 0.0f)) PutPair(ps, this, 'SUVE', layer, t.GetEuler());
        if (Differs(t.GetScale(), 1.0f, 1.0f)) PutPair(ps, this, 'SUVS', layer, t.GetScale());
    }
    // Textures are saved as the parameter's name and the file name, not as the loaded texture
    // argument.
    for (const auto& node : this->texNodeArray) {
        xCmd* cmd = ps->GetCmd(this, 'STXT');
        cmd->In()->SetS(xShaderState::ParamToString(node->param));
        cmd->In()->SetS(node->texName.Get());
        ps->PutCmd(cmd);
    }
    for (int i = 0; i < this->shaderParams.GetNumValidParams(); i++) {
        int param = this->shaderParams.GetParamByIndex(i);
        const xShaderArg& arg = this->shaderParams.GetArgByIndex(i);
        const char* name = xShaderState::ParamToString(param);
        xCmd* cmd = nullptr;
        switch (arg.GetType()) {
        // Texture arguments are skipped because the 'STXT' commands above restore them. Void
        // arguments hold nothing to save.
        case xShaderArg::Void:
        case xShaderArg::Texture:
            break;
        case xShaderArg::Int:
            cmd = ps->GetCmd(this, 'SINT');
            cmd->In()->SetS(name);
            cmd->In()->SetI(arg.GetInt());
            break;
        case xShaderArg::Float:
            cmd = ps->GetCmd(this, 'SFLT');
            cmd->In()->SetS(name);
            cmd->In()->SetF(arg.GetFloat());
            break;
        case xShaderArg::Float4: {
            xFloat4 f = arg.GetFloat4();
            cmd = ps->GetCmd(this, 'SVEC');
            cmd->In()->SetS(name);
            cmd->In()->SetF(f.x);
            cmd->In()->SetF(f.y);
            cmd->In()->SetF(f.z);
            cmd->In()->SetF(f.w);
            break;
        }
        default: x_error("xAbstractShaderNode::SaveCmds(): Invalid variable type!\n");
        }
        if (cmd) ps->PutCmd(cmd);
    }
    return true;
}
