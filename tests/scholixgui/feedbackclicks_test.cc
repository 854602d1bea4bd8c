//------------------------------------------------------------------------------
//  The feedback manager's clicks: status windows by building kind, the
//  fire-department auras, what stops a click, and the tooltip's timing.
//------------------------------------------------------------------------------
#include "scholix/feedbackfixture.h"
#include "scholix/buildings/structurespecialization.h"
#include "gui/xguiwindow.h"
#include "scholixgui/xbuildingstatuswindow.h"
#include "gui/xguimessagebox.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/statisticsnapshot.h"
#include "koval/xkovalserver.h"

// Fixture that runs the feedback manager's tests with the GUI open.
class FeedbackClicksTest : public FeedbackTest {
protected:
    void SetUp() override
    {
        FeedbackTest::SetUp();
        OpenGui();
    }
};

TEST_F(FeedbackClicksTest, ALeftClickOpensTheStatusWindowOfTheBuildingsKind)
{
    // Maps each building kind to the class of the status window that a left click should open;
    // null means no window may open at all.
    struct Case {
        const char* building;
        const char* window;   // null: none
    } cases[] = {
        {"farm", "xfarmstatuswindow"},
        {"markt", "xmarketstatuswindow"},
        {"baeckerei", "xfactorystatuswindow"},
        {"spedition", "xexporterstatuswindow"},
        {"labor", "xresearchstatuswindow"},
        {"schule", "xbuildingstatuswindow"},
        {"haus", "xresidencestatuswindow"},
        {"wasserturm", "xwaterproducerstatuswindow"},
        {"windrad", "xproviderstatuswindow"},
        {"rena", nullptr},
        {"feuerwehr", nullptr},
    };
    for (const Case& c : cases) {
        Building* b = B(c.building);
        Click(b, 0);
        // The lookup goes by the base class name, yet the class check below expects the specific
        // subclass, so one base-class lookup covers every kind of status window.
        xGuiWidget* w = gui->FindWindowByClass("xbuildingstatuswindow", nullptr);
        if (!c.window) {
            EXPECT_FALSE(w) << c.building;
            continue;
        }
        ASSERT_TRUE(w) << c.building;
        EXPECT_STREQ(c.window, w->GetClass()->GetName()) << c.building;
        EXPECT_EQ(b, static_cast<xBuildingStatusWindow*>(w)->GetBuilding());
        EXPECT_TRUE(w->IsShown());
        // The window is released so that the next case's lookup cannot find it again.
        w->Release();
    }
    // The player's mansion is a residence of its own kind.
    Building* house = B("haus");
    house->SetSpecialization(StructureSpecialization::FromString(xString("Domizil")));
    Click(house, 0);
    xGuiWidget* w = gui->FindWindowByClass("xbuildingstatuswindow", nullptr);
    ASSERT_TRUE(w);
    EXPECT_STREQ("xmansionstatuswindow", w->GetClass()->GetName());
    w->Release();
}

TEST_F(FeedbackClicksTest, TheFireDepartmentShowsEveryFireDepartmentsAuraUntilTheNextClick)
{
    Building* fire = B("feuerwehr");
    // A second fire department shows that a click on one reveals the auras of all fire
    // departments, while other buildings stay without one.
    Building* second = BuildingTool()->CreateBuilding(xString("feuerwehr"), xString("feuerwehr2"));
    ASSERT_TRUE(second);
    Click(fire, 0);
    EXPECT_TRUE(fb->GetFireDepartmentAurasShown());
    EXPECT_TRUE(fire->IsAuraVisible());
    EXPECT_TRUE(second->IsAuraVisible());
    EXPECT_FALSE(B("haus")->IsAuraVisible());
    // A frame without a click changes nothing; a left click anywhere
    // hides them.
    fb->Trigger();
    EXPECT_TRUE(fire->IsAuraVisible());
    // Cell (9, 0) is not on the fire department, and a plain left click there is enough to hide
    // the auras.
    Aim(9, 0);
    ClickFrame(0);
    EXPECT_FALSE(fb->GetFireDepartmentAurasShown());
    EXPECT_FALSE(fire->IsAuraVisible());
    // So does a right click.
    Click(fire, 0);
    Click(B("haus"), 1);
    EXPECT_FALSE(fire->IsAuraVisible());
}

TEST_F(FeedbackClicksTest, NoClickWhileAToolIsActiveOrTheMouseIsOverTheGui)
{
    Building* farm = B("farm");
    // While a build tool is active, a click on a building opens no status window; the build is
    // then cancelled so that later clicks are not blocked.
    BuildingTool()->StartBuild("windrad");
    Click(farm, 0);
    EXPECT_FALSE(gui->FindWindowByClass("xbuildingstatuswindow", nullptr));
    BuildingTool()->CancelBuild();

    // A window under the mouse takes the click.
    xGuiWidget* over = gui->NewWindow("xguiwindow", true);
    // A window covering the whole screen lies under the mouse wherever it points, so it takes the
    // click; once it is released, the same click reaches the farm.
    over->SetRect(xGuiRect(0.0f, 0.0f, 1.0f, 1.0f));
    Click(farm, 0);
    EXPECT_FALSE(gui->FindWindowByClass("xbuildingstatuswindow", nullptr));
    over->Release();
    Click(farm, 0);
    EXPECT_TRUE(gui->FindWindowByClass("xbuildingstatuswindow", nullptr));
}

