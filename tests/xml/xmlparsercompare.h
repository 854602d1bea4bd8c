#ifndef TEST_XMLPARSERCOMPARE_H
#define TEST_XMLPARSERCOMPARE_H
//------------------------------------------------------------------------------
//  The tag reader against the parser, for the tests and the fuzz target
//  of tables: a text the reader takes must give the parser no error and a
//  tree of exactly the elements the reader read, in order, at their depth,
//  with their attributes and values.
//------------------------------------------------------------------------------
#include "xml/xxmldocument.h"
#include "xml/xxmltagreader.h"
#include <string>
#include <tinyxml.h>

namespace xtest {

// The elements of a tree in document order, one line each: depth, name,
// and the attributes with their values.
inline void TreeElements(const TiXmlNode* node, int depth, std::string& out)
{
    for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
        out += std::to_string(depth) + " <" + e->Value();
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            out += std::string(" ") + a->Name() + "=[" + a->Value() + "]";
        }
        out += ">\n";
        TreeElements(e, depth + 1, out);
    }
}

// "" when the reader refuses the text (or it is no UTF-8 without 0
// bytes, which never reaches either), or when the parser, given the text
// as xXmlParse gives it, builds what the reader read; else both readings.
inline std::string CompareWithParser(const std::string& text)
{
    xString error;
    if (!xXmlCheckText(text.data(), text.size(), error)) return "";
    std::string read;
    xXmlTagReader tags(text.data(), text.size());
    for (xXmlTagReader::Kind kind = tags.Next(); xXmlTagReader::Done != kind; kind = tags.Next()) {
        if (xXmlTagReader::Refused == kind) return "";
        if (xXmlTagReader::End == kind) continue;
        read += std::to_string(tags.Depth()) + " <" + std::string(tags.Name());
        for (int i = 0; i < tags.NumAttributes(); i++) {
            const std::string name(tags.AttributeName(i));
            std::string value;
            if (!tags.Attribute(name, value)) value = "(none)";
            read += " " + name + "=[" + value + "]";
        }
        read += ">\n";
    }
    // As xXmlParse hands the text over: no byte order mark, "\n" line ends.
    std::string buf;
    const size_t from = (0 == text.compare(0, 3, "\xEF\xBB\xBF")) ? 3 : 0;
    for (size_t i = from; i < text.size(); i++) {
        if ('\r' == text[i]) {
            buf += '\n';
            if ((i + 1 < text.size()) && ('\n' == text[i + 1])) i++;
        } else {
            buf += text[i];
        }
    }
    TiXmlDocument doc;
    const bool condense = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(false);
    doc.Parse(buf.c_str(), 0, TIXML_ENCODING_UTF8);
    TiXmlBase::SetCondenseWhiteSpace(condense);
    std::string built;
    if (doc.Error()) built = std::string("error: ") + doc.ErrorDesc() + "\n";
    TreeElements(&doc, 1, built);
    if (built == read) return "";
    return "the reader read:\n" + read + "the parser built:\n" + built;
}

} // namespace xtest

#endif
