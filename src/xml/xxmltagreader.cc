//------------------------------------------------------------------------------
//  xXmlTagReader
//------------------------------------------------------------------------------
#include "xml/xxmltagreader.h"
#include "xml/xxmldocument.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// XML's blanks. The parser skips form feeds, vertical tabs and U+FEFF,
// U+FFFE and U+FFFF as well: where a blank decides what a tag holds, those
// are refused.
bool IsBlank(char c)
{
    return (' ' == c) || ('\t' == c) || ('\n' == c) || ('\r' == c);
}

bool IsAsciiLetter(unsigned char c)
{
    // Setting bit 0x20 turns an ASCII capital into its small letter ('A', 0x41, becomes 'a',
    // 0x61), so one range test covers both cases.
    return ((c | 0x20) >= 'a') && ((c | 0x20) <= 'z');
}

bool IsDigit(unsigned char c)
{
    return (c >= '0') && (c <= '9');
}

int HexDigit(unsigned char c)
{
    // -1 for every byte that is no hex digit; ReferenceLength ends the digits there.
    if (IsDigit(c)) return c - '0';
    if ((c >= 'a') && (c <= 'f')) return c - 'a' + 10;
    if ((c >= 'A') && (c <= 'F')) return c - 'A' + 10;
    return -1;
}

// The characters XML allows in a text; a reference to another (&#0; gives
// the parser a 0 byte that cuts the text, one past U+10FFFF bytes that are
// no UTF-8) is refused.
bool IsXmlChar(uint32_t c)
{
    // Surrogates and U+FFFE and U+FFFF fall outside these ranges, so "&#xD800;" is refused like
    // "&#0;".
    return (0x9 == c) || (0xA == c) || (0xD == c) || ((c >= 0x20) && (c <= 0xD7FF)) ||
           ((c >= 0xE000) && (c <= 0xFFFD)) || ((c >= 0x10000) && (c <= 0x10FFFF));
}

// The length of the reference at q ('&' to ';'), with its character in
// c; 0 when no reference that XML and the parser read alike begins there.
// The parser takes "&#" to the next ';' wherever it lies, and "&amp"
// without ';' for a '&': such text is refused, not read on.
size_t ReferenceLength(const char* q, const char* to, uint32_t& c)
{
    static const struct {
        const char* text;
        char c;
    } named[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    // The named forms must match whole, ';' included: "&amp" without ';' matches none, then fails
    // the '#' test below and gives 0.
    for (const auto& e : named) {
        const size_t n = strlen(e.text);
        if (((size_t)(to - q) >= n) && (0 == memcmp(q, e.text, n))) {
            c = (uint32_t)e.c;
            return n;
        }
    }
    // The shortest numeric reference, "&#9;", takes 4 bytes; anything shorter, or without '#', is
    // no reference.
    if ((to - q < 4) || ('#' != q[1])) return 0;
    // Only a small 'x' marks hex: in "&#X41;" the 'X' is no decimal digit, no digit is read, and
    // the reference is refused.
    const bool hex = ('x' == q[2]);
    const char* const digits = q + (hex ? 3 : 2);
    const char* d = digits;
    uint32_t v = 0;
    for (; d < to; d++) {
        const int digit = hex ? HexDigit((unsigned char)*d) : (IsDigit((unsigned char)*d) ? *d - '0' : -1);
        if (digit < 0) break;
        // Past the last character stays past it.
        v = std::min<uint32_t>(v * (hex ? 16 : 10) + (uint32_t)digit, 0x110000);
    }
    // At least one digit, then ';' before `to`: "&#65;" gives c = 65 and length 5, while "&#65" at
    // the end of a value gives 0.
    if ((d == digits) || (d >= to) || (';' != *d) || !IsXmlChar(v)) return 0;
    c = v;
    return (size_t)(d + 1 - q);
}

void AppendUtf8(std::string& out, uint32_t c)
{
    // c comes only from a reference that passed IsXmlChar, so it needs 1 to 4 bytes; U+00E9, for
    // example, becomes 0xC3 0xA9.
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += (char)(0xE0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xF0 | (c >> 18));
        out += (char)(0x80 | ((c >> 12) & 0x3F));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
}

// At most `most` bytes of s, cut before a character, with "..." when cut.
std::string Shown(std::string_view s, size_t most = 40)
{
    if (s.size() <= most) return std::string(s);
    size_t n = most;
    while ((n > 0) && (0x80 == ((unsigned char)s[n] & 0xC0))) n--;
    return std::string(s.substr(0, n)) + "...";
}

} // namespace

