//------------------------------------------------------------------------------
//  The PDA's balance, products and graph pages, each shown on its own in a
//  running game of the test level over canned statistic snapshots: the
//  balance rows and their colours, the wage slider, the product rows and
//  their colours, the diagram's points, grid and maxima.
//------------------------------------------------------------------------------
#include "ingamefixture.h"
#include "scholix/economyfixture.h"
#include "gui/xguicanvas.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguislider2.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitextview.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/product.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/statisticsnapshot.h"
#include "scholixgui/xscholixbalancewidget.h"
#include "scholixgui/xscholixcanvas.h"
#include "scholixgui/xscholixgraphwidget.h"
#include "scholixgui/xscholixproductswidget.h"
#include <climits>
#include <cmath>
#include <map>
#include <string>

namespace {

#define EXPECT_COLOR(expected, actual)            \
    do {                                          \
        const vector4 e_ = (expected);            \
        const vector4 a_ = (actual);              \
        EXPECT_NEAR(e_.x, a_.x, 1e-5f);           \
        EXPECT_NEAR(e_.y, a_.y, 1e-5f);           \
        EXPECT_NEAR(e_.z, a_.z, 1e-5f);           \
        EXPECT_NEAR(e_.w, a_.w, 1e-5f);           \
    } while (0)

}  // namespace

class PdaWidgetTest : public InGameTest {
protected:
    StatisticManager* Stats() { return StatisticManager::Instance(); }
    GameMaster* Master() { return GameMaster::Instance(); }

    // Appends a snapshot with these attributes, dated one game year after
    // the newest.
    StatisticSnapshot& Snapshot(const std::map<int, int>& attributes)
    {
        StatisticSnapshot s;
        for (const auto& a : attributes) s.SetAttribute(a.first, a.second);
        Stats()->AddSnapshot(s);
        return const_cast<StatisticSnapshot&>(Stats()->GetLastSnapshot());
    }
    // A page of the class below the root window, at the PDA's widget place
    // on the reference display, shown as the PDA does it: hidden first
    // (a new widget starts shown), which must write and release nothing.
    template <class T> T* Show(const char* className)
    {
        ks->PushCwd(gui->GetRootWindowPointer());
        auto* w = static_cast<T*>(ks->NewTyped(className, "page"));
        ks->PopCwd();
        EXPECT_TRUE(w);
        if (!w) return nullptr;
        w->SetRect(xGuiRect(0.134f, 0.168f, 0.632f, 0.688f));
        w->Hide();
        w->Show();
        page = w;
        return w;
    }
    void TearDown() override
    {
        if (page.isvalid()) {
            if (page->IsShown()) page->Hide();
            page->Release();
        }
        InGameTest::TearDown();
    }
    xRef<xGuiWidget> page;
};

//------------------------------------------------------------------------------
//  balance

TEST_F(PdaWidgetTest, BalanceRowsAndColours)
{
    using S = StatisticSnapshot;
    struct Case {
        std::map<int, int> attributes;
        const char* subtotal;
        bool subtotalCost;
        const char* total;
        bool totalCost;
    };
    const Case cases[] = {
        {{{S::SalesRevenue, 100}, {S::MaintenanceCosts, 30}, {S::Wages, 50}, {S::ConstructionCosts, 40},
          {S::LaneCosts, 10}, {S::MoneyReceived, 5}, {S::MoneyLost, 0}},
         "20", false, "-25", true},
        // Exactly 0 counts as income.
        {{{S::SalesRevenue, 80}, {S::MaintenanceCosts, 30}, {S::Wages, 50}}, "0", false, "0", false},
        {{{S::SalesRevenue, 10}, {S::Wages, 20}, {S::MoneyReceived, 15}}, "-10", true, "5", false},
    };
    for (const Case& c : cases) {
        Snapshot(c.attributes);
        auto* w = Show<xScholixBalanceWidget>("xscholixbalancewidget");
        ASSERT_TRUE(w);
        xGuiTextView* left = w->GetLeftView();
        xGuiTextView* right = w->GetRightView();
        ASSERT_TRUE(left && right);
        ASSERT_EQ(20, left->GetNumLines());
        ASSERT_EQ(20, right->GetNumLines());
        EXPECT_STREQ(c.subtotal, right->GetLine(9));
        EXPECT_COLOR(c.subtotalCost ? xScholixBalanceWidget::CostColor : xScholixBalanceWidget::IncomeColor,
                     right->GetLineColor(9));
        EXPECT_COLOR(right->GetLineColor(9), left->GetLineColor(9));
        EXPECT_STREQ(c.total, right->GetLine(19));
        EXPECT_COLOR(c.totalCost ? xScholixBalanceWidget::CostColor : xScholixBalanceWidget::IncomeColor,
                     right->GetLineColor(19));
        w->Hide();
        page->Release();
    }
    // The first example's remaining rows: headings, blanks, cost lines.
    auto* w = Show<xScholixBalanceWidget>("xscholixbalancewidget");
    xGuiTextView* left = w->GetLeftView();
    xGuiTextView* right = w->GetRightView();
    EXPECT_STREQ("Einnahmen", left->GetLine(0));
    EXPECT_COLOR(xScholixBalanceWidget::HeadingColor, left->GetLineColor(0));
    EXPECT_STREQ("", right->GetLine(0));
    EXPECT_COLOR(xScholixBalanceWidget::LabelColor, right->GetLineColor(3));
    EXPECT_STREQ("Gesamtsumme", left->GetLine(19));
}

