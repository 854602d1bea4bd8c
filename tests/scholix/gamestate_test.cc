//------------------------------------------------------------------------------
//  The game state's replay: a small level file loaded into an opened game
//  (structures, their state, the clock, money, wages, renaturation), the
//  clock with a day already begun, and the lines a level or a console may
//  not run, each refused with nothing changed.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "scholix/flow/gamestate.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/gamescore.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/network/structurefactory.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/residence.h"
#include "scholix/buildings/market.h"
#include "scholix/economy/product.h"
#include <gtest/gtest.h>

// Both helpers go through the fixture's game, so they can only be used after a test has opened one
// with OpenWithLevel.
class GameStateTest : public GameTest {
protected:
    Infrastructure* Infra() { return game->GetInfrastructure(); }
    // Looks a building up by the name the level gave it, so a test can reach a structure without
    // knowing which tile it stands on.
    Building* B(const char* name) { return Infra()->FindBuilding(xString(name)); }
};

TEST_F(GameStateTest, LevelFileRebuildsTheGame)
{
    // Loads the "smalltown" level into the fixture's game; every expected number below is a value
    // that level file replays.
    OpenWithLevel("smalltown");
    ASSERT_TRUE(game->GetGameState());
    // The state object sits under the game's path; the later tests send their command lines to
    // "/game/game/state." plus the command.
    EXPECT_STREQ("/game/game/state", game->GetGameState()->GetFullName().Get());
    Infrastructure* infra = Infra();
    EXPECT_STREQ("levels:terrains/test10.x", infra->GetLevelFileName().Get());
    Terrain* terrain = infra->GetTerrain();
    ASSERT_TRUE(terrain);

    // Structures on their tiles, in their states.
    Building* market = B("markt");
    ASSERT_TRUE(market);
    // The market covers six tiles, z 6 to 7 by x 5 to 7, and each tile must hold the very same
    // building object.
    for (int z = 6; z <= 7; z++) {
        for (int x = 5; x <= 7; x++) EXPECT_EQ(market, terrain->TileAt(GridCoordinate(z, x)).GetStructure());
    }
    EXPECT_EQ(Structure::Working, market->GetState());
    EXPECT_EQ(Structure::Idle, B("rena")->GetState());
    // Row z = 5 from x 0 to 9 is a full street of ten tiles; the ASSERT stops at the first empty
    // tile and reports its x.
    for (int x = 0; x < 10; x++) {
        Structure* s = terrain->TileAt(GridCoordinate(5, x)).GetStructure();
        ASSERT_TRUE(s) << x;
        EXPECT_TRUE(s->IsA("street"));
    }
    // The load joined them to the street's network.
    EXPECT_TRUE(market->HasStreetConnection());
    EXPECT_TRUE(B("haus")->HasStreetConnection());

    // Their state.
    EXPECT_EQ(3, B("gaertnerei")->CountWorkersNeeded());
    // The casts hold because the level makes "haus" a residence, "markt" a market and "rena" a
    // renaturation consumer.
    Residence* house = static_cast<Residence*>(B("haus"));
    EXPECT_EQ(8, house->GetResidentCount());
    EXPECT_EQ(1, house->GetReasonCode());
    EXPECT_EQ(3, house->GetFirePoints());
    EXPECT_FALSE(house->Burning());
    EXPECT_TRUE(B("windrad")->StrikeActive());
    EXPECT_TRUE(B("wasserturm")->PowerOutActive());
    EXPECT_EQ(4, B("farm")->GetStockOut().GetQuantity());
    EXPECT_FLOAT_EQ(0.5f, B("farm")->GetProductionAmount());
    // StringToType turns the product name into the type that the market's stock is looked up by.
    EXPECT_EQ(5, static_cast<Market*>(market)->GetStockProduct(Product::StringToType("Brot")).GetQuantity());
    EXPECT_EQ(5, static_cast<ReNaConsumer*>(B("rena"))->GetNumConsumedPoints());
    EXPECT_TRUE(B("gaertnerei")->IsHomeBuilding());

    // The managers' values.
    GameTime* gt = GameTime::Instance();
    EXPECT_DOUBLE_EQ(100.0, gt->GetSystemTime());
    // A clock of 100.0 with a day start of 99.5 means half a second of the current day had passed
    // when the level was saved.
    EXPECT_DOUBLE_EQ(99.5, gt->GetDayStartTime());
    EXPECT_EQ(0, gt->GetYear());
    EXPECT_EQ(2, gt->GetMonth());
    EXPECT_EQ(3, gt->GetDay());
    EXPECT_EQ(12345, GameScore::Instance()->GetMoney());
    EXPECT_FALSE(GameScore::Instance()->IsScoreFrozen());
    GameMaster* gm = GameMaster::Instance();
    EXPECT_EQ(1, gm->GetCurrentLevel());
    EXPECT_EQ(30, gm->GetCurrentWage());
    EXPECT_EQ(28, gm->GetLastPayedWage());
    EXPECT_STREQ("minespot", gm->GetMiningSpot().Get());
    // The start year is compared with the server's constant, not with a number from the level.
    EXPECT_EQ(ScholixServer::StartYear, gm->GetStartYear());
    EXPECT_FALSE(gm->IsCheated());
    EXPECT_EQ(7, Renaturation::Instance()->GetNumPointsInPool());
    EXPECT_EQ(40, Renaturation::Instance()->GetMaxPoints());
    // The area's own points count in the level once the load has finished.
    EXPECT_EQ(5, Renaturation::Instance()->GetNumPointsInLevel());
    // The gardening template's specialization must count as built in the tech tree after the load.
    EXPECT_TRUE(TechTreeManager::Instance()->IsBuilt(
        StructureFactory::Instance()->FindTemplate(xString("gaertnerei"))->GetSpecialization()));
    // The view's look-at point is restored as well; only its x and z are checked.
    EXPECT_FLOAT_EQ(-40.0f, game->GetLookAt().x);
    EXPECT_FLOAT_EQ(-10.0f, game->GetLookAt().z);
}

