//------------------------------------------------------------------------------
//  The market, mansion and research status windows in the running game
//  with the shipped skin: their own parts exist, name brushes the skin
//  has, and the market's products button, clicked, opens the PDA on its
//  products page and closes the status window; a long value goes on over
//  further rows.
//------------------------------------------------------------------------------
#include "ingamefixture.h"
#include "openstatuswindow.h"
#include "textfit.h"
#include "gameutil/preferences.h"
#include "gui/xguiskin.h"
#include "gui/xguilabel.h"
#include "gui/xguitextlabel.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/exporter.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguitextview.h"
#include "locale/xlocaleserver.h"
#include <string>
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
    xBuildingStatusWindow* Open(const char* className, Building* b) { return xtest::OpenStatusWindow(gui, className, b); }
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

// The exporting freight depot's one long row is broken at blanks onto a
// second row in the shipped font: every value line fits its column, the
// label column keeps pace with empty labels, and no word is lost.
TEST_F(StatusKindsGameTest, ALongValueGoesOnOverFurtherRowsInsteadOfBeingCut)
{
    auto* exporter = static_cast<Exporter*>(Make("spedition", "depot"));
    ASSERT_TRUE(exporter);
    exporter->SetTransportType(Exporter::Air);
    exporter->ConnectToChannels();
    exporter->SetStockInQuantity(0, 6);
    exporter->SetState(Structure::Working);
    ASSERT_TRUE(exporter->IsExporting());
    xBuildingStatusWindow* w = Open("xexporterstatuswindow", exporter);
    ASSERT_TRUE(w);
    ASSERT_TRUE(Frames(1));
    xGuiTextView* labels = w->GetTextView();
    xGuiTextView* values = w->GetDataTextView();
    ASSERT_EQ(labels->GetNumLines(), values->GetNumLines());
    ASSERT_TRUE(values->ValidateFont());
    values->ApplyFont();
    const float width = values->GetScreenSpaceRect().right - values->GetScreenSpaceRect().left;
    int first = -1;
    for (int i = 0; i < values->GetNumLines(); i++) {
        EXPECT_LE(xGfxServer2::Instance()->GetTextExtent(values->GetLine(i)).x, width) << values->GetLine(i);
        if (first < 0 && std::string(labels->GetLine(i)) == xBuildingStatusWindow::Caption("export status").Get()) first = i;
    }
    ASSERT_GE(first, 0);
    const std::string L1 = xLocaleServer::Instance()->GetLocaleText("exports goods");
    const std::string bonus = L1 + ". " + xLocaleServer::Instance()->GetLocaleText("sales bonus") + ": 25\xA0%";
    std::string joined = values->GetLine(first);
    for (int i = first + 1; i < values->GetNumLines(); i++) {
        EXPECT_STREQ("", labels->GetLine(i));
        joined += std::string(" ") + values->GetLine(i);
    }
    EXPECT_EQ(bonus, joined);
    EXPECT_GT(values->GetNumLines() - first, 1) << "the row fitted on one line: the test shows nothing";
    w->Release();
}

// The mansion's company line with each company name, at 1024 x 768 and
// 800 x 600: the name whole (or shortened with dots) inside the value
// column, crossing no other text.
class MansionNameTest : public StatusKindsGameTest, public ::testing::WithParamInterface<bool> {
protected:
    MansionNameTest()
    {
        if (GetParam()) args = {"-failsave"};
    }
};

TEST_P(MansionNameTest, EveryNameFitsTheValueColumn)
{
    Building* house = Make("wohnhaus_01", "mansion");
    ASSERT_TRUE(house);
    house->SetSpecialization(StructureSpecialization::FromString(xString("Domizil")));
    for (const std::string& name : xtest::CompanyNames()) {
        SCOPED_TRACE(name);
        Preferences::Instance()->SetString("PlayerName", name.c_str());
        xBuildingStatusWindow* w = Open("xmansionstatuswindow", house);
        ASSERT_TRUE(w);
        ASSERT_TRUE(Frames(3));
        const auto texts = xtest::DrawnTexts(w, [this] { return Frames(1); });
        EXPECT_TRUE(xtest::NameFits(texts, name, true));
        w->Release();
        ASSERT_TRUE(Frames(1));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MansionNameTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "At800" : "At1024"; });

// The nursery's productivity influence has the longest label of the
// windows, broken onto two lines in the shipped font: its value stands
// beside the label's first line, and none beside the last ("Produktivität:"
// with a figure beside it reads as the building's own productivity).
TEST_F(StatusKindsGameTest, AWrappedLabelHasItsValueBesideItsFirstLine)
{
    Building* nursery = Make("gaertnerei", "nursery");
    ASSERT_TRUE(nursery);
    const float influence = nursery->GetProductivityInfluence();
    ASSERT_GT(influence, 0.0f);
    xBuildingStatusWindow* w = Open("xfactorystatuswindow", nursery);
    ASSERT_TRUE(w);
    ASSERT_TRUE(Frames(1));
    xGuiTextView* labels = w->GetTextView();
    xGuiTextView* values = w->GetDataTextView();
    ASSERT_EQ(labels->GetNumLines(), values->GetNumLines());
    auto L = [](const char* key) { return std::string(xLocaleServer::Instance()->GetLocaleText(key)); };
    int row = -1;
    for (int i = 0; i < labels->GetNumLines() && row < 0; i++) {
        if (std::string(labels->GetLine(i)).rfind(L("positive") + " ", 0) == 0) row = i;
    }
    ASSERT_GE(row, 0);
    ASSERT_LT(row + 1, labels->GetNumLines());
    const std::string head = labels->GetLine(row), tail = labels->GetLine(row + 1);
    ASSERT_NE(':', head.back()) << "the label fitted on one line: the test shows nothing";
    EXPECT_EQ(L("positive") + " " + L("productivity influence") + ":", head + " " + tail);
    const xString percent = PercentText(xBuildingStatusWindow::Percent(influence));
    EXPECT_STREQ(percent.Get(), values->GetLine(row)) << head;
    EXPECT_STREQ("", values->GetLine(row + 1)) << tail;
    w->Release();
}
