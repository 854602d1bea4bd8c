//------------------------------------------------------------------------------
//  Loading XML documents through the file server.
//------------------------------------------------------------------------------
#include "xml/xxmldocument.h"
#include "xml/xxmltagreader.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "base/xcodepage.h"
#include <cctype>
#include <cstring>

bool xXmlReadFile(const char* fileName, std::string& data, xString& error)
{
    x_assert(fileName);
    return xFileServer2::Instance()->ReadWholeFile(fileName, data, xXmlMaxBytes, &error);
}

bool xXmlCheckSize(size_t size, xString& error)
{
    if (size <= (size_t)xXmlMaxBytes) return true;
    error.Format("the text has %llu bytes, more than the %d bytes a table may take", (unsigned long long)size,
                 xXmlMaxBytes);
    return false;
}

int64_t xXmlCountNodes(const char* text, size_t size)
{
    x_assert(text || (0 == size));
    int64_t nodes = 0;
    const char* p = text;
    const char* const end = text + size;
    while (p < end) {
        // Text up to the next '<': a node unless it is blanks only. Its '='
        // are counted too: a '>' inside a quoted attribute value puts the
        // rest of that tag here, and its attributes must not go uncounted.
        bool blank = true;
        while ((p < end) && ('<' != *p)) {
            if ('=' == *p) nodes++;
            if (!isspace((unsigned char)*p)) blank = false;
            p++;
        }
        if (!blank) nodes++;
        if (p >= end) break;
        // A tag, a comment or the like, up to its first '>'.
        if ((p + 1 >= end) || ('/' != p[1])) nodes++;
        p++;
        while ((p < end) && ('>' != *p)) {
            if ('<' == *p) {
                // A '<' the parser takes for text or a new node: counted as
                // one, the count only grows.
                nodes++;
            } else if ('=' == *p) {
                nodes++;
            }
            p++;
        }
        if (p < end) p++;
    }
    return nodes;
}

