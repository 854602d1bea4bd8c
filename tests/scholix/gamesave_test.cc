//------------------------------------------------------------------------------
//  Saving a game: the game state's script, row by row and under the
//  conditions that decide which lines are written, and the round trip
//  save, load, save again.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "scholix/flow/gamestate.h"
#include "scholix/economy/gamescore.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/world/terrain.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/buildings/residence.h"
#include "scholix/buildings/population.h"
#include "scholix/buildings/market.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/flow/archivemanager.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/economy/statisticsnapshot.h"
#include "kernel/xclass.h"
#include "kernel/xcmdproto.h"
#include "gameutil/highscore.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/gametime.h"
#include "gameutil/highscore.h"
#include "scholixgui/xscholixanalysiswindow.h"
#include "scholix/tools/roadbuilder2.h"
#include "kernel/xpersistserver.h"
#include "kernel/xfile.h"
#include "file/xfilepackage.h"
#include "script/xbinscriptserver.h"
#include "file/xsavegamearchive.h"
#include "file/xxpkfileserver.h"
#include "gui/xguiserver.h"
#include "gui/xguimessagebox.h"
#include "scholix/economy/ticker.h"
#include "gameutil/audioplayer.h"
#include "koval/xkovalserver.h"
#include "support/xtestgui.h"
#include "support/xtestsupport.h"
#include "support/xtesteventtables.h"
#include "gameutil/preferences.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/knowledge.h"
#include "kernel/xdirectory.h"
#include "base/xcodepage.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <set>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

class GameSaveTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("tmp", (dir.Path() + "/").c_str()));
        ASSERT_TRUE(ks->GetPersistServer()->SetSaverClass("xtclserver"));
    }
    // The game saved as text.
    std::string SaveText(const char* name = "save.txt")
    {
        EXPECT_TRUE(game->Save(xString((std::string("tmp:") + name).c_str())));
        return xtest::ReadFile(dir.File(name));
    }
    // Its command lines, without comments and the leading '.'.
    std::vector<std::string> SaveLines()
    {
        std::istringstream in(SaveText());
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l[0] == '.') lines.push_back(l.substr(1));
        }
        return lines;
    }
    static int IndexOf(const std::vector<std::string>& lines, const std::string& start)
    {
        for (size_t i = 0; i < lines.size(); i++) {
            if (lines[i].compare(0, start.size(), start) == 0) return (int)i;
        }
        return -1;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& start)
    {
        int n = 0;
        for (const std::string& l : lines) n += (l.compare(0, start.size(), start) == 0);
        return n;
    }
    Building* B(const char* name) { return game->GetInfrastructure()->FindBuilding(xString(name)); }
    // Events of these names in the table.
    void AddEvents(std::initializer_list<const char*> names)
    {
        for (const char* n : names) {
            Event e;
            e.SetName(xString(n));
            e.SetType(Event::Direkt);
            EventManager::Instance()->AddEvent(e);
        }
    }
    // The event of that name becomes a task of the nursery.
    static void MakeGardenTask(const char* name)
    {
        Event* e = EventManager::Instance()->FindEvent(xString(name));
        ASSERT_TRUE(e);
        e->SetType(Event::Renaturierung);
        e->SetNumber(1);
    }
    xtest::TempDir dir;
};

// Which lines the state of the game writes, and where.
TEST_F(GameSaveTest, WriterConditions)
{
    OpenWithLevel("smalltown");
    {
        SCOPED_TRACE("as loaded");
        std::vector<std::string> l = SaveLines();
        EXPECT_EQ(0, IndexOf(l, "setlevelfilename \"levels:terrains/test10.x\""));
        EXPECT_EQ(1, IndexOf(l, "open"));
        EXPECT_EQ(-1, IndexOf(l, "setyearofscorefreeze")) << "the score is not frozen";
        EXPECT_EQ(0, Count(l, "setdailyfigures")) << "no day counted yet";
        // Stock-in entries at 0 are written, a stock-out of 0 is not.
        EXPECT_EQ(3, Count(l, "setbuildingstockin \"gaertnerei\""));
        EXPECT_EQ(1, IndexOf(l, "setbuildingstockin \"gaertnerei\" \"Arbeiter\" 0") > 0);
        EXPECT_EQ(0, Count(l, "setbuildingstockout \"gaertnerei\""));
        EXPECT_EQ(1, Count(l, "setbuildingstockout \"farm\" 4"));
        // A market: one line per stock entry, never a residence.
        EXPECT_EQ(10, Count(l, "setmarketstock \"markt\""));
        EXPECT_EQ(1, Count(l, "setmarketstock \"markt\" \"Brot\" 5"));
        EXPECT_EQ(1, Count(l, "setresidentcount"));
        EXPECT_EQ(1, Count(l, "setrenaconsumerpoints \"rena\" 5"));
        // Nothing in the archive, no bridges: the streets end the structures.
        EXPECT_EQ(0, Count(l, "addnewsto"));
        EXPECT_EQ(0, Count(l, "addstatistic"));
        int lastStreet = IndexOf(l, "makestreet \"strasse\" \"s9\"");
        EXPECT_EQ(lastStreet + 1, IndexOf(l, "notifystructurebuilt"));
        // The flow's texts close the script, in their order.
        const char* tail[] = {"setrenapoolpoints 7", "setrenamaxpointsinlevel 40", "seteventmanagerstate",
                              "setcurrentstatistic", "setgamemasterstate", "restoreproductssold"};
        int first = IndexOf(l, tail[0]);
        ASSERT_GT(first, 0);
        for (size_t i = 0; i < 6; i++) EXPECT_EQ(first + (int)i, IndexOf(l, tail[i])) << tail[i];
        EXPECT_EQ((int)l.size() - 1, IndexOf(l, "restoreproductssold"));
    }

    // Change what the conditions look at.
    GameScore::Instance()->SetYearOfScoreFreeze(3);
    B("windrad")->SetStateAt(Structure::Dumb, 77.0);
    B("haus")->SetStateAt(Structure::Build, 70.0);  // still 3 fire points
    static_cast<ReNaConsumer*>(B("rena"))->SetNumConsumedPoints(0);
    Population::Instance()->SetTargetPeople(9);
    Population::Instance()->SetDayCount(2);
    // The last day's figures: power and water, and bread only needed.
    game->GetInfrastructure()->RestoreDailyFigures(1, 30, 19);
    game->GetInfrastructure()->RestoreDailyFigures(2, 36, 21);
    game->GetInfrastructure()->RestoreDailyFigures(9, 0, 4);
    // A batch just finished with a remainder; a cycle that has not begun.
    B("farm")->SetProductionRunning(false);
    B("farm")->SetProductionAmount(0.25f);
    B("gaertnerei")->SetProductionRunning(false);
    B("gaertnerei")->SetProductionAmount(0.0f);
    game->GetInfrastructure()->MakeBridge(xString("bridge_street"), xString("b"), xString("Street"), xString("north"),
                                          xString("idle"), 42.0, 1, 9, 1, 9);
    AddEvents({"a", "b", "c"});
    ArchiveManager* archive = ArchiveManager::Instance();
    archive->AddIncoming(xString("a"));
    archive->MoveEventToArchive(xString("a"));
    archive->AddIncoming(xString("c"));
    archive->AddIncoming(xString("b"));
    archive->MoveEventToArchive(xString("b"));
    StatisticManager* stats = StatisticManager::Instance();
    for (int i = 0; i < 12; i++) {
        stats->AddSnapshot(xString((std::string("attributes(") + std::to_string(i) +
                                    "|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0)produced(empty)sold(empty)date(" +
                                    std::to_string(i) + ")")
                                       .c_str()));
    }
    {
        SCOPED_TRACE("changed");
        std::vector<std::string> l = SaveLines();
        EXPECT_EQ(IndexOf(l, "setmoney 12345") + 1, IndexOf(l, "setyearofscorefreeze 3"));
        EXPECT_GT(IndexOf(l, "makebuilding \"windrad\" \"windrad\" \"east\" \"dumb\" 0.000000 "), 0);
        EXPECT_GT(IndexOf(l, "makebuilding \"wohnhaus_01\" \"haus\" \"north\" \"build\" 70.000000 "), 0);
        EXPECT_EQ(0, Count(l, "setbuildingfirepoints")) << "no fire on a building under construction";
        EXPECT_EQ(0, Count(l, "setrenaconsumerpoints"));
        EXPECT_EQ(1, Count(l, "setbuildingproductionamount \"farm\" 0.250000"));
        EXPECT_EQ(IndexOf(l, "setminingspot") + 1, IndexOf(l, "setpopulation 9 2"));
        const int figures = IndexOf(l, "setpopulation 9 2") + 1;
        EXPECT_EQ(figures, IndexOf(l, "setdailyfigures \"Strom\" 30 19"));
        EXPECT_EQ(figures + 1, IndexOf(l, "setdailyfigures \"Wasser\" 36 21"));
        EXPECT_EQ(figures + 2, IndexOf(l, "setdailyfigures \"Brot\" 0 4"));
        EXPECT_EQ(3, Count(l, "setdailyfigures"));
        EXPECT_EQ(0, Count(l, "setbuildingproductionamount \"gaertnerei\""));
        // The bridge keeps its start time while idle.
        EXPECT_EQ(IndexOf(l, "makestreet \"strasse\" \"s9\"") + 1,
                  IndexOf(l, "makebridge \"bridge_street\" \"b\" \"Street\" \"north\" \"idle\" 42.000000 1 9 1 9"));
        int a = IndexOf(l, "addnewstoarchive \"a\"");
        EXPECT_GT(a, IndexOf(l, "seteventmanagerstate"));
        EXPECT_EQ(a + 1, IndexOf(l, "addnewstoarchive \"b\""));
        EXPECT_EQ(a + 2, IndexOf(l, "addnewstoincoming \"c\""));
        EXPECT_EQ(a + 3, IndexOf(l, "addstatistic \"attributes(0|"));
        EXPECT_EQ(12, Count(l, "addstatistic"));
        EXPECT_EQ(a + 3 + 11, IndexOf(l, "addstatistic \"attributes(11|"));
        EXPECT_EQ(a + 3 + 12, IndexOf(l, "setcurrentstatistic"));
    }
}

// What the text saver writes, the replay rebuilds, and writing it again
// gives the same script.
TEST_F(GameSaveTest, SaveLoadSaveGivesTheSameScript)
{
    OpenWithLevel("smalltown");
    AddEvents({"a", "b", "c"});
    MakeGardenTask("b");
    ArchiveManager::Instance()->AddIncoming(xString("a"));
    ArchiveManager::Instance()->MoveEventToArchive(xString("a"));
    ArchiveManager::Instance()->AddIncoming(xString("c"));
    // Handed to the nursery, not answered yet.
    EventManager::Instance()->FindEvent(xString("b"))->SetState(Event::Fired);
    B("gaertnerei")->AddTask("b");
    GameScore::Instance()->SetYearOfScoreFreeze(2);
    StatisticManager::Instance()->StoreSnapshot();
    Population::Instance()->SetTargetPeople(17);
    Population::Instance()->SetDayCount(4);
    // A provider without productivity counts a negative production.
    game->GetInfrastructure()->RestoreDailyFigures(1, 30, 19);
    game->GetInfrastructure()->RestoreDailyFigures(2, -2, 21);
    // A cycle that has just begun has nothing produced yet.
    B("gaertnerei")->SetProductionRunning(true);
    B("gaertnerei")->SetProductionAmount(0.0f);
    const std::string first = SaveText("first.txt");
    EXPECT_NE(std::string::npos, first.find("setbuildingproductionamount \"gaertnerei\" 0.000000"));

    // Into a fresh game whose event table has the same events.
    game->Close();
    game->Release();
    game = static_cast<Game*>(ks->New("game", "/game/game"));
    game->Open(app);
    AddEvents({"a", "b", "c"});
    MakeGardenTask("b");
    ASSERT_TRUE(game->Load(xString("tmp:first.txt")));
    EXPECT_EQ(first, SaveText("second.txt"));
    // The town heads where it headed: the next update sees the same target.
    EXPECT_EQ(17, Population::Instance()->GetTargetPeople());
    EXPECT_EQ(4, Population::Instance()->GetDayCount());
    // The control bar and the first upgrades see the last day's supply,
    // not nothing until the next day.
    Infrastructure* infra = game->GetInfrastructure();
    EXPECT_EQ(30, infra->GetDailyProduction(1));
    EXPECT_EQ(19, infra->GetDailyDemand(1));
    EXPECT_EQ(-2, infra->GetDailyProduction(2));
    EXPECT_EQ(21, infra->GetDailyDemand(2));
    EXPECT_EQ(0, infra->GetDailyProduction(9));
    EXPECT_EQ(0, infra->GetDailyDemand(9));
}

// A placement in progress is cancelled before the save, so the piece that
// follows the mouse is not written.
TEST_F(GameSaveTest, SavingDuringARoadDragCancelsIt)
{
    OpenWithLevel("smalltown");
    RoadBuilder2* road = game->GetInfrastructure()->GetRoadBuilder();
    ASSERT_TRUE(road);
    game->GetInfrastructure()->StartBuildRoad("strasse", "");
    road->BeginPlacement();
    ASSERT_TRUE(game->GetInfrastructure()->IsAnyBuildActive());
    SaveText();
    EXPECT_FALSE(road->BuildActive());
    EXPECT_FALSE(road->IsPlacementActive());
    EXPECT_FALSE(game->GetInfrastructure()->IsAnyBuildActive());
}

// State commands are ordinary script commands: run again, the later
// text stands.
TEST_F(GameSaveTest, AStateLineRunAgainReplacesTheFirst)
{
    OpenWithLevel("smalltown");
    AddEvents({"a", "b"});
    ASSERT_TRUE(Tcl("/game/game/state.seteventmanagerstate {pending(a,5.0)_waiting(b)_}"));
    ASSERT_TRUE(Tcl("/game/game/state.seteventmanagerstate {waiting(a)_pending(b,7.0)_}"));
    EventManager* em = EventManager::Instance();
    EXPECT_EQ(Event::Waiting, em->FindEvent(xString("a"))->GetState());
    EXPECT_EQ(Event::Pending, em->FindEvent(xString("b"))->GetState());
    ASSERT_EQ(1, em->GetNumPendingEvents());
    EXPECT_EQ(em->FindEvent(xString("b")), em->GetPendingEvent(0));
}

