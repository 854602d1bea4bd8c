//------------------------------------------------------------------------------
//  The residence, market, exporter, mansion and research status windows on
//  the canned buildings of "feedbacktown": the residence's upgrade verdict
//  and its reasons, the market's stock rows, the exporter's three cases,
//  the mansion's value lines and the research rows; with a small test skin,
//  the parts these windows add (products button, rank and knowledge
//  pictures).
//
//  The house "haus" is a "wohnhaus_01" (10 places, 1 power, 1 water), its
//  upgrade the "wohnhaus_02" (living quality 6, 2 power, 2 water). The
//  town produces nothing spare until a day has run, which these tests do
//  not do: spare power and water are 0.
//------------------------------------------------------------------------------
#include "statuswindowfixture.h"
#include "gui/guiear.h"
#include "gameutil/preferences.h"
#include "gui/xguievent.h"
#include "gui/xguilabel.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "scholix/buildings/exporter.h"
#include "scholix/buildings/market.h"
#include "scholix/buildings/residence.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/buildings/population.h"
#include "scholix/economy/knowledge.h"
#include "scholix/economy/product.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/statisticsnapshot.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/flow/event.h"
#include "scholix/flow/eventmanager.h"
#include "scholixgui/xmansionstatuswindow.h"
#include "scholixgui/xmarketstatuswindow.h"
#include "scholixgui/xresearchstatuswindow.h"
#include "scholixgui/xscholixpdawindow.h"
#include "support/xtestsupport.h"
#include <climits>

class StatusKindsTest : public StatusWindowTest {
protected:
    void SetUp() override
    {
        StatusWindowTest::SetUp();
        gm = GameMaster::Instance();
        house = static_cast<Residence*>(B("haus"));
        successor = static_cast<Residence*>(infra->GetStructureFactory()->FindTemplate(xString("wohnhaus_02")));
        ASSERT_TRUE(successor);
    }

    void SetQuality(int q) { gm->AddResidenceQuality(q - house->GetLivingQuality()); }
    // The rows from the verdict ("upgrade:") on.
    std::vector<Row> Verdict()
    {
        xBuildingStatusWindow* w = Open("xresidencestatuswindow", house);
        std::vector<Row> rows = Rows(w);
        w->Release();
        const int at = RowIndex(rows, Caption("upgrade"));
        EXPECT_GE(at, 0) << Dump(rows);
        if (at < 0) return {};
        return std::vector<Row>(rows.begin() + at, rows.end());
    }
    struct Expected {
        std::string label;
        std::string value;
        vector4 color;
    };
    void ExpectRows(const std::vector<Expected>& want, const std::vector<Row>& got, const std::string& what)
    {
        ASSERT_EQ(want.size(), got.size()) << what << "\n" << Dump(got);
        for (size_t i = 0; i < want.size(); i++) {
            EXPECT_EQ(want[i].label, got[i].label) << what << " row " << i;
            EXPECT_EQ(want[i].value, got[i].value) << what << " row " << i;
            EXPECT_ROW_COLOR(got[i], want[i].color);
        }
    }
    static std::string Bang(const char* key) { return L(key) + "!"; }
    static std::string Name(const char* product) { return Product(xString(product)).GetDisplayName().Get(); }
    static std::string Need(int n, const char* product)
    {
        return std::to_string(n) + " " + Name(product) + " " + L("needed") + ".";
    }
    // The level's own events award nothing; one event awards `total`
    // knowledge points in agriculture.
    void AwardableKnowledge(int total)
    {
        EventManager* em = EventManager::Instance();
        for (int i = 0; i < em->GetNumEvents(); i++) em->GetEvent(i).SetState(Event::Inactive);
        Event e;
        e.SetName(xString(("wissen" + std::to_string(total)).c_str()));
        e.SetType(Event::Landwirtschaft);
        e.SetNumber(1);
        if (total > 0) e.ParsePositiveActions(xString(("knowledge=Landwirtschaft+" + std::to_string(total)).c_str()));
        e.SetState(Event::Waiting);
        em->AddEvent(e);
        em->ComputeKnowledgeTotals();
        ASSERT_EQ(total, em->GetTotalKnowledge(1));
    }

