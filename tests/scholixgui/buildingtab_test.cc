//------------------------------------------------------------------------------
//  The construction menu over a headless economy: the building tab's
//  layout for one, two and four tabs, its naming, tab switching across
//  hiding, its script commands and tab blinking; the building and script
//  buttons' enabling, notice, blinking, clicks (also while paused) and
//  tooltips with the shipped German locale table.
//
//  The test skin measures round figures: the reference display is 1000 x
//  1000 pixels and a brush of n + 0.5 pixels is n / 1000 wide.
//------------------------------------------------------------------------------
#include "scholix/tickfixture.h"
#include "support/xtestgui.h"
#include "gui/guiear.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguiwindow.h"
#include "scholix/network/structurefactory.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/flow/game.h"
#include "scholixgui/xguibuildingbutton.h"
#include "scholixgui/xguibuildingtab.h"
#include "scholixgui/xguiscriptbutton.h"
#include "scholixgui/xscholixcheckbuttongroup.h"
#include "scholixgui/xscholixtablayout.h"
#include <algorithm>
#include <string>

namespace {

class BuildingTabTest : public xtest::WithGui<TickTest> {
protected:
    void SetUp() override
    {
        TickTest::SetUp();
        std::vector<xtest::GuiBrush> brushes = {
            {"tab_n", 40, 20}, {"tab_p", 40, 20}, {"tab_h", 40, 20}, {"wide_n", 60, 20}, {"cell_n", 50, 60}, {"small_n", 30, 30},
        };
        for (const char* city : {"levelberlin", "leveldetroit", "levellondon", "levelruhrpott", "levelmelbourne"}) {
            for (const char* state : {"_n", "_p", "_h", "_d"}) brushes.push_back({std::string(city) + state, 160, 96});
        }
        ASSERT_NO_FATAL_FAILURE(OpenGui(xtest::GuiSetup().Display(1000, 1000).Brushes(brushes)));
        gm->SetCurrentLevel(0);
    }

    // A menu of tabs x rows x columns with the test brushes: tab 0's top
    // left cell is 0.05 x 0.06, the tabs 0.04 x 0.02.
    xGuiBuildingTab* NewTab(int tabs, int rows, int cols)
    {
        ks->PushCwd(root);
        auto* t = static_cast<xGuiBuildingTab*>(ks->New("xguibuildingtab", "BuildingTab"));
        ks->PopCwd();
        t->SetDimension(tabs, rows, cols);
        t->SetButtonSpacing(0.01f, 0.02f);
        t->SetButtonBorder(vector4(0.003f, 0.004f, 0.005f, 0.006f));
        t->SetTabSpacing(0.002f);
        for (int i = 0; i < tabs; i++) {
            t->Tab(i).defaultBrush = "tab_n";
            t->Tab(i).activeBrush = "tab_p";
            t->Tab(i).highlightBrush = "tab_h";
        }
        t->Cell(0, 0, 0).defaultBrush = "cell_n";
        t->SetRect(xGuiRect(0.1f, 0.2f, 0.1f, 0.2f));
        return t;
    }
    // A button shown on its own below the root window.
    template <class T> T* NewButton(const char* cls, const char* building)
    {
        ks->PushCwd(root);
        T* b = static_cast<T*>(ks->New(cls, ("button" + std::to_string(++buttons)).c_str()));
        ks->PopCwd();
        if (building) b->SetBuilding(building);
        b->Show();
        return b;
    }
    Structure* Template(const char* name) { return infra->GetStructureFactory()->FindTemplate(xString(name)); }
    int CountSounds(const std::string& call)
    {
        const std::vector<std::string> calls = SoundCalls();
        return (int)std::count(calls.begin(), calls.end(), call);
    }

