//------------------------------------------------------------------------------
//  Log output and the fatal path: x_printf and x_message go to the
//  installed log handler, x_error and failed assertions end the program.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "base/xloghandler.h"
#include <cstdio>
#include <cstdlib>

static xLogHandler* x_currentLogHandler = nullptr;

xLogHandler* x_getloghandler()
{
    return x_currentLogHandler;
}

void x_setloghandler(xLogHandler* handler)
{
    x_currentLogHandler = handler;
}

void x_logva(xLogHandler* handler, xLogKind kind, const char* fmt, va_list args)
{
    if (!handler) {
        vprintf(fmt, args);
        fflush(stdout);
    } else if (kind == X_LOG_MESSAGE) {
        handler->Message(fmt, args);
    } else {
        handler->Print(fmt, args);
    }
}

void x_printf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    x_logva(x_currentLogHandler, X_LOG_PRINT, fmt, args);
    va_end(args);
}

void x_message(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    x_logva(x_currentLogHandler, X_LOG_MESSAGE, fmt, args);
    va_end(args);
}

// Set while the fatal path runs. Anything inside it that fails its own
// assertion (a lookup the log handler does, say) must not start the fatal
// path again: the nested message goes straight to standard output and the
// program ends.
static bool x_inFatalPath = false;

void x_error(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    if (x_inFatalPath || !x_currentLogHandler) {
        vprintf(fmt, args);
    } else {
        x_inFatalPath = true;
        x_currentLogHandler->Error(fmt, args);
    }
    va_end(args);
    fflush(stdout);
    abort();
}

void x_assertfail(const char* exp, const char* file, int line)
{
    x_error("*** XELVAR ASSERTION ***\nexpression: %s\nfile: %s\nline: %d\n", exp, file, line);
}

void x_assertfailmsg(const char* exp, const char* msg, const char* file, int line)
{
    x_error("*** XELVAR ASSERTION ***\nprogrammer says: %s\nexpression: %s\nfile: %s\nline: %d\n",
            msg, exp, file, line);
}
