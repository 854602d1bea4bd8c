//------------------------------------------------------------------------------
//  The building status windows: the base window's rows, columns and
//  closing, and the production rows of the provider, water producer,
//  factory and farm windows, on canned buildings with a headless GUI.
//------------------------------------------------------------------------------
#include "statuswindowfixture.h"
#include "scholix/buildings/provider.h"
#include "scholix/buildings/waterprovider.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/buildings/structurespecialization.h"
#include <algorithm>

namespace {

// Full stock of every input (supply factor 1), then the ground set so that
// the building's productivity is p.
void SetProductivity(Building* b, float p)
{
    // Each input is stocked up to its own peak quantity, so missing supplies cannot pull the
    // productivity below the requested p.
    for (int i = 0; i < b->GetNumIncomingProducts(); i++) {
        const Product& in = b->GetIncomingProduct(i);
        b->SetStockInQuantity(in.GetType(), in.GetPeakQuantity());
    }
    // Treats the base productivity as the ground part plus everything else: with base 0.9 and
    // ground 0.6, others is 0.3, and p = 1 sets the ground to 0.7.
    const float others = b->GetBaseProductivity() - b->GetGroundProductivity();
    b->SetGroundProductivity(p - others);
}

}  // namespace

TEST_F(StatusWindowTest, HeadlessTheWindowOpensWithItsRowsAndNoParts)
{
    // Opened the way a player opens it, so the feedback manager's choice of window class for the
    // bakery is under test, not just the window.
    xBuildingStatusWindow* w = OpenByClick(B("baeckerei"));
    ASSERT_TRUE(w);
    EXPECT_STREQ("xfactorystatuswindow", w->GetClass()->GetName());
    EXPECT_TRUE(w->IsModal());
    EXPECT_TRUE(w->IsMovable());
    EXPECT_FALSE(w->IsResizable());
    EXPECT_FALSE(w->HasCloseButton());
    // The title is the localized name of the building's specialization, not its resource name.
    EXPECT_STREQ(StructureSpecialization::ToLocalizedName(B("baeckerei")->GetSpecialization()), w->GetTitle());
    // A producing building with workers has worker controls, but headless
    // there is no skin to build the slider, its caption or OK by.
    EXPECT_TRUE(w->HasWorkerControls());
    EXPECT_FALSE(w->GetOkButton());
    EXPECT_FALSE(w->GetWorkerSlider());
    // Rows runs one frame first, so these rows are the ones the window has just rebuilt from the
    // bakery.
    std::vector<Row> rows = Rows(w);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(Caption("Status"), rows[0].label) << Dump(rows);
    EXPECT_NE(-1, RowIndex(rows, Caption("producing"))) << Dump(rows);
    w->Release();
}

