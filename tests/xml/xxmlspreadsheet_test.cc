#include "xml/xxmlspreadsheet.h"
#include "xml/xxmldocument.h"
#include "kernel/kernelfixture.h"
#include "kernel/xfileserver2.h"
#include "support/xtestsupport.h"
#include "support/xtesteventtables.h"
#include "support/xtesthostilexml.h"
#include <string>
#include <vector>

namespace {

std::string SheetDataFile(const char* name)
{
    return std::string(X_TEST_DATA_DIR) + "/xml/" + name;
}

// A workbook of one worksheet around the given rows.
std::string Workbook(const std::string& rows)
{
    return "<?xml version=\"1.0\"?>\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
           " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
           " <Worksheet ss:Name=\"Sheet\"><Table>\n" +
           rows + "\n </Table></Worksheet>\n</Workbook>\n";
}

bool OpenText(xXmlSpreadSheet& sheet, const std::string& text)
{
    return sheet.OpenFromMemory(text.data(), (int)text.size());
}

// The text is refused with the message, in the log and as the error, and
// before the document tree held any row.
void ExpectRefusedUnbuilt(const std::string& text, const std::string& message)
{
    xXmlSpreadSheet sheet;
    const int64_t before = xXmlSpreadSheet::NumRowsBuilt();
    testing::internal::CaptureStdout();
    const bool opened = OpenText(sheet, text);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(opened);
    EXPECT_NE(std::string::npos, std::string(sheet.GetError().Get()).find(message)) << sheet.GetError().Get();
    EXPECT_NE(std::string::npos, out.find(message)) << out.substr(0, 2000);
    EXPECT_EQ(0, sheet.NumTables());
    EXPECT_EQ(0, xXmlSpreadSheet::NumRowsBuilt() - before);
}

// Checks the shipped workbook fixture, whichever way it was read.
void CheckWorkbook(xXmlSpreadSheet& sheet)
{
    ASSERT_TRUE(sheet.IsOpen());
    ASSERT_EQ(3, sheet.NumTables());
    EXPECT_STREQ("Preise f\xFCr G\xFCter", sheet.GetTable(0)->GetName().Get());
    EXPECT_STREQ("Zweite", sheet.GetTable(1)->GetName().Get());
    EXPECT_STREQ("", sheet.GetTable(2)->GetName().Get());

    const xXmlTable* t = sheet.GetTable(0);
    // The fifth row's first cell is empty: the table ends before it.
    ASSERT_EQ(4, t->NumRows());
    ASSERT_EQ(5, t->NumColumns());
    EXPECT_EQ(0, t->FindColumn("Name"));
    EXPECT_EQ(4, t->FindColumn("Notiz"));
    EXPECT_EQ(-1, t->FindColumn("notiz"));

    // Row 1, by column title.
    EXPECT_STREQ("\xC4pfel", t->Cell(1, "Name").GetText().Get());
    EXPECT_FLOAT_EQ(1.5f, t->Cell(1, "Wert").GetFloat());
    EXPECT_EQ(1, t->Cell(1, "Wert").GetInt());
    EXPECT_TRUE(t->Cell(1, "Aktiv").GetBool());
    const vector4& v = t->Cell(1, "Vektor").GetVector4();
    EXPECT_FLOAT_EQ(1.5f, v.x);
    EXPECT_FLOAT_EQ(2.0f, v.y);
    EXPECT_FLOAT_EQ(3.0f, v.z);
    EXPECT_FLOAT_EQ(0.0f, v.w);
    // Rich text: the texts of the Font elements, those inside bold runs
    // included; text outside them is not part of it.
    EXPECT_STREQ("Sehr gut!", t->Cell(1, "Notiz").GetText().Get());

    // Row 2: ss:Index 3 puts "Nein" in column 2 and the next cell in 3.
    EXPECT_STREQ("Birne", t->CellAt(2, 0).GetText().Get());
    EXPECT_STREQ("<invalid>", t->CellAt(2, 1).GetText().Get());
    EXPECT_EQ(0, t->CellAt(2, 1).GetInt());
    EXPECT_FLOAT_EQ(0.0f, t->CellAt(2, 1).GetFloat());
    EXPECT_FALSE(t->CellAt(2, 1).GetBool());
    EXPECT_STREQ("Nein", t->CellAt(2, 2).GetText().Get());
    EXPECT_FALSE(t->CellAt(2, 2).GetBool());
    EXPECT_STREQ("4 5", t->CellAt(2, 3).GetText().Get());
    EXPECT_FLOAT_EQ(5.0f, t->CellAt(2, 3).GetVector4().y);
    EXPECT_STREQ("<invalid>", t->CellAt(2, 4).GetText().Get());

    // Row 3: cells with ss:Index 0 and -2 are ignored, the euro sign takes
    // its byte of the code page, and the cell beyond the last column is
    // dropped.
    EXPECT_STREQ("Kirsche \x80", t->CellAt(3, 0).GetText().Get());
    EXPECT_EQ(-7, t->CellAt(3, 1).GetInt());
    EXPECT_STREQ("OFF", t->CellAt(3, 2).GetText().Get());
    EXPECT_STREQ("x", t->CellAt(3, 3).GetText().Get());
    EXPECT_STREQ("y", t->CellAt(3, 4).GetText().Get());

    const xXmlTable* second = sheet.GetTable(1);
    ASSERT_EQ(2, second->NumRows());
    ASSERT_EQ(1, second->NumColumns());
    EXPECT_EQ(42, second->Cell(1, "ID").GetInt());

    // A worksheet without Table reads as an empty table.
    EXPECT_EQ(0, sheet.GetTable(2)->NumRows());
    EXPECT_EQ(0, sheet.GetTable(2)->NumColumns());
    EXPECT_EQ(-1, sheet.GetTable(2)->FindColumn("ID"));
}

} // namespace