// The length of the well-formed UTF-8 sequence at text[i] (1 to 4), or 0
// when the bytes there are not one: a stray continuation byte, a lead byte
// without all its continuation bytes, an overlong form, a surrogate or a
// code point beyond U+10FFFF.
static size_t Utf8SequenceLength(const unsigned char* text, size_t size, size_t i)
{
    unsigned char c = text[i];
    if (c < 0x80) return 1;
    size_t n;
    uint32_t cp;
    uint32_t least;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
        least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
        least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (size - i < n) return 0;
    for (size_t k = 1; k < n; k++) {
        if ((text[i + k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (text[i + k] & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool xXmlCheckText(const char* text, size_t size, xString& error)
{
    x_assert(text || (0 == size));
    // The parser takes a lead byte's word for the length of its sequence
    // and reads past the end of a text that ends inside one; anything but
    // well-formed UTF-8 is refused before it gets there.
    for (size_t i = 0; i < size;) {
        size_t n = Utf8SequenceLength((const unsigned char*)text, size, i);
        if (0 == n) {
            error.Format("byte %u is not part of a UTF-8 character", (uint)i);
            return false;
        }
        i += n;
    }
    // The parser would silently stop at a 0 byte and take the rest for
    // missing; say what it is instead.
    if (const void* zero = size ? memchr(text, 0, size) : nullptr) {
        error.Format("byte %u is a 0 byte, not text", (uint)((const char*)zero - text));
        return false;
    }
    return true;
}

bool xXmlCheckStructure(const char* text, size_t size, xString& error)
{
    xXmlTagReader tags(text, size);
    for (;;) {
        switch (tags.Next()) {
        case xXmlTagReader::Done: return true;
        case xXmlTagReader::Refused: error = tags.Error(); return false;
        default: break;
        }
    }
}

namespace {

bool CheckNodes(const char* text, size_t size, xString& error)
{
    const int64_t nodes = xXmlCountNodes(text, size);
    if (nodes <= xXmlMaxNodes) return true;
    error.Format("the text would make %lld nodes or more (elements, attributes, texts), more than the %d a "
                 "table may make",
                 (long long)nodes, xXmlMaxNodes);
    return false;
}

// Builds the tree of a text that has passed every check.
bool BuildTree(TiXmlDocument& doc, const char* text, size_t size, xString& error)
{
    // The parser wants a terminated text with "\n" line ends.
    std::string buf;
    buf.reserve(size + 1);
    size_t start = 0;
    if ((size >= 3) && ((unsigned char)text[0] == 0xEF) && ((unsigned char)text[1] == 0xBB) &&
        ((unsigned char)text[2] == 0xBF)) {
        // byte order mark
        start = 3;
    }
    for (size_t i = start; i < size; i++) {
        char c = text[i];
        if ('\r' == c) {
            buf += '\n';
            if ((i + 1 < size) && ('\n' == text[i + 1])) i++;
        } else {
            buf += c;
        }
    }

    doc.Clear();
    doc.ClearError();
    // Texts are taken as written: the parser's default would trim them and
    // fold their runs of blanks, which changes cell texts. The setting is
    // global to the library, so it is put back at once.
    bool condense = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(false);
    doc.Parse(buf.c_str(), 0, TIXML_ENCODING_UTF8);
    TiXmlBase::SetCondenseWhiteSpace(condense);
    if (doc.Error()) {
        error.Format("line %d, column %d: %s", doc.ErrorRow(), doc.ErrorCol(), doc.ErrorDesc());
        return false;
    }
    if (!doc.RootElement()) {
        error = "the document holds no element";
        return false;
    }
    return true;
}

} // namespace

bool xXmlParse(TiXmlDocument& doc, const char* text, size_t size, xString& error)
{
    if (!xXmlCheckSize(size, error)) return false;
    if (!xXmlCheckText(text, size, error)) return false;
    if (!CheckNodes(text, size, error)) return false;
    // The parser reads much that is no XML on, and builds what it takes
    // for nodes of it; it recurses once per level and compares each
    // attribute with those before it. Only what reads cleanly within the
    // bounds of depth and attributes reaches it.
    if (!xXmlCheckStructure(text, size, error)) return false;
    return BuildTree(doc, text, size, error);
}

bool xXmlParseRead(TiXmlDocument& doc, const char* text, size_t size, xString& error)
{
    return CheckNodes(text, size, error) && BuildTree(doc, text, size, error);
}

int xXmlUtf8ToCp1252(char* str)
{
    x_assert(str);
    const unsigned char* src = (const unsigned char*)str;
    unsigned char* dst = (unsigned char*)str;
    while (*src) {
        unsigned char c = *src;
        if (c < 0x80) {
            *dst++ = c;
            src++;
            continue;
        }
        int length = 0;
        uint cp = 0;
        if (0xC0 == (c & 0xE0)) length = 2, cp = c & 0x1F;
        else if (0xE0 == (c & 0xF0)) length = 3, cp = c & 0x0F;
        else if (0xF0 == (c & 0xF8)) length = 4;
        else if (0xF8 == (c & 0xFC)) length = 5;
        else if (0xFC == (c & 0xFE)) length = 6;
        if (0 == length) {
            // Stray continuation byte, 0xFE or 0xFF.
            *dst++ = c;
            src++;
            continue;
        }
        src++;
        bool cut = false;
        for (int i = 1; i < length; i++) {
            if (0 == *src) {
                cut = true;
                break;
            }
            cp = (cp << 6) | (uint)(*src & 0x3F);
            src++;
        }
        if (cut) {
            *dst++ = '?';
            break;
        }
        // Only two- and three-byte sequences can be characters of the code
        // page. A zero (only from an overlong form) would cut the text short.
        int b = (length <= 3) ? x_unicodetocp1252(cp) : -1;
        *dst++ = (b > 0) ? (unsigned char)b : '?';
    }
    *dst = 0;
    return (int)(dst - (unsigned char*)str);
}
