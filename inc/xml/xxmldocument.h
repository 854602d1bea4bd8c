#ifndef X_XMLDOCUMENT_H
#define X_XMLDOCUMENT_H
//------------------------------------------------------------------------------
//  Loading XML documents through the file server.
//
//  The whole file is read through an xFile (so assigns, and archives once
//  they are mounted, work) and parsed from memory. Line ends are brought to
//  "\n" first, as TinyXML's own file loader does. Texts keep their blanks
//  as written (a text of blanks only still counts as no text). Text is
//  parsed as UTF-8 and must be well-formed UTF-8; character references
//  come out as UTF-8 bytes, which the spreadsheet readers then turn into
//  single bytes.
//
//  xXmlUtf8ToCp1252: UTF-8 to Windows-1252 (the engine's code page) in
//  place. A byte below 0x80 stays; a two- or three-byte sequence becomes
//  the code page's byte for its character (so the euro sign, the German
//  quotation marks and the dashes keep theirs), or '?' when the code page
//  has none; a sequence of four to six bytes becomes '?' and its bytes are
//  skipped; any other byte (a stray continuation byte, 0xFE, 0xFF) stays.
//  A sequence cut off by the end of the text becomes '?' and ends it.
//  Returns the new length.
//------------------------------------------------------------------------------
#include <string>
#include <tinyxml.h>
#include "util/xstring.h"

// Reads a whole file into data. False (with the reason in error) when the
// file cannot be opened or read.
bool xXmlReadFile(const char* fileName, std::string& data, xString& error);

// True when the text (size bytes) is well-formed UTF-8 without 0 bytes, as
// the parser needs it; else false with the offset and reason in error.
// xXmlParse checks this itself.
bool xXmlCheckText(const char* text, size_t size, xString& error);

// Parses the text (size bytes; it need not end with a 0) into doc. False
// (with the parser's line, column and description, or the offset of the
// first byte that is not UTF-8, in error) when the text is not well-formed
// XML in UTF-8.
bool xXmlParse(TiXmlDocument& doc, const char* text, size_t size, xString& error);

int xXmlUtf8ToCp1252(char* str);

#endif
