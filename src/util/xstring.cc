//------------------------------------------------------------------------------
//  xString and xPathString.
//------------------------------------------------------------------------------
#include "util/xstring.h"
#include <cstdio>
#include <cstdlib>

// The in-class constants get storage here, which the language requires wherever they are bound to
// a reference or have their address taken.
const uint xString::MaxLength;
const uint xString::LocalLength;

xString::xString(const char* str) : string(0), strLen(0)
{
    // An empty inline buffer reads as "" before any text is set, and a null str leaves the string
    // empty.
    this->localString[0] = 0;
    if (str) this->SetExact(str, strlen(str));
}

xString::xString(const xString& rhs) : string(0), strLen(0)
{
    // The buffer starts empty and the heap pointer null, which Copy asserts before it fills
    // either.
    this->localString[0] = 0;
    this->Copy(rhs);
}

xString& xString::operator=(const char* str)
{
    // Assigning the string's own text is skipped, and a null pointer clears the string.
    if (str != this->Get()) {
        if (str) this->SetExact(str, strlen(str));
        else this->Clear();
    }
    return *this;
}

xString& xString::operator=(const xString& rhs)
{
    if (this != &rhs) {
        // Clear frees any heap block first, so Copy's precondition holds and no block is leaked.
        this->Clear();
        this->Copy(rhs);
    }
    return *this;
}

void xString::Copy(const xString& src)
{
    // Copy requires that no heap block is held. Texts longer than LocalLength go to a new heap
    // block of len + 1 bytes and the inline buffer is emptied. Shorter texts are copied inline
    // with their terminator.
    x_assert(0 == this->string);
    uint len = src.strLen;
    if (len > LocalLength) {
        this->string = new char[len + 1];
        memcpy(this->string, src.Get(), len);
        this->string[len] = 0;
        this->localString[0] = 0;
    } else {
        memcpy(this->localString, src.Get(), len);
        this->localString[len] = 0;
    }
    this->strLen = (ushort)len;
}

void xString::Set(const char* str, size_t length)
{
    if (!str) {
        this->Clear();
        return;
    }
    // strnlen stops at the first NUL within length, so Set("hello", 3) stores "hel" and Set("hi",
    // 10) stores "hi".
    this->SetExact(str, strnlen(str, length));
}

void xString::SetExact(const char* str, size_t length)
{
    // strLen is kept as a ushort, so longer text is refused here.
    x_assert(length <= MaxLength);

    // str may point into this string's own text: build the new text before
    // the old block goes.
    char* oldBlock = this->string;
    if (length > LocalLength) {
        char* block = new char[length + 1];
        memcpy(block, str, length);
        block[length] = 0;
        this->string = block;
        this->localString[0] = 0;
    } else {
        // memmove is used rather than memcpy because str may lie inside localString itself.
        memmove(this->localString, str, length);
        this->localString[length] = 0;
        this->string = 0;
    }
    // The old block is freed only after the copy is built. It is null whenever the old text was
    // inline.
    delete[] oldBlock;
    this->strLen = (ushort)length;
}

void xString::Clear()
{
    delete[] this->string;
    this->string = 0;
    this->localString[0] = 0;
    this->strLen = 0;
}

void xString::AppendRange(const char* str, uint n)
{
    x_assert(str);
    // n shrinks to the real length when str ends early, so n is a cap and not an exact count.
    n = (uint)strnlen(str, n);
    if (0 == n) return;
    x_assert((this->strLen + n) <= MaxLength);
    uint oldLen = this->strLen;
    uint newLen = oldLen + n;

    // A heap block is always replaced by a new one of exact size. Building it before the delete
    // keeps a self-append intact, where str points into the old block.
    if (this->string) {
        char* block = new char[newLen + 1];
        memcpy(block, this->string, oldLen);
        memcpy(block + oldLen, str, n);
        block[newLen] = 0;
        delete[] this->string;
        this->string = block;
    } else if (0 == oldLen) {
        this->Set(str, n);
        return;
    } else if (newLen <= LocalLength) {
        // The text still fits inline, and memmove tolerates str lying in the same buffer.
        memmove(this->localString + oldLen, str, n);
        this->localString[newLen] = 0;
    } else {
        // Inline text outgrows the buffer here, so it moves together with the appended part into
        // one new heap block.
        char* block = new char[newLen + 1];
        memcpy(block, this->localString, oldLen);
        memcpy(block + oldLen, str, n);
        block[newLen] = 0;
        this->string = block;
        this->localString[0] = 0;
    }
    this->strLen = (ushort)newLen;
}

