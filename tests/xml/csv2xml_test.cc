// The authoring tool content/csv2xml (Python 3) against both readers.
#include "xml/xxmlspreadsheet.h"
#include "xml/xmltable.h"
#include "support/xtestprocess.h"
#include "support/xtestsupport.h"
#include <string>
#include <vector>

namespace {

std::string DataFile(const char* name)
{
    return std::string(X_TEST_DATA_DIR) + "/xml/" + name;
}

bool HavePython()
{
    return xtest::HaveProgram("python3");
}

// Runs the tool with the arguments; returns its exit status and its
// standard error in `err`.
int RunTool(const std::vector<std::string>& args, std::string& err)
{
    std::vector<std::string> argv = {"python3", std::string(X_HOME_DIR) + "/content/csv2xml"};
    argv.insert(argv.end(), args.begin(), args.end());
    xtest::RunResult r = xtest::Run(argv);
    err = r.err;
    return r.status;
}

} // namespace

TEST(Csv2Xml, WorkbookReadsBack)
{
    if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
    xtest::TempDir dir;
    std::string out = dir.File("tables.xml");
    std::string err;
    ASSERT_EQ(0, RunTool({"-o", out, DataFile("prices.csv"), "Stufen=" + DataFile("level.csv")}, err));
    // The L with stroke is no character of the code page: the tool says
    // so. The euro sign, quotation marks and dash are.
    EXPECT_NE(std::string::npos, err.find(": U+0141 outside Windows-1252")) << err;

    std::string text = xtest::ReadFile(out);
    xXmlSpreadSheet sheet;
    ASSERT_TRUE(sheet.OpenFromMemory(text.data(), (int)text.size()));
    ASSERT_EQ(2, sheet.NumTables());
    const xXmlTable* prices = sheet.GetTable(0);
    EXPECT_STREQ("prices", prices->GetName().Get());
    ASSERT_EQ(5, prices->NumRows());
    ASSERT_EQ(4, prices->NumColumns());
    EXPECT_STREQ("\xC4pfel", prices->Cell(1, "Name").GetText().Get());
    EXPECT_FLOAT_EQ(1.5f, prices->Cell(1, "Preis").GetFloat());
    EXPECT_TRUE(prices->Cell(1, "Aktiv").GetBool());
    EXPECT_STREQ("rot, gr\xFCn", prices->Cell(1, "Notiz").GetText().Get());
    EXPECT_FALSE(prices->Cell(2, "Aktiv").GetBool());
    EXPECT_STREQ("<invalid>", prices->Cell(2, "Notiz").GetText().Get());
    EXPECT_STREQ("K\xE4se", prices->Cell(3, "Name").GetText().Get());
    EXPECT_STREQ("<invalid>", prices->Cell(3, "Preis").GetText().Get());
    EXPECT_TRUE(prices->Cell(3, "Aktiv").GetBool());
    EXPECT_STREQ("zwei\nZeilen", prices->Cell(3, "Notiz").GetText().Get());
    EXPECT_STREQ("\x84" "5 \x80\x93 \x96 ? & <mehr>", prices->Cell(4, "Notiz").GetText().Get());

    const xXmlTable* level = sheet.GetTable(1);
    EXPECT_STREQ("Stufen", level->GetName().Get());
    ASSERT_EQ(3, level->NumRows());
    // The byte order mark of the CSV file is not part of the first title.
    EXPECT_EQ(0, level->FindColumn("Level"));
    EXPECT_EQ(4, level->Cell(2, "LevelTaskset").GetInt());
    EXPECT_STREQ("S\xFC" "d", level->Cell(2, "ReNaFlaeche").GetText().Get());

    // The simple table reads the first worksheet by its declared size;
    // empty cells keep their places.
    XmlTable grid;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(grid.LoadFromMemory("tables.xml", text.data(), (int)text.size()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(5, grid.Height());
    EXPECT_EQ(4, grid.Width());
    EXPECT_STREQ("", grid.GetString(3, 1).Get());
    EXPECT_STREQ("Ein", grid.GetString(3, 2).Get());
    EXPECT_EQ(3, grid.GetInt(4, 1));
}

TEST(Csv2Xml, StrictRefusesRowsTheReaderWouldLose)
{
    if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
    xtest::TempDir dir;
    std::string out = dir.File("gap.xml");
    std::string err;
    EXPECT_EQ(1, RunTool({"-s", "-o", out, DataFile("gap.csv")}, err));
    EXPECT_NE(std::string::npos, err.find("the first cell is empty: the table ends here")) << err;
    EXPECT_TRUE(xtest::ReadFile(out).empty());

    // Without -s the workbook is written, and the reader stops where the
    // tool said it would.
    ASSERT_EQ(0, RunTool({"-o", out, DataFile("gap.csv")}, err));
    std::string text = xtest::ReadFile(out);
    xXmlSpreadSheet sheet;
    ASSERT_TRUE(sheet.OpenFromMemory(text.data(), (int)text.size()));
    EXPECT_EQ(2, sheet.GetTable(0)->NumRows());
}
