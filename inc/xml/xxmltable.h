#ifndef X_XMLTABLE_H
#define X_XMLTABLE_H
//------------------------------------------------------------------------------
//  xXmlTable: one worksheet of a spreadsheet as rows times columns of cells,
//  row by row. Row 0 holds the column titles, so cells are reached by row
//  and column title (Cell) as well as by row and column index (CellAt).
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xstring.h"
#include "util/xfixedarray.h"
#include "xml/xxmltablecell.h"

class xXmlTable {
public:
    xXmlTable();

    void SetName(const char* name) { this->name = name; }
    const xString& GetName() const { return this->name; }

    // Sets the size; every cell reads "<invalid>". A size of 0 in either
    // direction gives the empty table.
    void SetSize(int rows, int columns);

    int NumRows() const { return this->numRows; }
    int NumColumns() const { return this->numColumns; }

    // The cell at row and column index; a cell outside the table is fatal.
    xXmlTableCell& CellAt(int row, int column);
    const xXmlTableCell& CellAt(int row, int column) const;

    // The first column whose title (row 0) equals colName exactly, or -1.
    int FindColumn(const char* colName) const;

    // The cell at that row in the column with that title; a title that no
    // column has is fatal.
    xXmlTableCell& Cell(int row, const char* colName);
    const xXmlTableCell& Cell(int row, const char* colName) const;

private:
    xXmlTable(const xXmlTable&) = delete;
    xXmlTable& operator=(const xXmlTable&) = delete;

    int CellIndex(int row, int column) const;

    xString name;
    int numRows;
    int numColumns;
    xFixedArray<xXmlTableCell> cells;
};

#endif
