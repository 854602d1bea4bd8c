#ifndef X_TYPES_H
#define X_TYPES_H
//------------------------------------------------------------------------------
//  Basic types and the free kernel functions: fatal errors, log output,
//  assertions, bounded string helpers, wildcard matching,
//  four-character codes and the engine's random generator.
//------------------------------------------------------------------------------
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

typedef unsigned int uint;
typedef unsigned short ushort;
typedef unsigned char uchar;
typedef uint32_t xFourCC;

// The largest path and name buffers the engine uses.
#define X_MAXPATH 512
#define X_MAXNAMELEN 32

#if defined(__GNUC__)
#define X_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#define X_NORETURN __attribute__((noreturn))
#else
#define X_PRINTF(fmt, args)
#define X_NORETURN
#endif

void x_printf(const char* fmt, ...) X_PRINTF(1, 2);
void x_message(const char* fmt, ...) X_PRINTF(1, 2);
X_NORETURN void x_error(const char* fmt, ...) X_PRINTF(1, 2);
X_NORETURN void x_assertfail(const char* exp, const char* file, int line);
X_NORETURN void x_assertfailmsg(const char* exp, const char* msg, const char* file, int line);
char* x_strncpy(char* dest, const char* src, size_t n);
char* x_strcat(char* dest, const char* src, size_t dest_size);
char* x_strdup(const char* from);
bool x_strmatch(const char* str, const char* pat);
xFourCC x_strtofourcc(const char* str);
const char* x_fourcctostring(xFourCC fourcc);
float x_saturate(float val);

// The engine's random generator: the C runtime contract the game relies on
// (results 0..32767, seedable), independent of the C library in use.
#define X_RAND_MAX 0x7fff
int x_rand();
void x_srand(uint seed);
// The same generator on a state of the caller's own (for draws that must
// not move the game's sequence).
int x_rand(uint32_t& state);

// Broken invariants end the program. The checks stay on in every build.
#define x_assert(exp) \
    do { if (!(exp)) x_assertfail(#exp, __FILE__, __LINE__); } while (0)
#define x_assert2(exp, msg) \
    do { if (!(exp)) x_assertfailmsg(#exp, msg, __FILE__, __LINE__); } while (0)

#ifndef X_MIN
#define X_MIN(a, b) (((a) < (b)) ? (a) : (b))
#define X_MAX(a, b) (((a) > (b)) ? (a) : (b))
#endif

#endif
