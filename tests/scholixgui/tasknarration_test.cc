//------------------------------------------------------------------------------
//  The shipped levels' building tasks and the professor's narration that
//  sends the pupil to each: once the task is decided through its page, the
//  narration neither shows on, nor comes back after the page, nor comes
//  later from the queue; the other narrations still come.
//------------------------------------------------------------------------------
#include "shippedtaskfixture.h"
#include "gameutil/recordingaudio.h"
#include "kernel/xfileserver2.h"
#include "koval/xkovalserver.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/buildings/structure.h"
#include "scholix/economy/gametime.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/network/structurefactory.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/world/footprint.h"
#include "scholix/world/terrain.h"
#include "scholixgui/xnarratorwindow.h"
#include <set>
#include <string>

namespace {

// Where the task's narration is as the task is decided.
enum When {
    Showing,      // the box shows; the pupil clicks and answers at once
    BehindPage,   // the page the click opened has hidden it for a while
    Queued,       // another narration shows, the task's waits behind it
};

const char* const WhenNames[] = {"showing", "behind the page", "queued"};

// Page results: the answer is right, or wrong.
const int PageRight = 2;
const int PageWrong = 3;

// The speech of a narration plays this long (game clock).
const double SpeechSeconds = 4.0;

// The first text among the actions, or empty.
std::string TextOf(const xArray<Event::Action>& list)
{
    for (int i = 0; i < list.Size(); i++) {
        if (Event::Action::Text == list[i].type) return list[i].argument.Get();
    }
    return std::string();
}

}  // namespace

class TaskNarrationTest : public ShippedTaskFixture {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Speech plays until the frames end it, as a spoken line does.
        recordingAudio = RecordingAudioServer::Install(ks);
        ASSERT_NO_FATAL_FAILURE(OpenGui());
        ASSERT_NO_FATAL_FAILURE(OpenShippedLevel());
        xKovalServer::Instance()->SetPageMode(xKovalServer::ScriptedPages);
    }
    void TearDown() override
    {
        CloseGui();
        // The sounds' owners before the server they call.
        if (game && game->IsOpen()) game->Close();
        if (xRoot* top = ks->Lookup("/game")) top->Release();
        game = nullptr;
        if (recordingAudio) recordingAudio->Uninstall();
        GameTest::TearDown();
    }

    EventActionPlayer& Player() { return em->GetPlayer(); }
    // The text of the narration on screen, or empty.
    std::string Shown()
    {
        auto* w = static_cast<xNarratorWindow*>(Player().GetNarratorWindow());
        return (w && w->IsShown()) ? w->GetText().Get() : std::string();
    }
    bool IsQueued(const std::string& text)
    {
        for (int i = 0; i < Player().GetNumQueuedMessages(); i++) {
            if (text == Player().GetQueuedMessage(i).text.Get()) return true;
        }
        return false;
    }

    void Frame()
    {
        clock += 0.25;
        GameTime::Instance()->SetSystemTime(clock);
        em->Trigger();
        auto* w = static_cast<xNarratorWindow*>(Player().GetNarratorWindow());
        if (w && (clock - w->GetShownTime() >= SpeechSeconds)) recordingAudio->FinishAll();
        audio->Trigger();
    }

    // Every other event decided as the task's preconditions ask, the task
    // waiting, no task anywhere and no narration playing or queued.
    void Prepare(Event& task)
    {
        ASSERT_NO_FATAL_FAILURE(DecideAllBut(task));
        for (int i = 0; i < 800 && (Player().IsPlaying() || Player().GetNumQueuedMessages() > 0); i++) Frame();
        ASSERT_FALSE(Player().IsPlaying());
        ASSERT_EQ(0, Player().GetNumQueuedMessages());
    }

    // The task fires (with another narration before it when it is to wait)
    // and its narration gets where the case wants it.
    void Announce(Event& task, const std::string& line, When when, const std::string& other)
    {
        em->OnNewMonth(0);
        ASSERT_EQ(Event::Pending, task.GetState());
        if (Queued == when) {
            Event before;
            ASSERT_TRUE(before.ParsePositiveActions(xString(("text=" + other).c_str())));
            Player().Play(before.GetPositiveActions(), EventActionPlayer::PositiveActions);
        }
        for (int i = 0; i < 200 && (Event::Fired != task.GetState()); i++) Frame();
        ASSERT_EQ(Event::Fired, task.GetState());
        for (int i = 0; i < 40 && (Queued == when ? Shown() != other : Shown() != line); i++) Frame();
        if (Queued == when) {
            ASSERT_EQ(other, Shown());
            ASSERT_TRUE(IsQueued(line)) << "the task's narration waits";
        } else {
            ASSERT_EQ(line, Shown());
        }
    }

    // The pupil clicks the building that holds the task and answers on its
    // page until the task is decided: right, or wrong as often as it takes.
    void Decide(Event& task, When when)
    {
        xKovalServer* koval = xKovalServer::Instance();
        const int code = (BehindPage == when) ? PageWrong : PageRight;
        for (int round = 0; round < 10 && (Event::InvalidResult == task.GetResult()); round++) {
            Building* holder = em->FindTaskHolder(task);
            ASSERT_TRUE(holder);
            FeedbackManager::Instance()->OpenTaskPage(holder, false);
            ASSERT_TRUE(koval->IsPageOpen());
            // The page hides the box while the pupil reads it.
            if (BehindPage == when) {
                for (int i = 0; i < 8; i++) Frame();
                EXPECT_EQ("", Shown());
            }
            koval->DeliverPageResult(code);
            ASSERT_FALSE(koval->IsPageOpen());
        }
        ASSERT_NE(Event::InvalidResult, task.GetResult());
    }

    RecordingAudioServer* recordingAudio = nullptr;
};

