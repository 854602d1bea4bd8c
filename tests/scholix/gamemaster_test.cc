//------------------------------------------------------------------------------
//  The game master: construction, global and level settings, the display
//  calendar, the data-file check and the cheated mark; the shipped tables.
//------------------------------------------------------------------------------
#include "platform/os/xosfile.h"
#include "scholix/economyfixture.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gametime.h"
#include "scholix/buildings/population.h"
#include "scholix/economy/crctable.h"
#include "kernel/xcrc.h"
#include "kernel/xkernelserver.h"
#include "support/xtestprocess.h"
#include <cstdio>
#include <cstdlib>
#include <deque>

namespace {
// A list with no files: the data counts as intact.
const CrcTableEntry kNoFiles[1] = {{"", 0}};

using Rows = std::vector<std::vector<std::string>>;
}

// Fixture that builds the clock, the population and the game master under "/game/game" with an
// empty data-file list. Each table a test writes goes into a temporary folder.
class GameMasterTest : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        // The list is set before the master is created, because a new master's cheated state
        // follows the list in place then (see DataCheckTest).
        GameMaster::SetDataFileList(kNoFiles, 0);
        // The clock and population are created before the master. Global settings parsed by the
        // master land in them, as GlobalSettingsApplyByName checks through GetDayInReal,
        // GetUpdateDays and GetMaxChange.
        gt = static_cast<GameTime*>(ks->New("gametime", "/game/game/time"));
        population = static_cast<Population*>(ks->New("population", "/game/game/population"));
        gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
    }
    void TearDown() override
    {
        // Clears the list so the next test does not start with this one's.
        GameMaster::SetDataFileList(nullptr, 0);
        EconomyTest::TearDown();
    }
    // Writes a table into the temporary folder; its path.
    std::string Table(const std::string& name, const Rows& rows)
    {
        std::string path = dir.File(name);
        // Workbook turns the rows into the file format that the table readers load; the first row
        // holds the column titles.
        xtest::WriteFile(path, Workbook(rows));
        return path;
    }
    void ParseGlobals(const Rows& rows)
    {
        // Loading only reads the table; the values take effect in ParseGlobalSettings, so both
        // calls are needed.
        gm->LoadGlobalSettings(xString(Table("globals.xml", rows).c_str()));
        gm->ParseGlobalSettings();
    }

    xtest::TempDir dir;
    GameTime* gt = nullptr;
    Population* population = nullptr;
    GameMaster* gm = nullptr;
};

TEST_F(GameMasterTest, ConstructionValues)
{
    // The values a newly created master and population hold before any table is read.
    EXPECT_EQ(25, gm->GetCurrentWage());
    EXPECT_EQ(25, gm->GetLastPayedWage());
    EXPECT_FLOAT_EQ(0.1f, gm->GetProductionFactor());
    EXPECT_EQ(30, gm->GetMaintenanceDays());
    EXPECT_EQ(30, gm->GetWageDays());
    EXPECT_EQ(120, gm->GetStatisticSnapshotDays());
    EXPECT_EQ(1, gm->GetEventFireIntervall());
    EXPECT_EQ(0, gm->GetBadSnapshotsPerWarning());
    EXPECT_EQ(0, gm->GetStartYear());
    EXPECT_EQ(0, gm->GetNumLevels());
    EXPECT_FALSE(gm->GlobalSettingsLoaded());
    EXPECT_FALSE(gm->PricesLoaded());
    EXPECT_FALSE(gm->IsCheated());
    EXPECT_EQ(7, population->GetUpdateDays());
    EXPECT_FLOAT_EQ(0.05f, population->GetMaxChange());
    EXPECT_EQ(-1, population->GetWorkersLastYear());
    // The town totals are read through the population's script commands and are all zero with no
    // town loaded.
    for (const char* total : {"getnumpeopleintown", "getnumlivingspaceintown", "getnumworkplacesintown",
                              "getnumworkersintown"}) {
        xArg result;
        EXPECT_TRUE(Command(population, total, {}, nullptr, &result));
        EXPECT_EQ(0, result.GetI()) << total;
    }
    // A second game master cannot be created while this one exists; NewNoFail yields null instead
    // of failing.
    EXPECT_EQ(nullptr, ks->NewNoFail("gamemaster", "/second"));
    // Asking about marketability before prices are loaded is fatal.
    X_EXPECT_FATAL(gm->IsMarketable(4), "this->PricesLoaded\\(\\)");
}