// Replaying the clock sets it first, which moves the day start with it,
// then the day start: 1000.0 and 990.0 leave 10 seconds of the day gone.
TEST_F(GameStateTest, ClockAndDayStartGiveTheTimeOfDay)
{
    OpenWithLevel("smalltown");
    // The settime arguments are the clock, the day start, then year, month and day; Tcl returns
    // false when a line is refused.
    ASSERT_TRUE(Tcl("/game/game/state.settime 1000.0 990.0 2 11 27"));
    GameTime* gt = GameTime::Instance();
    EXPECT_DOUBLE_EQ(1000.0, gt->GetSystemTime());
    EXPECT_DOUBLE_EQ(10.0, gt->GetSystemTime() - gt->GetDayStartTime());
    EXPECT_EQ(2, gt->GetYear());
    EXPECT_EQ(11, gt->GetMonth());
    EXPECT_EQ(27, gt->GetDay());
    // A day start after the clock is refused.
    std::string error;
    // A day start of 1000.5 lies after the clock of 1000.0, so the line must fail with "day start"
    // in its error.
    EXPECT_FALSE(Tcl("/game/game/state.settime 1000.0 1000.5 2 11 27", &error));
    EXPECT_NE(std::string::npos, error.find("day start")) << error;
    // The day start is still 990.0 from the accepted line, so the refused one changed nothing.
    EXPECT_DOUBLE_EQ(990.0, gt->GetDayStartTime());
}

