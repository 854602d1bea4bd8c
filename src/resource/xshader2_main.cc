/*
 * Gives xShader2 a base that does nothing. Every setter, pass call and End ignores its arguments.
 * SetTechnique and IsParameterUsed return false, GetTechnique returns null, and Begin and
 * BuildInstanceDeclaration return zero. The destructor unloads the resource if it is still loaded.
 */
#include "resource/xshader2.h"
#include "resource/xinstancestream.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xShader2, "xresource");

// shaderIndex starts at -1 and is not touched again in this file.
xShader2::xShader2() : shaderIndex(-1)
{
}

xShader2::~xShader2()
{
    // Inside a destructor a virtual call goes to this class's version or a base's version, never
    // to a derived class's version.
    if (this->IsLoaded()) this->Unload();
}

bool xShader2::SetTechnique(const char*) { return false; }
const char* xShader2::GetTechnique() const { return 0; }
int xShader2::BuildInstanceDeclaration(xArray<xInstanceStreamComponent>&) { return 0; }
bool xShader2::IsParameterUsed(int) { return false; }
void xShader2::SetInt(int, int) {}
void xShader2::SetFloat(int, float) {}
void xShader2::SetVector4(int, const vector4&) {}
void xShader2::SetVector3(int, const vector3&) {}
void xShader2::SetFloat4(int, const xFloat4&) {}
void xShader2::SetMatrix(int, const matrix44&) {}
void xShader2::SetTexture(int, xTexture2*) {}
void xShader2::SetIntArray(int, const int*, int) {}
void xShader2::SetFloatArray(int, const float*, int) {}
void xShader2::SetVector4Array(int, const vector4*, int) {}
void xShader2::SetFloat4Array(int, const xFloat4*, int) {}
void xShader2::SetMatrixArray(int, const matrix44*, int) {}
void xShader2::SetMatrixPointerArray(int, const matrix44**, int) {}
void xShader2::SetParams(const xShaderParams&) {}
void xShader2::ResetParameter(int) {}
int xShader2::Begin(bool) { return 0; }
void xShader2::BeginPass(int) {}
void xShader2::CommitChanges() {}
void xShader2::EndPass() {}
void xShader2::End() {}
