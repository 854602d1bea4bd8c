//------------------------------------------------------------------------------
//  The building tool, the bridge tool and the wrecking ball driven frame by
//  frame through the infrastructure with the mouse, clicks and the rotate
//  key: what they find under the mouse, why they refuse, and what placing,
//  building a bridge and wrecking change in the world.
//------------------------------------------------------------------------------
#include "scholix/placementfixture.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/buildings/residence.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/tools/upgradebuilder.h"
#include "gui/xguiserver.h"
#include "gui/xguiwindow.h"
#include "support/xtestgui.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>

namespace {

// The building tool with a template under the mouse, turned north.
class BuildingToolTest : public PlacementTest {
protected:
    Building* Start(const char* templ, int z, int x)
    {
        infra->StartBuildBuilding(templ);
        Building* b = building->GetBuilding();
        EXPECT_TRUE(b);
        b->SetOrientation("north");
        Aim(z, x);
        // The preview shows the check of the frame before.
        Frame();
        Frame();
        return b;
    }
    // What the last check found, as "<valid> <code>".
    std::string Result() const
    {
        return std::string(building->BuildAreaValid() ? "valid " : "invalid ") +
               std::to_string(building->GetPlacementError());
    }
    static std::string Area(const Structure* s)
    {
        return std::to_string(s->GetFirstCell().GetZ()) + "," + std::to_string(s->GetFirstCell().GetX()) + "-" +
               std::to_string(s->GetLastCell().GetZ()) + "," + std::to_string(s->GetLastCell().GetX());
    }
    Structure* Occupy(int z, int x)
    {
        Building* other = building->CreateBuilding("wohnhaus_01", "nachbar");
        other->SetGridArea(GridCoordinate(z, x), GridCoordinate(z, x));
        Tile(z, x).SetStructure(other);
        return other;
    }
};

} // namespace

TEST_F(BuildingToolTest, AClickPlacesTheHouseWhereTheMouseIsPaysAndStartsItsBuild)
{
    score->SetMoney(5000);
    Building* b = Start("markt", 6, 6);
    ASSERT_TRUE(b);
    const std::string name = b->GetName();
    EXPECT_EQ(0u, name.find("building"));
    EXPECT_EQ("valid 0", Result());
    // A 2 x 3 market: three columns around the mouse's tile, two rows from
    // it, the even side snapped to the corner beyond its centre.
    EXPECT_EQ("6,5-7,7", Area(b));
    EXPECT_TRUE(b->IsPlaceable());
    EXPECT_FLOAT_EQ(0.05f, b->GetPosition().y);

    // The rotate key turns it: three rows, two columns.
    Frame(Rotate);
    EXPECT_STREQ("east", b->GetOrientationName());
    Frame();
    EXPECT_EQ("5,6-7,7", Area(b));

    Frame(Left);
    EXPECT_FALSE(building->BuildActive());
    EXPECT_EQ(Structure::Build, b->GetState());
    EXPECT_EQ(5000 - 2500, score->GetMoney());
    EXPECT_EQ(2500, StatisticManager::Instance()->GetCurrentSnapshot().GetAttribute(StatisticSnapshot::ConstructionCosts));
    for (int z = 4; z <= 8; z++) {
        for (int x = 4; x <= 8; x++) {
            const bool inside = (z >= 5 && z <= 7 && x >= 6 && x <= 7);
            EXPECT_EQ(inside ? b : nullptr, Tile(z, x).HasStructure() ? Tile(z, x).GetStructure() : nullptr)
                << z << "," << x;
        }
    }
    EXPECT_TRUE(StructureRegistry::Instance()->BuildingRegistered(b));
    EXPECT_EQ(b, ks->Lookup(("/game/game/infrastructure/buildings/" + name).c_str()));

    // A second preview discarded by a right click pays nothing.
    Building* second = Start("markt", 10, 10);
    ASSERT_TRUE(second);
    const std::string secondPath = std::string("/game/game/infrastructure/buildings/") + second->GetName();
    Frame(Right);
    EXPECT_FALSE(building->BuildActive());
    EXPECT_EQ(2500, score->GetMoney());
    EXPECT_FALSE(ks->Lookup(secondPath.c_str()));
}

