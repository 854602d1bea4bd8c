//------------------------------------------------------------------------------
//  The event action player with the game windows: narration in the
//  narrator window (queueing, spacing, interruption by the PDA), the
//  actions that reach windows, videos and the application server, and the
//  event window's solve operations.
//------------------------------------------------------------------------------
#include "scholix/eventrunfixture.h"
#include "support/xtestgui.h"
#include "shell/scholixserver.h"
#include "scholixgui/xnarratorwindow.h"
#include "gameutil/recordingaudio.h"
#include "scholixgui/xeventwindow.h"
#include "video/xvideoserver.h"
#include "gui/xguiserver.h"
#include "gui/xguiwindow.h"
#include <string>
#include <vector>

// Fixture with a GUI, a video server and a ScholixServer that hosts the event manager in the game
// state; `recorder` stays null until a test calls RecordSpeech, so only those tests may read it.
class NarrationTest : public xtest::WithGui<EventRunTest> {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first: `ks`, `em` and the world it builds are used by every
        // following step.
        EventRunTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenGui());
        video = static_cast<xVideoServer*>(ks->New("xvideoserver", "/sys/servers/video"));
        // "/game" holds the economy already; the server stands elsewhere
        // and is handed to the event manager as the game would hand it.
        server = static_cast<ScholixServer*>(ks->New("scholixserver", "/sys/app"));
        // The game state is set before anything plays, because away from it the narration waits
        // (see AwayFromTheGameTheNarrationWaits).
        server->SetState(ScholixServer::GameState);
        em->SetHost(server);
        OpenPlayer();
    }
    void TearDown() override
    {
        // The player is closed while its host and the GUI still exist; the host is cleared before
        // the server it points to is released below.
        if (em->GetPlayer().IsOpen()) em->GetPlayer().Close();
        em->SetHost(nullptr);
        CloseGui();
        // Only objects that exist are released, so a test that has already released one of them
        // still tears down without error.
        for (const char* path : {"/sys/app", "/sys/servers/video"}) {
            if (xRoot* o = ks->Lookup(path)) o->Release();
        }
        EventRunTest::TearDown();
    }
    EventActionPlayer& Player() { return em->GetPlayer(); }
    void Play(const char* cell, int kind = EventActionPlayer::PreActions) { Player().Play(Actions(cell), kind); }
    // One frame of the event manager at game clock t.
    void FrameAt(double t)
    {
        // The clock is set before Trigger so that the manager's pass reads time t; tests pass
        // rising times because a message's show time is counted from the clock.
        Clock(t);
        em->Trigger();
    }
    xNarratorWindow* Narrator() { return static_cast<xNarratorWindow*>(Player().GetNarratorWindow()); }
    // "-" means the player has no narrator window at all, so a test can tell no window apart from
    // a window with empty text.
    std::string Shown() { return Narrator() ? Narrator()->GetText().Get() : std::string("-"); }

    // The world's recording audio server: speech plays until the test ends
    // it.
    void RecordSpeech() { recorder = recordingAudio; }

    xVideoServer* video = nullptr;
    ScholixServer* server = nullptr;
    RecordingAudioServer* recorder = nullptr;
};

TEST_F(NarrationTest, AMessageShowsTwoSecondsAfterItWasQueuedAndEndsAfterTenSeconds)
{
    RecordSpeech();
    Clock(100.0);
    Play("picture=kopf;text=Hallo;audio=sprecher1");
    // Queued at 100.0, the message is still hidden at 101.5 and shows at 102.0, two seconds after
    // it was queued.
    FrameAt(101.5);
    EXPECT_EQ("-", Shown());
    FrameAt(102.0);
    ASSERT_TRUE(Narrator());
    EXPECT_STREQ("kopf", Narrator()->GetPortrait().Get());
    EXPECT_STREQ("sound:sprecher1.wav", Narrator()->GetSpeech().Get());
    EXPECT_TRUE(Narrator()->IsShown());
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_EQ(std::vector<std::string>{"start sound:sprecher1.wav"}, recorder->calls);
    // The text stays while the speech plays, and goes once the audio
    // player has seen it end.
    FrameAt(102.05);
    EXPECT_EQ("Hallo", Shown());
    // With the speech finished, the audio server's Trigger lets the audio player see the end; only
    // then does the next frame remove the text.
    recorder->FinishAll();
    audio->Trigger();
    FrameAt(102.1);
    EXPECT_EQ("-", Shown());
    EXPECT_FALSE(Player().IsPlaying());

    // Queued at 102.1, this message shows at 104.1; with no speech it stays up to 114.1 and is
    // gone by 114.2.
    Play("text=Ohne Sprache");
    FrameAt(104.1);
    EXPECT_EQ("Ohne Sprache", Shown());
    FrameAt(114.1);  // exactly 10 s: still shown
    EXPECT_EQ("Ohne Sprache", Shown());
    FrameAt(114.2);
    EXPECT_EQ("-", Shown());
}

