//------------------------------------------------------------------------------
//  The visualization manager: opening and closing with the game and the
//  monthly targets per product type.
//------------------------------------------------------------------------------
#include "scholix/economyfixture.h"
#include "scholix/flow/visualizationmanager.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/product.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/crctable.h"
#include <climits>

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

TEST_F(VisualizationManagerTest, OpensAndClosesOnceAtATime)
{
    EXPECT_TRUE(vis->IsA("observerclient"));
    EXPECT_EQ(vis, VisualizationManager::Instance());
    EXPECT_FALSE(vis->IsOpen());
    vis->Open();
    EXPECT_TRUE(vis->IsOpen());
    X_EXPECT_FATAL(vis->Open(), "!this->isOpen");
    gt->SetMonth(5);
    vis->Refresh();
    vis->Close();
    X_EXPECT_FATAL(vis->Close(), "this->isOpen");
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

namespace {
const CrcTableEntry kManagerNoFiles[1] = {{"", 0}};
}

TEST_F(VisualizationManagerTest, VisualizationsFollowTheirTargetsWithinTheLimits)
{
    GameMaster::SetDataFileList(kManagerNoFiles, 0);
    GameMaster* gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
    xtest::TempDir dir;
    // Bread goes by lorry; cheese only by train, meat only by boat; grain
    // needs vegetables produced; herbs show only in level 2, drugs only in
    // level 0 (the game's level); animals come with 30 % renaturation.
    xtest::WriteFile(dir.File("pv.xml"),
                     Workbook({{"Produkt", "ResourceName", "Fahrbahn", "Abstand", "Geschwindigkeit", "Ben\xc3\xb6tigt",
                                "ReNa Prozent", "Level", "Sound"},
                               {"Beschreibung", "", "", "", "", "", "", "", ""},
                               {"Brot", "lkw", "Street", "0", "1", "", "", "", ""},
                               {"Kaese", "zug", "Track", "0", "1", "", "", "", ""},
                               {"Fleisch", "boot", "Water", "0", "1", "", "", "", ""},
                               {"Getreide", "lkw", "Street", "0", "1", "Gemuese", "", "", ""},
                               {"Kraeuter", "flieger", "Air", "0", "1", "", "", "2", ""},
                               {"Medikamente", "flieger", "Air", "0", "1", "", "", "0", ""},
                               {"ReNa", "voegel", "Nature", "0", "1", "", "30", "-1", ""}}));
    gm->LoadProductVisualizations(xString(dir.File("pv.xml").c_str()));
    const char* const keys[] = {"Brot", "Kaese", "Fleisch", "Getreide", "Kraeuter", "Medikamente"};
    for (const char* k : keys) stats->AddProducedProduct(Made(Product::StringToType(k), 24));
    rena->SetMaxPoints(100);
    rena->SetNumPointsInPool(40);
    rena->TakePoints(40);
    vis->Open();

    struct Row {
        const char* product;
        int target, live;
    };
    auto check = [&](const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.product);
            const int type = Product::StringToType(r.product);
            EXPECT_EQ(r.target, vis->GetTarget(type));
            EXPECT_EQ(r.live, vis->GetNumVisualizations(type));
        }
    };
    vis->OnNewMonth(4);
    check({{"Brot", 6, 6}, {"Kaese", 6, 5}, {"Fleisch", 6, 2}, {"Getreide", 6, 0}, {"Kraeuter", 6, 0},
           {"Medikamente", 6, 6}, {"ReNa", 30, 30}});
    EXPECT_EQ(5, vis->GetNumTrainViz());
    EXPECT_EQ(2, vis->GetNumWaterViz());
    EXPECT_EQ(ProductVisualizationDescription::Nature, vis->GetVisualization(3, 0)->GetDescription().GetDriveWayType());

    // Vegetables made: grain gets its lorries. With 20 % renaturation the
    // animals' target falls to 15.
    stats->AddProducedProduct(Made(Product::StringToType("Gemuese"), 1));
    rena->RemoveLevelPoints(20);
    vis->OnNewMonth(6);
    check({{"Brot", 5, 5}, {"Getreide", 5, 5}, {"Kraeuter", 5, 0}, {"Kaese", 5, 5}, {"ReNa", 15, 15}});

    // Fewer: the newest go, and free the trains and boats they held.
    vis->OnNewMonth(12);
    check({{"Kaese", 3, 3}, {"Fleisch", 3, 2}, {"ReNa", 15, 15}});
    EXPECT_EQ(3, vis->GetNumTrainViz());
    vis->RemoveVisualization(Product::StringToType("Fleisch"), 1);
    EXPECT_EQ(1, vis->GetNumWaterViz());
    X_EXPECT_FATAL(vis->RemoveVisualization(Product::StringToType("Fleisch"), 1), "prodVisuals");
    // Animals gone below their target are not replaced under 30 %.
    for (int i = 0; i < 5; i++) vis->RemoveVisualization(3, 0);
    vis->OnNewMonth(12);
    check({{"ReNa", 15, 10}, {"Fleisch", 3, 2}});

    vis->Close();
    EXPECT_EQ(0, vis->GetNumVisualizations(3));
    EXPECT_EQ(0, vis->GetNumTrainViz());
    EXPECT_EQ(0, vis->GetNumWaterViz());
    gm->Release();
    GameMaster::SetDataFileList(nullptr, 0);
}