// Lines of a broken saved game: each refused with its reason, nothing
// changed.
TEST_F(GameSaveTest, BrokenFlowLinesAreRefused)
{
    OpenWithLevel("smalltown");
    AddEvents({"a", "b"});
    ASSERT_TRUE(Tcl("/game/game/state.seteventmanagerstate {fired(a,Positive,0)_}"));
    ASSERT_TRUE(Tcl("/game/game/state.addtask gaertnerei a"));
    const std::string snapshot = "attributes(0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0)produced(empty)"
                                 "sold(empty)date(0)";
    const struct {
        std::string line;
        const char* error;
    } cases[] = {
        {"addtask gaertnerei x", "there is no event 'x' in the event table"},
        {"addtask gaertnerei a", "has the task 'a' already"},
        {"addtask nosuch b", "nosuch"},
        {"addnewstoarchive x", "there is no event 'x' in the event table"},
        {"addnewstoincoming {}", "event"},
        {"addstatistic {}", "statistic"},
        {"addstatistic {attributes(1|2)}", "2 attributes instead of 27"},
        {"setcurrentstatistic {" + snapshot.substr(0, snapshot.size() - 7) + "date(x)}", "bad date 'x'"},
        {"setcurrentstatistic {" + snapshot + "colour(3)}", "Unkown keyword 'colour'"},
        {"addstatistic {attributes(0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0)produced(99:1:1)}",
         "bad product entry '99:1:1'"},
        {"setgamemasterstate {residence(1)_colour(Brot,3)_}", "invalid keyword 'colour'"},
        {"setgamemasterstate {prod(Kuchen,3)_}", "bad entry 'prod(Kuchen,3)'"},
        {"setgamemasterstate {available(nosuchtext)_}", "Can't find communication 'nosuchtext'"},
        {"setgamemasterstate {}", "game master state"},
        {"restoreproductssold {Arbeiter(1),Strom}", "bad first-sale text"},
        {"restoreproductssold {}", "first sales"},
        {"setpopulation 5 -1", "days since the population update"},
        {"setpopulation 5 7", "days since the population update"},
        {"setdailyfigures Kuchen 1 1", "unknown product 'Kuchen'"},
        {"setdailyfigures {} 1 1", "product"},
        {"setdailyfigures Strom 1 -1", "daily demand"},
        {"setdailyfigures Strom 1 1073741824", "daily demand"},
        {"setdailyfigures Strom -1073741824 1", "daily production"},
    };
    const std::string before = SaveText("before.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        EXPECT_FALSE(Tcl("/game/game/state." + c.line, &error));
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    }
    EXPECT_EQ(before, SaveText("after.txt"));
}

// A saved game with a broken line fails its load naming the file, keeps
// the running game as it was, and the next load works.
TEST_F(GameSaveTest, BrokenSaveKeepsTheRunningGame)
{
    OpenWithLevel("smalltown");
    const std::string good = SaveText("good.txt");
    const struct {
        const char* what;
        std::string from, to;
    } cases[] = {
        {"unknown event in ADTK", ".restoreproductssold", ".addtask \"gaertnerei\" \"zz\"\n.restoreproductssold"},
        {"unknown event in SEVS", ".seteventmanagerstate \"", ".seteventmanagerstate \"fired(zz,Positive,1)_"},
        {"unknown event in ANTA", ".setcurrentstatistic", ".addnewstoarchive \"zz\"\n.setcurrentstatistic"},
        {"bad snapshot", ".setcurrentstatistic \"", ".setcurrentstatistic \"x"},
        {"bad game-master text", ".setgamemasterstate \"residence(0)", ".setgamemasterstate \"residence(x)"},
        {"bad first sales", ".restoreproductssold \"Arbeiter(0),", ".restoreproductssold \"Arbeiter,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = good;
        size_t at = text.find(c.from);
        ASSERT_NE(std::string::npos, at);
        text.replace(at, c.from.size(), c.to);
        xtest::WriteFile(dir.File("broken.txt"), text);
        log.text.clear();
        EXPECT_FALSE(app->LoadGame("tmp:broken.txt", "xtclserver"));
        EXPECT_TRUE(log.Has("'tmp:broken.txt' failed")) << log.text;
        game = Game::Instance();
        EXPECT_TRUE(game->IsOpen());
        EXPECT_EQ(good, SaveText("again.txt"));
    }
    ASSERT_TRUE(app->LoadGame("tmp:good.txt", "xtclserver"));
    game = Game::Instance();
    EXPECT_TRUE(game->IsOpen());

    // Saves written before the population line still load.
    std::string older = good;
    const size_t at = older.find(".setpopulation ");
    ASSERT_NE(std::string::npos, at);
    older.erase(at, older.find('\n', at) + 1 - at);
    xtest::WriteFile(dir.File("older.txt"), older);
    EXPECT_TRUE(app->LoadGame("tmp:older.txt", "xtclserver")) << log.text;
    game = Game::Instance();
    EXPECT_TRUE(game->IsOpen());
}

//------------------------------------------------------------------------------
//  Saved games as archives through the application server.

class GameArchiveTest : public GameSaveTest {
protected:
    void SetUp() override
    {
        GameSaveTest::SetUp();
        // The archive file server in place of the plain one, with the
        // same assigns.
        if (!ks->FindClass("xxpkfileserver")) ks->AddPackage(x_addfilepackage);
        if (!ks->FindClass("xbinscriptserver")) X_ADD_MODULE(ks, xBinScriptServer, "xbinscriptserver");
        const char* names[] = {"home", "data", "levels", "sound", "video", "tmp"};
        std::vector<std::pair<std::string, std::string>> assigns;
        for (const char* n : names) assigns.emplace_back(n, xFileServer2::Instance()->GetAssign(n).Get());
        ks->ReplaceFileServer("xxpkfileserver");
        for (const auto& a : assigns) {
            if (!a.second.empty()) {
                ASSERT_TRUE(xFileServer2::Instance()->SetAssign(a.first.c_str(), a.second.c_str()));
            }
        }
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("save", (dir.Path() + "/save/").c_str()));
    }
    // A part of the saved game ("game": the binary game state), read
    // through its mount; "" when there is none.
    std::string GamePart(const char* name, const char* part = "game")
    {
        xString folder;
        EXPECT_TRUE(xSaveGameArchive::Mount("save:", name, false, folder));
        folder.Append("/");
        folder.Append(part);
        xFile* file = xFileServer2::Instance()->NewFileObject();
        std::string result;
        if (file->Open(folder.Get(), "rb")) {
            char buf[512];
            int n;
            while ((n = file->Read(buf, sizeof(buf))) > 0) result.append(buf, (size_t)n);
            file->Close();
        }
        file->Release();
        return result;
    }
};

// Saving and loading through the application server, and a load saved at
// once gives the same "game" part byte for byte.
TEST_F(GameArchiveTest, SaveLoadAndSaveAgain)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    GameScore::Instance()->SetMoney(777);
    ASSERT_TRUE(app->GameSave("eins.scholixflorantis")) << log.text;
    EXPECT_STREQ("xtclserver", ks->GetPersistServer()->GetSaverClass()) << "the saver is restored";
    const std::string first = GamePart("eins.scholixflorantis");
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(0, first.find("0BOX")) << "a binary object script";

    GameScore::Instance()->SetMoney(1);
    std::string result;
    ASSERT_TRUE(Tcl("/game.gameload eins.scholixflorantis", &result));
    EXPECT_EQ("true", result);
    game = Game::Instance();
    EXPECT_TRUE(game->IsOpen());
    EXPECT_EQ(777, GameScore::Instance()->GetMoney());
    EXPECT_EQ(ScholixServer::GameState, app->GetState());

    ASSERT_TRUE(Tcl("/game.gamesave zwei.scholixflorantis", &result));
    EXPECT_EQ("true", result);
    EXPECT_EQ(first, GamePart("zwei.scholixflorantis"));
    // Saving again under a mounted name replaces it.
    EXPECT_TRUE(app->GameSave("eins.scholixflorantis"));
    EXPECT_EQ(first, GamePart("eins.scholixflorantis"));

    // Names that leave "save:" are refused; without a game nothing is saved.
    for (const char* bad : {"", "../x.scholixflorantis", "a/b.scholixflorantis", "x:y"}) {
        EXPECT_FALSE(Tcl(std::string("/game.gamesave {") + bad + "}", &result)) << bad;
        EXPECT_FALSE(Tcl(std::string("/game.gameload {") + bad + "}", &result)) << bad;
    }
    // A saved game that isn't there leaves the running game as it is.
    xRef<Game> running = Game::Instance();
    EXPECT_FALSE(app->GameLoad("nosuch.scholixflorantis"));
    EXPECT_TRUE(running.isvalid() && running->IsOpen());
}

// A save that can't be written fails and keeps the previous saved game.
TEST_F(GameArchiveTest, FailedWriteKeepsThePreviousSave)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    GameScore::Instance()->SetMoney(111);
    ASSERT_TRUE(app->GameSave("x.scholixflorantis"));
    GameScore::Instance()->SetMoney(222);
    {
        xtest::FileSizeLimit limit(64);
        EXPECT_FALSE(app->GameSave("x.scholixflorantis"));
    }
    ASSERT_TRUE(app->GameLoad("x.scholixflorantis"));
    game = Game::Instance();
    EXPECT_EQ(111, GameScore::Instance()->GetMoney());
}

// The communication table of `rows` rows ("Mitteilung 1", ...), all of
// the category UN, with the first shipped row's tooltip.
static std::string LongCommunicationTable(int rows)
{
    auto cell = [](const std::string& type, const std::string& text) {
        return "<Cell><Data ss:Type=\"" + type + "\">" + text + "</Data></Cell>";
    };
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
                      " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                      " <Worksheet ss:Name=\"communication\">\n  <Table>\n";
    // The titles, and the row that describes them.
    for (int i = 0; i < 2; i++) {
        xml += "   <Row>";
        for (const char* t : {"Name", "Tooltip", "kovalPage", "IconBrush", "Kategorie", "Zeile", "Spalte"}) {
            xml += cell("String", t);
        }
        xml += "</Row>\n";
    }
    for (int i = 1; i <= rows; i++) {
        xml += "   <Row>" + cell("String", "Mitteilung " + std::to_string(i)) + cell("String", "comm UN water report") +
               cell("Number", "101") + cell("String", "commun1") + cell("String", "UN") +
               cell("Number", std::to_string(i % 4)) + cell("Number", "0") + "</Row>\n";
    }
    return xml + "  </Table>\n </Worksheet>\n</Workbook>\n";
}

// The texts of a saved game that grow with the tables, each pushed past
// what an engine string (and a line of the saved game) holds: the event
// state of a table of 5,000 events, and the game master's state with each
// of 1,000 communications delivered and unread. Such a game saves, loads
// back to the same state and saves again to the same bytes. A single name
// longer than a line holds cannot be cut: that save fails, and the saved
// game before it stays as it was.
TEST_F(GameArchiveTest, TextsThatGrowWithTheTablesSaveAndLoad)
{
    std::string error;
    ASSERT_TRUE(xtest::MakeEventDataFolder(dir.File("data"), X_HOME_DIR "/data", xtest::LongEventTable(5000, false),
                                           error))
        << error;
    std::filesystem::remove(dir.File("data/tables/communication.xml"));
    xtest::WriteFile(dir.File("data/tables/communication.xml"), LongCommunicationTable(1000));
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("data", (dir.File("data") + "/").c_str()));

    const struct {
        const char* what;
        std::function<void()> push;
        std::function<std::string()> text;  // what must come back as it was saved
        bool saves;
    } cases[] = {
        // An engine string holds 65,535 characters, a line of the saved
        // game 32,765.
        {"the event state of a long table", [] {},
         [] { return EventManager::Instance()->StateToString(); }, true},
        {"the game master's state with every communication delivered",
         [] {
             GameMaster* gm = GameMaster::Instance();
             for (int i = 1; i <= 1000; i++) {
                 gm->ActivateCommunication(xString(("Mitteilung " + std::to_string(i)).c_str()));
             }
         },
         [] { return GameMaster::Instance()->StateToString(); }, true},
        {"a player name longer than a line holds",
         [] { Preferences::Instance()->SetString("PlayerName", std::string(40000, 'n').c_str()); },
         [] { return std::string(Preferences::Instance()->GetString("PlayerName")); }, false},
    };
    auto listing = [this] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.File("save"))) {
            names.insert(e.path().filename().string());
        }
        return names;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Preferences::Instance()->SetString("PlayerName", "Erika");
        ASSERT_TRUE(app->LevelLoad("smalltown")) << log.text;
        game = Game::Instance();
        ASSERT_TRUE(app->GameSave("lang.scholixflorantis")) << log.text;
        const std::string before = xtest::ReadFile(dir.File("save/lang.scholixflorantis"));
        const std::set<std::string> files = listing();
        c.push();
        const std::string text = c.text();
        ASSERT_GT(text.size(), c.saves ? (size_t)xString::MaxLength : (size_t)32765);

        log.text.clear();
        ASSERT_EQ(c.saves, app->GameSave("lang.scholixflorantis")) << log.text;
        if (!c.saves) {
            EXPECT_EQ(before, xtest::ReadFile(dir.File("save/lang.scholixflorantis")));
            EXPECT_EQ(files, listing()) << "nothing is left beside the saved games";
            continue;
        }
        const std::string saved = GamePart("lang.scholixflorantis");
        ASSERT_TRUE(app->LevelLoad("smalltown")) << log.text;
        game = Game::Instance();
        ASSERT_TRUE(app->GameLoad("lang.scholixflorantis")) << log.text;
        game = Game::Instance();
        EXPECT_TRUE(text == c.text()) << "the text came back changed";
        ASSERT_TRUE(app->GameSave("wieder.scholixflorantis")) << log.text;
        EXPECT_TRUE(saved == GamePart("wieder.scholixflorantis")) << "saved again, the bytes differ";
    }
}

