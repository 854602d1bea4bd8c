#ifndef X_STRING_H
#define X_STRING_H
//------------------------------------------------------------------------------
//  xString: the engine's string.
//
//  Texts of up to 21 characters live in the object itself (the names of a
//  town's pieces and most resource names fit), longer ones in a heap block
//  of exactly length + 1 bytes. The length is 16 bits wide: a
//  text longer than 65535 characters cannot be held, and trying to build
//  one is a fatal error. Reading the text never yields null; an empty string
//  reads as "".
//
//  xPathString: an xString used for file paths.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xarray.h"
#include <string>
#include <vector>

class xString {
public:
    // The longest text a string can hold.
    static const uint MaxLength = 0xffff;
    // The longest text that lives in the object.
    static const uint LocalLength = 21;

    xString() : string(0), strLen(0) { this->localString[0] = 0; }
    xString(const char* str);
    xString(const xString& rhs);
    ~xString() { this->Clear(); }

    xString& operator=(const char* str);
    xString& operator=(const xString& rhs);

    // Stores the first length characters of str (fewer when str ends
    // before); a null str leaves the string empty.
    void Set(const char* str, size_t length);
    void Set(const char* str) { *this = str; }
    // The text; "" when empty, never null.
    const char* Get() const
    {
        if (this->string) return this->string;
        if (this->localString[0]) return this->localString;
        return "";
    }
    // Frees the heap block and empties the string.
    void Clear();

    // Appends the first n characters of str (fewer when str ends before).
    void AppendRange(const char* str, uint n);
    void Append(const char* str);
    void Append(const xString& str);
    xString& operator+=(const char* str);
    xString& operator+=(const xString& str);
    void AppendInt(int i);
    void SetInt(int i);
    void Format(const char* fmt, ...) X_PRINTF(2, 3);
    void FormatV(const char* fmt, va_list args);

    bool IsEmpty() const { return 0 == this->strLen; }
    int Length() const { return this->strLen; }
    // The character at i; i equal to the length gives the terminator.
    char operator[](int i) const;

    // The index of the first c at or after startIndex, or -1.
    int FindChar(char c, int startIndex = 0) const;
    // A new string of numChars characters starting at from.
    xString ExtractRange(uint fromIndex, uint count) const;
    // Appends the pieces between runs of separator characters to tokens
    // (which is not cleared first); returns the number of pieces.
    int Tokenize(const char* separators, xArray<xString>& tokens) const;
    // A copy with every occurrence of matchStr, left to right without
    // overlap, replaced by substStr. matchStr must not be empty.
    xString ReplaceAll(const char* matchStr, const char* substStr) const;
    // Copies without the characters of charSet at the end, the start, or
    // both ends.
    xString TrimRight(const char* charSet) const;
    xString TrimLeft(const char* charSet) const;
    xString Trim(const char* charSet) const;
    // Cuts the text to its first n characters in place.
    void Truncate(int n);
    void ToLower();
    void ToUpper();
    int AsInt() const;
    float AsFloat() const;
    // Turns every byte from 0x80 up (Latin-1) into its two-byte UTF-8 form.
    void Latin1ToUtf8();

    // Path operations.
    void ConvertBackslashes();
    // The last '/'; without one the last '\'; without one the last ':';
    // else null.
    const char* GetLastSlash() const;
    // The text after the last separator, or the whole text.
    xString ExtractFileName() const;
    // The text up to and including the last separator; a separator at the
    // very end is dropped first. A text without separator comes back whole.
    xString GetDirectoryPart() const;
    // Cuts the text at its last '.' and returns the extension after it,
    // which stays valid until the string changes; a final dot is kept and
    // gives ""; null without a dot.
    const char* CutExtension();
    void StripTrailingSlash();

    friend bool operator==(const xString& a, const xString& b);
    friend bool operator==(const xString& a, const char* b);
    friend bool operator==(const char* a, const xString& b);
    bool operator!=(const xString& rhs) const { return !(*this == rhs); }
    bool operator!=(const char* rhs) const { return !(*this == rhs); }
    // Byte-wise order, for sorting.
    bool operator<(const xString& rhs) const;

private:
    char* Buffer() { return this->string ? this->string : this->localString; }
    // Stores exactly length characters of str (no terminator looked for).
    void SetExact(const char* str, size_t length);
    // Copies a string into this empty one.
    void Copy(const xString& src);
    static int LastSlashIndex(const char* str, int len);

    char* string;
    char localString[LocalLength + 1];
    ushort strLen;
};

xString operator+(const xString& a, const xString& b);
inline bool operator!=(const char* a, const xString& b) { return !(b == a); }

// The pieces of `text` (null reads as "") between runs of separator
// characters, cut as xString::Tokenize cuts them, for texts of any length:
// a saved state text may be longer than a string holds.
std::vector<std::string> xSplitPieces(const char* text, const char* separators);

class xPathString : public xString {
public:
    xPathString() {}
    xPathString(const char* str) : xString(str) {}
    xPathString(const xString& str) : xString(str) {}
    xPathString(const xPathString& str) : xString(str) {}
    xPathString& operator=(const char* str) { xString::operator=(str); return *this; }
    xPathString& operator=(const xString& str) { xString::operator=(str); return *this; }
    xPathString& operator=(const xPathString& str) { xString::operator=(str); return *this; }

    // True when the text after the last '.' equals ext exactly.
    bool CheckExtension(const char* ext) const;
};

#endif
