//------------------------------------------------------------------------------
//  The building status windows in the running game (offscreen display,
//  shipped skin): a left click on a building opens its kind's window at
//  the interior picture's size with OK, columns and, for a producing
//  employer, the workers slider; the slider sets the workers needed;
//  Escape and the building's demolition close the window.
//------------------------------------------------------------------------------
#include "ingamefixture.h"
#include "scholix/pickdown.h"
#include "locale/xlocaleserver.h"
#include "scholix/buildings/building.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/world/terrain.h"
#include "scholix/tools/wreckingball.h"
#include "scholixgui/xbuildingstatuswindow.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguitextview.h"
#include "scholix/network/structurefactory.h"
#include <map>
#include <set>
#include <string>

class StatusWindowGameTest : public InGameTest {
protected:
    void SetUp() override
    {
        InGameTest::SetUp();
        ASSERT_TRUE(App()->LevelLoad("statustown"));
        ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
        game = Game::Instance();
        game->SetPaused(false);
        infra = static_cast<Infrastructure*>(ks->Lookup("/game/game/infrastructure"));
        ASSERT_TRUE(infra);
    }

    Building* B(const char* name)
    {
        Building* b = static_cast<Building*>(ks->Lookup((std::string("/game/game/infrastructure/buildings/") + name).c_str()));
        EXPECT_TRUE(b) << name;
        return b;
    }
    // Looks straight down on the building's first tile with the mouse in
    // the middle of the display, and clicks the left button for a frame.
    void ClickOn(Building* b)
    {
        const GridCoordinate& c = b->GetFirstCell();
        vector3 p = infra->GetTerrain()->TileToPosition(GridCoordinate(c.GetZ(), c.GetX()));
        xtest::PickStraightDownAt(FeedbackManager::Instance(), p);
        // The button events carry the mouse position, as a window's do.
        Inject(xInputEvent::Mouse, xInputEvent::MouseMove, 0, 0.5f, 0.5f);
        Inject(xInputEvent::Mouse, xInputEvent::ButtonDown, 0, 0.5f, 0.5f);
        Inject(xInputEvent::Mouse, xInputEvent::ButtonUp, 0, 0.5f, 0.5f);
        Frames(2);
    }
    xBuildingStatusWindow* Current()
    {
        return static_cast<xBuildingStatusWindow*>(gui->FindWindowByClass("xbuildingstatuswindow", nullptr));
    }
    static std::string L(const char* key) { return xLocaleServer::Instance()->GetLocaleText(key); }

    Infrastructure* infra = nullptr;
};

// Every kind of building whose click opens a status window shows a picture
// of its own structure: the table names each kind's picture (kinds of one
// structure share one: the two farms, the two gardens, the two houses with
// the houses of the window without a picture of its own), and no kind is
// left out of it. Each picture is a brush of the shipped skin; the wind
// turbine's and the water tower's windows show theirs.
TEST_F(StatusWindowGameTest, EveryKindShowsAPictureOfItsOwnStructure)
{
    const std::map<std::string, std::string> pictures = {
        {"bahnhof", "innenansichtbahnhof"},
        {"biotech_landwirtschaft", "innenansichtlabor"},
        {"farm_getreide", "innenansichtfarm"},
        {"farm_obstgemuese", "innenansichtfarm"},
        {"gaertnerei", "innenansichtgaertnerei"},
        {"gaertnerei_gross", "innenansichtgaertnerei"},
        {"grossbaeckerei", "innenansichtbaeckerei"},
        {"markt", "innenansichtmarkt"},
        {"schule", "innenansichtschule"},
        {"spedition", "innenansichtspedition"},
        {"wasserturm", "innenansichtwasserturm"},
        {"windrad", "innenansichtwindrad"},
        {"wohnhaus_01", "innenansichtstandardbg"},
        {"wohnhaus_02", "innenansichtstandardbg"},
    };
    std::set<std::string> seen;
    FeedbackManager* feedback = FeedbackManager::Instance();
    for (xRoot* o = StructureFactory::Instance()->GetRootOfStructures()->GetHead(); o; o = o->GetSucc()) {
        if (!o->IsA("building")) continue;
        Building* t = static_cast<Building*>(o);
        if (!feedback->StatusWindowClass(t)) continue;
        const std::string kind = t->GetResourceName().Get();
        SCOPED_TRACE(kind);
        const auto want = pictures.find(kind);
        ASSERT_NE(pictures.end(), want) << "a kind with a status window but no picture in the table";
        xString brush = t->GetWindowBrush();
        if (brush.IsEmpty()) brush = "innenansichtstandardbg";
        EXPECT_EQ(want->second, brush.Get());
        EXPECT_GT(gui->ComputeScreenSpaceBrushSize(brush.Get()).y, 0.1f) << "no brush " << brush.Get();
        seen.insert(kind);
    }
    EXPECT_EQ(pictures.size(), seen.size());

    for (const char* name : {"windrad", "wasserturm"}) {
        SCOPED_TRACE(name);
        Building* b = B(name);
        ASSERT_TRUE(b);
        ClickOn(b);
        xBuildingStatusWindow* w = Current();
        ASSERT_TRUE(w);
        EXPECT_EQ("innenansicht" + std::string(name), w->GetDefaultBrush());
        xRef<xRoot> ref(w);
        Escape();
        ASSERT_TRUE(UntilGone(ref));
    }
}

