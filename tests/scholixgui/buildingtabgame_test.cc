//------------------------------------------------------------------------------
//  The shipped construction menu on the control bar of a running game of
//  the test level: the menu script configures the building tab, every
//  cell names a template, brush and text that exist, a tab click shows only
//  its grid, and a click on a building button starts placing the building.
//  (The level marks the structures allowed at its start as seen, so none
//  blinks here; the headless tests show blinking.)
//------------------------------------------------------------------------------
#include "ingamefixture.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguiskin.h"
#include "locale/xlocaleserver.h"
#include "scholix/buildings/building.h"
#include "scholix/network/structurefactory.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/tools/infrastructure.h"
#include "scholixgui/xguibuildingtab.h"
#include "scholixgui/xguiscriptbutton.h"

class BuildingTabGameTest : public InGameTest {
protected:
    // The control bar's construction menu, set up by the shipped script.
    xGuiBuildingTab* OpenMenu()
    {
        xGuiWindow* bar = Window("xscholixcontrolmenu");
        EXPECT_TRUE(bar && bar->IsShown());
        auto* tab = static_cast<xGuiBuildingTab*>(Find(bar, "BuildingTab"));
        EXPECT_TRUE(tab && tab->IsShown());
        return tab;
    }
};

TEST_F(BuildingTabGameTest, TheShippedMenuNamesWhatExists)
{
    xGuiBuildingTab* tab = OpenMenu();
    ASSERT_TRUE(tab);
    ASSERT_EQ(7, tab->GetNumTabs());
    xGuiSkin* skin = gui->GetSkin();
    StructureFactory* factory = StructureFactory::Instance();
    xClass* buildingClass = ks->FindClass("building");
    for (int t = 0; t < tab->GetNumTabs(); t++) {
        SCOPED_TRACE(t);
        xGuiCheckButton* tb = tab->GetTabButton(t);
        EXPECT_TRUE(skin->FindBrush(tb->GetDefaultBrush())) << tb->GetDefaultBrush();
        EXPECT_TRUE(skin->FindBrush(tb->GetPressedBrush())) << tb->GetPressedBrush();
        // Localized when set.
        EXPECT_NE(0, strncmp("tab ", tb->GetTooltip(), 4)) << tb->GetTooltip();
        for (int r = 0; r < tab->GetNumRows(); r++) {
            for (int c = 0; c < tab->GetNumCols(); c++) {
                const xGuiBuildingTab::PanelEntry& e = tab->Cell(t, r, c);
                if (e.defaultBrush.IsEmpty()) continue;
                for (const xString* b : {&e.defaultBrush, &e.pressedBrush, &e.disabledBrush, &e.highlightBrush}) {
                    EXPECT_TRUE(skin->FindBrush(b->Get())) << b->Get();
                }
                if (!e.building.IsEmpty()) {
                    Structure* s = factory->FindTemplateOrNull(e.building);
                    ASSERT_TRUE(s) << e.building.Get();
                    EXPECT_TRUE(s->IsA(buildingClass)) << e.building.Get();
                }
                // Every tooltip ID has a German text.
                const char* text = xLocaleServer::Instance()->GetLocaleText(e.tooltip.Get());
                EXPECT_STRNE(e.tooltip.Get(), text) << e.tooltip.Get();
            }
        }
    }
}

TEST_F(BuildingTabGameTest, ClicksSwitchTabsAndStartPlacing)
{
    xGuiBuildingTab* tab = OpenMenu();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(Frames(2));
    // Tab 1: supply, the windmill first.
    Click(tab->GetTabButton(1));
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(1, tab->GetActiveTab());
    for (int t = 0; t < tab->GetNumTabs(); t++) EXPECT_EQ(1 == t, tab->GetPanelButton(t, 0, 0)->IsShown()) << t;
    xGuiBuildingButton* windmill = tab->GetPanelButton(1, 0, 0);
    ASSERT_STREQ("windrad", windmill->GetBuilding().Get());
    ASSERT_TRUE(windmill->IsEnabled());

    Click(windmill);
    ASSERT_TRUE(Frames(2));
    EXPECT_TRUE(game->GetInfrastructure()->GetBuildingBuilder()->BuildActive());
    EXPECT_TRUE(TechTreeManager::Instance()->IsStructureSeen(xString("windrad")));
    EXPECT_FALSE(windmill->GetBlinking());
    EXPECT_FALSE(tab->GetTabButton(1)->GetBlinking());
}
