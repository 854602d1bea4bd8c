/*
 * Tests XmlTable, a grid loaded at the size a worksheet's Table declares, from memory or through
 * the file server. They cover its typed getters, the fatal errors on access outside the grid and
 * on a wrong Load/Unload order, and loads that fail and leave the table unloaded. Failures include
 * bad measures, broken text, and texts or cells past the byte, node, depth and attribute bounds.
 * Loading prints to standard output, so each test captures it, either to check the message or to
 * keep the output quiet.
 */
#include "xml/xmltable.h"
#include "xml/xxmldocument.h"
#include "kernel/kernelfixture.h"
#include "kernel/xfileserver2.h"
#include "support/xtestsupport.h"
#include "support/xtesthostilexml.h"
#include <string>

namespace {

std::string TableDataFile(const char* name)
{
    return std::string(X_TEST_DATA_DIR) + "/xml/" + name;
}

// Shared by the load from memory and the load through an assign, so both must give the same grid
// of globals.xml; row 0 holds the titles.
void CheckGlobals(const XmlTable& t)
{
    ASSERT_TRUE(t.IsLoaded());
    ASSERT_EQ(5, t.Height());
    ASSERT_EQ(2, t.Width());
    EXPECT_STREQ("Name", t.GetString(0, 0).Get());
    EXPECT_STREQ("ProductionFactor", t.GetString(1, 0).Get());
    EXPECT_FLOAT_EQ(1.25f, t.GetFloat(1, 1));
    // The same cell reads 1.25 as a float and 1 as an int.
    EXPECT_EQ(1, t.GetInt(1, 1));
    // The comment between the rows and the one between the cells take no
    // place.
    EXPECT_STREQ("WageDays", t.GetString(2, 0).Get());
    EXPECT_EQ(30, t.GetInt(2, 1));
    // The text arrives in the single-byte code page, not as UTF-8.
    EXPECT_STREQ("Gr\xFCn", t.GetString(3, 0).Get());
    // A cell without Data, and one with an empty Data, read as empty.
    EXPECT_STREQ("", t.GetString(3, 1).Get());
    EXPECT_EQ(0, t.GetInt(3, 1));
    EXPECT_STREQ("", t.GetString(4, 1).Get());
    EXPECT_FALSE(t.GetBool(4, 1));
}

} // namespace

TEST(XmlTable, LoadsDeclaredGridFromMemory)
{
    std::string text = xtest::ReadFile(TableDataFile("globals.xml"));
    XmlTable t;
    EXPECT_FALSE(t.IsLoaded());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(t.LoadFromMemory("globals.xml", text.data(), (int)text.size()));
    std::string out = testing::internal::GetCapturedStdout();
    // The log line names the declared measures, not a count of rows read.
    EXPECT_NE(std::string::npos, out.find("Setting up xml table with height=5 and width=2.\n")) << out;
    CheckGlobals(t);
    EXPECT_STREQ("globals.xml", t.GetFilename().Get());

    // Unload also clears the file name, so a later load starts from nothing.
    t.Unload();
    EXPECT_FALSE(t.IsLoaded());
    EXPECT_EQ(0, t.Height());
    EXPECT_EQ(0, t.Width());
    EXPECT_TRUE(t.GetFilename().IsEmpty());
}

TEST(XmlTable, BooleanWordsAndNoIndexPlacement)
{
    // Four columns are declared. The second cell's ss:Index of 4 is not read: it still lands in
    // column 1, and column 3 gets no cell.
    std::string text =
        "<Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet><Table "
        "ss:ExpandedRowCount=\"1\" ss:ExpandedColumnCount=\"4\"><Row>"
        "<Cell><Data>Ja</Data></Cell><Cell ss:Index=\"4\"><Data>off</Data></Cell>"
        "<Cell><Data>TRUE</Data></Cell>"
        "</Row></Table></Worksheet></Workbook>";
    XmlTable t;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(t.LoadFromMemory("bools", text.data(), (int)text.size()));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(t.GetBool(0, 0));
    // Cells fill the grid in document order.
    EXPECT_STREQ("off", t.GetString(0, 1).Get());
    EXPECT_FALSE(t.GetBool(0, 1));
    EXPECT_TRUE(t.GetBool(0, 2));
    EXPECT_STREQ("", t.GetString(0, 3).Get());
}