TEST_F(StatusWindowGameTest, ALeftClickOpensTheWindowOfTheBuildingsKind)
{
    struct Case {
        const char* building;
        const char* window;  // null: none
    } cases[] = {
        {"farm", "xfarmstatuswindow"},
        {"baeckerei", "xfactorystatuswindow"},
        {"schule", "xbuildingstatuswindow"},
        {"wasserturm", "xwaterproducerstatuswindow"},
        {"windrad", "xproviderstatuswindow"},
        {"rena", nullptr},
        {"feuerwehr", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.building);
        Building* b = B(c.building);
        ASSERT_TRUE(b);
        ClickOn(b);
        xBuildingStatusWindow* w = Current();
        if (!c.window) {
            EXPECT_FALSE(w);
            continue;
        }
        ASSERT_TRUE(w);
        EXPECT_STREQ(c.window, w->GetClass()->GetName());
        EXPECT_EQ(b, w->GetBuilding());
        // At the interior picture's size, at (0.2, 0.2).
        xString brush = b->GetWindowBrush();
        if (brush.IsEmpty()) brush = "innenansichtstandardbg";
        const vector2 size = gui->ComputeScreenSpaceBrushSize(brush.Get());
        EXPECT_STREQ(brush.Get(), w->GetDefaultBrush());
        const xGuiRect r = w->GetRect();
        EXPECT_FLOAT_EQ(0.2f, r.left);
        EXPECT_FLOAT_EQ(0.2f, r.top);
        EXPECT_NEAR(size.x, r.right - r.left, 1e-5f);
        EXPECT_NEAR(size.y, r.bottom - r.top, 1e-5f);
        // OK at (272, 326) of the reference display, sized by "button_n".
        ASSERT_TRUE(w->GetOkButton());
        const vector2 button = gui->ComputeScreenSpaceBrushSize("button_n");
        const xGuiRect ok = w->GetOkButton()->GetRect();
        EXPECT_NEAR(272.0f / 1024.0f, ok.left, 1e-5f);
        EXPECT_NEAR(326.0f / 768.0f, ok.top, 1e-5f);
        EXPECT_NEAR(button.x, ok.right - ok.left, 1e-5f);
        EXPECT_STREQ(L("ok").c_str(), w->GetOkButton()->GetText());
        // The columns share the width less the margins, the labels at
        // least 37 of 100 and as much as they need up to a half.
        const bool controls = (b->CountPeakWorkersNeeded() > 0) && b->Producing();
        EXPECT_EQ(controls, w->HasWorkerControls());
        EXPECT_EQ(controls, nullptr != w->GetWorkerSlider());
        const xGuiRect labels = w->GetTextView()->GetRect(), values = w->GetDataTextView()->GetRect();
        const float left = controls ? 0.024f : 0.022f;
        const float A = size.x - left - 0.022f;
        EXPECT_NEAR(left, labels.left, 1e-5f);
        EXPECT_NEAR(0.045f, labels.top, 1e-5f);
        EXPECT_GE(labels.right - labels.left, 0.37f * A - 1e-5f);
        EXPECT_LE(labels.right - labels.left, 0.5f * A + 1e-5f);
        EXPECT_NEAR(labels.right + 5.0f / 1024.0f, values.left, 1e-5f);
        EXPECT_NEAR(left + A + 5.0f / 1024.0f, values.right, 1e-5f);
        EXPECT_FLOAT_EQ(labels.bottom, values.bottom);
        if (!controls) {
            EXPECT_NEAR(size.y - 1.1f * button.y - 0.045f, labels.bottom, 1e-5f);
        }
        // Every shown part, the title bar and the client form too, lies
        // inside the window.
        ASSERT_TRUE(w->GetTitleBar() && w->GetFormLayout());
        for (xRoot* o = w->GetHead(); o; o = o->GetSucc()) {
            auto* part = static_cast<xGuiWidget*>(o);
            if (!part->IsShown()) continue;
            const xGuiRect p = part->GetRect();
            EXPECT_TRUE(p.left >= -1e-5f && p.top >= -1e-5f && p.right <= size.x + 1e-5f && p.bottom <= size.y + 1e-5f)
                << part->GetName() << " (" << p.left << " " << p.top << " " << p.right << " " << p.bottom << ")";
        }
        // The rows are there after a frame.
        Frames(1);
        ASSERT_GT(w->GetTextView()->GetNumLines(), 0);
        EXPECT_EQ(L("Status") + ":", w->GetTextView()->GetLine(0));
        EXPECT_EQ(w->GetTextView()->GetNumLines(), w->GetDataTextView()->GetNumLines());

        // Escape closes it, and only it: the game menu does not open.
        xRef<xRoot> ref(w);
        Escape();
        ASSERT_TRUE(UntilGone(ref));
        xGuiWindow* menu = Window("xguiingamemenu");
        EXPECT_FALSE(menu && menu->IsShown());
    }
}

