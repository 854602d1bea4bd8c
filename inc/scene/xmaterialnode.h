#ifndef X_MATERIALNODE_H
#define X_MATERIALNODE_H
//------------------------------------------------------------------------------
//  xMaterialNode (class "xmaterialnode"): binds shaders to a shader node,
//  one effect file per pass code ("colr", ...). The shaders are shared
//  resources, loaded with the node's resources; at render time the node
//  sets its shader on the graphics server and feeds it the node's
//  parameters, textures and texture transforms, then the render context's
//  overrides. Every node that draws derives from it.
//
//  A pass code is written as a text of up to four characters, the first
//  in the lowest byte, missing ones 0.
//------------------------------------------------------------------------------
#include "scene/xabstractshadernode.h"
#include "resource/xshader2.h"
#include "base/xtypes.h"
#include <memory>
#include <string>
#include <vector>

class xMaterialNode : public xAbstractShaderNode {
public:
    struct ShaderEntry {
        xFourCC fourcc = 0;
        xString shaderPath;
        // One count on the shader while set.
        xRef<xShader2> refShader;
    };

    xMaterialNode();
    ~xMaterialNode() override;
    bool SaveCmds(xPersistServer* ps) override;
    // The shaders first, so that texture loading can ask them which
    // parameters they read.
    bool LoadResources() override;
    void UnloadResources() override;
    bool HasShader(uint32_t fourcc) override;
    bool ApplyShader(uint32_t fourcc, xSceneServer* sceneServer) override;
    bool RenderShader(uint32_t fourcc, xSceneServer* sceneServer, xRenderContext* renderContext) override;
    void BuildInstanceDeclaration(xInstanceStream::Declaration& decl) override;
    bool IsParameterUsed(int param) override;

    // Replaces the path of the code's entry (its shader released) or adds
    // one; the shader loads at the next resource check.
    void SetShader(xFourCC fourcc, const char* path);
    // The path, or null when there is no entry or its path is empty.
    const char* GetShader(xFourCC fourcc) const;
    ShaderEntry* FindShaderEntry(xFourCC fourcc) const;
    int GetNumShaders() const { return (int)this->shaderArray.size(); }
    const ShaderEntry& GetShaderAt(int index) const;
    bool LoadShaders();
    void UnloadShaders();

    // Texts of up to four characters (null is a broken invariant; a longer
    // text is cut to four).
    static xFourCC StringToFourCC(const char* str);
    static std::string FourCCToString(xFourCC fourcc);

protected:
    // By pointer: a set reference links itself into its shader.
    std::vector<std::unique_ptr<ShaderEntry>> shaderArray;
};

#endif
