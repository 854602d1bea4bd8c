#ifndef X_ABSTRACTSHADERNODE_H
#define X_ABSTRACTSHADERNODE_H
//------------------------------------------------------------------------------
//  xAbstractShaderNode (class "xabstractshadernode"): a transform node that
//  carries the inputs of a shader: named parameters (ints, floats, four
//  floats), textures bound to texture parameters, and a texture-coordinate
//  transform for each of the four texture layers. It binds no shader of its
//  own: the material node applies these inputs to its shaders, and the
//  light node reads its colours from them.
//
//  Parameters are the shader-state names ("MatDiffuse", "DiffMap0", ...);
//  any other name is refused with a warning. A texture loads with the
//  node's resources, and only when IsParameterUsed says a shader reads it.
//------------------------------------------------------------------------------
#include "scene/xtransformnode.h"
#include "mathlib/transform33.h"
#include "resource/xshaderstate.h"
#include "resource/xtexture2.h"
#include "util/xstring.h"
#include <memory>
#include <vector>

class xAbstractShaderNode : public xTransformNode {
public:
    enum { MaxTextureLayers = 4 };

    // One texture parameter: its path and, once loaded, the texture (the
    // entry holds one count on it).
    struct TexNode {
        int param = xShaderState::InvalidParameter;
        xString texName;
        xRef<xTexture2> refTexture;
    };

    xAbstractShaderNode();
    ~xAbstractShaderNode() override;
    bool SaveCmds(xPersistServer* ps) override;
    // Loads every texture entry; true even when a texture fails (it is
    // tried again at the next load).
    bool LoadResources() override;
    void UnloadResources() override;
    // Whether the node's shaders read the parameter; true here.
    virtual bool IsParameterUsed(int param);

    void SetInt(int param, int val);
    void SetFloat(int param, float val);
    void SetVector(int param, const vector4& val);
    // Replaces the path of the parameter's entry (its texture unloaded) or
    // adds one; the texture loads at the next resource check.
    void SetTexture(int param, const char* texName);
    // The path of the parameter's entry, or null.
    const char* GetTexture(int param) const;
    int GetNumTextures() const { return (int)this->texNodeArray.size(); }
    const TexNode& GetTextureAt(int index) const;
    bool LoadTexture(int index);
    void UnloadTexture(int index);

    // Layers 0..3.
    void SetUvPos(int layer, const vector2& v);
    const vector2& GetUvPos(int layer) const;
    void SetUvEuler(int layer, const vector2& v);
    const vector2& GetUvEuler(int layer) const;
    void SetUvScale(int layer, const vector2& v);
    const vector2& GetUvScale(int layer) const;
    // The layer's matrix on the row vector (u, v, 1).
    const matrix33& GetUvMatrix(int layer) const;
    transform33& GetUvTransform(int layer);

    xShaderParams& GetShaderParams() { return this->shaderParams; }
    const xShaderParams& GetShaderParams() const { return this->shaderParams; }

    // Whether graphics resources can load now: a graphics server with its
    // display open. Until then the nodes load nothing and stay invalid, so
    // that the scene server loads them at their first frame.
    static bool CanLoadResources();
    // Whether the file of a resource exists; the device loaders end the
    // program on a missing file, which a scene file must not be able to do.
    static bool ResourceFileExists(const xString& path);

protected:
    // False (with the warning) for the invalid parameter.
    bool CheckParam(int param);
    int FindTexNode(int param) const;

    // By pointer: a set reference links itself into its texture.
    std::vector<std::unique_ptr<TexNode>> texNodeArray;
    transform33 uvTransform[MaxTextureLayers];
    xShaderParams shaderParams;
};

#endif