TEST_F(PdaWidgetTest, BalanceExampleFigures)
{
    using S = StatisticSnapshot;
    Snapshot({{S::SalesRevenue, 100}, {S::MaintenanceCosts, 30}, {S::Wages, 50}, {S::ConstructionCosts, 40},
              {S::LaneCosts, 10}, {S::MoneyReceived, 5}});
    auto* w = Show<xScholixBalanceWidget>("xscholixbalancewidget");
    ASSERT_TRUE(w);
    // Drawn in the game's frames like any page.
    ASSERT_TRUE(Frames(2));
    const char* expected[20] = {"", "100", "100", "", "", "30", "50", "80", "", "20",
                                "", "", "40", "10", "", "", "5", "0", "", "-25"};
    for (int i = 0; i < 20; i++) EXPECT_STREQ(expected[i], w->GetRightView()->GetLine(i)) << "row " << i + 1;
    EXPECT_COLOR(xScholixBalanceWidget::CostColor, w->GetRightView()->GetLineColor(12));
    EXPECT_COLOR(xScholixBalanceWidget::IncomeColor, w->GetRightView()->GetLineColor(16));
}

TEST_F(PdaWidgetTest, WageIsWrittenOnlyAfterTheKnobMoved)
{
    Snapshot({});
    const int standard = Master()->GetStandardWage();
    // Above the slider's usual 100: showing and hiding must keep it.
    Master()->SetCurrentWage(150);
    auto* w = Show<xScholixBalanceWidget>("xscholixbalancewidget");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->GetSlider());
    EXPECT_FLOAT_EQ(150.0f, w->GetSlider()->GetValue());
    EXPECT_FLOAT_EQ(150.0f, w->GetSlider()->maxValue);
    EXPECT_FLOAT_EQ(10.0f, w->GetSlider()->knobSize);
    EXPECT_EQ("150 (" + std::to_string(standard) + ")", std::string(w->GetDataLabel()->GetText()));
    w->OnFrame();
    w->Hide();
    EXPECT_EQ(150, Master()->GetCurrentWage());

    // A knob move shows at once but reaches the game only on hiding.
    w->Show();
    ASSERT_TRUE(w->GetSlider()->GetSlider());
    w->GetSlider()->GetSlider()->SetCurValue(45.0f);
    w->OnFrame();
    w->OnFrame();
    EXPECT_EQ("45 (" + std::to_string(standard) + ")", std::string(w->GetDataLabel()->GetText()));
    EXPECT_EQ(150, Master()->GetCurrentWage());
    w->Hide();
    EXPECT_EQ(45, Master()->GetCurrentWage());

    // The next showing starts at the new wage; the slider still reaches 100.
    w->Show();
    EXPECT_FLOAT_EQ(45.0f, w->GetSlider()->GetValue());
    EXPECT_FLOAT_EQ(100.0f, w->GetSlider()->maxValue);
}

