#ifndef X_VARIABLECONTEXT_H
#define X_VARIABLECONTEXT_H
//------------------------------------------------------------------------------
//  xVariableContext: a small set of variables keyed by handle. Render
//  contexts and scene nodes keep one each; the variable server keeps the
//  global one. Lookups are linear: a context holds a handful of records.
//  Copying a context copies every record (strings and matrices included).
//------------------------------------------------------------------------------
#include "variable/xvariable.h"
#include "util/xarray.h"

class xVariableContext {
public:
    xVariableContext() : varArray(4, 4) {}

    // The first record with the handle, or null.
    xVariable* GetVariable(xVariable::Handle h);
    const xVariable* GetVariable(xVariable::Handle h) const;
    // Appends a copy of the record and returns the copy. Handles are not
    // checked for uniqueness; GetVariable finds the first.
    xVariable& AddVariable(const xVariable& var);
    // Replaces the contents with copies of another context's records.
    void Copy(const xVariableContext& src);
    // Removes every record.
    void Clear() { this->varArray.Clear(); }

    int GetNumVariables() const { return this->varArray.Size(); }
    xVariable& GetVariableAt(int index) { return this->varArray.At(index); }
    const xVariable& GetVariableAt(int index) const { return this->varArray.At(index); }

private:
    xArray<xVariable> varArray;
};

#endif
