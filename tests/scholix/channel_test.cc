//------------------------------------------------------------------------------
//  Product distribution channels.
//------------------------------------------------------------------------------
#include "scholix/economyfixture.h"
#include "scholix/productdistributionchannel.h"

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
