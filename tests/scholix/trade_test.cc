//------------------------------------------------------------------------------
//  Farms, markets and exporters: ground productivity, the market's stock
//  and daily sale, the exporter's border connection and texts; the
//  feedback on sales and the damped selling price.
//------------------------------------------------------------------------------
#include "scholix/kindsfixture.h"
#include "scholix/buildings/exporter.h"
#include "scholix/buildings/farm.h"
#include "scholix/buildings/market.h"
#include "support/xtestsupport.h"

// Each case gives the farm's four tiles a ground type before a new farm is made on them. The
// result is not the plain agrarian share: one agrarian tile among stone and water gives 1.0, while
// two agrarian tiles among grass give 0.625.
TEST_F(KindsTest, AFarmWorksWithTheShareOfAgrarianGround)
{
    struct {
        int ground[4];
        float expected;
    } cases[] = {
        {{Ground::Agrar, Ground::Agrar, Ground::Grass, Ground::Grass}, 0.625f},
        {{Ground::Stone, Ground::Water, Ground::Stone, Ground::Water}, 0.25f},
        {{Ground::Agrar, Ground::Stone, Ground::Water, Ground::Stone}, 1.0f},
        {{Ground::Grass, Ground::Grass, Ground::Grass, Ground::Grass}, 0.25f},
    };
    int n = 0;
    for (const auto& c : cases) {
        SetGround(4, 4, 4, 4, c.ground[0]);
        SetGround(4, 5, 4, 5, c.ground[1]);
        SetGround(5, 4, 5, 4, c.ground[2]);
        SetGround(5, 5, 5, 5, c.ground[3]);
        // Each case needs a new farm with its own name. The farm is made after the ground is set,
        // and n labels a failure with its case.
        Building* farm = Make("farm", ("farm" + std::to_string(n++)).c_str());
        EXPECT_FLOAT_EQ(c.expected, farm->GetGroundProductivity()) << n;
    }
    // Without a terrain the ground productivity stays.
    Farm* loose = static_cast<Farm*>(ks->New("farm", "/game/b/loose"));
    // This farm has a grid area but no terrain, so its ground productivity keeps 1.0.
    loose->SetGridArea(GridCoordinate(4, 4), GridCoordinate(5, 5));
    EXPECT_FLOAT_EQ(1.0f, loose->GetGroundProductivity());
    std::string r;
    // The lower limit must lie in [0, 1). Through the script command, both 1.0 and -0.1 fail and
    // return a message instead of a fatal error.
    for (const char* v : {"1.0", "-0.1"}) {
        EXPECT_FALSE(Tcl(std::string("/game/b/loose.setlowergroundinflucencelimit ") + v, &r)) << v;
        EXPECT_NE(std::string::npos, r.find("is outside 0 (inclusive) to 1 (exclusive)")) << r;
    }
    ASSERT_TRUE(Tcl("/game/b/loose.setlowergroundinflucencelimit 0.5; /game/b/loose.getlowergroundinflucencelimit", &r));
    EXPECT_EQ("0.5", r);
    // The C++ setter fails fatally on the same range rule that the script command reports as an
    // error.
    X_EXPECT_FATAL(loose->SetLowerGroundInfluenceLimit(1.0f), "limit >= 0.0f && limit < 1.0f");
}

// A market on one street channel that needs two workers.
class MarketTest : public KindsTest {
protected:
    void SetUp() override
    {
        KindsTest::SetUp();
        market = static_cast<Market*>(Make("market", "markt"));
        street = Channel("street");
        market->AddChannel(Ground::Street, street);
        market->AddIncomingProduct(Of(Workers, 2));
    }
    // Half the workers give a supply factor and a transport rate of 0.5.
    void Staff(int workers)
    {
        // The state is recomputed from the new worker stock. With 2 workers needed, 1 worker gives
        // the working state at rate 0.5.
        market->SetStockInQuantity(Workers, workers);
        market->SetState(market->ComputeWorkState());
    }
    Market* market = nullptr;
    ProductDistributionChannel* street = nullptr;
};