TEST(XmlTable, OutOfBoundsAccessIsFatal)
{
    std::string text = xtest::ReadFile(TableDataFile("globals.xml"));
    XmlTable t;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(t.LoadFromMemory("globals.xml", text.data(), (int)text.size()));
    testing::internal::GetCapturedStdout();
    // The expected messages are regular expressions, hence the escaped parentheses.
    X_EXPECT_FATAL(t.GetString(5, 0),
                   "XmlTable::GetString\\(\\): cell at row 5, column 0 is outside the table 'globals.xml' "
                   "of 5 rows and 2 columns");
    // Column 2 of row 0 is not row 1's first cell.
    X_EXPECT_FATAL(t.GetInt(0, 2), "XmlTable::GetInt\\(\\): cell at row 0, column 2 is outside");
    // Negative indices are refused like ones that are too large.
    X_EXPECT_FATAL(t.GetFloat(-1, 0), "XmlTable::GetFloat\\(\\): cell at row -1, column 0 is outside");
    X_EXPECT_FATAL(t.GetBool(1, -1), "XmlTable::GetBool\\(\\): cell at row 1, column -1 is outside");

    // A table that never loaded has the name '' and 0 by 0 cells. Unload needs a loaded table and
    // Load an unloaded one, so a loaded table must be unloaded before it loads again.
    XmlTable empty;
    X_EXPECT_FATAL(empty.GetString(0, 0), "cell at row 0, column 0 is outside the table '' of 0 rows and 0 columns");
    X_EXPECT_FATAL(empty.Unload(), "Loaded\\(\\)");
    X_EXPECT_FATAL(t.LoadFromMemory("again", text.data(), (int)text.size()), "!Loaded\\(\\)");
}

TEST(XmlTable, UnusableFilesStayUnloaded)
{
    // A missing or non-numeric count reads as 0. 100000 x 100000 cells pass the cap of 262144. A
    // 500 x 500 grid is within the cap but more than a 107-byte text can hold. In
    // "<Workbook>\xC3", byte 10, counted from 0, is a UTF-8 sequence cut off at the end.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        { "<Workbook><Worksheet><Table ss:ExpandedColumnCount=\"2\"><Row/></Table></Worksheet></Workbook>",
          "Invalid xml table measures (Height: 0, Width: 2). Aborting.\n" },
        { "<Workbook><Worksheet><Table ss:ExpandedRowCount=\"x\" ss:ExpandedColumnCount=\"-3\"/></Worksheet></Workbook>",
          "Invalid xml table measures (Height: 0, Width: -3). Aborting.\n" },
        { "<Workbook><Worksheet/></Workbook>", "Invalid xml table measures (Height: 0, Width: 0). Aborting.\n" },
        { "<Workbook><Worksheet><Table ss:ExpandedRowCount=\"100000\" ss:ExpandedColumnCount=\"100000\"/>"
          "</Worksheet></Workbook>",
          "more than 262144 cells" },
        // Measures a file of this size cannot hold: a grid of no more cells
        // than the cap, but rows and columns that take no bytes.
        { "<Workbook><Worksheet><Table ss:ExpandedRowCount=\"500\" ss:ExpandedColumnCount=\"500\"/>"
          "</Worksheet></Workbook>",
          "declares 500 rows of 500 columns, more than its 107 bytes can hold" },
        { "<Workbook><Worksheet><Table ss:ExpandedRowCount=\"18\" ss:ExpandedColumnCount=\"1\"/>"
          "</Worksheet></Workbook>",
          "18 rows of 1 columns, more than its 104 bytes can hold" },
        { "<Workbook><Worksheet>", "Can't load file `broken'. Aborting.\n" },
        { "<Workbook>\xC3", "byte 10 is not part of a UTF-8" },
    };
    for (const Case& c : cases) {
        XmlTable t;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(t.LoadFromMemory("broken", c.text, (int)strlen(c.text)));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(t.IsLoaded());
        // Each message need only appear somewhere in the captured output.
        EXPECT_NE(std::string::npos, out.find(c.message)) << out;
    }
}

