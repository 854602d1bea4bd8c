//------------------------------------------------------------------------------
//  The event manager's tables: reading the event table (names, numbers,
//  column texts, the split tables and their fallback), the faults it
//  refuses, the task sets, the integrity check and the knowledge totals.
//
//  Each test writes its own small tables as SpreadsheetML into a temporary
//  "data:" folder; the game master's communications and the structure
//  templates are the shipped ones.
//------------------------------------------------------------------------------
#include "locale/xlocaleserver.h"
#include "scholix/gamefixture.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gametime.h"
#include "shell/scholixserver.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structure.h"
#include "scholix/buildings/structurespecialization.h"
#include "kernel/xfileserver2.h"
#include "base/xcodepage.h"
#include "xml/xxmldocument.h"
#include "xml/xxmlspreadsheet.h"
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>
#include <map>
#include <set>

namespace {
// One row of the event table by column title; missing columns are empty
// cells.
typedef std::map<std::string, std::string> EventRow;

const char* const kEventColumns[] = {
    "Event Name",         "Year",
    "Delay",              "Loopcount",
    "Loopdelay",          "Event Type",
    "KOVAL",              "Preconditions",
    "Preactions",         "Positive Effects",
    "Negative Effects",   "Retries",
    "Vorher Wer",         "Vorher Ticker",
    "Vorher Sprache",     "Vorher Voiceover",
    "Danach Positiv Wer", "Danach Positiv Ticker",
    "Danach Positiv Sprache", "Danach Positiv Voiceover",
    "Danach Negativ Wer", "Danach Negativ Ticker",
    "Danach Negativ Sprache", "Danach Negativ Voiceover",
};

// The event table as the spreadsheet holds it: the title row, then one row
// per event.
std::string EventTable(const std::vector<EventRow>& rows)
{
    std::vector<std::vector<std::string>> table(1);
    for (const char* title : kEventColumns) table[0].push_back(title);
    for (const EventRow& r : rows) {
        std::vector<std::string> cells;
        for (const char* title : kEventColumns) {
            auto it = r.find(title);
            cells.push_back(it == r.end() ? "" : it->second);
        }
        table.push_back(cells);
    }
    return Workbook(table);
}

EventRow Task(const std::string& name, const std::string& type = "Renaturierung")
{
    return {{"Event Name", name}, {"Event Type", type}, {"KOVAL", "-1"}};
}

EventRow Direkt(const std::string& name)
{
    return {{"Event Name", name}, {"Event Type", "Direkt"}};
}

EventRow With(EventRow r, const std::string& column, const std::string& value)
{
    r[column] = value;
    return r;
}

unsigned FixedSeed()
{
    return 4711u;
}
}

class EventTablesTest : public GameTest {
protected:
    void SetUp() override
    {
        // The game's managers, each on its own: the game stays closed.
        GameTest::SetUp();
        server = app;
        ASSERT_TRUE(ks->New("gametime", "/game/game/time"));
        gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
        gm->LoadCommunications(xString("data:tables/communication.xml"));
        xRoot* root = ks->New("xroot", "/game/game/infrastructure/refstructures");
        StructureFactory* factory =
            static_cast<StructureFactory*>(ks->New("structurefactory", "/game/game/infrastructure/builders/factory"));
        factory->SetRootOfStructures(root);
        factory->LoadStructures(xString("data:tables/buildings.xml"));

        // From here on "data:" is the test's own folder.
        mkdir(dir.File("tables").c_str(), 0755);
        mkdir(dir.File("sounds").c_str(), 0755);
        mkdir(dir.File("sounds/speech").c_str(), 0755);
        xFileServer2* fs = xFileServer2::Instance();
        ASSERT_TRUE(fs->SetAssign("data", (dir.Path() + "/").c_str()));
        ASSERT_TRUE(fs->SetAssign("sound", (dir.Path() + "/sounds/").c_str()));
        Write("tables/level.xml", {{"Level", "LevelTaskset", "SelectTaskset1", "SelectTaskset2", "ReNaFlaeche",
                                    "TecTreeLimit"},
                                   {"0", "1", "11", "12", "rena01_00", ""}});
        gm->LoadLevelSettings(xString("data:tables/level.xml"));
        em = static_cast<EventManager*>(ks->New("eventmanager", "/game/game/event"));
        // The application that forces a select task set, as the game hands it.
        em->SetHost(server);
        EventManager::SetSeedClock(FixedSeed);
    }
    void TearDown() override
    {
        EventManager::SetSeedClock(nullptr);
        GameTest::TearDown();
    }

    void Write(const std::string& name, const std::vector<std::vector<std::string>>& rows)
    {
        xtest::WriteFile(dir.File(name), Workbook(rows));
    }
    void WriteEvents(const std::vector<EventRow>& rows, const char* name = "tables/events.xml")
    {
        xtest::WriteFile(dir.File(name), EventTable(rows));
    }
    // Task sets "Set 1" (the level's), "Set 11" and "Set 12" (its select
    // sets), row by row.
    void WriteTaskSets(const std::vector<std::vector<std::string>>& rows)
    {
        std::vector<std::vector<std::string>> table = {{"Set 1", "Set 11", "Set 12"}};
        table.insert(table.end(), rows.begin(), rows.end());
        Write("tables/tasksets.xml", table);
    }
    void WriteVoiceOver(const std::string& name) { xtest::WriteFile(dir.File("sounds/" + name + ".wav"), "RIFF"); }