TEST(XmlSpreadSheet, ReadsWorkbookFromMemory)
{
    std::string text = xtest::ReadFile(SheetDataFile("workbook.xml"));
    ASSERT_FALSE(text.empty());
    xXmlSpreadSheet sheet;
    ASSERT_TRUE(OpenText(sheet, text));
    CheckWorkbook(sheet);
    sheet.Close();
    EXPECT_FALSE(sheet.IsOpen());
    EXPECT_EQ(0, sheet.NumTables());
}

class XmlSpreadSheetFile : public KernelTest {};

TEST_F(XmlSpreadSheetFile, ReadsWorkbookThroughAssigns)
{
    xFileServer2* fs = xFileServer2::Instance();
    ASSERT_TRUE(fs->SetAssign("xmltest", (std::string(X_TEST_DATA_DIR) + "/xml/").c_str()));
    xXmlSpreadSheet sheet;
    sheet.SetFilename("xmltest:workbook.xml");
    ASSERT_TRUE(sheet.Open());
    CheckWorkbook(sheet);
    // The destructor closes.
}

TEST_F(XmlSpreadSheetFile, MissingFileFailsWithMessage)
{
    xXmlSpreadSheet sheet;
    testing::internal::CaptureStdout();
    bool ok = sheet.Open((std::string(X_TEST_DATA_DIR) + "/xml/no-such-file.xml").c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(sheet.IsOpen());
    EXPECT_NE(std::string::npos, out.find("xXmlSpreadSheet failed to open file '")) << out;
    EXPECT_NE(std::string::npos, out.find("no-such-file.xml'!")) << out;
}

TEST(XmlSpreadSheet, MalformedInputFailsWithMessage)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        // Unclosed element: the parser's position and reason are named.
        { "<?xml version=\"1.0\"?>\n<Workbook>\n <Worksheet>\n</Workbook>\n", "line " },
        { "", "failed to open file '<memory>'!" },
        { "<Other><Worksheet/></Other>", "not a Workbook" },
        { "<Workbook a=\"x></Workbook>", "failed to open file" },
        // Bytes that are not UTF-8: a sequence cut off by the end of the
        // file (the parser would read past its buffer), a Latin-1 byte, a
        // stray continuation byte, an overlong form.
        { "<Workbook><Worksheet ss:Name=\"\xC3\xA4\"/></Workbook>\xE2\x82", "byte 46 is not part of a UTF-8" },
        { "<Workbook>\xF0", "byte 10 is not part of a UTF-8" },
        { "<Workbook>K\xE4se</Workbook>", "byte 11 is not part of a UTF-8" },
        { "<Workbook>\x80</Workbook>", "byte 10 is not part of a UTF-8" },
        { "<Workbook>\xC0\xBC</Workbook>", "byte 10 is not part of a UTF-8" },
    };
    for (const Case& c : cases) {
        xXmlSpreadSheet sheet;
        testing::internal::CaptureStdout();
        bool ok = sheet.OpenFromMemory(c.text, (int)strlen(c.text));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok) << c.text;
        EXPECT_FALSE(sheet.IsOpen());
        EXPECT_EQ(0, sheet.NumTables());
        EXPECT_NE(std::string::npos, out.find(c.message)) << out;
    }
    // A 0 byte inside the text is refused, not taken as the end.
    std::string withZero = Workbook("<Row><Cell><Data>a</Data></Cell></Row>");
    withZero.insert(withZero.find("</Table>"), 1, '\0');
    xXmlSpreadSheet sheet;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(OpenText(sheet, withZero));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("0 byte"));
}

TEST(XmlSpreadSheet, CellsAreCappedPerWorkbook)
{
    // A title placed far to the right makes a worksheet of that many
    // cells from a few bytes: up to the cap a workbook opens, beyond it not,
    // and a workbook of many bytes holds no more.
    auto sheetAt = [](int index) {
        return "<Worksheet><Table><Row><Cell ss:Index=\"" + std::to_string(index) +
               "\"><Data>t</Data></Cell></Row></Table></Worksheet>";
    };
    const std::string padding = "<!--" + std::string(2 * xXmlSpreadSheet::MaxCells, ' ') + "-->";
    const struct {
        std::string text;
        const char* message; // null: opens
    } cases[] = {
        {"<Workbook>" + sheetAt(1000) + sheetAt(xXmlSpreadSheet::MaxCells - 1000) + "</Workbook>", nullptr},
        {"<Workbook>" + sheetAt(1000) + sheetAt(xXmlSpreadSheet::MaxCells - 999) + "</Workbook>",
         "takes 262145 cells or more up to its row 1, more than the 262144 cells a workbook may hold (an ss:Index "
         "jumps too far)"},
        {"<Workbook>" + sheetAt(4194304) + "</Workbook>", "takes 4194304 cells or more up to its row 1"},
        {"<Workbook>" + padding + sheetAt(2) + sheetAt(xXmlSpreadSheet::MaxCells) + "</Workbook>",
         "more than the 262144 cells a workbook may hold"},
    };
    for (const auto& c : cases) {
        xXmlSpreadSheet sheet;
        testing::internal::CaptureStdout();
        const bool opened = OpenText(sheet, c.text);
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(nullptr == c.message, opened) << out;
        if (c.message) {
            EXPECT_NE(std::string::npos, out.find(c.message)) << out;
            EXPECT_NE(std::string::npos, std::string(sheet.GetError().Get()).find(c.message));
            EXPECT_EQ(0, sheet.NumTables());
        } else {
            EXPECT_EQ(xXmlSpreadSheet::MaxCells - 1000, sheet.GetTable(1)->NumColumns());
        }
    }
}