// tagBegin and tagEnd start at the text, so both are valid pointers before the first tag is read.
xXmlTagReader::xXmlTagReader(const char* text, size_t size) :
    text(text), end(text + size), start(text), p(text), state(Start), rootSeen(false), doctypeSeen(false),
    rootEnd(nullptr), depth(0), tagBegin(text), tagEnd(text)
{
    x_assert(text || (0 == size));
    if ((size >= 3) && (0 == memcmp(text, "\xEF\xBB\xBF", 3))) this->start = text + 3;
    this->p = this->start;
    this->open.reserve(32);
    this->attrs.reserve(16);
}

xXmlTagReader::Kind xXmlTagReader::Next()
{
    // Done and Refused are final: later calls return them without reading, so a caller's loop
    // ends, and error keeps the first refusal.
    if ((Done == this->state) || (Refused == this->state)) return this->state;
    this->state = this->ReadTag();
    return this->state;
}

xXmlTagReader::Kind xXmlTagReader::ReadTag()
{
    // Whether the text at p begins with `what`, never reading past end.
    auto at = [this](const char* what) {
        const size_t n = strlen(what);
        return ((size_t)(this->end - this->p) >= n) && (0 == memcmp(this->p, what, n));
    };
    for (;;) {
        // Each turn checks the text up to the next '<' (or the end), then one construct. Comments,
        // CDATA sections, DOCTYPEs and instructions are not reported and the loop goes on; only
        // tags return.
        const char* lt = (this->p < this->end)
                             ? static_cast<const char*>(memchr(this->p, '<', (size_t)(this->end - this->p)))
                             : nullptr;
        if (!this->ReadText(lt ? lt : this->end)) return Refused;
        // At the end the text is whole only if every element is closed and one document element
        // was read; an empty or blanks-only text is refused as holding none.
        if (!lt) {
            if (!this->open.empty()) {
                this->Refuse(this->open.back().at, "the element '<%s>' is not closed before the end of the text",
                             Shown(this->open.back().name).c_str());
                return Refused;
            }
            if (!this->rootSeen) {
                this->error = "the document holds no element";
                return Refused;
            }
            return Done;
        }
        this->p = lt;
        bool ok;
        // The longer openings are tested before "<!" and "</" before a start tag, so each
        // construct goes to its own reader.
        if (at("<!--")) {
            ok = this->ReadComment();
        } else if (at("<![CDATA[")) {
            ok = this->ReadCData();
        } else if (at("<!DOCTYPE")) {
            ok = this->ReadDoctype();
        } else if (at("<!")) {
            ok = this->Refuse(this->p, "'%s' is no comment, CDATA section or DOCTYPE", this->Excerpt(this->p).c_str());
        } else if (at("<?")) {
            ok = this->ReadInstruction();
        } else if (at("</")) {
            return this->ReadEndTag() ? End : Refused;
        } else {
            if (!this->ReadStartTag()) return Refused;
            // tagEnd points just past '>', so tagEnd[-2] is the '/' of "/>": "<Cell/>" is Empty.
            return ('/' == this->tagEnd[-2]) ? Empty : Start;
        }
        if (!ok) return Refused;
    }
}

