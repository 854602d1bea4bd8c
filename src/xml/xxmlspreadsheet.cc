//------------------------------------------------------------------------------
//  xXmlSpreadSheet
//------------------------------------------------------------------------------
#include "xml/xxmlspreadsheet.h"
#include "xml/xxmldocument.h"
#include "kernel/xfileserver2.h"
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// Applies a cell's "ss:Index" to the running column. False when the cell
// is to be ignored: an index of 0 or less (or no number) would place it
// before the table.
bool PlaceCell(const TiXmlElement* cell, int& column)
{
    if (!cell->Attribute("ss:Index")) {
        return true;
    }
    int index = 0;
    if ((TIXML_SUCCESS != cell->QueryIntAttribute("ss:Index", &index)) || (index <= 0)) {
        return false;
    }
    column = index - 1;
    return true;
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

// The tags of a workbook's text, one after the other, without building
// anything: text, comments, CDATA sections, declarations and processing
// instructions are stepped over as the parser reads them. What cannot be
// read as a tag ends the reading; the parser then says what is wrong.
class TagReader {
public:
    enum Kind { Start, Empty, End, Done };

    TagReader(const char* text, size_t size) : p(text), end(text + size), start(text), stop(text) {}

    Kind Next()
    {
        for (;;) {
            p = static_cast<const char*>(memchr(p, '<', (size_t)(end - p)));
            if (!p) return Done;
            start = p;
            if (Skip("<!--", "-->") || Skip("<![CDATA[", "]]>")) {
                if (!p) return Done;
                continue;
            }
            if (Skip("<!", ">") || Skip("<?", ">")) {
                if (!p) return Done;
                continue;
            }
            const bool closing = (p + 1 < end) && ('/' == p[1]);
            const char* n = p + (closing ? 2 : 1);
            const char* q = n;
            while ((q < end) && !isspace((unsigned char)*q) && ('>' != *q) && ('/' != *q)) q++;
            if (q == n) return Done;
            name.assign(n, (size_t)(q - n));
            // Up to the tag's '>', over quoted attribute values.
            while ((q < end) && ('>' != *q)) {
                if (('"' == *q) || ('\'' == *q)) {
                    q = static_cast<const char*>(memchr(q + 1, *q, (size_t)(end - q - 1)));
                    if (!q) return Done;
                }
                q++;
            }
            if (q >= end) return Done;
            stop = q + 1;
            p = stop;
            if (closing) return End;
            return ('/' == q[-1]) ? Empty : Start;
        }
    }
    // The last tag's name and its bytes from '<' to after '>'.
    const std::string& Name() const { return name; }
    // Whether the last tag's bytes hold the text.
    bool Holds(const char* what) const
    {
        const size_t n = strlen(what);
        for (const char* q = start; (size_t)(stop - q) >= n; q++) {
            if (0 == memcmp(q, what, n)) return true;
        }
        return false;
    }
    const char* TagStart() const { return start; }
    const char* TagStop() const { return stop; }

private:
    // When the text at p opens with `open`, moves p after `close` (null
    // when the text ends first) and returns true.
    bool Skip(const char* open, const char* close)
    {
        const size_t n = strlen(open);
        if (((size_t)(end - p) < n) || (0 != memcmp(p, open, n))) return false;
        const size_t m = strlen(close);
        for (const char* q = p + n; (size_t)(end - q) >= m; q++) {
            if (0 == memcmp(q, close, m)) {
                p = q + m;
                return true;
            }
        }
        p = nullptr;
        return true;
    }

    const char* p;
    const char* end;
    const char* start;
    const char* stop;
    std::string name;
};

// Parses the bytes of one element (a row, or a start tag made empty) into
// doc; its element, or null when the parser takes it for no element.
const TiXmlElement* ParsePiece(TiXmlDocument& doc, const char* from, const char* to)
{
    std::string piece;
    piece.reserve((size_t)(to - from));
    for (const char* c = from; c < to; c++) {
        if ('\r' == *c) {
            piece += '\n';
            if ((c + 1 < to) && ('\n' == c[1])) c++;
        } else {
            piece += *c;
        }
    }
    doc.Clear();
    doc.ClearError();
    bool condense = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(false);
    doc.Parse(piece.c_str(), 0, TIXML_ENCODING_UTF8);
    TiXmlBase::SetCondenseWhiteSpace(condense);
    return doc.Error() ? 0 : doc.RootElement();
}

// The last tag of the reader, a start tag or an empty element, parsed
// alone as an empty element; null when the parser takes it for none.
const TiXmlElement* ParseStartTag(TiXmlDocument& doc, const TagReader& tags, bool empty)
{
    std::string open(tags.TagStart(), tags.TagStop());
    if (!empty) open.insert(open.size() - 1, "/");
    return ParsePiece(doc, open.data(), open.data() + open.size());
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
    // Only the start tags whose attributes the counts need (a worksheet's
    // name, a cell's "ss:Index") are parsed, each alone. What the tags
    // cannot tell is left to the parser, whose text is bounded in nodes.
    TagReader tags(text, size);
    TiXmlDocument piece;
    int depth = 0;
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
        const TagReader::Kind kind = tags.Next();
        if (TagReader::Done == kind) return true;
        const std::string& tag = tags.Name();
        if (TagReader::End == kind) {
            depth--;
            if ((4 == depth) && row.inCell) {
                row.inCell = false;
                const int64_t bytes = tags.TagStart() - row.cellStart;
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
            } else if (depth <= 0) {
                return true;
            }
            continue;
        }
        const bool empty = (TagReader::Empty == kind);
        if (0 == depth) {
            // Only a workbook has worksheets; anything else fails later.
            if (("Workbook" != tag) || empty) return true;
        } else if ((1 == depth) && ("Worksheet" == tag)) {
            // The start tag, made an empty element, names the worksheet.
            const TiXmlElement* ws = ParseStartTag(piece, tags, empty);
            const char* sheetName = ws ? ws->Attribute("ss:Name") : 0;
            sheet = SheetCount();
            xXmlTableCell::SetCp1252(sheet.name, sheetName ? sheetName : "");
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
            row.cellPlaced = true;
            row.cellHolds = false;
            if (tags.Holds("ss:Index")) {
                const TiXmlElement* cell = ParseStartTag(piece, tags, empty);
                if (!cell) return true;
                row.cellPlaced = PlaceCell(cell, row.column);
            }
            if (row.cellPlaced) row.span = std::max<int64_t>(row.span, (int64_t)row.column + 1);
            // Checked at each cell: a row may be long.
            const int64_t cells = std::max(row.cells, row.span);
            if (takenCells + cells > MaxCells) return refuseTaken(takenCells + cells, row.span > row.cells);
            if (empty) {
                endCell();
                continue;
            }
            row.inCell = true;
            row.cellStart = tags.TagStop();
        } else if ((5 == depth) && row.inCell && (("Data" == tag) || ("ss:Data" == tag))) {
            row.cellHolds = true;
        }
        if (!empty) depth++;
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
    if (!this->CheckCells(data, size, name)) return false;
    TiXmlDocument doc;
    if (!xXmlParse(doc, data, size, error)) {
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
