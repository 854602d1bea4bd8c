//------------------------------------------------------------------------------
//  The ticker: lines, expiry, the view's line count, colours, the
//  "Message" sound, messages posted before there is a view; the game score.
//------------------------------------------------------------------------------
#include "scholix/economyfixture.h"
#include "scholix/economy/ticker.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/crctable.h"
#include "gameutil/audioplayer.h"
#include "gui/xguiserver.h"
#include "gui/xguitextview.h"
#include "gfx2/xdisplaymode2.h"
#include "gfx2/xgfxserver2.h"
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Fixture with an audio player, a game clock, a ticker and a text view, all made fresh per test;
// SetUp never attaches the view to the ticker, so each test chooses when the ticker gets one.
class TickerTest : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        audio = static_cast<AudioPlayer*>(ks->New("audioplayer", "/game/audioplayer"));
        ASSERT_TRUE(audio->Open());
        gt = static_cast<GameTime*>(ks->New("gametime", "/game/game/time"));
        ticker = static_cast<Ticker*>(ks->New("ticker", "/game/game/ticker"));
        // Four lines fit.
        view = static_cast<xGuiTextView*>(ks->New("xguitextview", "/gui/view"));
        view->SetRect(xGuiRect(0.0f, 0.5f, 1.0f, 1.5f));
        view->SetLineHeight(0.25f);
    }
    // Moves the game clock that the ticker measures each line's age against; tests may move it
    // backwards as well as forwards.
    void At(double clock) { gt->SetSystemTime(clock); }
    // One frame of the ticker; whether it asked for "Message".
    bool Frame()
    {
        audio->Trigger();
        ticker->Trigger();
        // The sound is looked up by name each frame, so the check depends on the audio player
        // knowing a sound called "Message".
        return audio->IsStartRequested(audio->FindSoundIndex("Message"));
    }
    std::vector<std::string> Shown()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < view->GetNumLines(); i++) lines.push_back(view->GetLine(i));
        return lines;
    }

    AudioPlayer* audio = nullptr;
    GameTime* gt = nullptr;
    Ticker* ticker = nullptr;
    xGuiTextView* view = nullptr;
};

// A line is added at 100 and the display time is 30, so at exactly 130 it still shows and only at
// 130.001 is it gone: expiry needs the clock strictly past add time plus 30.
TEST_F(TickerTest, LinesStayThirtySecondsOfGameClock)
{
    ticker->SetTextView(view);
    At(100.0);
    ticker->AddMessage(xString("Verkauf"), 0);
    // The first frame after a message is posted shows a new line and therefore asks for the sound.
    EXPECT_TRUE(Frame());
    EXPECT_EQ(std::vector<std::string>{"Verkauf"}, Shown());
    At(130.0);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(1, view->GetNumLines());
    // The last line going away changes the view but plays nothing.
    At(130.001);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(0, view->GetNumLines());
    EXPECT_EQ(0, ticker->GetNumLines());
}

// The second message has two line breaks but yields only two lines, so a trailing newline makes no
// empty line; type 2 is drawn red and type 1 white.
TEST_F(TickerTest, AnExpiryThatLeavesLinesPlaysMessage)
{
    ticker->SetTextView(view);
    At(10.0);
    ticker->AddMessage(xString("eins"), 2);
    At(20.0);
    ticker->AddMessage(xString("zwei\nund drei\n"), 1);
    EXPECT_TRUE(Frame());
    EXPECT_EQ((std::vector<std::string>{"eins", "zwei", "und drei"}), Shown());
    EXPECT_TRUE(view->GetLineColor(0).IsEqual(vector4(1.0f, 0.0f, 0.0f, 1.0f), 0.0f));
    EXPECT_TRUE(view->GetLineColor(1).IsEqual(vector4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f));
    // A frame with nothing new and nothing expired plays nothing.
    EXPECT_FALSE(Frame());
    At(45.0);
    // At 45 "eins" (10 + 30 = 40) has expired but both lines from 20 last until 50, so lines
    // remain and the sound plays.
    EXPECT_TRUE(Frame());
    EXPECT_EQ((std::vector<std::string>{"zwei", "und drei"}), Shown());
    // The slider's overall size counts the two remaining lines, and its visible size is the four
    // lines the view holds.
    EXPECT_EQ(2.0f, view->GetSliderValues().overallSize);
    EXPECT_EQ(4.0f, view->GetSliderValues().visibleSize);
}