TEST(PdaBalanceSlider, MaximumCoversBothWages)
{
    EXPECT_FLOAT_EQ(100.0f, xScholixBalanceWidget::SliderMaximum(40, 40));
    EXPECT_FLOAT_EQ(150.0f, xScholixBalanceWidget::SliderMaximum(150, 40));
    EXPECT_FLOAT_EQ(120.0f, xScholixBalanceWidget::SliderMaximum(40, 120));
    // No further than the largest wage a saved game carries.
    const int wage = GameMaster::MaxWage;
    const float most = (float)wage;
    EXPECT_FLOAT_EQ(most, xScholixBalanceWidget::SliderMaximum(40, INT32_MAX));
    EXPECT_FLOAT_EQ(most, xScholixBalanceWidget::SliderMaximum(wage, 40));
    EXPECT_EQ(wage, xScholixBalanceWidget::SliderWage(most));
    EXPECT_EQ(wage, xScholixBalanceWidget::SliderWage(most + 64.0f));
    EXPECT_EQ(wage, xScholixBalanceWidget::SliderWage(3e9f));
    EXPECT_EQ(wage - 1, xScholixBalanceWidget::SliderWage(most - 1.0f));
    EXPECT_EQ(0, xScholixBalanceWidget::SliderWage(-5.0f));
}

//------------------------------------------------------------------------------
//  products

TEST(PdaProductsRowColor, ByPriceRatio)
{
    struct Case {
        int selling, base;
        float red;
    } cases[] = {{40, 40, 0.0f}, {60, 40, 0.0f}, {20, 40, 0.6f}, {0, 40, 0.8f}, {5, 0, 0.0f}, {0, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selling) + "/" + std::to_string(c.base));
        EXPECT_COLOR(vector4(c.red, 0.0f, 0.0f, 1.0f), xScholixProductsWidget::RowColor(c.selling, c.base));
    }
}

TEST_F(PdaWidgetTest, ProductRows)
{
    GameMaster* gm = Master();
    std::vector<int> priced;
    int priceless = -1;
    for (int t = 0; t < 13; t++) {
        if (gm->HasPriceFor(t)) priced.push_back(t);
        else priceless = t;
    }
    ASSERT_GE(priced.size(), 2u);
    ASSERT_GE(priceless, 0) << "the test level prices every product";
    // One product at half its base price (an even one, so half is exact).
    int half = -1;
    for (int t : priced) {
        if (gm->GetCurrentPrice(t) > 0 && 0 == gm->GetCurrentPrice(t) % 2) half = t;
    }
    ASSERT_GE(half, 0);
    const int full = (priced[0] != half) ? priced[0] : priced[1];
    gm->AddPriceChange(half, -gm->GetPriceChange(half) - gm->GetCurrentPrice(half) / 2);
    gm->AddPriceChange(full, -gm->GetPriceChange(full));

    // `full` was produced and sold within its demand; `half` neither.
    StatisticSnapshot& s = Snapshot({});
    Product made(full);
    made.SetQuantity(7);
    s.AddProducedProduct(made);
    Product sold(full);
    sold.SetQuantity(3);
    sold.SetValue(3 * gm->GetCurrentPrice(full));
    s.AddSoldProduct(sold);
    const int demandFull = gm->GetCurrentDemand(full);
    ASSERT_LE(3, demandFull) << "sold within the demand keeps the price";

    auto* w = Show<xScholixProductsWidget>("xscholixproductswidget");
    ASSERT_TRUE(w);
    ASSERT_TRUE(Frames(2));
    for (int i = 0; i < xScholixProductsWidget::NumColumns; i++) {
        ASSERT_TRUE(w->GetColumn(i));
        EXPECT_EQ(1 + (int)priced.size(), w->GetColumn(i)->GetNumLines()) << "no row for type " << priceless;
    }
    EXPECT_STREQ("Produkt", w->GetColumn(0)->GetLine(0));
    auto rowOf = [&](int type) {
        for (size_t i = 0; i < priced.size(); i++) {
            if (priced[i] == type) return (int)i + 1;
        }
        return -1;
    };
    const int rf = rowOf(full), rh = rowOf(half);
    auto cell = [&](int col, int row) { return std::string(w->GetColumn(col)->GetLine(row)); };
    const std::string base = std::to_string(gm->GetCurrentPrice(full));
    EXPECT_EQ(Product::TypeToLocalizedName(full), cell(0, rf));
    EXPECT_EQ("7", cell(1, rf));
    EXPECT_EQ("3 / " + std::to_string(demandFull), cell(2, rf));
    EXPECT_EQ(std::to_string(3 * gm->GetCurrentPrice(full)), cell(3, rf));
    EXPECT_EQ(base + "/" + base, cell(4, rf));
    for (int i = 0; i < 5; i++) EXPECT_COLOR(vector4(0.0f, 0.0f, 0.0f, 1.0f), w->GetColumn(i)->GetLineColor(rf));

    const int p = gm->GetCurrentPrice(half);
    EXPECT_EQ("0", cell(1, rh));
    EXPECT_EQ("0 / " + std::to_string(gm->GetCurrentDemand(half)), cell(2, rh));
    EXPECT_EQ("0", cell(3, rh));
    EXPECT_EQ(std::to_string(p / 2) + "/" + std::to_string(p), cell(4, rh));
    for (int i = 0; i < 5; i++) EXPECT_COLOR(vector4(0.6f, 0.0f, 0.0f, 1.0f), w->GetColumn(i)->GetLineColor(rh));

    // The legend is broken to the view's width: several lines, none empty.
    xGuiTextView* legend = w->GetLegend();
    ASSERT_TRUE(legend);
    EXPECT_GT(legend->GetNumLines(), 1);
    for (int i = 0; i < legend->GetNumLines(); i++) EXPECT_STRNE("", legend->GetLine(i));

    w->Hide();
    EXPECT_FALSE(w->GetColumn(0));
    EXPECT_FALSE(w->GetLegend());
}