    int buttons = 0;
};

TEST_F(BuildingTabTest, TabsStandInRowsOfTwoAboveTheGrid)
{
    const float kSpacing = 0.002f + 1.0f / 1024.0f;
    for (int tabs : {1, 2, 4}) {
        SCOPED_TRACE(tabs);
        xGuiBuildingTab* t = NewTab(tabs, 2, 3);
        t->Show();
        // W = 2 gaps + 3 cells + right and left border; H adds the first
        // tab's height.
        const float w = 2 * 0.01f + 3 * 0.05f + 0.006f + 0.005f;
        const float h = 0.02f + 2 * 0.06f + 0.004f + 0.003f + 0.02f;
        EXPECT_RECT(0.1f, 0.2f, 0.1f + w, 0.2f + h, t->GetRect());
        // A row of two tabs (one when there is a single tab) stands centred.
        const int n = std::max(1, tabs / 2);
        const float rowWidth = (n - 1) * 0.002f + n * 0.04f;
        const float p = ((w - rowWidth) / w * 0.5f - 0.0001f) * w;
        for (int i = 0; i < tabs; i++) {
            SCOPED_TRACE(i);
            xGuiCheckButton* b = t->GetTabButton(i);
            ASSERT_TRUE(b);
            const float left = (i & 1) ? p + 0.04f + kSpacing : p;
            const float top = (i / 2) * (0.02f + 0.002f);
            EXPECT_RECT(left, top, left + 0.04f, top + 0.02f, b->GetRect());
        }
        // The grid: 0.05 below the last tab button, column 0 at the left
        // border, every button of tab 0's top-left cell's size.
        const float gridTop = t->GetTabButton(tabs - 1)->GetRect().bottom + 0.05f;
        for (int r = 0; r < 2; r++) {
            for (int c = 0; c < 3; c++) {
                const float left = 0.005f + c * (0.05f + 0.01f), top = gridTop + r * (0.06f + 0.02f);
                EXPECT_RECT(left, top, left + 0.05f, top + 0.06f, t->GetPanelButton(0, r, c)->GetRect());
            }
        }
        t->Release();
    }
}

TEST_F(BuildingTabTest, CellsBecomeNamedButtonsOfTheirKind)
{
    xGuiBuildingTab* t = NewTab(2, 3, 2);
    t->Cell(0, 2, 1).building = "windrad";
    t->Cell(0, 2, 1).defaultBrush = "small_n";
    t->Cell(1, 0, 0).building = "windrad";
    t->Cell(1, 0, 0).scriptCode = "set ::ran 1";
    t->Cell(1, 0, 0).tooltip = "street";
    t->Show();

    // Column before row in the name.
    xGuiBuildingButton* b = t->GetPanelButton(0, 2, 1);
    ASSERT_TRUE(b);
    EXPECT_STREQ("PanelButton0_1_2", b->GetName());
    EXPECT_STREQ("xguibuildingbutton", b->GetClass()->GetName());
    EXPECT_EQ("windrad", std::string(b->GetBuilding().Get()));
    EXPECT_NEAR(0.05f, b->GetRect().Width(), 1e-5f);
    // Script code wins over a building; an empty cell has no building.
    xGuiBuildingButton* s = t->GetPanelButton(1, 0, 0);
    EXPECT_STREQ("xguiscriptbutton", s->GetClass()->GetName());
    EXPECT_EQ("set ::ran 1", std::string(static_cast<xGuiScriptButton*>(s)->GetScript().Get()));
    EXPECT_EQ("street", std::string(s->GetTooltipId().Get()));
    EXPECT_STREQ("xguibuildingbutton", t->GetPanelButton(0, 0, 0)->GetClass()->GetName());
    EXPECT_TRUE(t->GetPanelButton(0, 0, 0)->GetBuilding().IsEmpty());
    EXPECT_FALSE(t->GetPanelButton(0, 0, 0)->IsEnabled());
}

TEST_F(BuildingTabTest, ATabClickShowsOnlyItsGridAndSurvivesHiding)
{
    xGuiBuildingTab* t = NewTab(4, 1, 2);
    t->Show();
    EXPECT_EQ(0, t->GetActiveTab());
    xGuiCheckButton* tab2 = t->GetTabButton(2);
    tab2->OnAction();
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(2, t->GetActiveTab());
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(i == 2, t->GetTabButton(i)->GetState()) << i;
            for (int c = 0; c < 2; c++) EXPECT_EQ(i == 2, t->GetPanelButton(i, 0, c)->IsShown()) << i;
        }
    };
    check("after the click");
    // Hiding destroys every button; showing rebuilds them on tab 2.
    t->Hide();
    EXPECT_EQ(0, t->GetNumChildren());
    EXPECT_FALSE(t->GetTabButton(0));
    t->Show();
    EXPECT_NE(tab2, t->GetTabButton(2));
    check("shown again");
}