// A table of many rows is refused at the row that passes the cap of
// cells, with no tree built; a table at the cap opens. A title row of
// 2,048 columns puts the cap of 262,144 cells at 128 rows. Rows after the
// table's end, or in a comment or CDATA section, or in a second Table of
// the worksheet, are no rows of the table.
TEST(XmlSpreadSheet, LongTablesAreRefusedAtTheRowThatPassesTheCap)
{
    const int columns = 2048;
    const int limit = xXmlSpreadSheet::MaxCells / columns;
    auto table = [&](int rows, const std::string& after) {
        std::string text = "<Row>";
        for (int c = 0; c < columns; c++) text += "<Cell><Data>c" + std::to_string(c) + "</Data></Cell>";
        text += "</Row>\n";
        for (int r = 1; r < rows; r++) text += "<Row><Cell><Data>" + std::to_string(r) + "</Data></Cell></Row>\n";
        return Workbook(text + after);
    };
    std::string lateRows = "<Row><Cell/><Cell><Data>x</Data></Cell></Row>\n";
    for (int r = 0; r < 3 * limit; r++) lateRows += "<Row><Cell><Data>spaet</Data></Cell></Row>\n";
    const std::string hidden = "<!-- <Row><Cell><Data>k</Data></Cell></Row> -->"
                               "<Row><Cell><Data><![CDATA[<Row>]]></Data></Cell></Row>\n";
    const struct {
        const char* what;
        std::string text;
        int rows;  // -1: refused
    } cases[] = {
        {"at the cap", table(limit, ""), limit},
        {"one row past it", table(limit + 1, ""), -1},
        {"ten times as long", table(10 * limit, ""), -1},
        {"at the cap, one row in a comment and one of CDATA", table(limit - 1, hidden), limit},
        {"rows after the table's end", table(limit, lateRows), limit},
        {"a second table", table(limit, "</Table><Table>" + lateRows), limit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xXmlSpreadSheet sheet;
        const int64_t before = xXmlSpreadSheet::NumRowsBuilt();
        testing::internal::CaptureStdout();
        const bool opened = OpenText(sheet, c.text);
        const std::string out = testing::internal::GetCapturedStdout();
        const int64_t built = xXmlSpreadSheet::NumRowsBuilt() - before;
        if (c.rows < 0) {
            EXPECT_FALSE(opened);
            EXPECT_NE(std::string::npos, out.find("worksheet 'Sheet' would hold " + std::to_string(limit + 1) +
                                                  " rows or more of 2048 columns, more than the 262144 cells a "
                                                  "workbook may hold"))
                << out;
            EXPECT_EQ(0, sheet.NumTables());
            EXPECT_EQ(0, built);
        } else {
            ASSERT_TRUE(opened) << out;
            EXPECT_EQ(c.rows, sheet.GetTable(0)->NumRows());
            EXPECT_EQ(columns, sheet.GetTable(0)->NumColumns());
        }
    }
}

// The game's event table has 24 columns: 10,922 rows (the title, the
// events and the end) hold the most cells a workbook may. A longer table
// is refused at the row after those, before any tree is built.
TEST(XmlSpreadSheet, ALongEventTableIsRefusedAtTheRowPastTheCap)
{
    const int limit = xXmlSpreadSheet::MaxCells / 24;
    ASSERT_EQ(10922, limit);
    const struct {
        int events;
        bool opens;
    } cases[] = {{limit - 2, true}, {limit - 1, false}, {limit + 1000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.events);
        const std::string text = xtest::LongEventTable(c.events, false);
        xXmlSpreadSheet sheet;
        const int64_t before = xXmlSpreadSheet::NumRowsBuilt();
        testing::internal::CaptureStdout();
        const bool opened = OpenText(sheet, text);
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.opens) {
            ASSERT_TRUE(opened) << out;
            EXPECT_EQ(limit, sheet.GetTable(0)->NumRows());
            EXPECT_EQ(limit, xXmlSpreadSheet::NumRowsBuilt() - before);
        } else {
            EXPECT_FALSE(opened);
            EXPECT_NE(std::string::npos, out.find("worksheet 'events' would hold 10923 rows or more of 24 columns, "
                                                  "more than the 262144 cells a workbook may hold"))
                << out;
            EXPECT_EQ(0, xXmlSpreadSheet::NumRowsBuilt() - before);
        }
    }
}