//------------------------------------------------------------------------------
//  graph

class PdaGraphTest : public PdaWidgetTest {
protected:
    // The curve's points as the inner canvas holds them.
    const xGuiCanvas::Curve& Drawn(xScholixGraphWidget* w, int curve)
    {
        xGuiCanvas* canvas = w->GetCanvas()->GetCanvas();
        return canvas->GetCurve(canvas->GetNumCurves() - xScholixCanvas::NumCurves + curve);
    }
};

TEST_F(PdaGraphTest, SnapshotsCoveredAndGrid)
{
    ASSERT_EQ(1, Stats()->GetNumSnapshots()) << "the game stores its first snapshot at once";
    struct Case {
        int snapshots, first, gridLines;
    } cases[] = {{1, 0, 0}, {10, 0, 8}, {30, 5, 22}};
    for (const Case& c : cases) {
        while (Stats()->GetNumSnapshots() < c.snapshots) Snapshot({});
        auto* w = Show<xScholixGraphWidget>("xscholixgraphwidget");
        ASSERT_TRUE(w);
        ASSERT_TRUE(Frames(1));
        xScholixCanvas* canvas = w->GetCanvas();
        ASSERT_TRUE(canvas);
        EXPECT_EQ(c.gridLines, canvas->numXTicks) << c.snapshots;
        EXPECT_EQ(7, canvas->numYTicks);
        for (int k = 0; k < xScholixCanvas::NumCurves; k++) {
            const auto& points = canvas->GetPoints(k);
            ASSERT_EQ((size_t)(c.snapshots - c.first), points.size()) << c.snapshots;
            EXPECT_EQ(c.first, points.front().first);
            EXPECT_EQ(c.snapshots - 1, points.back().first);
            const auto& drawn = Drawn(w, k);
            ASSERT_EQ(points.size(), drawn.lines.size());
            EXPECT_FLOAT_EQ(canvas->leftMargin, drawn.lines.front().x);
            if (c.snapshots > 1) {
                EXPECT_FLOAT_EQ(1.0f - canvas->rightMargin, drawn.lines.back().x);
            }
            EXPECT_COLOR(xScholixCanvas::CurveColors[k], drawn.color);
        }
        // Values all 0 lie on the bottom margin.
        EXPECT_NEAR(0.99f, Drawn(w, 3).lines.back().y, 1e-6f);
        w->Hide();
        page->Release();
    }
}

