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
//
//  The readers are for tables, and a document tree takes far more memory
//  than its text (an element of four bytes takes some 200 bytes of tree):
//  a text is refused before any tree is built when it is longer than
//  xXmlMaxBytes or would make more than xXmlMaxNodes nodes. The shipped
//  tables take 300 KB together and the largest of them makes under 6,000
//  nodes; at these bounds the tree stays below about 400 MB. Before the
//  parser sees a text, every construct of it is read strictly
//  (xXmlCheckStructure): what the parser would read otherwise than XML, or
//  nested or with attributes past the bounds below, is refused.
//------------------------------------------------------------------------------
#include <cstddef>
#include <string>
#include <tinyxml.h>
#include "util/xstring.h"

// The most bytes an XML table may take: an event table at the spreadsheet's
// cap of cells takes under 3 MB, a table of that many cells as a
// spreadsheet program writes it (some 100 bytes a cell) about 26 MB.
const int xXmlMaxBytes = 32 << 20;

// The most nodes (elements, attributes, texts, comments) the tree of an
// XML table may hold, as xXmlCountNodes counts them. A cell as a
// spreadsheet program writes it makes five (Cell, Data, a style and a type
// attribute, the text): six nodes a cell of the spreadsheet's cap leave
// room for the rows. A node takes at most some 224 bytes of tree besides
// its text.
const int xXmlMaxNodes = 6 << 18;

// The most bytes of the file one cell of a table may take. The longest
// shipped cell has under 400 bytes, and the texts made from a cell (the
// locale server's "Localize: " line for a text it lacks, messages that
// quote it) must still fit an engine string of 65,535 characters.
const int xXmlMaxCellBytes = 16 << 10;

// The most levels elements of an XML table may nest, the document element
// being the first. The shipped tables nest 6 deep (Workbook, Worksheet,
// Table, Row, Cell, Data), a spreadsheet program's rich text a few more
// (ss:Data, B, Font: 8). The parser takes a stack frame per level and,
// with the 8 MB stack of a program's main thread, ends it at some 50,000
// levels; 256 levels take under 100 KB of stack, which a thread's 1 MB
// holds with room to spare.
const int xXmlMaxDepth = 256;

// The most attributes one element of an XML table may have. The shipped
// tables have at most 5 (a Workbook's namespaces, a Table's counts), a
// spreadsheet program's styles a few more. The parser looks for each new
// attribute among those before it, which costs the square of an
// element's attributes: elements of 64 attributes up to xXmlMaxNodes parse
// in some 1.4 times the time of as many nodes without attributes, while
// one element of 100,000 attributes took two minutes.
const int xXmlMaxAttributes = 64;

// The most bytes of the file an attribute's value may take, as a cell's
// text is bounded (xXmlMaxCellBytes): a worksheet's name becomes an
// engine string. The shipped tables' values have at most 44 bytes.
const int xXmlMaxAttributeBytes = 16 << 10;

// Reads a whole file into data. False (with the reason in error) when the
// file cannot be opened or read, or is longer than xXmlMaxBytes (then
// before anything of it is read).
bool xXmlReadFile(const char* fileName, std::string& data, xString& error);

// True when the text (size bytes) is well-formed UTF-8 without 0 bytes, as
// the parser needs it; else false with the offset and reason in error.
// xXmlParse checks this itself.
bool xXmlCheckText(const char* text, size_t size, xString& error);

// False, with the reason in error, when a text of size bytes is longer
// than xXmlMaxBytes.
bool xXmlCheckSize(size_t size, xString& error);

// An upper bound of the nodes the parser makes of the text: every '<' but
// those of end tags (elements, comments, CDATA sections, declarations),
// every '=' (attributes), and every run of text between a '>' and the next
// '<' that is not blanks only. What is counted twice or is no node makes
// the count larger, never smaller.
int64_t xXmlCountNodes(const char* text, size_t size);

// True when every construct of the text (size bytes of UTF-8, as
// xXmlCheckText passes them) reads cleanly and within the bounds of depth,
// attributes and values above, as xXmlTagReader (xml/xxmltagreader.h)
// reads it; else false with the line, column and reason in error. The
// parser then builds exactly the elements that were read.
bool xXmlCheckStructure(const char* text, size_t size, xString& error);

// Parses the text (size bytes; it need not end with a 0) into doc. False
// (with the reason in error: the line, column and what stood there, or the
// offset of the first byte that is not UTF-8) when the text is not
// well-formed XML in UTF-8 as xXmlCheckStructure reads it, or passes one
// of the bounds above; all of this is checked before any tree is built.
bool xXmlParse(TiXmlDocument& doc, const char* text, size_t size, xString& error);

// xXmlParse for a text that its caller has checked already: within
// xXmlMaxBytes, well-formed UTF-8, and read to its end by an
// xXmlTagReader (so it passes xXmlCheckStructure). Only the nodes are
// counted before the tree is built.
bool xXmlParseRead(TiXmlDocument& doc, const char* text, size_t size, xString& error);

int xXmlUtf8ToCp1252(char* str);

#endif
