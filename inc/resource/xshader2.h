#ifndef X_SHADER2_H
#define X_SHADER2_H
//------------------------------------------------------------------------------
//  xShader2: the shader resource: one effect file. The base does nothing;
//  the device shader overrides every operation.
//
//  Drawing with a shader: optionally SetTechnique; set parameters; make it
//  the graphics server's current shader; n = Begin(saveState); for each
//  pass BeginPass(i), draw, CommitChanges after changes, EndPass; End.
//------------------------------------------------------------------------------
#include "resource/xresource.h"
#include "resource/xshaderstate.h"
#include "mathlib/vector.h"

class xTexture2;
struct xInstanceStreamComponent;

class xShader2 : public xResource {
public:
    xShader2();
    virtual ~xShader2();

    virtual bool SetTechnique(const char* name);
    virtual const char* GetTechnique() const;
    // Appends the instance components the shader reads; their number.
    virtual int BuildInstanceDeclaration(xArray<xInstanceStreamComponent>& decl);
    virtual bool IsParameterUsed(int param);
    virtual void SetInt(int param, int val);
    virtual void SetFloat(int param, float val);
    virtual void SetVector4(int param, const vector4& val);
    virtual void SetVector3(int param, const vector3& val);
    virtual void SetFloat4(int param, const xFloat4& val);
    virtual void SetMatrix(int param, const matrix44& val);
    virtual void SetTexture(int param, xTexture2* tex);
    virtual void SetIntArray(int param, const int* array, int count);
    virtual void SetFloatArray(int param, const float* array, int count);
    virtual void SetVector4Array(int param, const vector4* array, int count);
    virtual void SetFloat4Array(int param, const xFloat4* array, int count);
    virtual void SetMatrixArray(int param, const matrix44* array, int count);
    virtual void SetMatrixPointerArray(int param, const matrix44** array, int count);
    virtual void SetParams(const xShaderParams& params);
    // Gives the parameter back the value its effect declares, as though
    // it had never been set.
    virtual void ResetParameter(int param);
    // The number of passes.
    virtual int Begin(bool saveState);
    virtual void BeginPass(int pass);
    virtual void CommitChanges();
    virtual void EndPass();
    virtual void End();

    // The bucket the render path gives the shader; -1 until then.
    void SetShaderIndex(int i) { this->shaderIndex = i; }
    int GetShaderIndex() const { return this->shaderIndex; }

private:
    int shaderIndex;
};

#endif
