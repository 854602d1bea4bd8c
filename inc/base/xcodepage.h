#ifndef X_CODEPAGE_H
#define X_CODEPAGE_H
//------------------------------------------------------------------------------
//  Engine texts are Windows-1252 bytes; the world outside (Tcl, SDL text
//  input, font lookup, XML files) speaks UTF-8. These convert at the
//  boundary, once.
//------------------------------------------------------------------------------
#include <string>
#include <cstddef>
#include <cstdint>

// Windows-1252 bytes to UTF-8. Bytes that the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass through as the control characters of
// the same value.
std::string x_cp1252toutf8(const char* str, size_t len);
std::string x_cp1252toutf8(const char* str);

// UTF-8 to Windows-1252 bytes. Characters the code page cannot hold and
// malformed sequences become `replacement`.
std::string x_utf8tocp1252(const char* str, size_t len, char replacement = '?');
std::string x_utf8tocp1252(const char* str, char replacement = '?');

// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates,
// nothing beyond U+10FFFF).
bool x_isutf8(const char* str, size_t len);

// The Unicode code point of one Windows-1252 byte, and back (-1 when the
// code point has no byte).
uint32_t x_cp1252tounicode(unsigned char c);
int x_unicodetocp1252(uint32_t cp);

#endif
