//------------------------------------------------------------------------------
//  The feedback manager's visuals: which building state shows which
//  visual, the pools of timed visuals, the storage message, fire and auras,
//  and the commands that give the visuals their resources.
//------------------------------------------------------------------------------
#include "scholix/feedbackfixture.h"
#include "scholix/buildings/exporter.h"
#include "scholix/economy/gametimestamp.h"
#include "scholix/buildings/structureregistry.h"

class FeedbackVisualsTest : public FeedbackTest {
protected:
    void SetUp() override
    {
        FeedbackTest::SetUp();
        Quiet();
    }
    // No building qualifies for any visual: every state began after the
    // clock times the tests use, so no time threshold is reached.
    void Quiet()
    {
        for (xRoot* c = infra->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
            Building* b = static_cast<Building*>(c);
            b->SetNeedsStreetConnection(false);
            b->SetStateStartTime(kLater);
            b->SetLastSaleTime(0.0);
        }
        // The exporter exports nothing: it stays quiet only while idle.
        B("spedition")->SetStateAt(Structure::Idle, kLater);
    }
    static constexpr double kLater = 1000.0;
    // Objects rendered by one Render.
    int Render()
    {
        GfxObject::ResetNumRendered();
        fb->Render();
        return GfxObject::GetNumRendered();
    }
    Building* Extra(const char* templ, int i)
    {
        Building* b = BuildingTool()->CreateBuilding(xString(templ), xString((std::string("extra") + std::to_string(i)).c_str()));
        EXPECT_TRUE(b);
        b->SetNeedsStreetConnection(false);
        b->SetStateAt(Structure::Working, kLater);
        return b;
    }
};

TEST_F(FeedbackVisualsTest, EachBuildingStateShowsItsVisual)
{
    ASSERT_EQ(0, Render());
    Building* idle = B("rena");
    idle->SetStateStartTime(100.0);
    Building* street = B("baeckerei");
    street->SetNeedsStreetConnection(true);
    street->SetStateStartTime(100.0);
    struct Step {
        double clock;
        int rendered;
    } steps[] = {
        // The idle area after 2 s, the bakery without its street after 0.5 s.
        {100.4, 0},
        {100.6, 1},
        {102.0, 1},
        {102.1, 2},
    };
    for (const Step& s : steps) {
        SetClock(s.clock);
        EXPECT_EQ(s.rendered, Render()) << s.clock;
    }
    EXPECT_EQ(street->GetPosition(), fb->GetIdleVisualObject().GetPosition());
    EXPECT_EQ(102.1, fb->GetIdleVisualObject().GetTime());

    // A working exporter that exports nothing shows the idle visual too.
    Quiet();
    Building* exporter = B("spedition");
    exporter->SetStateAt(Structure::Working, kLater);
    ASSERT_FALSE(static_cast<Exporter*>(exporter)->IsExporting());
    EXPECT_EQ(1, Render());
    exporter->SetStateAt(Structure::Idle, kLater);

    // The first matching rule wins: a task hides the power-out, which
    // hides the strike, which hides the idle visual.
    Quiet();
    Building* house = B("haus");
    GameTimeStamp today = gameTime->GetTimeStamp();
    house->SetStrikeActive(true, today);
    EXPECT_EQ(1, Render());
    EXPECT_EQ(1, fb->GetNumVisualEvents(FeedbackManager::StrikeVisual));
    house->SetPowerOutActive(true, today);
    EXPECT_EQ(1, Render());
    EXPECT_EQ(0, fb->GetNumVisualEvents(FeedbackManager::StrikeVisual));
    EXPECT_EQ(house->GetPosition(), fb->GetPowerOutVisualObject().GetPosition());
    house->AddTask("task1");
    EXPECT_EQ(1, Render());
    EXPECT_EQ(1, fb->GetNumVisualEvents(FeedbackManager::TaskVisual));

    // Sales: a producer whose last sale lies within the last 3 s.
    Building* market = B("markt");
    market->SetLastSaleTime(gameTime->GetSystemTime() - 3.0);
    Render();
    EXPECT_EQ(1, fb->GetNumVisualEvents(FeedbackManager::SalesVisual));
    market->SetLastSaleTime(gameTime->GetSystemTime() - 3.01);
    Render();
    EXPECT_EQ(0, fb->GetNumVisualEvents(FeedbackManager::SalesVisual));
}

