//------------------------------------------------------------------------------
//  xXmlTableCell
//------------------------------------------------------------------------------
#include "xml/xxmltablecell.h"
#include "xml/xxmldocument.h"
#include <cstdlib>
#include <strings.h>
#include <vector>

// True words at even positions, false words at odd ones.
static const char* const BoolWords[] = {
    "ja", "nein", "yes", "no", "ein", "aus", "on", "off", "wahr", "falsch", "true", "false",
};

// A cell that is never Set reads as the text "<invalid>", 0, 0.0 and false.
xXmlTableCell::xXmlTableCell() : text("<invalid>"), intValue(0), floatValue(0.0f), boolValue(false)
{
}

int xXmlTableCell::BoolWord(const char* str)
{
    x_assert(str);
    for (int i = 0; i < (int)(sizeof(BoolWords) / sizeof(BoolWords[0])); i++) {
        if (0 == strcasecmp(str, BoolWords[i])) {
            // Even positions hold true words: "on" at 6 gives 1, "off" at 7 gives 0. Case is
            // ignored, and a word not in the list gives -1.
            return (0 == (i & 1)) ? 1 : 0;
        }
    }
    return -1;
}

void xXmlTableCell::SetCp1252(xString& dest, const char* utf8)
{
    x_assert(utf8);
    // The input is copied with its terminator because xXmlUtf8ToCp1252 converts in place and needs
    // a writable string.
    std::vector<char> buf(utf8, utf8 + strlen(utf8) + 1);
    int len = xXmlUtf8ToCp1252(buf.data());
    if (len > (int)xString::MaxLength) {
        x_printf("xXmlTableCell: a cell text of %d characters is cut to %u.\n", len, xString::MaxLength);
        len = (int)xString::MaxLength;
    }
    dest.Set(buf.data(), (size_t)len);
}

void xXmlTableCell::Set(const char* str)
{
    x_assert(str);
    SetCp1252(this->text, str);
    // The numbers are read from the UTF-8 input and stop at the first byte that is no part of a
    // number: "3.5 px" gives 3.5 and 3.
    this->floatValue = (float)atof(str);
    this->intValue = (int)strtol(str, 0, 10);

    this->boolValue = false;
    float v[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    int n = 0;
    const char* p = this->text.Get();
    // At most four parts, split at spaces and commas: "1, 2 3" gives (1, 2, 3, 0), parts after the
    // fourth are dropped, and missing parts stay 0.
    while (*p && (n < 4)) {
        while ((' ' == *p) || (',' == *p)) p++;
        if (0 == *p) break;
        const char* end = p;
        while (*end && (' ' != *end) && (',' != *end)) end++;
        xString part;
        part.Set(p, (size_t)(end - p));
        v[n++] = (float)atof(part.Get());
        p = end;
    }
    this->vectorValue.Set(v[0], v[1], v[2], v[3]);

    int b = BoolWord(str);
    // Only a true word sets the flag; a false word, an unknown word or a number such as "1" all
    // read as false.
    this->boolValue = (1 == b);
}