    GameMaster* gm = nullptr;
    Residence* house = nullptr;
    Residence* successor = nullptr;
};

//------------------------------------------------------------------------------
//  residence

TEST_F(StatusKindsTest, TheOccupantsRowGoesFromRedWhenEmptyToBlackWhenFull)
{
    struct {
        int residents;
        int space;
        const char* value;
        float red;
    } cases[] = {
        {0, 10, "0/10", 1.0f},
        {5, 10, "5/10", 0.5f},
        {10, 10, "10/10", 0.0f},
        // A house without places has nothing to fill: not a warning.
        {0, 0, "0/0", 0.0f},
    };
    for (const auto& c : cases) {
        Product out(xString("Arbeiter"));
        out.SetQuantity(c.space);
        house->SetOutgoingProduct(out);
        house->SetResidentCount(c.residents);
        xBuildingStatusWindow* w = Open("xresidencestatuswindow", house);
        std::vector<Row> rows = Rows(w);
        w->Release();
        const Row* r = FindRow(rows, L("occupants") + ": ");
        ASSERT_TRUE(r) << Dump(rows);
        EXPECT_EQ(c.value, r->value);
        EXPECT_ROW_COLOR(*r, Red(c.red));
        const Row* q = FindRow(rows, Caption("living quality"));
        ASSERT_TRUE(q);
        EXPECT_EQ(std::to_string(house->GetLivingQuality()), q->value);
    }
}

TEST_F(StatusKindsTest, TheUpgradeVerdictNamesEveryFailedConditionInOrder)
{
    const vector4 black = Black(), red = Red(1.0f);
    struct Case {
        const char* what;
        int residents, quality, water, power, townPeople;
        std::vector<Expected> rows;
    } cases[] = {
        // Everything met, the town's houses far from 80 % full (8 of 10
        // places wanted, nobody counted in town).
        {"possible, several rooms", 10, 6, 1, 1, 0,
         {{Caption("upgrade"), Bang("possible"), black}, {"", "8 " + L("free rooms in town"), black}}},
        {"possible, one room", 10, 6, 1, 1, 7,
         {{Caption("upgrade"), Bang("possible"), black}, {"", "1 " + L("free room in town"), black}}},
        {"possible, town full enough", 10, 6, 1, 1, 8, {{Caption("upgrade"), Bang("possible"), black}}},
        // One more unit of water asks floor(1 × 1.5 + 0.5) = 2 spare.
        {"water", 10, 6, 2, 1, 8, {{Caption("upgrade"), Bang("not possible"), red}, {Caption("resources"), Need(2, "Wasser"), red}}},
        // More power but no more water: power alone, with the caption.
        {"power alone", 10, 6, 1, 2, 8,
         {{Caption("upgrade"), Bang("not possible"), red}, {Caption("resources"), Need(2, "Strom"), red}}},
        // All four fail: full house first, then living quality, water and
        // power; power continues the water reason's caption.
        {"all", 5, 3, 2, 3, 8,
         {{Caption("upgrade"), Bang("not possible"), red},
          {"", L("house must be fully used"), red},
          {Caption("living quality"), "6 " + Bang("needed"), Red(0.75f)},
          {Caption("resources"), Need(2, "Wasser"), red},
          {"", Need(3, "Strom"), red}}},
    };
    for (const Case& c : cases) {
        successor->SetIncomingProductQuantity(2, c.water);
        successor->SetIncomingProductQuantity(1, c.power);
        house->SetResidentCount(0);
        Population* town = Population::Instance();
        town->SetTargetPeople(c.townPeople);
        town->DistributePeople();
        town->CountBuildings();
        ASSERT_EQ(c.townPeople, town->GetNumPeopleInTown()) << c.what;
        ASSERT_EQ(10, town->GetNumLivingSpaceInTown()) << c.what;
        house->SetResidentCount(c.residents);
        SetQuality(c.quality);
        ExpectRows(c.rows, Verdict(), c.what);
    }
}