TEST_F(GameMasterTest, GlobalSettingsApplyByName)
{
    ParseGlobals({{"Name", "Wert"}, {"WageDays", "7"}});
    EXPECT_EQ(7, gm->GetWageDays());
    ParseGlobals({{"Name", "Wert"},
                  {"ProductionFactor", "0.5"},
                  {"DayTimeInSeconds", "0.01"},
                  {"PopulationUpdateDays", "3"},
                  {"PopulationMaxChange", "0.25"},
                  {"ResidenceUpgradeFactor", "-2.5"},
                  {"EventFireIntervall", "4"},
                  {"WageDays", "8"},
                  {"WageDays", "9"}});
    // A later row of the same name wins.
    EXPECT_EQ(9, gm->GetWageDays());
    EXPECT_FLOAT_EQ(0.5f, gm->GetProductionFactor());
    // A day of 0.01 seconds is the shortest accepted, as the fatal case for 0.001 shows.
    EXPECT_FLOAT_EQ(0.01f, (float)gt->GetDayInReal());
    EXPECT_EQ(3, population->GetUpdateDays());
    EXPECT_FLOAT_EQ(0.25f, population->GetMaxChange());
    // A negative upgrade factor is accepted.
    EXPECT_FLOAT_EQ(-2.5f, gm->GetResidenceUpgradeFactor());
    EXPECT_EQ(4, gm->GetEventFireIntervall());
    // Rows that are missing keep their values.
    EXPECT_EQ(30, gm->GetMaintenanceDays());

    // A table of titles only changes nothing.
    ParseGlobals({{"Name", "Wert"}});
    // A table with titles alone leaves the values of the last parse in place.
    EXPECT_EQ(9, gm->GetWageDays());
    EXPECT_EQ(3, population->GetUpdateDays());
}

TEST_F(GameMasterTest, BadGlobalSettingsAreFatal)
{
    std::string file = dir.File("globals.xml");
    // Each case writes one table and expects a fatal message containing the text. The parentheses
    // escaped elsewhere show these texts are matched as patterns.
    const struct {
        Rows rows;
        std::string fatal;
    } cases[] = {
        {{{"Name", "Wert"}, {"WageDays", "0"}}, "v > 0"},
        {{{"Name", "Wert"}, {"ProductionFactor", "0"}}, "f > 0.0f"},
        {{{"Name", "Wert"}, {"PopulationUpdateDays", "-1"}}, "numDays > 0"},
        {{{"Name", "Wert"}, {"PopulationMaxChange", "0"}}, "val > 0.0f"},
        {{{"Name", "Wert"}, {"StatisticSnapshotDays", "0"}}, "d > 0"},
        {{{"Name", "Wert"}, {"BadSnapshotsPerWarning", "0"}}, "v >= 1"},
        {{{"Name", "Wert"}, {"wagedays", "7"}}, "Unknown attribute name in '" + file + "': wagedays!"},
        // A table without a value column, and a day so short that one frame
        // would run thousands of days.
        {{{"Name"}, {"WageDays"}}, "the table '" + file + "' has 1 column"},
        {{{"Name", "Wert"}, {"DayTimeInSeconds", "0.001"}},
         "DayTimeInSeconds in '" + file + "' is 0.001; a game day lasts at least 0.01 seconds"},
    };
    for (const auto& c : cases) {
        // The name in the first data row labels a failing case.
        X_EXPECT_FATAL(ParseGlobals(c.rows), c.fatal) << c.rows[1][0];
    }
    // A missing file is fatal already at loading, before any parse.
    X_EXPECT_FATAL(gm->LoadGlobalSettings(xString(dir.File("none.xml").c_str())), "none.xml' could not be loaded");
}

