//------------------------------------------------------------------------------
//  The control bar over a running game of the test level: its layout and
//  click area, the readouts, the keys and the cheat sequence, its buttons,
//  and the hand-over of content pages to the PDA.
//------------------------------------------------------------------------------
#include "ingamefixture.h"
#include "gameutil/preferences.h"
#include "gui/guiear.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitextview.h"
#include "input/xinputclick.h"
#include "kernel/xclass.h"
#include "koval/xkovalserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/economy/crctable.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/buildings/population.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/economy/ticker.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/tools/infrastructure.h"
#include "scholixgui/xnarratorwindow.h"
#include "scholixgui/xscholixcontrolmenu.h"
#include "scholixgui/xscholixpdawindow.h"
#include <vector>

// Stands in for the debug window, so that the test sees it open.
class TestDebugWindow : public xGuiClientWindow {};
X_IMPLEMENT_CLASS_NOCMDS(TestDebugWindow, "xguiclientwindow");

namespace {
// SetUp hands this table over with a count of 0 and TearDown passes nullptr again, so during each
// test no entry counts as a data file and only cheating can mark the game.
const CrcTableEntry kNoFiles[1] = {{"", 0}};

// Expectations use the loaded locale text for an ID rather than fixed strings, so they follow
// whatever language the locale server has loaded.
const char* Text(const char* id)
{
    return xLocaleServer::Instance()->GetLocaleText(id);
}

::testing::AssertionResult ColorIs(const vector4& want, const vector4& got)
{
    // Copies both colours into arrays so the four channels can be checked in one loop.
    const float w[4] = {want.x, want.y, want.z, want.w}, g[4] = {got.x, got.y, got.z, got.w};
    for (int i = 0; i < 4; i++) {
        // Each channel may differ by at most 1e-4 either way: want 0.8 and got 0.80005 passes, got
        // 0.8002 fails.
        if (g[i] - w[i] > 1e-4f || w[i] - g[i] > 1e-4f) {
            // The failure message prints both whole colours, not just the channel that differed.
            return ::testing::AssertionFailure() << "(" << g[0] << ", " << g[1] << ", " << g[2] << ", " << g[3]
                                                 << ") is not (" << w[0] << ", " << w[1] << ", " << w[2] << ", "
                                                 << w[3] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}
} // namespace

// Every test starts in a running game of the test level, with the control bar found and the game
// not yet marked as cheated.
class ControlMenuTest : public InGameTest {
protected:
    void SetUp() override
    {
        // The game's data files count as unmodified, so that only cheating
        // marks the game.
        GameMaster::SetDataFileList(kNoFiles, 0);
        InGameTest::SetUp();
        // A fatal failure in the base SetUp means there is no running game to search, so the rest
        // is skipped.
        if (HasFatalFailure()) return;
        // Lets the game run two frames before the bar is looked up by class.
        ASSERT_TRUE(Frames(2));
        menu = static_cast<xScholixControlMenu*>(gui->FindWindowByClass("xscholixcontrolmenu", nullptr));
        ASSERT_TRUE(menu);
        // The cheat tests rely on an unmarked game at the start, as the data file list above is
        // meant to ensure.
        ASSERT_FALSE(GameMaster::Instance()->IsCheated());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the game goes first, then the data file list is cleared
        // for the next test.
        InGameTest::TearDown();
        GameMaster::SetDataFileList(nullptr, 0);
    }
    // The cast is unchecked; callers that need the label use it only after its name is known to
    // exist.
    xGuiTextLabel* Label(const char* name) { return static_cast<xGuiTextLabel*>(Find(menu, name)); }
    std::string LabelText(const char* name)
    {
        xGuiTextLabel* l = Label(name);
        return l ? l->GetText() : "<none>";
    }
    // The engine key code of a key name.
    static int Code(const char* name)
    {
        // An unknown name gives a negative code; the failure is recorded but the code is still
        // returned, so the test goes on.
        const int code = xtest::KeyCode(name);
        if (code < 0) ADD_FAILURE() << "no key " << name;
        return code;
    }
    int Count(const char* cls)
    {
        int n = 0;
        // Passing the previous match as the start makes FindWindowByClass go on after it, so the
        // loop counts every window of the class.
        for (xGuiWidget* w = gui->FindWindowByClass(cls, nullptr); w; w = gui->FindWindowByClass(cls, w)) n++;
        return n;
    }
    void CloseAll(const char* cls)
    {
        // The PDA, released without closing, leaves the game paused (as the PDA test notes), so
        // the game is resumed for the next step.
        gui->ReleaseWindowsOfClass(cls);
        game->SetPaused(false);
    }
    xScholixControlMenu* menu = nullptr;
};

TEST_F(ControlMenuTest, AFullHeightBarAtTheRightEdgeTakingTheMouseOnlyInItsClickArea)
{
    // Both widths are screen fractions; the click area is the narrower brush at the right edge of
    // the bar.
    const float w = gui->ComputeScreenSpaceBrushSize("bgcontrols").x;
    const float cw = gui->ComputeScreenSpaceBrushSize("bgcontrolsclick").x;
    ASSERT_GT(w, cw);
    // The bar spans the full height, from 1 - w to the right screen edge.
    EXPECT_RECT(1.0f - w, 0.0f, 1.0f, 1.0f, menu->GetRect());
    EXPECT_RECT(1.0f - cw, 0.0f, 1.0f, 1.0f, menu->GetClickRect());
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {
        {1.0f - cw, 0.5f, true},          {1.0f - cw + 0.01f, 0.0f, true}, {1.0f, 1.0f, true},
        {1.0f - cw - 0.005f, 0.5f, false}, // in the bar, left of the click area
        {0.5f, 0.5f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.inside, menu->Inside(vector2(c.x, c.y))) << c.x << ", " << c.y;

    // The ticker along the bottom tenth, from the left screen edge to the bar.
    auto* ticker = static_cast<xGuiTextView*>(Find(menu, "tickertext"));
    ASSERT_TRUE(ticker);
    // The ticker singleton writes into this view of the bar.
    EXPECT_EQ(ticker, Ticker::Instance()->GetTextView());
    // Bottom tenth of the screen, y from 0.9 to 1, and x from 0 up to the bar's left edge at 1 -
    // w.
    EXPECT_RECT(0.0f, 0.9f, 1.0f - w, 1.0f, ticker->GetScreenSpaceRect());
    EXPECT_EQ(1.0f, ticker->GetTextOutline().w) << "its lines are outlined over the world";

    xGuiWidget* menuButton = Find(menu, "MenuButton");
    ASSERT_TRUE(menuButton);
    // Child rects are in the bar's own coordinates, 0 to w, which is why the right edge is
    // compared with w.
    EXPECT_NEAR(w - 0.0381f, menuButton->GetRect().left, 1e-5f);
    EXPECT_LE(menuButton->GetRect().right, w + 1e-5f) << "the menu button fits the bar";
    const char* keys[] = {"Renaturierung", "Landwirtschaft", "Mikroflorantis", "Genetik", "HumanFlorantis"};
    for (int area = 0; area < 5; area++) {
        xGuiTextLabel* k = Label((std::string("knowledge") + keys[area]).c_str());
        ASSERT_TRUE(k) << keys[area];
        EXPECT_EQ(k, menu->GetKnowledgeButton(area));
        const float tw = k->GetMinSize().x;
        // Five labels in a row with a 12/1024 gap; the test takes all five to share this label's
        // minimum width: with tw = 0.05, area 2 starts at 0.0742 + 2 × 0.0617 ≈ 0.1977.
        EXPECT_NEAR(76.0f / 1024 + area * (tw + 12.0f / 1024), k->GetRect().left, 1e-5f) << area;
        EXPECT_NEAR(158.0f / 768, k->GetRect().top, 1e-5f);
        EXPECT_NE(nullptr, strstr(k->GetTooltip(), Text("Knowledge status")));
    }
    // Every widget stays inside the bar.
    for (xRoot* c = menu->GetHead(); c; c = c->GetSucc()) {
        // The ticker is skipped because it reaches from the left screen edge, outside the bar.
        if (!c->IsA("xguiwidget") || 0 == strcmp("tickertext", c->GetName())) continue;
        EXPECT_LE(static_cast<xGuiWidget*>(c)->GetRect().right, w + 1e-4f) << c->GetName();
    }
    xString tip;
    // The first tooltip label joins two locale texts with " / ", as the workers readout does.
    tip.Format("%s / %s", Text("workers"), Text("workerslots"));
    EXPECT_STREQ(tip.Get(), Find(menu, "TooltipLabel1")->GetTooltip());
    EXPECT_STREQ(Text("levelmission_tooltip_savannah"), menu->GetMissionTooltip().Get());
}

TEST_F(ControlMenuTest, TheReadoutsShowTheRunningEconomy)
{
    // Pausing keeps the figures still between the frame that draws the labels and the reads below.
    game->SetPaused(true);
    Population* pop = Population::Instance();
    Infrastructure* infra = Infrastructure::Instance();
    ASSERT_TRUE(Frames(1));
    // Each readout shows a pair as "a / b", e.g. "3 / 10".
    auto pair = [](int a, int b) { return std::to_string(a) + " / " + std::to_string(b); };
    EXPECT_EQ(pair(pop->GetNumPeopleInResidences(), pop->GetNumLivingSpaceInTown()), LabelText("TextLabel0"));
    EXPECT_EQ(pair(pop->GetNumWorkersInTown(), pop->GetNumWorkplacesInTown()), LabelText("TextLabel1"));
    EXPECT_EQ(pair(infra->GetDailyProduction(1), infra->GetDailyDemand(1)), LabelText("TextLabel2"));
    EXPECT_EQ(pair(infra->GetDailyProduction(2), infra->GetDailyDemand(2)), LabelText("TextLabel3"));
    // The internal time stamp is converted to the display date before it is formatted.
    const xString date =
        GameTime::TimeStampToString(GameMaster::Instance()->InternalToDisplayDate(GameTime::Instance()->GetTimeStamp()));
    EXPECT_STREQ(date.Get(), Label("DateLabel")->GetText());
    // A non-breaking space keeps the figure and the percent sign together.
    EXPECT_EQ(std::to_string(Renaturation::Instance()->GetPercentage()) + "\xA0%", LabelText("ReNaLabel"));
    // The empty level: no worker slots (both labels red), no power or water
    // needed (the normal colour), nothing to learn (0 percent).
    ASSERT_EQ(0, pop->GetNumWorkplacesInTown());
    // Zero worker slots give the full warning, the red channel at its 0.8 cap with green and blue
    // at 0.15.
    for (const char* name : {"TextLabel0", "TextLabel1"}) {
        EXPECT_TRUE(ColorIs(vector4(0.8f, 0.15f, 0.15f, 1.0f), Label(name)->GetColor())) << name;
    }
    ASSERT_EQ(0, infra->GetDailyDemand(1));
    // With no demand the red channel is 0, the normal colour.
    EXPECT_TRUE(ColorIs(vector4(0.0f, 0.15f, 0.15f, 1.0f), Label("TextLabel2")->GetColor()));
    for (int area = 0; area < 5; area++) EXPECT_STREQ("0", menu->GetKnowledgeButton(area)->GetText());
    xString renaTip;
    // Under the goal, what the level's end still waits for: the test
    // level has no market garden for its first task.
    renaTip.Format("%s: 0 %s\n\n%s\n%s", Text("Status"), Text("contamination structures left"),
                   Text("levelmission_tooltip_savannah"),
                   "Baue noch das Geb\xe4ude \x84G\xe4rtnerei\x93 und beantworte dort seine Aufgabe.");
    // The renaturation tooltip stacks status, mission tooltip and the open task of the level.
    EXPECT_STREQ(renaTip.Get(), Find(menu, "ReNaTooltipLabel")->GetTooltip());

    struct Speed {
        float option;
        const char* text;
    } speeds[] = {{0.0f, "1x"}, {0.1f, "1x"}, {0.25f, "x1/4"}, {0.5f, "x1/2"}, {1.0f, "1x"}, {4.0f, "4x"}, {8.0f, "1x"}};
    for (const Speed& s : speeds) {
        // The label follows the option within one frame.
        Preferences::Instance()->SetFloat("GameSpeed", s.option);
        ASSERT_TRUE(Frames(1));
        EXPECT_EQ(s.text, LabelText("TimeFactorLabel")) << s.option;
        // Measured with "0.25x", the label shows every speed whole.
        xGuiTextLabel* l = Label("TimeFactorLabel");
        // The text must fit its rect for every speed shown.
        const xGuiRect r = l->GetTextRect(false);
        EXPECT_LE(l->GetTextExtent().x, r.right - r.left) << s.text;
    }
    // Restores the option so later steps run at normal speed.
    Preferences::Instance()->SetFloat("GameSpeed", 1.0f);

    // The gauge shows every figure whole, up to "100\xA0%".
    Renaturation* rena = Renaturation::Instance();
    // The level has no points of its own; with a maximum of 100 each taken point is one percent.
    ASSERT_EQ(0, rena->GetNumPointsInLevel());
    rena->SetMaxPoints(100);
    for (int step : {0, 7, 93}) {
        if (step > 0) {
            // Adding then taking the same points raises the percentage by the step: 0, then 7,
            // then 7 + 93 = 100.
            rena->AddPoints(step);
            rena->TakePoints(step);
        }
        ASSERT_TRUE(Frames(1));
        xGuiTextLabel* l = Label("ReNaLabel");
        EXPECT_EQ(std::to_string(rena->GetPercentage()) + "\xA0%", l->GetText());
        const xGuiRect r = l->GetTextRect(false);
        EXPECT_LE(l->GetTextExtent().x, r.right - r.left) << l->GetText();
    }
    // After the last step the gauge reads 100, its widest figure.
    EXPECT_STREQ("100\xA0%", Label("ReNaLabel")->GetText());

    struct Money {
        int money;
        const char* text;
        vector4 color;
    } moneys[] = {{-1, "-1", vector4(0.9f, 0.0f, 0.0f, 1.0f)}, {0, "0", xScholixControlMenu::LabelTextColor},
                  {2000000000, "2000000000", xScholixControlMenu::LabelTextColor}};
    for (const Money& m : moneys) {
        GameScore::Instance()->SetMoney(m.money);
        ASSERT_TRUE(Frames(1));
        EXPECT_EQ(m.text, LabelText("MoneyLabel"));
        EXPECT_TRUE(ColorIs(m.color, Label("MoneyLabel")->GetColor())) << m.money;
    }
}

// The figures behind the readouts' colours and the knowledge percent.
TEST_F(ControlMenuTest, WarningColoursAndKnowledgePercent)
{
    // Each row gives a level figure, the label it colours and the expected share of red before the
    // 0.8 cap.
    struct Level {
        const char* what;
        float level;
        int index;
        float red;
    } levels[] = {
        {"workers: no slots", xScholixControlMenu::WorkerLevel(0, 0), xScholixControlMenu::WorkersLabel, 1.0f},
        {"workers: all slots filled", xScholixControlMenu::WorkerLevel(40, 40), xScholixControlMenu::PeopleLabel, 0.0f},
        {"workers: half", xScholixControlMenu::WorkerLevel(20, 40), xScholixControlMenu::WorkersLabel, 0.75f},
        {"power: none needed", xScholixControlMenu::SupplyLevel(0, 0), xScholixControlMenu::PowerLabel, 0.0f},
        {"power: produced = needed", xScholixControlMenu::SupplyLevel(100, 100), xScholixControlMenu::PowerLabel,
         1.0f - 1.0f / 1.44f},
        {"power: 1.2 x needed", xScholixControlMenu::SupplyLevel(120, 100), xScholixControlMenu::PowerLabel, 0.0f},
        {"water: twice needed, clamped", xScholixControlMenu::SupplyLevel(200, 100), xScholixControlMenu::WaterLabel,
         0.0f},
        {"water: nothing produced", xScholixControlMenu::SupplyLevel(0, 100), xScholixControlMenu::WaterLabel, 1.0f},
    };
    for (const Level& l : levels) {
        // The level picks the red channel of the label at that index.
        menu->SetLabelWarning(l.level, l.index);
        // The red deepened to 0.8 at most, so that it reads on the bar.
        EXPECT_TRUE(ColorIs(vector4(0.8f * l.red, 0.15f, 0.15f, 1.0f), menu->GetTextLabel(l.index)->GetColor()))
            << l.what;
    }
    // The figures of the table fit red = 1 - (produced / (1.2 × needed))², clamped to 0..1:
    // 100/100 gives 1 - 1/1.44 ≈ 0.306, 120/100 gives 0, and workers 20/40 give 1 - 0.25 = 0.75.
    EXPECT_NEAR(0.306f, 1.0f - xScholixControlMenu::SupplyLevel(100, 100), 0.001f);

    struct Knowledge {
        int points, total, percent;
    } knowledge[] = {{2, 3, 67}, {3, 3, 100}, {0, 3, 0}, {0, 0, 0}, {5, 0, 0}, {4, 3, 100}, {-1, 3, 0},
                     {2147483647, 1, 100}};
    for (const Knowledge& k : knowledge) {
        EXPECT_EQ(k.percent, xScholixControlMenu::KnowledgePercent(k.points, k.total)) << k.points << "/" << k.total;
    }
}

TEST_F(ControlMenuTest, LeavingTheGameRemovesTheBar)
{
    // A reference that turns invalid once the bar object is released.
    xRef<xRoot> ref(menu);
    App()->SetState(ScholixServer::MainMenu);
    ASSERT_TRUE(FramesUntil(ScholixServer::MainMenu));
    // Two more frames after the state change let the release of the bar happen before the check.
    ASSERT_TRUE(Frames(2));
    EXPECT_FALSE(ref.isvalid());
    EXPECT_EQ(0, Count("xscholixcontrolmenu"));
}

TEST_F(ControlMenuTest, KeysWhileRunningPausedAndInTheShownFrame)
{
    // Escape opens the in-game menu only while the game runs; paused, it resumes instead.
    const int esc = Code("esc"), p = Code("p"), k = Code("k");
    // Escape while the game runs opens the in-game menu; paused, it resumes.
    Key(esc);
    EXPECT_EQ(1, Count("xguiingamemenu"));
    CloseAll("xguiingamemenu");
    game->SetPaused(true);
    Key(esc);
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(0, Count("xguiingamemenu"));

    // "p" pauses and resumes, but not with a half-typed cheat sequence.
    Key(p);
    EXPECT_TRUE(game->IsPaused());
    Key(p);
    EXPECT_FALSE(game->IsPaused());
    // "k" starts the cheat sequence, so the state counts one matched key.
    Key(k);
    ASSERT_EQ(1, menu->GetCheatState());
    // With a sequence begun, "p" is a wrong key: it resets the state to 0 instead of pausing.
    Key(p);
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(0, menu->GetCheatState());

    // In the frame in which the bar is shown keys do nothing.
    menu->Hide();
    menu->Show();
    ASSERT_TRUE(menu->IsJustShown());
    Key(esc);
    EXPECT_EQ(0, Count("xguiingamemenu"));
    // One frame clears the mark.
    ASSERT_TRUE(Frames(1));
    EXPECT_FALSE(menu->IsJustShown());

    // The cheat keys: only with cheats, on the game clock only.
    GameScore* score = GameScore::Instance();
    GameTime* clock = GameTime::Instance();
    const int money = score->GetMoney();
    // "m" adds 100000 money only with cheats on.
    Key(Code("m"));
    EXPECT_EQ(money, score->GetMoney()) << "no cheats";
    menu->ToggleCheats();
    Key(Code("m"));
    EXPECT_EQ(money + 100000, score->GetMoney());
    struct Speed {
        const char* key;
        float before, after;
    } speeds[] = {{"plus", 3.0f, 4.0f}, {"plus", 4.0f, 4.0f}, {"plus", 1.0f, 2.0f},
                  {"minus", 1.0f, 0.5f}, {"minus", 0.25f, 0.25f}, {"minus", 0.3f, 0.25f}};
    for (const Speed& s : speeds) {
        clock->SetFactor(s.before);
        Key(Code(s.key));
        EXPECT_FLOAT_EQ(s.after, clock->GetFactor()) << s.key << " at " << s.before;
    }
    // The cheat keys change only the game clock, not the saved speed option.
    EXPECT_FLOAT_EQ(1.0f, Preferences::Instance()->GetFloat("GameSpeed")) << "the option stays";
    // Paused, the cheat keys do nothing either.
    game->SetPaused(true);
    Key(Code("m"));
    EXPECT_EQ(money + 100000, score->GetMoney());
}

TEST_F(ControlMenuTest, KeysReachTheBarPastANarration)
{
    // The narrator comes in front by itself, as the event action player
    // shows it, while the player is about to press a key.
    auto* narrator = static_cast<xNarratorWindow*>(gui->NewWindow("xnarratorwindow", false));
    ASSERT_TRUE(narrator);
    narrator->SetText("Willkommen");
    narrator->Show();
    // The keys below must still reach the bar although the narrator is the topmost window.
    ASSERT_EQ(narrator, gui->GetRootWindowPointer()->GetTopMostWindow());
    Key(Code("p"));
    EXPECT_TRUE(game->IsPaused());
    Key(Code("p"));
    EXPECT_FALSE(game->IsPaused());
    Escape();
    EXPECT_EQ(1, Count("xguiingamemenu"));
    // Escape opens the in-game menu without closing the narration.
    EXPECT_TRUE(narrator->IsShown()) << "the narration goes on";
    CloseAll("xguiingamemenu");
    gui->ReleaseWindowsOfClass("xnarratorwindow");
}

TEST_F(ControlMenuTest, TheCheatSequenceAsOneTable)
{
    const int k = Code("k"), l = Code("l"), q = Code("q"), x = Code("x"), z = Code("z"), a = Code("a"),
              p = Code("p");
    // The sequence starts with "k" and ends with "z", five keys in all.
    ASSERT_EQ(k, xScholixControlMenu::CheatSequence[0]);
    ASSERT_EQ(z, xScholixControlMenu::CheatSequence[4]);
    // State counts the matched keys: a wrong key after one to three resets to 0 and does not
    // itself start over; after four, other keys are ignored until "z"; completing toggles cheats.
    struct Case {
        const char* what;
        std::vector<int> keys;
        int state;
        bool cheats;
    } cases[] = {
        {"the sequence", {k, l, q, x, z}, 0, true},
        {"four keys wait for the fifth", {k, l, q, x}, 4, false},
        {"others between the fourth and the fifth", {k, l, q, x, a, k, p, z}, 0, true},
        {"a wrong key after two starts over", {k, l, a, q, x, z}, 0, false},
        {"a wrong first key does not count as first", {k, k, l, q, x, z}, 0, false},
        {"a wrong key after three", {k, l, q, a, x, z}, 0, false},
        {"twice switches back", {k, l, q, x, z, k, l, q, x, z}, 0, false},
        {"started over after a wrong key", {a, k, l, q, x, z}, 0, true},
    };
    for (const Case& c : cases) {
        // Back to the start: after four keys only the fifth ends the wait.
        menu->TrackCheatKey(4 == menu->GetCheatState() ? z : a);
        if (menu->GetCheatsEnabled()) menu->ToggleCheats();
        ASSERT_EQ(0, menu->GetCheatState());
        for (int key : c.keys) menu->TrackCheatKey(key);
        EXPECT_EQ(c.state, menu->GetCheatState()) << c.what;
        EXPECT_EQ(c.cheats, menu->GetCheatsEnabled()) << c.what;
        // The feedback manager follows the bar's cheat switch.
        EXPECT_EQ(c.cheats, FeedbackManager::Instance()->GetCheatsActive()) << c.what;
    }
}

TEST_F(ControlMenuTest, TypingTheSequenceMarksTheGameAndTellsTheTicker)
{
    // Joins all ticker lines, so the checks can search for each message.
    auto ticker = [] {
        std::string all;
        Ticker* t = Ticker::Instance();
        for (int i = 0; i < t->GetNumLines(); i++) all += std::string(t->GetLine(i).text.Get()) + "\n";
        return all;
    };
    for (const char* key : {"k", "l", "q", "x", "z"}) Key(Code(key));
    EXPECT_TRUE(menu->GetCheatsEnabled());
    // Switching cheats on marks the game as cheated and disables its score.
    EXPECT_TRUE(GameMaster::Instance()->IsCheated());
    EXPECT_NE(std::string::npos, ticker().find(Text("Cheats activated"))) << ticker();
    EXPECT_NE(std::string::npos, ticker().find(Text("Cheated game detected! Score is disabled!"))) << ticker();
    for (const char* key : {"k", "l", "q", "x", "z"}) Key(Code(key));
    EXPECT_FALSE(menu->GetCheatsEnabled());
    // Switching cheats off again leaves the game marked.
    EXPECT_TRUE(GameMaster::Instance()->IsCheated()) << "for good";
    EXPECT_NE(std::string::npos, ticker().find(Text("Cheats deactivated"))) << ticker();
}

// A line that comes while the game is paused (by the in-game menu, say,
// where a refused F9 says why) shows at once, and stands while the pause
// lasts.
TEST_F(ControlMenuTest, ALinePostedWhilePausedShowsAtOnce)
{
    auto* view = static_cast<xGuiTextView*>(Find(menu, "tickertext"));
    ASSERT_TRUE(view);
    auto shown = [view] {
        int n = 0;
        // Counts the lines equal to the posted text, so a line shown twice would also fail.
        for (int i = 0; i < view->GetNumLines(); i++) n += (0 == strcmp("Eine Zeile", view->GetLine(i)));
        return n;
    };
    game->SetPaused(true);
    // Posted while paused, the line must not wait for the game clock to appear.
    Ticker::Instance()->AddMessage(xString("Eine Zeile"), 1);
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(1, shown());
    ASSERT_TRUE(Frames(60));
    // The ticker runs on the game clock, so 60 frames in pause do not remove the line.
    EXPECT_EQ(1, shown()) << "the game's clock stands";
    game->SetPaused(false);
}

TEST_F(ControlMenuTest, ClicksWhilePausedDoNothing)
{
    // Paused, the menu and PDA buttons open nothing; resumed, the menu button works.
    game->SetPaused(true);
    ClickNamed(menu, "MenuButton");
    ClickNamed(menu, "PDAButton");
    EXPECT_EQ(0, Count("xguiingamemenu"));
    EXPECT_EQ(0, Count("xscholixpdawindow"));
    game->SetPaused(false);
    ClickNamed(menu, "MenuButton");
    EXPECT_EQ(1, Count("xguiingamemenu"));
}

TEST_F(ControlMenuTest, TheSpeedButtonsDoubleAndHalveTheOptionWithinLimits)
{
    struct Case {
        const char* button;
        float before, after;
    } cases[] = {{"TimeFactorIncButton", 1.0f, 2.0f},  {"TimeFactorIncButton", 2.0f, 4.0f},
                 {"TimeFactorIncButton", 4.0f, 4.0f},  {"TimeFactorDecButton", 1.0f, 0.5f},
                 {"TimeFactorDecButton", 0.25f, 0.25f}};
    for (const Case& c : cases) {
        App()->SetGameSpeed(c.before);
        ClickNamed(menu, c.button);
        EXPECT_FLOAT_EQ(c.after, App()->GetGameSpeed()) << c.button << " at " << c.before;
        EXPECT_FLOAT_EQ(c.after, Preferences::Instance()->GetFloat("GameSpeed"));
    }
}

TEST_F(ControlMenuTest, TheDebugButtonNeedsCtrlShiftAndACheatedGame)
{
    ks->AddModule("xdebugwindow", TestDebugWindow_init, TestDebugWindow_new);
    const int ctrl = Code("ctrl"), shift = Code("shift");
    struct Case {
        bool ctrl, shift, cheated, opens;
    } cases[] = {
        {false, false, false, false}, {true, true, false, false}, {true, false, true, false},
        {false, true, true, false},   {true, true, true, true},
    };
    for (const Case& c : cases) {
        // The mark is never cleared in this loop, so the cases without cheating come first.
        if (c.cheated) GameMaster::Instance()->SetCheated(true);
        // Holds the modifiers with injected key-down events; the frame after lets the input be
        // seen before the click.
        if (c.ctrl) Inject(xInputEvent::Keyboard, xInputEvent::KeyDown, ctrl);
        if (c.shift) Inject(xInputEvent::Keyboard, xInputEvent::KeyDown, shift);
        ASSERT_TRUE(Frames(1));
        ClickNamed(menu, "DebugButton");
        EXPECT_EQ(c.opens ? 1 : 0, Count("xdebugwindow")) << c.ctrl << c.shift << c.cheated;
        // Releases the held keys and closes any debug window, so each case starts from nothing
        // pressed.
        if (c.ctrl) Inject(xInputEvent::Keyboard, xInputEvent::KeyUp, ctrl);
        if (c.shift) Inject(xInputEvent::Keyboard, xInputEvent::KeyUp, shift);
        ASSERT_TRUE(Frames(1));
        gui->ReleaseWindowsOfClass("xdebugwindow");
    }
}

TEST_F(ControlMenuTest, ThePdaButtonOpensTheNewestUnreadCommunicationFirst)
{
    GameMaster* gm = GameMaster::Instance();
    ASSERT_GE(gm->GetNumCommunications(), 2);
    gm->ActivateCommunication(gm->GetCommunication(0).name);
    gm->ActivateCommunication(gm->GetCommunication(1).name);
    ASSERT_TRUE(Frames(1));
    EXPECT_TRUE(Find(menu, "PDAButton")->GetBlinking());
    // Two unread messages: the newer (1) opens first, then 0, then, with none unread, a PDA that
    // is not in archive mode, shown as -1.
    const int expected[] = {gm->GetCommunication(1).kovalPage, gm->GetCommunication(0).kovalPage, -1};
    for (int page : expected) {
        ClickNamed(menu, "PDAButton");
        auto* pda = static_cast<xScholixPdaWindow*>(gui->FindWindowByClass("xscholixpdawindow", nullptr));
        ASSERT_TRUE(pda) << page;
        EXPECT_TRUE(pda->IsShown());
        EXPECT_EQ(page > 0, pda->GetArchiveMode()) << page;
        if (page > 0) {
            EXPECT_EQ(page, pda->GetArchiveTargetPage());
        }
        EXPECT_FLOAT_EQ(0.0771484375f, pda->GetPosition().x) << "graphics set 2";
        // The PDA paused the game; released without closing, it leaves it so.
        CloseAll("xscholixpdawindow");
        // The bar takes the focus back in the next frame.
        ASSERT_TRUE(Frames(1));
    }
    // Once both have been read the button stops blinking.
    ASSERT_TRUE(Frames(1));
    EXPECT_FALSE(Find(menu, "PDAButton")->GetBlinking());
}

TEST_F(ControlMenuTest, ContentPagesHandOverToThePda)
{
    xKovalServer* koval = xKovalServer::Instance();
    koval->SetPageMode(xKovalServer::ScriptedPages);
    struct Case {
        int origin, target, showPda;
        bool opens;
    } cases[] = {{5, 7, 1, true}, {0, 7, 1, false}, {5, 0, 1, false}, {5, 7, 0, false}};
    for (const Case& c : cases) {
        koval->SetVariable("nKovalOrigin", c.origin);
        koval->SetVariable("nKovalTarget", c.target);
        koval->SetVariable("nKovalShowPDA", c.showPda);
        // One frame later the bar has handled the request and cleared the flag, whether or not a
        // PDA opened.
        menu->SetAwaitingKovalPage(true);
        ASSERT_TRUE(Frames(1));
        EXPECT_FALSE(menu->GetAwaitingKovalPage());
        auto* pda = static_cast<xScholixPdaWindow*>(gui->FindWindowByClass("xscholixpdawindow", nullptr));
        EXPECT_EQ(c.opens, nullptr != pda) << c.origin << " " << c.target << " " << c.showPda;
        if (pda) {
            EXPECT_TRUE(pda->GetArchiveMode());
            EXPECT_EQ(c.origin, pda->GetOriginPage());
            EXPECT_EQ(c.target, pda->GetArchiveTargetPage());
            // A handed-over PDA appears at once, without fading in.
            EXPECT_EQ(0.0, pda->GetFadeInTime());
        }
        gui->ReleaseWindowsOfClass("xscholixpdawindow");
    }

    // The PDA asks for its origin page back: it opens on the third frame,
    // and the bar waits for it to close.
    koval->SetVariable("nKovalShowPDA", 0);
    // Requesting page 12 is accepted; the page opens only on the third frame.
    ASSERT_TRUE(menu->RequestKovalPage(12));
    for (int frame = 1; frame <= 2; frame++) {
        ASSERT_TRUE(Frames(1));
        EXPECT_FALSE(koval->IsPageOpen()) << frame;
    }
    ASSERT_TRUE(Frames(1));
    ASSERT_TRUE(koval->IsPageOpen());
    EXPECT_EQ(12, koval->GetOpenedPage());
    // The bar keeps waiting while the page is open.
    EXPECT_TRUE(menu->GetAwaitingKovalPage());
    // Delivering the page result lets the bar stop waiting in the next frame.
    koval->DeliverPageResult(0);
    ASSERT_TRUE(Frames(1));
    EXPECT_FALSE(menu->GetAwaitingKovalPage());
}

TEST_F(ControlMenuTest, AKnowledgeButtonWithoutAHomeBuildingLooksAtItsArea)
{
    // The test level has no home building: every click falls back to the
    // area's building (none here either), and nothing breaks.
    ASSERT_EQ(nullptr, menu->GetHomeBuilding());
    const vector3 before = game->GetCameraLookAt();
    for (int area = 0; area < 5; area++) Click(menu->GetKnowledgeButton(area));
    const vector3 after = game->GetCameraLookAt();
    // Only x and z of the camera target are compared; neither moves.
    EXPECT_FLOAT_EQ(before.x, after.x);
    EXPECT_FLOAT_EQ(before.z, after.z);
    menu->BlinkKnowledgeButton(2);
    EXPECT_TRUE(menu->GetKnowledgeButton(2)->GetBlinking());
    // Blinking starts with the full blink time.
    EXPECT_EQ(xScholixControlMenu::BlinkTime, menu->GetKnowledgeBlinkTime(2));
    for (int i = 0; i < 3; i++) {
        // Real time must pass for the countdown, so each of the three frames waits 10 ms.
        usleep(10000);
        ASSERT_TRUE(Frames(1));
    }
    EXPECT_LT(menu->GetKnowledgeBlinkTime(2), xScholixControlMenu::BlinkTime) << "counted down";
}