TEST_F(FeedbackClicksTest, TheTooltipShowsOnlyAfterTheDelay)
{
    Building* farm = B("farm");
    const GridCoordinate& c = farm->GetFirstCell();
    Aim(c.GetZ(), c.GetX());
    const double delay = gui->GetToolTipDelay();
    // With the real time at 500, the tooltip is due strictly after 500 + delay: at exactly that
    // time it stays hidden, and 0.01 later it shows.
    SetRealTime(500.0);
    fb->Render();
    EXPECT_TRUE(fb->IsToolTipPending());
    gui->Render();
    SetRealTime(500.0 + delay);
    fb->Render();
    EXPECT_FALSE(gui->IsToolTipShown()) << "not before the delay has passed";
    SetRealTime(500.0 + delay + 0.01);
    fb->Render();
    EXPECT_TRUE(gui->IsToolTipShown());
    vector4 color;
    // The tooltip shows the farm's status text.
    EXPECT_STREQ(farm->GetStatusText(color).Get(), gui->GetToolTipText());
    // Off the building the text is empty and the wait starts again.
    Aim(9, 0);
    fb->Render();
    EXPECT_FALSE(fb->IsToolTipPending());
}

TEST_F(FeedbackClicksTest, LossWarningsPauseTheGameUntilTheBoxIsAnswered)
{
    // Two loss years are needed for each warning, so every warning below takes two calls of year.
    GameMaster::Instance()->SetBadSnapshotsPerWarning(2);
    // Adds a snapshot whose maintenance costs are the negated argument (100 for -100) and whose
    // money is -10, then runs the manager's new-year step.
    auto year = [&](int result) {
        StatisticSnapshot s;
        s.SetAttribute(StatisticSnapshot::MaintenanceCosts, -result);
        s.SetAttribute(StatisticSnapshot::Money, -10);
        StatisticManager::Instance()->AddSnapshot(s.ToString());
        fb->OnNewYear();
    };
    // Answers the open box with OK, as a player would.
    auto answer = [&]() {
        xGuiMessageBox* box = static_cast<xGuiMessageBox*>(fb->GetWarningBox());
        ASSERT_TRUE(box);
        box->PressOk();
        // The game runs again as the box starts to fade, not once it has.
        fb->TriggerPaused();
        EXPECT_FALSE(game->IsPaused());
        EXPECT_FALSE(fb->IsPausedByWarning());
        // Steps real time by up to 100 × 0.1 s, ten seconds in all, until the box has faded and
        // the manager no longer holds it.
        for (int i = 0; (i < 100) && fb->GetWarningBox(); i++) {
            SetRealTime(time->GetTime() + 0.1);
            gui->Trigger();
        }
        ASSERT_FALSE(fb->GetWarningBox());
    };
    const char* texts[] = {"When we continue this way we will get bankrupt!",
                           "It is very importend to change something or we will be bankrupt very soon!!!",
                           "Thats it! We must close the company!"};
    // Three warnings, each with its own text; after the third is answered the game is over.
    for (int warning = 0; warning < 3; warning++) {
        year(-100);
        EXPECT_FALSE(fb->GetWarningBox()) << "only in the second loss year";
        year(-100);
        xGuiMessageBox* box = static_cast<xGuiMessageBox*>(fb->GetWarningBox());
        ASSERT_TRUE(box) << warning;
        EXPECT_STREQ(L(texts[warning]).c_str(), box->GetMessageText());
        EXPECT_STREQ(L("ok").c_str(), box->GetOkText());
        EXPECT_STREQ("msgpirrow", box->GetIcon());
        EXPECT_EQ(xGuiMessageBox::Ok, box->GetButtons());
        EXPECT_FALSE(box->HasTitleBar());
        EXPECT_TRUE(box->IsModal());
        EXPECT_TRUE(box->IsShown());
        EXPECT_TRUE(game->IsPaused());
        EXPECT_TRUE(fb->IsPausedByWarning());
        fb->TriggerPaused();
        EXPECT_TRUE(game->IsPaused()) << "the box is still open";
        EXPECT_FALSE(fb->IsGameOver());
        answer();
        EXPECT_FALSE(game->IsPaused());
        EXPECT_EQ(warning + 1, fb->GetLossWarningLevel());
    }
    EXPECT_TRUE(fb->IsGameOver());
}

TEST_F(FeedbackClicksTest, ClosingTheManagerClosesItsBoxAndStopsListeningToPages)
{
    // With one bad snapshot per warning, a single year is enough to open the box.
    GameMaster::Instance()->SetBadSnapshotsPerWarning(1);
    StatisticSnapshot s;
    s.SetAttribute(StatisticSnapshot::MaintenanceCosts, 100);
    StatisticManager::Instance()->AddSnapshot(s.ToString());
    fb->OnNewYear();
    ASSERT_TRUE(fb->GetWarningBox());
    xKovalServer* koval = xKovalServer::Instance();
    // Closing the manager removes exactly one page handler from the page server, and opening it
    // again restores the earlier count.
    const int handlers = koval->GetNumPageHandlers();
    EXPECT_TRUE(fb->GetPageHandler().IsAttached());
    fb->Close();
    EXPECT_FALSE(fb->GetWarningBox());
    EXPECT_FALSE(gui->FindWindowByClass("xguimessagebox", nullptr));
    EXPECT_EQ(handlers - 1, koval->GetNumPageHandlers());
    fb->Open();
    EXPECT_EQ(handlers, koval->GetNumPageHandlers());
}