// A truncated archive and a file of another class fail their load, keep
// the running game and name the file.
TEST_F(GameArchiveTest, BrokenArchivesFailTheirLoad)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    ASSERT_TRUE(app->GameSave("gut.scholixflorantis"));
    const std::string whole = xtest::ReadFile(dir.File("save/gut.scholixflorantis"));
    xtest::WriteFile(dir.File("save/kurz.scholixflorantis"), whole.substr(0, whole.size() / 2));
    // Refused when it is mounted: the running game stays.
    EXPECT_FALSE(app->GameLoad("kurz.scholixflorantis"));
    EXPECT_TRUE(Game::Instance()->IsOpen());

    // A saved object of another class in place of the game state.
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    xRoot* other = ks->New("xroot", "/other");
    struct Other : xSaveGameArchive::PartWriter {
        xRoot* obj;
        bool WriteParts(const char* folder) override { return xSaveGameArchive::WriteObjectPart(obj, folder, "game"); }
    } writer;
    writer.obj = other;
    ASSERT_TRUE(xSaveGameArchive::Save("save:", "fremd.scholixflorantis", &writer));
    other->Release();
    log.text.clear();
    EXPECT_FALSE(app->GameLoad("fremd.scholixflorantis"));
    EXPECT_TRUE(log.Has("fremd/game")) << log.text;
    game = Game::Instance();
    EXPECT_TRUE(game->IsOpen());
    // The program runs on: the good save loads.
    ASSERT_TRUE(app->GameLoad("gut.scholixflorantis"));
    game = Game::Instance();
    EXPECT_TRUE(game->IsOpen());
}

// Each part of a saved game is covered by its checksum part: a single
// changed byte anywhere in them refuses the save, with the box, and the
// running game stays. A save without the checksum (an older program's)
// loads as before.
TEST_F(GameArchiveTest, ChangedBytesFailTheChecksum)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    GameScore::Instance()->SetMoney(777);
    ASSERT_TRUE(app->GameSave("gut.scholixflorantis"));
    const std::string whole = xtest::ReadFile(dir.File("save/gut.scholixflorantis"));
    const std::string part = GamePart("gut.scholixflorantis");
    const size_t at = whole.find(part);
    ASSERT_NE(std::string::npos, at);
    const std::string check = GamePart("gut.scholixflorantis", "check");
    ASSERT_EQ(8u, check.size());
    EXPECT_EQ(std::string("\1\0\0\0", 4), check.substr(0, 4));
    const size_t checkAt = whole.find(check);
    ASSERT_NE(std::string::npos, checkAt);
    xtest::TestGui ui;
    ASSERT_NO_FATAL_FAILURE(ui.Open(ks));
    GameScore::Instance()->SetMoney(555);
    // Bytes in the game part: its header, a building's line, the end; and
    // the checksum itself.
    const std::vector<size_t> offsets = {at + 1, at + part.size() / 3, at + part.size() / 2, at + part.size() - 1,
                                         checkAt + 5};
    for (size_t off : offsets) {
        SCOPED_TRACE(off);
        std::string flipped = whole;
        flipped[off] = (char)(flipped[off] ^ 0x10);
        xtest::WriteFile(dir.File("save/kaputt.scholixflorantis"), flipped);
        log.text.clear();
        EXPECT_FALSE(app->GameLoad("kaputt.scholixflorantis"));
        EXPECT_TRUE(log.Has("does not match its checksum")) << log.text;
        EXPECT_EQ(game, Game::Instance());
        EXPECT_EQ(555, GameScore::Instance()->GetMoney());
    }
    int boxes = 0;
    for (xRoot* c = ks->Lookup("/res/gui/root")->GetHead(); c; c = c->GetSucc()) boxes += c->IsA("xguimessagebox");
    EXPECT_EQ((int)offsets.size(), boxes);
    ui.Close();

    // The same parts without the checksum, as an older program wrote them.
    const std::string folder = dir.File("save/alt");
    ASSERT_TRUE(xtest::MakeDirs(folder));
    xtest::WriteFile(folder + "/game", part);
    ASSERT_TRUE(xXpkFileServer::Current()->BuildArchive(dir.File("save").c_str(), "alt",
                                                        dir.File("save/alt.scholixflorantis").c_str(), true));
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(app->GameLoad("alt.scholixflorantis")) << log.text;
    game = Game::Instance();
    EXPECT_EQ(777, GameScore::Instance()->GetMoney());
}

// A broken save loaded over a running game: the game, its in-game
// windows, its sound and the application state stay exactly as they were.
// Only a save that loads closes the replaced game's windows.
TEST_F(GameArchiveTest, BrokenSaveKeepsGameWindowsAndSound)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    ASSERT_TRUE(app->GameSave("gut.scholixflorantis"));
    const std::string whole = xtest::ReadFile(dir.File("save/gut.scholixflorantis"));
    xtest::WriteFile(dir.File("save/kurz.scholixflorantis"), whole.substr(0, whole.size() / 2));
    struct Other : xSaveGameArchive::PartWriter {
        xRoot* obj;
        bool WriteParts(const char* folder) override { return xSaveGameArchive::WriteObjectPart(obj, folder, "game"); }
    } writer;
    writer.obj = ks->New("xroot", "/other");
    ASSERT_TRUE(xSaveGameArchive::Save("save:", "fremd.scholixflorantis", &writer));
    writer.obj->Release();

    GameScore::Instance()->SetMoney(4321);
    game->SetPaused(true);
    // The time factor is the game's own, not its saved game's.
    game->SetTimeFactor(0.5f);
    const std::string before = SaveText("before.txt");
    xtest::TestGui ui;
    ASSERT_NO_FATAL_FAILURE(ui.Open(ks));
    ASSERT_TRUE(ks->New("xscholixcontrolmenu", "/res/gui/root/menu"));
    ASSERT_GT(audio->GetNumSounds(), 0);
    audio->StartSound(audio->GetSound(0).name.Get());

    for (const char* name : {"fremd.scholixflorantis", "kurz.scholixflorantis", "nosuch.scholixflorantis"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(app->GameLoad(name));
        game = Game::Instance();
        EXPECT_TRUE(game->IsOpen());
        EXPECT_TRUE(game->IsPaused());
        EXPECT_EQ(4321, GameScore::Instance()->GetMoney());
        EXPECT_FLOAT_EQ(0.5f, game->GetTimeFactor());
        EXPECT_EQ(before, SaveText("after.txt"));
        EXPECT_EQ(ScholixServer::GameState, app->GetState());
        EXPECT_TRUE(ks->Lookup("/res/gui/root/menu"));
        EXPECT_FALSE(audio->IsStopRequested());
        EXPECT_TRUE(audio->IsStartRequested(0));
    }
    // Each refusal told the player.
    int boxes = 0;
    for (xRoot* c = ks->Lookup("/res/gui/root")->GetHead(); c; c = c->GetSucc()) {
        if (!c->IsA("xguimessagebox")) continue;
        boxes++;
        EXPECT_STREQ("Der Spielstand konnte nicht geladen werden.", static_cast<xGuiMessageBox*>(c)->GetMessageText());
        EXPECT_TRUE(static_cast<xGuiMessageBox*>(c)->IsShown());
    }
    EXPECT_EQ(3, boxes);
    ASSERT_TRUE(app->GameLoad("gut.scholixflorantis"));
    // The good load released the game the fixture knew.
    game = Game::Instance();
    EXPECT_FALSE(ks->Lookup("/res/gui/root/menu"));
    EXPECT_FALSE(audio->IsStartRequested(0));
}

// The hand-made saved game replays and is written back line for line.
TEST_F(GameSaveTest, HandMadeScriptIsWrittenBack)
{
    OpenWithLevel("savedtown");
    const std::string fixture = xtest::ReadFile(X_TEST_DATA_DIR "/levels/savedtown");
    // The writer's script is the fixture without its comment lines.
    std::istringstream in(fixture);
    std::vector<std::string> expected;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l[0] == '.') expected.push_back(l.substr(1));
    }
    EXPECT_EQ(expected, SaveLines());
}

// A generated town of a few hundred buildings with influences of every
// kind, in every state, loaded as a level, saved and loaded again: every
// building's influences after the load are those of the saved town, bit
// for bit.
TEST_F(GameArchiveTest, ALoadedTownHasTheSavedTownsInfluences)
{
    const int side = 48;
    std::filesystem::create_directories(dir.Path() + "/town/terrains");
    {
        std::ofstream terrain(dir.Path() + "/town/terrains/town.x");
        terrain << "# ---\n# $parser:xtclserver$ $class:terrain$\n# ---\n";
        terrain << ".setup " << side << " " << side << " 10.000000 10.000000\n";
        for (int z = 0; z < side; z++) {
            for (int x = 0; x < side; x++) {
                terrain << ".set \"" << ((x % 7 == 3) ? "agrar" : "grass") << "\" " << z << " " << x << "\n";
            }
        }
    }
    {
        static const char* const types[] = {"gaertnerei", "wohnhaus_01", "wasserturm", "c_fleck01_01", "windrad",
                                            "markt", "feuerwehr", "rena01_00", "wohnhaus_02", "spedition"};
        static const char* const states[] = {"working", "idle", "dumb", "build", "working", "idle"};
        std::ofstream level(dir.Path() + "/town/town");
        level << "# ---\n# $parser:xtclserver$ $class:gamestate$\n# ---\n";
        level << ".setlevelfilename \"levels:terrains/town.x\"\n.open\n.setcheated false\n";
        level << ".settime 0.000000 0.000000 0 1 1\n.setmoney 100000\n.setlevel 0\n.setwage 25\n.setlastwage 25\n";
        level << ".setminingspot \"\"\n";
        // One building of up to 3 x 4 tiles on every 4 x 5 block, a street
        // along every fifth column.
        int n = 0;
        for (int z = 0; z + 3 < side; z += 4) {
            for (int x = 0; x + 4 < side; x += 5) {
                const char* type = types[(z * 7 + x * 3 + n) % 10];
                const int h = (0 == strcmp(type, "spedition")) ? 3 : 2;
                const int w = (0 == strcmp(type, "spedition")) ? 4 : (0 == strcmp(type, "markt")) ? 3 : 2;
                const bool single = (0 == strcmp(type, "wasserturm")) || (0 == strcmp(type, "windrad"));
                level << ".makebuilding \"" << type << "\" \"b" << n << "\" \"north\" \"" << states[n % 6]
                      << "\" 0.000000 " << z << " " << x << " " << (z + (single ? 0 : h - 1)) << " "
                      << (x + (single ? 0 : w - 1)) << "\n";
                n++;
            }
        }
        for (int z = 0; z < side; z++) {
            for (int x = 4; x < side; x += 5) {
                level << ".makestreet \"strasse\" \"s" << z << "_" << x << "\" " << z << " " << x << "\n";
            }
        }
        level << ".setrenapoolpoints 0\n.setrenamaxpointsinlevel 100\n# ---\n# Eof\n";
    }
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("levels", (dir.Path() + "/town/").c_str()));
    ASSERT_TRUE(app->LevelLoad("town")) << log.text;
    game = Game::Instance();

    struct Figures {
        std::string name;
        float productivity;
        int livingQuality;
        int neighbours;
    };
    auto figures = []() {
        std::vector<Figures> all;
        for (xRoot* c = Infrastructure::Instance()->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
            Building* b = static_cast<Building*>(c);
            Figures f{b->GetName(), b->GetInfluenceProductivity(), 0, -1};
            if (Residence* r = dynamic_cast<Residence*>(b)) f.livingQuality = r->GetLivingQuality();
            if (ReNaConsumer* a = dynamic_cast<ReNaConsumer*>(b)) f.neighbours = a->GetNumNeighbors();
            all.push_back(f);
        }
        return all;
    };
    const std::vector<Figures> saved = figures();
    ASSERT_GT(saved.size(), 80u);
    int influenced = 0;
    for (const Figures& f : saved) influenced += (0.0f != f.productivity) ? 1 : 0;
    EXPECT_GT(influenced, 20) << "the town has influences to compare";

    ASSERT_TRUE(app->GameSave("town.scholixflorantis")) << log.text;
    ASSERT_TRUE(app->GameLoad("town.scholixflorantis")) << log.text;
    game = Game::Instance();
    const std::vector<Figures> loaded = figures();
    ASSERT_EQ(saved.size(), loaded.size());
    for (size_t i = 0; i < saved.size(); i++) {
        SCOPED_TRACE(saved[i].name);
        EXPECT_EQ(saved[i].name, loaded[i].name);
        EXPECT_EQ(0, memcmp(&saved[i].productivity, &loaded[i].productivity, sizeof(float)))
            << saved[i].productivity << " " << loaded[i].productivity;
        EXPECT_EQ(saved[i].livingQuality, loaded[i].livingQuality);
        EXPECT_EQ(saved[i].neighbours, loaded[i].neighbours);
    }
}

namespace {
// The ticker's texts of a type, waiting or shown.
int TickerCount(const char* text, int type)
{
    if (!Ticker::HasInstance()) return 0;
    Ticker* t = Ticker::Instance();
    int n = 0;
    for (int i = 0; i < t->GetNumWaitingMessages(); i++) {
        n += (0 == strcmp(text, t->GetWaitingMessage(i).text.Get()) && type == t->GetWaitingMessage(i).type);
    }
    for (int i = 0; i < t->GetNumLines(); i++) {
        n += (0 == strcmp(text, t->GetLine(i).text.Get()) && type == t->GetLine(i).type);
    }
    return n;
}
} // namespace

// The quick-save slot through the script commands: the ticker tells what
// the save did, and a quick-load replaces the game object.
TEST_F(GameArchiveTest, QuickSaveAndQuickLoad)
{
    std::string result;
    ASSERT_TRUE(Tcl("/game.levelload smalltown", &result));
    game = Game::Instance();
    ASSERT_TRUE(Tcl("/game.quicksaveexists", &result));
    EXPECT_EQ("false", result);
    EXPECT_FALSE(Tcl("/game.gameloadquick")) << "no quick-save yet";

    ASSERT_TRUE(Tcl("/game.gamesavequick", &result));
    EXPECT_EQ("true", result);
    EXPECT_TRUE(0 == access(dir.File("save/quicksave.scholixflorantis").c_str(), F_OK));
    ASSERT_TRUE(Ticker::HasInstance());
    EXPECT_EQ(1, TickerCount("Spielstand gespeichert.", 1));
    EXPECT_EQ(0, TickerCount("Spielstand konnte nicht gespeichert werden.", 2));
    // Saved twice under one name: the second replaces the first.
    ASSERT_TRUE(Tcl("/game.gamesavequick", &result));
    EXPECT_EQ("true", result);

    ASSERT_TRUE(ks->New("xroot", "/game/game/marker"));
    ASSERT_TRUE(Tcl("/game.gameloadquick", &result));
    EXPECT_EQ("true", result);
    game = Game::Instance();
    EXPECT_FALSE(ks->Lookup("/game/game/marker"));
    ASSERT_TRUE(Tcl("/game.getstate", &result));
    EXPECT_EQ("Game", result);

    // A save that fails says so, as a warning.
    {
        xtest::FileSizeLimit limit(64);
        EXPECT_FALSE(app->QuickSave());
    }
    EXPECT_EQ(1, TickerCount("Spielstand konnte nicht gespeichert werden.", 2));
    EXPECT_EQ(0, TickerCount("Spielstand gespeichert.", 1)) << "the loaded game starts a fresh ticker; a failed save adds no success line";
}

