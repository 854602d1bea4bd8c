//------------------------------------------------------------------------------
//  XmlTable
//------------------------------------------------------------------------------
#include "xml/xmltable.h"
#include "xml/xxmldocument.h"
#include "xml/xxmltablecell.h"
#include <cstdlib>
#include <string>

// One text fills all four views: the text through SetCp1252, the float by atof, the int by strtol
// in base 10, and the bool when BoolWord returns 1. "3.7" gives 3.7 and 3; "abc" gives 0.0 and 0.
void XmlTableCell::Set(const char* str)
{
    x_assert(str);
    xXmlTableCell::SetCp1252(this->text, str);
    this->floatValue = (float)atof(str);
    this->intValue = (int)strtol(str, 0, 10);
    this->boolValue = (1 == xXmlTableCell::BoolWord(str));
}

XmlTable::XmlTable() : table(0), height(0), width(0)
{
}

XmlTable::~XmlTable()
{
    if (this->Loaded()) {
        this->Unload();
    }
}

// Reads the whole file into memory, then parses it. On a read failure the reason stays in error
// and nothing is loaded.
bool XmlTable::Load(const xString& fn)
{
    x_assert(!Loaded());
    x_assert(!fn.IsEmpty());
    this->filename = fn;
    x_assert(!this->filename.IsEmpty());
    x_assert(table == 0);

    this->error = "";
    std::string data;
    if (!xXmlReadFile(fn.Get(), data, this->error)) {
        x_printf("XmlTable: '%s': %s\n", fn.Get(), this->error.Get());
        x_printf("Can't load file `%s'. Aborting.\n", fn.Get());
        return false;
    }
    return this->Parse(data.data(), data.size());
}

// Same as Load but over a buffer the caller keeps; fn names the table in messages and in
// out-of-range reports.
bool XmlTable::LoadFromMemory(const xString& fn, const char* data, int size)
{
    x_assert(!Loaded());
    x_assert(!fn.IsEmpty());
    x_assert(size >= 0);
    this->filename = fn;
    this->error = "";
    return this->Parse(data, (size_t)size);
}

// A parse failure leaves its reason in error. The raw size goes on to ReadDocument for its size
// check.
bool XmlTable::Parse(const char* data, size_t size)
{
    TiXmlDocument doc;
    if (!xXmlParse(doc, data, size, this->error)) {
        x_printf("XmlTable: '%s': %s\n", this->filename.Get(), this->error.Get());
        x_printf("Can't load file `%s'. Aborting.\n", this->filename.Get());
        return false;
    }
    return this->ReadDocument(doc, size);
}