TEST_F(BuildingTabTest, ScriptCommandsDescribeTheMenu)
{
    xGuiBuildingTab* t = NewTab(1, 1, 1);
    const std::string self = t->GetFullName().Get();
    std::string out;
    ASSERT_TRUE(Tcl(self + ".setbuttonbuilding 0 0 0 markt; " + self + ".settabtooltip 0 {tab living}", &out)) << out;
    // A new dimension discards everything set before.
    ASSERT_TRUE(Tcl(self + ".setdimension 2 3 4", &out)) << out;
    EXPECT_TRUE(Tcl("return [" + self + ".getdimension]", &out));
    EXPECT_EQ("2 3 4", out);
    EXPECT_TRUE(Tcl("return [" + self + ".getbuttonbuilding 0 0 0]", &out));
    EXPECT_EQ("", out);
    // The tab tooltip is stored localized; a cell's tooltip stays an ID.
    ASSERT_TRUE(Tcl(self + ".settabtooltip 1 {tab living}; " + self + ".setbuttontooltip 1 2 3 {tab living}", &out));
    EXPECT_TRUE(Tcl("return [" + self + ".gettabtooltip 1]", &out));
    EXPECT_EQ("Wohnen", out);
    EXPECT_TRUE(Tcl("return [" + self + ".getbuttontooltip 1 2 3]", &out));
    EXPECT_EQ("tab living", out);
    ASSERT_TRUE(Tcl(self + ".setbuttonbrushes 1 2 3 a b c d", &out));
    EXPECT_TRUE(Tcl("return [list [" + self + ".getbuttondefaultbrush 1 2 3] [" + self + ".getbuttonpressedbrush 1 2 3] [" +
                    self + ".getbuttondisabledbrush 1 2 3] [" + self + ".getbuttonhighlightbrush 1 2 3]]",
                    &out));
    EXPECT_EQ("a b c d", out);
    // Indices outside the dimension and empty dimensions fail the line.
    for (const char* line : {".setbuttonbuilding 0 3 0 markt", ".setbuttonbuilding 0 0 4 markt", ".settabtooltip 2 x",
                             ".setdimension 0 1 1", ".gettabdefaultbrush -1"}) {
        EXPECT_FALSE(Tcl(self + line, &out)) << line;
    }
    EXPECT_TRUE(Tcl("return [" + self + ".getdimension]", &out));
    EXPECT_EQ("2 3 4", out);
}

TEST_F(BuildingTabTest, ATabBlinksWhileAButtonOfItsGridBlinks)
{
    xGuiBuildingTab* t = NewTab(2, 1, 2);
    t->Cell(1, 0, 1).building = "windrad";
    t->Show();
    // The unseen structure blinks on the hidden tab 1, and so does its tab.
    t->OnFrame();
    t->OnFrame();
    EXPECT_TRUE(t->GetPanelButton(1, 0, 1)->GetBlinking());
    EXPECT_TRUE(t->GetTabButton(1)->GetBlinking());
    EXPECT_FALSE(t->GetTabButton(0)->GetBlinking());
    // Clicking it ends both.
    t->GetPanelButton(1, 0, 1)->OnAction();
    t->OnFrame();
    t->OnFrame();
    EXPECT_TRUE(techTree->IsStructureSeen(xString("windrad")));
    EXPECT_FALSE(t->GetPanelButton(1, 0, 1)->GetBlinking());
    EXPECT_FALSE(t->GetTabButton(1)->GetBlinking());
}

TEST_F(BuildingTabTest, AStructureAllowedWhileShownIsAnnouncedOnce)
{
    const int year = gt->GetTimeStamp().GetYear();
    Template("windrad")->SetYearDependency(year + 1);
    auto* later = NewButton<xGuiBuildingButton>("xguibuildingbutton", "windrad");
    auto* now = NewButton<xGuiBuildingButton>("xguibuildingbutton", "markt");
    EXPECT_FALSE(later->IsEnabled());
    EXPECT_TRUE(now->IsEnabled());
    later->OnFrame();
    now->OnFrame();
    EXPECT_TRUE(Messages().empty());

    gt->SetYear(year + 1);
    for (int i = 0; i < 3; i++) {
        later->OnFrame();
        now->OnFrame();
    }
    EXPECT_TRUE(later->IsEnabled());
    ASSERT_EQ(1u, Messages().size());
    // The locale texts are Latin-1.
    EXPECT_EQ("Ein neues Geb\xE4ude 'Windkraftanlage' kann jetzt gebaut werden.", Messages()[0]);
    EXPECT_EQ(0, MessageTypes()[0]);
    audio->Trigger();
    EXPECT_EQ(1, CountSounds("start Attention"));
    EXPECT_TRUE(later->GetBlinking());
}

TEST_F(BuildingTabTest, ClicksWhilePausedDoNothing)
{
    auto* b = NewButton<xGuiBuildingButton>("xguibuildingbutton", "windrad");
    auto* s = NewButton<xGuiScriptButton>("xguiscriptbutton", nullptr);
    s->SetScript("set ::ran 1");
    b->SetCommand("set ::acted 1");
    gt->Pause();
    b->OnAction();
    s->OnAction();
    std::string out;
    EXPECT_FALSE(techTree->IsStructureSeen(xString("windrad")));
    EXPECT_FALSE(Tcl("return $::acted", &out));
    EXPECT_FALSE(Tcl("return $::ran", &out));

    gt->Unpause();
    b->OnAction();
    s->OnAction();
    EXPECT_TRUE(techTree->IsStructureSeen(xString("windrad")));
    EXPECT_TRUE(Tcl("return $::acted", &out));
    EXPECT_TRUE(Tcl("return $::ran", &out));
    // A pure script button is always enabled and never blinks.
    s->OnFrame();
    EXPECT_TRUE(s->IsEnabled());
    EXPECT_FALSE(s->GetBlinking());
}