bool xXmlTagReader::ReadText(const char* to)
{
    // No element open means the reader is before the document element or after it.
    if (this->open.empty()) {
        // Before and after the document element: blanks only. The parser
        // stops at other text after it and takes what follows for missing.
        for (const char* q = this->p; q < to; q++) {
            if (!IsBlank(*q)) {
                return this->Refuse(q, "text outside the document element: '%s'", this->Excerpt(q).c_str());
            }
        }
        return true;
    }
    // to is the next '<', so only '&' and "]]>" need checks here; each reference is checked whole
    // and stepped over.
    for (const char* q = this->p; q < to; q++) {
        if ('&' == *q) {
            uint32_t c = 0;
            const size_t n = ReferenceLength(q, to, c);
            if (0 == n) {
                return this->Refuse(q,
                                    "'%s' is no reference XML allows: '&' begins &amp; &lt; &gt; &quot; &apos; or "
                                    "&#N; or &#xN; of a character XML allows",
                                    this->Excerpt(q, 16, ';').c_str());
            }
            // n - 1, as the loop adds the last 1.
            q += n - 1;
        } else if ((']' == *q) && (to - q >= 3) && (']' == q[1]) && ('>' == q[2])) {
            return this->Refuse(q, "']]>' in text: it ends a CDATA section, and none is open");
        }
    }
    return true;
}

// The value lies between its quotes; a '<' is refused, and its references follow the same rule as
// text.
bool xXmlTagReader::CheckValue(const Attr& attr)
{
    const char* const to = attr.value.data() + attr.value.size();
    for (const char* q = attr.value.data(); q < to; q++) {
        if ('<' == *q) {
            return this->Refuse(q, "a '<' in the value of attribute '%s' of the tag '<%s'",
                                Shown(attr.name).c_str(), Shown(this->name).c_str());
        }
        if ('&' == *q) {
            uint32_t c = 0;
            const size_t n = ReferenceLength(q, to, c);
            if (0 == n) {
                return this->Refuse(q,
                                    "'%s' is no reference XML allows: '&' begins &amp; &lt; &gt; &quot; &apos; or "
                                    "&#N; or &#xN; of a character XML allows",
                                    this->Excerpt(q, 16, ';').c_str());
            }
            q += n - 1;
        }
    }
    return true;
}

// Returns the end of the name that begins at q, or q itself when none begins there. The first byte
// must be a letter, '_' or a byte beyond ASCII; digits, '.', '-' and ':' may follow. "ss:Index="
// ends at '='.
const char* xXmlTagReader::NameEnd(const char* q) const
{
    const char* const from = q;
    while (q < this->end) {
        const unsigned char c = (unsigned char)*q;
        if (c >= 0x80) {
            // The parser takes every byte beyond ASCII for a letter, but
            // skips these three characters as blanks: a name holds none.
            if ((0xEF == c) && (this->end - q >= 3) &&
                (((0xBB == (unsigned char)q[1]) && (0xBF == (unsigned char)q[2])) ||
                 ((0xBF == (unsigned char)q[1]) && (0xBE <= (unsigned char)q[2])))) {
                break;
            }
            q++;
        } else if (IsAsciiLetter(c) || ('_' == c)) {
            q++;
        } else if ((q > from) && (IsDigit(c) || ('.' == c) || ('-' == c) || (':' == c))) {
            q++;
        } else {
            break;
        }
    }
    return q;
}

const char* xXmlTagReader::SkipBlanks(const char* q) const
{
    while ((q < this->end) && IsBlank(*q)) q++;
    return q;
}

