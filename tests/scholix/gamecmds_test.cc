//------------------------------------------------------------------------------
//  The game object's commands as script lines: opening and closing, the
//  clock, the time factor, the pause, placing structures through the
//  infrastructure; each refused while the game can't carry it out.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "scholix/economy/gametime.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/tools/roadbuilder2.h"
#include "scholix/tools/trackbuilder2.h"
#include "scholix/tools/wreckingball.h"
#include "scholix/tools/bridgebuilder.h"
#include "scholix/buildings/building.h"
#include <gtest/gtest.h>

// Test fixture that runs each command as the script "/game/game.<line>" through the fixture's Tcl
// server and reads back the text a refused command leaves.
class GameCommandsTest : public GameTest {
protected:
    // One script line and a fragment that its refusal text must contain.
    struct Case {
        const char* line;
        const char* refusal;  // null: the line runs
    };
    // Runs each line; a refused one must name its reason.
    template <size_t N> void RunCases(const Case (&cases)[N])
    {
        // The cases run in array order against the same game, so each line sees the state the
        // earlier lines left: in the open-game list the single "togglepause" comes after
        // "settimefactor 2", and that is what makes the game paused at the end.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            std::string refusal = Refusal(c.line);
            if (c.refusal) {
                // A substring match, so a case names only the telling part of the message; the
                // full text is printed when the fragment is absent.
                EXPECT_NE(std::string::npos, refusal.find(c.refusal)) << refusal;
            } else {
                // A line that should run must come back with an empty refusal.
                EXPECT_EQ("", refusal);
            }
        }
    }

    // The line's refusal text (empty when it ran).
    std::string Refusal(const std::string& line)
    {
        std::string result;
        // Tcl returns false when the command is refused and leaves the message in result; a
        // command that runs yields an empty string even if it returned a value, so empty means
        // only "not refused".
        return Tcl("/game/game." + line, &result) ? std::string() : result;
    }
};

TEST_F(GameCommandsTest, LinesRunWhileTheGameCanCarryThemOut)
{
    // With no game open, every command that needs one is refused; the wording differs per command,
    // as makestreet's shows. Setting the level file name and "lookat" are accepted anyway.
    Case beforeOpen[] = {
        {"close", "not open"},
        {"settime 5.0 0 1 1", "not open"},
        {"togglepause", "not open"},
        {"settimefactor 2", "not open"},
        {"lookathomebuilding", "not open"},
        {"makestreet strasse s 1 1", "no game is open"},
        {"startbuildbuilding gaertnerei", "not open"},
        {"startwreck", "not open"},
        {"setlevelfilename levels:x", nullptr},
        {"lookat 1 2 3", nullptr},
    };
    RunCases(beforeOpen);
    // The level file name is kept even though no game is open.
    EXPECT_STREQ("levels:x", game->GetLevelFileName().Get());
    std::string factor;
    ASSERT_TRUE(Tcl("/game/game.gettimefactor", &factor));
    // Only the first character is compared, so the factor reads as 0 before opening, whatever
    // digits follow.
    EXPECT_EQ("0", factor.substr(0, 1));

    // Opening without a level: the game is open but has no terrain yet.
    ASSERT_EQ("", Refusal("open"));
    EXPECT_TRUE(game->IsOpen());
    // Out-of-range dates, clocks and factors are refused by field, and placing commands are
    // refused for want of terrain. The last four lines must run.
    Case whileOpen[] = {
        {"open", "open already"},
        {"settime 5.0 0 13 1", "month"},
        {"settime -5.0 0 1 1", "clock"},
        {"settime 2000000000.0 0 1 1", "clock"},
        {"settime 5.0 1000001 1 1", "year"},
        {"settime 5.0 0 1 29", "day"},
        {"startbuildbuilding gaertnerei", "no terrain"},
        {"startwreck", "no terrain"},
        {"settimefactor 4.5", "outside 0.25..4"},
        {"settimefactor 0.2", "outside 0.25..4"},
        {"makebuilding windrad w north working 0.0 1 1 1 1", "no terrain"},
        {"settime 50.0 1 3 4", nullptr},
        {"settimefactor 2", nullptr},
        {"togglepause", nullptr},
        {"lookathomebuilding", nullptr},
    };
    RunCases(whileOpen);
    GameTime* gt = GameTime::Instance();
    // The accepted "settime 50.0 1 3 4" gives the clock, year, month and day in that order.
    EXPECT_DOUBLE_EQ(50.0, gt->GetSystemTime());
    EXPECT_EQ(1, gt->GetYear());
    EXPECT_EQ(3, gt->GetMonth());
    EXPECT_EQ(4, gt->GetDay());
    // One toggle leaves the game paused, so opening left it running.
    EXPECT_TRUE(gt->Paused());
    ASSERT_TRUE(Tcl("/game/game.gettimefactor", &factor));
    EXPECT_EQ("2", factor.substr(0, 1));

    ASSERT_EQ("", Refusal("close"));
    EXPECT_FALSE(game->IsOpen());
    // Closing the game also removes the infrastructure instance.
    EXPECT_FALSE(Infrastructure::HasInstance());
}

