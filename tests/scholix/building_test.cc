//------------------------------------------------------------------------------
//  Buildings: stocks, requests, offers and fetches through hand-made
//  channels, the work state, productivity and influences, the daily update
//  with strikes and fires on the seeded generator, the status line and the
//  info lines; the building commands, saving and the shipped templates.
//------------------------------------------------------------------------------
#include "scholix/flow/eventmanager.h"
#include "scholix/buildingfixture.h"
#include "scholix/buildings/exporter.h"
#include "scholix/buildings/producer.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/buildings/provider.h"
#include "scholix/buildings/structurespecialization.h"
#include "gui/xguitextview.h"
#include "locale/xlocaleserver.h"
#include "support/xtestsupport.h"
#include <algorithm>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

// A bakery needing 2 grain and making 2 bread: four units in its output stock count as full and
// three do not, and a full store blocks requests, every fetch mode and work.
TEST_F(BuildingTest, AFullStockOutRequestsAndFetchesNothingAndStaysIdle)
{
    Building* b = Make("producer", "bakery");
    b->SetState(Structure::Working);
    b->AddIncomingProduct(Of(Grain, 2));
    b->SetOutgoingProduct(Of(Bread, 2));
    ProductDistributionChannel* ch = Channel("a");
    b->AddChannel(Ground::Street, ch);
    // The channel's 10 grain make any taking visible, and every check below expects them
    // untouched.
    ch->AddProduct(Of(Grain, 10));

    b->SetStockOutQuantity(4);
    EXPECT_TRUE(b->IsStockOutFull());
    b->RequestProducts(AllProducts);
    EXPECT_EQ(0, ch->GetRequestQuantity(Product(Grain)));
    // Flags 1, 2 and 4 are the three fetch modes this file uses, 4 being the full mode tested
    // further down; each returns false while the store is full.
    for (int flags : {1, 2, 4}) EXPECT_FALSE(b->FetchProducts(AllProducts, flags)) << flags;
    EXPECT_EQ(0, b->GetStockIn(0).GetQuantity());
    EXPECT_EQ(10, ch->GetProductQuantity(Product(Grain)));
    // The full store turns the work state to Idle, and the status line reports the full store
    // rather than any missing input.
    EXPECT_EQ(Structure::Idle, b->ComputeWorkState());
    EXPECT_FALSE(b->Operating());
    EXPECT_STREQ("Lager ist voll! Produktion angehalten.", b->GetStatusLine().Get());

    // One unit less and the gate opens: goods are wanted twice over.
    b->SetStockOutQuantity(3);
    b->RequestProducts(AllProducts);
    // Four is twice the need of 2 with an empty input stock: the request fills up to two days'
    // worth.
    EXPECT_EQ(4, ch->GetRequestQuantity(Product(Grain)));

    // Basic supply as output is never full.
    Building* wind = Make("provider", "wind");
    wind->SetOutgoingProduct(Of(Power, 1));
    wind->SetStockOutQuantity(50);
    EXPECT_FALSE(wind->IsStockOutFull());
}

// Workers are a basic supply: lowering their need to 0 also clips the stock of 3 down to 0, while
// the peak keeps the highest need ever set.
TEST_F(BuildingTest, ABasicSupplyNeedOfZeroKeepsTheBuildingIdle)
{
    Building* b = Make("consumer", "school");
    b->AddIncomingProduct(Of(Workers, 3));
    b->AddChannel(Ground::Street, Channel("a"));
    b->SetStockInQuantity(Workers, 3);
    // A stock of 3 against a need of 3 is enough to work.
    EXPECT_EQ(Structure::Working, b->ComputeWorkState());

    // Lowering the need lowers a larger stock; the peak stays.
    b->SetIncomingProductQuantity(Workers, 0);
    EXPECT_EQ(0, b->CountWorkers());
    EXPECT_EQ(0, b->CountWorkersNeeded());
    EXPECT_EQ(3, b->CountPeakWorkersNeeded());
    // Zero stock against zero need counts as neither missing nor unfetched, yet the work state is
    // Idle rather than Working.
    EXPECT_EQ(Structure::Idle, b->ComputeWorkState());
    EXPECT_EQ(0, b->CountMissingProducts());
    EXPECT_EQ(0, b->CountUnfetchedProducts());
}

// Each street channel gets the whole request rather than a share of it, and the track channel gets
// none.
TEST_F(BuildingTest, EveryStreetChannelGetsTheWholeOpenNeed)
{
    Building* b = Make("consumer", "school");
    b->AddIncomingProduct(Of(Water, 2));
    b->AddIncomingProduct(Of(Bread, 3));
    b->SetStockInQuantity(Bread, 1);
    ProductDistributionChannel* a = Channel("a");
    ProductDistributionChannel* c = Channel("b");
    ProductDistributionChannel* track = Channel("t");
    b->AddChannel(Ground::Street, a);
    b->AddChannel(Ground::Street, c);
    b->AddChannel(Ground::Track, track);

    // Only bread is in the mask: its target is twice the need, 2 × 3 = 6, less the 1 in stock, so
    // each street channel is asked for 5.
    b->RequestProducts(1 << Bread);
    for (ProductDistributionChannel* ch : {a, c}) {
        EXPECT_EQ(5, ch->GetRequestQuantity(Product(Bread)));
        EXPECT_EQ(0, ch->GetRequestQuantity(Product(Water)));
    }
    b->RequestProducts(AllProducts);
    // Water is asked for at its need of 2, not doubled the way bread is.
    EXPECT_EQ(2, a->GetRequestQuantity(Product(Water)));
    EXPECT_EQ(2, c->GetRequestQuantity(Product(Water)));
    // The channel added as Ground::Track receives no request entry at all.
    EXPECT_EQ(0, track->GetNumRequestEntries());
}

// A level line may fill a stock beyond what the building would fetch
// itself: it then asks for and takes nothing of that good.
TEST_F(BuildingTest, AStockAboveItsTargetAsksForAndTakesNothing)
{
    Building* b = Make("producer", "bakery");
    b->SetState(Structure::Working);
    b->AddIncomingProduct(Of(Grain, 2));
    b->SetOutgoingProduct(Of(Bread, 2));
    b->SetStockInQuantity(Grain, 1000);
    ProductDistributionChannel* ch = Channel("a");
    b->AddChannel(Ground::Street, ch);
    ch->AddProduct(Of(Grain, 10));

    // The grain target would be 2 × 2 = 4; with 1000 already in stock the open need is 0, so no
    // request is posted.
    b->RequestProducts(AllProducts);
    EXPECT_EQ(0, ch->GetRequestQuantity(Product(Grain)));
    // All three fetch modes run, and none of them touches the stock or the channel's 10 units.
    for (int flags : {1, 2, 4}) b->FetchProducts(AllProducts, flags);
    EXPECT_EQ(1000, b->GetStockIn(0).GetQuantity());
    EXPECT_EQ(10, ch->GetProductQuantity(Product(Grain)));
}