TEST_F(MarketTest, AMarketRequestsAndFetchesAtItsTransportRate)
{
    Staff(1);
    ASSERT_EQ(Structure::Working, market->GetState());
    EXPECT_FLOAT_EQ(0.5f, market->GetTransportRate());
    market->SetStockProduct("Getreide", 60);
    // The mask selects products by bit, so only grain is requested.
    market->RequestProducts(1 << Grain);
    // H((100 - 60) × 0.5) of grain; nothing else is in the mask.
    EXPECT_EQ(20, street->GetRequestQuantity(Of(Grain, 0)));
    EXPECT_EQ(0, street->GetRequestQuantity(Of(Bread, 0)));

    // One unit per type and call, only in the one-unit mode, recorded as
    // produced.
    street->AddProduct(Of(Grain, 5));
    // With 0 as the second argument nothing is taken. With 1, each call takes one unit of each
    // masked type: the stock goes 60 to 62, the street 5 to 3, and 2 are counted as produced.
    EXPECT_FALSE(market->FetchProducts(1 << Grain, 0));
    EXPECT_EQ(60, market->GetStockProduct(Grain).GetQuantity());
    EXPECT_TRUE(market->FetchProducts(1 << Grain, 1));
    EXPECT_TRUE(market->FetchProducts(1 << Grain, 1));
    EXPECT_EQ(62, market->GetStockProduct(Grain).GetQuantity());
    EXPECT_EQ(3, street->GetProductQuantity(Of(Grain, 0)));
    EXPECT_EQ(2, statistics->GetCurrentSnapshot().GetProducedProduct(Grain).GetQuantity());

    // It passes on H(quantity × rate), as far as requests go.
    street->ClearProducts();
    street->ClearRequests();
    // The request caps the offer: 62 × 0.5 = 31 would pass, but only the 10 requested leave, so
    // the stock goes 62 to 52.
    street->AddRequest(Of(Grain, 10));
    market->OfferProducts();
    EXPECT_EQ(10, street->GetProductQuantity(Of(Grain, 0)));
    EXPECT_EQ(52, market->GetStockProduct(Grain).GetQuantity());

    // A market's stock has no workers entry, so the key is refused fatally.
    X_EXPECT_FATAL(market->SetStockProduct("Arbeiter", 1), "Market::SetStockProduct\\(\\): Don't found product 'Arbeiter'");
}

TEST_F(MarketTest, AMarketThatDoesNotWorkTradesNothing)
{
    // Zero ground productivity makes even a fully staffed market idle, with transport rate 0.
    market->SetGroundProductivity(0.0f);
    Staff(2);
    ASSERT_EQ(Structure::Idle, market->GetState());
    EXPECT_FLOAT_EQ(0.0f, market->GetTransportRate());
    market->SetStockProduct("Brot", 10);
    street->AddProduct(Of(Bread, 5));
    street->AddRequest(Of(Bread, 5));
    market->RequestProducts(AllProducts);
    // The 5 is the request added just above; the idle market added none of its own.
    EXPECT_EQ(5, street->GetRequestQuantity(Of(Bread, 0)));
    // The idle market fetches nothing and offers nothing, so stock and street stay as they were.
    EXPECT_FALSE(market->FetchProducts(AllProducts, 1));
    market->OfferProducts();
    EXPECT_EQ(10, market->GetStockProduct(Bread).GetQuantity());
    EXPECT_EQ(5, street->GetProductQuantity(Of(Bread, 0)));
}

TEST_F(MarketTest, TheDailySaleKeepsHalfAStockOfGoodsThatAreNotMarketable)
{
    Staff(2);
    struct {
        const char* key;
        int type;
        int held;
        int sold;
    } cases[] = {
        {"Getreide", Grain, 70, 20},
        {"Getreide", Grain, 40, 0},
        {"Brot", Bread, 70, 70},
    };
    for (const auto& c : cases) {
        // Both stocks are cleared first, so only the case's product is held during the sale.
        market->SetStockProduct("Getreide", 0);
        market->SetStockProduct("Brot", 0);
        market->SetStockProduct(c.key, c.held);
        const int money = score->GetMoney();
        const int revenue = statistics->GetCurrentSnapshot().GetAttribute(StatisticSnapshot::SalesRevenue);
        market->ProduceProducts();
        const int earned = c.sold * gm->GetSellingPrice(c.type);
        EXPECT_EQ(c.held - c.sold, market->GetStockProduct(c.type).GetQuantity()) << c.key << c.held;
        EXPECT_EQ(money + earned, score->GetMoney()) << c.key << c.held;
        EXPECT_EQ(revenue + earned,
                  statistics->GetCurrentSnapshot().GetAttribute(StatisticSnapshot::SalesRevenue));
        if (c.sold > 0) {
            // After a sale, the stock's value holds that day's earnings.
            EXPECT_EQ(earned, market->GetStockProduct(c.type).GetValue());
        }
    }
    EXPECT_TRUE(market->IsSold());
    EXPECT_DOUBLE_EQ(100.0, market->GetLastSaleTime());
    // Goods without a price stay; renaturation points go to the pool the
    // same day and earn nothing.
    market->SetStockProduct("ReNa", 30);
    const int money = score->GetMoney();
    market->ProduceProducts();
    EXPECT_EQ(0, market->GetStockProduct(ReNa).GetQuantity());
    EXPECT_EQ(30, rena->GetNumPointsInPool());
    EXPECT_EQ(money, score->GetMoney());
}