// The text is bounded before a tree is built (in nodes; elements the grid
// skips cost the tree as much as any), and a cell in bytes.
TEST(XmlTable, TextsAndCellsAreBounded)
{
    // One declared row of two columns. `value` is the cell at row 0, column 1, which messages
    // number one-based as row 1, column 2.
    auto table = [](const std::string& value, const std::string& after) {
        return "<Workbook><Worksheet><Table ss:ExpandedRowCount=\"1\" ss:ExpandedColumnCount=\"2\"><Row>"
               "<Cell><Data>Name</Data></Cell><Cell><Data>" +
               value + "</Data></Cell></Row>" + after + "</Table></Worksheet></Workbook>";
    };
    std::string rows;
    // Each of these empty rows lies past the declared one and is still a node, so together they
    // pass xXmlMaxNodes.
    for (int i = 0; i < xXmlMaxNodes; i++) rows += "<Row/>";
    // Elements nested past the bound beside the table (the parser recursed
    // once a level and ended the program at some 50,000), an element of
    // more attributes than the bound (the parser compares each with those
    // before it), and a tag it took for a node of its own.
    const std::string deep = xtest::NestedElements(50000);
    const std::string attributes = xtest::ElementWithAttributes(xXmlMaxAttributes + 1);
    const struct {
        const char* what;
        std::string text;
        const char* message; // null: loads
    } cases[] = {
        {"a cell at the bound", table(std::string((size_t)xXmlMaxCellBytes, 'a'), ""), nullptr},
        {"one byte past it", table(std::string((size_t)xXmlMaxCellBytes + 1, 'a'), ""),
         "'long': row 1, column 2: a cell of 16385 bytes, more than the 16384 bytes a cell may take"},
        {"rows beyond the declared ones", table("a", rows), "'long': the text would make 1572876 nodes or more"},
        {"deep nesting", table("a", deep), "'long': line 1, column 907: the element '<a' stands 257 levels deep"},
        {"many attributes", table("a", attributes), "'long': line 1, column 589: the tag '<a' has more than the 64"},
        {"a tag that is none", table("a", "<1>"), "'long': line 1, column 148: '<1>' is no tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XmlTable t;
        testing::internal::CaptureStdout();
        const bool loaded = t.LoadFromMemory("long", c.text.data(), (int)c.text.size());
        std::string out = testing::internal::GetCapturedStdout();
        // A case loads exactly when it expects no message.
        EXPECT_EQ(nullptr == c.message, loaded) << out;
        EXPECT_EQ(loaded, t.IsLoaded());
        if (c.message) {
            EXPECT_NE(std::string::npos, out.find(c.message)) << out;
            // The reason stays for the owner's message.
            EXPECT_NE(std::string::npos, std::string(t.GetError().Get()).find(strstr(c.message, ": ") + 2))
                << t.GetError().Get();
        } else {
            // A cell at the bound is kept whole: xXmlMaxCellBytes bytes, 16384.
            EXPECT_EQ(xXmlMaxCellBytes, t.GetString(0, 1).Length());
        }
    }
}

// The kernel fixture provides the file server that resolves assigns.
class XmlTableFile : public KernelTest {};

TEST_F(XmlTableFile, LoadsThroughAssigns)
{
    // Maps the "xmltest:" prefix to the data directory; the trailing '/' is part of the path.
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("xmltest", (std::string(X_TEST_DATA_DIR) + "/xml/").c_str()));
    XmlTable t;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(t.Load("xmltest:globals.xml"));
    testing::internal::GetCapturedStdout();
    CheckGlobals(t);

    XmlTable missing;
    testing::internal::CaptureStdout();
    // The message quotes the path as given, assign and all.
    EXPECT_FALSE(missing.Load("xmltest:missing.xml"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_NE(std::string::npos, out.find("Can't load file `xmltest:missing.xml'. Aborting.\n")) << out;
}