TEST_F(StatusWindowTest, TheBaseRowsFollowTheBuilding)
{
    Building* school = B("schule");
    // The wage is read before the window opens, because the wage-costs row checked at the end is
    // workers times this wage.
    const int wage = GameMaster::Instance()->GetCurrentWage();
    // The school must employ someone, or the check that a consumer gets no worker controls would
    // prove nothing.
    ASSERT_GT(school->CountPeakWorkersNeeded(), 0);
    xBuildingStatusWindow* w = OpenByClick(school);
    ASSERT_TRUE(w);
    EXPECT_STREQ("xbuildingstatuswindow", w->GetClass()->GetName());
    // A consumer is no producer: no worker controls however many it employs.
    EXPECT_FALSE(w->HasWorkerControls());

    // All three values are zeroed so that their rows disappear: a zero cost or influence writes no
    // row at all.
    school->SetMaintenanceCosts(0);
    school->SetLivingQualityInfluence(0);
    school->SetProductivityInfluence(0.0f);
    std::vector<Row> rows = Rows(w);
    EXPECT_EQ(Caption("Status"), rows[0].label);
    EXPECT_EQ(std::string(school->GetStatusLine().Get()), rows[0].value);
    EXPECT_FALSE(FindRow(rows, Caption("maintenance costs"))) << Dump(rows);
    // Matched by substring, because these labels carry a "raises"/"lowers" or
    // "positive"/"negative" prefix that a plain FindRow would need to know.
    EXPECT_EQ(rows.end(), std::find_if(rows.begin(), rows.end(), [](const Row& r) {
                  return r.label.find(L("living quality")) != std::string::npos ||
                         r.label.find(L("productivity influence")) != std::string::npos;
              })) << Dump(rows);

    // One positive and one negative case: the sign chooses the label prefix and the colour, while
    // the value shows only the magnitude, so -0.125 becomes 12.5 and is written as 13.
    struct Case {
        int costs;
        int livingQuality;
        float productivity;
        const char* lqLabel;
        const char* pLabel;
        const char* pValue;
        vector4 color;
    } cases[] = {
        {120, 3, 0.25f, "raises", "positive", "25\xA0%", Black()},
        {7, -2, -0.125f, "lowers", "negative", "13\xA0%", Red(1.0f)},
    };
    // Each case changes the school and then rebuilds the rows, so a row left over from the
    // previous case cannot pass.
    for (const Case& c : cases) {
        school->SetMaintenanceCosts(c.costs);
        school->SetLivingQualityInfluence(c.livingQuality);
        school->SetProductivityInfluence(c.productivity);
        rows = Rows(w);
        const Row* costs = FindRow(rows, Caption("maintenance costs"));
        ASSERT_TRUE(costs) << Dump(rows);
        EXPECT_EQ(std::to_string(c.costs), costs->value);
        // The maintenance costs row stays black whatever the amount; only the two influence rows
        // change colour with their sign.
        EXPECT_ROW_COLOR(*costs, Black());
        // The label is the prefix word, a space, the influence name and a colon, each part taken
        // from the locale.
        const Row* lq = FindRow(rows, L(c.lqLabel) + " " + L("living quality") + ":");
        ASSERT_TRUE(lq) << Dump(rows);
        EXPECT_EQ(std::to_string(std::abs(c.livingQuality)), lq->value);
        EXPECT_ROW_COLOR(*lq, c.color);
        const Row* p = FindRow(rows, L(c.pLabel) + " " + L("productivity influence") + ":");
        ASSERT_TRUE(p) << Dump(rows);
        EXPECT_EQ(c.pValue, p->value);
        EXPECT_ROW_COLOR(*p, c.color);
    }
    // Rows in the written order.
    EXPECT_LT(RowIndex(rows, Caption("maintenance costs")), RowIndex(rows, Caption("wage costs")));

    // For example, 4 workers at a wage of 30 must read "120".
    const Row* wages = FindRow(rows, Caption("wage costs"));
    ASSERT_TRUE(wages) << Dump(rows);
    EXPECT_EQ(std::to_string(school->CountWorkers() * wage), wages->value);
    w->Release();
}

TEST_F(StatusWindowTest, ResourceNeedsStayAlignedAndRedden)
{
    Building* bakery = B("baeckerei");
    // At least two inputs are needed, so that at least one unlabelled continuation row is checked.
    ASSERT_GE(bakery->GetNumIncomingProducts(), 2);
    // A need that never rose above 0 has no ratio: it counts as met.
    if (!bakery->HasIncomingProduct(Product::ReNa)) bakery->AddIncomingProduct(Product(Product::ReNa));
    // n is counted after ReNa may have been added, so the zero-peak need is one of the rows
    // checked.
    const int n = bakery->GetNumIncomingProducts();
    std::vector<float> expectRed(n);
    for (int i = 0; i < n; i++) {
        const Product& in = bakery->GetIncomingProduct(i);
        const int peak = in.GetPeakQuantity();
        // empty, half and full stocks in turn
        const int stock = (0 == i % 3) ? 0 : ((1 == i % 3) ? peak / 2 : peak);
        bakery->SetStockInQuantity(in.GetType(), stock);
        // A peak of 0 has no ratio, so it counts as 1: fully met, no red.
        const float ratio = (peak > 0) ? float(stock) / float(peak) : 1.0f;
        // Red grows as 1 minus the squared supply ratio: an empty stock gives 1, a half stock 0.75
        // and a full one 0.
        expectRed[i] = 1.0f - ratio * ratio;
    }
    // The base window class is opened on the bakery, so no factory rows follow and the needs block
    // must end the window.
    xBuildingStatusWindow* w = Open("xbuildingstatuswindow", bakery);
    std::vector<Row> rows = Rows(w);
    const int first = RowIndex(rows, Caption("resource needs"));
    ASSERT_NE(-1, first) << Dump(rows);
    // A caption row plus n-1 continuation rows makes n rows from first, ending at the last row.
    ASSERT_EQ(size_t(first + n), rows.size()) << Dump(rows);
    for (int i = 0; i < n; i++) {
        const Row& r = rows[first + i];
        const Product& in = bakery->GetIncomingProduct(i);
        if (i > 0) {
            EXPECT_EQ("", r.label);
        }
        // The value is "stock/peak" and then the product's display name, e.g. "5/10 " followed by
        // the name.
        EXPECT_EQ(std::to_string(bakery->GetStockIn(i).GetQuantity()) + "/" + std::to_string(in.GetPeakQuantity()) +
                      " " + in.GetDisplayName().Get(),
                  r.value);
        EXPECT_TRUE(SameColor(Red(expectRed[i]), r.valueColor))
            << r.value << ": " << ColorText(r.valueColor) << " != " << ColorText(Red(expectRed[i]));
    }
    w->Release();
}

