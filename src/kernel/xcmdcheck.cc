#include "kernel/xcmdcheck.h"
#include "kernel/xroot.h"
#include "kernel/xclass.h"
#include "kernel/xkernelserver.h"
#include <cmath>
#include <cstring>

// Object paths are resolved in buffers of this size.
static const size_t kMaxObjectNameLength = 511;

bool x_cmdtext(xCmd* cmd, const char* text, const char* what)
{
    if (text) return true;
    cmd->Fail("%s is missing", what);
    return false;
}

bool x_cmdnonempty(xCmd* cmd, const char* text, const char* what)
{
    if (!x_cmdtext(cmd, text, what)) return false;
    if (text[0]) return true;
    cmd->Fail("%s is empty", what);
    return false;
}

bool x_isplainobjectname(const char* name)
{
    // Any other name could never be found again by path.
    return name && name[0] && !strchr(name, '/') && 0 != strcmp(name, ".") && 0 != strcmp(name, "..") &&
           strlen(name) <= kMaxObjectNameLength;
}

bool x_cmdobjectname(xCmd* cmd, const char* name, const char* what)
{
    if (!x_cmdnonempty(cmd, name, what)) return false;
    if (!x_isplainobjectname(name)) {
        cmd->Fail("%s '%.64s' is no plain object name (no '/', not '.' or '..', at most %d characters)", what,
                  name, (int)kMaxObjectNameLength);
        return false;
    }
    return true;
}

bool x_cmdrange(xCmd* cmd, double value, double lo, double hi, const char* what)
{
    if (std::isfinite(value) && value >= lo && value <= hi) return true;
    cmd->Fail("%s %g is outside %g..%g", what, value, lo, hi);
    return false;
}

bool x_isinsubtree(const xRoot* o, const xRoot* inner)
{
    for (const xRoot* p = inner; p; p = p->GetParent()) {
        if (p == o) return true;
    }
    return false;
}

static bool HoldsServer(const xRoot* o, const xRoot* serverDir)
{
    if (serverDir && o->GetParent() == serverDir) return true;
    for (const xClass* cl = o->GetClass(); cl; cl = cl->GetSuperClass()) {
        if (cl->IsSingleton()) return true;
    }
    for (xRoot* c = o->GetHead(); c; c = c->GetSucc()) {
        if (HoldsServer(c, serverDir)) return true;
    }
    return false;
}

bool x_holdsserver(const xRoot* o)
{
    return HoldsServer(o, xKernelServer::Instance()->Lookup("/sys/servers"));
}
