/*
 * Converts text between Windows-1252 and UTF-8, and checks whether bytes are well-formed UTF-8.
 * Single bytes go through x_cp1252tounicode, which looks up only the 0x80..0x9F range in the
 * table. x_unicodetocp1252 inverts it by identity or by a linear search of that table. The two
 * string converters apply these per character, and x_utf8tocp1252 turns anything it cannot decode
 * or map into the caller's replacement character.
 */
#include "base/xcodepage.h"
#include <cstring>

// Code points of the bytes 0x80..0x9F; the rest of the page equals Latin-1.
static const uint32_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

uint32_t x_cp1252tounicode(unsigned char c)
{
    // For example, byte 0x85 reads table index 5.
    if (c >= 0x80 && c < 0xA0) return cp1252High[c - 0x80];
    return c;
}

int x_unicodetocp1252(uint32_t cp)
{
    // Any other code point is searched for in the table; when it is absent the result is -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) return (int)cp;
    for (int i = 0; i < 32; i++) {
        if (cp1252High[i] == cp) return 0x80 + i;
    }
    return -1;
}

// Inputs here come from the table or from bytes below 0x100, so three bytes are always enough. For
// example, 0xE9 gives 0xC3 0xA9.
static void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += (char)cp;
    } else if (cp < 0x800) {
        out += (char)(0xC0 | (cp >> 6));
        out += (char)(0x80 | (cp & 0x3F));
    } else {
        out += (char)(0xE0 | (cp >> 12));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

std::string x_cp1252toutf8(const char* str, size_t len)
{
    std::string out;
    // The reserve is only an estimate. Bytes of 0x80 and above take two or three output bytes, so
    // the string can still grow.
    out.reserve(len + len / 4);
    for (size_t i = 0; i < len; i++) {
        AppendUtf8(out, x_cp1252tounicode((unsigned char)str[i]));
    }
    return out;
}

std::string x_cp1252toutf8(const char* str)
{
    // A null string gives an empty result.
    return str ? x_cp1252toutf8(str, strlen(str)) : std::string();
}

std::string x_utf8tocp1252(const char* str, size_t len, char replacement)
{
    std::string out;
    out.reserve(len);
    const unsigned char* s = (const unsigned char*)str;
    size_t i = 0;
    while (i < len) {
        unsigned char c = s[i];
        uint32_t cp;
        size_t n;
        // The lead byte sets the sequence length. A stray continuation byte, or a lead of 0xF8 or
        // above, becomes one replacement character and advances one byte.
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else {
            out += replacement;
            i++;
            continue;
        }
        // For a truncated sequence or a bad continuation byte, only one byte is skipped, so the
        // bytes after it are examined again as possible lead bytes.
        bool ok = i + n <= len;
        for (size_t k = 1; ok && k < n; k++) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out += replacement;
            i++;
            continue;
        }
        i += n;
        int b = x_unicodetocp1252(cp);
        // Code points with no Windows-1252 byte become the replacement. For example, the 3-byte
        // sequence for U+4E2D gives one replacement character.
        out += (b < 0) ? replacement : (char)b;
    }
    return out;
}

std::string x_utf8tocp1252(const char* str, char replacement)
{
    return str ? x_utf8tocp1252(str, strlen(str), replacement) : std::string();
}

// Stricter than the decoder above. It rejects C0, C1 and F5+ lead bytes, overlong forms,
// surrogates, values above 0x10FFFF and truncated input. For example, E0 80 80 decodes to 0, which
// is below 0x800, so the result is false.
bool x_isutf8(const char* str, size_t n)
{
    const unsigned char* p = (const unsigned char*)str;
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        size_t len;
        uint32_t cp;
        if (c < 0x80) {
            i++;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (size_t k = 1; k < len; k++) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Every 2-byte form is already shortest, because the C0 and C1 leads were rejected
        // earlier.
        const bool shortest = (len == 2) || (len == 3 && cp >= 0x800) || (len == 4 && cp >= 0x10000);
        if (!shortest || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += len;
    }
    return true;
}
