#ifndef X_TEST_TCLRUN_H
#define X_TEST_TCLRUN_H
//------------------------------------------------------------------------------
//  Runs a Tcl script the way a typed console line runs: with fail-on-error
//  cleared, so a failing line comes back as false with its message instead
//  of ending the test program. Header only: the callers link the script
//  module, the shared test support does not.
//------------------------------------------------------------------------------
#include "script/xtclserver.h"
#include <string>

namespace xtest {

inline bool RunTcl(xTclServer* tcl, const std::string& script, std::string* result = nullptr)
{
    tcl->SetFailOnError(false);
    xString r;
    bool ok = tcl->Run(script.c_str(), r);
    tcl->SetFailOnError(true);
    if (result) *result = r.Get();
    return ok;
}

}  // namespace xtest

#endif