TEST_F(StatusKindsTest, TheLastHouseOfTheChainHasNoUpgradeInBlack)
{
    house->SetUpgrade("", 0);
    ExpectRows({{Caption("upgrade"), Bang("not possible"), Black()}, {"", Bang("there exist no upgrade"), Black()}},
               Verdict(), "no upgrade");
}

// The tech tree's causes, one after another: each line names only what
// still stands in the way, and no cause ends the game.
TEST_F(StatusKindsTest, AnUpgradeTheTechTreeKeepsBackSaysWhy)
{
    house->SetResidentCount(10);
    SetQuality(6);
    const vector4 red = Red(1.0f);
    const Expected notPossible{Caption("upgrade"), Bang("not possible"), red};

    // The level's limit.
    xtest::TempDir dir;
    const std::string table = dir.File("level.xml");
    xtest::WriteFile(table, Workbook({{"Level", "LevelTaskset", "ReNaFlaeche", "TecTreeLimit"},
                                      {"0", "1", "rena01_00", "wohnhaus_02"},
                                      {"1", "1", "rena01_00", ""}}));
    ASSERT_TRUE(gm->LoadLevelSettings(xString(table.c_str())));
    gm->SetCurrentLevel(0);
    ExpectRows({notPossible, {"", L("disabled in this level"), red}}, Verdict(), "limit");
    gm->SetCurrentLevel(1);

    // A year to come, with two dependencies of which one is built: only
    // the other is named.
    TechTreeManager* tree = TechTreeManager::Instance();
    const int market = StructureSpecialization::FromString(xString("Markt"));
    const int school = StructureSpecialization::FromString(xString("Schule"));
    successor->AddStructureDependency(market);
    successor->AddStructureDependency(school);
    tree->AddBuiltSpecialization(market);
    const int year = GameTime::Instance()->GetYear() + 3;
    successor->SetYearDependency(year);
    ASSERT_FALSE(tree->IsStructureEnabled(xString("wohnhaus_02")));
    ExpectRows({notPossible, {Caption("dependency"), StructureSpecialization::ToLocalizedName(school), red}},
               Verdict(), "dependency");

    // Every dependency built: the year.
    tree->AddBuiltSpecialization(school);
    const int shown = gm->InternalToDisplayDate(GameTimeStamp(0.0, year, 1, 1)).GetYear();
    ExpectRows({notPossible, {"", L("Available from") + " " + std::to_string(shown), red}}, Verdict(), "year");

    // The year reached: the renatured share.
    successor->SetYearDependency(0);
    successor->SetRenaPercentDependency(40);
    ASSERT_FALSE(tree->IsStructureEnabled(xString("wohnhaus_02")));
    ExpectRows({notPossible, {"", "40\xA0% " + L("of the level must be renaturated"), red}}, Verdict(), "renaturation");

    // Nothing left: the house may move up (no more water or power asked).
    successor->SetRenaPercentDependency(0);
    successor->SetIncomingProductQuantity(1, 1);
    successor->SetIncomingProductQuantity(2, 1);
    ASSERT_TRUE(tree->IsStructureEnabled(xString("wohnhaus_02")));
    const std::vector<Row> rows = Verdict();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(Bang("possible"), rows[0].value);
}

//------------------------------------------------------------------------------
//  market

