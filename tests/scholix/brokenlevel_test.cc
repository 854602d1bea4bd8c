//------------------------------------------------------------------------------
//  Broken level files started through the application server: each gives
//  one line naming the file and what failed and false, and the running
//  game stays as it was; the next level starts as if nothing had happened.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/statisticsnapshot.h"
#include "scholix/tools/infrastructure.h"
#include "kernel/xpersistserver.h"
#include "support/xtestsupport.h"
#include <filesystem>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>

class BrokenLevelTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The levels folder of the test: the fixture terrain and the
        // level files the cases write.
        std::filesystem::create_directories(temp.Path() + "/terrains");
        xtest::WriteFile(temp.File("terrains/test10.x"), ReadFile(X_TEST_DATA_DIR "/levels/terrains/test10.x"));
        xtest::WriteFile(temp.File("smalltown"), ReadFile(X_TEST_DATA_DIR "/levels/smalltown"));
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("levels", (temp.Path() + "/").c_str()));
        ASSERT_TRUE(Tcl("set closed 0; proc OnGameClose {} { global closed; incr closed }"));
    }

    static std::string ReadFile(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    xtest::TempDir temp;
};

static const char* const kHeader = "# ---\n# $parser:xtclserver$ $class:gamestate$\n# ---\n";
static const char* const kTerrain = ".setlevelfilename \"levels:terrains/test10.x\"\n.open\n";
static const char* const kFarm = ".makebuilding gaertnerei farm north working 0.0 3 0 4 1\n";

TEST_F(BrokenLevelTest, EachFailsWithItsMessageAndTheNextLevelStarts)
{
    // The level table's size: one past the last valid index.
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    const std::string numLevels = std::to_string(GameMaster::Instance()->GetNumLevels());
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    } cases[] = {
        {"takentile", std::string(kHeader) + kTerrain + kFarm +
                          ".makebuilding wohnhaus_01 haus north working 0.0 4 1 5 2\n",
         "tile (4, 1) holds 'farm' already"},
        {"unknowntemplate", std::string(kHeader) + kTerrain +
                                ".makebuilding nosuchhouse haus north working 0.0 3 3 4 4\n",
         "there is no building template 'nosuchhouse'"},
        {"mkbdbeforeopen",
         std::string(kHeader) + ".setlevelfilename \"levels:terrains/test10.x\"\n" + kFarm + ".open\n",
         "no terrain is loaded"},
        {"missingterrain", std::string(kHeader) + ".setlevelfilename \"levels:terrains/none.x\"\n.open\n",
         "gives no terrain"},
        {"noopen", std::string(kHeader) + ".setmoney 5\n", "opens no terrain"},
        {"levelcount", std::string(kHeader) + kTerrain + ".setlevel " + numLevels + "\n", "level"},
        {"workers0", std::string(kHeader) + kTerrain + kFarm + ".setbuildingworkersneeded farm 0\n", "workers"},
        // The buildings' node and the infrastructure, by a path's names.
        {"dotname", std::string(kHeader) + kTerrain + kFarm + ".setbuildingstockin . Arbeiter 0\n",
         "there is no building '.'"},
        {"dotdotname", std::string(kHeader) + kTerrain + kFarm + ".setbuildingstockout .. 1\n",
         "there is no building '..'"},
        {"takenname", std::string(kHeader) + kTerrain + kFarm +
                          ".makebuilding gaertnerei farm north working 0.0 6 6 7 7\n",
         "building name 'farm' is taken"},
        {"daterange", std::string(kHeader) + kTerrain + ".settime 100.0 99.0 0 2 29\n", "day"},
        {"foreignclass", "# ---\n# $parser:xtclserver$ $class:terrain$\n# ---\n" + std::string(kTerrain),
         "names parser 'xtclserver' and class 'terrain', expected 'xtclserver' and 'gamestate'"},
        {"truncated", std::string(kHeader) + kTerrain + ".makebuilding \"gaertnerei\" \"fa", "failed"},
        {"noheader", std::string(kTerrain), "failed"},
        // No engine string holds a text this long.
        {"longtext", std::string(kHeader) + kTerrain + ".setminingspot \"" + std::string(70000, 'm') + "\"\n",
         "A string argument of 70000 bytes is longer than 65535"},
        // A state text in pieces whose own line never comes.
        {"pieceswithoutline", std::string(kHeader) + kTerrain + ".addeventmanagerstatepiece \"waiting(a)_\"\n",
         "wait for a line 'seteventmanagerstate' that never came"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.content.empty()) xtest::WriteFile(temp.File(c.name), c.content);
        log.text.clear();
        EXPECT_FALSE(app->LevelLoad(c.name));
        EXPECT_TRUE(log.Has(std::string("'levels:") + c.name + "' failed")) << log.text;
        EXPECT_TRUE(log.Has(c.message)) << log.text;
        // The running level is back as it was.
        game = Game::Instance();
        EXPECT_TRUE(game->IsOpen());
        EXPECT_EQ(12345, GameScore::Instance()->GetMoney());
        EXPECT_EQ(ScholixServer::GameState, app->GetState());
    }
    // The application server starts the next level as if nothing happened.
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    EXPECT_TRUE(game->IsOpen());
    EXPECT_EQ(12345, GameScore::Instance()->GetMoney());
}

