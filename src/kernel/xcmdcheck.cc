/*
 * Provides checks that command procedures run on their arguments. Each check returns true when the
 * argument is acceptable. Otherwise it calls Fail on the command with a message naming the
 * argument and returns false. The file also formats numbers for these messages and tests subtree
 * membership and server holding.
 */
#include "kernel/xcmdcheck.h"
#include "kernel/xroot.h"
#include "kernel/xclass.h"
#include "kernel/xkernelserver.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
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
        // The name is cut to 64 characters in the message, however long it is.
        cmd->Fail("%s '%.64s' is no plain object name (no '/', not '.' or '..', at most %d characters)", what,
                  name, (int)kMaxObjectNameLength);
        return false;
    }
    return true;
}

bool x_cmdrange(xCmd* cmd, double value, double lo, double hi, const char* what)
{
    // NaN and infinities always fail. Both bounds are inclusive.
    if (std::isfinite(value) && value >= lo && value <= hi) return true;
    cmd->Fail("%s %s is outside %s..%s", what, x_numbertext(value).Get(), x_numbertext(lo).Get(),
              x_numbertext(hi).Get());
    return false;
}

xString x_numbertext(double value)
{
    // "%g" alone would give six digits: 1073741824 read "1.07374e+09", as
    // though the value were some other number near it.
    char text[64];
    // Above 2^53 a double no longer holds every integer, so %g is used there.
    const double exact = 9007199254740992.0;
    if (!std::isfinite(value) || std::fabs(value) >= exact) {
        snprintf(text, sizeof(text), "%g", value);
    } else if (value == std::trunc(value)) {
        // (-0 is 0.)
        snprintf(text, sizeof(text), "%.0f", value + 0.0);
    } else {
        int whole = 0;
        // Counts the digits before the point: 1234.5 has 4, so 6 significant digits print
        // "1234.5", and 123456.75 gets 7 and prints "123456.8".
        for (double m = std::fabs(value); m >= 1.0; m /= 10.0) whole++;
        const int digits = std::min(17, std::max(6, whole + 1));
        snprintf(text, sizeof(text), "%.*g", digits, value);
    }
    return xString(text);
}

bool x_isinsubtree(const xRoot* o, const xRoot* inner)
{
    // Walks up from inner, so an object is in its own subtree.
    for (const xRoot* p = inner; p; p = p->GetParent()) {
        if (p == o) return true;
    }
    return false;
}

// True when o or any descendant is a direct child of the server directory or has a singleton class
// anywhere in its class chain.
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
    // If /sys/servers is not found, only the singleton test applies.
    return HoldsServer(o, xKernelServer::Instance()->Lookup("/sys/servers"));
}