TEST_F(BuildingToolTest, MoneyIsTestedBeforeTheTilesAndNoBuildAreaOutranksBlocked)
{
    struct Case {
        int money;
        bool stone, occupied;
        const char* result;
    } cases[] = {
        {2500, false, false, "valid 0"},
        {2499, false, false, "invalid 2"},
        // Without the money the tiles are not looked at.
        {2499, true, true, "invalid 2"},
        {2500, true, true, "invalid 1"},
        {2500, false, true, "invalid 4"},
        {2500, true, false, "invalid 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result + std::string(" ") + std::to_string(c.money));
        score->SetMoney(c.money);
        Paint(6, 5, {"ggg", "ggg"});
        Structure* other = c.occupied ? Occupy(7, 7) : nullptr;
        if (c.stone) Paint(6, 5, {"s"});
        Building* b = Start("markt", 6, 6);
        EXPECT_EQ("6,5-7,7", Area(b));
        EXPECT_EQ(c.result, Result());
        EXPECT_EQ(building->BuildAreaValid(), b->IsPlaceable()) << "the preview shows the check";
        infra->CancelAllBuilds();
        if (other) {
            Tile(7, 7).ClearStructure();
            StructureRegistry::Instance()->UnregisterBuilding(static_cast<Building*>(other));
            other->Release();
        }
    }
}

TEST_F(BuildingToolTest, ATwoByTwoBuildingBetweenFourTilesCoversThemAndASingletonStandsOnce)
{
    score->SetMoney(50000);
    infra->StartBuildBuilding("wohnhaus_01");
    Aim(4, 6);
    Frame();
    Frame();
    // Snapped onto the corner where four tiles meet, it covers the tile
    // under that point and those one row and one column before it.
    const vector3 corner = (terrain->TileToPosition(GridCoordinate(4, 6)) + terrain->TileToPosition(GridCoordinate(5, 7))) * 0.5f;
    EXPECT_FLOAT_EQ(corner.x, building->GetBuilding()->GetPosition().x);
    EXPECT_FLOAT_EQ(corner.z, building->GetBuilding()->GetPosition().z);
    EXPECT_EQ("4,6-5,7", Area(building->GetBuilding()));
    infra->CancelAllBuilds();

    Building* first = Start("spedition", 6, 6);
    EXPECT_EQ("valid 0", Result()) << "no other of its kind yet";
    Frame(Left);
    ASSERT_EQ(Structure::Build, first->GetState());
    Start("spedition", 11, 10);
    EXPECT_EQ("invalid 6", Result());
}

TEST_F(BuildingToolTest, AStrictWaterBuildingTurnsUntilItFitsAndIsPaidInsideTheBuildArea)
{
    ASSERT_TRUE(Tcl("set t /game/game/infrastructure/refstructures/wohnhaus_01\n"
                    "$t.setstrictgrounddependencies true\n$t.addgrounddependency \"water\""));
    score->SetMoney(5000);
    struct Case {
        const char* ground; // rows 4 and 5, columns 6 and 7
        int money;
        bool unusable;
        const char* result;
        const char* orientation;
    } cases[] = {
        // Water on the east edge: from west two turns, north then east.
        {"gw", 5000, false, "valid 3", "east"},
        // Nowhere: four turns bring it back to where it started.
        {"gg", 5000, false, "invalid 3", "west"},
        // It pays like every other building, inside the build area.
        {"gw", 799, false, "invalid 2", "west"},
        {"gw", 5000, true, "invalid 1", "west"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Paint(4, 6, {c.ground, c.ground});
        Tile(4, 6).SetUsable(!c.unusable);
        score->SetMoney(c.money);
        infra->StartBuildBuilding("wohnhaus_01");
        Building* b = building->GetBuilding();
        b->SetOrientation("west");
        Aim(4, 6);
        Frame();
        Frame();
        EXPECT_EQ("4,6-5,7", Area(b));
        EXPECT_EQ(c.result, Result());
        EXPECT_STREQ(c.orientation, b->GetOrientationName());
        if (building->BuildAreaValid()) {
            Frame(Left);
            EXPECT_EQ(Structure::Build, b->GetState());
            EXPECT_EQ(c.money - 800, score->GetMoney());
            for (int z = 4; z <= 5; z++) {
                for (int x = 6; x <= 7; x++) Tile(z, x).ClearStructure();
            }
        } else {
            infra->CancelAllBuilds();
            EXPECT_EQ(c.money, score->GetMoney());
        }
        Tile(4, 6).SetUsable(true);
    }
}

TEST_F(BuildingToolTest, OverTheGuiNothingHappensAndARightClickCancelsWhateverTheArea)
{
    xtest::TestGui ui;
    ASSERT_NO_FATAL_FAILURE(ui.Open(ks));
    xGuiServer* gui = ui.gui;
    xGuiWidget* w = gui->NewWindow("xguiwindow", true);
    w->SetRect(xGuiRect(0.4f, 0.4f, 0.6f, 0.6f));
    gui->SetMousePos(vector2(0.5f, 0.5f));
    ASSERT_TRUE(gui->IsMouseOverGui());
    score->SetMoney(5000);
    Building* b = Start("markt", 6, 6);
    for (Act act : {Left, Right, Rotate}) Frame(act);
    EXPECT_TRUE(building->BuildActive());
    EXPECT_STREQ("north", b->GetOrientationName());
    EXPECT_EQ(5000, score->GetMoney());
    gui->SetMousePos(vector2(0.9f, 0.9f));

    for (int money : {5000, 0}) {
        score->SetMoney(money);
        if (!building->BuildActive()) Start("markt", 6, 6);
        Frame(Right);
        EXPECT_FALSE(building->BuildActive()) << money;
        EXPECT_EQ(money, score->GetMoney());
    }
}

namespace {

class BridgeToolTest : public PlacementTest {
protected:
    void Start()
    {
        infra->StartBuildBridge("bridge_street");
        ASSERT_TRUE(bridge->BuildActive());
    }
    // "<valid> <code> <first>-<last> <orientation>" after a frame over the
    // tile.
    std::string At(int z, int x)
    {
        Aim(z, x);
        Frame();
        Structure* b = bridge->GetPreviewBridge();
        return std::string(bridge->BuildAreaValid() ? "valid " : "invalid ") + std::to_string(bridge->GetBridgeError()) +
               " " + std::to_string(b->GetFirstCell().GetZ()) + "," + std::to_string(b->GetFirstCell().GetX()) + "-" +
               std::to_string(b->GetLastCell().GetZ()) + "," + std::to_string(b->GetLastCell().GetX()) + " " +
               b->GetOrientationName();
    }
};

} // namespace

TEST_F(BridgeToolTest, TheRunOfWaterUnderTheMouseDecidesTheBridge)
{
    struct Case {
        const char* row6; // columns 0 to 13 of row 6
        int z, x;
        const char* result;
    } cases[] = {
        // Three tiles of river, the cursor on any of them.
        {"gggggwwwgggggg", 6, 5, "valid 0 6,5-6,7 west"},
        {"gggggwwwgggggg", 6, 7, "valid 0 6,5-6,7 west"},
        // Ten are accepted.
        {"gwwwwwwwwwwggg", 6, 4, "valid 0 6,1-6,10 west"},
        // Eleven are too long along the row; the column is tried and
        // passes, one tile across.
        {"gwwwwwwwwwwwgg", 6, 4, "valid 4 6,4-6,4 south"},
        // Stone at an end: invalid without trying the other axis.
        {"gggggwwwsggggg", 6, 6, "invalid 1 6,5-6,7 west"},
        // Ground under the cursor that is no water.
        {"gggggwwwgggggg", 6, 3, "invalid 1 6,3-6,3 west"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row6);
        Paint(6, 0, {c.row6});
        Start();
        EXPECT_EQ(c.result, At(c.z, c.x));
        infra->CancelAllBuilds();
    }
}

TEST_F(BridgeToolTest, TheRotateKeySwitchesTheAxisAndMoneyCountsEveryFrameWithinATile)
{
    Paint(5, 5, {"www", "www", "www"});
    Start();
    EXPECT_EQ("valid 0 6,5-6,7 west", At(6, 6));
    Frame(Rotate);
    EXPECT_EQ(1, bridge->GetAlignment());
    EXPECT_EQ("valid 0 5,6-7,6 south", At(6, 6));

    // Within the tile nothing is searched again, not even a changed
    // shore; money is weighed every frame.
    const int costs = bridge->GetBridgeCosts();
    ASSERT_GT(costs, 0);
    Paint(8, 6, {"s"});
    score->SetMoney(costs - 1);
    EXPECT_EQ("invalid 2 5,6-7,6 south", At(6, 6));
    score->SetMoney(costs);
    EXPECT_EQ("valid 2 5,6-7,6 south", At(6, 6));
    Frame(Rotate);
    EXPECT_EQ("valid 0 6,5-6,7 west", At(6, 6));
}

TEST_F(BridgeToolTest, ABuiltBridgeJoinsBothBanksAndARestartSearchesAfresh)
{
    Paint(6, 0, {"gggggwwwgggggg"});
    for (int x : {3, 4, 8, 9}) infra->MakeStreet("strasse", "", 6, x);
    infra->RebuildChannels();
    ASSERT_NE(Tile(6, 4).GetChannel(Ground::Street), Tile(6, 8).GetChannel(Ground::Street));
    score->SetMoney(1000);
    Start();
    Structure* preview = bridge->GetPreviewBridge();
    EXPECT_EQ("valid 0 6,5-6,7 west", At(6, 6));
    const int costs = bridge->GetBridgeCosts();
    ASSERT_GT(costs, 0);
    Frame(Left);
    EXPECT_FALSE(bridge->BuildActive());
    EXPECT_EQ(1000 - costs, score->GetMoney());
    EXPECT_EQ(Structure::Build, preview->GetState());
    ProductDistributionChannel* channel = Tile(6, 3).GetChannel(Ground::Street);
    for (int x = 3; x <= 9; x++) {
        EXPECT_EQ(channel, Tile(6, x).GetChannel(Ground::Street)) << x;
        if (x >= 5 && x <= 7) {
            EXPECT_EQ(preview, Tile(6, x).GetStructure());
        }
    }

    // Started again on the tile the last search ended on: nothing stale
    // is valid, and the search runs again.
    Paint(2, 0, {"gggggwwwgggggg"});
    Aim(2, 6);
    Frame();
    Start();
    EXPECT_FALSE(bridge->BuildAreaValid());
    EXPECT_EQ("valid 0 2,5-2,7 west", At(2, 6));
    infra->CancelAllBuilds();
    Start();
    EXPECT_FALSE(bridge->BuildAreaValid());
    EXPECT_FALSE(bridge->IsPositionValid());
    EXPECT_EQ("valid 0 2,5-2,7 west", At(2, 6));
}

namespace {

class WreckingBallTest : public PlacementTest {
protected:
    Building* Place(const char* templ, const char* name, int z, int x, int state = Structure::Working)
    {
        // Started now, so that a build or teardown lasts through the test.
        infra->MakeBuilding(templ, name, "north", Structure::StateToString(state), GameTime::Instance()->GetSystemTime(),
                            z, x, z, x);
        return static_cast<Building*>(ks->Lookup((std::string("/game/game/infrastructure/buildings/") + name).c_str()));
    }
};

} // namespace

TEST_F(WreckingBallTest, CostsAreWeighedAgainstTheMoneyAndOnlyStandingStructuresGo)
{
    struct Case {
        int costs, money, state;
        bool home;
        int moneyAfter;
        int stateAfter;
    } cases[] = {
        {-40, 0, Structure::Working, false, 40, Structure::TearDown},
        {100, 100, Structure::Idle, false, 0, Structure::TearDown},
        {101, 100, Structure::Working, false, 100, Structure::Working},
        {0, 0, Structure::Working, false, 0, Structure::TearDown},
        {10, 100, Structure::Build, false, 100, Structure::Build},
        {10, 100, Structure::TearDown, false, 100, Structure::TearDown},
        {10, 100, Structure::Working, true, 100, Structure::Working},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        const std::string name = "ziel" + std::to_string(i++);
        Building* b = Place("wohnhaus_01", name.c_str(), 3, 3, c.state);
        ASSERT_TRUE(b);
        b->SetWreckingCosts(c.costs);
        b->SetHomeBuilding(c.home);
        score->SetMoney(c.money);
        infra->StartWreckingBall();
        Aim(3, 3);
        Frame(Hold);
        Frame();
        Frame(Release);
        EXPECT_EQ(c.moneyAfter, score->GetMoney());
        EXPECT_EQ(c.stateAfter, b->GetState());
        infra->CancelAllBuilds();
        Tile(3, 3).ClearStructure();
    }
    // Free ground under the ball: a click does nothing.
    score->SetMoney(100);
    infra->StartWreckingBall();
    Aim(9, 9);
    Frame(Left);
    EXPECT_EQ(100, score->GetMoney());
    EXPECT_TRUE(ball->BuildActive());
    Frame(Right);
    EXPECT_FALSE(ball->BuildActive());
}

TEST_F(WreckingBallTest, ARenaturationAreaTakesItsPointsOutOfTheLevel)
{
    Building* b = Place("rena01_00", "rena", 4, 4, Structure::Idle);
    ASSERT_TRUE(b);
    static_cast<ReNaConsumer*>(b)->SetNumConsumedPoints(12);
    Renaturation* r = Renaturation::Instance();
    r->AddPoints(20);
    r->TakePoints(20);
    const int before = r->GetNumPointsInLevel();
    ASSERT_GE(before, 12);
    b->SetWreckingCosts(0);
    infra->StartWreckingBall();
    Aim(4, 4);
    Frame(Left);
    EXPECT_EQ(Structure::TearDown, b->GetState());
    EXPECT_EQ(before - 12, r->GetNumPointsInLevel());
}

TEST_F(WreckingBallTest, AResidenceTornDownWhileWaitingForItsDowngradeStaysDown)
{
    Building* b = Place("wohnhaus_02", "alt", 4, 4, Structure::Downgrade);
    ASSERT_TRUE(b);
    UpgradeBuilder* upgrade = infra->GetUpgradeBuilder();
    upgrade->FindPendingDowngrade();
    ASSERT_TRUE(upgrade->DowngradeOfResidenceDetected());
    b->SetWreckingCosts(0);
    infra->StartWreckingBall();
    Aim(4, 4);
    Frame(Left);
    ASSERT_EQ(Structure::TearDown, b->GetState());
    infra->CancelAllBuilds();
    // Long after the downgrade would have been due.
    GameTime::Instance()->SetSystemTime(100.0 + b->GetBuildAnimationTime() + 1.0);
    const int before = StructureRegistry::Instance()->CountBuildingsByClass(ks->FindClass("residence"));
    upgrade->Trigger();
    EXPECT_FALSE(upgrade->DowngradeOfResidenceDetected());
    EXPECT_EQ(before, StructureRegistry::Instance()->CountBuildingsByClass(ks->FindClass("residence")));
    EXPECT_EQ(b, Tile(4, 4).GetStructure());
}

TEST_F(WreckingBallTest, HeldOverAStreetItTearsDownOnePiecePerFrameAndSplitsTheNetworkAtOnce)
{
    for (int x = 2; x <= 6; x++) infra->MakeStreet("strasse", "", 6, x);
    infra->RebuildChannels();
    ProductDistributionChannel* whole = Tile(6, 2).GetChannel(Ground::Street);
    ASSERT_EQ(whole, Tile(6, 6).GetChannel(Ground::Street));
    score->SetMoney(1000);
    const int costs = Tile(6, 3).GetStructure()->GetWreckingCosts();
    infra->StartWreckingBall();
    Aim(6, 3);
    Frame(Hold);
    Structure* first = Tile(6, 3).GetStructure();
    EXPECT_EQ(Structure::TearDown, first->GetState());
    EXPECT_FALSE(Tile(6, 3).HasChannel(Ground::Street));
    // The part on the first neighbour's side in the neighbour order keeps
    // the channel; the other part has one of its own at once.
    EXPECT_NE(Tile(6, 2).GetChannel(Ground::Street), Tile(6, 4).GetChannel(Ground::Street));
    for (int x : {4, 5}) {
        Aim(6, x);
        Frame();
        EXPECT_EQ(Structure::TearDown, Tile(6, x).GetStructure()->GetState()) << x;
    }
    EXPECT_EQ(1000 - 3 * costs, score->GetMoney());
    // Held over a piece already going, nothing is paid twice.
    Frame();
    EXPECT_EQ(1000 - 3 * costs, score->GetMoney());
    Frame(Release);
    const int untouched = Tile(6, 6).GetStructure()->GetState();
    EXPECT_TRUE(Structure::Working == untouched || Structure::Idle == untouched) << untouched;
    EXPECT_TRUE(Tile(6, 2).HasChannel(Ground::Street));
    EXPECT_TRUE(Tile(6, 6).HasChannel(Ground::Street));
    EXPECT_NE(Tile(6, 2).GetChannel(Ground::Street), Tile(6, 6).GetChannel(Ground::Street));
}
