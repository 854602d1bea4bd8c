//------------------------------------------------------------------------------
//  The free kernel functions.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "base/xloghandler.h"
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cerrno>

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

char* x_strncpy(char* dest, const char* src, size_t n)
{
    // A size of 0 leaves no room even for the terminator.
    if (n == 0) return dest;
    strncpy(dest, src, n);
    dest[n - 1] = 0;
    return dest;
}

char* x_strcat(char* dest, const char* src, size_t dest_size)
{
    size_t l = strlen(dest) + strlen(src) + 1;
    x_assert(l < dest_size);
    strcat(dest, src);
    return dest;
}

char* x_strdup(const char* from)
{
    x_assert(from);
    size_t len = strlen(from) + 1;
    char* to = (char*)malloc(len);
    if (to) memcpy(to, from, len);
    return to;
}

// Matches one text character against the pattern element at pat ('?', a
// set, an escaped or a plain character) and moves pat past the element.
// Every element stands for exactly one character, and where it ends does
// not depend on the character, which is what lets x_strmatch keep a single
// backtrack point.
static bool MatchElement(const char*& pat, char c)
{
    char p = *pat++;
    switch (p) {
    case '?':
        return true;
    case '[': {
        for (;;) {
            char e = *pat;
            if (e == ']' || e == 0) return false;
            pat++;
            if (*pat == '-' && pat[1] != 0 && pat[1] != ']') {
                // A range matches in either order; characters compare
                // as signed bytes.
                signed char lo = (signed char)e;
                signed char hi = (signed char)pat[1];
                signed char sc = (signed char)c;
                pat += 2;
                if ((lo <= sc && sc <= hi) || (hi <= sc && sc <= lo)) break;
            } else if (e == c) {
                break;
            }
        }
        // skip the rest of the set
        while (*pat && *pat != ']') pat++;
        if (*pat == ']') pat++;
        return true;
    }
    case '\\':
        p = *pat++;
        return p != 0 && p == c;
    default:
        return p == c;
    }
}

// '*' takes any run of characters. Only the most recent '*' is ever taken
// back: the elements after it each match exactly one character, so when
// they fail at one place, letting an earlier '*' take more can never help
// that the latest one could not. Each '*' therefore costs at most one pass
// over the text.
bool x_strmatch(const char* str, const char* pat)
{
    const char* starPat = nullptr;  // the pattern after the latest '*'
    const char* starStr = nullptr;  // where the text after it is tried
    for (;;) {
        if (*pat == '*') {
            while (*pat == '*') pat++;
            if (*pat == 0) return true;
            starPat = pat;
            starStr = str;
            continue;
        }
        if (*pat == 0) {
            if (*str == 0) return true;
        } else if (*str != 0) {
            const char* next = pat;
            if (MatchElement(next, *str)) {
                pat = next;
                str++;
                continue;
            }
        }
        // This alignment fails: the latest '*' takes one more character.
        if (!starPat || *starStr == 0) return false;
        str = ++starStr;
        pat = starPat;
    }
}

xFourCC x_strtofourcc(const char* str)
{
    x_assert(str);
    x_assert(strlen(str) == 4);
    return (xFourCC)(uchar)str[0] | ((xFourCC)(uchar)str[1] << 8) |
           ((xFourCC)(uchar)str[2] << 16) | ((xFourCC)(uchar)str[3] << 24);
}

const char* x_fourcctostring(xFourCC fourcc)
{
    static char buf[5];
    buf[0] = (char)(fourcc & 0xff);
    buf[1] = (char)((fourcc >> 8) & 0xff);
    buf[2] = (char)((fourcc >> 16) & 0xff);
    buf[3] = (char)((fourcc >> 24) & 0xff);
    buf[4] = 0;
    return buf;
}

float x_saturate(float val)
{
    if (val < 0.0f) return 0.0f;
    if (val > 1.0f) return 1.0f;
    return val;
}

// Linear congruential generator with the C runtime's classic constants, so
// that a seed gives the same sequence on every platform.
static uint32_t x_randState = 1;

int x_rand(uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return (int)((state >> 16) & X_RAND_MAX);
}

int x_rand()
{
    return x_rand(x_randState);
}

void x_srand(uint seed)
{
    x_randState = seed;
}