TEST_F(BuildingTabTest, TheRenaturationButtonIsTheLevelsArea)
{
    auto* s = NewButton<xGuiScriptButton>("xguiscriptbutton", nullptr);
    s->SetScript(xGuiScriptButton::ReNaScript);
    s->Show();
    EXPECT_EQ("rena01_00", std::string(s->GetBuilding().Get()));
    EXPECT_TRUE(s->IsEnabled());
    s->OnFrame();
    EXPECT_TRUE(s->GetBlinking());

    // A level without an area name: disabled once, and it stays so.
    ASSERT_TRUE(gm->LoadLevelSettings(xString(X_TEST_DATA_DIR "/buildingtab/level.xml")));
    gm->SetCurrentLevel(1);
    auto* none = NewButton<xGuiScriptButton>("xguiscriptbutton", nullptr);
    none->SetScript(xGuiScriptButton::ReNaScript);
    none->Show();
    for (int i = 0; i < 3; i++) none->OnFrame();
    EXPECT_FALSE(none->IsEnabled());
    EXPECT_TRUE(none->GetBuilding().IsEmpty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BuildingTabTest, TooltipsListNeedsAndWhatIsMissing)
{
    auto tip = [&](const char* building, const char* id = nullptr) {
        auto* b = NewButton<xGuiBuildingButton>("xguibuildingbutton", building);
        if (id) b->SetTooltipId(id);
        std::string text = b->BuildTooltip().Get();
        b->Release();
        return text;
    };
    // Three needs joined with a comma and "und"; one need alone.
    const std::string farm = tip("farm_getreide");
    EXPECT_EQ(0u, farm.find("Getreidehof\n * Baukosten: ")) << farm;
    EXPECT_NE(std::string::npos, farm.find("\n * Ben\xF6tigt Arbeiter, Strom und Wasser\n")) << farm;
    const std::string windmill = tip("windrad", "street");
    EXPECT_EQ(0u, windmill.find("Stra\xDF" "e\n")) << windmill;
    EXPECT_NE(std::string::npos, windmill.find("\n * Ben\xF6tigt Arbeiter\n")) << windmill;
    // The exporter's fixed bonus.
    EXPECT_NE(std::string::npos, tip("spedition").find("\n * Verkaufsbonus: 25\xA0%")) << tip("spedition");

    // The level's tech-tree limit: only that line after the title.
    ASSERT_TRUE(gm->LoadLevelSettings(xString(X_TEST_DATA_DIR "/buildingtab/level.xml")));
    gm->SetCurrentLevel(0);
    EXPECT_EQ("Markt\n * In diesem Level nicht verf\xFCgbar", tip("markt"));
    // A year still to come.
    Template("windrad")->SetYearDependency(gt->GetTimeStamp().GetYear() + 2);
    const std::string later = tip("windrad");
    EXPECT_EQ(0u, later.find("Windkraftanlage\n * Verf\xFCgbar ab ")) << later;
}

TEST_F(BuildingTabTest, TheScriptableTabLayoutAndCityGroup)
{
    ks->PushCwd(root);
    auto* layout = static_cast<xScholixTabLayout*>(ks->New("xscholixtablayout", "tabs"));
    auto* cities = static_cast<xScholixCheckButtonGroup*>(ks->New("xscholixcheckbuttongroup", "cities"));
    ks->PopCwd();
    layout->SetNumTabs(3);
    for (int i = 0; i < 3; i++) layout->SetTabBrushes(i, i == 1 ? "wide_n" : "tab_n", "tab_h", "tab_p");
    layout->SetRect(xGuiRect(0.0f, 0.0f, 0.6f, 0.4f));
    layout->Show();
    // Tab 2 at 0.15, the others to its left, each overlapping by 0.015.
    EXPECT_RECT(0.15f, 0.0f, 0.19f, 0.02f, layout->GetTabButtonAt(2)->GetRect());
    EXPECT_RECT(0.105f, 0.0f, 0.165f, 0.02f, layout->GetTabButtonAt(1)->GetRect());
    EXPECT_NEAR(layout->GetTabButtonAt(1)->GetRect().left + 0.015f, layout->GetTabButtonAt(0)->GetRect().right, 1e-5f);

    cities->Show();
    ASSERT_EQ(5, cities->GetNumButtons());
    EXPECT_STREQ("berlinbutton", cities->GetButton(0)->GetName());
    EXPECT_STREQ("melbournebutton", cities->GetButton(4)->GetName());
    for (int i = 0; i < 5; i++) EXPECT_EQ(0 == i, cities->GetButton(i)->GetState()) << i;
}

}  // namespace