// Lines that would end the program in the managers' operations: each is
// refused with its reason and leaves the game as it was.
TEST_F(GameStateTest, BadLinesAreRefusedAndChangeNothing)
{
    OpenWithLevel("smalltown");
    // Each case pairs a state command with a fragment that its error must contain; an empty
    // fragment matches any error, since find("") returns 0.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"settime 5.0 1.0 0 13 1", "month"},
        {"settime 5.0 1.0 0 1 31", "day"},
        {"settime -1.0 0.0 0 1 1", "clock"},
        {"settime 5.0 1.0 -1 1 1", "year"},
        {"setlevel 5", "level"},
        {"setlevel -1", "level"},
        {"setwage -1", "wage"},
        {"setlastwage -1", "wage"},
        {"setrenapoolpoints -1", "pool points"},
        {"setrenamaxpointsinlevel 0", "maximum points"},
        {"notifystructurebuilt nosuch", "no structure template 'nosuch'"},
        {"notifystructurebuilt {}", "template"},
        {"makebuilding windrad w2 north working 0.0 5 5 5 5", ""},
        {"makebuilding nosuch w2 north working 0.0 9 9 9 9", "nosuch"},
        {"makebuilding windrad w2 north working 0.0 10 0 10 0", ""},
        {"makestreet strasse s10 5 5", ""},
        {"makebridge bridge_street b street north idle 0.0 1 9 1 9", "Unknown Bridgetype: 'street'"},
        {"setbuildingworkersneeded gaertnerei 0", "workers"},
        {"setbuildingworkersneeded nosuch 3", "nosuch"},
        {"setresidentcount markt 3 0", "no residence"},
        {"setresidentcount haus 3 3", "reason"},
        {"setmarketstock nosuch Brot 1", "no market 'nosuch'"},
        {"setmarketstock markt Strom 1", "Strom"},
        {"setrenaconsumerpoints haus 3", "no renaturation area 'haus'"},
        {"setbuildingproductionamount farm -0.5", "production amount"},
        {"setlevelfilename ../x", "refused"},
        {"open", "terrain is loaded"},
    };
    // The number of buildings is taken before the cases run, so a case that created a building and
    // then failed would show up as a higher count.
    xRoot* buildings = Infra()->GetBuildings();
    int numBuildings = buildings->GetNumChildren();
    // All cases run in turn against the same game, which is why the checks after the loop compare
    // every value with what the level loaded.
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the command line to each failure message, so the failing case can be
        // told apart.
        SCOPED_TRACE(c.line);
        std::string error;
        EXPECT_FALSE(Tcl(std::string("/game/game/state.") + c.line, &error));
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    }
    // After every refusal the values must still match the loaded level: clock 100.0, month 2,
    // level 1, wage 30, pool 7, maximum 40, 3 workers, 8 residents and the same level file.
    EXPECT_EQ(numBuildings, buildings->GetNumChildren());
    GameTime* gt = GameTime::Instance();
    EXPECT_DOUBLE_EQ(100.0, gt->GetSystemTime());
    EXPECT_EQ(2, gt->GetMonth());
    EXPECT_EQ(1, GameMaster::Instance()->GetCurrentLevel());
    EXPECT_EQ(30, GameMaster::Instance()->GetCurrentWage());
    EXPECT_EQ(7, Renaturation::Instance()->GetNumPointsInPool());
    EXPECT_EQ(40, Renaturation::Instance()->GetMaxPoints());
    EXPECT_EQ(3, B("gaertnerei")->CountWorkersNeeded());
    EXPECT_EQ(8, static_cast<Residence*>(B("haus"))->GetResidentCount());
    EXPECT_STREQ("levels:terrains/test10.x", Infra()->GetLevelFileName().Get());
}

// Without an open game a state object's lines have nothing to set.
TEST_F(GameStateTest, WithoutAGameEveryLineIsRefused)
{
    // There is no OpenWithLevel here, so this separate state object at "/loose" has no game to act
    // on.
    ASSERT_TRUE(ks->New("gamestate", "/loose"));
    // The lines cover money, wage, clock, open, pool points and street building; each must fail
    // with the same "no game is open" text.
    for (const char* line : {"setmoney 5", "setwage 3", "settime 1.0 0.0 0 1 1", "open",
                             "setrenapoolpoints 1", "makestreet strasse s 1 1"}) {
        SCOPED_TRACE(line);
        std::string error;
        EXPECT_FALSE(Tcl(std::string("/loose.") + line, &error));
        EXPECT_NE(std::string::npos, error.find("no game is open")) << error;
    }
    // The test itself releases the object it created with New, looking it up again by its path.
    ks->Lookup("/loose")->Release();
}

// A level's "not cheated" does not clear what the data check found.
TEST_F(GameStateTest, ModifiedDataStaysCheated)
{
    // The table holds one entry whose sum does not match level.xml, so the data check marks the
    // data as modified.
    static const CrcTableEntry kWrongSum[1] = {{"data/tables/level.xml", 1}};
    // The list is set before opening, so the check made during the open uses it.
    GameMaster::SetDataFileList(kWrongSum, 1);
    OpenWithLevel("smalltown");
    EXPECT_TRUE(GameMaster::Instance()->IsDataModified());
    EXPECT_TRUE(GameMaster::Instance()->IsCheated());
    // Both lines run in one Tcl call, setting cheated and then clearing it; the modified data
    // still keeps IsCheated true.
    ASSERT_TRUE(Tcl("/game/game/state.setcheated true; /game/game/state.setcheated false"));
    EXPECT_TRUE(GameMaster::Instance()->IsCheated());
}