// The script commands refuse what they cannot do instead of ending the
// program.
TEST_F(VisualizationManagerTest, ScriptCommandsRefuseBadCalls)
{
    auto call = [&](const char* name, const char* arg, std::string* error, xArg* out = nullptr) {
        xCmdProto* proto = vis->GetClass()->FindCmdByName(name);
        EXPECT_TRUE(proto) << name;
        if (!proto) return false;
        xCmd* cmd = proto->NewCmd();
        if (arg) cmd->In()->SetS(arg);
        const bool ok = vis->Dispatch(cmd);
        *error = cmd->GetError();
        if (out) *out = *cmd->Out();
        proto->RelCmd(cmd);
        return ok;
    };
    std::string error;
    EXPECT_FALSE(call("createvisualization", "Gemuese", &error));
    EXPECT_EQ("the visualization manager is not open", error);
    vis->Open();
    for (const char* bad : {"", "Bread", "ReNa2"}) {
        EXPECT_FALSE(call("createvisualization", bad, &error)) << bad;
        EXPECT_EQ("a product key is needed", error);
        EXPECT_FALSE(call("getnumvisualizations", bad, &error)) << bad;
    }
    // Without a game master there is no description to make one from.
    xArg out;
    EXPECT_TRUE(call("createvisualization", "Gemuese", &error, &out));
    EXPECT_FALSE(out.GetB());
    EXPECT_TRUE(call("getnumvisualizations", "Gemuese", &error, &out));
    EXPECT_EQ(0, out.GetI());
    // No terrain: nothing to drive on.
    EXPECT_FALSE(call("trigger", nullptr, &error));
    vis->Close();
}

// What a saved game's statistic may hold, from nothing to the int limit,
// makes at most MaxVisualizations of a product: a quantity near the limit
// asks for tens of thousands by the root alone. The towns of the levels
// stay below the bound, and there the targets are as before.
TEST_F(VisualizationManagerTest, TargetsAndVisualizationsStayWithinTheBound)
{
    const int max = VisualizationManager::MaxVisualizations;
    const int bread = Product::StringToType("Brot");
    struct Case {
        int quantity, month;
        // January reads the year just closed, over twelve months.
        bool closedYear;
        int target;
    } cases[] = {
        {0, 6, false, 0},
        {24, 4, false, 6},
        // 10000 / 6 * 6 = 10000: exactly the bound; a little more is cut.
        {10000, 6, false, max},
        {10201, 6, false, max},
        {INT_MAX, 2, false, max},
        {INT_MAX, 12, false, max},
        {INT_MAX, 1, true, max},
    };
    GameMaster::SetDataFileList(kManagerNoFiles, 0);
    GameMaster* gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
    xtest::TempDir dir;
    xtest::WriteFile(dir.File("pv.xml"),
                     Workbook({{"Produkt", "ResourceName", "Fahrbahn", "Abstand", "Geschwindigkeit", "Ben\xc3\xb6tigt",
                                "ReNa Prozent", "Level", "Sound"},
                               {"Beschreibung", "", "", "", "", "", "", "", ""},
                               {"Brot", "lkw", "Street", "0", "1", "", "", "", ""},
                               {"ReNa", "voegel", "Nature", "0", "1", "", "", "-1", ""}}));
    gm->LoadProductVisualizations(xString(dir.File("pv.xml").c_str()));
    // The animals at full renaturation: the most the percentage gives.
    rena->SetMaxPoints(100);
    rena->SetNumPointsInPool(100);
    rena->TakePoints(100);
    vis->Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quantity) + " in month " + std::to_string(c.month));
        stats->GetCurrentSnapshot() = StatisticSnapshot();
        stats->AddProducedProduct(Made(bread, c.quantity));
        if (c.closedYear) stats->StoreSnapshot();
        vis->OnNewMonth(c.month);
        EXPECT_EQ(c.target, vis->GetTarget(bread));
        EXPECT_EQ(c.target, vis->GetNumVisualizations(bread));
        EXPECT_EQ(75, vis->GetTarget(Product::ReNa));
        EXPECT_EQ(75, vis->GetNumVisualizations(Product::ReNa));
    }
    // Made one by one, as a script may, they stop at the bound too.
    EXPECT_FALSE(vis->CreateVisualization(bread));
    EXPECT_EQ(max, vis->GetNumVisualizations(bread));
    EXPECT_TRUE(vis->CreateVisualization(Product::ReNa));
    vis->Close();
    gm->Release();
    GameMaster::SetDataFileList(nullptr, 0);
}