// Two producers with 5 bread each offer into channels whose requests are 3 and 10.
TEST_F(BuildingTest, OffersAreMeasuredAgainstTheWholeRequest)
{
    ProductDistributionChannel* a = Channel("a");
    ProductDistributionChannel* c = Channel("b");
    a->AddRequest(Of(Bread, 3));
    c->AddRequest(Of(Bread, 10));
    Building* first = Make("producer", "first");
    Building* second = Make("producer", "second");
    for (Building* b : {first, second}) {
        b->SetOutgoingProduct(Of(Bread, 4));
        b->SetStockOutQuantity(5);
        b->AddChannel(Ground::Street, a);
        b->AddChannel(Ground::Street, c);
    }
    // The first stock of 5 goes 3 to channel a, which covers its request, and the remaining 2 to
    // channel b.
    first->OfferProducts();
    EXPECT_EQ(3, a->GetProductQuantity(Product(Bread)));
    EXPECT_EQ(2, c->GetProductQuantity(Product(Bread)));
    EXPECT_EQ(0, first->GetStockOut().GetQuantity());
    // Channel a is covered; b still holds less than its request of 10, so
    // the second producer puts in the whole of its stock.
    second->OfferProducts();
    EXPECT_EQ(3, a->GetProductQuantity(Product(Bread)));
    EXPECT_EQ(7, c->GetProductQuantity(Product(Bread)));

    // Offering is only for producing kinds: on a consumer it hits the fatal check naming
    // Producing().
    Building* school = Make("consumer", "school");
    X_EXPECT_FATAL(school->OfferProducts(), "Producing\\(\\)");
}

// Flags 1 and 2 take one unit per fetch and answer whether the stock is still below its target of
// 2 × 2 = 4.
TEST_F(BuildingTest, SingleUnitFetchesAnswerWhetherMoreIsNeeded)
{
    for (int flags : {1, 2}) {
        Building* b = Make("consumer", "school");
        b->AddIncomingProduct(Of(Bread, 2));
        b->SetStockInQuantity(Bread, 1);
        ProductDistributionChannel* ch = Channel("a");
        ch->AddProduct(Of(Bread, 10));
        b->AddChannel(Ground::Street, ch);
        std::vector<bool> answers;
        // The stock goes 1 to 2 (true), 2 to 3 (true), 3 to 4 (false, the target is met), then
        // stays at 4 (false); three units leave the channel, 10 − 3 = 7.
        for (int i = 0; i < 4; i++) answers.push_back(b->FetchProducts(AllProducts, flags));
        EXPECT_EQ((std::vector<bool>{true, true, false, false}), answers) << flags;
        EXPECT_EQ(4, b->GetStockIn(0).GetQuantity());
        EXPECT_EQ(7, ch->GetProductQuantity(Product(Bread)));
        // Releasing both lets the next pass reuse the names "school" and "a".
        b->Release();
        ch->Release();
    }
}

// Full mode, flag 4, takes goods only when every input's open need can be met across the street
// channels.
TEST_F(BuildingTest, FullModeTakesAllOrNothing)
{
    Building* b = Make("consumer", "school");
    b->AddIncomingProduct(Of(Bread, 2));
    b->AddIncomingProduct(Of(Cheese, 2));
    ProductDistributionChannel* a = Channel("a");
    ProductDistributionChannel* c = Channel("b");
    b->AddChannel(Ground::Street, a);
    b->AddChannel(Ground::Street, c);
    a->AddProduct(Of(Bread, 10));
    a->AddProduct(Of(Cheese, 1));

    // Both targets are 2 × 2 = 4; channel a holds 10 bread but only 1 cheese, so not even the
    // bread is taken.
    EXPECT_FALSE(b->FetchProducts(AllProducts, 4));
    EXPECT_EQ(0, b->GetStockIn(0).GetQuantity());
    EXPECT_EQ(0, b->GetStockIn(1).GetQuantity());
    EXPECT_EQ(10, a->GetProductQuantity(Product(Bread)));

    // Two channels together cover the need; full mode takes the whole open
    // need, channel by channel, and still answers false.
    c->AddProduct(Of(Cheese, 3));
    EXPECT_FALSE(b->FetchProducts(AllProducts, 4));
    EXPECT_EQ(4, b->GetStockIn(0).GetQuantity());
    EXPECT_EQ(4, b->GetStockIn(1).GetQuantity());
    // The 4 cheese came 1 from channel a and 3 from channel b, which empties both.
    EXPECT_EQ(0, a->GetProductQuantity(Product(Cheese)));
    EXPECT_EQ(0, c->GetProductQuantity(Product(Cheese)));
}