TEST_F(GameMasterTest, LevelSettings)
{
    // The title row has no SelectTaskset3, so the select task sets stop after the second column.
    std::string first = Table("level1.xml", {{"Level", "LevelTaskset", "SelectTaskset1", "SelectTaskset2",
                                              "SelectTaskset4", "ReNaFlaeche", "TecTreeLimit"},
                                             {"0", "5", "11", "12", "14", "rena01_00", ""},
                                             {"1", "6", "21", "", "24", "rena01_01", "Genetik"}});
    // Loading starts at level 0, so the getters below read the first data row.
    EXPECT_TRUE(gm->LoadLevelSettings(xString(first.c_str())));
    ASSERT_EQ(2, gm->GetNumLevels());
    EXPECT_EQ(5, gm->GetLevelTaskset());
    // Column 3 is missing, so column 4 is never read.
    ASSERT_EQ(2, gm->GetNumSelectTaskSets());
    EXPECT_EQ(11, gm->GetSelectTaskSet(0));
    EXPECT_EQ(12, gm->GetSelectTaskSet(1));
    EXPECT_STREQ("rena01_00", gm->GetReNaAreaName().Get());
    EXPECT_STREQ("", gm->GetTechTreeLimit().Get());
    // In level 1 the empty SelectTaskset2 cell reads as 0, and the empty limit of level 0 gives
    // way to "Genetik".
    gm->SetCurrentLevel(1);
    EXPECT_EQ(6, gm->GetLevelTaskset());
    EXPECT_EQ(0, gm->GetSelectTaskSet(1));
    EXPECT_STREQ("Genetik", gm->GetTechTreeLimit().Get());
    // Indexes beyond the counts are fatal: select task set 2 of 2, and level 2 of 2.
    X_EXPECT_FATAL(gm->GetSelectTaskSet(2), "i >= 0 && i < this->GetNumSelectTaskSets\\(\\)");
    X_EXPECT_FATAL(gm->SetCurrentLevel(2), "level >= 0 && level < this->GetNumLevels\\(\\)");

    // Loading again replaces the levels and starts at the first.
    std::string second = Table("level2.xml", {{"Level", "LevelTaskset", "ReNaFlaeche", "TecTreeLimit"},
                                              {"7", "8", "nord", ""}});
    EXPECT_TRUE(gm->LoadLevelSettings(xString(second.c_str())));
    EXPECT_EQ(1, gm->GetNumLevels());
    EXPECT_EQ(0, gm->GetCurrentLevel());
    EXPECT_EQ(8, gm->GetLevelTaskset());
    // The second table has no SelectTaskset columns, so no select task sets remain from the first
    // load.
    EXPECT_EQ(0, gm->GetNumSelectTaskSets());
    EXPECT_STREQ("nord", gm->GetReNaAreaName().Get());

    // An empty area cell leaves the level without an area name, as an
    // empty limit leaves it without a limit.
    std::string noArea = Table("level3.xml", {{"Level", "LevelTaskset", "ReNaFlaeche", "TecTreeLimit"},
                                              {"7", "8", "", ""}});
    EXPECT_TRUE(gm->LoadLevelSettings(xString(noArea.c_str())));
    EXPECT_STREQ("", gm->GetReNaAreaName().Get());
    EXPECT_STREQ("", gm->GetTechTreeLimit().Get());

    std::string missing = dir.File("nothere.xml");
    // The message embeds the path. Its parentheses are escaped because the text is matched as a
    // pattern.
    X_EXPECT_FATAL(gm->LoadLevelSettings(xString(missing.c_str())),
                   "GameMaster::LoadLevelSettings\\(\\): File `" + missing + "' could not be found.");
    std::string noRenaColumn = Table("level3.xml", {{"Level", "LevelTaskset", "TecTreeLimit"}, {"0", "1", ""}});
    // A table without the ReNaFlaeche column is fatal.
    X_EXPECT_FATAL(gm->LoadLevelSettings(xString(noRenaColumn.c_str())), "invalid column title 'ReNaFlaeche'");
}

TEST_F(GameMasterTest, DisplayDates)
{
    // Internal year 0 is shown as this start year.
    gm->SetStartYear(2010);
    // Each internal clock with the shown year, month and day. Internal year 1 is shown as February
    // 2010 and internal year 12 as January 2011, so each internal year is one shown month.
    const struct {
        GameTimeStamp clock;
        int year, month, day;
    } cases[] = {
        {GameTimeStamp(3.5, 0, 1, 1), 2010, 1, 0},
        {GameTimeStamp(0.0, 0, 1, 6), 2010, 1, 1},   // half a displayed day rounds up
        {GameTimeStamp(0.0, 0, 1, 5), 2010, 1, 0},
        {GameTimeStamp(0.0, 1, 1, 0), 2010, 2, 0},   // day count 336
        {GameTimeStamp(0.0, 12, 1, 0), 2011, 1, 0},  // day count 4032
    };
    for (const auto& c : cases) {
        GameTimeStamp shown = gm->InternalToDisplayDate(c.clock);
        EXPECT_EQ(c.year, shown.GetYear()) << c.clock.GetDayCount();
        EXPECT_EQ(c.month, shown.GetMonth()) << c.clock.GetDayCount();
        EXPECT_EQ(c.day, shown.GetDay()) << c.clock.GetDayCount();
        // The shown date carries no clock seconds, whatever the internal clock held.
        EXPECT_EQ(0.0, shown.GetSystemTime());
    }
    // The string form gives the day, the German month name and the year.
    EXPECT_STREQ("1 Februar 2010",
                 GameTime::TimeStampToString(gm->InternalToDisplayDate(GameTimeStamp(0.0, 1, 1, 0))).Get());
    // A negative start year is fatal.
    X_EXPECT_FATAL(gm->SetStartYear(-1), "startYear >= 0");
}