// Six one-line messages at clock 1 to 6 exceed the view's four lines, so "0" and "1" are dropped.
TEST_F(TickerTest, MoreLinesThanTheViewShowsDropTheEarliest)
{
    ticker->SetTextView(view);
    for (int i = 0; i < 6; i++) {
        At(1.0 + i);
        ticker->AddMessage(xString(std::to_string(i).c_str()), 0);
    }
    EXPECT_TRUE(Frame());
    EXPECT_EQ((std::vector<std::string>{"2", "3", "4", "5"}), Shown());
    // Dropping for room alone is no change to announce.
    At(7.0);
    ticker->AddMessage(xString("6"), 0);
    EXPECT_TRUE(Frame());
    EXPECT_EQ((std::vector<std::string>{"3", "4", "5", "6"}), Shown());
    // The next frame has no change, so nothing plays.
    EXPECT_FALSE(Frame());
}

// Without a view, posted lines are kept as waiting messages and still expire on the game clock.
TEST_F(TickerTest, MessagesWithoutAViewWaitForOne)
{
    At(100.0);
    ticker->AddMessage(xString("geladen"), 0);
    At(110.0);
    ticker->AddMessage(xString("abgelaufen"), 2);
    At(135.0);
    // No view: lines expire, nothing plays, nothing is drawn.
    EXPECT_FALSE(Frame());
    // At 135 "geladen" (100 + 30 = 130) has expired, while "abgelaufen" (110 + 30 = 140) is still
    // waiting.
    EXPECT_EQ(1, ticker->GetNumWaitingMessages());
    // The clock goes back to 132, still inside "abgelaufen"'s 30 seconds.
    At(132.0);
    ticker->SetTextView(view);
    // Attaching a view takes every waiting message out of the queue.
    EXPECT_EQ(0, ticker->GetNumWaitingMessages());
    EXPECT_TRUE(Frame());
    EXPECT_EQ(std::vector<std::string>{"abgelaufen"}, Shown());

    // The view goes (the control bar closes); posting goes on.
    view->Release();
    view = nullptr;
    // Once the view is released, the ticker reports no view of its own accord.
    EXPECT_EQ(nullptr, ticker->GetTextView());
    ticker->AddMessage(xString("weiter"), 1);
    // Again without a view, so the new line waits and no sound is asked for.
    EXPECT_FALSE(Frame());
    EXPECT_EQ(1, ticker->GetNumWaitingMessages());
    // A new view shows what is left.
    view = static_cast<xGuiTextView*>(ks->New("xguitextview", "/gui/view2"));
    view->SetRect(xGuiRect(0.0f, 0.0f, 1.0f, 1.0f));
    view->SetLineHeight(0.25f);
    ticker->SetTextView(view);
    EXPECT_TRUE(Frame());
    // At 132 "abgelaufen" is still valid, so the new view shows it above the later "weiter".
    EXPECT_EQ((std::vector<std::string>{"abgelaufen", "weiter"}), Shown());
}

TEST_F(TickerTest, ScriptMessagesAreNeutralAndTypesAreChecked)
{
    ticker->SetTextView(view);
    // The script command with only a string posts a line drawn white, although type 0's colour,
    // checked below, is green.
    xtest::Call(ticker, "addmessage").S("Spielstand gespeichert").Run();
    Frame();
    ASSERT_EQ(1, view->GetNumLines());
    EXPECT_STREQ("Spielstand gespeichert", view->GetLine(0));
    EXPECT_TRUE(view->GetLineColor(0).IsEqual(vector4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f));
    EXPECT_TRUE(ticker->GetColor(0).IsEqual(vector4(0.0f, 1.0f, 0.0f, 1.0f), 0.0f));
    EXPECT_EQ(30.0, ticker->GetDisplayTime());
    // Valid types are 0 to 2; 3 and -1 both end in the range assertion.
    X_EXPECT_FATAL(ticker->AddMessage(xString("x"), 3), "type >= 0 && type < NumMessageTypes");
    X_EXPECT_FATAL(ticker->AddMessage(xString("x"), -1), "type >= 0 && type < NumMessageTypes");
    // A second ticker cannot be made while one exists.
    EXPECT_EQ(nullptr, ks->NewNoFail("ticker", "/second"));
}

//------------------------------------------------------------------------------
//  game score

namespace {
// Handed to the game master with a count of 0, so it has no data files to check.
const CrcTableEntry kTickerNoFiles[1] = {{"", 0}};
}