TEST_F(StatusKindsTest, TheMarketListsItsStockAgainstAllMarketsSkippingReNaAndMarketableProducts)
{
    Market* market = static_cast<Market*>(B("markt"));
    Market* second = static_cast<Market*>(BuildingTool()->CreateBuilding(xString("markt"), xString("markt2")));
    ASSERT_TRUE(second);
    market->SetStockProduct("Getreide", 50);
    second->SetStockProduct("Getreide", 10);
    xBuildingStatusWindow* w = Open("xmarketstatuswindow", market);
    std::vector<Row> rows = Rows(w);
    const int header = RowIndex(rows, Caption("stock"));
    ASSERT_GE(header, 0) << Dump(rows);
    EXPECT_EQ(L("local") + "\t" + L("global"), rows[header].value);
    EXPECT_ROW_COLOR(rows[header], Black());

    std::vector<std::string> shown;
    for (int type = Market::FirstStockType; type <= Market::LastStockType; type++) {
        const Product p(type);
        if ((Product::ReNa == type) || p.IsMarketable()) {
            EXPECT_FALSE(FindRow(rows, std::string(p.GetDisplayName().Get()) + ":")) << p.GetDisplayName().Get();
        } else {
            shown.push_back(std::string(p.GetDisplayName().Get()) + ":");
        }
    }
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(rows.size(), header + 1 + shown.size()) << Dump(rows);
    for (size_t i = 0; i < shown.size(); i++) EXPECT_EQ(shown[i], rows[header + 1 + i].label);

    // Full here (50 of 50) but 60 of 100 over both markets: the smaller
    // ratio colours the row.
    const Row* grain = FindRow(rows, Name("Getreide") + ":");
    ASSERT_TRUE(grain) << "grain is not sold by markets in the shipped prices";
    EXPECT_EQ("50/50\t60/100", grain->value);
    EXPECT_ROW_COLOR(*grain, Red(0.4f));

    // A stock of 1 leaves each product no place (1 / 2 = 0): nothing to
    // fill, black, not a warning.
    market->SetStockSize(1);
    second->SetStockSize(1);
    rows = Rows(w);
    grain = FindRow(rows, Name("Getreide") + ":");
    ASSERT_TRUE(grain);
    EXPECT_EQ("50/0\t60/0", grain->value);
    EXPECT_ROW_COLOR(*grain, Black());

    // Stocks at the int limit: the sums over both markets stop there.
    market->SetStockSize(INT_MAX);
    second->SetStockSize(INT_MAX);
    market->SetStockProduct("Getreide", INT_MAX);
    second->SetStockProduct("Getreide", INT_MAX);
    rows = Rows(w);
    grain = FindRow(rows, Name("Getreide") + ":");
    ASSERT_TRUE(grain);
    EXPECT_EQ("2147483647/1073741823\t2147483647/2147483646", grain->value);
    EXPECT_ROW_COLOR(*grain, Black());
    w->Release();
}

//------------------------------------------------------------------------------
//  exporter

TEST_F(StatusKindsTest, TheExporterTellsWhetherItExportsOrWhyNot)
{
    Exporter* exporter = static_cast<Exporter*>(B("spedition"));
    const std::string bonus = L("exports goods") + ". " + L("sales bonus") + ": 25\xA0%";
    const std::string shortage = Bang("No exporting due to worker shortage");
    struct {
        int transport;
        int workers;
        int state;
        const char* value;  // null: bonus or shortage as the case says
        bool exporting;
    } cases[] = {
        // Air and river always reach the border.
        {Exporter::Air, 6, Structure::Working, nullptr, true},
        {Exporter::River, 6, Structure::Working, nullptr, true},
        // No workers (and so not working): the shortage, whatever the
        // connection.
        {Exporter::Air, 0, Structure::Idle, nullptr, false},
        {Exporter::Road, 0, Structure::Idle, nullptr, false},
        // Workers but not exporting: connected but idle gives an empty
        // value; rail and road without a connection say so.
        {Exporter::Air, 6, Structure::Idle, "", false},
        {Exporter::River, 6, Structure::Idle, "", false},
        {Exporter::Rail, 6, Structure::Working, "no rail connection to level border", false},
        {Exporter::Road, 6, Structure::Working, "no street connection to level border", false},
    };
    for (const auto& c : cases) {
        exporter->SetTransportType(c.transport);
        exporter->ConnectToChannels();
        exporter->SetStockInQuantity(0, c.workers);
        exporter->SetState(c.state);
        xBuildingStatusWindow* w = Open("xexporterstatuswindow", exporter);
        std::vector<Row> rows = Rows(w);
        w->Release();
        const std::string what = std::to_string(c.transport) + "/" + std::to_string(c.workers);
        ASSERT_FALSE(rows.empty());
        const Row& r = rows.back();
        EXPECT_EQ(Caption("export status"), r.label) << what;
        if (c.exporting) {
            EXPECT_EQ(bonus, r.value) << what;
            EXPECT_ROW_COLOR(r, Black());
        } else {
            EXPECT_EQ(c.value ? (*c.value ? Bang(c.value) : std::string()) : shortage, r.value) << what;
            EXPECT_ROW_COLOR(r, Red(1.0f));
        }
    }
}