// Two days of selling 10 bread each. The profit sound is requested on both days, but the bread
// sound only on the first. One ticker message results, and the snapshot sums to 20 sold.
TEST_F(MarketTest, SalesAreSummedAndTheFirstSaleIsAnnouncedOnce)
{
    Staff(2);
    const int bread = audio->FindSoundIndex("ProductBread");
    const int profit = audio->FindSoundIndex("BuildingProfit");
    ASSERT_GE(bread, 0);
    for (int day = 0; day < 2; day++) {
        audio->Trigger();
        market->SetStockProduct("Brot", 10);
        market->ProduceProducts();
        EXPECT_TRUE(audio->IsStartRequested(profit)) << day;
        EXPECT_EQ(0 == day, audio->IsStartRequested(bread)) << day;
    }
    EXPECT_EQ(1, ticker->GetNumWaitingMessages());
    const Product& sold = statistics->GetCurrentSnapshot().GetSoldProduct(Bread);
    EXPECT_EQ(20, sold.GetQuantity());
    EXPECT_EQ(20 * gm->GetSellingPrice(Bread), sold.GetValue());
    // Only the bread sale marks a first sale; cheese was never sold.
    EXPECT_TRUE(feedback->IsFirstSaleDone(Bread));
    EXPECT_FALSE(feedback->IsFirstSaleDone(Cheese));
    // ReportSale refuses a null building fatally.
    X_EXPECT_FATAL(feedback->ReportSale(nullptr, Bread), "building");
}

TEST_F(KindsTest, TheSellingPriceFallsWhenMoreSoldThanIsDemanded)
{
    // Bread in year 0: price 40, demand 1600.
    const int price = gm->GetSellingPrice(Bread);
    ASSERT_EQ(40, price);
    struct {
        int sold;
        int expected;
    } cases[] = {
        {1600, 40},    // not more than the demand
        {6000, 9},     // 1600 / 6000 × 0.9 × 40 = 9.6
        {4000, 14},    // 14.4
        {200000, 1},   // 0.288 becomes 1
    };
    for (const auto& c : cases) {
        statistics->AddSoldProduct(Of(Bread, c.sold));
        statistics->StoreSnapshot();
        EXPECT_EQ(c.expected, gm->GetSellingPrice(Bread)) << c.sold;
    }
    // An entry of 0 counts as nothing sold.
    statistics->AddSoldProduct(Of(Bread, 0));
    statistics->StoreSnapshot();
    EXPECT_EQ(40, gm->GetSellingPrice(Bread));
}