TEST_F(NarrationTest, WhileANarrationPlaysTheQueuedOnesWaitThirtySeconds)
{
    Clock(0.0);
    Play("text=eins");
    Play("text=zwei");
    FrameAt(2.0);
    EXPECT_EQ("eins", Shown());
    // "zwei" was queued at 0.0, but because "eins" showed at 2.0 its show time becomes 2.0 + 30 =
    // 32.0, not 2.0.
    EXPECT_DOUBLE_EQ(32.0, Player().GetQueuedMessage(0).showTime);
    FrameAt(12.5);  // "eins" ends
    EXPECT_EQ("-", Shown());
    FrameAt(31.9);
    EXPECT_EQ("-", Shown());
    // 31.9 lies before the show time of 32.0, so nothing shows; 32.5 lies past it, so "zwei"
    // shows.
    FrameAt(32.5);
    EXPECT_EQ("zwei", Shown());
}

TEST_F(NarrationTest, ThePdaInterruptsTheNarrationWhichStartsAgainThreeSecondsAfter)
{
    Clock(0.0);
    Play("text=Hallo");
    FrameAt(2.0);
    ASSERT_EQ("Hallo", Shown());
    // The open PDA window hides the narration on the next frame, and the player records 5.0, that
    // frame's time, as its close time.
    xGuiWidget* pda = gui->NewWindow("xscholixpdawindow", true);
    FrameAt(5.0);
    EXPECT_EQ("-", Shown());
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_DOUBLE_EQ(5.0, Player().GetCloseTime());
    FrameAt(20.0);  // still open: nothing
    EXPECT_EQ("-", Shown());
    pda->Release();
    // After the PDA is released, the frame at 20.0 already shows the text again, because it lies
    // more than three seconds after the close time of 5.0.
    FrameAt(8.0 + 12.0);  // the interruption ended at 5.0; the clock ran on
    EXPECT_EQ("Hallo", Shown());
    EXPECT_DOUBLE_EQ(20.0, Narrator()->GetShownTime());
}

TEST_F(NarrationTest, ResumingWaitsMoreThanThreeSecondsAfterTheInterruption)
{
    Clock(0.0);
    Play("text=Hallo");
    FrameAt(2.0);
    koval->SetPageMode(xKovalServer::ScriptedPages);
    // An open content page interrupts the narration just as the PDA window does.
    ASSERT_TRUE(koval->OpenPage(7));
    FrameAt(4.0);
    EXPECT_EQ("-", Shown());
    koval->ClosePage();
    // At 7.0, exactly three seconds after the frame at 4.0, nothing shows; at 7.01 the text is
    // back, so the wait must run past three seconds.
    FrameAt(7.0);
    EXPECT_EQ("-", Shown());
    FrameAt(7.01);
    EXPECT_EQ("Hallo", Shown());
}

// Away from the game the narration waits, and comes back on the return as
// after any interruption.
TEST_F(NarrationTest, AwayFromTheGameTheNarrationWaits)
{
    Clock(0.0);
    Play("text=Hallo");
    FrameAt(2.0);
    ASSERT_EQ("Hallo", Shown());
    // Any state other than GameState hides the narration but keeps the player playing, as the loop
    // below checks.
    server->SetState(ScholixServer::Analysis);
    for (double t : {3.0, 6.5, 9.0}) {
        FrameAt(t);
        EXPECT_EQ("-", Shown()) << t;
    }
    EXPECT_TRUE(Player().IsPlaying());
    server->SetState(ScholixServer::GameState);
    FrameAt(11.0);  // the wait began at 3.0
    EXPECT_EQ("Hallo", Shown());
    EXPECT_DOUBLE_EQ(11.0, Narrator()->GetShownTime());
}

