//------------------------------------------------------------------------------
//  Product distribution channels.
//------------------------------------------------------------------------------
#include "scholix/economyfixture.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/buildings/fetchwalk.h"
#include "scholix/buildings/statisticmanager.h"
#include <cmath>

namespace {
Product Of(int type, int quantity)
{
    Product p(type);
    p.SetQuantity(quantity);
    return p;
}
}

class ChannelTest : public EconomyTest {
protected:
    ProductDistributionChannel* New(const char* name)
    {
        std::string path = std::string("/game/game/infrastructure/channels/") + name;
        return static_cast<ProductDistributionChannel*>(ks->New("productdistributionchannel", path.c_str()));
    }
};

TEST_F(ChannelTest, EntriesStayAndClearingZeroesThem)
{
    ProductDistributionChannel* c = New("channel1");
    EXPECT_FALSE(c->IsBorderConnected());
    EXPECT_EQ(0, c->GetRequestQuantity(Of(4, 0)));
    EXPECT_EQ(0, c->GetProductQuantity(Of(4, 0)));

    c->AddRequest(Of(4, 3));
    c->AddRequest(Of(4, 2));
    c->AddProduct(Of(0, 7));
    EXPECT_EQ(5, c->GetRequestQuantity(Of(4, 99)));
    EXPECT_EQ(7, c->GetProductQuantity(Of(0, 0)));
    c->ClearRequests();
    c->ClearProducts();
    EXPECT_EQ(0, c->GetRequestQuantity(Of(4, 0)));
    EXPECT_EQ(1, c->GetNumRequestEntries());
    c->AddRequest(Of(4, 1));
    EXPECT_EQ(1, c->GetNumRequestEntries());
    EXPECT_EQ(1, c->GetRequestQuantity(Of(4, 0)));

    c->SetBorderConnected(true);
    EXPECT_TRUE(c->IsBorderConnected());
}

TEST_F(ChannelTest, TakingGivesWhatIsThere)
{
    ProductDistributionChannel* c = New("channel1");
    c->AddProduct(Of(9, 10));
    EXPECT_EQ(4, c->TakeProduct(Of(9, 4)));
    EXPECT_EQ(6, c->GetProductQuantity(Of(9, 0)));
    EXPECT_EQ(6, c->TakeProduct(Of(9, 20)));
    EXPECT_EQ(0, c->GetProductQuantity(Of(9, 0)));
    X_EXPECT_FATAL(c->TakeProduct(Of(9, 1)), "GetProductQuantity\\(v\\) > 0");
    X_EXPECT_FATAL(c->TakeProduct(Of(5, 1)), "GetProductQuantity\\(v\\) > 0");
}

TEST_F(ChannelTest, MergeSumsPerTypeAndLeavesTheOther)
{
    ProductDistributionChannel* a = New("channel1");
    ProductDistributionChannel* b = New("channel2");
    a->AddRequest(Of(4, 5));
    b->AddRequest(Of(0, 2));
    b->AddRequest(Of(4, 3));
    b->AddProduct(Of(11, 8));
    a->Merge(b);
    EXPECT_EQ(2, a->GetNumRequestEntries());
    EXPECT_EQ(8, a->GetRequestQuantity(Of(4, 0)));
    EXPECT_EQ(2, a->GetRequestQuantity(Of(0, 0)));
    EXPECT_EQ(8, a->GetProductQuantity(Of(11, 0)));
    EXPECT_EQ(3, b->GetRequestQuantity(Of(4, 0)));
    EXPECT_EQ(2, b->GetNumRequestEntries());
    EXPECT_EQ(8, b->GetProductQuantity(Of(11, 0)));
    X_EXPECT_FATAL(a->Merge(nullptr), "v != 0");
}

