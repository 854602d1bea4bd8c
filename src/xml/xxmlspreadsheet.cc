//------------------------------------------------------------------------------
//  xXmlSpreadSheet
//------------------------------------------------------------------------------
#include "xml/xxmlspreadsheet.h"
#include "xml/xxmldocument.h"
#include "xml/xxmltagreader.h"
#include "kernel/xfileserver2.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Applies a cell's "ss:Index" (its value, or null when it has none) to
// the running column, reading the number as the parser's
// QueryIntAttribute does. False when the cell is to be ignored: an index
// of 0 or less (or no number) would place it before the table.
bool PlaceCellAt(const char* index, int& column)
{
    if (!index) return true;
    int value = 0;
    if ((1 != sscanf(index, "%d", &value)) || (value <= 0)) return false;
    column = value - 1;
    return true;
}

bool PlaceCell(const TiXmlElement* cell, int& column)
{
    return PlaceCellAt(cell->Attribute("ss:Index"), column);
}

bool HoldsValue(const TiXmlElement* cell)
{
    return cell->FirstChildElement("Data") || cell->FirstChildElement("ss:Data");
}

// The first cell of a row that is not ignored, or null.
const TiXmlElement* FirstCell(const TiXmlElement* row)
{
    for (const TiXmlElement* cell = row->FirstChildElement("Cell"); cell;
         cell = cell->NextSiblingElement("Cell")) {
        int column = 0;
        if (PlaceCell(cell, column)) {
            return cell;
        }
    }
    return 0;
}

// Appends the text inside Font elements below the node; runs of bold,
// italic and the like wrap their Font elements in further elements.
void CollectFontText(const TiXmlNode* node, bool insideFont, std::string& out)
{
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlText* text = child->ToText()) {
            if (insideFont) out += text->Value();
        } else if (const TiXmlElement* elm = child->ToElement()) {
            CollectFontText(elm, insideFont || (0 == strcmp(elm->Value(), "Font")), out);
        }
    }
}

// Rows put into document trees by every Open, for the tests that show how
// much of a refused workbook was built.
std::atomic<int64_t> rowsBuilt(0);

// The Row elements of each worksheet's first Table in a document tree.
int64_t CountRows(const TiXmlElement* workbook)
{
    int64_t rows = 0;
    for (const TiXmlElement* ws = workbook->FirstChildElement("Worksheet"); ws;
         ws = ws->NextSiblingElement("Worksheet")) {
        const TiXmlElement* table = ws->FirstChildElement("Table");
        for (const TiXmlElement* row = table ? table->FirstChildElement("Row") : 0; row;
             row = row->NextSiblingElement("Row")) {
            rows++;
        }
    }
    return rows;
}

// What the tags of one worksheet's Table have shown so far.
struct SheetCount {
    xString name;
    bool tableSeen = false;
    bool inTable = false;
    bool rowsEnded = false;
    int64_t rows = 0;      // Row elements of the Table
    int64_t tableRows = 0; // rows of the table, up to its end
    int numColumns = 0;
    bool jumped = false;   // the title row places a title beyond the cells it writes
};

// The row being read.
struct RowCount {
    bool open = false;
    int column = 0;       // the next cell's column
    int64_t cells = 0;    // its Cell elements
    int64_t span = 0;     // up to its last placed cell
    int written = 0;      // placed cells
    bool firstSeen = false;
    bool firstHolds = false;
    // The cell being read.
    bool inCell = false;
    bool cellPlaced = false;
    bool cellHolds = false;
    const char* cellStart = nullptr;
};

} // namespace

