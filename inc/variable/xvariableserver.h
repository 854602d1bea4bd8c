#ifndef X_VARIABLESERVER_H
#define X_VARIABLESERVER_H
//------------------------------------------------------------------------------
//  xVariableServer (at "/sys/servers/variable"): hands out variable handles.
//
//  A variable is declared once by name and optionally by a four-character
//  code; its handle is the index of its declaration, and declarations are
//  never removed. The server also keeps the global variable context for
//  values that are the same for every object.
//
//  Variable codes are made from text with their own rule (see
//  StringToFourCC): the first character is the lowest byte, the reverse of
//  the script-command codes.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xarray.h"
#include "util/xstring.h"
#include "variable/xvariable.h"
#include "variable/xvariablecontext.h"

class xVariableServer : public xRoot {
public:
    xVariableServer();
    virtual ~xVariableServer();
    static xVariableServer* Instance();

    // Declares a variable by name and code (neither may be empty/0) and
    // returns its handle. Declaring the same pair again gives the same
    // handle; a name or code already used otherwise is a fatal error.
    xVariable::Handle DeclareVariable(const char* name, xFourCC fourcc);
    // The handle of the name; an unknown name is declared on the spot
    // without a code.
    xVariable::Handle GetVariableHandleByName(const char* name);
    // Lookups without declaring: the handle or InvalidHandle.
    xVariable::Handle FindVariableHandleByName(const char* name) const;
    xVariable::Handle FindVariableHandleByFourCC(xFourCC fourcc) const;
    // The declared name, or null when it is empty.
    const char* GetVariableName(xVariable::Handle h) const;
    // The declared code (0 when none).
    xFourCC GetVariableFourCC(xVariable::Handle h) const;

    int GetNumVariables() const { return this->declArray.Size(); }
    // The declaration at the index: its name (null when empty) and code.
    void GetVariableAt(int index, const char*& name, xFourCC& fourcc) const;

    // The server's code rule: four blanks, the first four characters of the
    // text put in from the lowest byte up, anything but letters and digits
    // left blank.
    static xFourCC StringToFourCC(const char* str);
    // The code's bytes from the lowest up and a terminator, in buf (at least
    // 5 bytes).
    static const char* FourCCToString(xFourCC fourcc, char* buf, int bufSize);

    xVariableContext& GetGlobalVariableContext() { return this->globalVariableContext; }

    // Values in the global context. Reading a variable that the context
    // does not hold is a fatal error; the typed reads insist on the
    // record's type, except GetVectorVariable, which gives the value bytes
    // as four floats whatever the type.
    float GetFloatVariable(xVariable::Handle h) const;
    int GetIntVariable(xVariable::Handle h) const;
    vector4 GetVectorVariable(xVariable::Handle h) const;
    const char* GetStringVariable(xVariable::Handle h) const;
    // Replace the value, or add a record of the type when the context has
    // none with the handle.
    void SetFloatVariable(xVariable::Handle h, float val);
    void SetIntVariable(xVariable::Handle h, int val);
    void SetVectorVariable(xVariable::Handle h, const vector4& val);
    void SetStringVariable(xVariable::Handle h, const char* val);

private:
    struct Declaration {
        Declaration() : fourcc(0) {}
        xString name;
        xFourCC fourcc;
    };

    xVariable::Handle AddDeclaration(const char* name, xFourCC fourcc);
    // The global record of the handle; a missing one is fatal (the float
    // getter has its own text).
    const xVariable& GlobalVariable(xVariable::Handle h, bool floatText) const;

    static xVariableServer* Singleton;

    xVariableContext globalVariableContext;
    xArray<Declaration> declArray;
};

#endif
