#ifndef X_VARIABLE_H
#define X_VARIABLE_H
//------------------------------------------------------------------------------
//  xVariable: one typed value tagged with a variable handle. Handles come
//  from the variable server; a handle is the index of the variable's
//  declaration there, so per-frame code never compares names.
//
//  The type is fixed when the record is built (or copied); the typed
//  setters and getters insist on it. Strings and matrices are owned copies
//  and are duplicated when a record is copied. An object value is a plain
//  pointer: the record does not count it.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "kernel/xarg.h"
#include "mathlib/vector.h"
#include "mathlib/matrix.h"

class xRoot;

class xVariable {
public:
    typedef int Handle;
    static constexpr Handle InvalidHandle = -1;

    enum Type {
        Void = 0,
        Int = 1,
        Float = 2,
        Float4 = 3,
        String = 4,
        Object = 5,
        Matrix = 6,
        Vector4 = 7,
    };

    // A void record with the invalid handle.
    xVariable();
    // A record of the type holding its zero: 0, 0.0, four zeros, "", no
    // object, the identity matrix.
    xVariable(Type t, Handle h);
    xVariable(Handle h, int val);
    xVariable(Handle h, float val);
    xVariable(Handle h, const xFloat4& val);
    xVariable(Handle h, const vector4& val);
    xVariable(Handle h, const char* val);
    xVariable(Handle h, xRoot* val);
    xVariable(Handle h, const matrix44& val);
    // Copies take handle, type and value; strings and matrices are
    // duplicated. The target must not hold a string or matrix yet, and the
    // source must hold a valued type.
    xVariable(const xVariable& rhs);
    xVariable& operator=(const xVariable& rhs);
    ~xVariable();

    void SetHandle(Handle h) { this->handle = h; }
    Handle GetHandle() const { return this->handle; }
    Type GetType() const { return this->type; }

    void SetInt(int val);
    int GetInt() const;
    void SetFloat(float val);
    float GetFloat() const;
    void SetFloat4(const xFloat4& val);
    const xFloat4& GetFloat4() const;
    void SetVector4(const vector4& val);
    vector4 GetVector4() const;
    // The string is copied; it must not be null.
    void SetString(const char* val);
    const char* GetString() const;
    void SetObj(xRoot* val);
    xRoot* GetObj() const;
    void SetMatrix(const matrix44& val);
    const matrix44& GetMatrix() const;

    // The 16 value bytes read as four floats whatever the type (a float
    // record gives its value and three zeros).
    vector4 GetRawVector4() const;

private:
    void Copy(const xVariable& from);
    void Delete();

    Handle handle;
    Type type;
    union {
        int intVal;
        float floatVal;
        xFloat4 float4Val;
        char* stringVal;
        xRoot* objectVal;
        matrix44* matrixVal;
    };
};

#endif