bool xXmlSpreadSheet::CheckCells(const char* text, size_t size, const char* name)
{
    // A document tree takes far more memory than its text, and the cap was
    // once checked only on the whole tree; rows after the table's end were
    // not counted at all. The tags are counted first, without building
    // anything, and the reading stops at the row or cell that passes a
    // bound:
    // - the table's cells: its rows up to the end times the columns of its
    //   title row, summed over the worksheets (ReadWorkbook checks them
    //   again on the tree);
    // - the cells every row of the Table takes: its Cell elements, or up to
    //   its last cell when an "ss:Index" jumps, and one for a row without
    //   cells, rows after the table's end included (the tree holds them
    //   though the table skips them), summed over the worksheets;
    // - the bytes of each cell.
    // The tag reader reads every construct of the text strictly and
    // refuses what the parser could read otherwise, so that the elements
    // counted here are those the tree will hold; its bounds of depth and
    // attributes hold before the parser runs.
    xXmlTagReader tags(text, size);
    std::string value;
    bool workbook = false;
    bool inWorksheet = false;
    SheetCount sheet;
    RowCount row;
    int64_t workbookCells = 0; // the table cells of the worksheets before
    int64_t takenCells = 0;    // the cells the rows before this one take

    auto refuseTaken = [&](int64_t cells, bool jump) {
        xString reason;
        reason.Format("worksheet '%s' takes %lld cells or more up to its row %lld, more than the %d cells a "
                      "workbook may hold (%s)",
                      sheet.name.Get(), (long long)cells, (long long)(sheet.rows + 1), MaxCells,
                      jump ? "an ss:Index jumps too far" : "every row counts, also an empty one and those after "
                                                          "the table's end");
        this->Fail(name, reason.Get());
        return false;
    };
    // A cell is whole: a placed cell moves the column on.
    auto endCell = [&]() {
        if (!row.cellPlaced) return;
        if (!row.firstSeen) {
            row.firstSeen = true;
            row.firstHolds = row.cellHolds;
        }
        if (0 == sheet.rows) {
            row.written++;
            if (row.cellHolds) sheet.numColumns = row.column + 1;
        }
        row.column++;
    };
    // A row is whole: its cells count, and it is the table's next row or
    // its end.
    auto endRow = [&]() {
        row.open = false;
        const int64_t cells = std::max<int64_t>(1, std::max(row.cells, row.span));
        if (takenCells + cells > MaxCells) return refuseTaken(takenCells + cells, row.span > row.cells);
        takenCells += cells;
        const bool title = (0 == sheet.rows);
        sheet.rows++;
        if (sheet.rowsEnded) return true;
        if (!row.firstSeen || !row.firstHolds) {
            sheet.rowsEnded = true;
            if (title) sheet.numColumns = 0;
            return true;
        }
        if (title) sheet.jumped = sheet.numColumns > row.written;
        sheet.tableRows++;
        if (workbookCells + sheet.tableRows * sheet.numColumns > MaxCells) {
            // As the check on the tree says it, but for the rows that were
            // not read.
            xString reason;
            reason.Format("worksheet '%s' would hold %lld rows or more of %d columns, more than the %d cells a "
                          "workbook may hold%s",
                          sheet.name.Get(), (long long)sheet.tableRows, sheet.numColumns, MaxCells,
                          sheet.jumped ? " (an ss:Index jumps too far)" : "");
            this->Fail(name, reason.Get());
            return false;
        }
        return true;
    };

    for (;;) {
        const xXmlTagReader::Kind kind = tags.Next();
        if (xXmlTagReader::Done == kind) return true;
        if (xXmlTagReader::Refused == kind) {
            this->Fail(name, tags.Error().Get());
            return false;
        }
        const std::string_view tag = tags.Name();
        // The elements around the tag's element: 0 for the document
        // element, 4 for a cell.
        const int depth = tags.Depth() - 1;
        if (xXmlTagReader::End == kind) {
            if ((4 == depth) && row.inCell) {
                row.inCell = false;
                const int64_t bytes = tags.TagBegin() - row.cellStart;
                if (bytes > xXmlMaxCellBytes) {
                    xString reason;
                    reason.Format("worksheet '%s', row %lld: a cell of %lld bytes, more than the %d bytes a cell "
                                  "may take",
                                  sheet.name.Get(), (long long)(sheet.rows + 1), (long long)bytes, xXmlMaxCellBytes);
                    this->Fail(name, reason.Get());
                    return false;
                }
                endCell();
            } else if ((3 == depth) && row.open) {
                if (!endRow()) return false;
            } else if ((2 == depth) && sheet.inTable) {
                sheet.inTable = false;
            } else if ((1 == depth) && inWorksheet) {
                inWorksheet = false;
                workbookCells += sheet.tableRows * sheet.numColumns;
            }
            continue;
        }
        const bool empty = (xXmlTagReader::Empty == kind);
        if (0 == depth) {
            // Only a workbook has worksheets; anything else fails later.
            workbook = ("Workbook" == tag) && !empty;
        } else if (!workbook) {
            continue;
        } else if ((1 == depth) && ("Worksheet" == tag)) {
            sheet = SheetCount();
            xXmlTableCell::SetCp1252(sheet.name, tags.Attribute("ss:Name", value) ? value.c_str() : "");
            if (empty) continue;
            inWorksheet = true;
        } else if ((2 == depth) && inWorksheet && ("Table" == tag) && !sheet.tableSeen) {
            sheet.tableSeen = true;
            if (empty) continue;
            sheet.inTable = true;
        } else if ((3 == depth) && sheet.inTable && ("Row" == tag)) {
            row = RowCount();
            row.open = true;
            if (empty) {
                if (!endRow()) return false;
                continue;
            }
        } else if ((4 == depth) && row.open && ("Cell" == tag)) {
            row.cells++;
            row.cellHolds = false;
            row.cellPlaced = PlaceCellAt(tags.Attribute("ss:Index", value) ? value.c_str() : nullptr, row.column);
            if (row.cellPlaced) row.span = std::max<int64_t>(row.span, (int64_t)row.column + 1);
            // Checked at each cell: a row may be long.
            const int64_t cells = std::max(row.cells, row.span);
            if (takenCells + cells > MaxCells) return refuseTaken(takenCells + cells, row.span > row.cells);
            if (empty) {
                endCell();
                continue;
            }
            row.inCell = true;
            row.cellStart = tags.TagEnd();
        } else if ((5 == depth) && row.inCell && (("Data" == tag) || ("ss:Data" == tag))) {
            row.cellHolds = true;
        }
    }
}

