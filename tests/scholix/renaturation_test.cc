//------------------------------------------------------------------------------
//  Renaturation: the point counts and the percentage, renaturation areas
//  with their neighbours, work state, texts and commands.
//------------------------------------------------------------------------------
#include "scholix/kindsfixture.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/world/terrain.h"
#include "support/xtestsupport.h"

TEST_F(KindsTest, ThePercentageIsTheLevelsShareRoundedAndClamped)
{
    struct {
        int level;
        int percent;
    } cases[] = {{0, 0}, {4999, 0}, {5000, 1}, {995000, 100}, {1000000, 100}, {2000000, 100}};
    for (const auto& c : cases) {
        // The zero case skips the transfer because TakePoints(0) would trip the "num > 0"
        // assertion; each round takes all it adds, so the pool ends empty.
        if (c.level > 0) {
            rena->AddPoints(c.level);
            rena->TakePoints(c.level);
        }
        // Rounding shows at the boundaries: 4999 stays at 0 while 5000 already gives 1, 995000
        // reaches 100, and 2000000 is clamped to 100 instead of giving more.
        EXPECT_EQ(c.percent, rena->GetPercentage()) << c.level;
        // The cloud alpha falls by 0.01 per percent, from 1.0 at 0% to 0.0 at 100%.
        EXPECT_FLOAT_EQ(1.0f - c.percent * 0.01f, Terrain::CurrentCloudAlpha()) << c.level;
        // Brings the level count back to 0 so the next case starts from an empty level.
        rena->RemoveLevelPoints(c.level);
    }
    // The pool is empty here, so taking even one point fails the range assertion.
    X_EXPECT_FATAL(rena->TakePoints(1), "num > 0 && num <= this->numPointsInPool");
    X_EXPECT_FATAL(rena->SetMaxPoints(0), "maxPoints > 0");
    // Closing empties both counts; the next game starts at 0.
    rena->AddPoints(7);
    rena->TakePoints(3);
    rena->Close();
    rena->Open();
    EXPECT_EQ(0, rena->GetNumPointsInPool());
    EXPECT_EQ(0, rena->GetNumPointsInLevel());
}

TEST_F(KindsTest, WreckingMoreThanTheLevelHoldsStopsAtZero)
{
    // An area placed with points of its own never added them to the level;
    // wrecking it must not end the game.
    ReNaConsumer* area = static_cast<ReNaConsumer*>(Make("renaconsumer", "area"));
    area->SetNumConsumedPoints(500);
    // Init returns how many registered areas it counted; none are registered yet, so it adds
    // nothing.
    EXPECT_EQ(0, rena->Init());
    rena->AddPoints(200);
    rena->TakePoints(200);
    // Removes 500 while the level holds only 200, and the count stops at 0 instead of going
    // negative.
    rena->RemoveLevelPoints(area->GetNumConsumedPoints());
    EXPECT_EQ(0, rena->GetNumPointsInLevel());

    // Init counts the registered areas' points.
    rena->Close();
    rena->Open();
    area->SetState(Structure::Working);
    registry->RegisterBuilding(area);
    // After Close and Open, the one registered working area is counted and its 500 consumed points
    // go into the level.
    EXPECT_EQ(1, rena->Init());
    EXPECT_EQ(500, rena->GetNumPointsInLevel());
    // A second Init without a Close in between is fatal.
    X_EXPECT_FATAL(rena->Init(), "!this->isInit");
}

TEST_F(KindsTest, AnAreaCountsEachBorderingAreaOnce)
{
    ReNaConsumer* centre = static_cast<ReNaConsumer*>(Make("renaconsumer", "centre", 4, 4, 5, 5));
    EXPECT_FALSE(centre->GetNeedsStreetConnection());
    EXPECT_FALSE(centre->IsFlammable());
    Occupy(centre);
    // Eight single tiles on the strips; corners do not border.
    const int ring[][2] = {{3, 4}, {3, 5}, {6, 4}, {6, 5}, {4, 3}, {5, 3}, {4, 6}, {5, 6}};
    std::vector<Structure*> singles;
    for (int i = 0; i < 8; i++) {
        Building* b = Make("renaconsumer", ("s" + std::to_string(i)).c_str(), ring[i][0], ring[i][1], ring[i][0],
                           ring[i][1]);
        Occupy(b);
        singles.push_back(b);
    }
    // The corner tile touches the centre only diagonally, and the stranger is another kind on the
    // opposite corner, so neither adds to the count.
    Occupy(Make("renaconsumer", "corner", 3, 3, 3, 3));
    Occupy(Make("consumer", "stranger", 6, 6, 6, 6));
    centre->RecomputeInfluences();
    EXPECT_EQ(8, centre->GetNumNeighbors());

    // One large area over the top and left strips counts once.
    for (Structure* s : singles) s->Release();
    Structure* large = Make("renaconsumer", "large", 0, 0, 3, 3);
    // Rows and columns 0 to 5 at index 3 cover the top and left strips with one structure, so four
    // bordering tiles give one neighbour.
    for (int z = 0; z <= 5; z++) terrain->TileAt(GridCoordinate(z, 3)).SetStructure(large);
    for (int x = 0; x <= 5; x++) terrain->TileAt(GridCoordinate(3, x)).SetStructure(large);
    centre->RecomputeInfluences();
    EXPECT_EQ(1, centre->GetNumNeighbors());

    // At the terrain's edge the missing strips are skipped.
    ReNaConsumer* edge = static_cast<ReNaConsumer*>(Make("renaconsumer", "edge", 9, 9, 9, 9));
    edge->RecomputeInfluences();
    EXPECT_EQ(0, edge->GetNumNeighbors());
}