//------------------------------------------------------------------------------
//  data-file checksums

class DataCheckTest : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        // "home:" points at the temporary folder, so the list's relative names resolve to the
        // files written below.
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("home", (dir.Path() + "/").c_str()));
        // Three data files, each recorded with the checksum of its content.
        Add("data/tables/globals.xml", "Name,Wert\n");
        Add("data/buildings/markt.x", "new markt\n");
        Add("levels/testlevel_0", "level\n");
    }
    void TearDown() override
    {
        GameMaster::SetDataFileList(nullptr, 0);
        EconomyTest::TearDown();
    }
    void Add(const std::string& name, const std::string& content)
    {
        std::string path = dir.Path();
        // Makes every parent folder in turn: for "data/tables/globals.xml" it makes "data" and
        // then "data/tables".
        for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
            xFileServer2::Instance()->MakePath((path + "/" + name.substr(0, slash)).c_str());
        }
        xtest::WriteFile(dir.File(name), content);
        xCrc crc;
        names.push_back(name);
        // The entry keeps a pointer into the name string. A deque's push_back never moves existing
        // elements, so the earlier entries' pointers stay valid.
        entries.push_back(CrcTableEntry{names.back().c_str(),
                                        crc.Checksum(reinterpret_cast<const uchar*>(content.data()),
                                                     (uint)content.size())});
    }
    // A new game master over the fixture's files.
    bool OpenGameIsCheated()
    {
        // Each call installs the list and creates a fresh master, which reports its data check.
        GameMaster::SetDataFileList(entries.data(), (int)entries.size());
        xRoot* gm = ks->New("gamemaster", "/game/game/master");
        bool cheated = static_cast<GameMaster*>(gm)->IsCheated();
        // Released so the next call can create a master again; only one may exist at a time.
        gm->Release();
        return cheated;
    }

    xtest::TempDir dir;
    std::deque<std::string> names;
    std::vector<CrcTableEntry> entries;
};

TEST_F(DataCheckTest, ChangedOrMissingFilesMarkTheGameCheated)
{
    EXPECT_FALSE(OpenGameIsCheated());

    // One changed byte.
    xtest::WriteFile(dir.File("data/buildings/markt.x"), "new marku\n");
    // Cleared so the log check sees only this master's messages.
    log.text.clear();
    EXPECT_TRUE(OpenGameIsCheated());
    EXPECT_TRUE(log.Has("data file 'data/buildings/markt.x' differs")) << log.text;
    xtest::WriteFile(dir.File("data/buildings/markt.x"), "new markt\n");
    // Restoring the content makes the next master report the data intact again.
    EXPECT_FALSE(OpenGameIsCheated());

    // One deleted file.
    std::remove(dir.File("data/tables/globals.xml").c_str());
    log.text.clear();
    EXPECT_TRUE(OpenGameIsCheated());
    EXPECT_TRUE(log.Has("'data/tables/globals.xml' is missing")) << log.text;

    // The check does not stop at the first difference.
    xtest::WriteFile(dir.File("levels/testlevel_0"), "changed\n");
    log.text.clear();
    EXPECT_TRUE(OpenGameIsCheated());
    // Both the missing file and the changed file are logged by one check.
    EXPECT_TRUE(log.Has("'data/tables/globals.xml' is missing")) << log.text;
    EXPECT_TRUE(log.Has("'levels/testlevel_0' differs")) << log.text;
}

