#ifndef X_D3D9SHADER_H
#define X_D3D9SHADER_H
//------------------------------------------------------------------------------
//  xD3D9Shader (class "xd3d9shader"): the shader of the OpenGL device. It
//  reads one effect file (docs/effects.md), compiles the GLSL programs of
//  every technique the context can run, maps the effect's parameters to
//  the engine's shader parameters and applies the pass render states.
//
//  Setting a parameter only records its value; programs receive the values
//  that changed at BeginPass and CommitChanges. Shared parameters live in
//  the server's effect pool, so a value set through one effect reaches every
//  effect that declares the parameter shared.
//
//  xEffectParameterPool: the shared parameter values of one device.
//------------------------------------------------------------------------------
#include "resource/xshader2.h"
#include "gfx2/xeffectfile.h"
#include "kernel/xref.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

class xD3D9Server;

// One parameter's value: floats for float types, whole numbers for bool
// and int; the version changes at every set.
struct xEffectValue {
    std::vector<float> f;
    std::vector<int> i;
    uint64_t version = 0;
    // Bumps the version to a number no value has had before.
    void Touch();
};

class xEffectParameterPool {
public:
    // The shared value of that name, created with the declaration's
    // defaults when it is new; null (and a message) when an earlier
    // declaration differs in type or count.
    xEffectValue* Declare(const xEffectParamDesc& p, std::string& error);
    int GetNumValues() const { return (int)this->values.size(); }

private:
    struct Entry {
        int type;
        int count;
        xEffectValue value;
    };
    std::map<std::string, std::unique_ptr<Entry>> values;
};

class xD3D9Shader : public xShader2 {
public:
    xD3D9Shader();
    virtual ~xD3D9Shader();

    bool LoadResource() override;
    void UnloadResource() override;
    void OnLost() override;
    void OnRestored() override;

    bool SetTechnique(const char* name) override;
    const char* GetTechnique() const override;
    int BuildInstanceDeclaration(xArray<xInstanceStreamComponent>& decl) override;
    bool IsParameterUsed(int param) override;
    virtual void SetBool(int param, bool val);
    void SetInt(int param, int val) override;
    void SetFloat(int param, float val) override;
    void SetVector4(int param, const vector4& val) override;
    void SetVector3(int param, const vector3& val) override;
    void SetFloat4(int param, const xFloat4& val) override;
    void SetMatrix(int param, const matrix44& val) override;
    void SetTexture(int param, xTexture2* tex) override;
    virtual void SetBoolArray(int param, const bool* array, int count);
    void SetIntArray(int param, const int* array, int count) override;
    void SetFloatArray(int param, const float* array, int count) override;
    void SetVector4Array(int param, const vector4* array, int count) override;
    void SetFloat4Array(int param, const xFloat4* array, int count) override;
    void SetMatrixArray(int param, const matrix44* array, int count) override;
    void SetMatrixPointerArray(int param, const matrix44** array, int count) override;
    void SetParams(const xShaderParams& params) override;
    void ResetParameter(int param) override;
    int Begin(bool saveState) override;
    void BeginPass(int pass) override;
    void CommitChanges() override;
    void EndPass() override;
    void End() override;

    // What tests look at: the effect-level sets made so far, whether the
    // load found no valid technique, the values last recorded.
    int GetNumEffectCalls() const { return this->numEffectCalls; }
    bool DidNotValidate() const { return this->didNotValidate; }
    const xShaderParams& GetCurParams() const { return this->curParams; }

private:
    struct Program {
        uint32_t program = 0;
        std::vector<int> locations;
        std::vector<uint64_t> uploaded;
        int targetSize = -1;
        int alphaFunc = -1;
        int alphaRef = -1;
    };
    struct SavedState;

    void ValidateEffect();
    void UpdateParameterHandles();
    bool TechniqueHolds(const xEffectTechniqueDesc& t) const;
    bool BuildPrograms(std::string& error);
    bool BuildProgram(const xEffectPassDesc& pass, Program& prog, std::string& error, bool flatten);
    void ReleaseEffect();
    // The effect's own set calls: false when the effect has no such
    // parameter (handle 0).
    bool EffectSet(int param, const float* f, int n);
    bool EffectSetInts(int param, const int* v, int n);
    bool EffectSetTexture(int param, xTexture2* tex);
    bool EffectSetArg(int param, const xShaderArg& arg);
    // A single value: recorded, handed to the effect, counted.
    void SetSingle(int param, const xShaderArg& arg, const char* failText);
    void CountParamChange();
    void CountTextureChange();
    void Apply();
    void ApplyStates(const xEffectPassDesc& pass);
    int StateValue(const xEffectStateDesc& s, bool& ok) const;

    xEffectDesc desc;
    bool loaded;
    std::vector<xEffectValue> localValues;
    std::vector<xEffectValue*> values;
    std::vector<xRef<xTexture2>> textures;
    std::vector<int> textureUnits;
    std::vector<uint32_t> samplers;
    std::vector<bool> techniqueValid;
    std::vector<std::vector<Program>> programs;
    int technique;
    int activePass;
    bool hasBeenValidated;
    bool didNotValidate;
    int parameterHandles[xShaderState::NumParameters];
    xShaderParams curParams;
    int numEffectCalls;
    // Alpha test as the passes set it; tested in the fragment code.
    int alphaTestEnable;
    int alphaFunc;
    int alphaRef;
    bool twoSidedStencil;
    SavedState* saved;
};

#endif
