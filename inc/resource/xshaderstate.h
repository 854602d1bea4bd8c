#ifndef X_SHADERSTATE_H
#define X_SHADERSTATE_H
//------------------------------------------------------------------------------
//  The shader parameters the engine can set, by number and name, and the
//  typed values kept for them.
//
//  xShaderState: the 113 parameter names; a parameter is a number 0..112.
//  InvalidParameter (114, not 113) stands for no parameter.
//
//  xShaderArg: one typed value (bool, int, float, four floats, matrix or
//  texture). A texture is held by an uncounted reference that clears itself
//  when the texture dies. Values compare exactly, without a tolerance.
//
//  xShaderParams: the parameters set so far with their values, in the order
//  in which each was first set.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "kernel/xref.h"
#include "kernel/xarg.h"
#include "mathlib/matrix.h"
#include "util/xarray.h"

#include "resource/xtexture2.h"

class xShaderState {
public:
    enum Param {
        Model = 0,
        InvModel,
        View,
        InvView,
        Projection,
        ModelView,
        InvModelView,
        ModelViewProjection,
        ModelLightProjection,
        ModelShadowProjection,
        EyePos,
        ModelEyePos,
        ModelLightPos,
        LightPos,
        LightPos4,
        MatAmbient,
        MatDiffuse,
        MatSpecular,
        MatSpecularPower,
        MatTransparency,
        MatFresnel,
        Scale,
        Noise,
        MatTranslucency,
        AlphaRef,
        CullMode,
        DirAmbient,
        FogDistances,
        FogNearBottomColor,
        FogNearTopColor,
        FogFarBottomColor,
        FogFarTopColor,
        LightAmbient,
        LightDiffuse,
        LightSpecular,
        LightAmbient1,
        LightDiffuse1,
        LightSpecular1,
        DiffMap0,
        DiffMap1,
        DiffMap2,
        DiffMap3,
        SpecMap0,
        SpecMap1,
        SpecMap2,
        SpecMap3,
        AmbientMap0,
        AmbientMap1,
        AmbientMap2,
        AmbientMap3,
        BumpMap0,
        BumpMap1,
        BumpMap2,
        BumpMap3,
        CubeMap0,
        CubeMap1,
        CubeMap2,
        CubeMap3,
        NoiseMap0,
        NoiseMap1,
        NoiseMap2,
        NoiseMap3,
        LightModMap,
        ShadowMap,
        SpecularMap,
        ShadowModMap,
        JointPalette,
        Time,
        Wind,
        Swing,
        InnerLightIntensity,
        OuterLightIntensity,
        BoxMinPos,
        BoxMaxPos,
        BoxCenter,
        MinDist,
        MaxDist,
        SpriteSize,
        MinSpriteSize,
        MaxSpriteSize,
        SpriteSwingAngle,
        SpriteSwingTime,
        SpriteSwingTranslate,
        DisplayResolution,
        TexGenS,
        TexGenT,
        TexGenR,
        TexGenQ,
        TextureTransform0,
        TextureTransform1,
        TextureTransform2,
        TextureTransform3,
        SampleOffsets,
        SampleWeights,
        VertexStreams,
        VertexWeights1,
        VertexWeights2,
        AlphaSrcBlend,
        AlphaDstBlend,
        BumpScale,
        FresnelBias,
        FresnelPower,
        Intensity0,
        Intensity1,
        Intensity2,
        Intensity3,
        Amplitude,
        Frequency,
        Velocity,
        StencilFrontZFailOp,
        StencilFrontPassOp,
        StencilBackZFailOp,
        StencilBackPassOp,
        NumParameters,
        InvalidParameter = 114,
    };

    static const char* ParamToString(int p);
    // Exact, case-sensitive; InvalidParameter for an unknown name.
    static int StringToParam(const char* name);
};

class xShaderArg {
public:
    enum Type {
        Void = 0,
        Bool,
        Int,
        Float,
        Float4,
        Matrix44,
        Texture,
    };

    xShaderArg();
    explicit xShaderArg(xTexture2* tex);
    xShaderArg(const xShaderArg& rhs);
    xShaderArg& operator=(const xShaderArg& rhs);
    bool operator==(const xShaderArg& rhs) const;
    bool operator!=(const xShaderArg& rhs) const { return !(*this == rhs); }

    Type GetType() const { return this->type; }
    void SetBool(bool b) { this->type = Bool; this->value.b = b; }
    bool GetBool() const { return this->value.b; }
    void SetInt(int i) { this->type = Int; this->value.i = i; }
    int GetInt() const { return this->value.i; }
    void SetFloat(float f) { this->type = Float; this->value.f = f; }
    float GetFloat() const { return this->value.f; }
    void SetFloat4(const xFloat4& f4);
    xFloat4 GetFloat4() const;
    void SetMatrix44(const matrix44* m);
    matrix44 GetMatrix44() const;
    void SetTexture(xTexture2* tex);
    // The texture, or null when it has died.
    xTexture2* GetTexture() const { return this->texture.get_unsafe(); }

private:
    Type type;
    union {
        bool b;
        int i;
        float f;
        float f4[4];
        float m[16];
    } value;
    xRef<xTexture2> texture;
};

struct xShaderParamEntry {
    xShaderParamEntry() : param(xShaderState::InvalidParameter) {}
    xShaderParamEntry(int p, const xShaderArg& a) : param(p), arg(a) {}
    int param;
    xShaderArg arg;
};

class xShaderParams {
public:
    xShaderParams();
    xShaderParams(const xShaderParams& rhs);
    xShaderParams& operator=(const xShaderParams& rhs);

    void SetArg(int p, const xShaderArg& arg);
    const xShaderArg& GetArg(int p) const;
    bool IsParameterValid(int p) const;
    // Removes the parameter; the later entries move down one place.
    void ClearArg(int p);
    int GetNumValidParams() const { return this->paramArray.Size(); }
    int GetParamByIndex(int i) const;
    const xShaderArg& GetArgByIndex(int i) const;

private:
    signed char paramIndex[xShaderState::NumParameters];
    xArray<xShaderParamEntry> paramArray;
};

#endif