bool xXmlTagReader::ReadStartTag()
{
    const char* const n = this->p + 1;
    const char* const ne = this->NameEnd(n);
    if (ne == n) {
        return this->Refuse(this->p, "'%s' is no tag: a tag's name begins with a letter or '_'",
                            this->Excerpt(this->p).c_str());
    }
    const std::string_view tagName(n, (size_t)(ne - n));
    this->name = tagName;
    // A start tag while no element is open but the document element has been read would make a
    // second document element.
    if (this->rootSeen && this->open.empty()) {
        return this->Refuse(this->p, "a second document element '<%s' after the first, which ended on line %d",
                            Shown(tagName).c_str(), this->LineOf(this->rootEnd));
    }
    // d is the new element's level, counting itself: the document element stands at 1. The bound
    // is checked before the parser's recursion could meet it.
    const int d = (int)this->open.size() + 1;
    if (d > xXmlMaxDepth) {
        return this->Refuse(this->p,
                            "the element '<%s' stands %d levels deep, more than the %d levels the elements of a "
                            "table may nest",
                            Shown(tagName).c_str(), d, xXmlMaxDepth);
    }
    this->attrs.clear();
    auto cut = [this]() {
        return this->Refuse(this->p, "the tag '%s' is not closed before the end of the text",
                            this->Excerpt(this->p).c_str());
    };
    const char* q = ne;
    for (;;) {
        // Each turn skips blanks, then takes '>', "/>" or one attribute.
        const char* const b = this->SkipBlanks(q);
        if (b >= this->end) return cut();
        if ('>' == *b) {
            q = b + 1;
            break;
        }
        if ('/' == *b) {
            if ((b + 1 < this->end) && ('>' == b[1])) {
                q = b + 2;
                break;
            }
            if (b + 1 >= this->end) return cut();
            return this->Refuse(b, "a '/' in the tag '<%s' that '>' does not follow", Shown(tagName).c_str());
        }
        const char* const ae = this->NameEnd(b);
        // b == q: no blank after the tag name or the last value, as in <a x="1"y="2">; ae == b: no
        // name begins there, as in <a 1x="2">.
        if ((b == q) || (ae == b)) {
            return this->Refuse(b,
                                "'%s' in the tag '<%s': its name and each value are followed by a blank and an "
                                "attribute, or by '>' or '/>'",
                                this->Excerpt(b, 12).c_str(), Shown(tagName).c_str());
        }
        Attr attr;
        attr.name = std::string_view(b, (size_t)(ae - b));
        // The count is checked before the duplicate test, so each attribute is compared with at
        // most xXmlMaxAttributes earlier names.
        if ((int)this->attrs.size() >= xXmlMaxAttributes) {
            return this->Refuse(b, "the tag '<%s' has more than the %d attributes an element of a table may have",
                                Shown(tagName).c_str(), xXmlMaxAttributes);
        }
        for (const Attr& other : this->attrs) {
            if (other.name == attr.name) {
                return this->Refuse(b, "attribute '%s' is given twice in the tag '<%s'", Shown(attr.name).c_str(),
                                    Shown(tagName).c_str());
            }
        }
        const char* const eq = this->SkipBlanks(ae);
        if (eq >= this->end) return cut();
        if ('=' != *eq) {
            return this->Refuse(eq, "attribute '%s' of the tag '<%s' has no '=' and value", Shown(attr.name).c_str(),
                                Shown(tagName).c_str());
        }
        const char* const v = this->SkipBlanks(eq + 1);
        if (v >= this->end) return cut();
        if (('"' != *v) && ('\'' != *v)) {
            return this->Refuse(v, "the value of attribute '%s' of the tag '<%s' is not in quotes: '%s'",
                                Shown(attr.name).c_str(), Shown(tagName).c_str(), this->Excerpt(v, 12).c_str());
        }
        // A value runs to the next quote of its own kind; the other kind may stand inside it.
        const char* const close = static_cast<const char*>(memchr(v + 1, *v, (size_t)(this->end - v - 1)));
        if (!close) return cut();
        attr.value = std::string_view(v + 1, (size_t)(close - v - 1));
        if (attr.value.size() > (size_t)xXmlMaxAttributeBytes) {
            return this->Refuse(v,
                                "the value of attribute '%s' of the tag '<%s' takes %llu bytes, more than the %d "
                                "bytes a value of a table may take",
                                Shown(attr.name).c_str(), Shown(tagName).c_str(),
                                (unsigned long long)attr.value.size(), xXmlMaxAttributeBytes);
        }
        if (!this->CheckValue(attr)) return false;
        this->attrs.push_back(attr);
        q = close + 1;
    }
    // q is past '>', so q[-2] is '/' only for "/>"; a value's closing quote stands between them
    // otherwise.
    const bool empty = ('/' == q[-2]);
    // The document element counts as seen only once its start tag reads whole.
    this->rootSeen = true;
    this->depth = d;
    this->tagBegin = this->p;
    this->tagEnd = q;
    this->p = q;
    // An open element keeps its name and start for later messages; an empty document element is
    // whole at once, so its end is noted now.
    if (!empty) {
        this->open.push_back({tagName, this->tagBegin});
    } else if (this->open.empty()) {
        this->rootEnd = q;
    }
    return true;
}