// Expects a spreadsheet layout: a Workbook root, its first Worksheet, and that sheet's first
// Table, whose ss:ExpandedRowCount and ss:ExpandedColumnCount give the grid. A missing element or
// attribute counts as 0, which fails the load.
bool XmlTable::ReadDocument(const TiXmlDocument& doc, size_t fileSize)
{
    const TiXmlElement* xmlTable = 0;
    const TiXmlElement* workbook = doc.RootElement();
    if (workbook && (0 == strcmp(workbook->Value(), "Workbook"))) {
        const TiXmlElement* worksheet = workbook->FirstChildElement("Worksheet");
        if (worksheet) xmlTable = worksheet->FirstChildElement("Table");
    }
    int h = 0;
    int w = 0;
    if (xmlTable) {
        if (TIXML_SUCCESS != xmlTable->QueryIntAttribute("ss:ExpandedRowCount", &h)) h = 0;
        if (TIXML_SUCCESS != xmlTable->QueryIntAttribute("ss:ExpandedColumnCount", &w)) w = 0;
    }
    if ((h <= 0) || (w <= 0)) {
        x_printf("Invalid xml table measures (Height: %d, Width: %d). Aborting.\n", h, w);
        this->error.Format("the first worksheet's Table declares %d rows of %d columns (ss:ExpandedRowCount, "
                           "ss:ExpandedColumnCount), and a table has at least one of each",
                           h, w);
        return false;
    }
    // The product is taken in 64 bits so huge measures cannot wrap first: 50000 rows of 50000
    // columns is 2.5e9, beyond int.
    if ((int64_t)h * (int64_t)w > (int64_t)MaxCells) {
        x_printf("XmlTable: '%s' declares %d rows of %d columns, more than %d cells. Aborting.\n",
                 this->filename.Get(), h, w, MaxCells);
        this->error.Format("it declares %d rows of %d columns, more than the %d cells a table may hold", h, w,
                           MaxCells);
        return false;
    }
    // The measures are only the file's word: every row it declares takes
    // at least a "<Row/>" of the file and every column a "<Cell/>", so a
    // file too small for them gets no grid of that size.
    const size_t minRowBytes = 6;
    const size_t minCellBytes = 7;
    // Example: a 600-byte file allows at most 100 rows (600 / 6) and 85 columns (600 / 7, rounded
    // down).
    if ((size_t)h > fileSize / minRowBytes || (size_t)w > fileSize / minCellBytes) {
        x_printf("XmlTable: '%s' declares %d rows of %d columns, more than its %u bytes can hold. Aborting.\n",
                 this->filename.Get(), h, w, (uint)fileSize);
        this->error.Format("it declares %d rows of %d columns, more than its %u bytes can hold", h, w,
                           (uint)fileSize);
        return false;
    }

    x_printf("Setting up xml table with height=%d and width=%d.\n", h, w);
    // Every cell starts default-constructed, so any cell the file leaves out keeps XmlTableCell's
    // defaults.
    this->table = new XmlTableCell[h * w];
    x_assert(table != 0);
    this->height = h;
    this->width = w;

    // Rows and cells in document order; whatever lies beyond the declared
    // measures is dropped.
    int row = 0;
    for (const TiXmlElement* xmlRow = xmlTable->FirstChildElement("Row"); xmlRow && (row < h);
         xmlRow = xmlRow->NextSiblingElement("Row"), row++) {
        int col = 0;
        for (const TiXmlElement* xmlCell = xmlRow->FirstChildElement("Cell"); xmlCell && (col < w);
             xmlCell = xmlCell->NextSiblingElement("Cell"), col++) {
            // Only a Data element whose first child is a text node sets the cell. An empty Data,
            // or one holding elements, leaves the defaults.
            const TiXmlElement* data = xmlCell->FirstChildElement("Data");
            const TiXmlNode* text = data ? data->FirstChild() : 0;
            if (text && text->ToText() && text->Value()) {
                const size_t length = strlen(text->Value());
                // A cell that is too long fails the whole load and frees the grid, so a failed
                // load leaves nothing loaded.
                if (length > (size_t)xXmlMaxCellBytes) {
                    this->error.Format("row %d, column %d: a cell of %u bytes, more than the %d bytes a cell may take",
                                       row + 1, col + 1, (uint)length, xXmlMaxCellBytes);
                    x_printf("XmlTable: '%s': %s. Aborting.\n", this->filename.Get(), this->error.Get());
                    this->Unload();
                    return false;
                }
                this->table[row * w + col].Set(text->Value());
            }
        }
    }
    return true;
}

// Also clears filename, so later out-of-range reports name no file.
void XmlTable::Unload()
{
    x_assert(Loaded());
    delete[] this->table;
    this->table = 0;
    this->filename.Clear();
    this->height = 0;
    this->width = 0;
    x_assert(!Loaded());
}

// Every getter reaches the grid through here. With no grid, or an index outside it, x_error names
// the getter. Cells lie row by row, so row 2, column 3 of a 5-wide table is index 13.
const XmlTableCell& XmlTable::CellAt(int row, int column, const char* getter) const
{
    if (!this->table || (row < 0) || (row >= this->height) || (column < 0) || (column >= this->width)) {
        x_error("XmlTable::%s(): cell at row %d, column %d is outside the table '%s' of %d rows and %d columns!\n",
                getter, row, column, this->filename.Get(), this->height, this->width);
    }
    return this->table[row * this->width + column];
}

// Each getter passes its own name, so a bad index is reported against the call that made it.
const xString& XmlTable::GetString(int row, int column) const
{
    return this->CellAt(row, column, "GetString").GetString();
}

int XmlTable::GetInt(int row, int column) const
{
    return this->CellAt(row, column, "GetInt").GetInt();
}

float XmlTable::GetFloat(int row, int column) const
{
    return this->CellAt(row, column, "GetFloat").GetFloat();
}

bool XmlTable::GetBool(int row, int column) const
{
    return this->CellAt(row, column, "GetBool").GetBool();
}