    Event* Find(const char* name) { return em->FindEvent(xString(name)); }
    Event::State State(const char* name)
    {
        Event* e = Find(name);
        EXPECT_TRUE(e) << name;
        return e ? e->GetState() : Event::Inactive;
    }
    // Opens the event manager over the table and loads the task sets.
    void OpenAndLoad(const std::vector<EventRow>& rows)
    {
        WriteEvents(rows);
        em->Open();
        em->LoadTaskSets();
    }

    xtest::TempDir dir;
    ScholixServer* server = nullptr;
    GameMaster* gm = nullptr;
    EventManager* em = nullptr;
};

//------------------------------------------------------------------------------
//  reading the table

TEST_F(EventTablesTest, RowsBecomeEventsWithNamesNumbersAndFields)
{
    WriteVoiceOver("speech/intro");
    WriteEvents({
        With(With(With(With(With(With(Task("12 Wasser,klar_sauber"), "Year", "2"), "Delay", "3.5"), "Loopcount", "3"),
                       "Loopdelay", "56"),
                  "Retries", "2"),
             "KOVAL", "7"),
        With(With(Direkt("Begruessung"), "Preconditions", "money>100;eventright=\"4 Sofort\""),
             "Preactions", "audio=speech/intro;playermoney=-500"),
        Task("3\tAcker", "Landwirtschaft"),
        Task("4 Sofort", "TaskableDirect"),
    });
    ASSERT_TRUE(em->Open());
    EXPECT_TRUE(em->IsOpen());
    ASSERT_EQ(4, em->GetNumEvents());

    const Event& task = em->GetEvent(0);
    EXPECT_STREQ("12 Wasser;klar;sauber", task.GetName().Get());
    EXPECT_EQ(12, task.GetNumber());
    EXPECT_EQ(Event::Renaturierung, task.GetType());
    EXPECT_EQ(Event::Inactive, task.GetState());
    EXPECT_EQ(2, task.GetDate().GetYear());
    EXPECT_EQ(0, task.GetDate().GetMonth());
    EXPECT_DOUBLE_EQ(3.5, task.GetDelay());
    EXPECT_EQ(3, task.GetMaxLoopCount());
    EXPECT_EQ(3, task.GetLoopCount());
    EXPECT_EQ(56, task.GetLoopDelay());
    EXPECT_EQ(2, task.GetRetries());
    EXPECT_EQ(7, task.GetKovalPage());

    const Event& direkt = em->GetEvent(1);
    EXPECT_EQ(-1, direkt.GetNumber());
    EXPECT_EQ(Event::Waiting, direkt.GetState());
    EXPECT_EQ(0, direkt.GetKovalPage());
    ASSERT_EQ(2, direkt.GetPreconditions().Size());
    EXPECT_STREQ("4 Sofort", direkt.GetPreconditions()[1].argument.Get());
    ASSERT_EQ(2, direkt.GetPreActions().Size());
    EXPECT_EQ(-500, direkt.GetPreActions()[1].value);

    EXPECT_EQ(3, em->GetEvent(2).GetNumber());
    EXPECT_EQ(Event::Landwirtschaft, em->GetEvent(2).GetType());

    EXPECT_EQ(&em->GetEvent(3), em->FindEventByNumber(4));
    EXPECT_EQ(&em->GetEvent(0), em->FindEventByNumber(12));
    EXPECT_EQ(nullptr, em->FindEventByNumber(-1));  // Direkt events have no number
    EXPECT_EQ(nullptr, em->FindEventByNumber(5));
    EXPECT_EQ(&em->GetEvent(1), Find("Begruessung"));
    EXPECT_EQ(nullptr, Find("begruessung"));

    em->Close();
    EXPECT_FALSE(em->IsOpen());
    EXPECT_EQ(0, em->GetNumEvents());
}

// The rows are read once; each game gets them as the table has them, and
// a changed table or new locale texts are read again.
TEST_F(EventTablesTest, RowsAreReadOnceWhileTableAndTextsStay)
{
    WriteEvents({Direkt("Begruessung"), Task("3 Acker", "Landwirtschaft")});
    int reads = EventManager::NumTableReads();
    em->Open();
    EXPECT_EQ(reads + 1, EventManager::NumTableReads());
    Find("Begruessung")->SetState(Event::Fired);
    Find("3 Acker")->SetLoopCount(0);
    em->Close();

    em->Open();
    EXPECT_EQ(reads + 1, EventManager::NumTableReads());
    ASSERT_EQ(2, em->GetNumEvents());
    EXPECT_EQ(Event::Waiting, State("Begruessung"));
    EXPECT_EQ(Event::Inactive, State("3 Acker"));
    em->Close();

    WriteEvents({Direkt("Begruessung"), Task("4 Acker", "Landwirtschaft")});
    em->Open();
    EXPECT_EQ(reads + 2, EventManager::NumTableReads());
    EXPECT_TRUE(Find("4 Acker"));
    em->Close();

    // A locale table that adds texts may name one the rows missed.
    xtest::WriteFile(dir.File("tables/more.xml"), Workbook({{"ID", "Text"}, {"ev neu", "Neu"}}));
    xLocaleServer::Instance()->AddLocaleTable("data:tables/more.xml");
    em->Open();
    EXPECT_EQ(reads + 3, EventManager::NumTableReads());
}