bool xXmlTagReader::ReadEndTag()
{
    const char* const n = this->p + 2;
    const char* const ne = this->NameEnd(n);
    if (ne == n) {
        return this->Refuse(this->p, "'%s' is no end tag: a name follows '</'", this->Excerpt(this->p).c_str());
    }
    const std::string_view tagName(n, (size_t)(ne - n));
    const char* const q = this->SkipBlanks(ne);
    if (q >= this->end) {
        return this->Refuse(this->p, "the tag '%s' is not closed before the end of the text",
                            this->Excerpt(this->p).c_str());
    }
    // Blanks may stand before '>', but an end tag holds no attributes or other text.
    if ('>' != *q) {
        return this->Refuse(q, "'%s' in the end tag '</%s': an end tag holds its name only",
                            this->Excerpt(q, 12).c_str(), Shown(tagName).c_str());
    }
    if (this->open.empty()) {
        return this->Refuse(this->p, "the end tag '</%s>' closes no element", Shown(tagName).c_str());
    }
    const Open& element = this->open.back();
    if (element.name != tagName) {
        return this->Refuse(this->p, "the end tag '</%s>' does not close the element '<%s>' of line %d",
                            Shown(tagName).c_str(), Shown(element.name).c_str(), this->LineOf(element.at));
    }
    this->name = tagName;
    // open.size() before the pop equals the d its start tag had, so a start tag and its end tag
    // report the same depth.
    this->depth = (int)this->open.size();
    this->attrs.clear();
    this->tagBegin = this->p;
    this->tagEnd = q + 1;
    this->p = q + 1;
    this->open.pop_back();
    // rootEnd gives the line named when a second document element follows.
    if (this->open.empty()) this->rootEnd = this->p;
    return true;
}

bool xXmlTagReader::ReadComment()
{
    // A comment ends at its first "--", which '>' must follow (XML's rule;
    // the parser ends it at the first "-->").
    const std::string_view rest(this->p + 4, (size_t)(this->end - this->p - 4));
    const size_t dashes = rest.find("--");
    if (std::string_view::npos == dashes) {
        return this->Refuse(this->p, "the comment '%s' is not closed before the end of the text",
                            this->Excerpt(this->p, 40, 0).c_str());
    }
    const char* const dd = rest.data() + dashes;
    if ((this->end - dd < 3) || ('>' != dd[2])) {
        return this->Refuse(dd, "'--' inside a comment: a comment ends at its first '--', which '>' follows");
    }
    this->p = dd + 3;
    return true;
}

bool xXmlTagReader::ReadCData()
{
    // CDATA sections stand only inside elements; their contents are not checked and end at the
    // first "]]>".
    if (this->open.empty()) {
        return this->Refuse(this->p, "a CDATA section outside the document element");
    }
    const std::string_view rest(this->p + 9, (size_t)(this->end - this->p - 9));
    const size_t close = rest.find("]]>");
    if (std::string_view::npos == close) {
        return this->Refuse(this->p, "the CDATA section '%s' is not closed before the end of the text",
                            this->Excerpt(this->p, 40, 0).c_str());
    }
    this->p = rest.data() + close + 3;
    return true;
}

