//------------------------------------------------------------------------------
//  xVariable: a typed value with a handle.
//------------------------------------------------------------------------------
#include "variable/xvariable.h"
#include <cstdlib>

xVariable::xVariable() : handle(InvalidHandle), type(Void)
{
    // Zeroing the value bytes gives a Void record defined contents for GetRawVector4.
    this->float4Val = xFloat4{0.0f, 0.0f, 0.0f, 0.0f};
}

xVariable::xVariable(Type t, Handle h) : handle(h), type(t)
{
    this->float4Val = xFloat4{0.0f, 0.0f, 0.0f, 0.0f};
    // Records of owning types always own something, so that readers never
    // meet a null string or matrix.
    if (String == t) {
        this->stringVal = x_strdup("");
    } else if (Matrix == t) {
        this->matrixVal = new matrix44;
    }
}

xVariable::xVariable(Handle h, int val) : handle(h), type(Int)
{
    this->float4Val = xFloat4{0.0f, 0.0f, 0.0f, 0.0f};
    this->intVal = val;
}

xVariable::xVariable(Handle h, float val) : handle(h), type(Float)
{
    this->float4Val = xFloat4{0.0f, 0.0f, 0.0f, 0.0f};
    this->floatVal = val;
}

xVariable::xVariable(Handle h, const xFloat4& val) : handle(h), type(Float4)
{
    this->float4Val = val;
}

xVariable::xVariable(Handle h, const vector4& val) : handle(h), type(Vector4)
{
    this->float4Val = xFloat4{val.x, val.y, val.z, val.w};
}

xVariable::xVariable(Handle h, const char* val) : handle(h), type(String)
{
    x_assert(val);
    this->float4Val = xFloat4{0.0f, 0.0f, 0.0f, 0.0f};
    // The record owns the result of x_strdup and releases it with free in Delete.
    this->stringVal = x_strdup(val);
}

xVariable::xVariable(Handle h, xRoot* val) : handle(h), type(Object)
{
    this->float4Val = xFloat4{0.0f, 0.0f, 0.0f, 0.0f};
    // The object is only referenced, and Delete never releases it.
    this->objectVal = val;
}

xVariable::xVariable(Handle h, const matrix44& val) : handle(h), type(Matrix)
{
    this->float4Val = xFloat4{0.0f, 0.0f, 0.0f, 0.0f};
    // The record owns this heap copy, which Delete releases.
    this->matrixVal = new matrix44(val);
}

xVariable::xVariable(const xVariable& rhs) : handle(InvalidHandle), type(Void)
{
    // Starting as Void lets Copy's ownership asserts pass.
    this->float4Val = xFloat4{0.0f, 0.0f, 0.0f, 0.0f};
    this->Copy(rhs);
}

xVariable& xVariable::operator=(const xVariable& rhs)
{
    if (this != &rhs) {
        this->Copy(rhs);
    }
    return *this;
}

xVariable::~xVariable()
{
    this->Delete();
}

void xVariable::Delete()
{
    // Pointers are nulled so a repeated Delete frees nothing twice. The type is kept.
    if (String == this->type) {
        free(this->stringVal);
        this->stringVal = 0;
    } else if (Matrix == this->type) {
        delete this->matrixVal;
        this->matrixVal = 0;
    }
}

void xVariable::Copy(const xVariable& from)
{
    // An owned block in the target would be lost.
    if (String == this->type) x_assert(0 == this->stringVal);
    if (Matrix == this->type) x_assert(0 == this->matrixVal);
    x_assert((from.type >= Int) && (from.type <= Vector4));

    this->handle = from.handle;
    this->type = from.type;
    this->float4Val = xFloat4{0.0f, 0.0f, 0.0f, 0.0f};
    // String and matrix records get their own copies, so two records never share a block. Every
    // other type copies all four floats of float4Val.
    switch (from.type) {
    case String:
        this->stringVal = from.stringVal ? x_strdup(from.stringVal) : 0;
        break;
    case Matrix:
        this->matrixVal = from.matrixVal ? new matrix44(*from.matrixVal) : 0;
        break;
    default:
        this->float4Val = from.float4Val;
        break;
    }
}

void xVariable::SetInt(int val)
{
    // The getters and setters convert nothing. Each asserts that the record's type is its own.
    x_assert(Int == this->type);
    this->intVal = val;
}

int xVariable::GetInt() const
{
    x_assert(Int == this->type);
    return this->intVal;
}

void xVariable::SetFloat(float val)
{
    x_assert(Float == this->type);
    this->floatVal = val;
}

float xVariable::GetFloat() const
{
    x_assert(Float == this->type);
    return this->floatVal;
}

void xVariable::SetFloat4(const xFloat4& val)
{
    x_assert(Float4 == this->type);
    this->float4Val = val;
}

const xFloat4& xVariable::GetFloat4() const
{
    x_assert(Float4 == this->type);
    return this->float4Val;
}

void xVariable::SetVector4(const vector4& val)
{
    x_assert(Vector4 == this->type);
    // Vector4 values live in float4Val, so GetRawVector4 returns the same as GetVector4 for such a
    // record.
    this->float4Val = xFloat4{val.x, val.y, val.z, val.w};
}

vector4 xVariable::GetVector4() const
{
    x_assert(Vector4 == this->type);
    return vector4(this->float4Val.x, this->float4Val.y, this->float4Val.z, this->float4Val.w);
}

void xVariable::SetString(const char* val)
{
    x_assert(String == this->type);
    x_assert(val);
    // Copy first: val may point into the old text.
    char* copy = x_strdup(val);
    free(this->stringVal);
    this->stringVal = copy;
}

const char* xVariable::GetString() const
{
    x_assert(String == this->type);
    return this->stringVal;
}

void xVariable::SetObj(xRoot* val)
{
    x_assert(Object == this->type);
    this->objectVal = val;
}

xRoot* xVariable::GetObj() const
{
    x_assert(Object == this->type);
    return this->objectVal;
}

void xVariable::SetMatrix(const matrix44& val)
{
    x_assert(Matrix == this->type);
    // An existing block is overwritten in place. A block is allocated only when the record has
    // none.
    if (this->matrixVal) {
        *this->matrixVal = val;
    } else {
        this->matrixVal = new matrix44(val);
    }
}

const matrix44& xVariable::GetMatrix() const
{
    x_assert(Matrix == this->type);
    x_assert(this->matrixVal);
    return *this->matrixVal;
}

vector4 xVariable::GetRawVector4() const
{
    // There is no type check, so any record yields its float4Val as a vector. The vector getter
    // command and GetVectorVariable rely on this.
    return vector4(this->float4Val.x, this->float4Val.y, this->float4Val.z, this->float4Val.w);
}