// Every row of a worksheet's Table takes cells of the cap, rows the table
// skips included: an empty row, the rows after the table's end (after its
// last row, or after an empty row that ends it early), and the cells an
// "ss:Index" jumps over. Such rows cost the document tree as much as any;
// a workbook whose rows take more cells than the cap is refused before any
// tree is built. "ss:Index" on a row is not read: the row takes its cells.
TEST(XmlSpreadSheet, EveryRowAndCellCountsAgainstTheCap)
{
    const int cap = xXmlSpreadSheet::MaxCells;
    auto repeat = [](const std::string& piece, int n) {
        std::string s;
        s.reserve(piece.size() * (size_t)n);
        for (int i = 0; i < n; i++) s += piece;
        return s;
    };
    // A table of a title and two rows: three cells.
    const std::string table = "<Row><Cell><Data>Name</Data></Cell></Row>\n"
                              "<Row><Cell><Data>a</Data></Cell></Row><Row><Cell><Data>b</Data></Cell></Row>\n";
    const std::string row = "<Row><Cell><Data>x</Data></Cell></Row>";
    const char* const rowsCount = "every row counts, also an empty one and those after the table's end";
    const struct {
        const char* what;
        std::string rows;
        const char* message; // null: opens
    } cases[] = {
        {"empty rows after the last, to the cap", table + repeat("<Row/>", cap - 3), nullptr},
        {"empty rows after the last, one past the cap", table + repeat("<Row/>", cap - 2), rowsCount},
        {"rows after an empty row after the title",
         "<Row><Cell><Data>Name</Data></Cell></Row><Row/>" + repeat(row, cap), rowsCount},
        {"a row of cells without values after the end", table + "<Row/><Row>" + repeat("<Cell/>", cap) + "</Row>",
         rowsCount},
        {"ignored cells count too", table + "<Row>" + repeat("<Cell ss:Index=\"0\"/>", cap) + "</Row>", rowsCount},
        {"a cell placed far out after the end",
         table + "<Row><Cell ss:Index=\"" + std::to_string(cap - 2) + "\"/></Row>",
         "an ss:Index jumps too far"},
        {"a jump within the cap", table + "<Row><Cell ss:Index=\"" + std::to_string(cap - 3) + "\"/></Row>",
         nullptr},
        {"a row's own ss:Index is not read",
         table + "<Row/><Row ss:Index=\"" + std::to_string(2 * cap) + "\"><Cell><Data>c</Data></Cell></Row>",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xXmlSpreadSheet sheet;
        const int64_t before = xXmlSpreadSheet::NumRowsBuilt();
        testing::internal::CaptureStdout();
        const bool opened = OpenText(sheet, Workbook(c.rows));
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.message) {
            EXPECT_FALSE(opened);
            EXPECT_NE(std::string::npos, out.find("worksheet 'Sheet' takes 262145 cells or more")) << out;
            EXPECT_NE(std::string::npos, out.find(c.message)) << out;
            EXPECT_EQ(0, sheet.NumTables());
            EXPECT_EQ(0, xXmlSpreadSheet::NumRowsBuilt() - before);
        } else {
            ASSERT_TRUE(opened) << out;
            EXPECT_EQ(3, sheet.GetTable(0)->NumRows());
            EXPECT_STREQ("b", sheet.GetTable(0)->CellAt(2, 0).GetText().Get());
        }
    }
}

// A cell takes at most xXmlMaxCellBytes of the file, its bytes between its
// tags, in the table or after its end; a longer one is refused before any
// tree is built, and no text is held whole.
TEST(XmlSpreadSheet, ACellIsBounded)
{
    const int most = xXmlMaxCellBytes;
    ASSERT_EQ(16384, most);
    // "<Data>" and "</Data>" take 13 bytes of the cell.
    auto cell = [](int bytes) { return "<Cell><Data>" + std::string((size_t)bytes - 13, 'a') + "</Data></Cell>"; };
    const std::string title = "<Row><Cell><Data>Name</Data></Cell><Cell><Data>Text</Data></Cell></Row>\n";
    const struct {
        const char* what;
        std::string rows;
        int row; // 0: opens
    } cases[] = {
        {"at the bound", title + "<Row><Cell><Data>a</Data></Cell>" + cell(most) + "</Row>", 0},
        {"one byte past it", title + "<Row><Cell><Data>a</Data></Cell>" + cell(most + 1) + "</Row>", 2},
        {"after the table's end", title + "<Row/><Row>" + cell(4 * most) + "</Row>", 3},
        {"in a rich text", title + "<Row><Cell><ss:Data><Font>" + std::string((size_t)most, 'f') +
                               "</Font></ss:Data></Cell></Row>",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xXmlSpreadSheet sheet;
        const int64_t before = xXmlSpreadSheet::NumRowsBuilt();
        testing::internal::CaptureStdout();
        const bool opened = OpenText(sheet, Workbook(c.rows));
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.row) {
            EXPECT_FALSE(opened);
            EXPECT_NE(std::string::npos, out.find("worksheet 'Sheet', row " + std::to_string(c.row) + ": a cell of "))
                << out;
            EXPECT_NE(std::string::npos, out.find("bytes, more than the 16384 bytes a cell may take")) << out;
            EXPECT_EQ(0, xXmlSpreadSheet::NumRowsBuilt() - before);
        } else {
            ASSERT_TRUE(opened) << out;
            EXPECT_EQ(most - 13, sheet.GetTable(0)->CellAt(1, 1).GetText().Length());
        }
    }
}

// A text longer than xXmlMaxBytes is refused before it is looked at, and
// one whose tree would hold more than xXmlMaxNodes nodes before it is
// parsed, wherever the nodes lie: outside the table they are no rows.
TEST(XmlSpreadSheet, TheTextIsBoundedInBytesAndNodes)
{
    const std::string table =
        Workbook("<Row><Cell><Data>Name</Data></Cell></Row><Row><Cell><Data>a</Data></Cell></Row>");
    auto beside = [&table](const std::string& what) {
        std::string text = table;
        return text.insert(text.find("</Worksheet>"), what);
    };
    std::string elements;
    for (int i = 0; i < xXmlMaxNodes; i++) elements += "<a/>";
    // Seven attributes an element: eight nodes.
    std::string attributes;
    for (int i = 0; i < xXmlMaxNodes / 8; i++) attributes += "<a b='' c='' d='' e='' f='' g='' h=''/>";
    const std::string comment = "<!--" + std::string((size_t)xXmlMaxBytes, ' ') + "-->";
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"elements", beside(elements),
         "nodes or more (elements, attributes, texts), more than the 1572864 a table may make"},
        {"attributes", beside(attributes), "more than the 1572864 a table may make"},
        {"a long text", beside(comment),
         "the text has " + std::to_string(table.size() + comment.size()) +
             " bytes, more than the 33554432 bytes a table may take"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefusedUnbuilt(c.text, c.message);
    }
}

namespace {

// A workbook whose start tag stands alone on line 1, `after` beginning
// line 2, then one worksheet of a title and `rows` rows.
std::string WorkbookAfterStart(const std::string& after, int rows, const std::string& cell = "x")
{
    std::string text = "<Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n" + after +
                       "\n<Worksheet ss:Name=\"S\"><Table><Row><Cell><Data>Name</Data></Cell></Row>\n";
    for (int i = 0; i < rows; i++) text += "<Row><Cell><Data>" + cell + "</Data></Cell></Row>\n";
    return text + "</Table></Worksheet></Workbook>\n";
}

using xtest::ElementWithAttributes;
using xtest::NestedElements;

} // namespace