TEST_F(NarrationTest, TwoNarrationsInOnePassTheSecondStartsAfterTheFirstFinished)
{
    em->AddEvent(NewEvent("one", Event::Direkt, "", "text=eins"));
    em->AddEvent(NewEvent("two", Event::Direkt, "", "text=zwei"));
    Clock(0.0);
    // In the first pass "one" takes the narration, so "two" stays Waiting even though it is also a
    // direct event.
    em->OnNewMonth(1);
    EXPECT_EQ(Event::Waiting, Find("two").GetState());
    FrameAt(2.0);  // "one" fires and its narration shows
    EXPECT_EQ(Event::Fired, Find("one").GetState());
    EXPECT_EQ("eins", Shown());
    // "eins" is still playing at month 2, so "two" keeps waiting; at month 3 the player is idle
    // and "two" moves to Pending.
    em->OnNewMonth(2);
    EXPECT_EQ(Event::Waiting, Find("two").GetState());
    FrameAt(12.5);
    EXPECT_FALSE(Player().IsPlaying());
    em->OnNewMonth(3);
    EXPECT_EQ(Event::Pending, Find("two").GetState());
}

TEST_F(NarrationTest, GuiBlinkFindsTheWidgetDepthFirst)
{
    xGuiWidget* window = gui->NewWindow("xscholixpdawindow", false);
    std::string path = window->GetFullName().Get();
    // Both widgets are named "knopf": one is nested in a panel, the other a direct child. Only the
    // nested one blinks, because the search goes depth first.
    xGuiWidget* deep = static_cast<xGuiWidget*>(ks->New("xguiwidget", (path + "/panel/knopf").c_str()));
    xGuiWidget* shallow = static_cast<xGuiWidget*>(ks->New("xguiwidget", (path + "/knopf").c_str()));
    // An unknown window class or widget name is passed over without error; a piece without a "/"
    // hits the assertion below.
    Play("guiblink=xguiclientwindow/knopf;guiblink=xnosuchwindow/knopf;guiblink=xscholixpdawindow/nichts");
    EXPECT_TRUE(deep->GetBlinking());
    EXPECT_DOUBLE_EQ(15.0, deep->GetBlinkDuration());
    EXPECT_FALSE(shallow->GetBlinking());
    X_EXPECT_FATAL(Play("guiblink=knopf"), "2 == pieces.Size\\(\\)");
}

TEST_F(NarrationTest, VideoEndGameEndLevelAndEnableLevelReachTheirServers)
{
    gt->SetYear(3);
    // Only the first video plays, unscaled, and the second is logged as skipped; playing a video
    // also moves the server to FinishExtro.
    Play("video=intro.mpg;video=zweites.mpg", EventActionPlayer::PositiveActions);
    EXPECT_TRUE(video->IsPlaying());
    EXPECT_STREQ("video:intro.mpg", video->GetFileName());
    EXPECT_FALSE(video->GetEnableScaling());
    EXPECT_EQ(ScholixServer::FinishExtro, server->GetState());
    EXPECT_TRUE(log.Has("video 'zweites.mpg' skipped"));

    // endlevel freezes the score at the game year (3 here) and shows the end-level message box.
    Play("endlevel");
    EXPECT_TRUE(score->IsScoreFrozen());
    EXPECT_EQ(3, score->GetYearOfScoreFreeze());
    xGuiWidget* box = gui->FindWindowByClass("xendlevelmessagebox", 0);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->IsShown());

    Play("endgame");
    EXPECT_EQ(ScholixServer::Analysis, server->GetState());
    // Levels 0 and 4 are accepted and 5 fails against NumLevels, so valid indices run from 0 to 4.
    Play("enablelevel=0;enablelevel=4");
    X_EXPECT_FATAL(Play("enablelevel=5"), "NumLevels");
}

TEST_F(NarrationTest, ASecondContentPageWhileOneIsOpenIsSkipped)
{
    koval->SetPageMode(xKovalServer::ScriptedPages);
    // Page 12 opens; page 13 comes while 12 is still open, so it is skipped and logged rather than
    // queued.
    Play("showkovalpage=12;showkovalpage=13");
    EXPECT_TRUE(koval->IsPageOpen());
    EXPECT_EQ(12, koval->GetOpenedPage());
    EXPECT_TRUE(log.Has("content page 13 skipped"));
}

//------------------------------------------------------------------------------
//  the event window

