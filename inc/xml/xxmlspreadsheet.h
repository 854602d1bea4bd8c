#ifndef X_XMLSPREADSHEET_H
#define X_XMLSPREADSHEET_H
//------------------------------------------------------------------------------
//  xXmlSpreadSheet: reads every worksheet of an XML spreadsheet workbook
//  (the SpreadsheetML subset below) into an xXmlTable named after the
//  worksheet.
//
//  Workbook > Worksheet (ss:Name) > Table > Row > Cell (ss:Index) > Data.
//  Other elements are ignored. A cell's value is the text of its Data
//  element, or the text of the Font elements inside a rich-text "ss:Data"
//  element. The table's columns are those of the title row (row 0) up to
//  its last title; its rows end before the first row whose first cell holds
//  no value. "ss:Index" places a cell (1-based) and the following cells
//  after it; a cell with an index of 0 or less is ignored.
//
//  Bounds, checked on the text before any tree is built, at the row or
//  cell that passes them (a tree takes far more memory than its text):
//  the tables of a workbook hold at most MaxCells cells (rows up to the end
//  times the columns of the title row); the rows of the worksheets' Tables
//  take at most MaxCells cells in all, each its Cell elements or up to its
//  last cell where an "ss:Index" jumps, and at least one, rows after the
//  table's end included; a cell takes at most xXmlMaxCellBytes of the file.
//  The tags are counted by xXmlTagReader (xml/xxmltagreader.h), which reads
//  every construct of the text and refuses what the parser could read
//  otherwise, so that nothing uncounted reaches the parser, and which
//  bounds the depth, the attributes of an element and their values. The
//  text as a whole is bounded by xXmlMaxBytes and xXmlMaxNodes
//  (xml/xxmldocument.h).
//
//  A file that cannot be read or is not a well-formed workbook makes Open
//  fail with a message (with the line and column of what is wrong, where
//  the text is to blame); a worksheet without Table gives an empty table.
//  Texts are turned from UTF-8 into Windows-1252, the engine's code page.
//
//  Use: SetFilename, Open, GetTable(0), read the cells, Close (or let the
//  spreadsheet go).
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xstring.h"
#include "util/xfixedarray.h"
#include "xml/xxmltable.h"

class TiXmlDocument;

class xXmlSpreadSheet {
public:
    // The most cells all worksheets of a workbook may hold together, and
    // the most their rows may take. The shipped tables hold at most 2,200
    // cells (the event table: 91 rows of 24 columns) and 510 rows (the
    // texts): the cap leaves room for an event table of 10,922 rows (the
    // title, 10,920 events and the end) or a text table of 131,072 rows,
    // and keeps a table at the cap, with its document tree, its cells and
    // the events made of them, within some hundreds of megabytes.
    static const int MaxCells = 1 << 18;

    xXmlSpreadSheet();
    ~xXmlSpreadSheet();

    void SetFilename(const char* name) { this->filename = name; }
    const xString& GetFilename() const { return this->filename; }

    // Reads the file named by SetFilename (an assigned path). False, with
    // a message, when the file cannot be read or is no workbook.
    bool Open();
    // SetFilename and Open.
    bool Open(const char* name);
    // Reads a workbook from memory; the file name (if any) only names it
    // in messages.
    bool OpenFromMemory(const char* data, int size);
    void Close();
    bool IsOpen() const { return this->isOpen; }
    // Why the last Open failed ("" while none has failed), so that a
    // caller can tell the player what is wrong with a file that exists.
    const xString& GetError() const { return this->error; }

    int NumTables() const { return this->tables.Size(); }
    xXmlTable* GetTable(int index) const;

    // The Row elements of the worksheets' Tables that all Opens so far
    // have put into document trees. The counts before the tree build none.
    static int64_t NumRowsBuilt();

private:
    xXmlSpreadSheet(const xXmlSpreadSheet&) = delete;
    xXmlSpreadSheet& operator=(const xXmlSpreadSheet&) = delete;

    // Checks, parses and reads the text of a workbook.
    bool Read(const char* data, size_t size, const char* name);
    // False, with the reason, when the text is refused by the tag reader
    // or the workbook passes the bounds of cells and rows or of a cell's
    // bytes; decided from the tags, stopping at the row or cell that passes
    // them, before a document tree is built. True only once the tag reader
    // has read the whole text.
    bool CheckCells(const char* text, size_t size, const char* name);
    bool ReadWorkbook(const TiXmlDocument& doc, const char* name);
    void Fail(const char* name, const char* reason);

    xString filename;
    xString error;
    bool isOpen;
    xFixedArray<xXmlTable*> tables;
};

#endif