// What the parser would read otherwise than XML, or that passes a bound
// of depth, attributes or a value, is refused before any tree is built,
// with its line, column and what stood there. The parser took "<>" and
// "<1>" for nodes of their own and read on, while the count of cells
// stopped at them: the rows behind them went uncounted.
TEST(XmlSpreadSheet, HostileShapesAreRefusedWithTheirPlace)
{
    const std::string table = Workbook("<Row><Cell><Data>Name</Data></Cell></Row>\n"
                                       "<Row><Cell><Data>a</Data></Cell></Row>");
    auto replace = [&table](const std::string& what, const std::string& with) {
        std::string text = table;
        return text.replace(text.find(what), what.size(), with);
    };
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"<> before rows", WorkbookAfterStart("  <>", 1000), "line 2, column 3: '<>' is no tag: a tag's name"},
        {"<1> before rows", WorkbookAfterStart("<1>", 1000), "line 2, column 1: '<1>' is no tag"},
        {"a blank after '<'", WorkbookAfterStart("< a>", 10), "'< a>' is no tag"},
        {"<> before a long cell", WorkbookAfterStart("<>", 1, std::string(70000, 't')), "'<>' is no tag"},
        {"nesting past the bound", WorkbookAfterStart(NestedElements(xXmlMaxDepth), 1),
         "the element '<a' stands 257 levels deep, more than the 256 levels the elements of a table may nest"},
        {"nesting far past it", WorkbookAfterStart(NestedElements(50000), 1), "stands 257 levels deep"},
        {"attributes past the bound", WorkbookAfterStart(ElementWithAttributes(xXmlMaxAttributes + 1), 1),
         "line 2, column 442: the tag '<a' has more than the 64 attributes an element of a table may have"},
        {"a value past the bound", replace("ss:Name=\"Sheet\"", "ss:Name=\"" + std::string(16385, 'n') + "\""),
         "the value of attribute 'ss:Name' of the tag '<Worksheet' takes 16385 bytes, more than the 16384 bytes a "
         "value of a table may take"},
        {"a second document element", table + "<Workbook/>",
         "a second document element '<Workbook' after the first, which ended on line 8"},
        {"text after the document element", table + "junk<Workbook>", "text outside the document element: 'junk<"},
        {"an end tag of another element", replace("</Data></Cell>", "</Data></Row>"),
         "line 5, column 29: the end tag '</Row>' does not close the element '<Cell>' of line 5"},
        {"an end tag of no element", table + "</Workbook>", "the end tag '</Workbook>' closes no element"},
        {"an unclosed element", table.substr(0, table.find("</Workbook>")),
         "line 2, column 1: the element '<Workbook>' is not closed before the end of the text"},
        {"a tag cut off", table.substr(0, table.find("ss:Name=\"Sheet") + 10),
         "line 4, column 2: the tag '<Worksheet ss:Name=\"S' is not closed before the end"},
        {"an unquoted value", replace("<Cell>", "<Cell ss:Index=3>"),
         "the value of attribute 'ss:Index' of the tag '<Cell' is not in quotes: '3>'"},
        {"an attribute without value", replace("<Table>", "<Table x>"),
         "attribute 'x' of the tag '<Table' has no '=' and value"},
        {"no blank between attributes", replace("<Cell>", "<Cell ss:Index=\"1\"ss:StyleID=\"s\">"),
         "line 5, column 24: 'ss:StyleID=\"...' in the tag '<Cell': its name and each value are followed by a "
         "blank"},
        {"a form feed for a blank", replace("<Cell>", "<Cell\fss:Index=\"1\">"), "'\\x0Css:Index=\"1...' in the tag"},
        {"a U+FEFF for a blank", replace("<Cell>", "<Cell \xEF\xBB\xBFss:Index=\"1\">"),
         "'\xEF\xBB\xBFss:Index=...' in the tag '<Cell'"},
        {"an attribute twice", replace("<Cell>", "<Cell ss:Index=\"1\" ss:Index=\"9\">"),
         "attribute 'ss:Index' is given twice in the tag '<Cell'"},
        {"a '/' not at the end", replace("<Table>", "<Table / >"), "a '/' in the tag '<Table' that '>' does not"},
        {"junk in an end tag", replace("</Table>", "</Table x>"), "'x>' in the end tag '</Table'"},
        {"'<' in a value", replace("ss:Name=\"Sheet\"", "ss:Name=\"a<b\""),
         "a '<' in the value of attribute 'ss:Name' of the tag '<Worksheet'"},
        // The parser reads "&#" to the next ';' wherever it stands, over
        // tags and quotes.
        {"a reference over a tag", replace(">a<", ">&#1<b>#65;<"), "'&#1<b>#65;' is no reference XML allows"},
        {"a reference over a quote", replace("<Cell>", "<Cell ss:Index=\"&#x\"x33;\">"),
         "'&#x\"x33;' is no reference"},
        {"a bare '&'", replace(">a<", ">a & b<"), "'& b</Data></Cell...' is no reference"},
        {"a reference to no character", replace(">a<", ">&#0;<"), "'&#0;' is no reference"},
        {"an unknown entity", replace(">a<", ">&nbsp;<"), "'&nbsp;' is no reference"},
        {"']]>' in text", replace(">a<", ">a]]>b<"), "']]>' in text"},
        {"a comment cut off", table + "<!-- open", "the comment '<!-- open' is not closed before the end"},
        {"'--' in a comment", replace("<Table>", "<Table><!-- a -- b -->"), "'--' inside a comment"},
        {"a CDATA section cut off", replace(">a<", "><![CDATA[a<"), "the CDATA section '<![CDATA[a</Data>"},
        {"a CDATA section outside the document", "<![CDATA[x]]>" + table,
         "a CDATA section outside the document element"},
        {"a '>' in a processing instruction", replace("<Table>", "<Table><?pi a=\">\"?>"),
         "a '>' inside the processing instruction '<?pi', which ends at '?>'"},
        {"a processing instruction without name", replace("<Table>", "<Table><? x?>"),
         "'<? x?>' is no processing instruction"},
        {"an xml- instruction", "<?xml-stylesheet href=\"a\"?>" + table.substr(table.find('\n') + 1),
         "a processing instruction named 'xml-stylesheet'"},
        {"a late declaration", replace("<Table>", "<Table><?xml version=\"1.0\"?>"),
         "an XML declaration that does not stand at the very start of the text"},
        {"a declaration of another encoding", replace("?>", " encoding=\"ISO-8859-1\"?>"),
         "line 1, column 1: the XML declaration names the encoding 'ISO-8859-1': a table is read as UTF-8"},
        {"a declaration without version", "<?xml encoding=\"UTF-8\"?>" + table.substr(table.find('\n')),
         "the XML declaration '<?xml encoding=\"UTF-8\"?>' does not read"},
        {"a DOCTYPE with an internal subset", replace("<Workbook", "<!DOCTYPE Workbook [<!ENTITY e \"x\">]><Workbook"),
         "a DOCTYPE with an internal subset"},
        {"a '>' in a DOCTYPE's literal", replace("<Workbook", "<!DOCTYPE Workbook SYSTEM \"a>b\"><Workbook"),
         "the DOCTYPE '<!DOCTYPE Workbook SYSTEM \"a>' does not read"},
        {"a DOCTYPE inside the document", replace("<Table>", "<Table><!DOCTYPE Table>"),
         "a DOCTYPE after the document element began"},
        {"another '<!'", replace("<Table>", "<Table><!ELEMENT x ANY>"),
         "'<!ELEMENT x ANY>' is no comment, CDATA section or DOCTYPE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefusedUnbuilt(c.text, c.message);
    }
}