TEST_F(KindsTest, AnAreaGrowsUntilItHasNoUpgradeAndCannotGrowInContamination)
{
    ReNaConsumer* area = static_cast<ReNaConsumer*>(Make("renaconsumer", "area"));
    area->SetState(Structure::Working);
    // Without an upgrade target the area drops from Working to Dumb and shows an empty status
    // line.
    EXPECT_EQ(Structure::Dumb, area->ComputeWorkState());
    vector4 color(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_STREQ("", area->GetStatusInfoLine(color).Get());
    ASSERT_TRUE(Tcl("/game/b/area.setupgrade rena01_02 0; /game/b/area.setnumpointsforupgrade 500"));
    EXPECT_EQ(Structure::Working, area->ComputeWorkState());
    rena->AddPoints(120);
    std::string line = area->GetStatusInfoLine(color).Get();
    // The line shows the 120 pool points against the 500 needed; a red component of 0 marks no
    // problem.
    EXPECT_NE(std::string::npos, line.find(": 120 / 500\n")) << line;
    EXPECT_FLOAT_EQ(0.0f, color.x);
    // It grows only beside another area: alone, the line says so.
    const std::string alone =
        std::string("* ") + xLocaleServer::Instance()->GetLocaleText("Grows only beside another renaturation area");
    EXPECT_EQ(std::string::npos, line.find(alone)) << line;
    // Requiring one neighbour while the area has none appends the "alone" line after the points.
    ASSERT_TRUE(Tcl("/game/b/area.setnumneighborsforupgrade 1"));
    line = area->GetStatusInfoLine(color).Get();
    EXPECT_NE(std::string::npos, line.find(": 120 / 500\n" + alone + "\n")) << line;

    // A contaminated neighbour at -0.06.
    Building* spill = Make("contermination", "spill", 0, 0, 0, 0);
    spill->SetPosition(area->GetPosition());
    spill->SetProductivityInfluence(-0.06f);
    spill->SetProductivityInfluenceRange(10.0f);
    spill->SetState(Structure::Dumb);
    registry->RegisterBuilding(spill);
    area->RecomputeInfluences();
    line = area->GetStatusInfoLine(color).Get();
    // The contamination message replaces the whole line, and the colour's red component is set to
    // 1.
    EXPECT_EQ(std::string("* ") + xLocaleServer::Instance()->GetLocaleText("Can't grow in conterminated area!"),
              line);
    EXPECT_FLOAT_EQ(1.0f, color.x);
}

TEST_F(KindsTest, AreaCommandsRefuseNegativeCountsAndRoundTrip)
{
    ReNaConsumer* area = static_cast<ReNaConsumer*>(Make("renaconsumer", "area"));
    ASSERT_TRUE(Tcl("/game/b/area.setnumconsumedpoints 300; /game/b/area.setnumpointsforupgrade 500; "
                    "/game/b/area.setnumneighborsforupgrade 3"));
    // Negative counts and a zero upgrade threshold are refused with an "is outside" error; the
    // earlier values stay, as the saved file shows.
    const char* refused[] = {".setnumconsumedpoints -1", ".setnumpointsforupgrade 0", ".setnumneighborsforupgrade -2"};
    for (const char* line : refused) {
        std::string r;
        EXPECT_FALSE(Tcl(std::string("/game/b/area") + line, &r)) << line;
        EXPECT_NE(std::string::npos, r.find("is outside")) << r;
    }
    xtest::TempDir dir;
    ASSERT_TRUE(area->SaveAs(dir.File("area.x").c_str()));
    // The three settings are written as consecutive commands in this order.
    EXPECT_NE(std::string::npos, xtest::ReadFile(dir.File("area.x"))
                                     .find(".setnumconsumedpoints 300\n.setnumpointsforupgrade 500\n"
                                           ".setnumneighborsforupgrade 3\n"));
    // Loading under a new name runs those commands and restores all three values.
    ReNaConsumer* again = static_cast<ReNaConsumer*>(ks->LoadAs(dir.File("area.x").c_str(), "again"));
    ASSERT_TRUE(again);
    EXPECT_EQ(300, again->GetNumConsumedPoints());
    EXPECT_EQ(500, again->GetNumPointsForUpgrade());
    EXPECT_EQ(3, again->GetNumNeighborsForUpgrade());
}