TEST_F(EventTablesTest, ColumnTextsOverrideOrFollowTheEffectColumns)
{
    typedef Event::Action A;
    xtest::WriteFile(dir.File("tables/eventslocale.xml"),
                     Workbook({{"ID", "Text"}, {"ev ticker", "Neuigkeit"}, {"ev text", "Gr\xc3\xbc\xc3\x9f Gott"}}));
    WriteVoiceOver("speech/spaeter");
    EventRow row = Direkt("Nachricht");
    row["Preactions"] = "picture=alt;ticker=roh;playermoney=1";
    row["Vorher Wer"] = "prof";
    row["Vorher Ticker"] = "ev ticker";
    row["Vorher Sprache"] = "ev text";
    row["Danach Positiv Ticker"] = "ev fehlt";
    row["Danach Negativ Voiceover"] = "speech/spaeter";
    WriteEvents({row}, "tables/eventsdata.xml");
    em->Open();
    const Event& e = em->GetEvent(0);

    const xArray<A>& pre = e.GetPreActions();
    ASSERT_EQ(4, pre.Size());
    EXPECT_EQ(A::Picture, pre[0].type);
    EXPECT_STREQ("prof", pre[0].argument.Get());
    EXPECT_EQ(A::Ticker, pre[1].type);
    EXPECT_STREQ("Neuigkeit", pre[1].argument.Get());
    EXPECT_EQ(A::PlayerMoney, pre[2].type);
    EXPECT_EQ(A::Text, pre[3].type);
    EXPECT_STREQ("Gr\xfc\xdf Gott", pre[3].argument.Get());

    // An unknown identifier gives the locale server's placeholder.
    ASSERT_EQ(1, e.GetPositiveActions().Size());
    EXPECT_STREQ("Localize: ev fehlt", e.GetPositiveActions()[0].argument.Get());
    ASSERT_EQ(1, e.GetNegativeActions().Size());
    EXPECT_EQ(A::Audio, e.GetNegativeActions()[0].type);
    EXPECT_STREQ("speech/spaeter", e.GetNegativeActions()[0].argument.Get());
}

TEST_F(EventTablesTest, SplitTablesOnlyAsAPairElseEventsXml)
{
    xtest::WriteFile(dir.File("tables/eventslocale.xml"), Workbook({{"ID", "Text"}, {"ev a", "A"}}));
    WriteEvents({Direkt("aus events.xml")});
    WriteEvents({With(Direkt("aus eventsdata.xml"), "Vorher Ticker", "ev a")}, "tables/eventsdata.xml");

    em->Open();
    ASSERT_EQ(1, em->GetNumEvents());
    EXPECT_STREQ("aus eventsdata.xml", em->GetEvent(0).GetName().Get());
    EXPECT_STREQ("A", em->GetEvent(0).GetPreActions()[0].argument.Get());
    em->Close();

    ASSERT_EQ(0, unlink(dir.File("tables/eventslocale.xml").c_str()));
    em->Open();
    ASSERT_EQ(1, em->GetNumEvents());
    EXPECT_STREQ("aus events.xml", em->GetEvent(0).GetName().Get());
    em->Close();

    ASSERT_EQ(0, unlink(dir.File("tables/events.xml").c_str()));
    X_EXPECT_FATAL(em->Open(), "EventManager::ParseEventTable\\(\\): File `data:tables/events.xml' could not be found.");
}

// A table that is there but broken still stops the game, with what is
// wrong with it rather than a claim that it is missing.
TEST_F(EventTablesTest, ABrokenTableThatExistsIsReportedAsBroken)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"<Workbook><Worksheet>", "File `data:tables/events.xml' is no readable workbook: .+\\."},
        {"not xml at all", "File `data:tables/events.xml' is no readable workbook: .+\\."},
        {"<Book/>", "File `data:tables/events.xml' is no readable workbook: the document element is not a Workbook\\."},
        {"<Workbook/>", "EventManager::ParseEventTable\\(\\): File `data:tables/events.xml' holds no worksheet\\."},
    };
    for (const auto& c : cases) {
        xtest::WriteFile(dir.File("tables/events.xml"), c.text);
        X_EXPECT_FATAL(em->Open(), c.message);
    }

    WriteEvents({Task("1 a")});
    em->Open();
    xtest::WriteFile(dir.File("tables/tasksets.xml"), "<Workbook><Worksheet>");
    X_EXPECT_FATAL(em->LoadTaskSets(),
                   "EventManager::LoadLevelTaskSet\\(\\): File `data:tables/tasksets.xml' is no readable workbook: .+\\.");
}