xXmlSpreadSheet::xXmlSpreadSheet() : isOpen(false)
{
}

xXmlSpreadSheet::~xXmlSpreadSheet()
{
    if (this->isOpen) {
        this->Close();
    }
}

xXmlTable* xXmlSpreadSheet::GetTable(int index) const
{
    x_assert((index >= 0) && (index < this->tables.Size()));
    return this->tables[index];
}

void xXmlSpreadSheet::Fail(const char* name, const char* reason)
{
    x_printf("xXmlSpreadSheet failed to open file '%s'!", name);
    x_printf(" (%s)\n", reason);
    this->error = reason;
}

bool xXmlSpreadSheet::Open(const char* name)
{
    x_assert(name);
    this->SetFilename(name);
    return this->Open();
}

bool xXmlSpreadSheet::Open()
{
    x_assert(!this->filename.IsEmpty());
    x_assert(!this->isOpen);
    this->error = "";

    xString mangled = xFileServer2::Instance()->ManglePath(this->filename.Get());
    std::string data;
    xString error;
    if (!xXmlReadFile(this->filename.Get(), data, error)) {
        this->Fail(mangled.Get(), error.Get());
        return false;
    }
    return this->Read(data.data(), data.size(), mangled.Get());
}

bool xXmlSpreadSheet::OpenFromMemory(const char* data, int size)
{
    x_assert(!this->isOpen);
    this->error = "";
    x_assert(data || (0 == size));
    x_assert(size >= 0);
    const char* name = this->filename.IsEmpty() ? "<memory>" : this->filename.Get();
    return this->Read(data, (size_t)size, name);
}

bool xXmlSpreadSheet::Read(const char* data, size_t size, const char* name)
{
    xString error;
    if (!xXmlCheckSize(size, error) || !xXmlCheckText(data, size, error)) {
        this->Fail(name, error.Get());
        return false;
    }
    // CheckCells reads the text to its end with the tag reader: what it
    // passes needs no second reading before the tree is built.
    if (!this->CheckCells(data, size, name)) return false;
    TiXmlDocument doc;
    if (!xXmlParseRead(doc, data, size, error)) {
        this->Fail(name, error.Get());
        return false;
    }
    rowsBuilt += CountRows(doc.RootElement());
    return this->ReadWorkbook(doc, name);
}

int64_t xXmlSpreadSheet::NumRowsBuilt()
{
    return rowsBuilt;
}

