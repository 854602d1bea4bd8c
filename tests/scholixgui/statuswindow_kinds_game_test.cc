//------------------------------------------------------------------------------
//  The market, mansion and research status windows in the running game
//  with the shipped skin: their own parts exist, name brushes the skin
//  has, and the market's products button, clicked, opens the PDA on its
//  products page and closes the status window.
//------------------------------------------------------------------------------
#include "ingamefixture.h"
#include "gui/xguiskin.h"
#include "gui/xguilabel.h"
#include "gui/xguitextlabel.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholixgui/xbuildingstatuswindow.h"
#include "scholixgui/xscholixpdawindow.h"

class StatusKindsGameTest : public InGameTest {
protected:
    Building* Make(const char* templ, const char* name)
    {
        auto* tool = static_cast<BuildingBuilder*>(ks->Lookup("/game/game/infrastructure/builders/building"));
        EXPECT_TRUE(tool);
        Building* b = tool ? tool->CreateBuilding(xString(templ), xString(name)) : nullptr;
        EXPECT_TRUE(b) << templ;
        return b;
    }
    xBuildingStatusWindow* Open(const char* className, Building* b)
    {
        auto* w = static_cast<xBuildingStatusWindow*>(gui->NewWindow(className, false));
        EXPECT_TRUE(w) << className;
        if (!w) return nullptr;
        w->SetBuilding(b);
        w->Show();
        return w;
    }
    // The part's brush is one of the shipped skin's.
    void ExpectSkinned(xGuiWidget* window, const char* part, const char* brush)
    {
        xGuiWidget* w = Find(window, part);
        ASSERT_TRUE(w) << part;
        EXPECT_TRUE(w->IsShown()) << part;
        EXPECT_STREQ(brush, w->GetDefaultBrush()) << part;
        EXPECT_TRUE(gui->GetSkin()->FindBrush(w->GetDefaultBrush())) << brush;
    }
};

TEST_F(StatusKindsGameTest, TheWindowsPartsUseTheShippedSkin)
{
    ASSERT_TRUE(gui->GetSkin());
    Building* house = Make("wohnhaus_01", "mansion");
    ASSERT_TRUE(house);
    house->SetSpecialization(StructureSpecialization::FromString(xString("Domizil")));
    xBuildingStatusWindow* w = Open("xmansionstatuswindow", house);
    ASSERT_TRUE(w);
    ASSERT_TRUE(Frames(1));
    xGuiWidget* icon = Find(w, "usericon");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(gui->GetSkin()->FindBrush(icon->GetDefaultBrush())) << icon->GetDefaultBrush();
    w->Release();

    Building* lab = Make("biotech_landwirtschaft", "lab");
    ASSERT_TRUE(lab);
    w = Open("xresearchstatuswindow", lab);
    ASSERT_TRUE(w);
    ASSERT_TRUE(Frames(1));
    ExpectSkinned(w, "knowlabel", "know_agri_0");
    w->Release();
}

TEST_F(StatusKindsGameTest, AClickOnProductsOpensThePdaOnItsProductsPage)
{
    Building* market = Make("markt", "market");
    ASSERT_TRUE(market);
    xBuildingStatusWindow* w = Open("xmarketstatuswindow", market);
    ASSERT_TRUE(w);
    ASSERT_TRUE(Frames(1));
    ExpectSkinned(w, "ProductsButton", "button_n");
    xRef<xRoot> window(w);
    ClickNamed(w, "ProductsButton");
    auto* pda = static_cast<xScholixPdaWindow*>(Window("xscholixpdawindow"));
    ASSERT_TRUE(pda);
    EXPECT_TRUE(pda->IsShown());
    xGuiWidget* products = pda->GetWidget(xScholixPdaWindow::ProductsWidget);
    ASSERT_TRUE(products);
    EXPECT_TRUE(products->IsShown());
    EXPECT_TRUE(UntilGone(window));
    pda->ClosePda();
}
