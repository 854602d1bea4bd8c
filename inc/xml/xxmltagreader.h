#ifndef X_XMLTAGREADER_H
#define X_XMLTAGREADER_H
//------------------------------------------------------------------------------
//  xXmlTagReader: the tags of an XML text one after the other, read
//  strictly and without building anything, so that what is counted of a
//  text before it is parsed is what the parser then builds.
//
//  Every construct of the text is read and checked on the way: the XML
//  declaration (at the very start only), processing instructions,
//  comments, one DOCTYPE without internal subset (before the document
//  element), and inside the one document element text, CDATA sections,
//  start, empty and end tags. A name begins with a letter, '_' or a
//  character beyond ASCII and goes on with those, digits, '.', '-' and
//  ':'; an attribute is a blank, a name, '=' and a value in quotes; '&'
//  begins &amp; &lt; &gt; &quot; &apos; or a reference to a character XML
//  allows. Anything else refuses the text with its line, column and what
//  stood there: a '<' that begins none of these ("<>", "<1>", "< a>"), an
//  unquoted value, a tag, comment or section that the text ends in, an end
//  tag that closes another element, a second document element, text
//  outside the document element.
//
//  The parser (TinyXML) reads much of that on: it takes "<1>" and "<>" for
//  nodes of their own and goes on after them, ends a processing
//  instruction or a DOCTYPE at its first '>' even inside quotes, reads
//  "&#1<b>#65;" as one reference, takes a form feed or a U+FEFF for a
//  blank between attributes, and skips text after the document element.
//  Wherever it could read a text otherwise than XML does, the text is
//  refused here; what is read here is what the parser builds.
//
//  Bounds (xml/xxmldocument.h): elements nest at most xXmlMaxDepth deep,
//  an element has at most xXmlMaxAttributes attributes, a value takes at
//  most xXmlMaxAttributeBytes bytes of the text.
//
//  The text must be well-formed UTF-8 (xXmlCheckText); a byte order mark
//  at its start is skipped.
//------------------------------------------------------------------------------
#include "util/xstring.h"
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class xXmlTagReader {
public:
    enum Kind {
        Start,   // a start tag: "<a ...>"
        Empty,   // an empty element's tag: "<a .../>"
        End,     // an end tag: "</a>"
        Done,    // the text is read to its end, and whole
        Refused, // the text is refused: Error says why
    };

    xXmlTagReader(const char* text, size_t size);

    // Reads on to the next tag and says what it is. After Done or Refused
    // it says that again.
    Kind Next();

    // The last tag's name, the depth of its element (1: the document
    // element) and its bytes, from '<' to after '>'.
    std::string_view Name() const { return this->name; }
    int Depth() const { return this->depth; }
    const char* TagBegin() const { return this->tagBegin; }
    const char* TagEnd() const { return this->tagEnd; }

    // The attributes of the last start or empty tag, in order, by name.
    int NumAttributes() const { return (int)this->attrs.size(); }
    std::string_view AttributeName(int i) const { return this->attrs[(size_t)i].name; }
    // True when the last start or empty tag has the attribute, with its
    // value in UTF-8 as the parser gets it from xXmlParse: references
    // resolved, line ends "\n".
    bool Attribute(std::string_view attributeName, std::string& value) const;

    // Why the text was refused: "line L, column C: what stood there".
    const xString& Error() const { return this->error; }

private:
    struct Open {
        std::string_view name;
        const char* at;
    };
    struct Attr {
        std::string_view name;
        std::string_view value;
    };

    Kind ReadTag();
    bool ReadStartTag();
    bool ReadEndTag();
    bool ReadComment();
    bool ReadCData();
    bool ReadInstruction();
    bool ReadDeclaration(const char* from);
    bool ReadDoctype();
    // The text up to the next '<' (or the end), from p.
    bool ReadText(const char* to);
    // False when the attribute's value holds a '<' or an '&' that begins
    // no reference.
    bool CheckValue(const Attr& attr);
    // The end of the name that begins at q; q when none begins there.
    const char* NameEnd(const char* q) const;
    const char* SkipBlanks(const char* q) const;
    // Refuses the text: the reason (printf style) after the line and
    // column of `at`. Returns false.
    bool Refuse(const char* at, const char* fmt, ...) X_PRINTF(3, 4);
    // At most `most` bytes of the text from `at`, up to the first `stop`
    // (none when 0) or line end, for messages.
    std::string Excerpt(const char* at, size_t most = 40, char stop = '>') const;
    // The line and column of `at`, from 1.
    void Position(const char* at, int& line, int& column) const;
    int LineOf(const char* at) const;

    const char* const text;
    const char* const end;
    const char* start; // after a byte order mark
    const char* p;
    Kind state;
    bool rootSeen;
    bool doctypeSeen;
    std::vector<Open> open;
    std::vector<Attr> attrs;
    std::string_view rootName;
    const char* rootEnd;
    std::string_view name;
    int depth;
    const char* tagBegin;
    const char* tagEnd;
    xString error;
};

#endif