bool xXmlTagReader::ReadInstruction()
{
    const char* const t = this->p + 2;
    const char* const te = this->NameEnd(t);
    if (te == t) {
        return this->Refuse(this->p, "'%s' is no processing instruction: a name follows '<?'",
                            this->Excerpt(this->p).c_str());
    }
    const std::string_view target(t, (size_t)(te - t));
    // The parser takes every "<?xml", in any case and with any name that
    // begins so, for the XML declaration; XML keeps such names for itself.
    if ((target.size() >= 3) && (('x' == (t[0] | 0x20)) && ('m' == (t[1] | 0x20)) && ('l' == (t[2] | 0x20)))) {
        // Only the exact name "xml", at the very start (after a byte order mark), is a
        // declaration.
        if (("xml" == target) && (this->p == this->start)) return this->ReadDeclaration(te);
        if ("xml" == target) {
            return this->Refuse(this->p, "an XML declaration that does not stand at the very start of the text");
        }
        return this->Refuse(this->p,
                            "a processing instruction named '%s': names that begin with 'xml' are XML's own, and "
                            "the parser takes it for the XML declaration",
                            Shown(target).c_str());
    }
    // XML ends it at the first "?>", the parser at the first '>': they
    // must be one.
    const char* const gt = static_cast<const char*>(memchr(te, '>', (size_t)(this->end - te)));
    if (!gt) {
        return this->Refuse(this->p, "the processing instruction '%s' is not closed before the end of the text",
                            this->Excerpt(this->p).c_str());
    }
    // The first '>' must be the end of "?>": "<?pi a>b?>" is refused at its first '>'.
    if ('?' != gt[-1]) {
        return this->Refuse(gt, "a '>' inside the processing instruction '<?%s', which ends at '?>'",
                            Shown(target).c_str());
    }
    // Something between the name and "?>" must begin with a blank; "<?pi?>" has nothing there and
    // passes.
    if ((te < gt - 1) && !IsBlank(*te)) {
        return this->Refuse(te, "the name of the processing instruction '<?%s' is followed by '%c', not by a blank",
                            Shown(target).c_str(), *te);
    }
    this->p = gt + 1;
    return true;
}

bool xXmlTagReader::ReadDeclaration(const char* from)
{
    // <?xml version="1.x" encoding="..." standalone="yes|no"?>, the last
    // two optional: the parser reads each of them as an attribute, and
    // anything else up to the first '>'.
    const char* q = from;
    // Skips blanks at q and tells whether there were any.
    auto blanks = [&q, this]() {
        const char* r = this->SkipBlanks(q);
        const bool any = (r > q);
        q = r;
        return any;
    };
    // Takes the exact word (case counts) at q and moves past it.
    auto word = [&q, this](const char* w) {
        const size_t n = strlen(w);
        if (((size_t)(this->end - q) < n) || (0 != memcmp(q, w, n))) return false;
        q += n;
        return true;
    };
    // Reads = "..." with blanks around '=', leaving q past the closing quote.
    auto value = [&q, this](std::string_view& v) {
        q = this->SkipBlanks(q);
        if ((q >= this->end) || ('=' != *q)) return false;
        q = this->SkipBlanks(q + 1);
        if ((q >= this->end) || (('"' != *q) && ('\'' != *q))) return false;
        const char* close = static_cast<const char*>(memchr(q + 1, *q, (size_t)(this->end - q - 1)));
        if (!close) return false;
        v = std::string_view(q + 1, (size_t)(close - q - 1));
        q = close + 1;
        return true;
    };
    std::string_view version, encoding, standalone;
    // The version is "1." and one or more digits: "1.0" passes, while "1.", "2.0" and "1.0a" are
    // refused.
    bool ok = blanks() && word("version") && value(version) && (version.size() > 2) && (0 == version.find("1.")) &&
              (std::string_view::npos == version.find_first_not_of("0123456789", 2));
    bool hasEncoding = false;
    if (ok) {
        // When no encoding follows, q goes back before the blanks so that standalone can still
        // find them.
        const char* back = q;
        if (blanks() && word("encoding")) {
            hasEncoding = true;
            // An encoding name is a letter followed by letters, digits, '.', '_' or '-'.
            ok = value(encoding) && !encoding.empty() && IsAsciiLetter((unsigned char)encoding[0]) &&
                 (std::string_view::npos == encoding.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                       "abcdefghijklmnopqrstuvwxyz0123456789._-"));
        } else {
            q = back;
        }
    }
    if (ok) {
        const char* back = q;
        if (blanks() && word("standalone")) {
            ok = value(standalone) && (("yes" == standalone) || ("no" == standalone));
        } else {
            q = back;
        }
    }
    if (ok) {
        blanks();
        ok = word("?>");
    }
    if (!ok) {
        return this->Refuse(this->p,
                            "the XML declaration '%s' does not read <?xml version=\"1.0\" encoding=\"UTF-8\" "
                            "standalone=\"yes\"?> (encoding and standalone may be left out)",
                            this->Excerpt(this->p, 60).c_str());
    }
    // Once its form is right, only UTF-8 (any case) is accepted: "utf-8" passes, "ISO-8859-1" is
    // refused.
    if (hasEncoding && (5 != encoding.size() || (0 != strncasecmp(encoding.data(), "UTF-8", 5)))) {
        return this->Refuse(this->p, "the XML declaration names the encoding '%s': a table is read as UTF-8",
                            Shown(encoding).c_str());
    }
    this->p = q;
    return true;
}