// Named pipes where saved games belong are no saves: the quick-load key
// finds none, a load by name is refused with its box, the list leaves them
// out, and a save of that name puts the archive there. Nothing waits.
TEST_F(GameArchiveTest, NamedPipesAreNoSavedGames)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    ASSERT_TRUE(xtest::MakeDirs(dir.File("save")));
    xtest::TrapFifo quick(dir.File("save/quicksave.scholixflorantis"));
    xtest::TrapFifo named(dir.File("save/rohr.scholixflorantis"));
    ASSERT_TRUE(quick.Made() && named.Made());
    std::string result;
    ASSERT_TRUE(Tcl("/game.quicksaveexists", &result));
    EXPECT_EQ("false", result);
    app->SetState(ScholixServer::GameState);
    EXPECT_FALSE(app->HandleQuickKeys(false, true));
    EXPECT_EQ(1, TickerCount("Kein Spielstand zum Laden vorhanden (F5 speichert einen).", 1));
    log.text.clear();
    EXPECT_FALSE(app->GameLoad("rohr.scholixflorantis"));
    EXPECT_TRUE(log.Has("is no regular file")) << log.text;
    EXPECT_TRUE(log.Has("could not be loaded")) << log.text;
    EXPECT_EQ(game, Game::Instance());

    xDirectory* list = xFileServer2::Instance()->NewDirectoryObject();
    ASSERT_TRUE(list->Open("save:"));
    EXPECT_TRUE(list->IsEmpty()) << list->GetEntryName();
    list->Close();
    delete list;

    ASSERT_TRUE(app->GameSave("rohr.scholixflorantis"));
    ASSERT_TRUE(app->QuickSave());
    ASSERT_TRUE(app->QuickSaveExists());
    ASSERT_TRUE(app->GameLoad("rohr.scholixflorantis"));
    game = Game::Instance();
    EXPECT_FALSE(quick.Waited() || named.Waited()) << "a named pipe was waited on";
}

// A saved game that an earlier version named in the code page ("Caf\xe9")
// gets its UTF-8 name once, and loads by the name the list shows; where
// that name is taken it gets a number and nothing is replaced.
TEST_F(GameArchiveTest, SavesNamedInTheCodePageAreRenamedOnce)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    ASSERT_TRUE(app->GameSave("Caf\xe9.scholixflorantis"));
    ASSERT_TRUE(app->GameSave("M\xfcller.scholixflorantis"));
    const std::string save = dir.File("save/");
    // As the earlier version wrote them: one byte per character.
    for (const char* name : {"Caf\xe9", "M\xfcller"}) {
        const std::string utf8 = save + x_cp1252toutf8(name) + ".scholixflorantis";
        ASSERT_EQ(0, rename(utf8.c_str(), (save + name + ".scholixflorantis").c_str()));
    }
    ASSERT_TRUE(app->GameSave("M\xfcller.scholixflorantis"));
    xtest::WriteFile(save + "\xe9t\xe9.txt", "not a save");
    xtest::WriteFile(save + "\xe6\x97\xa5.scholixflorantis", "UTF-8 the game cannot show");
    EXPECT_FALSE(app->GameLoad("Caf\xe9.scholixflorantis")) << "not found by its UTF-8 name yet";

    log.text.clear();
    EXPECT_EQ(2, xSaveGameArchive::AdoptCodePageNames("save:", "scholixflorantis"));
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(save)) names.insert(e.path().filename().string());
    EXPECT_EQ((std::set<std::string>{"Caf\xc3\xa9.scholixflorantis", "M\xc3\xbcller.scholixflorantis",
                                     "M\xc3\xbcller (2).scholixflorantis", "\xe9t\xe9.txt",
                                     "\xe6\x97\xa5.scholixflorantis"}),
              names);
    EXPECT_TRUE(log.Has("(named in the code page) is now")) << log.text;
    for (const char* name : {"Caf\xe9.scholixflorantis", "M\xfcller (2).scholixflorantis"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(app->GameLoad(name));
        game = Game::Instance();
        EXPECT_TRUE(game->IsOpen());
    }
    EXPECT_EQ(0, xSaveGameArchive::AdoptCodePageNames("save:", "scholixflorantis"));
}

// A script's save name is the name it wrote: characters the code page
// lacks or a zero byte would make another name (and save over another
// game), so they are refused; the code page's own characters are kept.
TEST_F(GameArchiveTest, ScriptSaveNamesTheCodePageCannotHoldAreRefused)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    std::string result;
    for (const char* line : {"/game.gamesave \"\\u65e5\\u672c.scholixflorantis\"",
                             "/game.gamesave \"\\u0142.scholixflorantis\"", "/game.gamesave \"a\\0b.scholixflorantis\"",
                             "/game.gameload \"\\u65e5\\u672c.scholixflorantis\""}) {
        SCOPED_TRACE(line);
        log.text.clear();
        EXPECT_FALSE(Tcl(line));
        EXPECT_TRUE(log.Has("its name holds characters a saved game's name cannot have")) << log.text;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("save")) && !std::filesystem::is_empty(dir.File("save")));
    ASSERT_TRUE(Tcl("/game.gamesave \"Caf\\u00e9 Nr. 1?.scholixflorantis\"", &result));
    EXPECT_EQ("true", result);
    EXPECT_TRUE(std::filesystem::exists(dir.File("save/Caf\xc3\xa9 Nr. 1?.scholixflorantis")));
}

// Names with more than one dot, or a dot at the very end, are plain file
// names in "save:".
TEST_F(GameArchiveTest, NamesWithDotsSaveAndLoad)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    for (const char* name : {"a.b.scholixflorantis", "punkt."}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(app->GameSave(name));
        EXPECT_TRUE(0 == access(dir.File(std::string("save/") + name).c_str(), F_OK));
        ASSERT_TRUE(app->GameLoad(name));
        game = Game::Instance();
        EXPECT_TRUE(game->IsOpen());
    }
}

namespace {
// A folder path of exactly `length` bytes below `base` (made by the save),
// in components a file system takes.
std::string FolderOfLength(const std::string& base, size_t length)
{
    std::string path = base + "/f";
    while (length > path.size() + 202) path += "/" + std::string(200, 'f');
    if (length > path.size() + 1) path += "/" + std::string(length - path.size() - 1, 'f');
    return path;
}
} // namespace

// A saved game's name and the save folder's length, through the
// application server's save and load: every save that the archive's
// path cap lets a load read back saves and loads (those of the program
// before saved games were mounted below their own file loaded up to a
// folder of 511 - 7 - the name without extension bytes, the longest part
// being "check"), and one past it is refused before anything is written,
// says why, and leaves the earlier file of that name as it was. Never
// saved and then unloadable: not by name, nor by the quick save, nor for
// names that differ only after a dot.
TEST_F(GameArchiveTest, EveryNameThatSavesInItsFolderLoads)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    const std::string ext = ".scholixflorantis";
    ASSERT_LT(dir.Path().size() + 20, 140u) << "the temporary folder leaves no room for the cases";
    const auto name = [&](size_t bytes) { return std::string(bytes - ext.size(), 'n') + ext; };
    const struct {
        size_t name;
        size_t folder;
        bool loads;
    } cases[] = {
        {200, 145, true},         // the longest name in a folder of 145
        {200, 504 - 183, true},   // the previous program's last folder for it
        {200, 504 - 183 + 1, false},
        {47 + 17, 400, true},     // the longest name the save dialog takes
        {47 + 17, 504 - 47, true},
        {47 + 17, 504 - 47 + 1, false},
        {18, 503, true},          // a name of one character
        {18, 504, false},
    };
    int money = 1000;
    for (const auto& c : cases) {
        const std::string n = name(c.name);
        const std::string folder = FolderOfLength(dir.File("long"), c.folder);
        SCOPED_TRACE(std::to_string(c.name) + " bytes in a folder of " + std::to_string(folder.size()));
        ASSERT_EQ(c.folder, folder.size());
        ASSERT_TRUE(xtest::MakeDirs(folder));
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("save", (folder + "/").c_str()));
        xtest::WriteFile(folder + "/" + n, "the earlier file");
        GameScore::Instance()->SetMoney(++money);
        log.text.clear();
        const bool saved = app->GameSave(n.c_str());
        if (c.loads) {
            ASSERT_TRUE(saved) << log.text;
            GameScore::Instance()->SetMoney(1);
            ASSERT_TRUE(app->GameLoad(n.c_str())) << log.text;
            game = Game::Instance();
            EXPECT_EQ(money, GameScore::Instance()->GetMoney());
        } else {
            EXPECT_FALSE(saved);
            EXPECT_STREQ("savegame would not load", app->GetSaveFailureKey());
            EXPECT_TRUE(log.Has("a load could not read it back")) << log.text;
            EXPECT_EQ("the earlier file", xtest::ReadFile(folder + "/" + n));
            std::vector<std::string> left;
            for (const auto& e : std::filesystem::directory_iterator(folder)) left.push_back(e.path().filename());
            EXPECT_EQ(std::vector<std::string>{n}, left) << "nothing else is left in the folder";
        }
        std::filesystem::remove_all(dir.File("long"));
    }

    // The quick save: F5 says what became of it, and a written one loads.
    for (const size_t length : {496u, 495u}) {
        SCOPED_TRACE(length);
        const std::string folder = FolderOfLength(dir.File("long"), length);
        ASSERT_TRUE(xtest::MakeDirs(folder));
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("save", (folder + "/").c_str()));
        const bool fits = 495u == length;
        GameScore::Instance()->SetMoney(++money);
        const int written = TickerCount("Spielstand gespeichert.", 1);
        const int failed = TickerCount("Spielstand konnte nicht gespeichert werden.", 2);
        EXPECT_EQ(fits, app->QuickSave());
        EXPECT_EQ(written + (fits ? 1 : 0), TickerCount("Spielstand gespeichert.", 1));
        EXPECT_EQ(failed + (fits ? 0 : 1), TickerCount("Spielstand konnte nicht gespeichert werden.", 2));
        EXPECT_EQ(fits, app->QuickSaveExists());
        if (fits) {
            GameScore::Instance()->SetMoney(1);
            ASSERT_TRUE(app->QuickLoad()) << log.text;
            game = Game::Instance();
            EXPECT_EQ(money, GameScore::Instance()->GetMoney());
        }
        std::filesystem::remove_all(dir.File("long"));
    }

    // Names that differ after a dot, at the longest folder for their
    // name: each loads its own game, in either order.
    const std::string a = std::string(190, 's') + ".1", b = std::string(190, 's') + ".2";
    const std::string folder = FolderOfLength(dir.File("long"), 504 - 190);
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("save", (folder + "/").c_str()));
    GameScore::Instance()->SetMoney(111);
    ASSERT_TRUE(app->GameSave(a.c_str())) << log.text;
    GameScore::Instance()->SetMoney(222);
    ASSERT_TRUE(app->GameSave(b.c_str())) << log.text;
    for (const std::string* n : {&a, &b, &a, &b}) {
        ASSERT_TRUE(app->GameLoad(n->c_str())) << log.text;
        game = Game::Instance();
        EXPECT_EQ(n == &a ? 111 : 222, GameScore::Instance()->GetMoney());
    }
}

// The quick keys by state: quick-save only in a running game, quick-load
// from the menus and the game, never during a video.
TEST_F(GameArchiveTest, QuickKeysByState)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    app->SetState(ScholixServer::GameState);
    EXPECT_FALSE(app->HandleQuickKeys(false, true)) << "nothing to load yet";
    // The key is not ignored in silence.
    EXPECT_EQ(1, TickerCount("Kein Spielstand zum Laden vorhanden (F5 speichert einen).", 1));
    ASSERT_TRUE(app->QuickSave());
    const struct {
        int state;
        bool saves;
        bool loads;
    } cases[] = {
        {ScholixServer::CutScene, false, false},
        {ScholixServer::MainMenu, false, true},
        {ScholixServer::SinglePlayer, false, true},
        {ScholixServer::Analysis, false, false},
        {ScholixServer::GameState, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        app->SetState(c.state);
        EXPECT_EQ(c.saves, app->HandleQuickKeys(true, false));
        app->SetState(c.state);
        EXPECT_EQ(c.loads, app->HandleQuickKeys(false, true));
        game = Game::Instance();
    }
    // A closed game is not saved.
    app->SetState(ScholixServer::GameState);
    game->Close();
    EXPECT_FALSE(app->HandleQuickKeys(true, false));
}

// Loads refused before the swap: each is logged and told, the running
// game stays, and so does the state.
TEST_F(GameArchiveTest, RefusedLoadsKeepTheRunningGame)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    xtest::WriteFile(dir.File("save/text.scholixflorantis"), "das ist kein Spielstand\n");
    struct Other : xSaveGameArchive::PartWriter {
        bool WriteParts(const char* folder) override
        {
            return xSaveGameArchive::WriteBinaryPart(folder, "notgame", [](void*, const char* p) {
                xtest::WriteFile(p, "x");
                return true;
            }, nullptr);
        }
    } writer;
    ASSERT_TRUE(xSaveGameArchive::Save("save:", "ohnegame.scholixflorantis", &writer));
    ASSERT_TRUE(xtest::MakeDirs(dir.File("ordner")));
    const struct {
        const char* name;
        bool fullPath;
    } cases[] = {
        {"fehlt.scholixflorantis", false},
        {"text.scholixflorantis", false},
        {"ohnegame.scholixflorantis", false},
        {"", true}, // the folder, filled in below
    };
    const std::string folder = dir.File("ordner");
    for (const auto& c : cases) {
        const char* name = c.fullPath ? folder.c_str() : c.name;
        SCOPED_TRACE(name);
        log.text.clear();
        xRoot* marker = ks->New("xroot", "/game/game/marker");
        EXPECT_FALSE(app->GameLoad(name, c.fullPath));
        EXPECT_TRUE(log.Has("could not be loaded")) << log.text;
        EXPECT_EQ(game, Game::Instance());
        EXPECT_TRUE(Game::Instance()->IsOpen());
        EXPECT_EQ(marker, ks->Lookup("/game/game/marker"));
        EXPECT_EQ(ScholixServer::GameState, app->GetState());
        marker->Release();
    }
}

