#ifndef X_EFFECTFILE_H
#define X_EFFECTFILE_H
//------------------------------------------------------------------------------
//  The reader of effect files (docs/effects.md): parameters, GLSL code
//  blocks, techniques and passes with their render states. It trusts
//  nothing in the text: every name, number, count and nesting is checked,
//  and a broken file gives one message naming the file and the line.
//------------------------------------------------------------------------------
#include <functional>
#include <string>
#include <vector>

enum xEffectType {
    xEffectBool = 0,
    xEffectInt,
    xEffectFloat,
    xEffectFloat2,
    xEffectFloat3,
    xEffectFloat4,
    xEffectMatrix,
    xEffectTexture2D,
    xEffectTextureCube,
};

// The number of values of one element of a type (0 for textures).
int xEffectTypeSize(int type);
bool xEffectTypeIsTexture(int type);

// The render states a pass can set.
enum xEffectState {
    xStateCullMode = 0,
    xStateZEnable,
    xStateZWriteEnable,
    xStateDepthClamp,
    xStateZFunc,
    xStateAlphaBlendEnable,
    xStateSrcBlend,
    xStateDestBlend,
    xStateBlendOp,
    xStateAlphaTestEnable,
    xStateAlphaFunc,
    xStateAlphaRef,
    xStateColorWriteEnable,
    xStateStencilEnable,
    xStateTwoSidedStencilMode,
    xStateStencilFunc,
    xStateStencilFail,
    xStateStencilZFail,
    xStateStencilPass,
    xStateStencilBackFunc,
    xStateStencilBackFail,
    xStateStencilBackZFail,
    xStateStencilBackPass,
    xStateStencilRef,
    xStateStencilMask,
    xStateStencilWriteMask,
    // The vertex program sets gl_PointSize (points drawn larger than a
    // pixel).
    xStateProgramPointSize,
    xNumEffectStates,
};

// Whether a value is one the state accepts (bound values are checked when
// they are applied).
bool xEffectStateAccepts(int state, int value);

struct xEffectSampler {
    int minFilter = 2;
    int magFilter = 2;
    int mipFilter = 2;
    int address[3] = {1, 1, 1};
};

struct xEffectParamDesc {
    std::string name;
    int type = xEffectFloat;
    // 0 for a single value, else the array length.
    int count = 0;
    bool shared = false;
    bool instance = false;
    // Type size x max(count, 1) values; bools and ints as whole numbers.
    std::vector<float> defaults;
    xEffectSampler sampler;
};

struct xEffectStateDesc {
    int state = 0;
    int value = 0;
    // The bound parameter's index, -1 for a constant.
    int param = -1;
};

struct xEffectPassDesc {
    std::string name;
    int vertex = -1;
    int fragment = -1;
    std::vector<xEffectStateDesc> states;
};

struct xEffectTechniqueDesc {
    std::string name;
    std::vector<std::string> extensions;
    int minVersion = 0;
    bool needsStencil = false;
    std::vector<xEffectPassDesc> passes;
};

enum xEffectStage { xStageCommon = 0, xStageVertex, xStageFragment };

struct xEffectCode {
    int stage = xStageCommon;
    std::string name;
    std::string text;
};

struct xEffectDesc {
    std::vector<xEffectParamDesc> params;
    std::vector<xEffectCode> code;
    std::vector<xEffectTechniqueDesc> techniques;
    int FindParam(const std::string& name) const;
};

// Reads an include file by the name the effect wrote; false (with the
// message in error) when it cannot be found.
typedef std::function<bool(const std::string& name, std::string& text, std::string& error)> xEffectIncludeFunc;

// Reads an effect. False with a message ("<file>(<line>): <fault>") when
// the text breaks a rule of the format.
bool xEffectParse(const std::string& text, const std::string& fileName, const xEffectIncludeFunc& include,
                  xEffectDesc& desc, std::string& error);

#endif