TEST_F(PdaGraphTest, ProfitCurveScaledToItsRange)
{
    using S = StatisticSnapshot;
    ASSERT_EQ(0, Stats()->GetSnapshot(0).GetOperatingResult());
    Snapshot({{S::Wages, 50}});
    Snapshot({});
    Snapshot({{S::SalesRevenue, 200}, {S::MaintenanceCosts, 20}, {S::Wages, 30}});
    auto* w = Show<xScholixGraphWidget>("xscholixgraphwidget");
    ASSERT_TRUE(w);
    const auto& lines = Drawn(w, 0).lines;
    ASSERT_EQ(4u, lines.size());
    const float expected[4] = {0.74f, 0.99f, 0.74f, -0.01f};
    for (int j = 0; j < 4; j++) EXPECT_NEAR(expected[j], lines[j].y, 1e-5f) << j;
    EXPECT_EQ(150, w->GetCanvas()->GetMaximum(0));
    EXPECT_STREQ("150", w->GetMaxLabel(3)->GetText());
    EXPECT_STREQ("Gewinn", w->GetValueLabel(3)->GetText());
    // Investment: 0 throughout.
    EXPECT_STREQ("0", w->GetMaxLabel(2)->GetText());
    EXPECT_STREQ("Maximum", w->GetMaxLabel(0)->GetText());
}

TEST_F(PdaGraphTest, AllNegativeCurveHasMaximumZero)
{
    using S = StatisticSnapshot;
    ASSERT_EQ(0, Stats()->GetSnapshot(0).GetOperatingResult());
    Snapshot({{S::Wages, 10}});
    Snapshot({{S::Wages, 40}});
    auto* w = Show<xScholixGraphWidget>("xscholixgraphwidget");
    ASSERT_TRUE(w);
    const auto& lines = Drawn(w, 0).lines;
    ASSERT_EQ(3u, lines.size());
    EXPECT_NEAR(-0.01f, lines[0].y, 1e-5f);
    EXPECT_NEAR(0.99f, lines[2].y, 1e-5f);
    EXPECT_EQ(0, w->GetCanvas()->GetMaximum(0));
    EXPECT_STREQ("0", w->GetMaxLabel(3)->GetText());
    // The dates of the first and last snapshot stand under the time axis.
    EXPECT_STRNE("", w->GetCanvas()->xMinText.Get());
    EXPECT_STRNE("", w->GetCanvas()->xMaxText.Get());
}

//------------------------------------------------------------------------------
//  figures at the ends of the int range