TEST_F(StatusWindowGameTest, TheSliderSetsTheWorkersNeeded)
{
    Building* bakery = B("baeckerei");
    ASSERT_TRUE(bakery);
    const int peak = bakery->CountPeakWorkersNeeded();
    ASSERT_GT(peak, 0);
    ClickOn(bakery);
    xBuildingStatusWindow* w = Current();
    ASSERT_TRUE(w);
    xGuiHoriSliderGroup* slider = w->GetWorkerSlider();
    ASSERT_TRUE(slider);
    EXPECT_FLOAT_EQ(peak + 0.001f, slider->maxValue);
    EXPECT_FLOAT_EQ(0.2f * peak, slider->knobSize);
    // The caption counts employed over needed workers.
    Frames(1);
    std::string caption = w->GetCurrentWorkersLabel()->GetText();
    EXPECT_EQ(L("worker") + ": (" + std::to_string(bakery->CountWorkers()) + "/" +
                  std::to_string(bakery->CountWorkersNeeded()) + ")",
              caption);

    // The right end asks for the peak, the left end for none.
    slider->SetValue(slider->maxValue);
    Frames(2);
    EXPECT_EQ(peak, bakery->CountWorkersNeeded());
    slider->SetValue(slider->minValue);
    Frames(2);
    EXPECT_EQ(0, bakery->CountWorkersNeeded());
    slider->SetValue(slider->maxValue);
    Frames(2);
    EXPECT_EQ(peak, bakery->CountWorkersNeeded());

    // The OK button closes.
    xRef<xRoot> ref(w);
    ClickNamed(w, "OkButton");
    ASSERT_TRUE(UntilGone(ref));
}

TEST_F(StatusWindowGameTest, DemolishingTheBuildingClosesItsWindow)
{
    Building* farm = B("farm");
    ASSERT_TRUE(farm);
    ClickOn(farm);
    xBuildingStatusWindow* w = Current();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->GetWorkerSlider()) << "the slider must be there: it wrote into a building that was gone";
    xRef<xRoot> ref(w);
    xRef<xRoot> building(farm);
    infra->GetWreckingBall()->TearDown(farm);
    for (int i = 0; i < 2000 && building.isvalid(); i++) Frames(1);
    ASSERT_FALSE(building.isvalid()) << "the teardown did not remove the building";
    ASSERT_TRUE(UntilGone(ref));
}
