//------------------------------------------------------------------------------
//  The infrastructure's yearly economy messages: products whose list price
//  fell to 60 percent of the first year's, and the change of the sales
//  revenue against the year before. A price table of three years: bread
//  100, 60, 61; cheese 0 and meat -10 in year 0, 5 after.
//------------------------------------------------------------------------------
#include "scholix/economyfixture.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gametime.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/ticker.h"
#include "scholix/economy/crctable.h"
#include "gui/xguitextview.h"
#include <gtest/gtest.h>

class YearlyEconomyTest : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        gt = static_cast<GameTime*>(ks->New("gametime", "/game/game/time"));
        GameMaster::SetDataFileList(kNoFiles, 0);
        gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
        const std::string prices = dir.File("prices.xml");
        xtest::WriteFile(prices, Workbook({{"Year", "Lohn", "Brot", "JA", "Kaese", "JA", "Fleisch", "JA"},
                                           {"0", "25", "100", "10", "0", "10", "-10", "10"},
                                           {"1", "25", "60", "10", "5", "10", "5", "10"},
                                           {"2", "25", "61", "10", "5", "10", "5", "10"}}));
        gm->LoadPrices(xString(prices.c_str()));
        ticker = static_cast<Ticker*>(ks->New("ticker", "/game/game/ticker"));
        xGuiTextView* view = static_cast<xGuiTextView*>(ks->New("xguitextview", "/gui/tickerview"));
        view->SetRect(xGuiRect(0.0f, 0.0f, 1000.0f, 100.0f));
        view->SetLineHeight(0.25f);
        ticker->SetTextView(view);
        statistics = static_cast<StatisticManager*>(ks->New("statisticmanager", "/game/game/statistic"));
        infra = static_cast<Infrastructure*>(ks->New("infrastructure", "/game/game/infrastructure"));
    }
    void TearDown() override
    {
        GameMaster::SetDataFileList(nullptr, 0);
        EconomyTest::TearDown();
    }
    // The year's figures into a stored snapshot, then the new year in the
    // given year of the clock; the messages it posted with their types.
    std::vector<std::pair<int, std::string>> Year(int year, int revenue, int wages, std::vector<int> sold)
    {
        StatisticSnapshot& s = statistics->GetCurrentSnapshot();
        s.SetAttribute(StatisticSnapshot::SalesRevenue, revenue);
        s.SetAttribute(StatisticSnapshot::Wages, wages);
        for (int type : sold) {
            Product p(type);
            p.SetQuantity(3);
            s.AddSoldProduct(p);
        }
        statistics->StoreSnapshot();
        gt->SetYear(year);
        const int before = ticker->GetNumLines();
        infra->OnNewYear();
        std::vector<std::pair<int, std::string>> out;
        for (int i = before; i < ticker->GetNumLines(); i++) {
            out.push_back({ticker->GetLine(i).type, ticker->GetLine(i).text.Get()});
        }
        return out;
    }
    typedef std::vector<std::pair<int, std::string>> Messages;
    enum { Bread = 9, Cheese = 10, Meat = 11 };

    static constexpr CrcTableEntry kNoFiles[1] = {{"", 0}};
    xtest::TempDir dir;
    GameTime* gt = nullptr;
    GameMaster* gm = nullptr;
    Ticker* ticker = nullptr;
    StatisticManager* statistics = nullptr;
    Infrastructure* infra = nullptr;
};

TEST_F(YearlyEconomyTest, NothingHappensWithoutASnapshot)
{
    statistics->GetCurrentSnapshot().SetAttribute(StatisticSnapshot::SalesRevenue, 1000);
    gt->SetYear(1);
    infra->OnNewYear();
    EXPECT_EQ(0, ticker->GetNumLines());
    EXPECT_EQ(0, infra->GetLastYearRevenue());
}

TEST_F(YearlyEconomyTest, ListPricesAndRevenueChangesAreReported)
{
    const std::string bread = Product(Bread).GetDisplayName().Get();
    const std::string decrease = "Unser Gewinn ist im letzten Monat massiv gesunken und betr\xe4gt jetzt ";
    // Bread at 60 against 100 is unprofitable; cheese and meat, whose
    // first price is 0 and -10, are never compared. The first revenue is
    // only stored.
    EXPECT_EQ((Messages{{2, "Die Produktion von '" + bread + "' wird unrentabel. Aktueller Listenpreis: 60."}}),
              Year(1, 1000, 0, {Bread, Cheese, Meat}));
    EXPECT_EQ(1000, infra->GetLastYearRevenue());
    // Bread at 61 is not; 1000 to 600 is a fall below 0.65.
    EXPECT_EQ((Messages{{2, decrease + "600."}}), Year(2, 600, 0, {Bread, Cheese, Meat}));
    EXPECT_EQ(600, infra->GetLastYearRevenue());
    // 600 to 1300 is more than double, with a profit of 1300 - 100.
    EXPECT_EQ((Messages{{0, "Rekordverd\xe4" "chtiger Einnahmenzuwachs, der Gesch\xe4" "ftsgewinn betrug 1200 im "
                            "letzten Monat!"}}),
              Year(2, 1300, 100, {}));
    // More than double again, but without a profit: no message.
    EXPECT_EQ(Messages{}, Year(2, 2700, 3000, {}));
    // A negative revenue compares by its size: 500 against 2700.
    EXPECT_EQ((Messages{{2, decrease + "-500."}}), Year(2, -500, 0, {}));
    // Nothing is compared against a stored revenue of 0 or less.
    EXPECT_EQ(Messages{}, Year(2, 10, 0, {}));
    EXPECT_EQ(10, infra->GetLastYearRevenue());
}
