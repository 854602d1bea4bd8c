//------------------------------------------------------------------------------
//  The feedback manager's tooltip: the texts and colours of every tool
//  situation, and when the tooltip shows.
//------------------------------------------------------------------------------
#include "scholix/feedbackfixture.h"
#include "scholix/tools/bridgebuilder.h"
#include "scholix/tools/dragbuilder.h"
#include "scholix/world/ground.h"
#include "scholix/buildings/residence.h"
#include "scholix/tools/wreckingball.h"
#include "scholix/economy/gamescore.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/network/street.h"
#include "scholix/buildings/waterprovider.h"
#include "scholix/network/bridge.h"
#include <sstream>

namespace {
// Opaque black is the tooltip colour when nothing is wrong; opaque red is the colour for every
// error case below.
const vector4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const vector4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
}

// Adds two helpers to the shared feedback fixture: one sets the neighbourhood influence a preview
// sees, and one reads the tooltip text together with its colour.
class FeedbackToolTipTest : public FeedbackTest {
protected:
    // The preview gets exactly this influence productivity from one
    // neighbour standing where it stands.
    void GiveInfluence(Building* preview, float v)
    {
        // Clears the productivity influence, and for water providers also the water influence, of
        // every building except the preview, so that the fire station set below is the only source
        // the preview feels.
        for (xRoot* c = infra->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
            if (c == preview) continue;
            static_cast<Structure*>(c)->SetProductivityInfluence(0.0f);
            if (WaterProvider* w = dynamic_cast<WaterProvider*>(c)) w->SetWaterProducerInfluence(0.0f);
        }
        Building* source = B("feuerwehr");
        source->SetProductivityInfluence(v);
        // A range of 1000 reaches the preview easily because the next line puts the preview at the
        // station's own position, at distance zero.
        source->SetProductivityInfluenceRange(1000.0f);
        preview->SetPosition(source->GetPosition());
        // Influences are recomputed only here, so any later change to the source needs another
        // call to this helper.
        preview->RecomputeInfluences();
    }
    // The colour is an out parameter that GetToolTipFeedback fills in the same call that returns
    // the text.
    std::string Tip(vector4& color) { return fb->GetToolTipFeedback(color).Get(); }
};

TEST_F(FeedbackToolTipTest, TheBuildingToolShowsCostsErrorsAndFactors)
{
    // Every text is assembled from localized pieces, so the expectations hold in any language. The
    // ground line begins with a newline because it is always appended after another line.
    const std::string costs = L("Buildcosts") + ": ";
    const std::string ground = "\n" + L("Ground Productivity") + ": ";
    struct Case {
        const char* name;
        const char* templ;
        bool valid;
        int error;
        float ground;      // < 0: as the template has it
        int dependency;    // ground type the building needs, or -1
        std::string text;
        vector4 color;
    } cases[] = {
        {"placeable factory, ground 1.0", "grossbaeckerei", true, 0, 1.0f, -1, costs + "4000", kBlack},
        {"placeable farm, ground 1.0", "farm_getreide", true, 0, 1.0f, -1, costs + "2000" + ground + "100\xA0%", kBlack},
        {"factory on half ground", "grossbaeckerei", true, 0, 0.5f, -1, costs + "4000" + ground + "50\xA0%",
         vector4(0.75f, 0.0f, 0.0f, 1.0f)},
        {"no build area: nothing more", "farm_getreide", false, 1, 1.0f, -1, L("No build area"), kRed},
        {"not enough money", "grossbaeckerei", false, 2, 1.0f, -1, L("Not enought money") + "\n" + costs + "4000", kRed},
        {"water missing", "wasserturm", false, 3, 1.0f, Ground::Water,
         L("Must be placed near water") + ground + "100\xA0%", kRed},
        {"stone missing", "grossbaeckerei", false, 3, 1.0f, Ground::Stone, L("Must be placed near stone"), kRed},
        {"unknown dependency", "grossbaeckerei", false, 3, 1.0f, -1, "FIXME: unbekannte Resourcen-Abh\xe4ngigkeit!", kRed},
        {"blocked", "grossbaeckerei", false, 4, 1.0f, -1, L("Area blocked"), kRed},
        {"only once, error 5: no text", "grossbaeckerei", false, 5, 1.0f, -1, "", kRed},
        {"only once, error 6", "grossbaeckerei", false, 6, 1.0f, -1, L("Building can be build only once!"), kRed},
    };
    BuildingBuilder* tool = BuildingTool();
    // One tool serves all cases. Each case ends with CancelBuild, so the next StartBuild begins
    // from a fresh preview.
    for (const Case& c : cases) {
        tool->StartBuild(c.templ);
        Building* b = tool->GetBuilding();
        // An influence of 0 keeps a neighbourhood line out of the expected texts. The ground value
        // alone decides the colour: a factory on 0.5 ground gives a red channel of 0.75, and 1.0
        // ground gives black.
        GiveInfluence(b, 0.0f);
        b->SetGroundProductivity(c.ground);
        // A dependency of -1 adds none. With error 3, the text then falls through to the
        // unknown-dependency message.
        if (c.dependency >= 0) b->AddGroundDependency(c.dependency);
        tool->SetBuildAreaValid(c.valid);
        tool->SetPlacementError(c.error);
        vector4 color;
        EXPECT_EQ(c.text, Tip(color)) << c.name;
        // Compared with a tolerance because the colour is computed. On failure the red channel is
        // printed.
        EXPECT_TRUE(color.IsEqual(c.color, 1e-6f)) << c.name << ": " << color.x;
        tool->CancelBuild();
    }
}