class EventWindowTest : public NarrationTest {
protected:
    xEventWindow* Open(const char* name, Building* b)
    {
        // Event and building are set before Show, so the window has both when it appears.
        auto* w = static_cast<xEventWindow*>(gui->NewWindow("xeventwindow", false));
        w->SetEvent(Find(name));
        w->SetBuilding(b);
        w->Show();
        return w;
    }
};

TEST_F(EventWindowTest, SolvingDecidesTheEventAndTakesTheTaskFromTheBuilding)
{
    em->AddEvent(NewEvent("3 Garten", Event::Renaturierung, "", "", "playermoney=100", "playermoney=-50"));
    em->AddEvent(NewEvent("4 Garten", Event::Renaturierung, "", "", "playermoney=100", "playermoney=-50"));
    Building* garden = Make("gaertnerei", "garden", "idle", 0, 0, 1, 1);
    // Handed out, as the hand-over leaves a task.
    garden->AddTask("3 Garten");
    garden->AddTask("4 Garten");
    Find("3 Garten").SetState(Event::Fired);
    Find("4 Garten").SetState(Event::Fired);

    xEventWindow* w = Open("3 Garten", garden);
    EXPECT_STREQ("Event: 3 Garten", w->GetTitle());
    EXPECT_TRUE(w->IsModal());
    w->Cancel();
    EXPECT_TRUE(w->IsClosing());
    // Cancel only closes the window: both tasks stay on the building and the event keeps
    // InvalidResult.
    EXPECT_EQ(2, garden->GetNumTasks());
    EXPECT_EQ(Event::InvalidResult, Find("3 Garten").GetResult());

    // SolveRight runs the positive actions (+100 money), sets the result to Positive and removes
    // only this event's task; "4 Garten" stays.
    Open("3 Garten", garden)->SolveRight();
    EXPECT_EQ(Event::Fired, Find("3 Garten").GetState());
    EXPECT_EQ(Event::Positive, Find("3 Garten").GetResult());
    EXPECT_EQ(100, score->GetMoney());
    EXPECT_FALSE(garden->HasTask("3 Garten"));

    // The building was torn down meanwhile: its task is gone with it, so
    // nothing is decided.
    xEventWindow* late = Open("4 Garten", garden);
    // Releasing the building takes its "4 Garten" task with it, so SolveWrong finds no task: the
    // window closes, nothing is decided and the -50 is never booked.
    garden->Release();
    late->SolveWrong();
    EXPECT_TRUE(late->IsClosing());
    EXPECT_EQ(Event::InvalidResult, Find("4 Garten").GetResult());
    EXPECT_EQ(100, score->GetMoney());
}

TEST_F(EventWindowTest, ADirectEventOnlyClosesAndAWindowWithoutEventClosesAtOnce)
{
    em->AddEvent(NewEvent("nachricht", Event::Direkt, "", "", "playermoney=100"));
    xEventWindow* w = Open("nachricht", nullptr);
    w->Cancel();
    EXPECT_TRUE(w->IsClosing());
    // A direct event is not decided by the window: it stays Waiting and its +100 is not paid.
    EXPECT_EQ(Event::Waiting, Find("nachricht").GetState());
    EXPECT_EQ(0, score->GetMoney());

    // Created shown with no event set, the window begins closing at once.
    xGuiWidget* empty = gui->NewWindow("xeventwindow", true);
    EXPECT_TRUE(static_cast<xEventWindow*>(empty)->IsClosing());
}

TEST_F(NarrationTest, LeavingTheGameStateClosesTheNarratorWindow)
{
    RecordSpeech();
    Clock(0.0);
    Play("text=Hallo;audio=sprecher2");
    FrameAt(2.0);
    ASSERT_TRUE(Narrator());
    Narrator()->OnFrame();
    EXPECT_FALSE(Narrator()->IsClosing());
    server->SetState(ScholixServer::MainMenu);
    // The window checks the server state on its own frame, so the switch to MainMenu starts its
    // closing only on this call.
    Narrator()->OnFrame();
    EXPECT_TRUE(Narrator()->IsClosing());
    // Finishing a closing window stops nothing twice; hiding stops the speech.
    Narrator()->Finish();
    EXPECT_EQ(std::vector<std::string>{"start sound:sprecher2.wav"}, recorder->calls);
    Narrator()->Hide();
    EXPECT_EQ((std::vector<std::string>{"start sound:sprecher2.wav", "stop sound:sprecher2.wav"}), recorder->calls);
}