// Every building task of the level whose announcement is a narration, the
// narration showing, hidden by the page or queued as the task is decided:
// for 90 s after, it does not show and waits nowhere, while the answer's
// narration and the one it waited behind come.
TEST_P(TaskNarrationTest, ADecidedTasksNarrationNeverShowsAgain)
{
    int tasks = 0;
    for (int i = 0; i < em->GetNumEvents(); i++) {
        Event& task = em->GetEvent(i);
        // A level's events are numbered from its number times 100.
        if (!task.IsBuildingTask() || (task.GetNumber() / 100 != GetParam())) continue;
        const std::string line = TextOf(task.GetPreActions());
        if (line.empty()) continue;
        tasks++;
        const Structure* kind = EventManager::FindTaskTemplate(task);
        ASSERT_TRUE(kind) << task.GetName().Get();
        for (When when : {Showing, BehindPage, Queued}) {
            SCOPED_TRACE(std::string(task.GetName().Get()) + ", " + WhenNames[when]);
            ASSERT_NO_FATAL_FAILURE(Prepare(task));
            // A building of the task's kind stands.
            if (!em->FindTaskBuilding(task)) Make(kind, "idle");
            ASSERT_TRUE(em->FindTaskBuilding(task));
            const std::string other = "Der Markt hat neue Preise.";
            ASSERT_NO_FATAL_FAILURE(Announce(task, line, when, other));
            ASSERT_NO_FATAL_FAILURE(Decide(task, when));
            const std::string answer = TextOf(Event::Positive == task.GetResult() ? task.GetPositiveActions()
                                                                                  : task.GetNegativeActions());
            bool answerShown = false, otherShown = false;
            int shownAgain = 0, waiting = 0;
            for (int f = 0; f < 360; f++) {
                Frame();
                const std::string shown = Shown();
                if (shown == line) shownAgain++;
                if (IsQueued(line)) waiting++;
                answerShown |= !answer.empty() && (shown == answer);
                otherShown |= (shown == other);
            }
            EXPECT_EQ(0, shownAgain) << "frames the decided task's narration showed";
            EXPECT_EQ(0, waiting) << "frames it waited in the queue";
            if (!answer.empty()) {
                EXPECT_TRUE(answerShown) << "the answer's narration: " << answer;
            }
            if (Queued == when) {
                EXPECT_TRUE(otherShown) << "the narration it waited behind";
            }
        }
    }
    EXPECT_GT(tasks, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, TaskNarrationTest, ::testing::Values(0, 1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });
