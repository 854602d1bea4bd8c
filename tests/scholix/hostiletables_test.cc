//------------------------------------------------------------------------------
//  Shipped tables of hostile shapes at the start of a level: each is
//  refused as a broken shipped table is, through the fatal path with the
//  table's name and the reason, never an assertion or a crash. The data
//  folder of each case is the shipped one with that table replaced.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "support/xtesteventtables.h"
#include "support/xtesthostilexml.h"
#include "support/xtestsupport.h"
#include "kernel/xfileserver2.h"
#include "xml/xxmldocument.h"
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Makes `folder` a data folder of links to the shipped one, but for the
// table `table` (in "tables"), which holds `text`.
bool MakeDataFolderWithTable(const std::string& folder, const std::string& table, const std::string& text)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path to(folder), from(X_HOME_DIR "/data");
    fs::create_directories(to / "tables", ec);
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        if ("tables" != e.path().filename()) fs::create_directory_symlink(e.path(), to / e.path().filename(), ec);
        if (ec) return false;
    }
    for (const fs::directory_entry& e : fs::directory_iterator(from / "tables", ec)) {
        if (table != e.path().filename()) fs::create_symlink(e.path(), to / "tables" / e.path().filename(), ec);
        if (ec) return false;
    }
    xtest::WriteFile((to / "tables" / table).string(), text);
    return !ec;
}

// The text with `what` put right after the start tag of its Workbook.
std::string AfterWorkbookStart(std::string text, const std::string& what)
{
    return text.insert(text.find('>', text.find("<Workbook")) + 1, what);
}

} // namespace

class HostileShippedTableTest : public GameTest {
protected:
    xtest::TempDir dir;
};

TEST_F(HostileShippedTableTest, TheLevelStartRefusesItWithTheReason)
{
    auto shipped = [](const char* table) { return xtest::ReadFile(std::string(X_HOME_DIR "/data/tables/") + table); };
    // An event whose ticker text is longer than an engine string: behind
    // "<>" its cells went uncounted, and the locale server's line for the
    // text it lacks ended the start in an assertion.
    std::string longTicker = xtest::LongEventTable(1, false);
    longTicker.insert(longTicker.find("</Row>", longTicker.find(xtest::EventRowName(1))),
                      "<Cell ss:Index=\"14\"><Data ss:Type=\"String\">" + std::string(70000, 't') + "</Data></Cell>");
    const std::string deep = xtest::NestedElements(50000);
    const std::string attributes = xtest::ElementWithAttributes(xXmlMaxAttributes + 1);
    const struct {
        const char* table;
        std::string text;
        const char* message;
    } cases[] = {
        {"events.xml", AfterWorkbookStart(longTicker, "<>"),
         "EventManager::ParseEventTable\\(\\): File `data:tables/events.xml' is no readable workbook: line 3, column "
         "[0-9]+: '<>' is no tag"},
        {"prices.xml", AfterWorkbookStart(shipped("prices.xml"), "<1>"),
         "GameMaster::LoadPrices\\(\\): File `data:tables/prices.xml' is no readable workbook: line [0-9]+, column "
         "[0-9]+: '<1>' is no tag"},
        {"globals.xml", AfterWorkbookStart(shipped("globals.xml"), deep),
         "GameMaster::LoadGlobalSettings\\(\\): File `data:tables/globals.xml' could not be loaded: line [0-9]+, "
         "column [0-9]+: the element '<a' stands 257 levels deep, more than the 256 levels"},
        {"buildings.xml", AfterWorkbookStart(shipped("buildings.xml"), attributes),
         "File `data:tables/buildings.xml' is no readable workbook: line [0-9]+, column [0-9]+: the tag '<a' has more "
         "than the 64 attributes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string folder = dir.File(c.table);
        if (std::string("events.xml") == c.table) {
            std::string error;
            ASSERT_TRUE(xtest::MakeEventDataFolder(folder, X_HOME_DIR "/data", c.text, error)) << error;
        } else {
            ASSERT_TRUE(MakeDataFolderWithTable(folder, c.table, c.text));
        }
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("data", (folder + "/").c_str()));
        X_EXPECT_FATAL(app->LevelLoad("smalltown"), c.message);
    }
}