bool xXmlTagReader::ReadDoctype()
{
    if (this->rootSeen) {
        return this->Refuse(this->p, "a DOCTYPE after the document element began: it stands before it");
    }
    if (this->doctypeSeen) return this->Refuse(this->p, "a second DOCTYPE");
    // The parser ends a DOCTYPE at its first '>': one with an internal
    // subset, or with a '>' in a quoted literal, it reads otherwise.
    const char* const gt = static_cast<const char*>(memchr(this->p, '>', (size_t)(this->end - this->p)));
    if (!gt) {
        return this->Refuse(this->p, "the DOCTYPE '%s' is not closed before the end of the text",
                            this->Excerpt(this->p).c_str());
    }
    // A '[' anywhere before the first '>', even inside a literal, is refused.
    if (memchr(this->p, '[', (size_t)(gt - this->p))) {
        return this->Refuse(this->p, "a DOCTYPE with an internal subset ('['): the parser ends it at its first '>'");
    }
    // q starts past "<!DOCTYPE" (9 bytes); every lambda stops at gt, so nothing past the first '>'
    // is read.
    const char* q = this->p + 9;
    auto literal = [&q, gt]() {
        if ((q >= gt) || (('"' != *q) && ('\'' != *q))) return false;
        const char* close = static_cast<const char*>(memchr(q + 1, *q, (size_t)(gt - q - 1)));
        if (!close) return false;
        q = close + 1;
        return true;
    };
    auto word = [&q, gt](const char* w) {
        const size_t n = strlen(w);
        if (((size_t)(gt - q) < n) || (0 != memcmp(q, w, n))) return false;
        q += n;
        return true;
    };
    auto blank = [&q, this]() {
        const char* r = this->SkipBlanks(q);
        const bool any = (r > q);
        q = r;
        return any;
    };
    auto docName = [&q, this]() {
        const char* r = this->NameEnd(q);
        const bool any = (r > q);
        q = r;
        return any;
    };
    // <!DOCTYPE name, then SYSTEM "..." or PUBLIC "..." "..." after a
    // blank, then blanks and '>'.
    bool ok = blank() && docName();
    if (ok && blank()) {
        if (word("SYSTEM")) {
            ok = blank() && literal();
        } else if (word("PUBLIC")) {
            ok = blank() && literal() && blank() && literal();
        }
    }
    if (ok) {
        blank();
        // Only blanks may stand between the last part and the first '>'.
        ok = (q == gt);
    }
    if (!ok) {
        return this->Refuse(this->p,
                            "the DOCTYPE '%s' does not read <!DOCTYPE name>, <!DOCTYPE name SYSTEM \"...\"> or "
                            "<!DOCTYPE name PUBLIC \"...\" \"...\">, and a literal holds no '>'",
                            this->Excerpt(this->p, 60).c_str());
    }
    this->doctypeSeen = true;
    this->p = gt + 1;
    return true;
}