//------------------------------------------------------------------------------
//  mansion

TEST_F(StatusKindsTest, TheMansionShowsSixValueLinesAndNoLabels)
{
    house->SetSpecialization(StructureSpecialization::FromString(xString("Domizil")));
    xBuildingStatusWindow* w = OpenByClick(house);
    ASSERT_TRUE(w);
    ASSERT_STREQ("xmansionstatuswindow", w->GetClass()->GetName());
    Preferences::Instance()->SetString("PlayerName", "Gartenbau Meier");
    w->OnFrame();
    xGuiTextView* labels = w->GetTextView();
    xGuiTextView* values = w->GetDataTextView();
    EXPECT_EQ(0, labels->GetNumLines());
    ASSERT_EQ(6, values->GetNumLines());
    GameScore* score = GameScore::Instance();
    const std::string lines[] = {
        L("Status") + ": " + house->GetStatusLine().Get(),
        L("maintenance costs") + ": 5",
        "",
        L("player name") + " Gartenbau Meier",
        L("rank") + ": " + L(score->GetRankName().Get()),
        L("score") + ": " + std::to_string(score->GetScore()),
    };
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(lines[i], values->GetLine(i)) << i;
        EXPECT_TRUE(SameColor(Black(), values->GetLineColor(i))) << i;
    }
    EXPECT_FALSE(static_cast<xMansionStatusWindow*>(w)->GetUserIcon()) << "headless: no picture";
    w->Release();
}

//------------------------------------------------------------------------------
//  research

TEST_F(StatusKindsTest, TheResearchRowsShowTheKnowledgeLevel)
{
    Building* lab = B("labor");
    const int area = 1;  // "Landwirtschaft"
    struct {
        int total;
        int knowledge;
        const char* percent;
        const char* brush;
    } cases[] = {
        // A level whose events award nothing in the area: 0, not undefined.
        {0, 0, "0\xA0%", "know_agri_0"},
        {100, 0, "0\xA0%", "know_agri_0"},
        {100, 59, "59\xA0%", "know_agri_5"},
        {200, 91, "46\xA0%", "know_agri_4"},
        {100, 100, "100\xA0%", "know_agri_10"},
        {100, 150, "150\xA0%", "know_agri_10"},
        // The most knowledge a game holds (events add no further).
        {1, GameMaster::MaxStateValue, "100000000\xA0%", "know_agri_10"},
        {100, GameMaster::MaxStateValue, "1000000\xA0%", "know_agri_10"},
    };
    // A share beyond every int stops there.
    EXPECT_EQ(INT_MAX, xResearchStatusWindow::KnowledgePercent(INT_MAX, 1, false));
    for (const auto& c : cases) {
        AwardableKnowledge(c.total);
        gm->AddKnowledge(area, c.knowledge - gm->GetKnowledge(area));
        xBuildingStatusWindow* w = OpenByClick(lab);
        ASSERT_TRUE(w);
        ASSERT_STREQ("xresearchstatuswindow", w->GetClass()->GetName());
        // The rows are there as soon as the window shows.
        EXPECT_GT(w->GetTextView()->GetNumLines(), 0);
        std::vector<Row> rows = Rows(w);
        w->Release();
        const Row* a = FindRow(rows, L("research area") + ": ");
        ASSERT_TRUE(a) << Dump(rows);
        EXPECT_EQ(std::string(Knowledge::TypeToLocalizedName(1)), a->value);
        const Row* k = FindRow(rows, Caption("knowledgelevel"));
        ASSERT_TRUE(k);
        EXPECT_EQ(c.percent, k->value) << c.knowledge << "/" << c.total;
        EXPECT_ROW_COLOR(*k, Black());
        const int p = xResearchStatusWindow::KnowledgePercent(c.knowledge, c.total, false);
        EXPECT_STREQ(c.brush, xResearchStatusWindow::KnowledgeBrush(area, p).Get()) << c.knowledge << "/" << c.total;
    }
}

