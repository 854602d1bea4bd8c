//------------------------------------------------------------------------------
//  Bounded string helpers and wildcard matching.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include <cstdlib>
#include <cstring>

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