// Files just written are read at every check (a write in the same clock
// tick would not move their stamp); settled files are read once and then
// known by their stamps.
TEST_F(DataCheckTest, OnlySettledFilesAreKnownByTheirStamps)
{
    int before = CrcTable::FilesRead();
    EXPECT_FALSE(OpenGameIsCheated());
    EXPECT_FALSE(OpenGameIsCheated());
    // Just written, all three files are read at both checks, one read per file per check.
    EXPECT_EQ(before + 2 * (int)entries.size(), CrcTable::FilesRead());

    // Same size, same modification time: the status change still tells.
    xtest::WriteFile(dir.File("data/buildings/markt.x"), "new marky\n");
    // The content is changed but keeps the same length.
    EXPECT_TRUE(OpenGameIsCheated());

    xFileServer2* fs = xFileServer2::Instance();
    // A table built without arguments holds the shipped list, with names under "home:".
    CrcTable shipped;
    shipped.Check(fs);
    const bool modified = shipped.IsModified();
    // Files missing or changed in the last moments are read at every check.
    auto countUnsettled = [&] {
        int n = 0;
        for (int i = 0; i < shipped.GetNumFiles(); i++) {
            xString path("home:");
            path.Append(shipped.GetFileName(i));
            xOsFileStamp stamp;
            if (!xOsGetFileStamp(fs->ManglePath(path.Get()).Get(), stamp) || !stamp.settled) n++;
        }
        return n;
    };
    // Here "home:" is the fixture's folder: its files are fresh, the
    // others missing, and both are read again.
    const int unsettled = countUnsettled();
    // Under the temporary home every shipped entry is missing or freshly written, so all count as
    // unsettled.
    EXPECT_EQ(shipped.GetNumFiles(), unsettled);
    before = CrcTable::FilesRead();
    shipped.Check(fs);
    EXPECT_EQ(modified, shipped.IsModified());
    // The second check reads exactly the unsettled files and reaches the same verdict.
    EXPECT_EQ(before + unsettled, CrcTable::FilesRead());

    // The shipped files are read again only while they are fresh (CI
    // regenerates some just before the tests) or missing: the files
    // unsettled after the second check were so at the first, and those
    // settled before the first check stayed known.
    ASSERT_TRUE(fs->SetAssign("home", (std::string(X_HOME_DIR) + "/").c_str()));
    const int unsettledAtStart = countUnsettled();
    shipped.Check(fs);
    const bool shippedModified = shipped.IsModified();
    before = CrcTable::FilesRead();
    shipped.Check(fs);
    const int reread = CrcTable::FilesRead() - before;
    EXPECT_EQ(shippedModified, shipped.IsModified());
    // Files still unsettled after the second check were read again, so the reread count is at
    // least their number.
    EXPECT_LE(countUnsettled(), reread);
    // Files settled before the first check are known by their stamps, so no more are reread than
    // were unsettled then.
    EXPECT_LE(reread, unsettledAtStart);
    // At least one shipped file must be settled and therefore skipped.
    EXPECT_LT(reread, shipped.GetNumFiles());
}

TEST_F(DataCheckTest, CheatedFlagAndModifiedData)
{
    GameMaster::SetDataFileList(entries.data(), (int)entries.size());
    GameMaster* gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
    EXPECT_FALSE(gm->IsCheated());
    // With intact data the cheated mark can be set by hand.
    gm->SetCheated(true);
    EXPECT_TRUE(gm->IsCheated());
    gm->Release();

    xtest::WriteFile(dir.File("levels/testlevel_0"), "");
    gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
    // With a changed file, clearing the mark does not take: the game still reads as cheated.
    gm->SetCheated(false);
    EXPECT_TRUE(gm->IsCheated());
    EXPECT_TRUE(gm->IsDataModified());
}

TEST_F(DataCheckTest, TableLookups)
{
    CrcTable table(entries.data(), (int)entries.size());
    EXPECT_FALSE(table.IsModified());
    EXPECT_TRUE(table.HasChecksum(xString("data/buildings/markt.x")));
    EXPECT_EQ(entries[1].crc, table.GetChecksum(xString("data/buildings/markt.x")));
    // Names are compared with case, so "Markt.x" is unknown.
    EXPECT_FALSE(table.HasChecksum(xString("data/buildings/Markt.x")));
    X_EXPECT_FATAL(table.GetChecksum(xString("markt.x")), "HasChecksum\\(fn\\)");
    // Adding a name already in the table is fatal, as is asking for a checksum the table lacks.
    X_EXPECT_FATAL(table.AddChecksum(xString("levels/testlevel_0"), 1), "!HasChecksum\\(fn\\)");
}