// Trees, rocks and contaminated areas stand idle for good and no street
// changes that: none of them gets the idle marker, however long it has
// stood, while a renaturation area idle as long and a wind turbine without
// its street do.
TEST_F(FeedbackVisualsTest, NothingTheWreckingBallClearsGetsTheIdleMarker)
{
    struct Case {
        const char* templ;
        int state;
        int rendered;
    } cases[] = {
        {"baum_savannengruppe_1", Structure::Idle, 0},
        {"felsbrocken_1", Structure::Idle, 0},
        {"c_fleck01_01", Structure::Idle, 0},
        {"c_mine01", Structure::Working, 0},
        {"rena01_00", Structure::Idle, 1},
        {"windrad", Structure::Working, 1},
    };
    int i = 0;
    for (const Case& c : cases) {
        Quiet();
        Building* b = Extra(c.templ, i++);
        b->SetNeedsStreetConnection(true);
        b->SetStateAt(c.state, 50.0);
        EXPECT_EQ(c.rendered, Render()) << c.templ;
    }
}

TEST_F(FeedbackVisualsTest, TimedVisualsKeepTheirStartAndTheirPoolsLimitThem)
{
    GameTimeStamp today = gameTime->GetTimeStamp();
    Building* house = B("haus");
    house->AddTask("task1");
    SetClock(100.0);
    Render();
    SetClock(101.5);
    Render();
    EXPECT_EQ(1.5, fb->GetPoolObject(FeedbackManager::TaskVisual, 0).GetTime());
    // A building that stops qualifying starts anew when it qualifies again.
    house->RemoveTask("task1");
    Render();
    house->AddTask("task1");
    SetClock(103.0);
    Render();
    EXPECT_EQ(0.0, fb->GetPoolObject(FeedbackManager::TaskVisual, 0).GetTime());
    house->RemoveTask("task1");

    // Nine strikes show eight visuals, seventeen sales sixteen.
    for (int i = 0; i < 9; i++) Extra("windrad", i)->SetStrikeActive(true, today);
    EXPECT_EQ(8, Render());
    EXPECT_EQ(9, fb->GetNumVisualEvents(FeedbackManager::StrikeVisual));
    for (xRoot* c = infra->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
        static_cast<Building*>(c)->SetStrikeActive(false, today);
    }
    for (int i = 0; i < 17; i++) Extra("gaertnerei", 100 + i)->SetLastSaleTime(gameTime->GetSystemTime());
    EXPECT_EQ(16, Render());
    EXPECT_EQ(17, fb->GetNumVisualEvents(FeedbackManager::SalesVisual));
}

TEST_F(FeedbackVisualsTest, TheStorageMessageIsSpacedByFortySecondsOfRealTime)
{
    Building* farm = B("farm");
    ASSERT_TRUE(farm->HasOutgoingProduct());
    farm->SetStockOutQuantity(2 * farm->GetOutgoingProduct().GetQuantity());
    ASSERT_TRUE(farm->IsStockOutFull());
    farm->SetStateStartTime(90.0);
    const std::string text = L("Our storage capacity is limited! We need more markets to sell our products.");
    Ticker* ticker = Ticker::Instance();
    auto count = [&]() {
        int n = 0;
        for (int i = 0; i < ticker->GetNumWaitingMessages(); i++) n += (text == ticker->GetWaitingMessage(i).text.Get());
        for (int i = 0; i < ticker->GetNumLines(); i++) n += (text == ticker->GetLine(i).text.Get());
        return n;
    };
    EXPECT_EQ(-1.0, fb->GetLastStorageWarning());
    struct Step {
        double real;
        int messages;
    } steps[] = {{0.0, 0}, {38.9, 0}, {39.0, 1}, {1000.0, 2}, {1010.0, 2}, {1039.9, 2}, {1040.0, 3},
                 {1079.0, 3}, {1080.0, 4}};
    for (const Step& s : steps) {
        SetRealTime(s.real);
        Render();
        EXPECT_EQ(s.messages, count()) << s.real;
    }
    // Not while the store has been full for 5 s of game time or less.
    farm->SetStateStartTime(gameTime->GetSystemTime() - 5.0);
    SetRealTime(2000.0);
    Render();
    EXPECT_EQ(4, count());
}

