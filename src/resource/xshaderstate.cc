//------------------------------------------------------------------------------
//  Shader parameter names, typed values and parameter sets.
//------------------------------------------------------------------------------
#include "resource/xshaderstate.h"
#include "resource/xtexture2.h"

// Both ParamToString and StringToParam index this table by parameter number, so its order must
// follow the parameter numbering in xShaderState.
static const char* const ParamNames[xShaderState::NumParameters] = {
    "Model", "InvModel", "View", "InvView", "Projection", "ModelView", "InvModelView",
    "ModelViewProjection", "ModelLightProjection", "ModelShadowProjection", "EyePos", "ModelEyePos",
    "ModelLightPos", "LightPos", "LightPos4", "MatAmbient", "MatDiffuse", "MatSpecular",
    "MatSpecularPower", "MatTransparency", "MatFresnel", "Scale", "Noise", "MatTranslucency",
    "AlphaRef", "CullMode", "DirAmbient", "FogDistances", "FogNearBottomColor", "FogNearTopColor",
    "FogFarBottomColor", "FogFarTopColor", "LightAmbient", "LightDiffuse", "LightSpecular",
    "LightAmbient1", "LightDiffuse1", "LightSpecular1", "DiffMap0", "DiffMap1", "DiffMap2",
    "DiffMap3", "SpecMap0", "SpecMap1", "SpecMap2", "SpecMap3", "AmbientMap0", "AmbientMap1",
    "AmbientMap2", "AmbientMap3", "BumpMap0", "BumpMap1", "BumpMap2", "BumpMap3", "CubeMap0",
    "CubeMap1", "CubeMap2", "CubeMap3", "NoiseMap0", "NoiseMap1", "NoiseMap2", "NoiseMap3",
    "LightModMap", "ShadowMap", "SpecularMap", "ShadowModMap", "JointPalette", "Time", "Wind",
    "Swing", "InnerLightIntensity", "OuterLightIntensity", "BoxMinPos", "BoxMaxPos", "BoxCenter",
    "MinDist", "MaxDist", "SpriteSize", "MinSpriteSize", "MaxSpriteSize", "SpriteSwingAngle",
    "SpriteSwingTime", "SpriteSwingTranslate", "DisplayResolution", "TexGenS", "TexGenT",
    "TexGenR", "TexGenQ", "TextureTransform0", "TextureTransform1", "TextureTransform2",
    "TextureTransform3", "SampleOffsets", "SampleWeights", "VertexStreams", "VertexWeights1",
    "VertexWeights2", "AlphaSrcBlend", "AlphaDstBlend", "BumpScale", "FresnelBias", "FresnelPower",
    "Intensity0", "Intensity1", "Intensity2", "Intensity3", "Amplitude", "Frequency", "Velocity",
    "StencilFrontZFailOp", "StencilFrontPassOp", "StencilBackZFailOp", "StencilBackPassOp",
};

const char* xShaderState::ParamToString(int p)
{
    x_assert((p >= 0) && (p < NumParameters));
    return ParamNames[p];
}

int xShaderState::StringToParam(const char* name)
{
    x_assert(name);
    // The search is a linear, case-sensitive, whole-string match, and the first hit wins. An
    // unknown name gives InvalidParameter instead of an error.
    for (int i = 0; i < NumParameters; i++) {
        if (0 == strcmp(name, ParamNames[i])) return i;
    }
    return InvalidParameter;
}

//------------------------------------------------------------------------------
xShaderArg::xShaderArg() : type(Void)
{
    // The whole union is zeroed because operator= later copies only the bytes that the type uses.
    // Bytes past that size keep these zeros.
    memset(&this->value, 0, sizeof(this->value));
}

xShaderArg::xShaderArg(xTexture2* tex) : type(Texture)
{
    x_assert(tex);
    memset(&this->value, 0, sizeof(this->value));
    this->texture = tex;
}

// The copy starts from an empty Void value and then goes through operator=, so both paths share
// one rule for how many bytes are copied.
xShaderArg::xShaderArg(const xShaderArg& rhs) : type(Void)
{
    memset(&this->value, 0, sizeof(this->value));
    *this = rhs;
}

// The bytes of the value that a type uses.
static int ValueSize(int type)
{
    // A result of -1 marks an unknown type, and operator= and operator== both raise an error on
    // it. Texture takes 0 bytes because the texture is held in its own member, not in the union.
    switch (type) {
    case xShaderArg::Void: return 0;
    case xShaderArg::Bool: return 1;
    case xShaderArg::Int: return 4;
    case xShaderArg::Float: return 4;
    case xShaderArg::Float4: return 16;
    case xShaderArg::Matrix44: return 64;
    case xShaderArg::Texture: return 0;
    default: return -1;
    }
}

xShaderArg& xShaderArg::operator=(const xShaderArg& rhs)
{
    // For example, a Float copies 4 bytes, while a Matrix44 copies 64. Any bytes of this->value
    // beyond the copied size keep what they held before.
    int size = ValueSize(rhs.type);
    if (size < 0) x_error("xShaderArg::operator=(): Invalid argument type!");
    this->type = rhs.type;
    if (size > 0) memcpy(&this->value, &rhs.value, size);
    // The texture member is copied for every type, not only for Texture.
    this->texture = rhs.texture;
    return *this;
}

