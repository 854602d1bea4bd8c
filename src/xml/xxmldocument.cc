//------------------------------------------------------------------------------
//  Loading XML documents through the file server.
//------------------------------------------------------------------------------
#include "xml/xxmldocument.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"

bool xXmlReadFile(const char* fileName, std::string& data, xString& error)
{
    x_assert(fileName);
    data.clear();
    xFile* file = xFileServer2::Instance()->NewFileObject();
    if (!file) {
        error = "the file server hands out no file objects";
        return false;
    }
    if (!file->Open(fileName, "rb")) {
        file->Release();
        error = "the file cannot be opened";
        return false;
    }
    bool ok = true;
    int size = file->GetSize();
    if (size < 0) {
        error = "the file size cannot be read";
        ok = false;
    } else if (size > 0) {
        data.resize((size_t)size);
        int got = file->Read(&data[0], size);
        if (got != size) {
            error.Format("read %d of %d bytes", got < 0 ? 0 : got, size);
            ok = false;
        }
    }
    file->Close();
    file->Release();
    if (!ok) data.clear();
    return ok;
}

bool xXmlParse(TiXmlDocument& doc, const char* text, size_t size, xString& error)
{
    x_assert(text || (0 == size));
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
        } else if (0 == c) {
            // The parser would silently stop here and take the rest for
            // missing; say what it is instead.
            error.Format("byte %u is a 0 byte, not text", (uint)i);
            return false;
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

bool xXmlLoadDocument(TiXmlDocument& doc, const char* fileName, xString& error)
{
    std::string data;
    if (!xXmlReadFile(fileName, data, error)) {
        return false;
    }
    return xXmlParse(doc, data.data(), data.size(), error);
}

int xXmlUtf8ToLatin1(char* str)
{
    x_assert(str);
    const unsigned char* src = (const unsigned char*)str;
    unsigned char* dst = (unsigned char*)str;
    while (*src) {
        unsigned char c = *src;
        if (c < 0x80) {
            *dst++ = c;
            src++;
        } else if (0xC0 == (c & 0xE0)) {
            if (0 == src[1]) {
                *dst++ = '?';
                break;
            }
            uint cp = ((uint)(c & 0x1F) << 6) | (uint)(src[1] & 0x3F);
            // A zero (only from an overlong form) would cut the text short.
            *dst++ = ((cp < 256) && (cp != 0)) ? (unsigned char)cp : '?';
            src += 2;
        } else {
            int length = 0;
            if (0xE0 == (c & 0xF0)) length = 3;
            else if (0xF0 == (c & 0xF8)) length = 4;
            else if (0xF8 == (c & 0xFC)) length = 5;
            else if (0xFC == (c & 0xFE)) length = 6;
            if (0 == length) {
                // Stray continuation byte, 0xFE or 0xFF.
                *dst++ = c;
                src++;
                continue;
            }
            *dst++ = '?';
            src++;
            bool cut = false;
            for (int i = 1; i < length; i++) {
                if (0 == *src) {
                    cut = true;
                    break;
                }
                src++;
            }
            if (cut) break;
        }
    }
    *dst = 0;
    return (int)(dst - (unsigned char*)str);
}