// With the content library, its variables travel in the saved game's part
// "koval"; a library with nothing to keep leaves no such part.
TEST_F(GameArchiveTest, TheContentLibrarysVariablesTravelInThePartKoval)
{
    xtest::TempDir bin;
    std::filesystem::copy_file(X_KOVALMAIN_PATH, bin.File("libkovalmain.so"));
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("bin", (bin.Path() + "/").c_str()));
    xKovalServer* koval = xKovalServer::Instance();
    ASSERT_TRUE(koval->Open());
    ASSERT_TRUE(koval->HasLibrary());
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();

    ASSERT_TRUE(app->GameSave("k.scholixflorantis"));
    EXPECT_EQ("", GamePart("k.scholixflorantis", "koval"));
    koval->SetVariable("nArchive101", 1);
    koval->SetVariable("nShowBilanz", 1);
    ASSERT_TRUE(app->GameSave("k.scholixflorantis"));
    EXPECT_EQ(0u, GamePart("k.scholixflorantis", "koval").find("KVST"));

    koval->SetVariable("nArchive101", 5);
    ASSERT_TRUE(app->GameLoad("k.scholixflorantis"));
    game = Game::Instance();
    int value = 0;
    EXPECT_TRUE(koval->GetVariable("nArchive101", value));
    EXPECT_EQ(1, value);

    // A new instance has nothing to keep: the next save has no part.
    koval->Close();
    ASSERT_TRUE(koval->Open());
    EXPECT_FALSE(koval->GetVariable("nShowBilanz", value));
    ASSERT_TRUE(app->GameSave("k.scholixflorantis"));
    EXPECT_EQ("", GamePart("k.scholixflorantis", "koval"));
    koval->Close();
}

//------------------------------------------------------------------------------
//  Saved games of the shipped level 0 whose events or tasks stand as no
//  game leaves them (an earlier version or an editor did), written and
//  read as the player's saves are.

class SavedTaskTest : public GameArchiveTest {
protected:
    void SetUp() override
    {
        GameArchiveTest::SetUp();
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("levels", "home:levels/"));
        ASSERT_TRUE(app->LevelLoad("testlevel_0")) << log.text;
        Reattach();
    }
    void Reattach()
    {
        game = Game::Instance();
        em = EventManager::Instance();
    }
    Event& E(const char* name)
    {
        Event* e = em->FindEvent(xString(name));
        EXPECT_TRUE(e) << name;
        return *e;
    }
    // The events stand as the entries say ("waiting(name)_",
    // "waiting(name,loop count)_", "pending(name,fire time)_" or
    // "fired(name,result,attempts)_"), the others inactive; unlike the
    // state command, nothing is checked.
    void Force(const char* text)
    {
        for (int i = 0; i < em->GetNumEvents(); i++) em->GetEvent(i).SetState(Event::Inactive);
        xArray<xString> parts;
        xString(text).Tokenize("_", parts);
        for (int i = 0; i < parts.Size(); i++) {
            xArray<xString> f;
            parts[i].Tokenize("(,)", f);
            Event& e = E(f[1].Get());
            if (f[0] == "fired") {
                e.SetState(Event::Fired);
                e.SetResult(Event::StringToResult(f[2]));
            } else if (f[0] == "pending") {
                e.SetState(Event::Pending);
                e.SetFireTime(atof(f[2].Get()));
            } else {
                e.SetState(Event::Waiting);
                if (f.Size() > 2) e.SetLoopCount(atoi(f[2].Get()));
            }
        }
    }
    // A second nursery on the first free spot.
    Building* BuildGarden(const char* name)
    {
        Infrastructure* infra = game->GetInfrastructure();
        for (int z = 0; z + 1 < infra->GetTerrain()->GetHeight(); z++) {
            for (int x = 0; x + 1 < infra->GetTerrain()->GetWidth(); x++) {
                xString why;
                if (!infra->AreaIsFree(z, x, z + 1, x + 1, why)) continue;
                infra->MakeBuilding(xString("gaertnerei"), xString(name), xString("north"), xString("idle"), 0.0, z, x,
                                    z + 1, x + 1);
                return B(name);
            }
        }
        return nullptr;
    }
    // The names of the buildings that hold the task, in building order.
    std::vector<std::string> Holders(const char* task)
    {
        std::vector<std::string> names;
        for (xRoot* o = game->GetInfrastructure()->GetBuildings()->GetHead(); o; o = o->GetSucc()) {
            if (static_cast<Building*>(o)->HasTask(task)) names.push_back(o->GetName());
        }
        return names;
    }
    // The message boxes shown, each with its text.
    static std::vector<std::string> Boxes(xKernelServer* ks)
    {
        std::vector<std::string> texts;
        for (xRoot* c = ks->Lookup("/res/gui/root")->GetHead(); c; c = c->GetSucc()) {
            if (c->IsA("xguimessagebox") && static_cast<xGuiMessageBox*>(c)->IsShown()) {
                texts.push_back(static_cast<xGuiMessageBox*>(c)->GetMessageText());
            }
        }
        return texts;
    }

    EventManager* em = nullptr;
};

namespace {
const char kWelcome[] = "1 Willkommen in der Savanne";
const char kGardenTask[] = "2 Die erste Gaertnerei";
// Looping, decided as it fires: no building offers its page.
const char kMarketReport[] = "7 Marktbericht";
}  // namespace