// With a level, the game's make commands place structures as the
// infrastructure's do.
TEST_F(GameCommandsTest, MakeCommandsPlaceThroughTheInfrastructure)
{
    OpenWithLevel("smalltown");
    ASSERT_EQ("", Refusal("makebuilding windrad w2 north working 0.0 9 0 9 0"));
    // The street piece is placed at 6 0.
    ASSERT_EQ("", Refusal("makestreet strasse s10 6 0"));
    EXPECT_TRUE(game->GetInfrastructure()->FindBuilding(xString("w2")));
    // A second street at the same place 6 0 is refused, even under a new name. Only the fact of
    // refusal is checked, not its text.
    EXPECT_NE("", Refusal("makestreet strasse s11 6 0"));
    // An unknown track template is refused.
    EXPECT_NE("", Refusal("maketrack nosuch t 7 0"));
}

// Each start command leaves exactly its own tool started: the others are
// cancelled and their previews gone; cancelling all leaves the town as it
// was loaded.
TEST_F(GameCommandsTest, StartCommandsStartOneToolAtATime)
{
    OpenWithLevel("smalltown");
    Case refused[] = {
        {"startbuildbuilding nosuch", "no building template 'nosuch'"},
        {"startbuildstreet gaertnerei x", "no street template 'gaertnerei'"},
        {"startbuildbridge {}", "template"},
    };
    // A template of the wrong kind or an empty one ("{}" is an empty Tcl argument) is refused
    // before any tool starts.
    RunCases(refused);
    Infrastructure* infra = game->GetInfrastructure();
    // Counts as loaded: the baseline that each step's preview is measured against.
    const int buildings = infra->GetBuildings()->GetNumChildren();
    const int bridges = infra->GetBridges()->GetNumChildren();
    // One start command, the only tool that may be active after it, and how many preview buildings
    // and bridges it adds to the loaded counts.
    struct Step {
        const char* line;
        StructureBuilder* active;
        int previewBuildings;
        int previewBridges;
    };
    // Every step is measured against the loaded baseline, not against the step before it. So each
    // start must remove the previous tool's preview: the wind turbine's preview is gone once the
    // street tool starts.
    const Step steps[] = {
        {"startbuildbuilding windrad", infra->GetBuildingBuilder(), 1, 0},
        {"startbuildstreet strasse x", infra->GetRoadBuilder(), 0, 0},
        {"startwreck", infra->GetWreckingBall(), 0, 0},
        {"startbuildbridge bridge_street", infra->GetBridgeBuilder(), 0, 1},
        {"startbuildrena", infra->GetBuildingBuilder(), 1, 0},
        {"startbuildbuilding markt", infra->GetBuildingBuilder(), 1, 0},
    };
    // The track builder is in the list though no step starts it, so it must stay inactive
    // throughout.
    StructureBuilder* tools[] = {infra->GetBuildingBuilder(), infra->GetRoadBuilder(), infra->GetTrackBuilder(),
                                 infra->GetWreckingBall(), infra->GetBridgeBuilder()};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line);
        ASSERT_EQ("", Refusal(s.line));
        // Exactly one tool reports an active build after each step.
        for (StructureBuilder* t : tools) EXPECT_EQ(t == s.active, t->BuildActive()) << t->GetName();
        EXPECT_EQ(buildings + s.previewBuildings, infra->GetBuildings()->GetNumChildren());
        EXPECT_EQ(bridges + s.previewBridges, infra->GetBridges()->GetNumChildren());
    }
    Building* preview = infra->GetBuildingBuilder()->GetBuilding();
    ASSERT_TRUE(preview);
    // After six steps the building builder's current preview, for "markt", carries the name
    // "building3".
    EXPECT_STREQ("building3", preview->GetName());
    // The road builder's piece counter still reads 2, though later steps cancelled the street
    // tool.
    EXPECT_EQ(2, infra->GetRoadBuilder()->GetPieceCounter());

    // Cancelling all must undo every preview: the counts return to the loaded ones and the road
    // builder keeps no pieces.
    infra->CancelAllBuilds();
    EXPECT_FALSE(infra->IsAnyBuildActive());
    EXPECT_EQ(buildings, infra->GetBuildings()->GetNumChildren());
    EXPECT_EQ(bridges, infra->GetBridges()->GetNumChildren());
    EXPECT_EQ(0, infra->GetRoadBuilder()->GetNumChildren());
}