void xString::Append(const char* str)
{
    x_assert(str);
    size_t len = strlen(str);
    // Longer than any string can be: let the length check refuse it.
    this->AppendRange(str, len > MaxLength ? MaxLength + 1 : (uint)len);
}

void xString::Append(const xString& str)
{
    // Passing strLen lets a string append itself, so Append(*this) turns "ab" into "abab".
    this->AppendRange(str.Get(), str.strLen);
}

xString& xString::operator+=(const char* str)
{
    this->Append(str);
    return *this;
}

xString& xString::operator+=(const xString& str)
{
    this->Append(str);
    return *this;
}

void xString::AppendInt(int i)
{
    // 16 bytes hold any 32-bit int. The longest is "-2147483648", with 11 characters plus the NUL.
    char buf[16];
    snprintf(buf, sizeof(buf), "%d", i);
    this->Append(buf);
}

void xString::SetInt(int i)
{
    this->Format("%d", i);
}

void xString::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    this->FormatV(fmt, args);
    va_end(args);
}

void xString::FormatV(const char* fmt, va_list args)
{
    char buf[1024];
    // Output past 1023 characters is cut off by vsnprintf. The buffer starts empty so the string
    // stays empty when vsnprintf produces no text.
    buf[0] = 0;
    vsnprintf(buf, sizeof(buf), fmt, args);
    this->Set(buf, strlen(buf));
}

char xString::operator[](int i) const
{
    // Index strLen is allowed and returns the terminating NUL.
    x_assert((0 <= i) && (i <= strLen));
    return this->Get()[i];
}

int xString::FindChar(char c, int startIndex) const
{
    // An empty string returns -1 before the index checks, so startIndex 0 is accepted there.
    if (this->IsEmpty()) return -1;
    x_assert(startIndex < this->Length());
    x_assert(0 <= startIndex);
    const char* text = this->Get();
    // memchr is bounded by strLen - startIndex, so the search never passes the end. The result
    // counts from the start of the text, not from startIndex.
    const void* hit = memchr(text + startIndex, c, this->strLen - startIndex);
    return hit ? int(static_cast<const char*>(hit) - text) : -1;
}

xString xString::ExtractRange(uint fromIndex, uint count) const
{
    // Checked in 64 bits so that a huge count cannot wrap past the test.
    const int64_t from = fromIndex;
    const int64_t numChars = count;
    x_assert(from <= this->strLen);
    x_assert((from + numChars) <= this->strLen);
    xString res;
    // Set stops at an embedded NUL, so the result can be shorter than count.
    res.Set(this->Get() + from, (size_t)numChars);
    return res;
}

std::vector<std::string> xSplitPieces(const char* text, const char* separators)
{
    x_assert(separators);
    std::vector<std::string> pieces;
    // A null text splits as empty. Runs of separators at the start, at the end or in between yield
    // no empty pieces: "a,,b," split on "," gives "a" and "b".
    for (const char* p = text ? text : "";;) {
        p += strspn(p, separators);
        if (!*p) break;
        const size_t len = strcspn(p, separators);
        pieces.emplace_back(p, len);
        p += len;
    }
    return pieces;
}