// An event table beyond the bounds of tables stops the game as a broken
// one does, saying which bound it passes, before a tree of it is built:
// rows after the table's end count, a ticker text longer than a cell may
// take is refused (one of 65,530 characters used to end the game in an
// assertion: the locale server's line for a text it lacks passed what an
// engine string holds), and of a file longer than a table may be nothing
// is read.
TEST_F(EventTablesTest, TablesBeyondTheBoundsAreRefusedWithTheReason)
{
    std::string afterEnd = EventTable({Direkt("a")});
    std::string rows;
    for (int i = 0; i < xXmlSpreadSheet::MaxCells; i++) rows += "<Row/>";
    afterEnd.insert(afterEnd.rfind("</Table>"), rows);
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"rows after the end", afterEnd,
         "File `data:tables/events.xml' is no readable workbook: worksheet '.*' takes 262145 cells or more up to its "
         "row [0-9]+, more than the 262144 cells a workbook may hold \\(every row counts"},
        {"a long ticker text", EventTable({With(Direkt("a"), "Vorher Ticker", std::string(65530, 't'))}),
         "File `data:tables/events.xml' is no readable workbook: worksheet '.*', row 2: a cell of [0-9]+ bytes, more "
         "than the 16384 bytes a cell may take\\."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xtest::WriteFile(dir.File("tables/events.xml"), c.text);
        X_EXPECT_FATAL(em->Open(), c.message);
    }
    xtest::WriteFile(dir.File("tables/events.xml"), "");
    ASSERT_EQ(0, truncate(dir.File("tables/events.xml").c_str(), (off_t)xXmlMaxBytes + 1));
    X_EXPECT_FATAL(em->Open(), "File `data:tables/events.xml' is no readable workbook: the file is larger than "
                               "33554432 bytes\\.");
}

// The columns are found once a table: a missing one still names itself,
// the first that a row reads.
TEST_F(EventTablesTest, AMissingColumnIsNamed)
{
    Write("tables/events.xml", {{"Year", "Delay", "Event Name"}, {"0", "0", "1 a"}});
    X_EXPECT_FATAL(em->Open(), "xXmlTable::Cell: invalid column title 'Loopcount'!");
}

TEST_F(EventTablesTest, BrokenRowsAreFatal)
{
    const struct {
        std::vector<EventRow> rows;
        const char* message;
    } cases[] = {
        {{Task("Wasser")}, "EventManager::ParseEventTable\\(\\): Invalid task name: 'Wasser' \\(missing task number\\)!"},
        {{Task("0 Wasser", "TaskableDirect")}, "Invalid task name: '0 Wasser'"},
        {{With(Task("1 a"), "Loopcount", "-1")}, "loopCount >= 0"},
        {{With(Task("1 a"), "Loopdelay", "-2")}, "loopDelay >= 0"},
        {{With(Task("1 a"), "Event Type", "Direct")}, "Invalid event type 'Direct'"},
        {{Task("1 a"), With(Direkt("b"), "Preconditions", "eventany=\"1 A\"")},
         "EventManager::ParseEventTabel\\(\\): in event 'b': unknown precondition event '1 A'"},
        {{With(Direkt("b"), "Danach Positiv Voiceover", "speech/fehlt")},
         "Invalid voice over file 'sound:speech/fehlt.wav' in event 'b'!"},
        // names the saved game could not carry, or that leave an event out
        // of reach
        {{Task("1 a(b)")}, "`data:tables/events.xml' row 1: the name of event '1 a\\(b\\)' holds '\\(' or '\\)'"},
        {{Direkt("x;y"), Direkt("x_y")}, "row 2: the name 'x;y' is taken by an earlier event!"},
        {{Task("1 a"), Task("01 b", "TaskableDirect")}, "row 2: event '01 b' has the task number 1 of event '1 a'!"},
        {{With(Direkt("b"), "Preactions", "audio=" + std::string(600, 'x'))},
         "in event 'b': the voice-over file name 'sound:xxx.*' is longer than 511 characters!"},
        // faults that would otherwise stop a running game
        {{With(Direkt("b"), "Positive Effects", "knowledge=Brot+3")},
         "EventManager::ParseEventTable\\(\\): in event 'b': knowledge takes a knowledge area, not 'Brot'!"},
        {{With(Direkt("b"), "Negative Effects", "price=Genetik-2")},
         "in event 'b': production, demand and price take a product, not 'Genetik'!"},
        {{With(Direkt("b"), "Preactions", "guiblink=xguiwindow")}, "guiblink takes 'window class/widget name'"},
        {{With(Direkt("b"), "Preactions", "guiblink=a/b/c")}, "not 'a/b/c'"},
        {{With(Direkt("b"), "Preactions", "enablelevel=5")}, "enablelevel takes a level 0..4, not 5!"},
        {{With(Direkt("b"), "Preactions", "enablelevel=-1")}, "not -1!"},
        {{With(Direkt("b"), "Preconditions", "building=\"Garten\"")},
         "building names the unknown building kind 'Garten'!"},
        {{With(Direkt("b"), "Preconditions", "building=\"Krankenhaus\"")},
         "building names 'Krankenhaus', which has no template!"},
        {{With(Direkt("b"), "Preconditions", "buildingexists=\"x\"")}, "buildingexists names the unknown"},
        {{With(Direkt("b"), "Preconditions", "nobuilding=\"x\"")}, "nobuilding names the unknown"},
        {{With(Direkt("b"), "Positive Effects", "fire=Brot")}, "fire names the unknown building kind 'Brot'"},
        {{With(Direkt("b"), "Positive Effects", "strike=x")}, "strike names the unknown"},
        {{With(Direkt("b"), "Positive Effects", "blackout=x")}, "blackout names the unknown"},
        {{With(Direkt("b"), "Positive Effects", "deliver=Brief")},
         "deliver names the communication 'Brief', which communication.xml does not define!"},
        {{Task("1 a", "Genetik")}, "in event '1 a': its task needs the research lab of knowledge area 3, which has no"},
    };
    for (const auto& c : cases) {
        WriteEvents(c.rows);
        X_EXPECT_FATAL(em->Open(), c.message);
    }

    // A table whose first column is not the name ends at its first empty
    // year, not at an empty name.
    std::vector<std::vector<std::string>> table = {{"Year"}, {"0"}, {"0"}};
    for (const char* title : kEventColumns) {
        if ((std::string("Year") != title) && (std::string("Event Name") != title)) table[0].push_back(title);
    }
    table[0].push_back("Event Name");
    table[1].resize(table[0].size());
    table[2].resize(table[0].size());
    table[1][4] = table[2][4] = "Direkt";
    table[1][23] = "x";
    Write("tables/events.xml", table);
    ASSERT_STREQ("Event Type", table[0][4].c_str());
    ASSERT_STREQ("Event Name", table[0][23].c_str());
    X_EXPECT_FATAL(em->Open(), "`data:tables/events.xml' row 2: the event has no name!");
}