// The walk's rounds: one unit per record and turn from the first entry
// that has one; a record leaves after a turn that left it wanting nothing
// more, and a market takes its own stock only after its needs, leaving
// after a turn whose want ended even when the want would rise again.
TEST_F(ChannelTest, TheFetchWalkSharesUnitsInRoundsAndEndsRecordsByTheirLastTurn)
{
    ProductDistributionChannel* c1 = New("channel1");
    ProductDistributionChannel* c2 = New("channel2");
    ProductDistributionChannel* c3 = New("channel3");
    c1->AddProduct(Of(0, 5));
    c2->AddProduct(Of(0, 1));
    c3->AddProduct(Of(0, 1));
    c3->AddProduct(Of(5, 9));
    ProductDistributionChannel* const firstList[] = {c1};
    ProductDistributionChannel* const bothList[] = {c1, c2};
    ProductDistributionChannel* const marketList[] = {c3};
    const ChannelSpan first{firstList, 1}, both{bothList, 2}, market{marketList, 1};
    Product a = Of(0, 0), b = Of(0, 0), m = Of(0, 0), goods = Of(5, 0), met = Of(0, 2);
    // Needs of 4, 3, 1 and 2 units (factor 1, as basic supply).
    const Product needA = Of(0, 4), needB = Of(0, 3), needM = Of(0, 1), needMet = Of(0, 2), needGoods = Of(5, 9);
    int size = 4;
    float rate = 0.5f;
    // A market's units count as produced.
    auto* statistics = static_cast<StatisticManager*>(ks->New("statisticmanager", "/game/game/statistic"));

    FetchWalk walk;
    walk.Begin();
    walk.AddNeed(a, needA, 1, first);
    walk.End();
    walk.Begin();
    walk.AddNeed(b, needB, 1, both);
    walk.End();
    walk.Begin();
    walk.AddNeed(m, needM, 1, market);
    walk.AddMarketStock(goods, &size, &rate, market);
    walk.End();
    // A type no channel carries leaves no slot, a record without slots no
    // record; a need already met keeps its slot and takes nothing.
    walk.Begin();
    walk.AddNeed(goods, needGoods, 2, first);
    walk.End();
    walk.Begin();
    walk.AddNeed(met, needMet, 1, first);
    walk.End();
    EXPECT_EQ(4, walk.Size());
    walk.Run();

    // a and b share channel1 in turns; b falls back to channel2 once
    // channel1 is empty, a leaves with one unit still open.
    EXPECT_EQ(3, a.GetQuantity());
    EXPECT_EQ(3, b.GetQuantity());
    EXPECT_EQ(0, c1->GetProductQuantity(Of(0, 0)));
    EXPECT_EQ(0, c2->GetProductQuantity(Of(0, 0)));
    // Wants 2, 2, 1: the third unit ends the want of its turn, although
    // 3 units of 4 at rate 0.5 still want one more.
    EXPECT_EQ(1, m.GetQuantity());
    EXPECT_EQ(3, goods.GetQuantity());
    EXPECT_EQ(1, FetchWalk::Want(4, 3, 0.5f));
    EXPECT_EQ(6, c3->GetProductQuantity(Of(5, 0)));
    EXPECT_EQ(3, statistics->GetCurrentSnapshot().GetProducedProduct(5).GetQuantity());
    EXPECT_EQ(2, met.GetQuantity());

    // The same records run again on the stocks and figures of the moment,
    // as a walk recorded anew would: the met need is open again, the
    // market's rate has fallen to nothing.
    c1->AddProduct(Of(0, 2));
    met.SetQuantity(0);
    rate = 0.0f;
    walk.Run();
    EXPECT_EQ(4, a.GetQuantity());
    EXPECT_EQ(3, b.GetQuantity());
    EXPECT_EQ(1, met.GetQuantity());
    EXPECT_EQ(3, goods.GetQuantity());
    EXPECT_EQ(6, c3->GetProductQuantity(Of(5, 0)));
}

// The market's want rounds half up on every side of 0: a stock above its
// size wants less than nothing, and -0.5 rounds to 0.
TEST(FetchWalkWant, RoundsHalfUpLikeTheFloor)
{
    const struct {
        int size, quantity;
        float rate;
        int want;
    } cases[] = {
        {4, 3, 0.5f, 1},  {4, 4, 0.5f, 0},  {5, 4, 0.5f, 1},   {5, 2, 0.5f, 2},  {3, 4, 0.5f, 0},
        {2, 5, 0.5f, -1}, {1, 4, 0.5f, -1}, {1, 6, 0.5f, -2},  {0, 7, 0.1f, -1}, {10, 0, 0.25f, 3},
        {9, 0, 0.25f, 2}, {7, 0, 1.0f, 7},  {0, 7, 1.0f, -7},  {3, 0, 0.3f, 1},  {100000, 0, 0.75f, 75000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.want, FetchWalk::Want(c.size, c.quantity, c.rate)) << c.size << " " << c.quantity << " " << c.rate;
        EXPECT_EQ((int)std::floor((double)((float)(c.size - c.quantity) * c.rate) + 0.5),
                  FetchWalk::Want(c.size, c.quantity, c.rate));
    }
    // A sweep across the halves and their neighbours.
    for (int size = -20; size <= 20; size++) {
        for (float rate : {0.1f, 0.25f, 0.3f, 0.5f, 0.7f, 1.0f, 1.5f}) {
            EXPECT_EQ((int)std::floor((double)((float)size * rate) + 0.5), FetchWalk::Want(size, 0, rate));
        }
    }
}