int xString::Tokenize(const char* separators, xArray<xString>& tokens) const
{
    x_assert(separators);
    // Work on a copy: this string may itself be an element of tokens and
    // move when the array grows.
    xString copy(*this);
    // Tokens are appended to whatever tokens already holds. The return value counts only the
    // tokens added by this call.
    const char* p = copy.Get();
    int num = 0;
    for (;;) {
        p += strspn(p, separators);
        if (!*p) break;
        size_t len = strcspn(p, separators);
        xString token;
        token.Set(p, len);
        tokens.Append(token);
        num++;
        p += len;
    }
    return num;
}

xString xString::ReplaceAll(const char* matchStr, const char* substStr) const
{
    x_assert(matchStr && substStr);
    // An empty matchStr is refused, since strstr would match it at p forever without advancing.
    x_assert(0 != matchStr[0]);
    size_t matchLen = strlen(matchStr);
    xString res;
    const char* p = this->Get();
    const char* hit;
    // Matches are replaced left to right without overlap, and substituted text is not rescanned:
    // replacing "aa" with "b" in "aaa" gives "ba".
    while (0 != (hit = strstr(p, matchStr))) {
        res.AppendRange(p, uint(hit - p));
        res.Append(substStr);
        p = hit + matchLen;
    }
    res.Append(p);
    return res;
}

xString xString::TrimRight(const char* charSet) const
{
    x_assert(charSet);
    const char* text = this->Get();
    uint end = this->strLen;
    while ((end > 0) && strchr(charSet, text[end - 1])) end--;
    // end stops just after the last character not in charSet, so text made only of charSet
    // characters yields an empty range.
    return this->ExtractRange(0, end);
}

xString xString::TrimLeft(const char* charSet) const
{
    x_assert(charSet);
    const char* text = this->Get();
    uint start = 0;
    while ((start < this->strLen) && strchr(charSet, text[start])) start++;
    return this->ExtractRange(start, this->strLen - start);
}

xString xString::Trim(const char* charSet) const
{
    // The left trim runs first on a temporary, then the right trim runs on its result.
    return this->TrimLeft(charSet).TrimRight(charSet);
}

void xString::Truncate(int n)
{
    x_assert((0 <= n) && (n <= this->strLen));
    // Only the terminator and the length change, and no memory is released.
    this->Buffer()[n] = 0;
    this->strLen = (ushort)n;
}

void xString::ToLower()
{
    char* p = this->Buffer();
    for (int i = 0; i < this->strLen; i++) {
        // Only ASCII letters change. Bytes of 0x80 and above are left as they are, whatever the
        // locale.
        if ((p[i] >= 'A') && (p[i] <= 'Z')) p[i] = char(p[i] - 'A' + 'a');
    }
}

void xString::ToUpper()
{
    char* p = this->Buffer();
    for (int i = 0; i < this->strLen; i++) {
        if ((p[i] >= 'a') && (p[i] <= 'z')) p[i] = char(p[i] - 'a' + 'A');
    }
}

int xString::AsInt() const
{
    // atoi gives 0 for text that is not a number and reads only a leading number: "12abc" gives
    // 12.
    return atoi(this->Get());
}

float xString::AsFloat() const
{
    return (float)atof(this->Get());
}

void xString::Latin1ToUtf8()
{
    x_assert(!this->IsEmpty());
    const unsigned char* src = reinterpret_cast<const unsigned char*>(this->Get());
    // A first pass counts the bytes that need two output bytes. This sizes buf exactly, and
    // all-ASCII text returns unchanged.
    size_t extra = 0;
    for (int i = 0; i < this->strLen; i++) {
        if (src[i] >= 0x80) extra++;
    }
    if (0 == extra) return;
    size_t len = this->strLen + extra;
    char* buf = new char[len + 1];
    size_t o = 0;
    for (int i = 0; i < this->strLen; i++) {
        unsigned char b = src[i];
        if (b >= 0x80) {
            // Each byte from 0x80 to 0xFF becomes a two-byte UTF-8 sequence: 0xE9 gives 0xC3 (0xC0
            // | 3) and then 0xA9 (0x80 | 0x29).
            buf[o++] = char(0xC0 | (b >> 6));
            buf[o++] = char(0x80 | (b & 0x3F));
        } else {
            buf[o++] = char(b);
        }
    }
    buf[o] = 0;
    // Refuses a result longer than a string can hold.
    this->Set(buf, len);
    delete[] buf;
}