TEST_F(EventTablesTest, KnownBuildingsAndCommunicationsPass)
{
    // The templates and communications the checks look for are shipped.
    WriteEvents({
        With(With(Task("1 a"), "Preconditions", "building=\"Markt\";nobuilding=\"Krankenhaus\""), "Positive Effects",
             "fire=Markt;guiblink=xscholixcontrolmenu/pda;deliver=LandBoden;enablelevel=4;knowledge=ReNa+0"),
        Task("2 b", "Landwirtschaft"),
    });
    // ReNa is a product: knowledge takes the area Renaturierung instead.
    X_EXPECT_FATAL(em->Open(), "knowledge takes a knowledge area, not 'ReNa'");
    WriteEvents({
        With(With(Task("1 a"), "Preconditions", "building=\"Markt\";nobuilding=\"Krankenhaus\""), "Positive Effects",
             "fire=Markt;guiblink=xscholixcontrolmenu/pda;deliver=LandBoden;enablelevel=4;knowledge=Renaturierung+1"),
        Task("2 b", "Landwirtschaft"),
    });
    EXPECT_TRUE(em->Open());
    EXPECT_EQ(2, em->GetNumEvents());
}

//------------------------------------------------------------------------------
//  task sets

TEST_F(EventTablesTest, TaskSetsSwitchOnTheirEvents)
{
    // Empty and 0 cells are skipped; event 2 stands in both sets.
    WriteTaskSets({{"1", "2", "5"}, {"2", "", "0"}, {"0", "3", ""}});
    server->SetForcedSelectTaskSet(1);
    OpenAndLoad({Task("1 a"), Task("2 b"), Task("3 c"), Task("4 d"), Task("5 e"), Direkt("f")});
    EXPECT_EQ(Event::Waiting, State("1 a"));
    EXPECT_EQ(Event::Waiting, State("2 b"));
    EXPECT_EQ(Event::Waiting, State("3 c"));
    EXPECT_EQ(Event::Inactive, State("4 d"));
    EXPECT_EQ(Event::Inactive, State("5 e"));
    EXPECT_EQ(Event::Waiting, State("f"));
    EXPECT_TRUE(em->AreTaskSetsLoaded());

    // A second call (a saved game restored the states) changes nothing.
    Find("1 a")->SetState(Event::Inactive);
    EXPECT_TRUE(em->LoadTaskSets());
    EXPECT_EQ(Event::Inactive, State("1 a"));
}

TEST_F(EventTablesTest, TheSelectSetIsForcedOrDrawnBySeed)
{
    WriteTaskSets({{"1", "2", "3"}});
    const std::vector<EventRow> rows = {Task("1 a"), Task("2 b"), Task("3 c")};
    // The draw: the generator seeded with the clock's seconds.
    x_srand(FixedSeed());
    const int drawn = x_rand() % 2;

    const struct {
        int forced;
        int selectIndex;
    } cases[] = {{-1, drawn}, {0, drawn}, {1, 0}, {2, 1}};
    for (const auto& c : cases) {
        server->SetForcedSelectTaskSet(c.forced);
        OpenAndLoad(rows);
        EXPECT_EQ(Event::Waiting, State("1 a")) << c.forced;
        EXPECT_EQ(c.selectIndex == 0 ? Event::Waiting : Event::Inactive, State("2 b")) << c.forced;
        EXPECT_EQ(c.selectIndex == 1 ? Event::Waiting : Event::Inactive, State("3 c")) << c.forced;
        em->Close();
    }

    server->SetForcedSelectTaskSet(3);
    WriteEvents(rows);
    em->Open();
    X_EXPECT_FATAL(em->LoadTaskSets(), "EventManager: select taskset #'3' does not exist for current level #'0', level "
                                       "only has '2' select tasksets.");
}

TEST_F(EventTablesTest, TaskSetFaults)
{
    WriteEvents({Task("1 a"), Task("2 b")});
    em->Open();
    X_EXPECT_FATAL(em->LoadTaskSets(),
                   "EventManager::LoadLevelTaskSet\\(\\): File `data:tables/tasksets.xml' could not be found.");
    WriteTaskSets({{"1", "2", "9"}});
    server->SetForcedSelectTaskSet(2);
    X_EXPECT_FATAL(em->LoadTaskSets(), "EventManager::LoadSelectTaskSet\\(\\): File 'data:tables/tasksets.xml', set "
                                       "'Set 12':\nevent with number '9' not defined in main event table!");
    Write("tables/tasksets.xml", {{"Set 1", "Set 11"}, {"1", "2"}});
    X_EXPECT_FATAL(em->LoadTaskSets(), "Set 12");
}

