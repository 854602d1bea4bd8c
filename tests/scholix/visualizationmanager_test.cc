//------------------------------------------------------------------------------
//  The visualization manager: opening and closing with the game, the
//  counted calls, and the monthly targets per product type.
//------------------------------------------------------------------------------
#include "scholix/economyfixture.h"
#include "scholix/visualizationmanager.h"
#include "scholix/statisticmanager.h"
#include "scholix/renaturation.h"
#include "scholix/gametime.h"
#include "scholix/product.h"

class VisualizationManagerTest : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        ks->New("observer", "/game/game/observer");
        gt = static_cast<GameTime*>(ks->New("gametime", "/game/game/time"));
        stats = static_cast<StatisticManager*>(ks->New("statisticmanager", "/game/game/statistic"));
        rena = static_cast<Renaturation*>(ks->New("renaturation", "/game/game/renaturation"));
        vis = static_cast<VisualizationManager*>(ks->New("visualizationmanager", "/game/game/visualization"));
        ASSERT_TRUE(vis);
    }
    static Product Made(int type, int quantity)
    {
        Product p(type);
        p.SetQuantity(quantity);
        return p;
    }
    GameTime* gt = nullptr;
    StatisticManager* stats = nullptr;
    Renaturation* rena = nullptr;
    VisualizationManager* vis = nullptr;
};

TEST_F(VisualizationManagerTest, OpensClosesAndCountsTheGamesCalls)
{
    EXPECT_TRUE(vis->IsA("observerclient"));
    EXPECT_EQ(vis, VisualizationManager::Instance());
    EXPECT_FALSE(vis->IsOpen());
    vis->Open();
    EXPECT_TRUE(vis->IsOpen());
    X_EXPECT_FATAL(vis->Open(), "!this->isOpen");
    vis->Trigger();
    vis->Trigger();
    vis->Render();
    gt->SetMonth(5);
    vis->Refresh();
    vis->Close();
    X_EXPECT_FATAL(vis->Close(), "this->isOpen");
    const VisualizationManager::Calls& c = vis->GetCalls();
    EXPECT_EQ(1, c.open);
    EXPECT_EQ(1, c.close);
    EXPECT_EQ(2, c.trigger);
    EXPECT_EQ(1, c.render);
    EXPECT_EQ(1, c.refresh);
    EXPECT_EQ(1, c.newMonth);
    EXPECT_EQ(0, vis->GetNumTrainViz());
    EXPECT_EQ(0, vis->GetNumWaterViz());
    // One manager at a time; an open one closes as it goes.
    EXPECT_EQ(nullptr, ks->NewNoFail("visualizationmanager", "/game/game/second"));
    vis->Open();
    vis->Release();
    EXPECT_FALSE(VisualizationManager::HasInstance());
}

TEST_F(VisualizationManagerTest, MonthlyTargetsFollowProductionAndRenaturation)
{
    const int bread = Product::StringToType("Brot");
    const int cheese = Product::StringToType("Kaese");
    stats->AddProducedProduct(Made(bread, 24));
    stats->AddProducedProduct(Made(cheese, 1));
    rena->SetMaxPoints(100);
    rena->SetNumPointsInPool(40);
    rena->TakePoints(40);

    // Month 4: 24 / 4 * 6 = 36 gives 6; 1 / 4 * 6 = 1.5 gives round(1.22) = 1;
    // 40 % renaturation gives round(30) animals; nothing else is made.
    vis->OnNewMonth(4);
    EXPECT_EQ(6, vis->GetTarget(bread));
    EXPECT_EQ(1, vis->GetTarget(cheese));
    EXPECT_EQ(30, vis->GetTarget(3));
    EXPECT_EQ(0, vis->GetTarget(Product::StringToType("Fleisch")));

    // January without a closed year: only the renaturation keeps its animals.
    vis->OnNewMonth(1);
    EXPECT_EQ(0, vis->GetTarget(bread));
    EXPECT_EQ(30, vis->GetTarget(3));

    // January after a year: the year's figures over 12 months,
    // 24 / 12 * 6 = 12 gives round(3.46) = 3.
    stats->StoreSnapshot();
    vis->OnNewMonth(1);
    EXPECT_EQ(3, vis->GetTarget(bread));
    // The running period starts empty again.
    vis->OnNewMonth(2);
    EXPECT_EQ(0, vis->GetTarget(bread));
    X_EXPECT_FATAL(vis->GetTarget(Product::NumProducts), "productType");
}