TEST_F(FeedbackToolTipTest, NeighbourhoodContaminationAndLivingQuality)
{
    const std::string costs = L("Buildcosts") + ": ";
    BuildingBuilder* tool = BuildingTool();

    // A renaturation area: contamination only strictly below -0.05.
    tool->StartBuild("rena01_00");
    Building* rena = tool->GetBuilding();
    tool->SetBuildAreaValid(true);
    // An influence of -0.06 lies strictly below -0.05 and adds the contamination line in red.
    // Exactly -0.05, on the next step, gives plain costs in black.
    GiveInfluence(rena, -0.06f);
    vector4 color;
    EXPECT_EQ(costs + "300\n" + L("Area to much conterminated! Can't grow here!"), Tip(color));
    EXPECT_EQ(kRed, color);
    GiveInfluence(rena, -0.05f);
    EXPECT_EQ(costs + "300", Tip(color));
    EXPECT_EQ(kBlack, color);
    tool->CancelBuild();

    // A producer: the neighbourhood line in whole percent, its factor
    // (1 + p)^4.
    tool->StartBuild("grossbaeckerei");
    Building* bakery = tool->GetBuilding();
    tool->SetBuildAreaValid(true);
    // An influence of -0.2 prints as -20 percent. The factor (0.8)^4 = 0.4096, and the expected
    // red channel is 1 - 0.4096² ≈ 0.832.
    GiveInfluence(bakery, -0.2f);
    EXPECT_EQ(costs + "4000\n" + L("Neighbourhood Productivity") + ": -20\xA0%", Tip(color));
    const float f = 0.8f * 0.8f * 0.8f * 0.8f;
    EXPECT_NEAR(1.0f - f * f, color.x, 1e-5f);
    tool->CancelBuild();

    // A residence of living quality -3: factor (q + 5) * 0.2 = 0.4.
    tool->StartBuild("wohnhaus_01");
    Residence* house = static_cast<Residence*>(tool->GetBuilding());
    tool->SetBuildAreaValid(true);
    GiveInfluence(house, 0.0f);
    // Moved far from the station it was placed on, so that only its own living quality influence
    // counts.
    house->SetPosition(vector3(1000.0f, 0.0f, 1000.0f));
    house->SetLivingQualityInfluence(-3);
    house->SetLivingQualityInfluenceRange(1.0f);
    EXPECT_EQ(costs + "800\n" + L("living quality") + ": -3", Tip(color));
    // With a factor of 0.4, the red channel is 1 - 0.4² = 0.84. This is the same 1 - factor² rule
    // as the producer case above.
    EXPECT_NEAR(1.0f - 0.16f, color.x, 1e-5f);
    tool->CancelBuild();
}