TEST_F(StatusWindowTest, TheStatusRowIsRedForEveryProblem)
{
    Building* bakery = B("baeckerei");
    xBuildingStatusWindow* w = Open("xfactorystatuswindow", bakery);
    // The lambda rebuilds the rows on every call and takes the first row; at() throws if the
    // window wrote no rows.
    auto status = [&]() { return Rows(w).at(0); };

    SetProductivity(bakery, 1.0f);
    bakery->SetState(Structure::Working);
    Row healthy = status();
    // Missing or unfetched inputs count as problems too, so black is checked only when there are
    // none.
    if (bakery->CountMissingProducts() + bakery->CountUnfetchedProducts() == 0) EXPECT_ROW_COLOR(healthy, Black());

    bakery->SetState(Structure::Idle);
    EXPECT_ROW_COLOR(status(), Red(1.0f));
    bakery->SetState(Structure::Working);

    // An output stock of twice the batch counts as a problem; it is reset to 0 so the next check
    // sees only low productivity.
    bakery->SetStockOutQuantity(2 * bakery->GetOutgoingProduct().GetQuantity());
    EXPECT_ROW_COLOR(status(), Red(1.0f));
    bakery->SetStockOutQuantity(0);

    SetProductivity(bakery, 0.0f);
    EXPECT_ROW_COLOR(status(), Red(1.0f));
    w->Release();
}

TEST_F(StatusWindowTest, ProviderRowsShowTheAmountAndProductivity)
{
    Building* wind = B("windrad");
    // Checked first, because the static_cast below relies on it.
    ASSERT_TRUE(wind->IsA("provider"));
    Provider* provider = static_cast<Provider*>(wind);
    // A positive batch is needed later, where the productivity is set to units divided by batch.
    const int batch = wind->GetOutgoingProduct().GetQuantity();
    ASSERT_GT(batch, 0);
    xBuildingStatusWindow* w = OpenByClick(wind);
    ASSERT_TRUE(w);
    EXPECT_STREQ("xproviderstatuswindow", w->GetClass()->GetName());

    // 0.5 maps to Red(0.75) by the same 1 - ratio² curve as the resource needs.
    struct Case {
        float productivity;
        const char* percent;
        vector4 color;
    } cases[] = {
        {1.0f, "100\xA0%", Black()},
        {0.5f, "50\xA0%", Red(0.75f)},
        {0.0f, "0\xA0%", Red(1.0f)},
    };
    for (const Case& c : cases) {
        SetProductivity(wind, c.productivity);
        // The provided amount is recomputed from the new productivity before the frame reads the
        // rows.
        provider->ComputeProvidedAmount();
        std::vector<Row> rows = Rows(w);
        const Row* p = FindRow(rows, Caption("productivity"));
        ASSERT_TRUE(p) << Dump(rows);
        EXPECT_EQ(c.percent, p->value);
        EXPECT_ROW_COLOR(*p, c.color);
        // After the base rows.
        EXPECT_EQ(RowIndex(rows, Caption("provides")) + 1, RowIndex(rows, Caption("productivity")));
    }

    // Nothing provided is full red; one unit turns the row black.
    const std::string name = wind->GetOutgoingProduct().GetDisplayName().Get();
    // For example, a batch of 8 gives a productivity of 0.125, which must provide exactly 1 unit;
    // 0 gives 0 units.
    for (int units : {0, 1}) {
        SetProductivity(wind, float(units) / float(batch));
        ASSERT_EQ(units, provider->ComputeProvidedAmount());
        std::vector<Row> rows = Rows(w);
        const Row* provides = FindRow(rows, Caption("provides"));
        ASSERT_TRUE(provides) << Dump(rows);
        EXPECT_EQ(std::to_string(units) + " " + name, provides->value);
        EXPECT_ROW_COLOR(*provides, units ? Black() : Red(1.0f));
    }
    w->Release();
}