TEST_F(EventTablesTest, ALevelWithoutSelectSetsPlaysItsLevelSetAlone)
{
    Write("tables/level.xml", {{"Level", "LevelTaskset", "ReNaFlaeche", "TecTreeLimit"}, {"0", "1", "rena01_00", ""}});
    gm->LoadLevelSettings(xString("data:tables/level.xml"));
    WriteTaskSets({{"1", "2", "3"}});
    OpenAndLoad({Task("1 a"), Task("2 b"), Task("3 c")});
    EXPECT_EQ(Event::Waiting, State("1 a"));
    EXPECT_EQ(Event::Inactive, State("2 b"));
    EXPECT_EQ(Event::Inactive, State("3 c"));
    EXPECT_TRUE(log.Has("level #0 has no select task set")) << log.text;
}

//------------------------------------------------------------------------------
//  integrity and knowledge

TEST_F(EventTablesTest, ReferencesOutsideTheDrawnSetsSwitchDirektOffButStopTasks)
{
    WriteTaskSets({{"1", "2", "3"}});
    server->SetForcedSelectTaskSet(1);
    const EventRow onSet12 = With(Direkt("Lob"), "Preconditions", "eventright=\"3 c\";money>5");
    const EventRow onSet11 = With(Direkt("Dank"), "Preconditions", "eventany=\"2 b\"");
    OpenAndLoad({Task("1 a"), Task("2 b"), Task("3 c"), onSet12, onSet11});
    EXPECT_EQ(Event::Inactive, State("Lob"));
    EXPECT_EQ(Event::Waiting, State("Dank"));
    em->Close();

    WriteEvents({Task("1 a"), Task("2 b"), With(Task("3 c"), "Preconditions", "eventwrong=\"1 a\""),
                 With(Task("4 d", "TaskableDirect"), "Preconditions", "eventwrong=\"3 c\"")});
    WriteTaskSets({{"1", "2", "3"}, {"4", "0", "0"}});
    em->Open();
    X_EXPECT_FATAL(em->LoadTaskSets(), "EventManager::CheckEventIntegrity\\(\\): event '4 d' depends on event '3 c' "
                                       "which is not defined in current loaded sets!");
    em->Close();

    // Only active events name communications that must exist.
    WriteTaskSets({{"1", "0", "3"}});
    WriteEvents({Task("1 a"), With(Task("3 c"), "Preconditions", "communication=\"Brief\"")});
    em->Open();
    EXPECT_TRUE(em->LoadTaskSets());
    em->Close();
    WriteEvents({With(Task("1 a"), "Preconditions", "communication=\"Brief\"")});
    em->Open();
    X_EXPECT_FATAL(em->LoadTaskSets(), "EventManager::CheckEventIntegrity\\(\\): event '1 a' requires communication "
                                       "'Brief' which does not exists in communication.xml!");
}

TEST_F(EventTablesTest, KnowledgeTotalsCountTheActiveEvents)
{
    WriteTaskSets({{"1", "2", "3"}});
    server->SetForcedSelectTaskSet(1);
    OpenAndLoad({
        With(Task("1 a"), "Positive Effects", "knowledge=Genetik+5;knowledge=Renaturierung+2;playermoney=100"),
        With(Task("2 b"), "Positive Effects", "knowledge=Genetik-2"),
        // not drawn
        With(Task("3 c"), "Positive Effects", "knowledge=Genetik+50"),
        // switched off: it waits for the undrawn task
        With(With(Direkt("Lob"), "Preconditions", "eventright=\"3 c\""), "Positive Effects",
             "knowledge=Landwirtschaft+7"),
        With(Direkt("Bonus"), "Positive Effects", "knowledge=HumanFlorantis+4"),
        // negative effects do not count
        With(Direkt("Strafe"), "Negative Effects", "knowledge=HumanFlorantis-9"),
    });
    const int expected[EventManager::NumKnowledgeAreas] = {2, 0, 0, 3, 4};
    for (int area = 0; area < EventManager::NumKnowledgeAreas; area++) {
        EXPECT_EQ(expected[area], em->GetTotalKnowledge(area)) << area;
    }
    X_EXPECT_FATAL(em->GetTotalKnowledge(5), "area < NumKnowledgeAreas");

    // A product token that slipped past the table is fatal here too.
    em->GetEvent(0).GetPositiveActions()[0].token = 15;
    em->GetEvent(0).GetPositiveActions()[0].argument = "Brot";
    X_EXPECT_FATAL(em->ComputeKnowledgeTotals(), "Undefined event-type! 'Brot'!");
}

//------------------------------------------------------------------------------
//  the shipped tables