// The game's level snapshot: its own commands in their order, the
// buildings in child order; a level without streets or tracks ends after
// its last building.
TEST_F(BrokenLevelTest, SnapshotWithoutStreetsEndsAfterTheLastBuilding)
{
    xtest::WriteFile(temp.File("farms"), std::string(kHeader) + kTerrain + ".lookat 1.0 2.0 3.0\n" + kFarm +
                                             ".makebuilding gaertnerei barn north idle 5.0 6 6 7 7\n");
    ASSERT_TRUE(app->LevelLoad("farms"));
    game = Game::Instance();
    game->SetLevelFileName(xString("levels:farms"));
    game->SetSaveModeFlags(xRoot::X_SAVE_NOCHILDREN);
    const std::string file = temp.File("snapshot");
    ASSERT_TRUE(game->SaveAs(file.c_str()));
    std::string text = ReadFile(file.c_str());
    const char* order[] = {".setlevelfilename \"levels:farms\"", ".open", ".lookat 1", ".settime",
                           ".makebuilding \"gaertnerei\" \"farm\" \"north\" \"working\" 0",
                           ".makebuilding \"gaertnerei\" \"barn\" \"north\" \"idle\" 5"};
    size_t at = 0;
    for (const char* line : order) {
        size_t found = text.find(line, at);
        ASSERT_NE(std::string::npos, found) << line << "\n" << text;
        at = found;
    }
    EXPECT_EQ(std::string::npos, text.find(".makestreet")) << text;
    EXPECT_EQ(std::string::npos, text.find(".maketrack")) << text;
    EXPECT_EQ(std::string::npos, text.find(".make", text.find('\n', at))) << text;
}

// Every number a level or saved-game line sets is checked against the
// range the game computes with: the same lines, each at its limit (loads)
// and just beyond it, NaN or infinity (refused naming the line), run
// through the level loader and the saved-game loader.
TEST_F(BrokenLevelTest, OutOfRangeLinesFailBothLoaders)
{
    std::string town = "attributes(0";
    for (int i = 1; i < StatisticSnapshot::NumAttrs; i++) town += "|0";
    town += ")produced(empty)sold(empty)date(0)";
    const struct {
        std::string line;  // "@" stands for the farm's name
        const char* error; // null: the line is within range and loads
    } cases[] = {
        {".settime 1000000000.0 0.0 0 1 1", nullptr},
        {".settime 1e30 0.0 0 1 1", "clock"},
        {".settime inf 0.0 0 1 1", "clock"},
        {".settime nan 0.0 0 1 1", "Broken input args"},
        {".setwage 1000000", nullptr},
        {".setwage 1000001", "wage"},
        {".setlastwage 2147483647", "wage"},
        {".setmoney 2147483647", nullptr},
        {".setyearofscorefreeze -1", "year of the score freeze"},
        {".setlevelend \"" + town + "\" 2147483647 0 0 0 0 0", "the level has not ended"},
        {".setlevelend \"attributes(1|2)date(0)\" 0 0 0 0 0 0", "bad level-end text"},
        {".setlevelend \"" + town.substr(0, town.find("date")) + "date(-1)\" 0 0 0 0 0 0", "bad date '-1'"},
        {".addstatistic \"" + town.substr(0, town.find("produced")) + "produced(1:2147483647:1|1:1:1)date(0)\"",
         "product 1 listed again"},
        {".setpopulation -1073741823 0", nullptr},
        {".setpopulation 1073741824 0", "target population"},
        {".setgamemasterstate \"price(Strom,1000000)_prod(Strom,-1000000)_\"", nullptr},
        {".setgamemasterstate \"price(Strom,1000001)_\"", "bad entry 'price(Strom,1000001)'"},
        {".setgamemasterstate \"demand(Strom,-2147483648)_\"", "bad entry"},
        {".setrenapoolpoints 2147483647", nullptr},
        {".makebuilding gaertnerei farm2 up working 0.0 8 8 9 9", "unknown orientation 'up'"},
        {".makebuilding gaertnerei farm2 north working 1e30 8 8 9 9", "state start time"},
        {".setbuildingstockin @ Arbeiter 1073741823", "workers, not 1073741823"},
        {".setbuildingproductionamount @ inf", "production amount"},
        {".setbuildingproductionamount @ nan", "Broken input args"},
        {".setbuildingproductionamount @ 2147483647", "production amount"},
        {".setbuildingfirepoints @ 2147483647 false 0.0 0 1 1", "fire points"},
        // More than its kind employs: a save could not write it back.
        {".setbuildingworkersneeded @ 1000", "workers 1000 is outside 1.."},
        {".setbuildingstrikeactive @ 1 1e30 0 1 1", "start time"},
    };
    // A saved game of a level with the farm, to append the lines to.
    ASSERT_TRUE(ks->GetPersistServer()->SetSaverClass("xtclserver"));
    xtest::WriteFile(temp.File("farmlevel"), std::string(kHeader) + kTerrain + kFarm);
    ASSERT_TRUE(app->LevelLoad("farmlevel"));
    ASSERT_TRUE(Game::Instance()->Save(xString("levels:good.txt")));
    const std::string save = ReadFile(temp.File("good.txt").c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        if (line.find('@') != std::string::npos) line.replace(line.find('@'), 1, "farm");
        xtest::WriteFile(temp.File("ranged"), std::string(kHeader) + kTerrain + kFarm + line + "\n");
        xtest::WriteFile(temp.File("ranged.txt"), save + line + "\n");
        for (bool level : {true, false}) {
            SCOPED_TRACE(level ? "level" : "saved game");
            log.text.clear();
            const bool loaded = level ? app->LevelLoad("ranged") : app->LoadGame("levels:ranged.txt", "xtclserver");
            EXPECT_EQ(nullptr == c.error, loaded) << log.text;
            if (c.error) {
                EXPECT_TRUE(log.Has(level ? "'levels:ranged' failed" : "'levels:ranged.txt' failed")) << log.text;
                EXPECT_TRUE(log.Has(c.error)) << log.text;
            }
            game = Game::Instance();
            EXPECT_TRUE(game->IsOpen());
            EXPECT_EQ(ScholixServer::GameState, app->GetState());
        }
    }
}