//------------------------------------------------------------------------------
//  with a skin: the parts

// The test skin measures round figures: the reference display is 1000 x
// 1000 pixels and a brush of n + 0.5 pixels is n / 1000 wide.
class StatusKindsSkinTest : public StatusKindsTest {
protected:
    void SetUp() override
    {
        StatusKindsTest::SetUp();
        gui->SetDisplaySize(vector2(1000.0f, 1000.0f));
        xGuiSkin* skin = gui->NewSkin("test");
        const vector4 white(1, 1, 1, 1);
        struct {
            const char* name;
            float w, h;
        } brushes[] = {
            {"titlebar", 256, 30},          {"button_n", 80, 20},           {"size_n", 16, 16},
            {"window", 64, 64},             {"innenansichtstandardbg", 400, 300}, {"innenansichtmarkt", 400, 300},
            {"innenansichtlabor", 400, 300}, {"pdabg", 600, 500},
        };
        for (auto& b : brushes) ASSERT_TRUE(skin->AddBrush(b.name, "white", 0, 0, b.w + 0.5f, b.h + 0.5f, white));
        for (int i = 0; i < GameScore::NumRanks; i++) {
            ASSERT_TRUE(skin->AddBrush(("rank_default_" + std::to_string(i)).c_str(), "white", 0, 0, 96.5f, 96.5f, white));
        }
        for (int i = 0; i <= 10; i++) {
            ASSERT_TRUE(skin->AddBrush(("know_agri_" + std::to_string(i)).c_str(), "white", 0, 0, 48.5f, 40.5f, white));
        }
        skin->SetColor(xGuiSkin::ButtonTextColor, vector4(0.4f, 0.5f, 0.6f, 1.0f));
        gui->SetSkin(skin);
        // The PDA's products page reads the last year's figures.
        StatisticManager::Instance()->AddSnapshot(StatisticSnapshot().ToString());
    }
    void TearDown() override
    {
        for (xGuiWidget* w; (w = gui->FindWindowByClass("xscholixpdawindow", nullptr)) != nullptr;) w->Release();
        StatusKindsTest::TearDown();
    }
};