TEST_F(EventTablesTest, ShippedTablesLoadWithEachSelectSetOfLevelZero)
{
    xFileServer2* fs = xFileServer2::Instance();
    ASSERT_TRUE(fs->SetAssign("data", "home:data/"));
    ASSERT_TRUE(fs->SetAssign("sound", "home:data/sounds/"));
    gm->LoadLevelSettings(xString("data:tables/level.xml"));
    gm->SetCurrentLevel(0);
    ASSERT_GE(gm->GetNumSelectTaskSets(), 2);
    for (int n = 1; n <= gm->GetNumSelectTaskSets(); n++) {
        server->SetForcedSelectTaskSet(n);
        em->Open();
        ASSERT_TRUE(em->LoadTaskSets());
        int waiting = 0;
        for (int i = 0; i < em->GetNumEvents(); i++) {
            if (Event::Waiting == em->GetEvent(i).GetState()) waiting++;
        }
        EXPECT_GE(waiting, 10) << n;
        EXPECT_GT(em->GetTotalKnowledge(0), 0) << n;
        em->Close();
    }
}

// Every task a level can give the player (the level's set and each of its
// select sets) opens its learning page: none falls back to the developer's
// event window, and every page it names is shipped.
TEST_F(EventTablesTest, EveryShippedTaskOfEveryLevelHasItsLearningPage)
{
    xFileServer2* fs = xFileServer2::Instance();
    ASSERT_TRUE(fs->SetAssign("data", "home:data/"));
    ASSERT_TRUE(fs->SetAssign("sound", "home:data/sounds/"));
    gm->LoadLevelSettings(xString("data:tables/level.xml"));
    int tasks = 0;
    for (int level = 0; level < 5; level++) {
        gm->SetCurrentLevel(level);
        ASSERT_GE(gm->GetNumSelectTaskSets(), 1) << level;
        for (int n = 1; n <= gm->GetNumSelectTaskSets(); n++) {
            server->SetForcedSelectTaskSet(n);
            em->Open();
            ASSERT_TRUE(em->LoadTaskSets()) << level << " " << n;
            for (int i = 0; i < em->GetNumEvents(); i++) {
                const Event& e = em->GetEvent(i);
                if (Event::Inactive == e.GetState()) continue;
                const Event::Type t = e.GetType();
                if (t < Event::Renaturierung || t > Event::HumanFlorantis) continue;
                tasks++;
                EXPECT_GE(e.GetKovalPage(), 0) << "level " << level << ": " << e.GetName().Get();
                const std::string page =
                    "data:koval/rt/page" + std::to_string(e.GetKovalPage()) + ".txt";
                EXPECT_TRUE(fs->FileExists(page.c_str())) << "level " << level << ": " << e.GetName().Get();
            }
            em->Close();
        }
    }
    EXPECT_GE(tasks, 5 * 6);
}

namespace {
// The building kinds that a text names by their display names (cut before
// a bracket: "Wohnhaus (Stufe 1)" is named "Wohnhaus"), where the name
// starts a word; compounds and plurals ("Gärtnereien") count. Streets,
// tracks and their bridges are no buildings that one clicks for a task.
std::set<std::string> NamedBuildingKinds(const std::string& text)
{
    std::set<std::string> named;
    for (int spec = 0; spec < StructureSpecialization::Unknown; spec++) {
        const Structure* t = StructureFactory::Instance()->FindTemplateBySpecialization(spec);
        if (t && (t->IsStreetPiece() || t->IsTrackPiece())) continue;
        std::string name = StructureSpecialization::ToLocalizedName(spec);
        name = name.substr(0, name.find(" ("));
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            const unsigned char before = at > 0 ? (unsigned char)text[at - 1] : ' ';
            // Letters of the game's code page: ASCII and the accented ones.
            if (isalpha(before) || before >= 0xC0) continue;
            named.insert(name);
            break;
        }
    }
    return named;
}
}

namespace {
// Every task event of the shipped tables, with the template of the
// building that offers its page; gives how many there are.
int ForEachShippedTask(EventManager* em, const std::function<void(const Event&, const Structure*)>& check)
{
    xFileServer2* fs = xFileServer2::Instance();
    EXPECT_TRUE(fs->SetAssign("data", "home:data/"));
    EXPECT_TRUE(fs->SetAssign("sound", "home:data/sounds/"));
    em->Open();
    int tasks = 0;
    for (int i = 0; i < em->GetNumEvents(); i++) {
        const Event& e = em->GetEvent(i);
        const Structure* offering = EventManager::FindTaskTemplate(e);
        if (!offering) continue;
        tasks++;
        check(e, offering);
    }
    return tasks;
}

// Every ticker line and narration of the event; `pre` for those that
// announce it.
void ForEachLine(const Event& e, const std::function<void(const std::string&, bool pre)>& check)
{
    for (const auto* list : {&e.GetPreActions(), &e.GetPositiveActions(), &e.GetNegativeActions()}) {
        for (int a = 0; a < list->Size(); a++) {
            const Event::Action& action = (*list)[a];
            if ((Event::Action::Ticker != action.type) && (Event::Action::Text != action.type)) continue;
            check(action.argument.Get(), list == &e.GetPreActions());
        }
    }
}
}

// A task event sends the pupil to the building that offers its page: every
// building kind that its ticker lines and narrations name is that one (a
// dispute at the bakery is talked over where the task is answered).
TEST_F(EventTablesTest, EveryShippedTaskNamesOnlyTheBuildingThatOffersIt)
{
    const int tasks = ForEachShippedTask(em, [](const Event& e, const Structure* offering) {
        std::string offeringName = StructureSpecialization::ToLocalizedName(offering->GetSpecialization());
        offeringName = offeringName.substr(0, offeringName.find(" ("));
        ForEachLine(e, [&](const std::string& line, bool) {
            for (const std::string& named : NamedBuildingKinds(line)) {
                EXPECT_EQ(offeringName, named) << e.GetName().Get() << ": " << line;
            }
        });
    });
    EXPECT_GE(tasks, 5 * 6);
}