//------------------------------------------------------------------------------
//  the shipped data

class ShippedDataTest : public GameMasterTest {};

TEST_F(ShippedDataTest, ChecksumListMatchesThePresentFiles)
{
    CrcTable table;
    // The shipped list has 64 entries in a fixed order, spot-checked at five places.
    ASSERT_EQ(64, table.GetNumFiles());
    EXPECT_STREQ("levels/testlevel_0", table.GetFileName(0).Get());
    EXPECT_STREQ("data/scripts/scholixskin.tcl", table.GetFileName(2).Get());
    EXPECT_STREQ("data/tables/buildings.xml", table.GetFileName(10).Get());
    EXPECT_STREQ("data/buildings/baum_savannengruppe_1.x", table.GetFileName(16).Get());
    EXPECT_STREQ("data/buildings/wohnhaus_02.x", table.GetFileName(63).Get());

    // A fresh build knows the checksum of every data file that is there.
    xFileServer2* fs = xFileServer2::Instance();
    int present = 0;
    for (int i = 0; i < table.GetNumFiles(); i++) {
        xString path("home:");
        path.Append(table.GetFileName(i));
        uint crc = 0;
        // Only files present under "home:" are compared; the rest are skipped.
        if (fs->Checksum(fs->ManglePath(path.Get()).Get(), crc)) {
            present++;
            EXPECT_EQ(table.GetChecksum(table.GetFileName(i)), crc) << table.GetFileName(i).Get();
        }
    }
    // At least two listed files must be there and match.
    EXPECT_GE(present, 2);
}

TEST_F(ShippedDataTest, TablesLoadThroughTheReaders)
{
    gm->LoadGlobalSettings(xString("data:tables/globals.xml"));
    gm->ParseGlobalSettings();
    EXPECT_GT(gm->GetProductionFactor(), 0.0f);
    // The shipped day length is not below the shortest the reader accepts.
    EXPECT_GE(gt->GetDayInReal(), GameTime::MinDayInReal);

    EXPECT_TRUE(gm->LoadLevelSettings(xString("data:tables/level.xml")));
    // The shipped level table has five levels, all with the same area and at least one select task
    // set.
    ASSERT_EQ(5, gm->GetNumLevels());
    for (int level = 0; level < 5; level++) {
        gm->SetCurrentLevel(level);
        EXPECT_STREQ("rena01_00", gm->GetReNaAreaName().Get());
        EXPECT_GT(gm->GetNumSelectTaskSets(), 0);
    }
}

// The committed workbooks are what the generator makes of their CSV
// sources, so an edit of one without the other shows here.
TEST(ShippedTables, WorkbooksMatchTheirSources)
{
    // The generator is a Python script, so without python3 the test is skipped, not failed.
    if (!xtest::HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    xtest::TempDir dir;
    std::string home(X_HOME_DIR);
    // The price table repeats the title "JA" by design, so its warnings are
    // no errors.
    const struct {
        const char* table;
        bool strict;
    } tables[] = {{"globals", true},       {"level", true},          {"locale", true}, {"prices", false},
                  {"communication", true}, {"productvisuals", true}, {"sound", true},
                  {"eventsdata", true},    {"eventslocale", true},   {"tasksets", true},
                  {"buildings", true}};
    for (const auto& t : tables) {
        const char* table = t.table;
        std::string out = dir.File(std::string(table) + ".xml");
        std::vector<std::string> argv = {"python3", home + "/content/csv2xml"};
        if (t.strict) argv.push_back("-s");
        // Arguments: the generator, "-s" when strict, then the output file and the CSV source.
        argv.insert(argv.end(), {"-o", out, home + "/content/tables/" + table + ".csv"});
        const xtest::RunResult run = xtest::Run(argv);
        // The generator's error output is shown only for strict runs, where warnings count as
        // errors.
        ASSERT_EQ(0, run.status) << xtest::Join(argv) << "\n" << (t.strict ? run.err : "");
        // The committed workbook must equal the freshly generated one byte for byte.
        EXPECT_EQ(xtest::ReadFile(home + "/data/tables/" + table + ".xml"), xtest::ReadFile(out)) << table;
    }
}
