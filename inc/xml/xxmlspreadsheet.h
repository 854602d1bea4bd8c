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
//  after it; a cell with an index of 0 or less is ignored. A workbook
//  whose tables would hold more cells than its text has bytes (beyond
//  MinCellCap) fails to open; it is refused at the row that passes the
//  cap, read alone, before the rows after it or a tree of the whole
//  document are built.
//
//  A file that cannot be read or is not a well-formed workbook makes Open
//  fail with a message; a worksheet without Table gives an empty table.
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
    // The most cells all worksheets of a workbook may hold together: at
    // most MaxCells, and beyond MinCellCap no more than the workbook's
    // text has bytes (cells placed far out by "ss:Index" would otherwise
    // take memory the file never paid for).
    static const int MaxCells = 1 << 22;
    static const int MinCellCap = 1 << 18;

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

    // The rows that all Opens so far have put into document trees (a row
    // read alone counts once, and again in the whole document).
    static int64_t NumRowsBuilt();

private:
    xXmlSpreadSheet(const xXmlSpreadSheet&) = delete;
    xXmlSpreadSheet& operator=(const xXmlSpreadSheet&) = delete;

    // Checks, parses and reads the text of a workbook.
    bool Read(const char* data, size_t size, const char* name);
    // False, with the reason, when the workbook's tables pass the cap of
    // cells; decided from the text, a row at a time, and stopping at the
    // row that passes it, before a document tree is built.
    bool CheckCells(const char* text, size_t size, const char* name);
    bool ReadWorkbook(const TiXmlDocument& doc, const char* name, size_t sourceBytes);
    void Fail(const char* name, const char* reason);

    xString filename;
    xString error;
    bool isOpen;
    xFixedArray<xXmlTable*> tables;
};

#endif