// Looks in the attributes of the last tag read (an end tag has none) and decodes them as the
// parser does: "a&amp;b" gives "a&b" and "&#xE9;" gives two UTF-8 bytes. When the attribute is
// absent, value is left untouched and the result is false.
bool xXmlTagReader::Attribute(std::string_view attributeName, std::string& value) const
{
    for (const Attr& attr : this->attrs) {
        if (attr.name != attributeName) continue;
        value.clear();
        const char* const to = attr.value.data() + attr.value.size();
        for (const char* q = attr.value.data(); q < to; q++) {
            uint32_t c = 0;
            // CheckValue has passed every reference in the value, so each '&' here begins one.
            const size_t n = ('&' == *q) ? ReferenceLength(q, to, c) : 0;
            if (n) {
                AppendUtf8(value, c);
                q += n - 1;
            } else if ('\r' == *q) {
                // The parser gets "\n" for every line end (xXmlParse).
                value += '\n';
                if ((q + 1 < to) && ('\n' == q[1])) q++;
            } else {
                value += *q;
            }
        }
        return true;
    }
    return false;
}

bool xXmlTagReader::Refuse(const char* at, const char* fmt, ...)
{
    char reason[1024];
    va_list args;
    va_start(args, fmt);
    // Reasons longer than the buffer are cut at 1023 bytes.
    vsnprintf(reason, sizeof(reason), fmt, args);
    va_end(args);
    int line = 0;
    int column = 0;
    this->Position(at, line, column);
    // The result is always false, so a reader can return it directly.
    this->error.Format("line %d, column %d: %s", line, column, reason);
    return false;
}

// Up to `most` bytes from at, ending at a line end, or after `stop` when that byte is given;
// control bytes are shown as \xNN but count as one byte each.
std::string xXmlTagReader::Excerpt(const char* at, size_t most, char stop) const
{
    std::string shown;
    const char* q = at;
    while ((q < this->end) && ((size_t)(q - at) < most)) {
        const unsigned char c = (unsigned char)*q;
        if (('\n' == c) || ('\r' == c)) break;
        if (c < 0x20) {
            // A control character where a blank was meant: shown as such.
            char code[8];
            snprintf(code, sizeof(code), "\\x%02X", c);
            shown += code;
        } else {
            shown += (char)c;
        }
        q++;
        // With stop set to ';', a reference such as "&foo;" is shown whole and without "...".
        if (stop && (c == (unsigned char)stop)) return shown;
    }
    // Nothing was cut when the excerpt reached the end of the text or of its line.
    if ((q >= this->end) || ('\n' == *q) || ('\r' == *q)) return shown;
    // Cut, and not inside a character: its first bytes go too.
    if (0x80 == ((unsigned char)*q & 0xC0)) {
        while (!shown.empty() && (0x80 == ((unsigned char)shown.back() & 0xC0))) shown.pop_back();
        if (!shown.empty()) shown.pop_back();
    }
    return shown + "...";
}

void xXmlTagReader::Position(const char* at, int& line, int& column) const
{
    // Line and column both start at 1; the scan runs from the start of the text on each call,
    // which only happens for messages.
    line = 1;
    const char* lineStart = this->text;
    for (const char* q = this->text; q < at; q++) {
        // "\r\n" and a "\r" alone end a line, as the parser counts them.
        if (('\n' == *q) || (('\r' == *q) && ((q + 1 >= this->end) || ('\n' != q[1])))) {
            line++;
            lineStart = q + 1;
        }
    }
    column = 1;
    for (const char* q = lineStart; q < at; q++) {
        // Continuation bytes are not counted, so columns count characters: the x in "éx" stands in
        // column 2.
        if (0x80 != ((unsigned char)*q & 0xC0)) column++;
    }
}

int xXmlTagReader::LineOf(const char* at) const
{
    int line = 0;
    int column = 0;
    this->Position(at, line, column);
    return line;
}
