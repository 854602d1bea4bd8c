//------------------------------------------------------------------------------
//  xVariableServer: variable declarations, handles and the global context.
//------------------------------------------------------------------------------
#include "variable/xvariableserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS(xVariableServer, "xroot");

xVariableServer* xVariableServer::Singleton = 0;

xVariableServer::xVariableServer() : declArray(64, 64)
{
    // Only one server may exist, and Instance returns it until it is destroyed.
    x_assert(0 == Singleton);
    Singleton = this;
}

xVariableServer::~xVariableServer()
{
    x_assert(Singleton);
    Singleton = 0;
}

xVariableServer* xVariableServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

static bool IsAsciiAlnum(char c)
{
    // ASCII ranges are checked directly, so the result does not depend on the locale.
    return ((c >= 'a') && (c <= 'z')) || ((c >= 'A') && (c <= 'Z')) || ((c >= '0') && (c <= '9'));
}

xFourCC xVariableServer::StringToFourCC(const char* str)
{
    x_assert(str);
    // The code starts as four spaces, and character i fills byte i, lowest byte first. Characters
    // other than ASCII letters and digits leave their space, and only the first four count: "ab"
    // gives "ab  " and "a-c" gives "a c ". The result is never 0, so it passes DeclareVariable's
    // check.
    xFourCC fourcc = 0x20202020;
    for (int i = 0; (i < 4) && str[i]; i++) {
        if (IsAsciiAlnum(str[i])) {
            int shift = 8 * i;
            fourcc = (fourcc & ~(0xffu << shift)) | ((xFourCC)(uchar)str[i] << shift);
        }
    }
    return fourcc;
}

const char* xVariableServer::FourCCToString(xFourCC fourcc, char* buf, int bufSize)
{
    x_assert(buf && (bufSize >= 5));
    for (int i = 0; i < 4; i++) {
        // Byte i becomes character i, the reverse of StringToFourCC. buf needs room for four
        // characters and the NUL.
        buf[i] = (char)((fourcc >> (8 * i)) & 0xff);
    }
    buf[4] = 0;
    return buf;
}

xVariable::Handle xVariableServer::FindVariableHandleByName(const char* name) const
{
    x_assert(name);
    int num = this->declArray.Size();
    for (int i = 0; i < num; i++) {
        // A handle is the declaration's index in declArray. Declarations are only ever appended
        // here, so handles stay valid.
        if (0 == strcmp(this->declArray[i].name.Get(), name)) {
            return i;
        }
    }
    return xVariable::InvalidHandle;
}

xVariable::Handle xVariableServer::FindVariableHandleByFourCC(xFourCC fourcc) const
{
    int num = this->declArray.Size();
    for (int i = 0; i < num; i++) {
        // Declarations made by GetVariableHandleByName carry code 0, so fourcc 0 finds the first
        // of them.
        if (this->declArray[i].fourcc == fourcc) {
            return i;
        }
    }
    return xVariable::InvalidHandle;
}

xVariable::Handle xVariableServer::AddDeclaration(const char* name, xFourCC fourcc)
{
    Declaration decl;
    decl.name = name;
    decl.fourcc = fourcc;
    this->declArray.Append(decl);
    return this->declArray.Size() - 1;
}

xVariable::Handle xVariableServer::DeclareVariable(const char* name, xFourCC fourcc)
{
    x_assert(name);
    x_assert(0 != fourcc);
    xVariable::Handle byName = this->FindVariableHandleByName(name);
    xVariable::Handle byCode = this->FindVariableHandleByFourCC(fourcc);
    // A new name with a new code is added, and the same declaration found both ways is returned.
    // Any other mix, such as a known name with a different code, reaches x_error.
    if ((xVariable::InvalidHandle == byName) && (xVariable::InvalidHandle == byCode)) {
        return this->AddDeclaration(name, fourcc);
    }
    if ((byName == byCode) && (xVariable::InvalidHandle != byName)) {
        return byName;
    }
    char buf[5];
    x_error("Inconsistent variable declaration: '%s'/'%s'!\nEither the name or the fourcc code is already used",
            name, FourCCToString(fourcc, buf, sizeof(buf)));
}