// A level pack's terrain file loads confined to the terrain it builds,
// under the same limits as the level: reaching out of it, an endless loop
// and values that grow past the limits inside one command each fail the
// level load naming the terrain file, and the running game stays.
TEST_F(BrokenLevelTest, HostileTerrainFilesFailTheLevelLoad)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    tcl->SetLoadLimits(200000, 3000, 64);
    const std::string setup = ".setup 10 10 10.0 10.0\n";
    // Words of 256 KiB, the largest a line may hold, gathered in a list.
    const std::string bigWords = "set w x\nfor {set i 0} {$i < 18} {incr i} {append w $w}\n"
                                 "for {set i 0} {$i < 65536} {incr i} {lappend l $w}\n";
    const struct {
        const char* name;
        std::string body;
        const char* message;
    } cases[] = {
        {"filenode", setup + "new xfilenode f\n", "object of class 'xfilenode'"},
        {"outside", setup + "sel ../..\n", "leads out of the loaded object"},
        {"absolute", setup + "/game.setmoney 5\n", "absolute path '/game'"},
        {"saveas", setup + ".saveas \"levels:escaped.x\"\n", "command 'saveas' of class 'terrain'"},
        {"loop", setup + "while 1 {}\n", "command 'while'"},
        {"listbomb", setup + bigWords + "string length $l\n", "command 'set'"},
        {"stringbomb", setup + ".set \"[string repeat x 1000000000]\" 0 0\n", "variable or command substitution"},
        {"nogrid", ".set \"grass\" 0 0\n", "the terrain has no grid yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string terrain = std::string("terrains/") + c.name + ".x";
        xtest::WriteFile(temp.File(terrain.c_str()),
                         "# ---\n# $parser:xtclserver$ $class:terrain$\n# ---\n" + c.body);
        xtest::WriteFile(temp.File(c.name),
                         std::string(kHeader) + ".setlevelfilename \"levels:" + terrain + "\"\n.open\n");
        log.text.clear();
        EXPECT_FALSE(app->LevelLoad(c.name));
        EXPECT_TRUE(log.Has(std::string("'levels:") + c.name + "' failed")) << log.text;
        EXPECT_TRUE(log.Has("levels:" + terrain)) << log.text;
        EXPECT_TRUE(log.Has(c.message)) << log.text;
        EXPECT_FALSE(std::filesystem::exists(temp.File("escaped.x")));
        EXPECT_FALSE(xKernelServer::Instance()->IsConfined());
        game = Game::Instance();
        EXPECT_TRUE(game->IsOpen());
        EXPECT_EQ(12345, GameScore::Instance()->GetMoney());
        EXPECT_EQ(ScholixServer::GameState, app->GetState());
    }
    // A level started afterwards replaces the game object: the fixture's
    // pointer must follow it, or its tear-down reads freed memory.
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    EXPECT_TRUE(game->IsOpen());
}