TEST_F(FeedbackToolTipTest, RoadTrackAndBridgeTools)
{
    const std::string costs = L("Buildcosts") + ": ";
    // The road tool is reached through its object path, so the test can set its tile error and
    // path directly.
    DragBuilder* road = static_cast<DragBuilder*>(ks->Lookup("/game/game/infrastructure/builders/road"));
    infra->StartBuildRoad("strasse", "");
    // A piece cost of 25 shows in the cases without a drag. State 2 shows costs of 0 until a path
    // exists.
    road->GetPreviewPiece()->SetConstructionCosts(25);
    struct Case {
        int state;
        bool drag;
        std::string text;
        vector4 color;
    } cases[] = {
        {1, false, costs + "25", kBlack},
        {2, false, costs + "0", kBlack},
        {3, false, L("No build area"), kRed},
        {4, false, L("Not enought money") + "\n" + costs + "25", kRed},
        {5, false, L("Area blocked"), kRed},
        {0, false, "", kBlack},
        {1, true, costs + "175", kBlack},
        {2, true, costs + "175", kBlack},
        {3, true, L("No build area"), kRed},
        {4, true, L("Not enought money") + "\n" + costs + "175", kRed},
        {5, true, L("Area blocked"), kRed},
    };
    for (const Case& c : cases) {
        // The drag path is built once, at the first dragging case, and stays active for the later
        // dragging cases.
        if (c.drag && !road->IsPlacementActive()) {
            // Seven tiles along the free top row, each priced in full.
            Aim(0, 0);
            road->UpdateCursor();
            road->BeginPlacement();
            Aim(0, 6);
            road->UpdateCursor();
            road->ComputePath(false);
            // Seven tiles at 25 each give 175. This asserts the path before any tooltip depends on
            // it.
            ASSERT_EQ(175, road->GetPathCost());
        }
        // The tile error alone selects the text: 1 and 2 show costs, 3 and 5 replace them, 4 puts
        // the money line before the costs, and 0 shows nothing.
        road->SetTileError(c.state);
        vector4 color;
        EXPECT_EQ(c.text, Tip(color)) << c.state << (c.drag ? " dragging" : "");
        EXPECT_EQ(c.color, color) << c.state;
    }
    road->CancelBuild();

    BridgeBuilder* bridge = static_cast<BridgeBuilder*>(ks->Lookup("/game/game/infrastructure/builders/bridge"));
    bridge->StartBuild("bridge_street");
    vector4 color;
    bridge->SetBuildAreaValid(true);
    Structure* preview = bridge->GetPreviewBridge();
    ASSERT_TRUE(preview);
    // With a valid area, the tooltip shows this preview cost in black.
    preview->SetConstructionCosts(900);
    EXPECT_EQ(costs + "900", Tip(color));
    EXPECT_EQ(kBlack, color);
    bridge->SetBuildAreaValid(false);
    // Read from the tool rather than assumed to be 900, so the money message is checked against
    // whatever cost the tool reports.
    const int cost = bridge->GetPreviewCosts();
    const std::string errors[] = {L("No build area"), L("Not enought money") + "\n" + costs + std::to_string(cost),
                                  L("Area blocked"), L("Bridge to long!")};
    // Errors 1 to 4 map to errors[0] to errors[3], and every one of them is red.
    for (int e = 1; e <= 4; e++) {
        bridge->SetBridgeError(e);
        EXPECT_EQ(errors[e - 1], Tip(color)) << e;
        EXPECT_EQ(kRed, color);
    }
    bridge->CancelBuild();
}