// Up to the bounds, and with every construct XML has that the parser
// reads alike, a workbook reads as written: a byte order mark, "\r\n",
// the declaration with blanks and single quotes, a spreadsheet program's
// instruction, a DOCTYPE, comments and instructions anywhere, references
// in values, CDATA, blanks and line ends inside tags, elements nested to
// the bound in a rich text, an element of the most attributes, a name of
// the longest value.
TEST(XmlSpreadSheet, EveryConstructReadsAsWrittenUpToTheBounds)
{
    std::string attributes;
    for (int i = 0; i < xXmlMaxAttributes; i++) attributes += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    // Workbook, Worksheet, Table, Row, Cell and ss:Data: the rich text's
    // Font stands at the bound.
    const int richLevels = xXmlMaxDepth - 6;
    std::string rich;
    for (int i = 1; i < richLevels; i++) rich += "<B>";
    rich += "<Font>tief</Font>";
    for (int i = 1; i < richLevels; i++) rich += "</B>";
    const std::string longName(xXmlMaxAttributeBytes, 'n');
    const std::string text =
        "\xEF\xBB\xBF<?xml version = '1.0' encoding='utf-8' standalone=\"yes\" ?>\r\n"
        "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
        "<!DOCTYPE Workbook SYSTEM 'book.dtd'>\r\n"
        "<!-- vorher --><?pi?>\r\n"
        "<Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
        " ><Worksheet\r\n\tss:Name = 'K&#228;se &amp; &#x42;rot' ><Table >\r\n"
        "<Row><!-- a --><Cell\r\n><Data>Name</Data ></Cell><?x y?><Cell><Data>Text</Data></Cell></Row\t>\r\n"
        "<Row><Cell" + attributes + "><Data><![CDATA[<b>&]]></Data></Cell>"
        "<Cell><ss:Data>" + rich + "</ss:Data></Cell></Row>\r\n"
        "<Row><Cell ss:Index=\"&#50;\"><Data>&lt;zwei&gt; &quot;&apos;</Data></Cell></Row>\r\n"
        "</Table></Worksheet><Worksheet ss:Name=\"" + longName + "\"/></Workbook>\r\n"
        "<!-- nachher --> <?pi danach?>\r\n";
    xXmlSpreadSheet sheet;
    testing::internal::CaptureStdout();
    const bool opened = OpenText(sheet, text);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(opened) << out;
    ASSERT_EQ(2, sheet.NumTables());
    const xXmlTable* t = sheet.GetTable(0);
    EXPECT_STREQ("K\xE4se & Brot", t->GetName().Get());
    ASSERT_EQ(3, t->NumRows());
    ASSERT_EQ(2, t->NumColumns());
    EXPECT_STREQ("<b>&", t->CellAt(1, 0).GetText().Get());
    EXPECT_STREQ("tief", t->CellAt(1, 1).GetText().Get());
    // "ss:Index" read from a reference.
    EXPECT_STREQ("<invalid>", t->CellAt(2, 0).GetText().Get());
    EXPECT_STREQ("<zwei> \"'", t->CellAt(2, 1).GetText().Get());
    EXPECT_EQ(xXmlMaxAttributeBytes, sheet.GetTable(1)->GetName().Length());
}

TEST(XmlSpreadSheet, WorkbookWithoutWorksheetsHasNoTables)
{
    xXmlSpreadSheet sheet;
    std::string text = "<Workbook><Styles/></Workbook>";
    testing::internal::CaptureStdout();
    ASSERT_TRUE(OpenText(sheet, text));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, sheet.NumTables());
    X_EXPECT_FATAL(sheet.GetTable(0), "XELVAR ASSERTION");
}