// A saved game of level 0 that ended in its first year and was saved two
// years on, with one figure of its end (or of the lines that frame it)
// changed, loaded as the player loads it. An end that no game of this
// level reaches is refused with the load's box, the running game kept:
// figures out of their range, a number word that is not a whole decimal
// number, an end in a level that has not ended, dated outside the year
// its score froze, before the level's start or after the save's own date,
// and patches the level never had (more than at its start, fewer than
// still stand). An end a game reaches loads, shows in the analysis and the
// hall of fame as it is, and saves back unchanged.
TEST_F(SavedTaskTest, ALevelEndNoGameReachesIsRefused)
{
    xtest::TestGui ui;
    ASSERT_NO_FATAL_FAILURE(ui.Open(ks));
    // The level starts in March: its first frame stores the statistics of
    // its start, two patches among them.
    GameTime::Instance()->SetMonth(3);
    game->Trigger();
    ASSERT_EQ(1, StatisticManager::Instance()->GetNumSnapshots());
    const StatisticSnapshot& first = StatisticManager::Instance()->GetSnapshot(0);
    const int start = first.GetDate().GetDayCount();
    ASSERT_EQ(2, first.GetAttribute(StatisticSnapshot::ContaminationSources));
    ASSERT_EQ(2 * 28 + 1, start);
    const int tiles = 40 * 40;
    ASSERT_EQ(tiles, game->GetInfrastructure()->GetTerrain()->GetWidth() *
                         game->GetInfrastructure()->GetTerrain()->GetHeight());
    ASSERT_TRUE(app->GameSave("playing.scholixflorantis")) << log.text;
    // It ends in June, as its end event ends it, and is saved two years on.
    GameTime::Instance()->SetMonth(6);
    GameScore::Instance()->SetYearOfScoreFreeze(GameTime::Instance()->GetYear());
    GameScore::Instance()->SetLevelEnd(StatisticManager::Instance()->GetLevelNow());
    GameTime::Instance()->SetYear(2);
    const int saved = GameTime::Instance()->GetTimeStamp().GetDayCount();
    ASSERT_TRUE(app->GameSave("ended.scholixflorantis")) << log.text;

    // The figures of the running game's end, changed.
    using End = GameScore::LevelEnd;
    auto edit = [](std::function<void(End&)> change) {
        return [change]() {
            End end = GameScore::Instance()->GetLevelEnd();
            change(end);
            GameScore::Instance()->SetLevelEnd(end);
        };
    };
    auto figure = [edit](int attribute, int v) {
        return edit([attribute, v](End& e) { e.town.SetAttribute(attribute, v); });
    };
    auto dated = [edit](int day) {
        return edit([day](End& e) {
            GameTimeStamp date;
            date.SetDayCount(day);
            e.town.SetDate(date);
        });
    };
    // The figure whose digits a case replaces in the saved bytes.
    const int marker = 1234567890;
    const std::string markerText = std::to_string(marker);
    const int people = StatisticSnapshot::PeopleInTown;
    const struct {
        const char* what;
        std::function<void()> change;
        std::string word;    // in place of the marker's digits, the check recomputed
        const char* reason;  // null: it loads
    } cases[] = {
        {"as the game wrote it", [] {}, "", nullptr},
        {"every figure at the end of its range", [&] {
             figure(StatisticSnapshot::RenaPercentage, 100)();
             figure(StatisticSnapshot::Streets, tiles)();
             figure(StatisticSnapshot::Tracks, 0)();
             edit([](End& e) { e.overallSales = INT32_MAX; })();
         }, "", nullptr},
        {"ended on the day of the level's start", dated(start), "", nullptr},
        {"ended on the save's own day, the score frozen that year", [&] {
             GameScore::Instance()->SetYearOfScoreFreeze(2);
             dated(saved)();
         }, "", nullptr},
        {"negative sales", edit([](End& e) { e.overallSales = INT32_MIN; }), "", "overall sales -2147483648"},
        {"negative residents", figure(people, -5), "", "people in town -5"},
        {"renaturation below 0", figure(StatisticSnapshot::RenaPercentage, -50), "", "renaturation percentage -50"},
        {"renaturation above 100", figure(StatisticSnapshot::RenaPercentage, 101), "",
         "renaturation percentage 101"},
        {"negative patches", figure(StatisticSnapshot::ContaminationSources, -3), "", "contaminated patches -3"},
        {"more patches than the level has", figure(StatisticSnapshot::ContaminationSources, 3), "",
         "3 contaminated patches, more than the level has (2)"},
        {"fewer patches than still stand", figure(StatisticSnapshot::ContaminationSources, 1), "",
         "1 contaminated patches, fewer than still stand (2)"},
        {"more streets than the map has tiles", figure(StatisticSnapshot::Streets, tiles + 1), "",
         "streets 1601 is outside 0..1600"},
        {"streets whose metres overflow", figure(StatisticSnapshot::Streets, INT32_MAX / 10 + 1), "", "streets"},
        {"a hexadecimal word", figure(people, marker), "0x7fffffff",
         "'0x7fffffff' is not a whole decimal number"},
        {"a fraction", figure(people, marker), "12345678.9", "'12345678.9' is not a whole decimal number"},
        {"digits and letters", figure(people, marker), "12345678zz", "'12345678zz' is not a whole decimal number"},
        {"the level has not ended", [&] {
             ASSERT_TRUE(app->GameLoad("playing.scholixflorantis"));
             GameScore::Instance()->SetLevelEnd(StatisticManager::Instance()->GetLevelNow());
         }, "", "the level has not ended"},
        {"dated the last day of its year", dated(GameTimeStamp::DaysPerYear), "", nullptr},
        {"dated into the next year", dated(GameTimeStamp::DaysPerYear + 1), "", "outside year 0 in which its score froze"},
        {"dated as far as a date goes", dated(INT32_MAX), "", "outside year 0"},
        {"dated before the level's start", dated(start - 1), "", "before the level's start (day 57)"},
        {"dated after the save's own date", [&] {
             GameScore::Instance()->SetYearOfScoreFreeze(2);
             dated(saved + 1)();
         }, "", "after the saved game's own date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The running game: the ended level as saved.
        ASSERT_TRUE(app->GameLoad("ended.scholixflorantis")) << log.text;
        c.change();
        const End end = GameScore::Instance()->GetLevelEnd();
        ASSERT_TRUE(app->GameSave("case.scholixflorantis")) << log.text;
        if (!c.word.empty()) {
            struct Part : xSaveGameArchive::PartWriter {
                std::string game;
                bool WriteParts(const char* folder) override
                {
                    xtest::WriteFile(std::string(folder) + "/game", this->game);
                    return true;
                }
            } part;
            part.game = GamePart("case.scholixflorantis");
            const size_t at = part.game.find(markerText);
            ASSERT_NE(std::string::npos, at);
            ASSERT_EQ(markerText.size(), c.word.size());
            part.game.replace(at, markerText.size(), c.word);
            ASSERT_TRUE(xSaveGameArchive::Save("save:", "case.scholixflorantis", &part));
        }
        ASSERT_TRUE(app->GameLoad("ended.scholixflorantis")) << log.text;
        Reattach();
        const std::string running = SaveText("running.txt");
        const size_t boxes = Boxes(ks).size();

        log.text.clear();
        const bool loaded = app->GameLoad("case.scholixflorantis");
        Reattach();
        EXPECT_EQ(nullptr == c.reason, loaded) << log.text;
        if (c.reason) {
            EXPECT_TRUE(log.Has(c.reason)) << log.text;
            EXPECT_EQ(running, SaveText("after.txt"));
            const std::vector<std::string> shown = Boxes(ks);
            EXPECT_EQ(boxes + 1, shown.size());
            if (!shown.empty()) {
                EXPECT_EQ("Der Spielstand konnte nicht geladen werden.", shown.back());
            }
            continue;
        }
        // The analysis and the hall of fame show the end as it was saved.
        const End& got = GameScore::Instance()->GetLevelEnd();
        EXPECT_EQ(end.town.ToString(), got.town.ToString());
        const HighscoreEntry entry = app->MakeHighscoreEntry();
        EXPECT_EQ(end.overallSales, entry.GetAttr(HighscoreEntry::AttrSales));
        EXPECT_EQ(end.town.GetAttribute(StatisticSnapshot::RenaPercentage),
                  entry.GetAttr(HighscoreEntry::AttrRenaturated));
        EXPECT_EQ(2, entry.GetAttr(HighscoreEntry::AttrContaminations));
        EXPECT_EQ(GameMaster::Instance()->InternalToDisplayDate(end.town.GetDate()).GetYear(),
                  entry.GetAttr(HighscoreEntry::AttrYear));
        std::vector<xString> left, right;
        xScholixAnalysisWindow::ComposeLines(xScholixAnalysisWindow::ReadFigures(), left, right);
        const std::string metres = std::to_string(end.town.GetAttribute(StatisticSnapshot::Streets) * 10) + " ";
        EXPECT_TRUE(std::any_of(right.begin(), right.end(), [&](const xString& l) {
            return 0 == std::string(l.Get()).find(metres);
        })) << metres;
        ASSERT_TRUE(app->GameSave("again.scholixflorantis")) << log.text;
        EXPECT_EQ(GamePart("case.scholixflorantis"), GamePart("again.scholixflorantis"));
    }
}

// What no game reaches is refused by the state command, changing nothing,
// and, written into a saved game, by its load with the load's box, the
// running game kept: an event decided at once fired without a result (the
// goal line would point at it as a task), a task at a building whose
// event was never handed out (its answer would pay, and the event's
// firing pay again), an event started before the one it waits for is
// decided (its task would come at once, while the goal line names the
// other), and no event at all (no end could come).
TEST_F(SavedTaskTest, AStateNoGameReachesIsRefusedByTheCommandAndTheLoad)
{
    const std::string running = SaveText("running.txt");
    const std::string runningState = em->StateToString();
    xtest::TestGui ui;
    ASSERT_NO_FATAL_FAILURE(ui.Open(ks));
    struct {
        const char* what;
        const char* text;
        const char* holder;  // the building that holds the task of event 2, or null
        const char* reason;
    } cases[] = {
        {"decided at once, fired open",
         "waiting(9 Die Savanne lebt)_waiting(2 Die erste Gaertnerei)_fired(1 Willkommen in der Savanne,InvalidResult,0)_",
         nullptr, "event '1 Willkommen in der Savanne' is decided as it fires, yet fired without a result"},
        {"a task never handed out", "fired(1 Willkommen in der Savanne,Positive,0)_waiting(2 Die erste Gaertnerei)_",
         "gaertnerei", "event '2 Die erste Gaertnerei' was never handed out, yet building 'gaertnerei' holds its task"},
        {"started before what it waits for",
         "fired(1 Willkommen in der Savanne,Positive,0)_waiting(2 Die erste Gaertnerei)_pending(3 Boden lesen,5.0)_",
         nullptr, "event '3 Boden lesen' is pending, yet its precondition eventany=\"2 Die erste Gaertnerei\" is unmet"},
        {"no event", "", nullptr, "no event is waiting, started or fired, yet the level has events"},
    };
    int boxes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.holder) B(c.holder)->AddTask(kGardenTask);
        std::string error;
        EXPECT_FALSE(Tcl(std::string("/game/game/state.seteventmanagerstate {") + c.text + "}", &error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        EXPECT_EQ(runningState, em->StateToString());

        Force(c.text);
        ASSERT_TRUE(app->GameSave("kaputt.scholixflorantis")) << log.text;
        if (c.holder) B(c.holder)->RemoveTask(kGardenTask);
        xString reason;
        ASSERT_TRUE(em->StringToState(xString(runningState.c_str()), reason)) << reason.Get();
        ASSERT_EQ(running, SaveText("before.txt"));

        log.text.clear();
        EXPECT_FALSE(app->GameLoad("kaputt.scholixflorantis"));
        EXPECT_TRUE(log.Has(c.reason)) << log.text;
        Reattach();
        EXPECT_TRUE(game->IsOpen());
        EXPECT_EQ(running, SaveText("after.txt"));
        EXPECT_EQ(std::vector<std::string>(++boxes, "Der Spielstand konnte nicht geladen werden."), Boxes(ks));
    }
}

// A task held where no game holds it loads settled, and saves back so: a
// decided one leaves its buildings (its page would pay a second time), and
// so does one whose page no building offers (a click would open the bare
// event window, whose answer decides the event out of its rounds); an open
// one stays at one building of the kind whose page it is, the first of
// them that holds it, else the nursery the hand-over picks. A task where a
// game leaves it loads as it was.
TEST_F(SavedTaskTest, HeldTasksLoadSettled)
{
    ASSERT_TRUE(BuildGarden("garten2"));
    const std::string welcomed = std::string("fired(") + kWelcome + ",Positive,0)_";
    const auto garden = [&](const char* result) {
        return welcomed + "fired(" + kGardenTask + "," + result + ",0)_";
    };
    const struct {
        const char* what;
        std::string state;
        std::vector<std::string> saved;   // the buildings that hold the task in the saved game
        std::vector<std::string> loaded;  // and once it is loaded
        const char* task;
    } cases[] = {
        {"decided right, still held", garden("Positive"), {"gaertnerei"}, {}, kGardenTask},
        {"decided wrong, held twice", garden("Negative"), {"gaertnerei", "garten2"}, {}, kGardenTask},
        {"open, held by two nurseries", garden("InvalidResult"), {"gaertnerei", "garten2"}, {"gaertnerei"}, kGardenTask},
        {"open, at the Spedition", garden("InvalidResult"), {"spedition"}, {"gaertnerei"}, kGardenTask},
        {"open, at the Spedition and the second nursery", garden("InvalidResult"), {"spedition", "garten2"}, {"garten2"},
         kGardenTask},
        {"open, at the second nursery, as a game leaves it", garden("InvalidResult"), {"garten2"}, {"garten2"},
         kGardenTask},
        {"a looping task no building offers, between its rounds", garden("Positive") + "waiting(" + kMarketReport + ",2)_",
         {"gaertnerei", "spedition"}, {}, kMarketReport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Force(c.state.c_str());
        const std::string state = em->StateToString();
        for (const std::string& b : Holders(c.task)) B(b.c_str())->RemoveTask(c.task);
        for (const std::string& b : c.saved) B(b.c_str())->AddTask(c.task);
        const int money = GameScore::Instance()->GetMoney();
        ASSERT_TRUE(app->GameSave("tasks.scholixflorantis")) << log.text;

        ASSERT_TRUE(app->GameLoad("tasks.scholixflorantis")) << log.text;
        Reattach();
        EXPECT_EQ(c.loaded, Holders(c.task));
        EXPECT_EQ(state, em->StateToString());
        const std::string text = SaveText();
        EXPECT_EQ(c.loaded.size(), (size_t)Count(SaveLines(), "addtask")) << text;
        // The frames that follow leave it so and pay nothing.
        em->Trigger();
        em->Trigger();
        EXPECT_EQ(c.loaded, Holders(c.task));
        EXPECT_EQ(money, GameScore::Instance()->GetMoney());
        EXPECT_EQ(state, em->StateToString());
    }
}

//------------------------------------------------------------------------------
//  Every number a state line of a saved game carries, through the real
//  archive: each line of the game state's command table, appended to the
//  running game's saved state, with each of its number arguments at the
//  ends of the int range (and its statistic texts listing a product twice
//  at the largest figure, or every figure at an end), either loads, plays
//  a month, makes its hall-of-fame entry and saves and loads again, or is
//  refused with the load's box, the running game kept.

class StateNumberTest : public SavedTaskTest {
protected:
    // The running game's "game" part with one more record: the command
    // with these arguments, written by the binary saver as a save does.
    // The check over the parts is recomputed, as the game's own saves have
    // it.
    void WriteSaveWithLine(const std::string& base, xCmdProto* proto, const std::vector<std::string>& args,
                           const char* name)
    {
        WriteSaveWithLines(base, {{proto, args}}, name);
    }
    // The same with several records, in their order.
    void WriteSaveWithLines(const std::string& base,
                            const std::vector<std::pair<xCmdProto*, std::vector<std::string>>>& lines, const char* name)
    {
        xRef<xScriptServer> saver(static_cast<xScriptServer*>(ks->New("xbinscriptserver", "/test/recordwriter")));
        ASSERT_TRUE(saver.isvalid());
        xFile* file = saver->WriteBegin("tmp:record", game->GetGameState());
        ASSERT_TRUE(file);
        for (const auto& line : lines) {
            xCmdProto* proto = line.first;
            xCmd* cmd = proto->NewCmd();
            for (const std::string& a : line.second) {
                xArg* arg = cmd->In();
                switch (arg->GetType()) {
                case xArg::Int: arg->SetI((int)std::stoll(a)); break;
                case xArg::Float: arg->SetF(std::stof(a)); break;
                case xArg::Bool: arg->SetB(a == "true"); break;
                default: arg->SetS(a.c_str()); break;
                }
            }
            EXPECT_TRUE(saver->WriteCmd(file, cmd));
            proto->RelCmd(cmd);
        }
        EXPECT_TRUE(saver->WriteEnd(file));
        saver->Release();
        // The record without the file's magic and header.
        const std::string record = xtest::ReadFile(dir.File("record"));
        ASSERT_GT(record.size(), 6u);
        const size_t header = 6 + (size_t)(uint8_t)record[4] + ((size_t)(uint8_t)record[5] << 8);
        struct Part : xSaveGameArchive::PartWriter {
            std::string bytes;
            bool WriteParts(const char* folder) override
            {
                xtest::WriteFile(std::string(folder) + "/game", bytes);
                return true;
            }
        } part;
        part.bytes = base + record.substr(header);
        ASSERT_TRUE(xSaveGameArchive::Save("save:", name, &part));
    }
    // Frames of a game month, at the fastest game speed: days, wages,
    // the month's change.
    void RunFrames(int frames = 90)
    {
        game->SetTimeFactor(4.0f);
        for (int i = 0; i < frames; i++) {
            ks->GetTimeServer()->LockDeltaT(0.1);
            ks->GetTimeServer()->Trigger();
            game->Trigger();
        }
    }
};

TEST_F(StateNumberTest, EveryNumberOfEveryStateLineLoadsOrIsRefused)
{
    xtest::TestGui ui;
    ASSERT_NO_FATAL_FAILURE(ui.Open(ks));
    // The nursery's task handed out, so that a building may hold it.
    Force((std::string("fired(") + kWelcome + ",Positive,0)_fired(" + kGardenTask + ",InvalidResult,0)_").c_str());
    for (const std::string& b : Holders(kGardenTask)) B(b.c_str())->RemoveTask(kGardenTask);
    // Free places for a new building and a new street.
    Infrastructure* infra = game->GetInfrastructure();
    std::vector<int> area, tile;
    for (int z = 0; z + 1 < infra->GetTerrain()->GetHeight() && area.empty(); z++) {
        for (int x = 0; x + 1 < infra->GetTerrain()->GetWidth() && area.empty(); x++) {
            xString why;
            if (infra->AreaIsFree(z, x, z + 1, x + 1, why) && infra->AreaIsFree(z + 2, x, z + 2, x, why)) {
                area = {z, x, z + 1, x + 1};
                tile = {z + 2, x};
            }
        }
    }
    ASSERT_FALSE(area.empty());
    auto str = [](int v) { return std::to_string(v); };
    std::string town = "attributes(0";
    for (int i = 1; i < StatisticSnapshot::NumAttrs; i++) town += "|0";
    town += ")produced(1:5:10)sold(empty)date(3)";
    enum Outcome { Loads, Refused, Either };
    const struct Row {
        const char* command;
        std::vector<std::string> args;  // a line of a game, which loads
        int statistic;                  // the argument that is a statistic text, or -1
        Outcome loads;                  // of the line as it is
    } rows[] = {
        {"addnewstoarchive", {kWelcome}, -1, Loads},
        {"addnewstoincoming", {kWelcome}, -1, Loads},
        {"addstatistic", {town}, 0, Loads},
        {"setcurrentstatistic", {town}, 0, Loads},
        {"restoreproductssold", {FeedbackManager::Instance()->FirstSalesToString().Get()}, -1, Loads},
        {"addtask", {"gaertnerei", kGardenTask}, -1, Loads},
        {"lookat", {"1.0", "2.0", "3.0"}, -1, Loads},
        {"makebuilding", {"wohnhaus_01", "neu", "north", "working", "0.0", str(area[0]), str(area[1]), str(area[2]),
                          str(area[3])}, -1, Loads},
        {"makestreet", {"strasse", "neu", str(tile[0]), str(tile[1])}, -1, Loads},
        {"maketrack", {"schiene", "neu", str(tile[0]), str(tile[1])}, -1, Loads},
        {"makebridge", {"bridge_street", "neu", "Street", "north", "idle", "0.0", str(tile[0]), str(tile[1]),
                        str(tile[0]), str(tile[1])}, -1, Loads},
        {"notifystructurebuilt", {"gaertnerei"}, -1, Loads},
        // The terrain is open by then.
        {"open", {}, -1, Refused},
        {"setbuildingstockin", {"grossbaeckerei", "Getreide", "8"}, -1, Loads},
        {"setbuildingstockout", {"windrad1", "10"}, -1, Loads},
        {"setlevelfilename", {"levels:terrains/level_01.x"}, -1, Loads},
        {"setplayername", {"Anna"}, -1, Loads},
        {"setmoney", {"4321"}, -1, Loads},
        {"setyearofscorefreeze", {"0"}, -1, Loads},
        // Which saves may carry a level's end is not for this test.
        {"setlevelend", {town, "100", "1", "2", "3", "4", "5"}, 0, Either},
        {"setlevel", {"0"}, -1, Loads},
        {"setresidentcount", {"wohnhaus1", "10", "0"}, -1, Loads},
        {"settime", {"0.0", "0.0", "0", "1", "1"}, -1, Loads},
        {"setwage", {"25"}, -1, Loads},
        {"setlastwage", {"25"}, -1, Loads},
        {"setbuildingworkersneeded", {"grossbaeckerei", "5"}, -1, Loads},
        {"setgamemasterstate", {GameMaster::Instance()->StateToString()}, -1, Loads},
        // A piece whose state line never follows.
        {"addgamemasterstatepiece", {"price(Strom,10)_"}, -1, Refused},
        {"seteventmanagerstate", {em->StateToString()}, -1, Loads},
        {"addeventmanagerstatepiece", {std::string("fired(") + kWelcome + ",Positive,0)_"}, -1, Refused},
        {"setbuildingfirepoints", {"wohnhaus1", "3", "false", "0.0", "0", "1", "1"}, -1, Loads},
        {"setbuildingstrikeactive", {"windrad1", "true", "0.0", "0", "1", "1"}, -1, Loads},
        {"setbuildingpoweroutactive", {"wasserturm1", "true", "0.0", "0", "1", "1"}, -1, Loads},
        {"setbuildingproductionamount", {"farm_getreide1", "0.5"}, -1, Loads},
        {"setminingspot", {""}, -1, Loads},
        {"setpopulation", {"0", "0"}, -1, Loads},
        {"setdailyfigures", {"Strom", "30", "19"}, -1, Loads},
        {"setcheated", {"false"}, -1, Loads},
        {"setmarketstock", {"markt", "Brot", "5"}, -1, Loads},
        {"setrenaconsumerpoints", {"rena1", "5"}, -1, Loads},
        {"setrenapoolpoints", {"0"}, -1, Loads},
        {"setrenamaxpointsinlevel", {"100"}, -1, Loads},
    };
    // The product twice, its quantities or values adding up past the int
    // range, in either table; every figure at either end of the range.
    std::vector<std::string> texts;
    for (const char* table : {"produced", "sold"}) {
        for (const char* entries : {"1:2147483647:1|1:1:1", "1:1:2147483647|1:1:1"}) {
            texts.push_back(town.substr(0, town.find(")produced(") + 1) + table + "(" + entries + ")" +
                            (std::string(table) == "produced" ? "sold(empty)" : "produced(empty)") + "date(3)");
        }
    }
    for (const char* figure : {"2147483647", "-2147483648"}) {
        std::string all = std::string("attributes(") + figure;
        for (int i = 1; i < StatisticSnapshot::NumAttrs; i++) all += std::string("|") + figure;
        texts.push_back(all + ")produced(empty)sold(empty)date(3)");
    }
    const std::string numbers[] = {"-2147483648", "-1", "0", "2147483647"};

    ASSERT_TRUE(app->GameSave("base.scholixflorantis")) << log.text;
    const std::string base = GamePart("base.scholixflorantis");
    ASSERT_GT(base.size(), 100u);
    int boxes = 0;
    xHashList* commands = ks->FindClass("gamestate")->GetCmdList();
    ASSERT_TRUE(commands);
    for (xHashNode* n = commands->GetHead(); n; n = n->GetSucc()) {
        xCmdProto* proto = static_cast<xCmdProto*>(n);
        SCOPED_TRACE(proto->GetProtoDef());
        const Row* row = nullptr;
        for (const Row& r : rows) {
            if (0 == strcmp(r.command, proto->GetCmdName())) row = &r;
        }
        ASSERT_TRUE(row) << "no line for command '" << proto->GetCmdName() << "'";
        ASSERT_EQ((size_t)proto->GetNumInArgs(), row->args.size());
        // The line as it is, then each variant.
        std::vector<std::vector<std::string>> variants{row->args};
        const std::string letters = strrchr(proto->GetProtoDef(), '_') + 1;
        for (size_t a = 0; a < row->args.size(); a++) {
            if (letters[a] == 'i' || letters[a] == 'f') {
                for (const std::string& v : numbers) {
                    variants.push_back(row->args);
                    variants.back()[a] = v;
                }
            } else if ((int)a == row->statistic) {
                for (const std::string& t : texts) {
                    variants.push_back(row->args);
                    variants.back()[a] = t;
                }
            }
        }
        for (size_t v = 0; v < variants.size(); v++) {
            std::string line = proto->GetCmdName();
            for (const std::string& a : variants[v]) line += " {" + a + "}";
            SCOPED_TRACE(line);
            ASSERT_NO_FATAL_FAILURE(WriteSaveWithLine(base, proto, variants[v], "line.scholixflorantis"));
            const std::string running = SaveText("running.txt");
            log.text.clear();
            const bool loaded = app->GameLoad("line.scholixflorantis");
            Reattach();
            EXPECT_TRUE(game->IsOpen());
            EXPECT_EQ(ScholixServer::GameState, app->GetState());
            if (0 == v) {
                if (Either != row->loads) {
                    EXPECT_EQ(Loads == row->loads, loaded) << log.text;
                }
                if (loaded && 0 == strcmp("setmoney", proto->GetCmdName())) {
                    EXPECT_EQ(4321, GameScore::Instance()->GetMoney()) << "the record runs on the game state";
                }
            }
            if (loaded) {
                RunFrames();
                // The hall of fame's entry of the level as it stands.
                app->MakeHighscoreEntry();
                // What the game made of it, it saves and loads again.
                ASSERT_TRUE(app->GameSave("again.scholixflorantis")) << log.text;
                EXPECT_TRUE(app->GameLoad("again.scholixflorantis")) << log.text;
                Reattach();
            } else {
                EXPECT_TRUE(log.Has("could not be loaded")) << log.text;
                EXPECT_EQ(running, SaveText("after.txt"));
                EXPECT_EQ(std::vector<std::string>(++boxes, "Der Spielstand konnte nicht geladen werden."), Boxes(ks));
            }
        }
    }
}

// Every figure that a saved game's lines accept only within a range and
// that the running town moves, loaded at the end of its range into level
// 0's town (and once at an ordinary figure, which the play must move):
// the event, the answer or the days that move it leave it exactly at that
// end, and the game saved then loads again with the same figure. Where
// only a building's template figure at the most a template may give lets
// the days reach the end (a need, a batch, a market's stock size), the
// row sets it after the load. A row that plays a month passes a month's
// change and a year's change (the calendar's last year repeats, a clock at
// its end stands).
TEST_F(StateNumberTest, EveryFigureTheTownMovesStaysInItsRangeThroughPlay)
{
    xtest::TestGui ui;
    ASSERT_NO_FATAL_FAILURE(ui.Open(ks));
    // Some weeks in, the town's goods on their way; then shortly before the
    // year ends, so that a month's change comes first and the year's after.
    // Only the welcome has fired and no building holds a task: a row gives
    // the events the state it needs.
    RunFrames();
    Force((std::string("fired(") + kWelcome + ",Positive,0)_").c_str());
    for (xRoot* o = game->GetInfrastructure()->GetBuildings()->GetHead(); o; o = o->GetSucc()) {
        Building* b = static_cast<Building*>(o);
        while (b->GetNumTasks() > 0) b->RemoveTask(b->GetTask(0).Get());
    }
    GameTime* time = GameTime::Instance();
    time->SetMonth(11);
    time->SetDay(20);
    const int year = time->GetYear();
    const std::string clock = std::to_string(time->GetSystemTime());
    ASSERT_TRUE(app->GameSave("base.scholixflorantis")) << log.text;
    const std::string base = GamePart("base.scholixflorantis");
    ASSERT_GT(base.size(), 100u);

    const std::string max = std::to_string(INT32_MAX), min = std::to_string(INT32_MIN);
    const int maxStock = Product::MaxStock, maxFire = Building::MaxFirePoints;
    const int maxState = GameMaster::MaxStateValue, maxWage = GameMaster::MaxWage;
    const int maxDaily = Infrastructure::MaxDailyFigure, maxAttempts = Event::MaxAttempts;
    const int maxYear = GameTimeStamp::MaxYear;
    const std::string stock = std::to_string(maxStock);
    auto attributes = [](const std::string& figure) {
        std::string a = figure;
        for (int i = 1; i < StatisticSnapshot::NumAttrs; i++) a += "|" + figure;
        return a;
    };
    auto town = [](const std::string& attrs, const std::string& produced, const std::string& sold) {
        return "attributes(" + attrs + ")produced(" + produced + ")sold(" + sold + ")date(3)";
    };
    std::string allProducts;
    for (int t = 0; t < Product::NumProducts; t++) {
        allProducts += (t ? "|" : "") + std::to_string(t) + ":" + max + ":" + max;
    }
    // The game master's state text of the running game with one figure
    // left open.
    auto master = [](const std::string& keyword, const char* key) {
        std::string s = GameMaster::Instance()->StateToString();
        const std::string token = keyword + "(" + (key ? std::string(key) + "," : std::string());
        const size_t at = s.find(token);
        EXPECT_NE(std::string::npos, at) << token;
        return s.substr(0, at + token.size()) + "#" + s.substr(s.find(')', at));
    };
    // Event state entries: an event fired with its result, one pending at
    // the loaded clock (it fires in the first frame), one of three rounds.
    auto fired = [](const char* name, const char* result, const std::string& attempts = "0") {
        return std::string("fired(") + name + "," + result + "," + attempts + ")_";
    };
    auto pending = [&](const char* name, const char* loop = "") {
        return std::string("pending(") + name + "," + clock + loop + ")_";
    };
    const std::string welcomed = fired(kWelcome, "Positive");
    const std::string gardened = welcomed + fired(kGardenTask, "Positive");
    const char kDrought[] = "10 Trockenzeit", kHarvest[] = "12 Reiche Ernte", kFairWages[] = "15 Faire Loehne";
    const char kUnrest[] = "14 Unruhe in der Baeckerei", kSavanna[] = "9 Die Savanne lebt";
    const std::string strike = "true";
    auto onStrike = [&](const char* name) {
        return std::vector<std::string>{name, strike, clock, std::to_string(year), "11", "20"};
    };

    // The snapshot the year's change stored: the loaded current one with
    // what the town added to it.
    auto stored = []() -> const StatisticSnapshot& { return StatisticManager::Instance()->GetLastSnapshot(); };
    auto produced = [&](int t) {
        return [=]() -> long long {
            return stored().HasProductBeenProduced(t) ? stored().GetProducedProduct(t).GetQuantity() : -1;
        };
    };
    auto sold = [&](int t, bool value) {
        return [=]() -> long long {
            if (!stored().HasProductBeenSold(t)) return -1;
            const Product& p = stored().GetSoldProduct(t);
            return value ? p.GetValue() : p.GetQuantity();
        };
    };
    auto building = [this](const char* name) { return game->GetInfrastructure()->FindBuilding(xString(name)); };
    auto stockIn = [&](const char* name, const char* key) {
        return [=]() -> long long {
            Building* b = building(name);
            for (int i = 0; i < b->GetNumIncomingProducts(); i++) {
                if (b->GetStockIn(i).GetType() == Product::StringToType(key)) return b->GetStockIn(i).GetQuantity();
            }
            return -1;
        };
    };
    auto stockOut = [&](const char* name) {
        return [=]() -> long long { return building(name)->GetStockOut().GetQuantity(); };
    };
    auto attribute = [&](int a) { return [=]() -> long long { return stored().GetAttribute(a); }; };
    auto gm = []() { return GameMaster::Instance(); };
    auto type = [](const char* key) { return Product::StringToType(key); };
    // What a row does after the load besides the days: a building's
    // template figure at the most a template gives, an answer to a task.
    auto need = [&](const char* name, const char* key, int quantity) {
        return [=]() { building(name)->SetIncomingProductQuantity(type(key), quantity); };
    };
    auto batch = [&](const char* name, int quantity) {
        return [=]() {
            Product p = building(name)->GetOutgoingProduct();
            p.SetQuantity(quantity);
            building(name)->SetOutgoingProduct(p);
        };
    };
    auto answer = [this](const char* task, bool right) {
        return [this, task, right]() {
            const std::vector<std::string> holders = Holders(task);
            ASSERT_EQ(1u, holders.size()) << task;
            FeedbackKovalPageHandler page;
            page.SetLinkedObject(&E(task));
            page.SetTarget(B(holders[0].c_str()));
            if (right) page.OnPageResult2();
            else page.OnPageResult3();
        };
    };
    auto both = [](std::function<void()> a, std::function<void()> b) {
        return [=]() {
            a();
            b();
        };
    };
    const int month = 120;  // frames past the month's and the year's change
    // The most a week moves the town's target: a share of its people, twice
    // that and at least two people in a small town.
    const int people = Population::Instance()->GetNumPeopleInTown();
    const bool small = people < 50;
    const double share = (small ? 2.0 : 1.0) * Population::Instance()->GetMaxChange();
    const int popStep = std::max(small ? 2 : 1, (int)std::floor(people * share + 0.5));

    struct Line {
        const char* command;
        std::vector<std::string> args;  // "#" stands for the figure
    };
    struct End {
        std::string figure;
        long long after;  // what the probe reads after the play
        // The figure moves as far as the ordinary one: after is what it
        // reads plus the ordinary figure's move.
        bool asOrdinary;
    };
    const struct Row {
        const char* what;
        std::vector<Line> lines;
        std::string ordinary;  // a figure the play moves, or none
        std::vector<End> ends;
        std::function<long long()> probe;
        std::function<void()> drive;
        int frames;
    } rows[] = {
        // What the town makes and sells: the markets fetch bread,
        // vegetables, grain and renaturation points, and sell the goods.
        {"produced bread", {{"setcurrentstatistic", {"#"}}}, town(attributes("0"), "3:1:0", "empty"),
         {{town(attributes("0"), "3:" + max + ":0", "empty"), INT32_MAX, false}}, produced(3), nullptr, month},
        {"produced vegetables", {{"setcurrentstatistic", {"#"}}}, town(attributes("0"), "4:1:0", "empty"),
         {{town(attributes("0"), "4:" + max + ":0", "empty"), INT32_MAX, false}}, produced(4), nullptr, month},
        {"produced grain", {{"setcurrentstatistic", {"#"}}}, town(attributes("0"), "5:1:0", "empty"),
         {{town(attributes("0"), "5:" + max + ":0", "empty"), INT32_MAX, false}}, produced(5), nullptr, month},
        {"produced bread", {{"setcurrentstatistic", {"#"}}}, town(attributes("0"), "9:1:0", "empty"),
         {{town(attributes("0"), "9:" + max + ":0", "empty"), INT32_MAX, false}}, produced(9), nullptr, month},
        {"vegetables sold", {{"setcurrentstatistic", {"#"}}}, town(attributes("0"), "empty", "4:1:1"),
         {{town(attributes("0"), "empty", "4:" + max + ":1"), INT32_MAX, false}}, sold(4, false), nullptr, month},
        {"vegetables' revenue", {{"setcurrentstatistic", {"#"}}}, town(attributes("0"), "empty", "4:1:1"),
         {{town(attributes("0"), "empty", "4:1:" + max), INT32_MAX, false}}, sold(4, true), nullptr, month},
        {"grain sold", {{"setcurrentstatistic", {"#"}}}, town(attributes("0"), "empty", "5:1:1"),
         {{town(attributes("0"), "empty", "5:" + max + ":1"), INT32_MAX, false}}, sold(5, false), nullptr, month},
        {"grain's revenue", {{"setcurrentstatistic", {"#"}}}, town(attributes("0"), "empty", "5:1:1"),
         {{town(attributes("0"), "empty", "5:1:" + max), INT32_MAX, false}}, sold(5, true), nullptr, month},
        {"bread sold", {{"setcurrentstatistic", {"#"}}}, town(attributes("0"), "empty", "9:1:1"),
         {{town(attributes("0"), "empty", "9:" + max + ":1"), INT32_MAX, false}}, sold(9, false), nullptr, month},
        {"bread's revenue", {{"setcurrentstatistic", {"#"}}}, town(attributes("0"), "empty", "9:1:1"),
         {{town(attributes("0"), "empty", "9:1:" + max), INT32_MAX, false}}, sold(9, true), nullptr, month},
        // Every figure of the period at once: revenue, wages and running
        // costs grow, the products too; from the lowest figure the wages
        // grow as from an ordinary one.
        {"the period's figures", {{"setcurrentstatistic", {"#"}}}, town(attributes("1"), "empty", "empty"),
         {{town(attributes(max), allProducts, allProducts), INT32_MAX, false},
          {town(attributes(min), "empty", "empty"), INT32_MIN, true}},
         attribute(StatisticSnapshot::Wages), nullptr, month},
        // The history the overall sales of the level's end add up, as the
        // end event ends the level: at most the int range, at least 0.
        {"the sales of the level's end",
         {{"addstatistic", {"#"}}, {"seteventmanagerstate", {gardened + pending(kSavanna)}}},
         town(attributes("1"), "empty", "empty"),
         {{town(attributes(max), allProducts, allProducts), INT32_MAX, false},
          {town(attributes(min), "empty", "empty"), 0, false}},
         []() -> long long {
             return GameScore::Instance()->HasLevelEnd() ? GameScore::Instance()->GetLevelEnd().overallSales : -1;
         },
         nullptr, 1},
        // An event's money, and a wrong answer's.
        {"money an event gives", {{"setmoney", {"#"}}, {"seteventmanagerstate", {pending("Kassensturz", ",2,0,1,1")}}},
         "4321", {{max, INT32_MAX, false}}, []() -> long long { return GameScore::Instance()->GetMoney(); }, nullptr,
         1},
        {"money a wrong answer costs",
         {{"setmoney", {"#"}},
          {"seteventmanagerstate", {welcomed + fired(kGardenTask, "InvalidResult", "1")}},
          {"addtask", {"gaertnerei", kGardenTask}}},
         "4321", {{min, INT32_MIN, false}}, []() -> long long { return GameScore::Instance()->GetMoney(); },
         answer(kGardenTask, false), 0},
        // The game master's changes, which events and answers make.
        {"bread's price, the market report",
         {{"setgamemasterstate", {master("price", "Brot")}},
          {"seteventmanagerstate", {gardened + pending(kMarketReport, ",3,1,1,1")}}},
         "5", {{std::to_string(maxState), maxState, false}}, [&]() -> long long { return gm()->GetPriceChange(type("Brot")); },
         nullptr, month},
        {"grain's price, the rich harvest",
         {{"setgamemasterstate", {master("price", "Getreide")}}, {"seteventmanagerstate", {welcomed + pending(kHarvest)}}},
         "5", {{std::to_string(-maxState), -maxState, false}},
         [&]() -> long long { return gm()->GetPriceChange(type("Getreide")); }, nullptr, month},
        {"grain's production, the rich harvest",
         {{"setgamemasterstate", {master("prod", "Getreide")}}, {"seteventmanagerstate", {welcomed + pending(kHarvest)}}},
         "5", {{std::to_string(maxState), maxState, false}},
         [&]() -> long long { return gm()->GetProductionChange(type("Getreide")); }, nullptr, month},
        {"grain's production, the drought",
         {{"setgamemasterstate", {master("prod", "Getreide")}}, {"seteventmanagerstate", {welcomed + pending(kDrought)}}},
         "5", {{std::to_string(-maxState), -maxState, false}},
         [&]() -> long long { return gm()->GetProductionChange(type("Getreide")); }, nullptr, month},
        {"water's demand, the drought",
         {{"setgamemasterstate", {master("demand", "Wasser")}}, {"seteventmanagerstate", {welcomed + pending(kDrought)}}},
         "5", {{std::to_string(maxState), maxState, false}},
         [&]() -> long long { return gm()->GetDemandChange(type("Wasser")); }, nullptr, month},
        {"residence quality, the summer fair",
         {{"setgamemasterstate", {master("residence", nullptr)}},
          {"seteventmanagerstate", {welcomed + pending("Sommerfest")}}},
         "5", {{std::to_string(maxState), maxState, false}}, [&]() -> long long { return gm()->GetResidenceQuality(); },
         nullptr, month},
        {"residence quality, fair wages answered wrong",
         {{"setgamemasterstate", {master("residence", nullptr)}},
          {"seteventmanagerstate", {welcomed + fired(kUnrest, "Positive") + fired(kFairWages, "InvalidResult", "1")}},
          {"addtask", {"gaertnerei", kFairWages}}},
         "5", {{std::to_string(-maxState), -maxState, false}}, [&]() -> long long { return gm()->GetResidenceQuality(); },
         answer(kFairWages, false), month},
        {"knowledge, the nursery's task answered right",
         {{"setgamemasterstate", {master("know", "Renaturierung")}},
          {"seteventmanagerstate", {welcomed + fired(kGardenTask, "InvalidResult")}},
          {"addtask", {"gaertnerei", kGardenTask}}},
         "5", {{std::to_string(maxState), maxState, false}},
         [&]() -> long long { return gm()->GetKnowledge(Knowledge::StringToType("Renaturierung")); },
         answer(kGardenTask, true), month},
        // A task's wrong answers.
        {"attempts, the nursery's task answered wrong",
         {{"seteventmanagerstate", {welcomed + fired(kGardenTask, "InvalidResult", "#")}},
          {"addtask", {"gaertnerei", kGardenTask}}},
         "0", {{std::to_string(maxAttempts), maxAttempts, false}},
         [this]() -> long long { return E(kGardenTask).GetAttempts(); }, answer(kGardenTask, false), month},
        // The wage paid is the wage.
        {"the wage paid", {{"setwage", {"#"}}, {"setlastwage", {"0"}}}, "25",
         {{std::to_string(maxWage), maxWage, false}, {"0", 0, false}},
         [&]() -> long long { return gm()->GetLastPayedWage(); }, nullptr, month},
        // The stocks that grow: the grain of a bakery on strike, which
        // needs the most a template gives; the grain of a farm whose batch
        // is that large and which no one takes (the bakery and the market
        // on strike).
        {"a bakery's grain",
         {{"setbuildingstockin", {"grossbaeckerei", "Getreide", "#"}},
          {"setbuildingstrikeactive", onStrike("grossbaeckerei")}},
         "8", {{stock, maxStock, false}}, stockIn("grossbaeckerei", "Getreide"),
         need("grossbaeckerei", "Getreide", maxStock), month},
        {"a farm's grain",
         {{"setbuildingstockout", {"farm_getreide1", "#"}},
          {"setbuildingstrikeactive", onStrike("grossbaeckerei")},
          {"setbuildingstrikeactive", onStrike("markt")}},
         "5", {{stock, maxStock, false}}, stockOut("farm_getreide1"), batch("farm_getreide1", maxStock), month},
        // Fire points grow each day; the home building never burns.
        {"fire points", {{"setbuildingfirepoints", {"spedition", "#", "false", "0.0", "0", "1", "1"}}}, "3",
         {{std::to_string(maxFire), maxFire, false}, {"0", 0, true}},
         [&]() -> long long { return building("spedition")->GetFirePoints(); }, nullptr, month},
        // What a bakery makes towards a batch that waits for its grain.
        {"the production amount", {{"setbuildingproductionamount", {"grossbaeckerei", "#"}}}, "0.5",
         {{"1000000.0", 1000000000LL, false}},
         [&]() -> long long { return (long long)((double)building("grossbaeckerei")->GetProductionAmount() * 1000.0); },
         need("grossbaeckerei", "Getreide", maxStock), month},
        // The renaturation points the markets bring to the pool.
        {"the renaturation pool", {{"setrenapoolpoints", {"#"}}}, "0", {{max, INT32_MAX, false}},
         []() -> long long { return Renaturation::Instance()->GetNumPointsInPool(); }, nullptr, month},
        // The people the town aims at, stepped each week towards where the
        // town heads: from either end by one step, on the first day.
        {"the target population", {{"setpopulation", {"#", std::to_string(Population::Instance()->GetUpdateDays() - 1)}}},
         "40", {{std::to_string(Population::MaxTargetPeople), -popStep, false},
                {std::to_string(-Population::MaxTargetPeople), popStep, false}},
         [people]() -> long long { return Population::Instance()->GetTargetPeople() - people; },
         nullptr, 4},
        // The day's power made and needed, counted anew each day: by wind
        // turbines of the largest batch on the first day, for a bakery of
        // the largest need.
        {"the day's power made", {{"setdailyfigures", {"Strom", "#", "#"}}}, "123456",
         {{std::to_string(maxDaily), maxDaily, false}},
         [this]() -> long long { return game->GetInfrastructure()->GetDailyProduction(Product::StringToType("Strom")); },
         both(both(batch("windrad1", maxStock), batch("windrad2", maxStock)), batch("windrad3", maxStock)), 4},
        {"the day's power needed", {{"setdailyfigures", {"Strom", "#", "#"}}}, "123456",
         {{std::to_string(maxDaily), maxDaily, false}},
         [this]() -> long long { return game->GetInfrastructure()->GetDailyDemand(Product::StringToType("Strom")); },
         need("grossbaeckerei", "Strom", maxStock), month},
        // The calendar at its last year.
        {"the year", {{"settime", {clock, clock, "#", "11", "20"}}}, std::to_string(year), {{"1000000", maxYear, false}},
         []() -> long long { return GameTime::Instance()->GetYear(); }, nullptr, month},
        // The clock at the latest second it runs to.
        {"the clock", {{"settime", {"#", "#", std::to_string(year), "11", "20"}}}, clock,
         {{"1000000000.0", 1000000000, false}},
         []() -> long long { return (long long)GameTime::Instance()->GetSystemTime(); }, nullptr, month},
        // A looping event's next round in the calendar's last year: on its
        // last day at the latest.
        {"the market report's next round",
         {{"settime", {clock, clock, "#", "12", "20"}},
          {"seteventmanagerstate", {gardened + pending(kMarketReport, ",3,1,1,1")}}},
         "", {{"1000000", (maxYear + 1LL) * GameTimeStamp::DaysPerYear - 1, false}},
         [this]() -> long long { return E(kMarketReport).GetDate().GetDayCount(); }, nullptr, 1},
    };
    xHashList* commands = ks->FindClass("gamestate")->GetCmdList();
    ASSERT_TRUE(commands);
    auto protoOf = [&](const char* name) -> xCmdProto* {
        for (xHashNode* n = commands->GetHead(); n; n = n->GetSucc()) {
            if (0 == strcmp(name, static_cast<xCmdProto*>(n)->GetCmdName())) return static_cast<xCmdProto*>(n);
        }
        return nullptr;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<End> figures = row.ends;
        if (!row.ordinary.empty()) figures.insert(figures.begin(), End{row.ordinary, 0, false});
        long long ordinaryMove = 0;
        for (size_t f = 0; f < figures.size(); f++) {
            const bool ordinary = !row.ordinary.empty() && 0 == f;
            std::vector<std::pair<xCmdProto*, std::vector<std::string>>> lines;
            std::string text;
            for (const Line& l : row.lines) {
                xCmdProto* proto = protoOf(l.command);
                ASSERT_TRUE(proto) << l.command;
                std::vector<std::string> args = l.args;
                text += l.command;
                for (std::string& a : args) {
                    for (size_t at = a.find('#'); at != std::string::npos; at = a.find('#', at)) {
                        a.replace(at, 1, figures[f].figure);
                        at += figures[f].figure.size();
                    }
                    text += " {" + a + "}";
                }
                text += "\n";
                lines.emplace_back(proto, args);
            }
            SCOPED_TRACE(text);
            ASSERT_NO_FATAL_FAILURE(WriteSaveWithLines(base, lines, "line.scholixflorantis"));
            log.text.clear();
            ASSERT_TRUE(app->GameLoad("line.scholixflorantis")) << log.text;
            Reattach();
            const long long before = row.probe();
            if (row.drive) {
                ASSERT_NO_FATAL_FAILURE(row.drive());
            }
            RunFrames(row.frames);
            const bool calendar = (0 == strcmp("settime", row.lines[0].command));
            if ((month == row.frames) && (!calendar || figures[f].figure != "1000000000.0")) {
                const bool lastYear = calendar && (figures[f].figure == "1000000");
                EXPECT_EQ(lastYear ? maxYear : year + 1, GameTime::Instance()->GetYear());
                EXPECT_EQ(1, GameTime::Instance()->GetMonth());
            }
            const long long after = row.probe();
            if (ordinary) {
                EXPECT_NE(before, after) << "the play does not move the figure";
                ordinaryMove = after - std::stoll(row.ordinary.find('(') == std::string::npos ? row.ordinary : "1");
            } else {
                EXPECT_EQ(figures[f].after + (figures[f].asOrdinary ? ordinaryMove : 0), after);
            }
            // What the game made of it, it saves and loads again as it was.
            app->MakeHighscoreEntry();
            ASSERT_TRUE(app->GameSave("again.scholixflorantis")) << log.text;
            const bool again = app->GameLoad("again.scholixflorantis");
            EXPECT_TRUE(again) << log.text;
            if (!again) {
                // The next row starts from a game that runs.
                ASSERT_TRUE(app->GameLoad("base.scholixflorantis")) << log.text;
                Reattach();
                continue;
            }
            Reattach();
            EXPECT_EQ(after, row.probe()) << "as saved";
        }
    }
}