void xString::ConvertBackslashes()
{
    char* p = this->Buffer();
    for (int i = 0; i < this->strLen; i++) {
        if ('\\' == p[i]) p[i] = '/';
    }
}

int xString::LastSlashIndex(const char* str, int len)
{
    // Separators are tried in this order, each over the whole text, so a '/' anywhere wins over a
    // later '\\' or ':': "a/b\\c" gives 1, not 3.
    static const char seps[3] = { '/', '\\', ':' };
    for (int s = 0; s < 3; s++) {
        for (int i = len - 1; i >= 0; i--) {
            if (seps[s] == str[i]) return i;
        }
    }
    return -1;
}

const char* xString::GetLastSlash() const
{
    int i = LastSlashIndex(this->Get(), this->strLen);
    // The result points into this string's text, or is null when no separator is found.
    return (i >= 0) ? this->Get() + i : 0;
}

xString xString::ExtractFileName() const
{
    int i = LastSlashIndex(this->Get(), this->strLen);
    // Without a separator the whole text counts as the file name: "dir/a.txt" gives "a.txt", and
    // "a.txt" gives itself.
    if (i < 0) return *this;
    return this->ExtractRange(i + 1, this->strLen - (i + 1));
}

xString xString::GetDirectoryPart() const
{
    const char* text = this->Get();
    int len = this->strLen;
    int i = LastSlashIndex(text, len);
    // A separator at the very end is skipped once, so "a/b/" and "a/b" both give "a/". Without any
    // separator the result is the whole text.
    if ((i >= 0) && (i == len - 1)) {
        len--;
        i = LastSlashIndex(text, len);
    }
    if (i < 0) return this->ExtractRange(0, len);
    return this->ExtractRange(0, i + 1);
}

const char* xString::CutExtension()
{
    char* text = this->Buffer();
    // With no dot the result is null. A dot as the last character cuts nothing and returns an
    // empty extension. Otherwise "a.txt" becomes "a", and the result points at "txt", which stays
    // readable behind the new terminator until the string changes.
    char* dot = strrchr(text, '.');
    if (!dot) return 0;
    if (dot[1]) {
        *dot = 0;
        this->strLen = (ushort)(dot - text);
    }
    return dot + 1;
}

void xString::StripTrailingSlash()
{
    // Only one trailing '/' or '\\' is removed, and a ':' is kept.
    if (this->strLen > 0) {
        char c = this->Get()[this->strLen - 1];
        if (('/' == c) || ('\\' == c)) this->Truncate(this->strLen - 1);
    }
}

bool operator==(const xString& a, const xString& b)
{
    // strcmp compares up to the first NUL only. A null char* equals an empty xString.
    return 0 == strcmp(a.Get(), b.Get());
}

bool operator==(const xString& a, const char* b)
{
    return 0 == strcmp(a.Get(), b ? b : "");
}

bool operator==(const char* a, const xString& b)
{
    return b == a;
}

bool xString::operator<(const xString& rhs) const
{
    // This is byte order from strcmp, so uppercase ASCII letters sort before lowercase ones.
    return strcmp(this->Get(), rhs.Get()) < 0;
}

xString operator+(const xString& a, const xString& b)
{
    xString res(a);
    res.Append(b);
    return res;
}

bool xPathString::CheckExtension(const char* ext) const
{
    x_assert(ext);
    // The extension is the text after the last '.', compared case-sensitively. "a.txt" matches
    // "txt" but not "TXT", and a trailing dot matches nothing.
    const char* dot = strrchr(this->Get(), '.');
    if (!dot || !dot[1]) return false;
    return 0 == strcmp(dot + 1, ext);
}