TEST_F(StatusWindowTest, WaterNeighbourhoodRowsOnlyWhenTheyLowerProductivity)
{
    Building* tower = B("wasserturm");
    WaterProvider* water = static_cast<WaterProvider*>(tower);
    // A ground of 0.8 is shown as 80% and coloured Red(1 - 0.64), since 0.8² = 0.64.
    tower->SetGroundProductivity(0.8f);
    // Influences are recomputed so that, with no neighbour yet, the water influence is exactly 0.
    tower->RecomputeInfluences();
    ASSERT_EQ(0.0f, water->GetWaterProducerInfluence());
    ASSERT_GE(water->GetBuildingInfluence(), 0.0f);
    xBuildingStatusWindow* w = OpenByClick(tower);
    ASSERT_TRUE(w);
    EXPECT_STREQ("xwaterproducerstatuswindow", w->GetClass()->GetName());
    std::vector<Row> rows = Rows(w);
    // Nothing after the ground row.
    const int ground = RowIndex(rows, Caption("Ground Productivity"));
    ASSERT_EQ(RowIndex(rows, Caption("productivity")) + 1, ground) << Dump(rows);
    EXPECT_EQ(int(rows.size()) - 1, ground) << Dump(rows);
    EXPECT_EQ("80\xA0%", rows[ground].value);
    EXPECT_ROW_COLOR(rows[ground], Red(1.0f - 0.64f));

    // A second tower anywhere on the small map, and a neighbour that
    // lowers productivity.
    auto* second = static_cast<WaterProvider*>(BuildingTool()->CreateBuilding(xString("wasserturm"), xString("wasserturm2")));
    ASSERT_TRUE(second);
    second->SetPosition(tower->GetPosition() + vector3(4.0f, 0.0f, 0.0f));
    second->SetWaterProducerInfluence(-0.25f);
    second->SetWaterProducerInfluenceRange(20.0f);
    Building* school = B("schule");
    school->SetProductivityInfluence(-0.3f);
    school->SetProductivityInfluenceRange(50.0f);
    // Recomputed again, because the new tower and the school's new influence take effect only
    // here.
    tower->RecomputeInfluences();
    const float wn = water->GetWaterProducerInfluence(), n = water->GetBuildingInfluence();
    ASSERT_LT(wn, 0.0f);
    ASSERT_LT(n, 0.0f);
    rows = Rows(w);
    const Row* waterRow = FindRow(rows, Caption("Water Neighbourhood Productivity"));
    const Row* neighbours = FindRow(rows, Caption("Neighbourhood Productivity"));
    ASSERT_TRUE(waterRow) << Dump(rows);
    ASSERT_TRUE(neighbours) << Dump(rows);
    // The value is the percent of the negated influence, so a -0.25 influence is written as 25%.
    EXPECT_EQ(std::to_string(xBuildingStatusWindow::Percent(-wn)) + "\xA0%", waterRow->value);
    EXPECT_EQ(std::to_string(xBuildingStatusWindow::Percent(-n)) + "\xA0%", neighbours->value);
    // Any lowering neighbour row is full red, whatever its size.
    EXPECT_ROW_COLOR(*waterRow, Red(1.0f));
    EXPECT_ROW_COLOR(*neighbours, Red(1.0f));
    // The two neighbour rows follow the ground row in a fixed order: the water neighbour first,
    // then the others.
    EXPECT_EQ(ground + 1, RowIndex(rows, Caption("Water Neighbourhood Productivity")));
    EXPECT_EQ(ground + 2, RowIndex(rows, Caption("Neighbourhood Productivity")));
    w->Release();
}