// The exporter has only a street channel, marked as reaching the border. Air, river and road count
// as connected, but rail does not. An unconnected type sets the colour's x part to 1, a connected
// one to 0.
TEST_F(KindsTest, AnExporterReachesTheBorderByItsTransport)
{
    Exporter* e = static_cast<Exporter*>(Make("exporter", "spedition"));
    EXPECT_TRUE(e->IsSingleton());
    ProductDistributionChannel* street = Channel("street");
    street->SetBorderConnected(true);
    e->AddChannel(Ground::Street, street);
    struct {
        const char* type;
        bool connected;
        const char* text;
    } cases[] = {
        {"air", true, "exports goods."},
        {"river", true, "exports goods."},
        {"road", true, "exports goods."},
        {"rail", false, "no rail connection to level border!"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Tcl(std::string("/game/b/spedition.settransporttype ") + c.type));
        EXPECT_EQ(c.connected, e->HasBorderConnection(e->GetTransportType())) << c.type;
        vector4 color(0.0f, 0.0f, 0.0f, 1.0f);
        const std::string text = e->GetStatusInfoLine(color).Get();
        EXPECT_NE(std::string::npos, text.find(xLocaleServer::Instance()->GetLocaleText(c.text))) << text;
        EXPECT_FLOAT_EQ(c.connected ? 0.0f : 1.0f, color.x) << c.type;
    }
    std::string r;
    // An unknown name fails the script command with a message and maps to InvalidTransportType.
    EXPECT_FALSE(Tcl("/game/b/spedition.settransporttype ship", &r));
    EXPECT_NE(std::string::npos, r.find("unknown transport type 'ship'")) << r;
    EXPECT_EQ(Exporter::InvalidTransportType, Exporter::StringToTransportType("ship"));

    // Exporting takes the border and the work state; an unsupplied
    // exporter is idle.
    ASSERT_TRUE(Tcl("/game/b/spedition.settransporttype air"));
    // Connecting to the channels records the border connection for the chosen transport type.
    e->ConnectToChannels();
    EXPECT_TRUE(e->GetBorderConnection());
    e->AddIncomingProduct(Of(Workers, 2));
    e->AddIncomingProduct(Of(Power, 1));
    e->SetStockInQuantity(Workers, 1);
    e->SetStockInQuantity(Power, 1);
    // One of two workers leaves the exporter idle. Its status line then reads "Needs" plus the
    // number and name of what is missing.
    EXPECT_EQ(Structure::Idle, e->ComputeWorkState());
    // Short of supply its "working" names what is missing, and how many.
    EXPECT_STREQ((std::string(xLocaleServer::Instance()->GetLocaleText("Needs")) + " 1 " +
                  Product(Workers).GetDisplayName().Get() + "!")
                     .c_str(),
                 e->GetStatusLine().Get());
    e->SetStockInQuantity(Workers, 2);
    EXPECT_EQ(Structure::Working, e->ComputeWorkState());
    // Exporting needs both the border connection and the working state set on it.
    e->SetState(Structure::Working);
    EXPECT_TRUE(e->IsExporting());
}

// The first sales are written as one name(flag) entry per product type, in type order, each ending
// with a comma. Parsing goes by position and ignores the names. Entries past the end are cleared.
// A text that fails to parse returns false and leaves the flags as they were.
TEST_F(KindsTest, FirstSalesRoundTripThroughTheirSavedText)
{
    Building* b = Make("market", "markt");
    // Type 3 shows up as ReNa(1) in the text, and Cheese as Kaese(1).
    feedback->ReportSale(b, 3);
    feedback->ReportSale(b, Cheese);
    const std::string text = feedback->FirstSalesToString().Get();
    EXPECT_EQ("Arbeiter(0),Strom(0),Wasser(0),ReNa(1),Gemuese(0),Getreide(0),Milchkuehe(0),Schweine(0),Kraeuter(0),"
              "Brot(0),Kaese(1),Fleisch(0),Medikamente(0),",
              text);
    // Positions count, keys do not; missing pieces clear.
    ASSERT_TRUE(feedback->FirstSalesFromString(xString("a(1),b(0),c(1)")));
    EXPECT_TRUE(feedback->IsFirstSaleDone(0));
    EXPECT_TRUE(feedback->IsFirstSaleDone(2));
    EXPECT_FALSE(feedback->IsFirstSaleDone(Cheese));
    // A broken text changes nothing.
    for (const char* broken : {"a(1),b,c(1)", "a(1(1)"}) {
        EXPECT_FALSE(feedback->FirstSalesFromString(xString(broken))) << broken;
        EXPECT_TRUE(feedback->IsFirstSaleDone(2)) << broken;
    }
    ASSERT_TRUE(feedback->FirstSalesFromString(xString(text.c_str())));
    EXPECT_EQ(text, feedback->FirstSalesToString().Get());
    // A new game forgets them.
    feedback->Open();
    EXPECT_FALSE(feedback->IsFirstSaleDone(Cheese));
    X_EXPECT_FATAL(feedback->Open(), "!this->isOpen");
}
