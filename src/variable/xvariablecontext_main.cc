//------------------------------------------------------------------------------
//  xVariableContext: variables keyed by handle.
//------------------------------------------------------------------------------
#include "variable/xvariablecontext.h"

xVariable* xVariableContext::GetVariable(xVariable::Handle h)
{
    int num = this->varArray.Size();
    // A linear search returns the first record with handle h, or null.
    for (int i = 0; i < num; i++) {
        xVariable& var = this->varArray[i];
        if (var.GetHandle() == h) {
            return &var;
        }
    }
    return 0;
}

const xVariable* xVariableContext::GetVariable(xVariable::Handle h) const
{
    // The const overload reuses the non-const search and writes nothing.
    return const_cast<xVariableContext*>(this)->GetVariable(h);
}

xVariable& xVariableContext::AddVariable(const xVariable& var)
{
    // No check is made for an existing record with the same handle. The server's setters look the
    // handle up before adding.
    return this->varArray.Append(var);
}

void xVariableContext::Copy(const xVariableContext& src)
{
    this->varArray = src.varArray;
}