TEST_F(EconomyTest, GameScoreMoneyFreezeAndRanks)
{
    GameScore* score = static_cast<GameScore*>(ks->New("gamescore", "/game/game/score"));
    EXPECT_EQ(score, GameScore::Instance());
    EXPECT_EQ(0, score->GetMoney());
    EXPECT_EQ(0, score->GetScore());
    score->AddMoney(100);
    // Money may go negative: 100 - 250 gives -150, and adding -50 subtracts further to -200.
    score->SubtractMoney(250);
    EXPECT_EQ(-150, score->GetMoney());
    score->AddMoney(-50);
    EXPECT_EQ(-200, score->GetMoney());
    score->SetMoney(7);
    EXPECT_EQ(7, score->GetMoney());

    EXPECT_FALSE(score->IsScoreFrozen());
    // Asking for the freeze year before any freeze is fatal.
    X_EXPECT_FATAL(score->GetYearOfScoreFreeze(), "this->scoreIsFrozen");
    score->SetYearOfScoreFreeze(3);
    EXPECT_TRUE(score->IsScoreFrozen());
    EXPECT_EQ(3, score->GetYearOfScoreFreeze());

    GameMaster::SetDataFileList(kTickerNoFiles, 0);
    GameMaster* gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
    xtest::TempDir dir;
    std::vector<std::vector<std::string>> levels = {{"Level", "LevelTaskset", "ReNaFlaeche", "TecTreeLimit"}};
    // Six levels, 0 to 5, follow the header row; the rank names follow the game master's current
    // level.
    for (int i = 0; i < 6; i++) levels.push_back({std::to_string(i), "1", "rena01_00", ""});
    xtest::WriteFile(dir.File("level.xml"), Workbook(levels));
    gm->LoadLevelSettings(xString(dir.File("level.xml").c_str()));
    gm->SetCurrentLevel(2);
    EXPECT_STREQ("rank_2", score->GetRankName().Get());
    EXPECT_STREQ("rank_default_2", score->GetDefaultRankName().Get());
    EXPECT_STREQ("rank_small_2", score->GetSmallRankName().Get());
    // The shipped locale table has a text for every key.
    for (int level = 0; level < 5; level++) {
        gm->SetCurrentLevel(level);
        for (const xString* key : {&score->GetRankName(), &score->GetDefaultRankName(), &score->GetSmallRankName()}) {
            // A locale text beginning with "Localize" is taken as the answer for a key the table
            // lacks.
            EXPECT_NE(0, strncmp("Localize", locale->GetLocaleText(key->Get()), 8)) << key->Get();
        }
    }
    gm->SetCurrentLevel(5);
    // Level 5 exists in the sheet but has no rank, so the rank table has five entries.
    X_EXPECT_FATAL(score->GetRankName(), "level >= 0 && level < this->ranks.Size\\(\\)");
    // Clears the data file list so later tests start without it.
    GameMaster::SetDataFileList(nullptr, 0);
    EXPECT_EQ(nullptr, ks->NewNoFail("gamescore", "/second"));
}

// With the graphics server's fonts a message breaks at blanks where a line
// would be wider than the view.
TEST_F(TickerTest, LongMessagesBreakAtBlanksForANarrowView)
{
    // The offscreen video driver lets the display open without a window.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("shaders", "home:data/shaders/"));
    auto* rs = ks->New("xresourceserver", "/sys/servers/resource");
    auto* gfx = static_cast<xGfxServer2*>(ks->New("xd3d9server", "/sys/servers/gfx"));
    xDisplayMode2 mode;
    mode.SetWidth(800);
    mode.SetHeight(600);
    gfx->SetDisplayMode(mode);
    ASSERT_TRUE(gfx->OpenDisplay());
    auto* gui = static_cast<xGuiServer*>(ks->New("xguiserver", "/sys/servers/gui"));
    ASSERT_TRUE(gui->Open());
    // A view 0.15 wide is too narrow for the message on one line, so the ticker must break it.
    view->SetRect(xGuiRect(0.0f, 0.0f, 0.15f, 1.0f));
    ticker->SetTextView(view);
    At(100.0);
    const std::string message = "Die Baeckerei in der Hauptstrasse sucht Arbeiter";
    ticker->AddMessage(xString(message.c_str()), 1);
    Frame();
    const std::vector<std::string> shown = Shown();
    ASSERT_GT(shown.size(), 1u);
    std::string joined;
    for (const std::string& s : shown) {
        // Checks only the last character; for an empty line size() - 1 wraps around, and find then
        // also returns npos.
        EXPECT_EQ(std::string::npos, s.find(' ', s.size() - 1)) << s;
        joined += (joined.empty() ? "" : " ") + s;
    }
    // Joining with single blanks gives back the message, so each break took the place of exactly
    // one blank.
    EXPECT_EQ(message, joined);
    // The ticker is detached before the view is released, and the servers are closed in the
    // reverse order of opening.
    ticker->SetTextView(nullptr);
    view->Release();
    view = nullptr;
    gui->Release();
    gfx->CloseDisplay();
    gfx->Release();
    rs->Release();
}