// What a saved game's statistic and wage may hold, from the int limit (the
// largest wage) to its negative end, goes through the three pages: every number shown is
// the figure (or its saturated sum), never wrapped, and the pages build
// no more rows or points than with everyday figures.
TEST_F(PdaGraphTest, PagesShowFiguresAtTheEndsOfTheRange)
{
    using S = StatisticSnapshot;
    const int standard = Master()->GetStandardWage();
    struct Case {
        int figure;
        int wage;
        const char* shownMaximum;
        const char* shownWage;
    } cases[] = {
        // In this order: a maximum is taken over all the snapshots shown.
        {0, 0, "0", "0"},
        {INT_MIN, 0, "0", "0"},
        {INT_MAX, GameMaster::MaxWage, "2147483647", "1000000"},
    };
    // Drawn, not played: the economy does not take these figures a day on.
    game->SetPaused(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figure);
        StatisticSnapshot& snap = Snapshot({{S::PeopleInTown, c.figure},
                                            {S::BuildingsCounted, c.figure},
                                            {S::WorkplacesInTown, c.figure},
                                            {S::ConstructionCosts, c.figure},
                                            {S::SalesRevenue, c.figure},
                                            {S::Wages, c.figure},
                                            {S::MaintenanceCosts, c.figure},
                                            {S::MoneyReceived, c.figure},
                                            {S::MoneyLost, c.figure},
                                            {S::LaneCosts, c.figure}});
        const int points = std::min((int)xScholixGraphWidget::MaxSnapshots, Stats()->GetNumSnapshots());

        auto* graph = Show<xScholixGraphWidget>("xscholixgraphwidget");
        ASSERT_TRUE(graph);
        ASSERT_TRUE(Frames(1));
        for (int r : {1, 2, 4, 5}) EXPECT_STREQ(c.shownMaximum, graph->GetMaxLabel(r)->GetText()) << "row " << r;
        for (int k = 0; k < xScholixCanvas::NumCurves; k++) {
            const auto& lines = Drawn(graph, k).lines;
            ASSERT_EQ((size_t)points, lines.size());
            for (const auto& l : lines) EXPECT_TRUE(std::isfinite(l.y)) << "curve " << k;
        }
        graph->Hide();
        page->Release();

        Master()->SetCurrentWage(c.wage);
        auto* balance = Show<xScholixBalanceWidget>("xscholixbalancewidget");
        ASSERT_TRUE(balance);
        ASSERT_EQ(20, balance->GetRightView()->GetNumLines());
        const std::string figure = std::to_string(c.figure);
        EXPECT_EQ(figure, balance->GetRightView()->GetLine(1));
        EXPECT_EQ(std::string(c.shownWage) + " (" + std::to_string(standard) + ")",
                  std::string(balance->GetDataLabel()->GetText()));
        // Moved, and then to its far end, the knob gives the largest wage
        // a saved game carries, not one past it.
        ASSERT_TRUE(balance->GetSlider()->GetSlider());
        // (The group takes the slider's value a frame later.)
        balance->GetSlider()->GetSlider()->SetCurValue(50.0f);
        balance->OnFrame();
        balance->OnFrame();
        balance->GetSlider()->GetSlider()->SetCurValue(balance->GetSlider()->maxValue);
        balance->OnFrame();
        balance->OnFrame();
        const int top = (c.wage > 100) ? c.wage : 100;
        EXPECT_EQ(std::to_string(top) + " (" + std::to_string(standard) + ")",
                  std::string(balance->GetDataLabel()->GetText()));
        balance->Hide();
        EXPECT_EQ(top, Master()->GetCurrentWage());
        page->Release();

        // A product made and sold at the figure (none below 0: products
        // count up from nothing).
        const int made = std::max(0, c.figure);
        int type = -1;
        for (int t = 0; t < 13 && type < 0; t++) {
            if (Master()->HasPriceFor(t)) type = t;
        }
        ASSERT_GE(type, 0);
        Product p(type);
        p.SetQuantity(made);
        snap.AddProducedProduct(p);
        auto* products = Show<xScholixProductsWidget>("xscholixproductswidget");
        ASSERT_TRUE(products);
        EXPECT_EQ(std::to_string(made), std::string(products->GetColumn(1)->GetLine(1)));
        products->Hide();
        page->Release();
    }
}

// A selling price below 0 is further below the base price than none.
TEST(PdaProductsRowColor, NegativeSellingPriceIsTheDeepestRed)
{
    for (int selling : {-1, -40, INT_MIN}) {
        SCOPED_TRACE(selling);
        EXPECT_COLOR(vector4(0.8f, 0.0f, 0.0f, 1.0f), xScholixProductsWidget::RowColor(selling, 40));
    }
    EXPECT_COLOR(vector4(0.0f, 0.0f, 0.0f, 1.0f), xScholixProductsWidget::RowColor(INT_MAX, 1));
    EXPECT_COLOR(vector4(0.8f, 0.0f, 0.0f, 1.0f), xScholixProductsWidget::RowColor(0, INT_MAX));
}

//------------------------------------------------------------------------------
//  outside a game

// A script that shows a page with no game running gets the reason; the
// pages would otherwise stop the program on their assertions.
class PdaPagesWithoutGameTest : public EconomyTest {};

TEST_F(PdaPagesWithoutGameTest, RefuseToShow)
{
    for (const char* cls : {"xscholixbalancewidget", "xscholixproductswidget", "xscholixgraphwidget"}) {
        auto* w = static_cast<xGuiWidget*>(ks->NewTyped(cls, (std::string("/") + cls).c_str()));
        ASSERT_TRUE(w) << cls;
        xString why;
        EXPECT_FALSE(w->CanShow(why)) << cls;
        EXPECT_NE(nullptr, strstr(why.Get(), "no game with its price table")) << why.Get();
        w->Release();
    }
}

TEST_F(PdaWidgetTest, PagesMayShowInAGame)
{
    for (const char* cls : {"xscholixbalancewidget", "xscholixproductswidget", "xscholixgraphwidget"}) {
        ks->PushCwd(gui->GetRootWindowPointer());
        auto* w = static_cast<xGuiWidget*>(ks->NewTyped(cls, "probe"));
        ks->PopCwd();
        ASSERT_TRUE(w);
        xString why;
        EXPECT_TRUE(w->CanShow(why)) << cls << ": " << why.Get();
        w->Release();
    }
}