// Every input the needs line names comes with the number it lacks: the
// goods below their need, and the inputs that no channel offers (workers,
// power and water are only ever named so); an input that is both is named
// once.
TEST_F(BuildingTest, TheNeedsLineNamesEachInputWithWhatItLacks)
{
    // One input of a case: its need, the stock set before fetching, and whether the channel
    // carries a single unit of it.
    struct Input {
        int type, need, stock;
        bool offered;
    };
    // The expected lines name goods before the basic supplies, and their numbers match the need
    // less the stock set here, e.g. bread 3 − 1 = 2 and grain 5 − 2 = 3; a supply whose need is 0
    // is still named with 1.
    const struct {
        const char* what;
        std::vector<Input> inputs;
        const char* line;
    } cases[] = {
        {"workers nobody offers", {{Workers, 3, 0, false}}, "Ben\xf6tigt 3 Arbeiter!"},
        {"a missing good and water nobody offers",
         {{Water, 1, 0, false}, {Bread, 3, 1, true}},
         "Ben\xf6tigt 2 Brot, 1 Wasser!"},
        {"a good both missing and not offered", {{Bread, 2, 0, false}}, "Ben\xf6tigt 2 Brot!"},
        {"two supplies and a good",
         {{Workers, 2, 0, false}, {Power, 4, 0, false}, {Grain, 5, 2, true}},
         "Ben\xf6tigt 3 Getreide, 2 Arbeiter, 4 Strom!"},
        {"a supply whose need is 0", {{Power, 0, 0, false}}, "Ben\xf6tigt 1 Strom!"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives each case its own building and channel name.
        const std::string name = "school" + std::to_string(n++);
        Building* b = Make("consumer", name.c_str());
        ProductDistributionChannel* ch = Channel(name.c_str());
        b->AddChannel(Ground::Street, ch);
        for (const Input& in : c.inputs) {
            b->AddIncomingProduct(Of(in.type, in.need));
            b->SetStockInQuantity(in.type, in.stock);
            if (in.offered) ch->AddProduct(Of(in.type, 1));
        }
        // A single-unit fetch runs before the work state is computed; an offered good's channel
        // holds only the one unit.
        b->FetchProducts(AllProducts, 2);
        // Every case lacks something, so the building stays idle and its status line is the needs
        // line.
        EXPECT_EQ(Structure::Idle, b->ComputeWorkState()) << c.what;
        EXPECT_STREQ(c.line, b->GetStatusLine().Get()) << c.what;
    }
}

// Every condition that has a status text is set at once; each step reads the line and then lifts
// that condition, so the order of the steps is the order in which the status line ranks them, down
// to the working text.
TEST_F(BuildingTest, TheStatusLineShowsTheFirstThatApplies)
{
    const GameTimeStamp today = gt->GetTimeStamp();
    Building* b = Make("producer", "bakery");
    b->AddIncomingProduct(Of(Workers, 1));
    b->AddIncomingProduct(Of(Bread, 1));
    b->SetOutgoingProduct(Of(Cheese, 1));
    b->SetPowerOutActive(true, today);
    b->SetStrikeActive(true, today);
    b->SetFirePoints(5000, true, today);
    // With an output quantity of 1, two units in the output stock bring up the full-store text.
    b->SetStockOutQuantity(2);
    b->SetGroundProductivity(0.0f);
    // The work state is computed once with all conditions in place, before the first line is read.
    b->ComputeWorkState();
    ProductDistributionChannel* ch = Channel("a");
    // Each step lifts the condition whose text was shown.
    struct {
        const char* text;
        std::function<void()> lift;
    } steps[] = {
        {"Stromausfall!", [&] { b->SetPowerOutActive(false, today); }},
        {"Wird bestreikt!", [&] { b->SetStrikeActive(false, today); }},
        {"Brennt!", [&] { b->SetFirePoints(0); }},
        {"Braucht Stra\xdf" "enanschluss!", [&] { b->AddChannel(Ground::Street, ch); }},
        {"Lager ist voll! Produktion angehalten.", [&] { b->SetStockOutQuantity(0); }},
        {"Grundproduktivit\xe4t ist 0\xa0%! Kann nicht arbeiten!", [&] { b->SetGroundProductivity(1.0f); }},
        {"Ben\xf6tigt 1 Brot!",
         [&] {
             // A bread stock of 1 meets the need of 1 and the work state is recomputed after it;
             // the next text expected is the stand-still line for the missing worker.
             b->SetStockInQuantity(Bread, 1);
             b->ComputeWorkState();
         }},
        {"Produktion steht still!", [&] { b->SetStockInQuantity(Workers, 1); }},
        {"Arbeitet", [] {}},
    };
    for (auto& s : steps) {
        EXPECT_STREQ(s.text, b->GetStatusLine().Get());
        s.lift();
    }
    // With every condition lifted and the worker in stock, the building works.
    EXPECT_EQ(Structure::Working, b->ComputeWorkState());
}

// Power with a need of 4 sits beside workers with a need of 0; 2 of 4 power gives a factor of 0.5,
// and the zero need causes no division.
TEST_F(BuildingTest, ABasicSupplyNeedThatWasNeverAboveZeroDoesNotDivide)
{
    Building* b = Make("consumer", "school");
    b->AddIncomingProduct(Of(Workers, 0));
    b->AddIncomingProduct(Of(Power, 4));
    // No power is in stock yet, so the factor is 0.
    EXPECT_EQ(0.0f, b->GetSupplyFactor());
    b->SetStockInQuantity(Power, 2);
    EXPECT_EQ(0.5f, b->GetSupplyFactor());
    // Nothing else moves the base productivity here, so productivity equals the supply factor.
    EXPECT_EQ(0.5f, b->GetProductivity());
}

TEST_F(BuildingTest, ProductivityAddsItsPartsAndNeverFallsBelowZero)
{
    Building* b = Make("producer", "bakery");
    b->SetOutgoingProduct(Of(Bread, 1));
    b->SetProductivityBonus(20);
    gm->AddProductionChange(Bread, 30);
    // The own 20 % plus the game master's 30 % for bread give 0.5; the base adds this to the
    // ground productivity of 1.0, giving 1.5.
    EXPECT_FLOAT_EQ(0.5f, b->GetProductivityBonus());
    EXPECT_FLOAT_EQ(1.5f, b->GetBaseProductivity());
    b->SetGroundProductivity(-3.0f);
    // Ground −3.0 plus 0.5 gives −2.5, while productivity and production rate stop at 0.
    EXPECT_FLOAT_EQ(-2.5f, b->GetBaseProductivity());
    EXPECT_EQ(0.0f, b->GetProductivity());
    EXPECT_EQ(0.0f, b->GetProductionRate());
    // The game master's bonus needs an outgoing product.
    Building* school = Make("consumer", "school");
    school->SetProductivityBonus(10);
    // Without an outgoing product only the own 10 % counts.
    EXPECT_FLOAT_EQ(0.1f, school->GetProductivityBonus());
    // A production rate asked of a consumer hits the fatal check naming Producing().
    X_EXPECT_FATAL(school->GetProductionRate(), "Producing\\(\\)");
}

// The base productivity is kept through one day's passes only: the next
// day sees what changed in between.
TEST_F(BuildingTest, TheBaseProductivityIsKeptForOneDayOnly)
{
    // The ground value is set before each BeginDayPasses, so every day's passes start from it: on
    // day 1 the base reads 2.0, keeps 2.0 after the change to 9.0, and reads 9.0 once the passes
    // end.
    Building* b = Make("producer", "bakery");
    b->SetOutgoingProduct(Of(Bread, 1));
    for (int day = 0; day < 3; day++) {
        SCOPED_TRACE(day);
        b->SetGroundProductivity(1.0f + day);
        Building::BeginDayPasses();
        EXPECT_FLOAT_EQ(1.0f + day, b->GetBaseProductivity());
        b->SetGroundProductivity(9.0f);
        EXPECT_FLOAT_EQ(1.0f + day, b->GetBaseProductivity()) << "kept during the passes";
        Building::EndDayPasses();
        EXPECT_FLOAT_EQ(9.0f, b->GetBaseProductivity());
    }
}

TEST_F(BuildingTest, InfluencesCountTheBuildingItselfAndFadeWithDistance)
{
    // Registry order: dumb, idle, working; a building being built counts
    // nothing.
    struct {
        const char* name;
        int state;
        float x;
        float influence;
        float range;
    } buildings[] = {
        {"self", Structure::Idle, 0.0f, 0.5f, 4.0f},    {"near", Structure::Working, 2.0f, -0.4f, 4.0f},
        {"dumb", Structure::Dumb, 1.0f, 0.2f, 2.0f},     {"far", Structure::Working, 9.0f, 1.0f, 4.0f},
        {"rangeless", Structure::Idle, 0.0f, 1.0f, 0.0f}, {"build", Structure::Build, 0.0f, 1.0f, 4.0f},
    };
    // The first building made, "self", is the one whose influences are computed.
    Building* self = nullptr;
    for (const auto& c : buildings) {
        Building* b = Make("consumer", c.name);
        b->SetPosition(vector3(c.x, 0.0f, 0.0f));
        b->SetProductivityInfluence(c.influence);
        b->SetProductivityInfluenceRange(c.range);
        b->SetState(c.state);
        registry->RegisterBuilding(b);
        if (!self) self = b;
    }
    // Only three buildings contribute: far at distance 9 lies beyond its range of 4, rangeless has
    // a range of 0 and build is still being built, while near and dumb each sit halfway to the
    // edge of their range.
    self->RecomputeInfluences();
    // 0.5 × 1 (itself) − 0.4 × 0.5 + 0.2 × 0.5
    EXPECT_FLOAT_EQ(0.4f, self->GetInfluenceProductivity());
    // The base is the default ground productivity of 1.0 plus the 0.4.
    EXPECT_FLOAT_EQ(1.4f, self->GetBaseProductivity());
    // A new place recomputes them.
    self->SetGridArea(GridCoordinate(0, 0), GridCoordinate(0, 0));
    EXPECT_FLOAT_EQ(0.4f, self->GetInfluenceProductivity());
    self->SetPosition(vector3(9.0f, 0.0f, 0.0f));
    self->SetGridArea(GridCoordinate(1, 1), GridCoordinate(1, 1));
    // At x 9 self still adds 0.5 and far now sits at distance 0, adding its full 1.0; near at 7
    // and dumb at 8 are beyond their ranges, so the sum is 1.5.
    EXPECT_FLOAT_EQ(1.5f, self->GetInfluenceProductivity());
}

// Both a producer and a plain building lose their worker and water stocks in a day's update, while
// the 3 bread stay.
TEST_F(BuildingTest, BasicSupplyLastsOneDayAndGoodsStay)
{
    for (const char* cls : {"producer", "building"}) {
        Building* b = Make(cls, "b");
        b->SetState(Structure::Working);
        b->AddIncomingProduct(Of(Workers, 2));
        b->AddIncomingProduct(Of(Water, 2));
        b->AddIncomingProduct(Of(Bread, 2));
        b->SetStockInQuantity(Workers, 2);
        b->SetStockInQuantity(Water, 1);
        b->SetStockInQuantity(Bread, 3);
        b->DailyUpdate();
        EXPECT_EQ(0, b->GetStockIn(0).GetQuantity()) << cls;
        EXPECT_EQ(0, b->GetStockIn(1).GetQuantity()) << cls;
        EXPECT_EQ(3, b->GetStockIn(2).GetQuantity()) << cls;
        // Only the building kinds collect fire points.
        EXPECT_EQ(std::string(cls) == "producer" ? 1 : 0, b->GetFirePoints()) << cls;
        // Releasing the building lets the next class reuse the name "b".
        b->Release();
    }
}

// The fire die's sides follow the fire points, and the generator's seed fixes its throws.
TEST_F(BuildingTest, FireDiceFollowTheFirePoints)
{
    Building* b = Make("producer", "bakery");
    b->SetState(Structure::Idle);
    b->SetFirePoints(3999);
    b->DailyUpdate();
    // At 3999 points the die still has 6 sides.
    EXPECT_EQ(6, b->GetDie().sides);
    EXPECT_EQ(1, b->GetDie().lastThrow);
    b->DailyUpdate();
    EXPECT_EQ(1499, b->GetDie().sides);
    // 2,000,000,000 points on a building that is not flammable give a 500-sided die, and the
    // points do not grow.
    b->SetFirePoints(2000000000);
    b->SetFlammable(false);
    b->DailyUpdate();
    EXPECT_EQ(500, b->GetDie().sides);
    EXPECT_EQ(2000000000, b->GetFirePoints());

    // The home building collects points but never burns, not even when told.
    Building* home = Make("producer", "home");
    home->SetState(Structure::Working);
    home->SetHomeBuilding(true);
    home->SetFirePoints(1000000);
    // The seed makes the 2000 daily throws repeatable.
    x_srand(1);
    for (int day = 0; day < 2000; day++) home->DailyUpdate();
    EXPECT_FALSE(home->Burning());
    // One point a day for 2000 days: 1,000,000 + 2000 = 1,002,000, and the die stays at 6 sides.
    EXPECT_EQ(1002000, home->GetFirePoints());
    EXPECT_EQ(6, home->GetDie().sides);
    // Even the direct call with the burning flag set leaves the home building not burning; only
    // its points change.
    home->SetFirePoints(5, true, gt->GetTimeStamp());
    EXPECT_FALSE(home->Burning());
    EXPECT_EQ(5, home->GetFirePoints());
}

TEST_F(BuildingTest, AFireStartsByTheDieAndBurnsABuildingDownAfterSixtyDays)
{
    Building* b = Make("producer", "bakery");
    // The specialization supplies the title that the ticker message names.
    b->SetSpecialization(StructureSpecialization::FromString(xString("GrossBaeckerei")));
    b->SetState(Structure::Working);
    b->SetProductionRunning(true);
    b->SetFirePoints(2000000000);
    // Seed 7 fixes the throw sequence, and the 10000-day bound stops a failing run from looping
    // forever.
    x_srand(7);
    int days = 0;
    while (!b->Burning() && days < 10000) {
        b->DailyUpdate();
        days++;
    }
    ASSERT_TRUE(b->Burning());
    // The fire started on the 500-sided die's top throw of 500.
    EXPECT_EQ(500, b->GetDie().lastThrow);
    EXPECT_FALSE(b->IsProductionRunning());
    EXPECT_TRUE(b->GetFireSound().IsPlaying());
    // The fire start carries today's date.
    EXPECT_EQ(0, gt->GetTimeStamp().DaysSince(b->GetFireStart()));

    // Burning since day 1 of month 1: day 61 is not yet more than 60 days.
    const GameTimeStamp start = gt->GetTimeStamp();
    gt->SetMonth(3);
    gt->SetDay(5);
    // The assert pins the date arithmetic: 60 days since the fire start leave the building
    // Working, and one day more turns it to TearDown.
    ASSERT_EQ(60, gt->GetTimeStamp().DaysSince(start));
    b->DailyUpdate();
    EXPECT_EQ(Structure::Working, b->GetState());
    gt->SetDay(6);
    b->DailyUpdate();
    EXPECT_EQ(Structure::TearDown, b->GetState());
    // One more daily update runs after the tear-down before the ticker is read.
    b->DailyUpdate();

    // A text view is attached to the ticker before its lines are read; the burned-down building
    // produced exactly one line, of type 2, naming the specialization's title.
    xGuiTextView* view = static_cast<xGuiTextView*>(ks->New("xguitextview", "/gui/view"));
    view->SetRect(xGuiRect(0.0f, 0.5f, 1.0f, 1.5f));
    view->SetLineHeight(0.25f);
    ticker->SetTextView(view);
    ASSERT_EQ(1, ticker->GetNumLines());
    EXPECT_STREQ("Ein Geb\xe4ude 'Gro\xdf" "b\xe4" "ckerei' ist abgebrannt!", ticker->GetLine(0).text.Get());
    EXPECT_EQ(2, ticker->GetLine(0).type);

    // Fire points brought to 0 put the fire out.
    b->SetFirePoints(0);
    EXPECT_FALSE(b->Burning());
    EXPECT_FALSE(b->GetFireSound().IsPlaying());
}

// A wage of exactly 9/10 of the standard brings no strike in 500 days; a wage of 0 with workers
// present does.
TEST_F(BuildingTest, LowWagesThrowTheStrikeDie)
{
    Building* b = Make("producer", "bakery");
    b->SetState(Structure::Working);
    b->AddIncomingProduct(Of(Workers, 4));
    // The daily update clears basic supplies, so each day refills the 4 workers before updating.
    auto day = [&] {
        b->SetStockInQuantity(Workers, 4);
        b->DailyUpdate();
    };
    // Year 10 pays a standard wage of 30: 27 is exactly 9/10.
    gt->SetYear(10);
    gm->SetLastPayedWage(27);
    for (int i = 0; i < 500; i++) day();
    EXPECT_FALSE(b->StrikeActive());
    EXPECT_EQ(6, b->GetDie().sides);

    // Without workers nobody strikes.
    gm->SetLastPayedWage(0);
    // No refill here: the last update cleared the workers, so the die stays at 6 sides.
    b->DailyUpdate();
    EXPECT_EQ(6, b->GetDie().sides);

    b->SetProductionRunning(true);
    // Seed 3 fixes the throws, and the loop stops after 10000 days at most.
    x_srand(3);
    int days = 0;
    while (!b->StrikeActive() && days < 10000) {
        day();
        days++;
    }
    ASSERT_TRUE(b->StrikeActive());
    // The strike started on the 20-sided die's throw of 20.
    EXPECT_EQ(20, b->GetDie().sides);
    EXPECT_EQ(20, b->GetDie().lastThrow);
    EXPECT_FALSE(b->IsProductionRunning());
    EXPECT_TRUE(b->GetStrikeSound().IsPlaying());

    // A strike outranks a fire in the status line.
    b->SetFirePoints(5000, true, gt->GetTimeStamp());
    EXPECT_STREQ("Wird bestreikt!", b->GetStatusLine().Get());
    // A strike also keeps the work state Idle.
    EXPECT_EQ(Structure::Idle, b->ComputeWorkState());

    // It ends after more than 60 days, and so does a power outage.
    b->SetFirePoints(0);
    // A power outage started today shows that it ends together with the strike.
    b->SetPowerOutActive(true, gt->GetTimeStamp());
    gt->SetMonth(3);
    // Month 3, day 6 is the date the fire test counts as more than 60 days on.
    gt->SetDay(6);
    day();
    EXPECT_FALSE(b->StrikeActive());
    EXPECT_FALSE(b->PowerOutActive());
    EXPECT_FALSE(b->GetStrikeSound().IsPlaying());
}

// With a production factor of 1.0, the ground productivity of 0.3 alone sets the daily progress.
TEST_F(BuildingTest, AProducerMakesOneBatchADayAndCarriesTheFraction)
{
    gm->SetProductionFactor(1.0f);
    Building* b = Make("producer", "bakery");
    b->AddIncomingProduct(Of(Workers, 1));
    b->AddIncomingProduct(Of(Grain, 1));
    b->SetOutgoingProduct(Of(Bread, 2));
    b->AddChannel(Ground::Street, Channel("a"));
    b->SetStockInQuantity(Workers, 1);
    b->SetStockInQuantity(Grain, 2);
    b->SetGroundProductivity(0.3f);
    ASSERT_EQ(Structure::Working, b->ComputeWorkState());

    std::vector<int> made;
    // Progress runs 0.3, 0.6 and 0.9, then 1.2 completes a batch of 2 bread and carries 0.2.
    for (int day = 0; day < 4; day++) made.push_back(b->ProduceProducts());
    EXPECT_EQ((std::vector<int>{0, 0, 0, 2}), made);
    EXPECT_NEAR(0.2f, b->GetProductionAmount(), 1e-5);
    EXPECT_FALSE(b->IsProductionRunning());
    EXPECT_EQ(2, b->GetStockOut().GetQuantity());
    // The batch used one grain, 2 − 1 = 1, while the worker stock stays 1.
    EXPECT_EQ(1, b->GetStockIn(1).GetQuantity());
    EXPECT_EQ(1, b->GetStockIn(0).GetQuantity());
    vector4 color;
    // The carried 0.2 reads as 20 % done and the ground 0.3 as 30 % productivity.
    EXPECT_STREQ("* Produziert Brot\n* 20\xa0% fertig\n", b->GetOutputInfoLine().Get());
    EXPECT_STREQ("* 30\xa0% Produktivit\xe4t\n", b->GetProductivityInfoLine().Get());

    // Not operating: nothing changes.
    b->SetStockInQuantity(Grain, 0);
    // Without grain the recomputed state no longer operates, so ProduceProducts returns 0 and the
    // 0.2 stays.
    b->ComputeWorkState();
    EXPECT_EQ(0, b->ProduceProducts());
    EXPECT_NEAR(0.2f, b->GetProductionAmount(), 1e-5);

    // A full store discards the partial batch.
    b->SetStockInQuantity(Grain, 2);
    b->SetStockOutQuantity(3);
    // The state is computed as Working at a stock of 3; raising it to 4 makes the store full by
    // the time production runs.
    ASSERT_EQ(Structure::Working, b->ComputeWorkState());
    b->SetStockOutQuantity(4);
    EXPECT_EQ(0, b->ProduceProducts());
    EXPECT_EQ(0.0f, b->GetProductionAmount());

    b->SetStrikeActive(true, gt->GetTimeStamp());
    // Producing during a strike is a fatal check.
    X_EXPECT_FATAL(b->ProduceProducts(), "!StrikeActive\\(\\)");
}

TEST_F(BuildingTest, AProviderSetsTodaysAmountFromItsProductivity)
{
    Provider* p = static_cast<Provider*>(Make("provider", "wind"));
    p->AddIncomingProduct(Of(Grain, 1));
    p->SetOutgoingProduct(Of(Power, 3));
    p->SetStockInQuantity(Grain, 1);
    p->SetStockOutQuantity(5);
    p->SetGroundProductivity(0.5f);
    // Output 3 at half productivity gives 1.5, which comes out as 2; the output stock of 5 is
    // replaced by today's 2, and the one grain is used up.
    EXPECT_EQ(2, p->ProduceProducts());
    EXPECT_EQ(2, p->GetStockOut().GetQuantity());
    EXPECT_EQ(0, p->GetStockIn(0).GetQuantity());
    EXPECT_STREQ("* Liefert 2 Strom\n", p->GetOutputInfoLine().Get());

    // At ground 0 nothing is made: the output stock drops to 0 and the grain stays.
    p->SetGroundProductivity(0.0f);
    p->SetStockInQuantity(Grain, 1);
    EXPECT_EQ(0, p->ProduceProducts());
    EXPECT_EQ(0, p->GetStockOut().GetQuantity());
    EXPECT_EQ(1, p->GetStockIn(0).GetQuantity());
    EXPECT_EQ(0, p->GetProvidedAmount());
}

TEST_F(BuildingTest, KindsTellWhatTheyNeedAndMake)
{
    Building* b = Make("producer", "bakery");
    b->SetSpecialization(StructureSpecialization::FromString(xString("GrossBaeckerei")));
    // With no inputs the needs line is empty.
    EXPECT_STREQ("", b->GetInputInfoLine().Get());
    const char* needs[] = {"* Ben\xf6tigt Brot\n", "* Ben\xf6tigt Brot und K\xe4se\n",
                           "* Ben\xf6tigt Brot, K\xe4se und Arbeiter\n"};
    int types[] = {Bread, Cheese, Workers};
    // One input is named alone, two are joined by "und", and three take a comma with "und" before
    // the last.
    for (int i = 0; i < 3; i++) {
        b->AddIncomingProduct(Of(types[i], 1));
        EXPECT_STREQ(needs[i], b->GetInputInfoLine().Get());
    }
    EXPECT_STREQ("Gro\xdf" "b\xe4" "ckerei\n", b->GetTitleLine().Get());

    // A consumer shows its title only; the contaminated area not even that.
    Building* school = Make("consumer", "school");
    school->AddIncomingProduct(Of(Bread, 1));
    school->SetSpecialization(StructureSpecialization::FromString(xString("Schule")));
    EXPECT_STREQ("Schule\n", school->GetTitleLine().Get());
    EXPECT_STREQ("", school->GetInputInfoLine().Get());
    EXPECT_STREQ("", school->GetProductivityInfoLine().Get());
    Building* spill = Make("contermination", "spill");
    EXPECT_STREQ("", spill->GetTitleLine().Get());
    EXPECT_FALSE(spill->Producing());
    // A consumer's ProduceProducts returns 0, while the contaminated area and the plain building
    // class hit the pure virtual fatal.
    EXPECT_EQ(0, school->ProduceProducts());
    X_EXPECT_FATAL(spill->ProduceProducts(), "Pure virtual function Building::ProduceProducts\\(\\) called!");
    Building* plain = Make("building", "tree");
    X_EXPECT_FATAL(plain->ProduceProducts(), "Pure virtual function Building::ProduceProducts\\(\\) called!");

    // A provider without an outgoing product provides nothing to tell.
    Building* none = Make("provider", "none");
    EXPECT_STREQ("", none->GetOutputInfoLine().Get());
}

// The status text's colour is black with nothing to tell, blue while a task is open, and red for
// an idle building without a task.
TEST_F(BuildingTest, InfoLinesOfTasksCostsAndInfluences)
{
    const vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
    const vector4 blue(0.0f, 0.0f, 1.0f, 1.0f);
    const vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
    Building* b = Make("consumer", "school");
    b->SetSpecialization(StructureSpecialization::FromString(xString("Schule")));
    b->AddChannel(Ground::Street, Channel("a"));
    b->SetState(Structure::Working);
    vector4 color;
    // Nothing to tell but the title.
    EXPECT_STREQ("Schule", b->GetStatusText(color).Get());
    EXPECT_EQ(black, color);

    b->SetMaintenanceCosts(40);
    // −0.25 shows as a negative 25 %; 0.125 below rounds to 13 %.
    b->SetProductivityInfluence(-0.25f);
    b->SetLivingQualityInfluence(-3);
    b->AddTask("t1");
    EXPECT_STREQ("Schule\n"
                 "* Unterhaltskosten: 40\n"
                 "* Aufgabe offen!\n"
                 "* negativer Einfluss auf die Produktivit\xe4t: 25\xa0%\n"
                 "* senkt Wohnqualit\xe4t: 3",
                 b->GetStatusText(color).Get());
    EXPECT_EQ(blue, color);
    b->SetProductivityInfluence(0.125f);
    b->SetLivingQualityInfluence(2);
    EXPECT_STREQ("* positiver Einfluss auf die Produktivit\xe4t: 13\xa0%\n", b->GetProductivityInfluenceLine().Get());
    EXPECT_STREQ("* erh\xf6ht Wohnqualit\xe4t: 2\n", b->GetLivingQualityInfluenceLine().Get());

    // Idle: the task first, then the name and the status line.
    b->SetState(Structure::Idle);
    EXPECT_STREQ("* Aufgabe offen!\nSchule\n* Arbeitet", b->GetStatusText(color).Get());
    EXPECT_EQ(blue, color);
    // Removing the same task a second time is tolerated and changes nothing.
    b->RemoveTask("t1");
    b->RemoveTask("t1");
    EXPECT_STREQ("Schule\n* Arbeitet", b->GetStatusText(color).Get());
    EXPECT_EQ(red, color);
}

//------------------------------------------------------------------------------
//  Commands, saving and the shipped templates

namespace {
// A building template without an outgoing product.
const char* const kSchool =
    "# ---\n"
    "# $parser:xtclserver$ $class:consumer$\n"
    "# ---\n"
    ".setspecialization \"Schule\"\n"
    ".addincomingproduct \"Arbeiter\" 3\n"
    ".addincomingproduct \"Brot\" 2\n"
    ".setaurarange 1.5\n"
    ".setproductivitybonus 10\n"
    ".setwindowbrush \"innen\"\n"
    ".setwindowbrush \"schule\"\n"
    ".setsingleton true\n"
    ".setflammable false\n"
    ".addtask \"t1\"\n"
    "# ---\n"
    "# Eof\n";

// Joins every field that saving and loading must keep, together with the input stocks, into one
// string so two buildings can be compared whole: type:need/stock per input, output
// type:quantity@price, aura range, own bonus, window brush, then the singleton and flammable
// flags.
std::string BuildingFields(Building* b)
{
    std::string f;
    for (int i = 0; i < b->GetNumIncomingProducts(); i++) {
        f += std::to_string(b->GetIncomingProduct(i).GetType()) + ":" +
             std::to_string(b->GetIncomingProduct(i).GetQuantity()) + "/" +
             std::to_string(b->GetStockIn(i).GetQuantity()) + ",";
    }
    f += "out " + std::to_string(b->GetOutgoingProduct().GetType()) + ":" +
         std::to_string(b->GetOutgoingProduct().GetQuantity()) + "@" +
         std::to_string(b->GetOutgoingProduct().GetPrice()) + ",";
    f += std::to_string(b->GetAuraRange()) + "," + std::to_string(b->GetOwnProductivityBonus()) + "," +
         b->GetWindowBrush().Get() + "," + std::to_string(b->IsSingleton()) + std::to_string(b->IsFlammable());
    return f;
}
}

// Loading the template appends its two window brush lines into "innenschule".
TEST_F(BuildingTest, ATemplateWithoutOutputSavesNoStopAndRoundTrips)
{
    xtest::TempDir dir;
    xtest::WriteFile(dir.File("schule.x"), kSchool);
    Building* s = static_cast<Building*>(ks->Load(dir.File("schule.x").c_str()));
    ASSERT_TRUE(s);
    EXPECT_STREQ("innenschule", s->GetWindowBrush().Get());
    ASSERT_TRUE(s->SaveAs(dir.File("saved.x").c_str()));
    const std::string saved = xtest::ReadFile(dir.File("saved.x"));
    // A template without output writes no output line, and its task is not saved either.
    EXPECT_EQ(std::string::npos, saved.find("setoutgoingproduct")) << saved;
    EXPECT_EQ(std::string::npos, saved.find("addtask")) << saved;
    EXPECT_NE(std::string::npos,
              saved.find(".addincomingproduct \"Arbeiter\" 3\n.addincomingproduct \"Brot\" 2\n"
                         ".setaurarange 1.500000\n.setproductivitybonus 10\n.setwindowbrush \"innenschule\"\n"
                         ".setsingleton true\n.setflammable false\n# ---\n"))
        << saved;
    // Loading the saved text under a new name yields equal fields.
    Building* again = static_cast<Building*>(ks->LoadAs(dir.File("saved.x").c_str(), "again"));
    ASSERT_TRUE(again);
    EXPECT_EQ(BuildingFields(s), BuildingFields(again));

    // A clone starts with empty stocks and no task.
    s->SetStockInQuantity(Bread, 2);
    // s holds 2 bread, yet the clone equals the reloaded copy, whose stocks are empty.
    Building* clone = static_cast<Building*>(s->Clone("clone"));
    ASSERT_TRUE(clone);
    EXPECT_EQ(BuildingFields(again), BuildingFields(clone));
    EXPECT_EQ(0, clone->GetNumTasks());
    std::string queue;
    // The loaded template sits at /schule; it kept t1 from its text, so the queue reads t1 then
    // t2.
    ASSERT_TRUE(Tcl("/schule.addtask t2; /schule.gettaskqueue", &queue));
    EXPECT_EQ("t1 t2", queue);
}

TEST_F(BuildingTest, CommandsRefuseBadValuesAndChangeNothing)
{
    Building* b = Make("producer", "b");
    // A worker need and the task t1 are set first so that the duplicate cases have something to
    // collide with.
    ASSERT_TRUE(Tcl("/game/b/b.addincomingproduct Arbeiter 2; /game/b/b.addtask t1"));
    struct {
        const char* line;
        const char* message;
    } cases[] = {
        {".addincomingproduct Holz 1", "unknown product 'Holz'"},
        {".addincomingproduct Brot -1", "need -1 is outside"},
        {".addincomingproduct Arbeiter 3", "product 'Arbeiter' is an input already"},
        {".setoutgoingproduct Kohle 1 1", "unknown product 'Kohle'"},
        {".setoutgoingproduct Brot -2 1", "quantity -2 is outside"},
        {".setoutgoingproduct Brot 1073741824 1", "quantity 1073741824 is outside"},
        {".addincomingproduct Brot 2000000000", "need 2000000000 is outside"},
        {".setoutgoingproduct Brot 2 -1", "price -1 is outside"},
        {".setaurarange -0.5", "aura range -0.5 is outside"},
        {".setproductivitybonus -5", "productivity bonus -5 is outside"},
        {".addtask t1", "task 't1' is queued already"},
        {".addtask \"\"", "task"},
    };
    // The snapshot taken here must still match after every refused line.
    const std::string before = BuildingFields(b);
    for (const auto& c : cases) {
        std::string r;
        EXPECT_FALSE(Tcl(std::string("/game/b/b") + c.line, &r)) << c.line;
        EXPECT_NE(std::string::npos, r.find(c.message)) << c.line << ": " << r;
    }
    EXPECT_EQ(before, BuildingFields(b));
    EXPECT_EQ(1, b->GetNumTasks());
    // The brush grows with every line, up to the longest string.
    std::string r;
    // 40000 + 30000 = 70000 exceeds 65535, so the second line is refused and the brush keeps its
    // 40000.
    ASSERT_TRUE(Tcl("/game/b/b.setwindowbrush [string repeat x 40000]"));
    EXPECT_FALSE(Tcl("/game/b/b.setwindowbrush [string repeat y 30000]", &r));
    EXPECT_NE(std::string::npos, r.find("window brush would be longer than 65535 characters")) << r;
    EXPECT_EQ(40000, b->GetWindowBrush().Length());
    // The same duplicates called directly in C++ are fatal checks rather than refused commands.
    X_EXPECT_FATAL(b->AddTask("t1"), "HasTask");
    X_EXPECT_FATAL(b->AddIncomingProduct(Of(Workers, 1)), "HasIncomingProduct");

    // With an event table, a task names one of its events: a click on the
    // building opens it.
    auto* events = static_cast<EventManager*>(xKernelServer::Instance()->New("eventmanager", "/game/events"));
    Event e;
    e.SetName(xString("t2"));
    events->AddEvent(e);
    EXPECT_FALSE(Tcl("/game/b/b.addtask nosuch", &r));
    EXPECT_NE(std::string::npos, r.find("there is no event 'nosuch'")) << r;
    EXPECT_TRUE(Tcl("/game/b/b.addtask t2"));
    EXPECT_EQ(2, b->GetNumTasks());
    events->Release();
}

namespace {
// What the kinds' own parts of a template must hold.
void KindDataRules(Building* b, const std::string& cls, const std::string& stem)
{
    // A market's template carries no outgoing product.
    if (cls == "market") {
        EXPECT_FALSE(b->HasOutgoingProduct()) << stem;
    }
    // A residence's outgoing product type stays 0.
    if (cls == "residence") {
        EXPECT_EQ(0, b->GetOutgoingProduct().GetType()) << stem;
        // Upgrades and downgrades of residences name specializations.
        for (const xString* key : {&b->GetUpgrade(), &b->GetDowngrade()}) {
            if (!key->IsEmpty()) {
                EXPECT_NE(StructureSpecialization::Unknown, StructureSpecialization::FromString(*key)) << stem;
            }
        }
    }
    // An exporter's transport type must be one that Exporter accepts.
    if (cls == "exporter") {
        EXPECT_TRUE(Exporter::ValidTransportType(static_cast<Exporter*>(b)->GetTransportType())) << stem;
    }
    if (cls == "renaconsumer") {
        ReNaConsumer* area = static_cast<ReNaConsumer*>(b);
        // Areas are placed at their first stage, whose points the level
        // never received.
        if (stem.substr(stem.size() - 3) == "_00") {
            EXPECT_EQ(0, area->GetNumConsumedPoints()) << stem;
        }
        // An area with an upgrade needs more than 0 points to reach it, and the upgrade's template
        // file must exist under data/buildings.
        if (area->HasUpgrade()) {
            EXPECT_GT(area->GetNumPointsForUpgrade(), 0) << stem;
            const std::string next = std::string(X_HOME_DIR) + "/data/buildings/" + area->GetUpgrade().Get() + ".x";
            EXPECT_TRUE(std::filesystem::exists(next)) << stem;
        }
    }
}
}

// Every file under data/buildings loads under its stem and saves back byte for byte.
TEST_F(BuildingTest, EveryShippedTemplateLoadsAndSavesItsOwnText)
{
    xtest::TempDir dir;
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(std::string(X_HOME_DIR) + "/data/buildings")) {
        files.push_back(e.path().string());
    }
    // Sorting gives a stable order of loading and of failure messages.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(55u, files.size());
    // Counts of building classes: contaminated areas, plain buildings, producers, and every other
    // building class together.
    int kinds[4] = {0, 0, 0, 0};
    for (const std::string& path : files) {
        const std::string stem = std::filesystem::path(path).stem().string();
        xRoot* loaded = ks->LoadAs(path.c_str(), stem.c_str());
        ASSERT_TRUE(loaded) << path;
        const std::string out = dir.File(stem + ".x");
        if (!loaded->IsA(ks->FindClass("building"))) {
            // Street pieces with their looks, bridges with their pieces' names,
            // and the plain structures that bridges are built of.
            ASSERT_TRUE(loaded->IsA(ks->FindClass("structure"))) << stem;
            ASSERT_TRUE(loaded->SaveAs(out.c_str()));
            EXPECT_EQ(xtest::ReadFile(path), xtest::ReadFile(out)) << stem;
            continue;
        }
        Building* b = static_cast<Building*>(loaded);
        EXPECT_STREQ(stem.c_str(), b->GetResourceName().Get());
        const std::string cls = b->GetClass()->GetName();
        // 16 + 8 + 3 + 16 = 43 buildings, which leaves 12 of the 55 files as structures that are
        // not buildings.
        kinds[cls == "contermination" ? 0 : cls == "building" ? 1 : cls == "producer" ? 2 : 3]++;
        if (cls == "contermination") {
            EXPECT_LT(b->GetProductivityInfluence(), 0.0f) << stem;
            // A contaminated area's specialization string starts with 'C'.
            EXPECT_EQ('C', StructureSpecialization::ToString(b->GetSpecialization())[0]) << stem;
        }
        if (cls == "building") {
            EXPECT_EQ(StructureSpecialization::Unknown, b->GetSpecialization()) << stem;
        }
        KindDataRules(b, cls, stem);
        // Every basic supply need is above 0; every sound is in the table.
        for (int i = 0; i < b->GetNumIncomingProducts(); i++) {
            // A basic supply need of 0 keeps a building idle, as an earlier test shows, so no
            // shipped template may hold one.
            if (Building::IsBasicSupply(b->GetIncomingProduct(i).GetType())) {
                EXPECT_GT(b->GetIncomingProduct(i).GetQuantity(), 0) << stem;
            }
        }
        for (AudioObject* s : {&b->GetIdleSound(), &b->GetWorkingSound(), &b->GetBuildSound(), &b->GetWreckSound(),
                               &b->GetDumbSound()}) {
            if (!s->GetSoundName().IsEmpty()) {
                // Each named sound must have an index in the audio table.
                EXPECT_GE(audio->FindSoundIndex(s->GetSoundName().Get()), 0) << stem;
            }
        }
        ASSERT_TRUE(b->SaveAs(out.c_str()));
        EXPECT_EQ(xtest::ReadFile(path), xtest::ReadFile(out)) << stem;
    }
    EXPECT_EQ(16, kinds[0]);
    EXPECT_EQ(8, kinds[1]);
    EXPECT_EQ(3, kinds[2]);
    EXPECT_EQ(16, kinds[3]);
}