bool xXmlSpreadSheet::ReadWorkbook(const TiXmlDocument& doc, const char* name)
{
    const TiXmlElement* workbook = doc.RootElement();
    if (!workbook || (0 != strcmp(workbook->Value(), "Workbook"))) {
        this->Fail(name, "the document element is not a Workbook");
        return false;
    }

    int numTables = 0;
    for (const TiXmlElement* ws = workbook->FirstChildElement("Worksheet"); ws;
         ws = ws->NextSiblingElement("Worksheet")) {
        numTables++;
    }
    if (0 == numTables) {
        x_printf("xXmlSpreadSheet: file '%s' holds no worksheet.\n", name);
    }
    this->tables.SetSize(numTables);
    for (int i = 0; i < numTables; i++) {
        this->tables[i] = new xXmlTable;
    }

    // The cap holds for the whole workbook: worksheets are cheap to repeat.
    // CheckCells has counted the cells from the text already; this is the
    // count on the tree the cells are read from.
    int64_t workbookCells = 0;
    int tableIndex = 0;
    for (const TiXmlElement* ws = workbook->FirstChildElement("Worksheet"); ws;
         ws = ws->NextSiblingElement("Worksheet"), tableIndex++) {
        xXmlTable* table = this->tables[tableIndex];
        const char* sheetName = ws->Attribute("ss:Name");
        xString sheetText;
        xXmlTableCell::SetCp1252(sheetText, sheetName ? sheetName : "");
        table->SetName(sheetText.Get());

        const TiXmlElement* xmlTable = ws->FirstChildElement("Table");
        if (!xmlTable) {
            x_printf("xXmlSpreadSheet: worksheet '%s' of '%s' holds no Table; it reads as an empty table.\n",
                     table->GetName().Get(), name);
            continue;
        }

        // Rows: up to the first row whose first cell holds no value.
        int numRows = 0;
        for (const TiXmlElement* row = xmlTable->FirstChildElement("Row"); row;
             row = row->NextSiblingElement("Row")) {
            const TiXmlElement* first = FirstCell(row);
            if (!first || !HoldsValue(first)) break;
            numRows++;
        }
        // Columns: up to the last title of the title row.
        int numColumns = 0;
        if (numRows > 0) {
            int c = 0;
            const TiXmlElement* titleRow = xmlTable->FirstChildElement("Row");
            for (const TiXmlElement* cell = titleRow->FirstChildElement("Cell"); cell;
                 cell = cell->NextSiblingElement("Cell")) {
                if (!PlaceCell(cell, c)) continue;
                if (c >= MaxCells) break;
                if (HoldsValue(cell)) numColumns = c + 1;
                c++;
            }
        }
        workbookCells += (int64_t)numRows * (int64_t)numColumns;
        if (workbookCells > MaxCells) {
            xString reason;
            reason.Format("worksheet '%s' would hold %d rows of %d columns, more than the %d cells a workbook may "
                          "hold",
                          table->GetName().Get(), numRows, numColumns, MaxCells);
            this->Fail(name, reason.Get());
            for (int i = 0; i < numTables; i++) {
                delete this->tables[i];
            }
            this->tables.SetSize(0);
            return false;
        }
        table->SetSize(numRows, numColumns);
        numRows = table->NumRows();
        numColumns = table->NumColumns();

        // Fill.
        int r = 0;
        for (const TiXmlElement* row = xmlTable->FirstChildElement("Row"); row && (r < numRows);
             row = row->NextSiblingElement("Row"), r++) {
            int c = 0;
            for (const TiXmlElement* cell = row->FirstChildElement("Cell"); cell;
                 cell = cell->NextSiblingElement("Cell")) {
                if (!PlaceCell(cell, c)) continue;
                if (c >= numColumns) break;
                const TiXmlElement* data = cell->FirstChildElement("Data");
                const TiXmlNode* first = data ? data->FirstChild() : 0;
                if (first && first->ToText()) {
                    table->CellAt(r, c).Set(first->Value());
                } else if (const TiXmlElement* rich = cell->FirstChildElement("ss:Data")) {
                    std::string text;
                    CollectFontText(rich, false, text);
                    if (!text.empty()) {
                        table->CellAt(r, c).Set(text.c_str());
                    }
                }
                c++;
                if (c >= numColumns) break;
            }
        }
    }
    this->isOpen = true;
    return true;
}

void xXmlSpreadSheet::Close()
{
    x_assert(this->isOpen);
    for (int i = 0; i < this->tables.Size(); i++) {
        x_assert(0 != this->tables[i]);
        delete this->tables[i];
    }
    this->tables.SetSize(0);
    this->isOpen = false;
}
