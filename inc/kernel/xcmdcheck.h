#ifndef X_CMDCHECK_H
#define X_CMDCHECK_H
//------------------------------------------------------------------------------
//  Checks that script command handlers run on the arguments a script line
//  or an object file gave them, before any code that asserts sees them.
//  Each returns true when the value may be used; otherwise it has failed
//  the command with a message naming `what`.
//------------------------------------------------------------------------------
#include "kernel/xcmd.h"

class xRoot;

// A text that must be given (a script passes ":null:" for none).
bool x_cmdtext(xCmd* cmd, const char* text, const char* what);
// A text that must be given and not be empty.
bool x_cmdnonempty(xCmd* cmd, const char* text, const char* what);
// True for a name that one object can have below another: not empty, no
// '/', not "." or "..", and short enough for a path.
bool x_isplainobjectname(const char* name);
// A text that must be such a name.
bool x_cmdobjectname(xCmd* cmd, const char* name, const char* what);
// A finite number within [lo, hi].
bool x_cmdrange(xCmd* cmd, double value, double lo, double hi, const char* what);
// A number as a refusal names it: a whole number in full ("1073741824",
// "-1000000"), a fraction with its whole part in full and at least six
// digits ("0.25", "1073741824.5"), a magnitude from 2^53 on, past which
// not every whole number exists, and non-finite values as "%g" gives them
// ("1e+30", "nan", "inf").
xString x_numbertext(double value);

// True when a server is `o` or lies below it: an object of a class that
// allows one instance (servers and game managers, which others reach
// through their class), or any object in "/sys/servers", where the engine
// finds its servers by path. Such objects are not deleted, cloned or
// renamed by a script line.
bool x_holdsserver(const xRoot* o);

// True when the object is `o` or lies below it.
bool x_isinsubtree(const xRoot* o, const xRoot* inner);

#endif