TEST(XmlSpreadSheet, TitleRowDecidesColumns)
{
    // An empty title in the middle (left out, the next one placed by
    // ss:Index, or written as an empty cell) still counts as a column.
    const char* rows =
        "<Row><Cell><Data>A</Data></Cell><Cell ss:Index=\"3\"><Data>C</Data></Cell><Cell/>"
        "<Cell><Data>E</Data></Cell></Row>\n"
        "<Row><Cell><Data>1</Data></Cell><Cell><Data>2</Data></Cell><Cell><Data>3</Data></Cell>"
        "<Cell><Data>4</Data></Cell><Cell><Data>5</Data></Cell><Cell><Data>6</Data></Cell></Row>\n"
        "<Row><Cell><Data>7</Data></Cell></Row>\n"
        "<Row/>\n"
        "<Row><Cell><Data>8</Data></Cell></Row>";
    xXmlSpreadSheet sheet;
    ASSERT_TRUE(OpenText(sheet, Workbook(rows)));
    const xXmlTable* t = sheet.GetTable(0);
    EXPECT_EQ(5, t->NumColumns());
    // A row without cells ends the table like an empty first cell.
    EXPECT_EQ(3, t->NumRows());
    EXPECT_STREQ("<invalid>", t->CellAt(0, 1).GetText().Get());
    EXPECT_EQ(2, t->FindColumn("C"));
    EXPECT_EQ(4, t->FindColumn("E"));
    EXPECT_EQ(3, t->Cell(1, "C").GetInt());
    EXPECT_EQ(5, t->Cell(1, "E").GetInt());
    EXPECT_STREQ("<invalid>", t->Cell(2, "E").GetText().Get());
}

TEST(XmlSpreadSheet, CellTextsAreTakenAsWritten)
{
    const char* rows =
        "<Row><Cell><Data>T</Data></Cell><Cell><Data>U</Data></Cell><Cell><Data>V</Data></Cell></Row>\n"
        "<Row><Cell><Data> two  blanks </Data></Cell>"
        "<Cell><Data>line&#10;break</Data></Cell>"
        "<Cell><Data>   </Data></Cell></Row>\n"
        "<Row><Cell><Data><![CDATA[<b>&]]></Data></Cell><Cell><Data>&lt;&amp;&#228;</Data></Cell>"
        "<Cell><Data ss:Type=\"String\"/></Cell></Row>";
    xXmlSpreadSheet sheet;
    ASSERT_TRUE(OpenText(sheet, Workbook(rows)));
    const xXmlTable* t = sheet.GetTable(0);
    ASSERT_EQ(3, t->NumRows());
    EXPECT_STREQ(" two  blanks ", t->CellAt(1, 0).GetText().Get());
    EXPECT_STREQ("line\nbreak", t->CellAt(1, 1).GetText().Get());
    // Blanks only, or no text at all: the cell is empty.
    EXPECT_STREQ("<invalid>", t->CellAt(1, 2).GetText().Get());
    EXPECT_STREQ("<b>&", t->CellAt(2, 0).GetText().Get());
    EXPECT_STREQ("<&\xE4", t->CellAt(2, 1).GetText().Get());
    EXPECT_STREQ("<invalid>", t->CellAt(2, 2).GetText().Get());
}

TEST(XmlSpreadSheet, OutOfTableAccessIsFatal)
{
    std::string text = xtest::ReadFile(SheetDataFile("workbook.xml"));
    xXmlSpreadSheet sheet;
    ASSERT_TRUE(OpenText(sheet, text));
    xXmlTable* t = sheet.GetTable(0);
    // Column 5 of row 0 would be row 1's first cell in a flat index.
    X_EXPECT_FATAL(t->CellAt(0, 5), "row 0, column 5 is outside the table '.*' of 4 rows and 5 columns");
    X_EXPECT_FATAL(t->CellAt(4, 0), "row 4, column 0 is outside");
    X_EXPECT_FATAL(t->CellAt(-1, 2), "row -1, column 2 is outside");
    X_EXPECT_FATAL(t->Cell(9, "Name"), "row 9, column 0 is outside");
    X_EXPECT_FATAL(t->Cell(1, "Nope"), "xXmlTable::Cell: invalid column title 'Nope'!");
    X_EXPECT_FATAL(sheet.GetTable(3), "XELVAR ASSERTION");
}

