#ifndef TEST_TICKFIXTURE_H
#define TEST_TICKFIXTURE_H
//------------------------------------------------------------------------------
//  A running game's economy, headless: the game master with the shipped
//  prices and levels, the ticker shown in a view tall and wide enough to
//  keep every message on one line, the score, statistics, feedback and
//  event managers, the renaturation and the population, and the
//  infrastructure opened over the shipped templates with the 10 x 10 test
//  terrain as its level. Buildings, streets and their state are made with
//  the infrastructure's level operations.
//------------------------------------------------------------------------------
#include "scholix/worldfixture.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/tools/upgradebuilder.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/residence.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/buildings/population.h"
#include "scholix/economy/ticker.h"
#include "scholix/economy/crctable.h"
#include "gui/xguitextview.h"
#include <string>
#include <vector>

class TickTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The tools number their channels with the game object.
        ASSERT_TRUE(ks->New("game", "/game/thegame"));
        GameMaster::SetDataFileList(kNoFiles, 0);
        gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
        gm->LoadPrices(xString("data:tables/prices.xml"));
        ASSERT_TRUE(gm->LoadLevelSettings(xString("data:tables/level.xml")));
        ticker = static_cast<Ticker*>(ks->New("ticker", "/game/game/ticker"));
        view = static_cast<xGuiTextView*>(ks->New("xguitextview", "/gui/tickerview"));
        view->SetRect(xGuiRect(0.0f, 0.0f, 1000.0f, 100.0f));
        view->SetLineHeight(0.25f);
        ticker->SetTextView(view);
        score = static_cast<GameScore*>(ks->New("gamescore", "/game/game/score"));
        statistics = static_cast<StatisticManager*>(ks->New("statisticmanager", "/game/game/statistic"));
        ks->New("feedbackmanager", "/game/game/feedback");
        ks->New("eventmanager", "/game/game/event");
        rena = static_cast<Renaturation*>(ks->New("renaturation", "/game/game/renaturation"));
        rena->Open();
        population = static_cast<Population*>(ks->New("population", "/game/game/population"));
        gt->SetSystemTime(100.0);
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("levels", X_TEST_DATA_DIR "/terrain/"));
        infra = static_cast<Infrastructure*>(ks->New("infrastructure", "/game/game/infrastructure"));
        ASSERT_TRUE(infra);
        infra->Open();
        infra->SetLevelFileName(xString("levels:test10.x"));
        infra->LoadTerrain();
        registry = infra->GetStructureRegistry();
        techTree->Open();
    }
    void TearDown() override
    {
        GameMaster::SetDataFileList(nullptr, 0);
        WorldTest::TearDown();
    }

    // The clock's days run from 1, so a day count that is a whole number
    // of months is the 28th of the month before.
    void SetDayCount(int d)
    {
        int year = d / GameTimeStamp::DaysPerYear;
        int month = (d % GameTimeStamp::DaysPerYear) / GameTimeStamp::DaysPerMonth + 1;
        int day = d % GameTimeStamp::DaysPerMonth;
        if (0 == day) {
            day = GameTimeStamp::DaysPerMonth;
            if (0 == --month) {
                month = 12;
                year--;
            }
        }
        gt->SetYear(year);
        gt->SetMonth(month);
        gt->SetDay(day);
        ASSERT_EQ(d, gt->GetTimeStamp().GetDayCount());
    }

    // A building of the template on rows z0..z1, columns x0..x1.
    Building* Make(const char* tmpl, const char* name, const char* state, int z0, int x0, int z1, int x1)
    {
        infra->MakeBuilding(xString(tmpl), xString(name), xString("north"), xString(state), 100.0, z0, x0, z1, x1);
        Building* b = infra->FindBuilding(xString(name));
        EXPECT_TRUE(b) << name;
        return b;
    }
    // Street pieces along row z, columns x0..x1.
    void StreetRow(int z, int x0, int x1)
    {
        for (int x = x0; x <= x1; x++) infra->MakeStreet(xString("strasse"), xString("s"), z, x);
    }
    // Joins streets and buildings to their channels, as after a load.
    void Connect()
    {
        infra->UpdateAllNeighbours();
        infra->RebuildChannels();
        infra->RestoreAfterLoad();
    }
    ProductDistributionChannel* ChannelAt(int z, int x)
    {
        return infra->GetTerrain()->TileAt(GridCoordinate(z, x)).GetChannel(0);
    }
    static int StockIn(const Building* b, int type)
    {
        for (int i = 0; i < b->GetNumIncomingProducts(); i++) {
            if (type == b->GetIncomingProduct(i).GetType()) return b->GetStockIn(i).GetQuantity();
        }
        return -1;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < ticker->GetNumLines(); i++) lines.push_back(ticker->GetLine(i).text.Get());
        return lines;
    }
    std::vector<int> MessageTypes() const
    {
        std::vector<int> types;
        for (int i = 0; i < ticker->GetNumLines(); i++) types.push_back(ticker->GetLine(i).type);
        return types;
    }

    enum { Workers = 0, Power = 1, Water = 2, ReNa = 3, Grain = 5 };
    static constexpr CrcTableEntry kNoFiles[1] = {{"", 0}};
    GameMaster* gm = nullptr;
    Ticker* ticker = nullptr;
    xGuiTextView* view = nullptr;
    GameScore* score = nullptr;
    StatisticManager* statistics = nullptr;
    Renaturation* rena = nullptr;
    Population* population = nullptr;
    Infrastructure* infra = nullptr;
    StructureRegistry* registry = nullptr;
};

#endif