TEST_F(FeedbackToolTipTest, TheWreckingBall)
{
    WreckingBall* ball = static_cast<WreckingBall*>(ks->Lookup("/game/game/infrastructure/builders/wreckingball"));
    ball->StartBuild("/resource/wreckingball");
    vector4 color;
    // Over an empty tile: nothing.
    Aim(9, 0);
    // Trigger updates the structure under the aimed cell. Over the empty tile at (9, 0), there is
    // none, so the tip is empty.
    ball->Trigger();
    EXPECT_EQ("", Tip(color));

    // A renaturation area with points that costs more than the money.
    ReNaConsumer* rena = static_cast<ReNaConsumer*>(B("rena"));
    // 9000 is more than the fixture's money, so the costs show in red. The 5 rena points in the
    // text come from the fixture's area.
    rena->SetWreckingCosts(9000);
    Aim(2, 0);
    ball->Trigger();
    EXPECT_EQ(L("Tear down") + "\n * 5 " + L("rena points will be lost!") + "\n * " + L("costs") + ": 9000",
              Tip(color));
    EXPECT_EQ(kRed, color);

    // Affordable costs are black, earnings too; the home building cannot go.
    Building* house = B("haus");
    // Aim takes z before x here, matching the cell's GetZ and GetX.
    Aim(house->GetFirstCell().GetZ(), house->GetFirstCell().GetX());
    ball->Trigger();
    // The costs are set after Trigger, yet the tip reflects them, so costs are read each time the
    // tooltip is asked for.
    house->SetWreckingCosts(80);
    EXPECT_EQ(L("Tear down") + "\n * " + L("costs") + ": 80", Tip(color));
    EXPECT_EQ(kBlack, color);
    // Negative wrecking costs show as earnings of their absolute value, -50 giving 50. A cost of 0
    // shows neither line.
    house->SetWreckingCosts(-50);
    EXPECT_EQ(L("Tear down") + "\n * " + L("earnings") + ": 50", Tip(color));
    house->SetWreckingCosts(0);
    EXPECT_EQ(L("Tear down"), Tip(color));
    // A home building overrides the cost lines with the permanent-structure message.
    house->SetHomeBuilding(true);
    EXPECT_EQ(L("Can't wreck permanent structure!"), Tip(color));
}

TEST_F(FeedbackToolTipTest, NoToolShowsTheStatusOfTheStructureUnderTheMouse)
{
    vector4 color;
    Aim(9, 0);
    EXPECT_EQ("", Tip(color));
    Building* farm = B("farm");
    // The cell (7, 3) lies on the fixture's farm. With no tool active, the tooltip repeats that
    // building's own status text and colour.
    Aim(7, 3);
    vector4 expectedColor;
    std::string expected = farm->GetStatusText(expectedColor).Get();
    // Guards against passing trivially with two empty strings.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(expected, Tip(color));
    EXPECT_EQ(expectedColor, color);
}

// Below a building's name every line of its tooltip is a bullet, for every
// kind of building and whether it works, idles or stands useless; the
// lines each kind adds (what a factory makes, who lives in a house) too.
TEST_F(FeedbackToolTipTest, EveryLineBelowTheNameIsABullet)
{
    const int states[] = {Structure::Working, Structure::Idle, Structure::Dumb};
    int kinds = 0;
    for (xRoot* c = infra->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
        Building* b = static_cast<Building*>(c);
        const std::string name = b->GetLocalizedName();
        // The state is restored after the three trial states, so later buildings and tests see the
        // fixture unchanged.
        const int was = b->GetState();
        for (int state : states) {
            b->SetState(state);
            vector4 color;
            const std::string text = b->GetStatusText(color).Get();
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);) {
                // The name line is the only one allowed without a bullet.
                if (line == name) continue;
                // find returns 0 only when the line starts with the bullet.
                EXPECT_EQ(0u, line.find("* ")) << c->GetName() << " in state " << state << ": '" << line << "'\n"
                                               << text;
            }
        }
        b->SetState(was);
        kinds++;
    }
    // At least 11 buildings must have been checked, so an almost empty list cannot pass.
    EXPECT_GE(kinds, 11);
    // The lines that lacked it.
    vector4 color;
    B("baeckerei")->SetState(Structure::Working);
    // Checks the exact line: preceded by a newline, bulleted, and ending in a newline.
    EXPECT_NE(std::string::npos,
              std::string(B("baeckerei")->GetStatusText(color).Get()).find("\n* " + L("produces") + " Brot\n"));
    B("haus")->SetState(Structure::Working);
    const std::string house = B("haus")->GetStatusText(color).Get();
    EXPECT_NE(std::string::npos, house.find("\n* " + L("occupants") + " ")) << house;
    EXPECT_NE(std::string::npos, house.find("\n* " + L("living quality") + " ")) << house;
}
