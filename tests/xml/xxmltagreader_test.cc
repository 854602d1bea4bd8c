//------------------------------------------------------------------------------
//  The tag reader against the parser: what the reader takes, the parser
//  builds alike, over the odd constructs the parser reads its own way and
//  over random texts of markup.
//------------------------------------------------------------------------------
#include "xml/xmlparsercompare.h"
#include "xml/xxmltagreader.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Texts at the edges of what either reads: each is either refused by the
// reader, or built by the parser exactly as the reader read it. Random
// texts of markup pieces (the same every run) stand in for the rest.
TEST(XmlTagReader, WhatTheReaderTakesTheParserBuildsAlike)
{
    std::vector<std::string> texts = {
        "<a><>x</a>",
        "<a><1>x</1></a>",
        "<a>< b>t</a>",
        "<a><:b/></a>",
        "<a/>junk<b/>",
        "<a/><b/>",
        "<?xml-stylesheet href=\"a>b\"?><a/>",
        "<?xml version=\"1>\"?><a/>",
        "<?xml version='1.0' encoding='UTF-8'?><a/>",
        "<a><?pi a=\">\"?>t</a>",
        "<!DOCTYPE a [ <!ELEMENT a ANY> ]><a/>",
        "<!DOCTYPE a SYSTEM \"x>\"><a/>",
        "<!DOCTYPE a><a/>",
        "<!DOCTYPE a PUBLIC \"p\"\n 's' ><a/>",
        "<!DOCTYPE a SYSTEM><a/>",
        "<a b=c/>",
        "<a b=\"1\"c=\"2\"/>",
        "<a b=\"1\" b=\"2\"/>",
        "<a b = '1'\n c=\"&quot;&#x41;&#66;\"/>",
        "<a>&#x\"x1;</a>",
        "<a b=\"&#x\"x41;\"/>",
        "<a>&#1<b>#65;</a>",
        "<a>&foo; &amp</a>",
        "<a></a >",
        "<a></a\xEF\xBB\xBF>",
        "<a \xEF\xBB\xBF b=\"1\"/>",
        "<a\xEF\xBB\xBF/>",
        "<a\x7f/>",
        "<a\fb='1'/>",
        "<a\vb='1'/>",
        "<a><!-- x -- y --></a>",
        "<a><!----></a>",
        "<a><![CDATA[ ]] ]]></a>",
        "<![CDATA[x]]><a/>",
        "<a><?xml version=\"1.0\"?></a>",
        "<a><b></a></b>",
        "<a><b/ ></a>",
        "<a><b></b ></a>",
        "<\xC3\xA4 \xC3\xB6='\xC3\xBC'/>",
        "\xEF\xBB\xBF<a/>",
        "\xEF\xBB\xBF\xEF\xBB\xBF<a/>",
        "<a>\r\n<b\r\nc='1'/></a>",
        "<a b='1\r2\r\n3&#13;'/>",
        "<a b='1'/",
        "<a b='1",
    };
    const char* const pieces[] = {
        "<a>", "</a>", "<b c='1'>", "</b>", "<a/>", "<b c=\"&amp;\" d='&#x3c;'/>", "<!-- x -->", "<![CDATA[ y ]]>",
        "<?pi z?>", "<!DOCTYPE a>", "<?xml version='1.0'?>", "&amp;", "&#65;", "&#x42;", "text", " ", "\n", "\r", "\t",
        "<", ">", "&", "'", "\"", "=", "/", "?", "!", "-", "]", "[", "#", "x", ";", "1", "\f", "\xEF\xBB\xBF", ":", "_",
    };
    const int numPieces = (int)(sizeof(pieces) / sizeof(pieces[0]));
    uint32_t seed = 4711;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int i = 0; i < 40000; i++) {
        std::string t = (next() % 2) ? "<r>" : "";
        const int length = 1 + (int)(next() % 16);
        for (int k = 0; k < length; k++) t += pieces[next() % numPieces];
        if ('<' == t[0] && 'r' == t[1]) t += "</r>";
        texts.push_back(t);
    }
    int taken = 0;
    for (const std::string& t : texts) {
        const std::string difference = xtest::CompareWithParser(t);
        ASSERT_EQ("", difference) << "text: " << t;
        xXmlTagReader tags(t.data(), t.size());
        xXmlTagReader::Kind kind = tags.Next();
        while ((xXmlTagReader::Done != kind) && (xXmlTagReader::Refused != kind)) kind = tags.Next();
        taken += (xXmlTagReader::Done == kind);
    }
    // The random texts reach far enough into what the reader takes.
    EXPECT_GT(taken, 1000);
}