TEST_F(FeedbackVisualsTest, FireVisualsMatchTheFootprintDirectlyOrCrosswise)
{
    ASSERT_TRUE(Tcl("/game/game/feedback.setfirevisual fire23 2 3; /game/game/feedback.setfirevisual fire11 1 1"));
    ASSERT_TRUE(Tcl("/game/game/feedback.setfirevisual fire23b 2 3"));
    EXPECT_EQ(2, fb->GetNumFireVisuals());
    std::string r;
    ASSERT_TRUE(Tcl("/game/game/feedback.getfirevisual 2 3", &r));
    EXPECT_EQ("fire23b", r);
    ASSERT_TRUE(Tcl("/game/game/feedback.getfirevisual 3 2", &r));
    EXPECT_EQ("", r);
    EXPECT_FALSE(Tcl("/game/game/feedback.setfirevisual bad 0 3"));

    GameTimeStamp today = gameTime->GetTimeStamp();
    Building* market = B("markt");   // 2 x 3
    market->SetFirePoints(1000, true, today);
    SetClock(120.0);
    EXPECT_EQ(1, Render());
    EXPECT_EQ(0.0f, fb->GetFireVisualObject(0).GetRotation().y);
    EXPECT_EQ(120.0, fb->GetFireVisualObject(0).GetTime());
    EXPECT_EQ(market->GetPosition(), fb->GetFireVisualObject(0).GetPosition());
    market->SetFootprint(3, 2);
    EXPECT_EQ(1, Render());
    EXPECT_NEAR(1.5707964f, fb->GetFireVisualObject(0).GetRotation().y, 1e-6f);
    market->SetFootprint(3, 3);
    EXPECT_EQ(0, Render());
}

TEST_F(FeedbackVisualsTest, AurasShowWithTheBuildingToolOrTheFireDepartmentAuras)
{
    Building* fire = B("feuerwehr");
    fire->SetAuraVisible(true);
    EXPECT_EQ(0, Render());
    BuildingTool()->StartBuild("windrad");
    BuildingTool()->SetBuildAreaValid(true);
    EXPECT_EQ(1, Render());
    GfxObject& aura = fb->GetAuraVisualObject();
    vector3 p = fire->GetPosition();
    EXPECT_EQ(vector3(p.x, p.y + 0.25f, p.z), aura.GetPosition());
    const float d = 2.0f * fire->GetAuraRange();
    EXPECT_EQ(vector3(d, 1.0f, d), aura.GetScale());
    BuildingTool()->CancelBuild();
}

TEST_F(FeedbackVisualsTest, CommandsSetAndReturnTheResources)
{
    struct Case {
        const char* set;
        const char* get;
    } cases[] = {
        {"setidlevisual", "getidlevisual"},       {"settaskvisual", "gettaskvisual"},
        {"setsalesvisual", "getsalesvisual"},     {"setstrikevisual", "getstrikevisual"},
        {"setpoweroutvisual", "getpoweroutvisual"},
    };
    for (const Case& c : cases) {
        std::string r;
        ASSERT_TRUE(Tcl(std::string("/game/game/feedback.") + c.set + " res_" + c.set)) << c.set;
        ASSERT_TRUE(Tcl(std::string("/game/game/feedback.") + c.get, &r));
        EXPECT_EQ(std::string("res_") + c.set, r);
    }
    // Every pool object got the resource.
    EXPECT_STREQ("res_setsalesvisual", fb->GetPoolObject(FeedbackManager::SalesVisual, 15).GetResourceName().Get());
    EXPECT_STREQ("res_setstrikevisual", fb->GetPoolObject(FeedbackManager::StrikeVisual, 7).GetResourceName().Get());
    // One aura visual whatever the kind.
    std::string r;
    ASSERT_TRUE(Tcl("/game/game/feedback.setauravisual fire disc; /game/game/feedback.getauravisual water", &r));
    EXPECT_EQ("disc", r);
    ASSERT_TRUE(Tcl("/game/game/feedback.setauravisual anything disc2; /game/game/feedback.getauravisual fire", &r));
    EXPECT_EQ("disc2", r);
}