TEST(XmlTableCell, TypedValues)
{
    struct Case {
        const char* text;
        bool b;
        int i;
        float f;
        float v[4];
    } cases[] = {
        { "ja", true, 0, 0.0f, { 0, 0, 0, 0 } },
        { "Nein", false, 0, 0.0f, { 0, 0, 0, 0 } },
        { "1", false, 1, 1.0f, { 1, 0, 0, 0 } },
        { "yes", true, 0, 0.0f, { 0, 0, 0, 0 } },
        { "NO", false, 0, 0.0f, { 0, 0, 0, 0 } },
        { "Ein", true, 0, 0.0f, { 0, 0, 0, 0 } },
        { "aus", false, 0, 0.0f, { 0, 0, 0, 0 } },
        { "oN", true, 0, 0.0f, { 0, 0, 0, 0 } },
        { "off", false, 0, 0.0f, { 0, 0, 0, 0 } },
        { "WAHR", true, 0, 0.0f, { 0, 0, 0, 0 } },
        { "falsch", false, 0, 0.0f, { 0, 0, 0, 0 } },
        { "True", true, 0, 0.0f, { 0, 0, 0, 0 } },
        { "false", false, 0, 0.0f, { 0, 0, 0, 0 } },
        { "jaa", false, 0, 0.0f, { 0, 0, 0, 0 } },
        { "", false, 0, 0.0f, { 0, 0, 0, 0 } },
        { "1.5, 2 3", false, 1, 1.5f, { 1.5f, 2, 3, 0 } },
        { ",, 7,", false, 0, 0.0f, { 7, 0, 0, 0 } },
        { "1 2 3 4 5", false, 1, 1.0f, { 1, 2, 3, 4 } },
        { "-0.25e1x", false, 0, -2.5f, { -2.5f, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        xXmlTableCell cell;
        cell.Set(c.text);
        EXPECT_STREQ(c.text, cell.GetText().Get());
        EXPECT_EQ(c.b, cell.GetBool());
        EXPECT_EQ(c.i, cell.GetInt());
        EXPECT_FLOAT_EQ(c.f, cell.GetFloat());
        const vector4& v = cell.GetVector4();
        EXPECT_FLOAT_EQ(c.v[0], v.x);
        EXPECT_FLOAT_EQ(c.v[1], v.y);
        EXPECT_FLOAT_EQ(c.v[2], v.z);
        EXPECT_FLOAT_EQ(c.v[3], v.w);
    }
    // Setting again replaces every value.
    xXmlTableCell cell;
    EXPECT_STREQ("<invalid>", cell.GetText().Get());
    cell.Set("1 2 3 4");
    cell.Set("yes");
    EXPECT_TRUE(cell.GetBool());
    EXPECT_FLOAT_EQ(0.0f, cell.GetVector4().x);
}

namespace {

// The nodes of a tree and their attributes.
int64_t TreeNodes(const TiXmlNode* node)
{
    int64_t n = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        n += 1 + TreeNodes(child);
        if (const TiXmlElement* e = child->ToElement()) {
            for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) n++;
        }
    }
    return n;
}

} // namespace

// The count that bounds a text before it is parsed is never below the
// nodes the parser makes of it, whatever the text (the parser goes on over
// much that is no well-formed XML, and a tree it leaves behind at an error
// took its memory too): quoted '>', comments, CDATA, declarations, text
// between elements, and texts of random markup characters.
TEST(XmlDocument, TheNodeCountIsNeverBelowTheTree)
{
    std::vector<std::string> texts = {
        "<a b=\"x>y\" c='>'>t<b/>u</a>",
        "<a><!-- < > --><![CDATA[ <x> ]]>v</a>",
        "<?xml version=\"1.0\"?><!DOCTYPE a [ <!ELEMENT a ANY> ]><a>&lt;&amp;</a>",
        "<a>x<b>y</b>z</a>",
        "<a\n  b = \"1\"\n c=\"2\" >  </a>",
        "<a>< b>t</a>",
        "<a b=c d=e/>",
        "<a><?pi x?>t<!x>u</a>",
    };
    // Random texts of markup characters, the same every run.
    const char alphabet[] = "<<<>>//==\"'  ab!-?[]&;\n";
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int i = 0; i < 20000; i++) {
        std::string t = "<a>";
        const int length = 1 + (int)(next() % 40);
        for (int k = 0; k < length; k++) t += alphabet[next() % (sizeof(alphabet) - 1)];
        texts.push_back(t + "</a>");
    }
    for (const std::string& t : texts) {
        TiXmlDocument doc;
        doc.Parse(t.c_str(), 0, TIXML_ENCODING_UTF8);
        ASSERT_GE(xXmlCountNodes(t.data(), t.size()), TreeNodes(&doc)) << t;
    }
}

TEST(XmlTableCell, Utf8ToCp1252)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        { "plain ASCII", "plain ASCII" },
        { "\xC3\xA4", "\xE4" },                     // a-umlaut
        { "Gr\xC3\xBC\xC3\x9F" "e", "Gr\xFC\xDF" "e" },
        { "\xC2\xA0|\xC3\xBF", "\xA0|\xFF" },       // the ends of the page
        // the characters the code page has where Latin-1 has controls
        { "\xE2\x82\xAC 5", "\x80 5" },             // euro sign
        { "\xE2\x80\x9E" "a\xE2\x80\x9C \xE2\x80\x9A" "b\xE2\x80\x98", "\x84" "a\x93 \x82" "b\x91" },
        { "\xE2\x80\x99\xE2\x80\x93\xE2\x80\x94\xE2\x80\xA6", "\x92\x96\x97\x85" },  // ’ – — …
        { "\xC5\xA0\xC5\x93\xC5\xB8\xE2\x84\xA2", "\x8A\x9C\x9F\x99" },  // S caron, oe, Y diaeresis, TM
        { "\xC2\x81\xC2\x80", "\x81?" },          // C1 controls: only where the page has no character
        { "\xC5\x81", "?" },                        // two bytes beyond the page
        { "\xE2\x82\xAD", "?" },                    // three bytes beyond the page
        { "a\xF0\x9F\x98\x80" "b", "a?b" },         // four bytes
        { "\xF8\x88\x80\x80\x80!", "?!" },          // five bytes
        { "\xFC\x84\x80\x80\x80\x80!", "?!" },      // six bytes
        { "x\x80y\xFEz\xFF", "x\x80y\xFEz\xFF" },   // stray bytes stay
        { "a\xC3", "a?" },                          // cut off at the end
        { "a\xE2\x82", "a?" },
        { "\xC0\x80z", "?z" },                      // an overlong zero
    };
    for (const Case& c : cases) {
        char buf[64];
        x_strncpy(buf, c.in, sizeof(buf));
        int len = xXmlUtf8ToCp1252(buf);
        EXPECT_STREQ(c.out, buf) << c.in;
        EXPECT_EQ((int)strlen(c.out), len);
    }
}

TEST(XmlTableCell, OverlongTextIsCut)
{
    std::string longText(70000, 'a');
    xXmlTableCell cell;
    testing::internal::CaptureStdout();
    cell.Set(longText.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ((int)xString::MaxLength, cell.GetText().Length());
    EXPECT_NE(std::string::npos, out.find("is cut")) << out;
}
