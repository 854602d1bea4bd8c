#ifndef XMLTABLE_H
#define XMLTABLE_H
//------------------------------------------------------------------------------
//  XmlTable: the first worksheet of an XML spreadsheet as a grid of cells
//  whose size is the row and column count the file declares on its Table
//  ("ss:ExpandedRowCount", "ss:ExpandedColumnCount"). Cells are reached by
//  row and column index; the rows and cells of the file fill the grid in
//  order ("ss:Index" is not read). Rows and cells beyond the declared size
//  are skipped, and so is anything that is not a Row or Cell element; a
//  cell without Data reads as the empty text.
//
//  A file that cannot be loaded, declares no size, declares more than
//  MaxCells cells or more rows or columns than its bytes could hold (a
//  "<Row/>" per row, a "<Cell/>" per column), or has a cell text longer
//  than xXmlMaxCellBytes leaves the table unloaded after a message; the
//  owner checks IsLoaded. The text is read and bounded as xXmlParse reads
//  and bounds it (xml/xxmldocument.h) before any tree is built.
//
//  XmlTableCell: text (Windows-1252), int (atoi), float (atof) and bool (the
//  boolean words of xXmlTableCell) of one cell; "", 0, 0, false when empty.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xstring.h"
#include <cstddef>

class TiXmlDocument;

class XmlTableCell {
public:
    XmlTableCell() : boolValue(false), floatValue(0.0f), intValue(0) {}

    // Takes a UTF-8 text.
    void Set(const char* str);

    bool GetBool() const { return this->boolValue; }
    float GetFloat() const { return this->floatValue; }
    int GetInt() const { return this->intValue; }
    const xString& GetString() const { return this->text; }

private:
    bool boolValue;
    float floatValue;
    int intValue;
    xString text;
};

class XmlTable {
public:
    // The most cells a table may declare: as many as a spreadsheet may hold
    // (xXmlSpreadSheet::MaxCells). The game's settings table has 13 rows of
    // 2 columns.
    static const int MaxCells = 1 << 18;

    XmlTable();
    ~XmlTable();

    // Loads the file (an assigned path); true when loaded.
    bool Load(const xString& fn);
    // Loads a workbook from memory; fn names it.
    bool LoadFromMemory(const xString& fn, const char* data, int size);
    void Unload();
    bool IsLoaded() const { return 0 != this->table; }
    // Why the last Load failed ("" while none has failed), for the
    // owner's message about a file that exists.
    const xString& GetError() const { return this->error; }

    const xString& GetFilename() const { return this->filename; }
    int Height() const { return this->height; }
    int Width() const { return this->width; }

    // The values of the cell at row and column; a cell outside the table
    // (or any cell while nothing is loaded) is fatal.
    const xString& GetString(int row, int column) const;
    int GetInt(int row, int column) const;
    float GetFloat(int row, int column) const;
    bool GetBool(int row, int column) const;

private:
    XmlTable(const XmlTable&) = delete;
    XmlTable& operator=(const XmlTable&) = delete;

    bool Loaded() const { return this->IsLoaded(); }
    bool Parse(const char* data, size_t size);
    // fileSize: the bytes of the file the document was read from.
    bool ReadDocument(const TiXmlDocument& doc, size_t fileSize);
    const XmlTableCell& CellAt(int row, int column, const char* getter) const;

    xString filename;
    xString error;
    XmlTableCell* table;
    int height;
    int width;
};

#endif