// What a pupil reads over a structure a level places: its German name and
// one status line in a colour. Trees and rocks harm nothing: black, and
// that the wrecking ball can remove them. A contaminated area calls for the
// wrecking ball in red; a building of the economy, idle, asks for its street
// in red.
TEST_F(BuildingTest, EveryStructureALevelPlacesIsNamedAndSaysWhatClearsIt)
{
    // Builds an info line as the fixture expects it: "* " followed by the locale text for the key.
    auto line = [](const char* key) { return std::string("* ") + xLocaleServer::Instance()->GetLocaleText(key); };
    const std::string removable = line("Can be removed with the wrecking ball");
    ASSERT_EQ("* Kann mit der Abrissbirne entfernt werden (Men\xfc Wege und Abriss)", removable);
    const std::string clear = line("Clear it with the wrecking ball");
    ASSERT_NE(std::string::npos, clear.find("Abrissbirne"));
    const std::string street = line("Needs street connection!");
    const vector4 black(0.0f, 0.0f, 0.0f, 1.0f), red(1.0f, 0.0f, 0.0f, 1.0f);
    std::set<std::string> templates;
    // Collects the templates placed by testlevel_0 to testlevel_4; the set keeps each name once.
    for (int level = 0; level < 5; level++) {
        const std::string file = std::string(X_HOME_DIR "/levels/testlevel_") + std::to_string(level);
        // Captures the quoted template name at the start of a .makebuilding line.
        const std::regex placed("^\\.makebuilding \"([a-z0-9_]+)\"");
        std::istringstream in(xtest::ReadFile(file));
        std::smatch m;
        for (std::string text; std::getline(in, text);) {
            if (std::regex_search(text, m, placed)) templates.insert(m[1]);
        }
    }
    // More than 10 distinct templates must be placed.
    ASSERT_GT(templates.size(), 10u);
    // The empty class name matches no real class, so the third entry catches every other building,
    // whose status text need only contain the street line.
    struct Kind {
        const char* cls;
        std::string line;
        vector4 color;
        int seen;
    } kinds[] = {
        {"building", removable, black, 0},
        {"contermination", clear, red, 0},
        {"", street, red, 0},
    };
    for (const std::string& stem : templates) {
        SCOPED_TRACE(stem);
        const std::string path = std::string(X_HOME_DIR "/data/buildings/") + stem + ".x";
        xRoot* loaded = ks->LoadAs(path.c_str(), stem.c_str());
        ASSERT_TRUE(loaded && loaded->IsA(ks->FindClass("building")));
        Building* b = static_cast<Building*>(loaded);
        const std::string name = b->GetLocalizedName();
        EXPECT_NE("Unknown", name);
        EXPECT_EQ(std::string::npos, name.find("Localize")) << name;
        // Areas are checked for their name only.
        if (b->IsA(ks->FindClass("renaconsumer"))) continue;
        // Idle, so the buildings of the economy show the street line.
        b->SetState(Structure::Idle);
        vector4 color;
        const std::string text = b->GetStatusText(color).Get();
        // The status text begins with the name and a newline.
        EXPECT_EQ(0u, text.find(name + "\n")) << text;
        const std::string cls = b->GetClass()->GetName();
        Kind* kind = &kinds[2];
        for (Kind& k : kinds) {
            if (cls == k.cls) kind = &k;
        }
        kind->seen++;
        if (kind != &kinds[2]) {
            EXPECT_EQ(name + "\n" + kind->line, text);
        } else {
            EXPECT_NE(std::string::npos, text.find(kind->line)) << text;
        }
        EXPECT_EQ(kind->color, color) << text;
    }
    // Each kind must be seen at least twice across the levels.
    for (const Kind& k : kinds) EXPECT_GE(k.seen, 2) << k.line;
}

