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

} // namespace

bool xXmlSpreadSheet::CheckCells(const char* text, size_t size, const char* name)
{
    // The cap is only checked once the document tree is whole, and a tree
    // takes far more memory than its text: a table of many rows would be
    // built to the last before it was refused. The tags are read first,
    // each row alone, and the reading stops at the row that passes the
    // cap. What it cannot read is left to the parser, and the cap is
    // checked again on the tree.
    const int64_t maxCells = std::min<int64_t>(MaxCells, std::max<int64_t>(MinCellCap, (int64_t)size));
    int64_t workbookCells = 0;
    TagReader tags(text, size);
    TiXmlDocument piece;
    int depth = 0;
    bool inWorksheet = false;
    bool tableSeen = false;
    bool inTable = false;
    bool rowsEnded = false;
    const char* rowStart = 0;
    xString sheetName;
    int64_t numRows = 0;
    int numColumns = 0;
    // Whether the title row places a title beyond the cells it writes.
    bool jumped = false;
    for (;;) {
        const TagReader::Kind kind = tags.Next();
        if (TagReader::Done == kind) return true;
        const std::string& tag = tags.Name();
        if (TagReader::End == kind) {
            depth--;
            if ((3 == depth) && rowStart) {
                // A row is whole.
                const TiXmlElement* row = ParsePiece(piece, rowStart, tags.TagStop());
                rowStart = 0;
                if (!row) return true;
                rowsBuilt++;
                const TiXmlElement* first = FirstCell(row);
                if (!first || !HoldsValue(first)) {
                    rowsEnded = true;
                    continue;
                }
                if (0 == numRows) {
                    int c = 0;
                    int written = 0;
                    for (const TiXmlElement* cell = row->FirstChildElement("Cell"); cell;
                         cell = cell->NextSiblingElement("Cell")) {
                        if (!PlaceCell(cell, c)) continue;
                        if (c >= MaxCells) break;
                        written++;
                        if (HoldsValue(cell)) numColumns = c + 1;
                        c++;
                    }
                    jumped = numColumns > written;
                }
                numRows++;
                if (workbookCells + numRows * numColumns > maxCells) {
                    // As the check on the tree says it, but for the rows
                    // that were not read.
                    xString reason;
                    if (maxCells < MaxCells) {
                        reason.Format("worksheet '%s' would hold %d rows or more of %d columns, more than the %d "
                                      "cells a workbook of %d bytes may hold%s",
                                      sheetName.Get(), (int)numRows, numColumns, (int)maxCells, (int)size,
                                      jumped ? " (an ss:Index jumps too far)" : "");
                    } else {
                        reason.Format("worksheet '%s' would hold %d rows or more of %d columns, more than the %d "
                                      "cells a workbook may hold",
                                      sheetName.Get(), (int)numRows, numColumns, MaxCells);
                    }
                    this->Fail(name, reason.Get());
                    return false;
                }
            } else if ((2 == depth) && inTable) {
                inTable = false;
            } else if ((1 == depth) && inWorksheet) {
                inWorksheet = false;
                workbookCells += numRows * numColumns;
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
            std::string open(tags.TagStart(), tags.TagStop());
            if (!empty) open.insert(open.size() - 1, "/");
            const TiXmlElement* ws = ParsePiece(piece, open.data(), open.data() + open.size());
            const char* sheet = ws ? ws->Attribute("ss:Name") : 0;
            xXmlTableCell::SetCp1252(sheetName, sheet ? sheet : "");
            if (empty) continue;
            inWorksheet = true;
            tableSeen = false;
            rowsEnded = false;
            numRows = 0;
            numColumns = 0;
        } else if ((2 == depth) && inWorksheet && ("Table" == tag) && !tableSeen) {
            tableSeen = true;
            if (empty) continue;
            inTable = true;
        } else if ((3 == depth) && inTable && ("Row" == tag) && !rowsEnded) {
            if (empty) {
                // A row without cells ends the table's rows.
                rowsEnded = true;
                continue;
            }
            rowStart = tags.TagStart();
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
    if (!xXmlCheckText(data, size, error)) {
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
    return this->ReadWorkbook(doc, name, size);
}

int64_t xXmlSpreadSheet::NumRowsBuilt()
{
    return rowsBuilt;
}

bool xXmlSpreadSheet::ReadWorkbook(const TiXmlDocument& doc, const char* name, size_t sourceBytes)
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
    // Tables are stored whole, so a cell placed far out by "ss:Index"
    // costs every cell before it: beyond a floor, a workbook may hold no
    // more cells than its text has bytes, and memory follows the file.
    const int64_t maxCells = std::min<int64_t>(MaxCells, std::max<int64_t>(MinCellCap, (int64_t)sourceBytes));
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
        if (workbookCells > maxCells) {
            xString reason;
            if (maxCells < MaxCells) {
                reason.Format("worksheet '%s' would hold %d rows of %d columns, more than the %d cells a workbook "
                              "of %d bytes may hold (an ss:Index jumps too far)",
                              table->GetName().Get(), numRows, numColumns, (int)maxCells, (int)sourceBytes);
            } else {
                reason.Format("worksheet '%s' would hold %d rows of %d columns, more than the %d cells a workbook "
                              "may hold",
                              table->GetName().Get(), numRows, numColumns, MaxCells);
            }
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