TEST_F(StatusKindsSkinTest, TheProductsButtonOpensThePdaOnItsProductsPageAndClosesTheWindow)
{
    struct {
        int graphicsSet;
        vector2 position;
    } cases[] = {
        {0, vector2(0.0125f, 0.0866667f)},
        {2, vector2(79.0f / 1024.0f, 72.0f / 768.0f)},
    };
    for (const auto& c : cases) {
        Preferences::Instance()->SetInt("GraphicsSet", c.graphicsSet);
        auto* w = static_cast<xMarketStatusWindow*>(OpenByClick(B("markt")));
        ASSERT_TRUE(w);
        xGuiTextButton* products = w->GetProductsButton();
        ASSERT_TRUE(products);
        EXPECT_STREQ(L("products").c_str(), products->GetText());
        EXPECT_RECT(10.0f / 1024.0f, 326.0f / 768.0f, 10.0f / 1024.0f + 0.08f, 326.0f / 768.0f + 0.02f,
                    products->GetRect());
        EXPECT_TRUE(products->IsShown());
        w->OnEvent(xGuiEvent(products, xGuiEvent::ButtonUp));
        EXPECT_TRUE(w->IsClosing());
        auto* pda = static_cast<xScholixPdaWindow*>(gui->FindWindowByClass("xscholixpdawindow", nullptr));
        ASSERT_TRUE(pda);
        EXPECT_EQ(xScholixPdaWindow::ProductsWidget, pda->GetInitialWidget());
        EXPECT_FALSE(pda->GetArchiveMode());
        EXPECT_FLOAT_EQ(c.position.x, pda->GetPosition().x);
        EXPECT_FLOAT_EQ(c.position.y, pda->GetPosition().y);
        EXPECT_TRUE(pda->IsShown());
        pda->Release();
        // Hiding frees the button.
        w->Hide();
        EXPECT_FALSE(w->GetProductsButton());
        w->Release();
    }
}

TEST_F(StatusKindsSkinTest, TheMansionsRankPictureCoversTheLabelColumn)
{
    house->SetSpecialization(StructureSpecialization::FromString(xString("Domizil")));
    auto* w = static_cast<xMansionStatusWindow*>(OpenByClick(house));
    ASSERT_TRUE(w);
    xGuiLabel* icon = w->GetUserIcon();
    ASSERT_TRUE(icon);
    EXPECT_STREQ("usericon", icon->GetName());
    EXPECT_STREQ(GameScore::Instance()->GetDefaultRankName().Get(), icon->GetDefaultBrush());
    const xGuiRect column = w->GetTextView()->GetRect();
    EXPECT_RECT(column.left, column.top, column.right, column.bottom, icon->GetRect());
    w->Hide();
    EXPECT_FALSE(w->GetUserIcon());
    w->Release();
}

TEST_F(StatusKindsSkinTest, TheKnowledgePictureShowsTheStepAtTheShowing)
{
    AwardableKnowledge(100);
    gm->AddKnowledge(1, 59 - gm->GetKnowledge(1));
    auto* w = static_cast<xResearchStatusWindow*>(OpenByClick(B("labor")));
    ASSERT_TRUE(w);
    xGuiLabel* label = w->GetKnowLabel();
    ASSERT_TRUE(label);
    EXPECT_STREQ("knowlabel", label->GetName());
    EXPECT_STREQ("know_agri_5", label->GetDefaultBrush());
    // In the OK button's row, at its left end, below the columns.
    const float bh = gui->ComputeScreenSpaceBrushSize("button_n").y;
    const float left = 10.0f / 1024.0f, top = 326.0f / 768.0f + 0.5f * (bh - 0.04f);
    EXPECT_RECT(left, top, left + 0.048f, top + 0.04f, label->GetRect());
    EXPECT_LE(w->GetTextView()->GetRect().bottom, top + 1e-5f);
    EXPECT_LE(w->GetDataTextView()->GetRect().bottom, top + 1e-5f);
    EXPECT_EQ(L("progress in knowledge field") + "\n" + std::string(Knowledge::TypeToLocalizedName(1)), label->GetTooltip());
    // The picture stays while the window is open; the rows follow.
    gm->AddKnowledge(1, 41);
    std::vector<Row> rows = Rows(w);
    EXPECT_STREQ("know_agri_5", label->GetDefaultBrush());
    const Row* k = FindRow(rows, Caption("knowledgelevel"));
    ASSERT_TRUE(k);
    EXPECT_EQ("100\xA0%", k->value);
    w->Hide();
    EXPECT_FALSE(w->GetKnowLabel());
    w->Release();
}