// The day's passes read a building's street channels from a copy kept in
// the building: a channel added in the passes, a fourth beyond the kept
// places and a list cleared by a new connection all count at once.
TEST_F(BuildingTest, RequestsReachTheStreetChannelsAsTheyAreNow)
{
    Building* b = Make("consumer", "school");
    // An input of 2 a day asks for a fill up to 4.
    b->AddIncomingProduct(Of(Bread, 2));
    std::vector<ProductDistributionChannel*> channels;
    for (const char* name : {"a", "b", "c", "d"}) channels.push_back(Channel(name));
    // Reads each channel's bread request, then clears them all, so each check sees only the latest
    // RequestProducts.
    auto requests = [&]() {
        std::vector<int> r;
        for (ProductDistributionChannel* ch : channels) r.push_back(ch->GetRequestQuantity(Product(Bread)));
        for (ProductDistributionChannel* ch : channels) ch->ClearRequests();
        return r;
    };
    Building::BeginDayPasses();
    // A channel added after BeginDayPasses still receives the request of 4.
    b->AddChannel(Ground::Street, channels[0]);
    b->RequestProducts(AllProducts);
    EXPECT_EQ((std::vector<int>{4, 0, 0, 0}), requests());
    for (int i = 1; i < 4; i++) b->AddChannel(Ground::Street, channels[i]);
    b->RequestProducts(AllProducts);
    EXPECT_EQ((std::vector<int>{4, 4, 4, 4}), requests());
    b->SetState(Structure::Idle);
    // Here ConnectToChannels leaves the idle building without channels, so the next request
    // reaches none.
    b->ConnectToChannels();
    b->RequestProducts(AllProducts);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), requests());
    Building::EndDayPasses();
    // After the passes only the newly added channel c is asked for 4.
    b->AddChannel(Ground::Street, channels[2]);
    b->RequestProducts(AllProducts);
    EXPECT_EQ((std::vector<int>{0, 0, 4, 0}), requests());
    b->Release();
    for (ProductDistributionChannel* ch : channels) ch->Release();
}
