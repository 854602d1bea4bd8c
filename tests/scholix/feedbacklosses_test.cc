//------------------------------------------------------------------------------
//  The feedback manager's loss warnings and the end of the game.
//------------------------------------------------------------------------------
#include "scholix/feedbackfixture.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/statisticsnapshot.h"

class FeedbackLossTest : public FeedbackTest {
protected:
    static int Occurrences(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) n++;
        return n;
    }
    // One year's snapshot: its operating result and money.
    void Year(int result, int money)
    {
        StatisticSnapshot s;
        s.SetAttribute(StatisticSnapshot::SalesRevenue, result > 0 ? result : 0);
        s.SetAttribute(StatisticSnapshot::MaintenanceCosts, result < 0 ? -result : 0);
        s.SetAttribute(StatisticSnapshot::Money, money);
        ASSERT_EQ(result, s.GetOperatingResult());
        StatisticManager::Instance()->AddSnapshot(s.ToString());
        fb->OnNewYear();
    }
    int Count(const char* key)
    {
        const std::string text = L(key);
        Ticker* t = Ticker::Instance();
        int n = 0;
        for (int i = 0; i < t->GetNumWaitingMessages(); i++) n += (text == t->GetWaitingMessage(i).text.Get());
        for (int i = 0; i < t->GetNumLines(); i++) n += (text == t->GetLine(i).text.Get());
        return n;
    }
};

TEST_F(FeedbackLossTest, TheEndComesInYear49)
{
    gameTime->SetYear(48);
    EXPECT_FALSE(fb->IsGameOver());
    gameTime->SetYear(49);
    EXPECT_TRUE(fb->IsGameOver());
}

TEST_F(FeedbackLossTest, WithoutAGuiTheWarningsAreLoggedAndCountAsAnswered)
{
    GameMaster::Instance()->SetBadSnapshotsPerWarning(2);
    // Loss years 1..6: warnings in years 2, 4 and 6; a profitable year
    // between resets count and level.
    struct Step {
        int result;
        int money;
        int level;
        bool warning;
    } steps[] = {{-100, -10, 0, false}, {-100, -10, 1, true},  {50, -10, 0, false},
                 {-100, -10, 0, false}, {-100, -10, 1, true},  {-100, -10, 1, false},
                 {-100, -10, 2, true},  {-100, -10, 2, false}, {-100, -10, 3, true}};
    int year = 0;
    int warnings = 0;
    for (const Step& s : steps) {
        year++;
        Year(s.result, s.money);
        EXPECT_EQ(s.level, fb->GetLossWarningLevel()) << year;
        // With no box to wait for, the warning is logged and the game goes
        // on.
        if (s.warning) warnings++;
        EXPECT_EQ(warnings, Occurrences(log.text, "FeedbackManager: ")) << year;
        EXPECT_FALSE(game->IsPaused()) << year;
    }
    EXPECT_EQ(8, Count("the company makes loss"));
    EXPECT_TRUE(log.Has(L("Thats it! We must close the company!").c_str())) << log.text;
    EXPECT_TRUE(fb->IsGameOver());
    // The level is recomputed from the statistics after a load.
    GameMaster::Instance()->SetBadSnapshotsPerWarning(3);
    fb->UpdateLossWarningLevel();
    EXPECT_EQ(2, fb->GetLossWarningLevel());
}
