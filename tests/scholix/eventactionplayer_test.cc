//------------------------------------------------------------------------------
//  The event action player: tickers, money, the economy's adjustments,
//  fire, strike and blackout, composing narrator messages, and the actions
//  that go to the application running the game.
//------------------------------------------------------------------------------
#include "scholix/eventrunfixture.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/statisticsnapshot.h"
#include "scholix/flow/gamehost.h"
#include <string>
#include <vector>

// Each test starts with the player opened over the fixture's game, so Play can run at once.
class ActionPlayerTest : public EventRunTest {
protected:
    void SetUp() override
    {
        EventRunTest::SetUp();
        // Opening also seeds the player's die from the game clock, which is why the seeding test
        // closes the player and reopens it after setting the clock.
        OpenPlayer();
    }
    EventActionPlayer& Player() { return em->GetPlayer(); }
    // Parses the cell into actions and plays them as the given list kind, pre-actions by default;
    // the kind decides the ticker type.
    void Play(const char* cell, int kind = EventActionPlayer::PreActions) { Player().Play(Actions(cell), kind); }
    int Booked(int attribute) { return statistics->GetCurrentSnapshot().GetAttribute(attribute); }
};

TEST_F(ActionPlayerTest, TickerTypesFollowTheKindOfTheList)
{
    Play("ticker=vorher", EventActionPlayer::PreActions);
    Play("ticker=gut", EventActionPlayer::PositiveActions);
    Play("ticker=schlecht", EventActionPlayer::NegativeActions);
    EXPECT_EQ((std::vector<std::string>{"vorher", "gut", "schlecht"}), Messages());
    // Ticker types by list kind: pre-actions give 1, positive actions 0 and negative actions 2.
    EXPECT_EQ((std::vector<int>{1, 0, 2}), MessageTypes());
    // Tickers go out at once, so nothing stays queued and the player is idle afterwards.
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(0, Player().GetNumQueuedMessages());
}

TEST_F(ActionPlayerTest, PlayerMoneyBooksAndAnnouncesReceivedOrLost)
{
    // The cases run in order against one score, so money and the booked totals accumulate: 500,
    // then 500 - 300 = 200, then unchanged.
    struct {
        const char* cell;
        int money, received, lost;
        const char* line;
        int type;
    } cases[] = {
        {"playermoney=500", 500, 500, 0, "500 Geld erhalten.", 0},
        {"playermoney=-300", 200, 500, 300, "300 Geld verloren.", 2},
        {"playermoney=0", 200, 500, 300, "0 Geld verloren.", 2},
    };
    for (const auto& c : cases) {
        Play(c.cell, EventActionPlayer::PositiveActions);
        EXPECT_EQ(c.money, score->GetMoney()) << c.cell;
        EXPECT_EQ(c.received, Booked(StatisticSnapshot::MoneyReceived)) << c.cell;
        EXPECT_EQ(c.lost, Booked(StatisticSnapshot::MoneyLost)) << c.cell;
        EXPECT_EQ(c.line, Messages().back()) << c.cell;
        // The announcement type follows the sign, not the list: all three run as positive actions,
        // yet a loss gets type 2, and zero counts as a loss.
        EXPECT_EQ(c.type, MessageTypes().back()) << c.cell;
    }
}

TEST_F(ActionPlayerTest, EconomyActionsReachTheGameMaster)
{
    // The indices checked below are the ones the player maps these product and knowledge tokens
    // to.
    Play("production=Getreide+20;demand=Brot-2;price=Brot+3;residence=-4;knowledge=Genetik+3;deliver=UNWasserbericht",
         EventActionPlayer::PositiveActions);
    EXPECT_EQ(20, gm->GetProductionChange(5));
    EXPECT_EQ(-2, gm->GetDemandChange(9));
    EXPECT_EQ(3, gm->GetPriceChange(9));
    EXPECT_EQ(-4, gm->GetResidenceQuality());
    EXPECT_EQ(3, gm->GetKnowledge(3));
    EXPECT_TRUE(gm->IsCommunicationAvailable(xString("UNWasserbericht")));
}

TEST_F(ActionPlayerTest, TextAndAudioMakeOneMessageWhileTheTickerGoesAtOnce)
{
    Clock(40.0);
    // The ticker appears at once, while text and audio together form one queued narrator message.
    Play("ticker=Achtung;text=Hallo;audio=sprecher1");
    EXPECT_EQ((std::vector<std::string>{"Achtung"}), Messages());
    ASSERT_EQ(1, Player().GetNumQueuedMessages());
    const EventActionPlayer::NarratorMessage& m = Player().GetQueuedMessage(0);
    EXPECT_STREQ("", m.portrait.Get());
    EXPECT_STREQ("Hallo", m.text.Get());
    // The audio name gets the sound: prefix and the .wav suffix.
    EXPECT_STREQ("sound:sprecher1.wav", m.speech.Get());
    // The clock stands at 40.0, so the message is due 2.0 later.
    EXPECT_DOUBLE_EQ(42.0, m.showTime);
}

TEST_F(ActionPlayerTest, TheLaterPictureWinsAndLevelOverlayPutsItsMessageFirst)
{
    // Within one play, the second picture replaces the first as the portrait; without audio the
    // speech stays empty.
    Play("picture=erster;picture=zweiter;text=eins");
    Play("text=zwei");
    ASSERT_EQ(2, Player().GetNumQueuedMessages());
    EXPECT_STREQ("zweiter", Player().GetQueuedMessage(0).portrait.Get());
    EXPECT_STREQ("", Player().GetQueuedMessage(0).speech.Get());

    // A leveloverlay alone keeps its claim for the next composed message.
    Play("leveloverlay");
    // A leveloverlay alone composes no message but sets the flag; the next composed message takes
    // it and clears it.
    EXPECT_TRUE(Player().IsMessageFirst());
    Play("text=drei");
    EXPECT_FALSE(Player().IsMessageFirst());
    std::vector<std::string> texts;
    for (int i = 0; i < Player().GetNumQueuedMessages(); i++) texts.push_back(Player().GetQueuedMessage(i).text.Get());
    // drei was queued last, yet it stands first.
    EXPECT_EQ((std::vector<std::string>{"drei", "eins", "zwei"}), texts);
}