bool xShaderArg::operator==(const xShaderArg& rhs) const
{
    if (ValueSize(this->type) < 0 || ValueSize(rhs.type) < 0) {
        x_error("xShaderArg::operator==(): Invalid xShaderArg type!");
    }
    // Both types are checked before anything else, so a type mismatch never reads the union.
    if (this->type != rhs.type) return false;
    switch (this->type) {
    case Void: return true;
    case Bool: return this->value.b == rhs.value.b;
    case Int: return this->value.i == rhs.value.i;
    // Floats compare with ==, so a NaN value never equals even an exact copy of itself. The same
    // holds for Float4 and Matrix44.
    case Float: return this->value.f == rhs.value.f;
    case Float4:
        for (int i = 0; i < 4; i++) {
            if (this->value.f4[i] != rhs.value.f4[i]) return false;
        }
        return true;
    case Matrix44:
        for (int i = 0; i < 16; i++) {
            if (this->value.m[i] != rhs.value.m[i]) return false;
        }
        return true;
    default:
        // Texture arguments compare by which texture object they point to, not by the texture's
        // contents.
        return this->texture.get_unsafe() == rhs.texture.get_unsafe();
    }
}

void xShaderArg::SetFloat4(const xFloat4& f4)
{
    // The texture member is left as it was. Only the type and the four floats change.
    this->type = Float4;
    this->value.f4[0] = f4.x;
    this->value.f4[1] = f4.y;
    this->value.f4[2] = f4.z;
    this->value.f4[3] = f4.w;
}

xFloat4 xShaderArg::GetFloat4() const
{
    // The four floats are read whatever the stored type is.
    xFloat4 f4 = { this->value.f4[0], this->value.f4[1], this->value.f4[2], this->value.f4[3] };
    return f4;
}

void xShaderArg::SetMatrix44(const matrix44* m)
{
    x_assert(m);
    this->type = Matrix44;
    memcpy(this->value.m, m->m, sizeof(this->value.m));
}

matrix44 xShaderArg::GetMatrix44() const
{
    matrix44 m;
    memcpy(m.m, this->value.m, sizeof(m.m));
    return m;
}

void xShaderArg::SetTexture(xTexture2* tex)
{
    // Unlike the texture constructor, this setter does not assert on a null texture.
    this->type = Texture;
    this->texture = tex;
}

//------------------------------------------------------------------------------
xShaderParams::xShaderParams() : paramArray(0, 8)
{
    // Every byte is set to -1, so each entry of paramIndex starts as -1, which means the parameter
    // has no entry in paramArray.
    memset(this->paramIndex, -1, sizeof(this->paramIndex));
}

xShaderParams::xShaderParams(const xShaderParams& rhs) : paramArray(rhs.paramArray)
{
    memcpy(this->paramIndex, rhs.paramIndex, sizeof(this->paramIndex));
}

xShaderParams& xShaderParams::operator=(const xShaderParams& rhs)
{
    // The self-assignment test skips copying an object onto itself.
    if (this != &rhs) {
        memcpy(this->paramIndex, rhs.paramIndex, sizeof(this->paramIndex));
        this->paramArray = rhs.paramArray;
    }
    return *this;
}

void xShaderParams::SetArg(int p, const xShaderArg& arg)
{
    x_assert((p >= 0) && (p < xShaderState::NumParameters));
    // paramIndex maps a parameter number to its position in paramArray. Entries stay in the order
    // in which parameters were first set.
    int i = this->paramIndex[p];
    if (i < 0) {
        this->paramArray.Append(xShaderParamEntry(p, arg));
        // After Append the new entry is the last one, so its position is Size() - 1. The position
        // is narrowed to signed char.
        this->paramIndex[p] = (signed char)(this->paramArray.Size() - 1);
    } else {
        xShaderParamEntry& e = this->paramArray[i];
        // A parameter that is already set keeps its position and gets the new value in place.
        e.param = p;
        e.arg = arg;
    }
}

const xShaderArg& xShaderParams::GetArg(int p) const
{
    x_assert((p >= 0) && (p < xShaderState::NumParameters));
    int i = this->paramIndex[p];
    // The parameter must already be set. IsParameterValid is the way to test this first.
    x_assert(i >= 0);
    return this->paramArray[i].arg;
}

bool xShaderParams::IsParameterValid(int p) const
{
    x_assert((p >= 0) && (p < xShaderState::NumParameters));
    return this->paramIndex[p] >= 0;
}

void xShaderParams::ClearArg(int p)
{
    x_assert((p >= 0) && (p < xShaderState::NumParameters));
    int i = this->paramIndex[p];
    if (i < 0) return;
    // Erase moves every later entry down one place. For example, if A, B and C are at positions 0,
    // 1 and 2 and B is cleared, B's index becomes -1 and C's index drops from 2 to 1.
    this->paramArray.Erase(i);
    this->paramIndex[p] = -1;
    for (int k = 0; k < xShaderState::NumParameters; k++) {
        // The cleared parameter is already -1, so only the indices of entries after position i are
        // lowered.
        if (this->paramIndex[k] >= i) this->paramIndex[k]--;
    }
}

int xShaderParams::GetParamByIndex(int i) const
{
    // Together with GetArgByIndex, this walks the stored entries by position instead of by
    // parameter number.
    x_assert((i >= 0) && (i < this->paramArray.Size()));
    return this->paramArray[i].param;
}

const xShaderArg& xShaderParams::GetArgByIndex(int i) const
{
    x_assert((i >= 0) && (i < this->paramArray.Size()));
    return this->paramArray[i].arg;
}