namespace {
std::string AsciiLower(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    }
    return s;
}

// The title and the text of a learning page, in the game's code page.
std::vector<std::string> PageTitleAndText(int page)
{
    std::vector<std::string> lines;
    std::ifstream f(std::string(X_HOME_DIR) + "/data/koval/rt/page" + std::to_string(page) + ".txt");
    std::string line;
    while (std::getline(f, line)) {
        for (const std::string key : {"title=", "text="}) {
            if (0 == line.compare(0, key.size(), key)) lines.push_back(x_utf8tocp1252(line.c_str() + key.size()));
        }
    }
    return lines;
}
}

// The pupil finds a building in the construction menu by its name there,
// and its tooltip, its status window and the goal line call it the same.
// A task's box or ticker line names its building so, and every line of
// the task, and its page's title and text, that speak of a building of
// that kind (holding the menu name's noun anywhere: "Labor" of
// "Biotech-Labor Landwirtschaft", as in "Forschungslabor") name it as the
// menu does, by no name of their own.
TEST_F(EventTablesTest, EveryShippedTaskCallsItsBuildingAsTheMenuDoes)
{
    const int tasks = ForEachShippedTask(em, [](const Event& e, const Structure* offering) {
        SCOPED_TRACE(e.GetName().Get());
        const std::string name = StructureSpecialization::ToLocalizedName(offering->GetSpecialization());
        const std::string shown = x_cp1252toutf8(name.c_str());
        std::string noun = AsciiLower(name.substr(0, name.find(' ')));
        noun = noun.substr(noun.rfind('-') + 1);
        ASSERT_FALSE(noun.empty()) << shown;
        auto speaks = [&](const std::string& line) { return std::string::npos != AsciiLower(line).find(noun); };
        auto names = [&](const std::string& line) { return std::string::npos != line.find(name); };
        bool announced = false;
        ForEachLine(e, [&](const std::string& line, bool pre) {
            if (pre) announced = announced || names(line);
            EXPECT_TRUE(!speaks(line) || names(line))
                << "'" << x_cp1252toutf8(line.c_str()) << "' calls the " << shown << " otherwise";
        });
        EXPECT_TRUE(announced) << "neither the box nor the ticker line names the " << shown;
        const std::vector<std::string> page = PageTitleAndText(e.GetKovalPage());
        EXPECT_EQ(2u, page.size()) << "page " << e.GetKovalPage();
        for (const std::string& line : page) {
            EXPECT_TRUE(!speaks(line) || names(line))
                << "page " << e.GetKovalPage() << ": '" << x_cp1252toutf8(line.c_str()) << "' calls the " << shown
                << " otherwise";
        }
    });
    EXPECT_GE(tasks, 5 * 6);
}

// The news that a task follows sends the pupil where the task will be
// offered, or nowhere: the ticker lines and narrations of an event that
// offers no page itself, but that a task waits on, name only the buildings
// that offer the tasks waiting on it ("the bakers strike" is no call to
// click the bakery).
TEST_F(EventTablesTest, TheNewsATaskFollowsNamesOnlyTheBuildingThatOffersIt)
{
    xFileServer2* fs = xFileServer2::Instance();
    ASSERT_TRUE(fs->SetAssign("data", "home:data/"));
    ASSERT_TRUE(fs->SetAssign("sound", "home:data/sounds/"));
    em->Open();
    std::map<std::string, std::set<std::string>> offeredAfter;
    for (int i = 0; i < em->GetNumEvents(); i++) {
        const Event& task = em->GetEvent(i);
        Structure* offering = EventManager::FindTaskTemplate(task);
        if (!offering) continue;
        std::string offeringName = StructureSpecialization::ToLocalizedName(offering->GetSpecialization());
        offeringName = offeringName.substr(0, offeringName.find(" ("));
        const xArray<Event::Precondition>& list = task.GetPreconditions();
        for (int p = 0; p < list.Size(); p++) {
            const int type = list[p].type;
            if ((Event::Precondition::EventRight != type) && (Event::Precondition::EventWrong != type) &&
                (Event::Precondition::EventAny != type)) {
                continue;
            }
            offeredAfter[list[p].argument.Get()].insert(offeringName);
        }
    }
    int news = 0;
    for (int i = 0; i < em->GetNumEvents(); i++) {
        const Event& e = em->GetEvent(i);
        if (EventManager::FindTaskTemplate(e)) continue;
        auto after = offeredAfter.find(e.GetName().Get());
        if (offeredAfter.end() == after) continue;
        news++;
        for (const auto* list : {&e.GetPreActions(), &e.GetPositiveActions(), &e.GetNegativeActions()}) {
            for (int a = 0; a < list->Size(); a++) {
                const Event::Action& action = (*list)[a];
                if ((Event::Action::Ticker != action.type) && (Event::Action::Text != action.type)) continue;
                for (const std::string& named : NamedBuildingKinds(action.argument.Get())) {
                    EXPECT_EQ(1u, after->second.count(named)) << e.GetName().Get() << ": " << action.argument.Get();
                }
            }
        }
    }
    EXPECT_GE(news, 5 * 3);
}