TEST_F(ActionPlayerTest, FireSparesPermanentStructuresAndStrikeNeedsABuilding)
{
    Building* home = Make("gaertnerei", "home", "idle", 0, 0, 1, 1);
    // fire skips a home building, so the only garden is not a candidate yet.
    home->SetHomeBuilding(true);
    Play("fire=Gaertnerei;strike=Markt;blackout=Markt", EventActionPlayer::NegativeActions);
    EXPECT_EQ(0, home->GetFirePoints());
    // The die's sides equal the number of candidates; with none found for fire, strike or
    // blackout, no roll happens and the die keeps its 6 sides.
    EXPECT_EQ(6, Player().GetDie().sides);  // never rolled

    Building* other = Make("gaertnerei", "other", "idle", 0, 3, 1, 4);
    Play("fire=Gaertnerei", EventActionPlayer::NegativeActions);
    EXPECT_EQ(1000, other->GetFirePoints());
    // Only other is a candidate for fire, so the die has 1 side and other gets 1000 fire points.
    EXPECT_EQ(1, Player().GetDie().sides);
    EXPECT_EQ(0, home->GetFirePoints());
    Play("strike=Gaertnerei", EventActionPlayer::NegativeActions);
    // Strike, unlike fire, counts the home building too, so both gardens give a two-sided die.
    EXPECT_EQ(2, Player().GetDie().sides);
    // Exactly one of the two gardens is struck, chosen by the roll.
    EXPECT_EQ(1, int(home->StrikeActive()) + int(other->StrikeActive()));
}

TEST_F(ActionPlayerTest, TheDieIsSeededFromTheGameClockWhenThePlayerOpens)
{
    std::vector<Building*> gardens = {Make("gaertnerei", "g0", "idle", 0, 0, 1, 1),
                                      Make("gaertnerei", "g1", "idle", 0, 3, 1, 4),
                                      Make("gaertnerei", "g2", "idle", 0, 6, 1, 7)};
    x_srand(12500);
    // The expected pick seeds the generator with 12500, the clock value 12.5 set below times 1000,
    // and draws once modulo the three candidates.
    int expected = x_rand() % 3;
    Player().Close();
    Clock(12.5);
    OpenPlayer();
    Play("blackout=Gaertnerei", EventActionPlayer::NegativeActions);
    EXPECT_EQ(3, Player().GetDie().sides);
    // The die value is one-based: the pick index plus one.
    EXPECT_EQ(expected + 1, Player().GetDie().value);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(i == expected, gardens[i]->PowerOutActive()) << i;
        if (i == expected) {
            // The power cut starts on the current day of the game time.
            EXPECT_EQ(gt->GetTimeStamp().GetDayCount(), gardens[i]->GetPowerOutStart().GetDayCount());
        }
    }
}

TEST_F(ActionPlayerTest, TokensOutsideTheirRangeAreFatal)
{
    EXPECT_EQ(0, EventActionPlayer::TokenToKnowledgeType(1));
    EXPECT_EQ(12, EventActionPlayer::TokenToProductType(18));
    // Token 1 maps to knowledge area 0 and token 18 to product 12, while 6 lies outside the
    // knowledge tokens and 5 outside the product tokens.
    X_EXPECT_FATAL(EventActionPlayer::TokenToKnowledgeType(6), "EventActionPlayer::TokenToKnowledgeType\\(\\) invalid token!");
    X_EXPECT_FATAL(EventActionPlayer::TokenToProductType(5), "EventActionPlayer::TokenToProductType\\(\\) invalid token!");
}

namespace {
// An application that notes what the game asks of it.
class RecordingHost : public GameHost {
public:
    int GetStartYear(int) const override { return StartYear; }
    int GetForcedSelectTaskSet() const override { return -1; }
    // Only the calls the player makes are recorded; the other overrides return fixed values.
    void ShowAnalysis() override { calls.push_back("analysis"); }
    void ShowFinishExtro() override { calls.push_back("finishextro"); }
    void EnableLevel(int level) override { calls.push_back("enable " + std::to_string(level)); }
    bool IsInGameView() const override { return true; }
    std::vector<std::string> calls;
};
}

// The end of the game and the enabled levels go to the application the
// game was handed; a game run without one notes them and goes on.
TEST_F(ActionPlayerTest, EndGameAndEnableLevelGoToTheHost)
{
    RecordingHost host;
    Player().SetHost(&host);
    Play("enablelevel=2;endgame", EventActionPlayer::PositiveActions);
    // The host calls come in statement order, and endgame reaches the host as ShowAnalysis.
    EXPECT_EQ((std::vector<std::string>{"enable 2", "analysis"}), host.calls);

    // Without a host, both actions are only logged, so the earlier host records no further calls.
    Player().SetHost(nullptr);
    Play("enablelevel=3;endgame", EventActionPlayer::PositiveActions);
    EXPECT_EQ(2u, host.calls.size());
    EXPECT_TRUE(log.Has("level 3 enabled, but no application runs the game"));
    EXPECT_TRUE(log.Has("the game ends, but no application runs it"));
}
