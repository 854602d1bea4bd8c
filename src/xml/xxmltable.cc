//------------------------------------------------------------------------------
//  xXmlTable
//------------------------------------------------------------------------------
#include "xml/xxmltable.h"

xXmlTable::xXmlTable() : numRows(0), numColumns(0)
{
}

void xXmlTable::SetSize(int rows, int columns)
{
    x_assert((rows >= 0) && (columns >= 0));
    // A size with zero rows or zero columns collapses to 0 by 0, so a table never reports, say, 5
    // rows of 0 columns; ReadWorkbook reads both counts back after SetSize for this reason.
    if ((rows > 0) && (columns > 0)) {
        this->numRows = rows;
        this->numColumns = columns;
    } else {
        this->numRows = 0;
        this->numColumns = 0;
    }
    // Cells are kept row by row in one flat array of numRows times numColumns entries.
    this->cells.SetSize(this->numRows * this->numColumns);
}

int xXmlTable::CellIndex(int row, int column) const
{
    // Row and column each checked: a flat index alone lets a bad column
    // reach into the next row.
    if ((row < 0) || (row >= this->numRows) || (column < 0) || (column >= this->numColumns)) {
        x_error("xXmlTable::CellAt(): cell at row %d, column %d is outside the table '%s' of %d rows and %d columns!\n",
                row, column, this->name.Get(), this->numRows, this->numColumns);
    }
    // Row-major: in a table of 3 columns, row 2, column 1 is cell 2 * 3 + 1 = 7.
    return row * this->numColumns + column;
}

xXmlTableCell& xXmlTable::CellAt(int row, int column)
{
    return this->cells[this->CellIndex(row, column)];
}

const xXmlTableCell& xXmlTable::CellAt(int row, int column) const
{
    return this->cells[this->CellIndex(row, column)];
}

int xXmlTable::FindColumn(const char* colName) const
{
    x_assert(colName);
    // The titles are the first row's cells, cells[0] to cells[numColumns - 1]; a table without
    // rows has none, so every name is unknown.
    if (this->numRows <= 0) {
        return -1;
    }
    // The first match wins: with two columns of the same title, the leftmost one is found.
    for (int c = 0; c < this->numColumns; c++) {
        if (this->cells[c].GetText() == colName) {
            return c;
        }
    }
    return -1;
}

xXmlTableCell& xXmlTable::Cell(int row, const char* colName)
{
    int column = this->FindColumn(colName);
    if (column < 0) {
        x_error("xXmlTable::Cell: invalid column title '%s'!", colName);
    }
    return this->CellAt(row, column);
}

const xXmlTableCell& xXmlTable::Cell(int row, const char* colName) const
{
    // The lookup writes nothing, so the const overload reuses the non-const one; an unknown title
    // reaches x_error the same way.
    return const_cast<xXmlTable*>(this)->Cell(row, colName);
}
