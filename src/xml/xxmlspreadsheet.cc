//------------------------------------------------------------------------------
//  xXmlSpreadSheet
//------------------------------------------------------------------------------
#include "xml/xxmlspreadsheet.h"
#include "xml/xxmldocument.h"
#include "kernel/xfileserver2.h"
#include <algorithm>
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

} // namespace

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
    TiXmlDocument doc;
    if (!xXmlParse(doc, data.data(), data.size(), error)) {
        this->Fail(mangled.Get(), error.Get());
        return false;
    }
    return this->ReadWorkbook(doc, mangled.Get(), data.size());
}

bool xXmlSpreadSheet::OpenFromMemory(const char* data, int size)
{
    x_assert(!this->isOpen);
    this->error = "";
    x_assert(data || (0 == size));
    x_assert(size >= 0);
    const char* name = this->filename.IsEmpty() ? "<memory>" : this->filename.Get();
    TiXmlDocument doc;
    xString error;
    if (!xXmlParse(doc, data, (size_t)size, error)) {
        this->Fail(name, error.Get());
        return false;
    }
    return this->ReadWorkbook(doc, name, (size_t)size);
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