TEST_F(StatusWindowTest, FactoryShowsItsBatchAndProgress)
{
    Building* bakery = B("baeckerei");
    // A copy of the output with quantity 2 is set back, so the batch count shown is known.
    Product out(bakery->GetOutgoingProduct());
    out.SetQuantity(2);
    bakery->SetOutgoingProduct(out);
    // 0.456 is shown rounded as 46 in the second producing row.
    bakery->SetProductionAmount(0.456f);
    xBuildingStatusWindow* w = OpenByClick(bakery);
    ASSERT_TRUE(w);
    std::vector<Row> rows = Rows(w);
    const int producing = RowIndex(rows, Caption("producing"));
    ASSERT_NE(-1, producing) << Dump(rows);
    EXPECT_EQ(std::string(out.GetDisplayName().Get()), rows[producing].value);
    ASSERT_LT(producing + 2, int(rows.size()));
    EXPECT_EQ("", rows[producing + 1].label);
    EXPECT_EQ("2 (46\xA0%)", rows[producing + 1].value);
    for (int i = producing; i <= producing + 1; i++) {
        // Both producing rows use the text view's own text colour, not the black or red of the
        // warning rows.
        EXPECT_ROW_COLOR(rows[i], w->GetTextView()->GetTextColor());
    }
    EXPECT_EQ(Caption("productivity"), rows[producing + 2].label);

    // Without an output: no "producing" rows, still the productivity.
    bakery->SetOutgoingProduct(Product());
    rows = Rows(w);
    EXPECT_EQ(-1, RowIndex(rows, Caption("producing"))) << Dump(rows);
    EXPECT_NE(-1, RowIndex(rows, Caption("productivity"))) << Dump(rows);
    w->Release();
}

TEST_F(StatusWindowTest, FarmAddsItsGroundProductivity)
{
    Building* farm = B("farm");
    xBuildingStatusWindow* w = OpenByClick(farm);
    ASSERT_TRUE(w);
    EXPECT_STREQ("xfarmstatuswindow", w->GetClass()->GetName());
    struct Case {
        float ground;
        const char* text;
        vector4 color;
    } cases[] = {{1.0f, "100\xA0%", Black()}, {0.5f, "50\xA0%", Red(0.75f)}, {0.0f, "0\xA0%", Red(1.0f)}};
    for (const Case& c : cases) {
        // Only the ground is set here, not via SetProductivity, because this row shows the ground
        // value itself.
        farm->SetGroundProductivity(c.ground);
        std::vector<Row> rows = Rows(w);
        ASSERT_FALSE(rows.empty());
        // Last, after the factory's productivity row.
        EXPECT_EQ(Caption("Ground Productivity"), rows.back().label) << Dump(rows);
        EXPECT_EQ(Caption("productivity"), rows[rows.size() - 2].label) << Dump(rows);
        EXPECT_EQ(c.text, rows.back().value);
        EXPECT_ROW_COLOR(rows.back(), c.color);
    }
    w->Release();
}

TEST_F(StatusWindowTest, EscapeAndTheBuildingsRemovalClose)
{
    xBuildingStatusWindow* w = OpenByClick(B("farm"));
    ASSERT_TRUE(w);
    w->OnKeyUp(xGuiWindow::EscapeKey);
    EXPECT_TRUE(w->IsClosing());
    // The close time is kept, and the clock is then moved, so a restarted close would show a
    // different time.
    const double closeTime = w->GetCloseTime();
    SetRealTime(1000.05);
    w->OnKeyUp(xGuiWindow::EscapeKey);
    EXPECT_EQ(closeTime, w->GetCloseTime()) << "a second Escape starts nothing new";
    w->Release();

    // The building torn down while the window is open: the window closes
    // on its next frame, with no rows to write.
    Building* wind = B("windrad");
    w = OpenByClick(wind);
    ASSERT_TRUE(w);
    // The reference to the window is held while the building is released, since w is still queried
    // afterwards.
    xRef<xRoot> ref(w);
    wind->Release();
    // Releasing the building clears the window's building pointer before any frame runs.
    EXPECT_FALSE(w->GetBuilding());
    w->OnFrame();
    EXPECT_TRUE(w->IsClosing());
    w->Release();
}

TEST_F(StatusWindowTest, AWindowShownWithoutItsBuildingClosesAgain)
{
    // Every window class is created with no building; after Show and one frame, each must begin
    // closing.
    for (const char* cls : {"xbuildingstatuswindow", "xproviderstatuswindow", "xwaterproducerstatuswindow",
                            "xfactorystatuswindow", "xfarmstatuswindow"}) {
        auto* w = static_cast<xBuildingStatusWindow*>(gui->NewWindow(cls, false));
        ASSERT_TRUE(w) << cls;
        w->Show();
        w->OnFrame();
        EXPECT_TRUE(w->IsClosing()) << cls;
        w->Release();
    }
}