xVariable::Handle xVariableServer::GetVariableHandleByName(const char* name)
{
    x_assert(name);
    xVariable::Handle h = this->FindVariableHandleByName(name);
    if (xVariable::InvalidHandle == h) {
        // A missing name is declared on the spot with code 0, so this never returns InvalidHandle.
        h = this->AddDeclaration(name, 0);
    }
    return h;
}

const char* xVariableServer::GetVariableName(xVariable::Handle h) const
{
    x_assert(xVariable::InvalidHandle != h);
    const xString& name = this->declArray[h].name;
    // An empty name comes back as null.
    return name.IsEmpty() ? 0 : name.Get();
}

xFourCC xVariableServer::GetVariableFourCC(xVariable::Handle h) const
{
    x_assert(xVariable::InvalidHandle != h);
    return this->declArray[h].fourcc;
}

void xVariableServer::GetVariableAt(int index, const char*& name, xFourCC& fourcc) const
{
    // There is no bounds check on index, so callers must validate it.
    const Declaration& decl = this->declArray[index];
    name = decl.name.IsEmpty() ? 0 : decl.name.Get();
    fourcc = decl.fourcc;
}

const xVariable& xVariableServer::GlobalVariable(xVariable::Handle h, bool floatText) const
{
    const xVariable* var = this->globalVariableContext.GetVariable(h);
    // A handle without a record in the global context reaches x_error. floatText only picks
    // between the two message texts.
    if (!var) {
        const char* name = this->GetVariableName(h);
        if (!name) name = "";
        if (floatText) {
            x_error("Variable  %s does not exist in global variable context!", name);
        }
        x_error("Variable '%s' does not exist in global variable context!", name);
    }
    return *var;
}

float xVariableServer::GetFloatVariable(xVariable::Handle h) const
{
    return this->GlobalVariable(h, true).GetFloat();
}

int xVariableServer::GetIntVariable(xVariable::Handle h) const
{
    return this->GlobalVariable(h, false).GetInt();
}

vector4 xVariableServer::GetVectorVariable(xVariable::Handle h) const
{
    // GetRawVector4 is used, so a record of any type can be read as four floats.
    return this->GlobalVariable(h, false).GetRawVector4();
}

const char* xVariableServer::GetStringVariable(xVariable::Handle h) const
{
    return this->GlobalVariable(h, false).GetString();
}

void xVariableServer::SetFloatVariable(xVariable::Handle h, float val)
{
    xVariable* var = this->globalVariableContext.GetVariable(h);
    // The first set creates a record of the setter's type. Later sets go through the record's
    // typed setter, which asserts when the record holds another type.
    if (var) {
        var->SetFloat(val);
    } else {
        this->globalVariableContext.AddVariable(xVariable(h, val));
    }
}

void xVariableServer::SetIntVariable(xVariable::Handle h, int val)
{
    xVariable* var = this->globalVariableContext.GetVariable(h);
    if (var) {
        var->SetInt(val);
    } else {
        this->globalVariableContext.AddVariable(xVariable(h, val));
    }
}

void xVariableServer::SetVectorVariable(xVariable::Handle h, const vector4& val)
{
    xVariable* var = this->globalVariableContext.GetVariable(h);
    if (var) {
        var->SetVector4(val);
    } else {
        this->globalVariableContext.AddVariable(xVariable(h, val));
    }
}

void xVariableServer::SetStringVariable(xVariable::Handle h, const char* val)
{
    xVariable* var = this->globalVariableContext.GetVariable(h);
    if (var) {
        var->SetString(val);
    } else {
        this->globalVariableContext.AddVariable(xVariable(h, val));
    }
}
