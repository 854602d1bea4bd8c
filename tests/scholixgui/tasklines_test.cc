//------------------------------------------------------------------------------
//  The shipped levels' building tasks and what announces them: the ticker
//  line and the professor's narration of a task send the pupil to the
//  building whose page asks it, so at the moment either is shown a
//  building of that kind holds the task, and a click on it opens the page.
//------------------------------------------------------------------------------
#include "shippedtaskfixture.h"
#include "kernel/xfileserver2.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/buildings/structure.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/ticker.h"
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
#include <vector>

namespace {

enum Site {
    Stands,      // a building of the task's kind stands when the month comes
    BeingBuilt,  // the only one is being built then, and finished later
};

}  // namespace

class ShippedTaskLinesTest : public ShippedTaskFixture {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenGui());
        ASSERT_NO_FATAL_FAILURE(OpenShippedLevel());
    }

    // The event's lines, every other event decided as its preconditions
    // ask (wrong where it waits for a wrong answer), no task anywhere and
    // no narration playing or queued.
    void Prepare(Event& task)
    {
        ASSERT_NO_FATAL_FAILURE(DecideAllBut(task));
        for (int i = 0; i < 400 && (em->GetPlayer().IsPlaying() || em->GetPlayer().GetNumQueuedMessages() > 0); i++) {
            Frame();
        }
        ASSERT_FALSE(em->GetPlayer().IsPlaying());
        ASSERT_EQ(0, em->GetPlayer().GetNumQueuedMessages());
        this->SeenTicker();
    }

    // Every building of the kind gone.
    void RemoveAll(const Structure* kind)
    {
        for (xRoot* c = infra->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
            Building* b = static_cast<Building*>(c);
            if (b->GetSpecialization() != kind->GetSpecialization()) continue;
            b->SetHomeBuilding(false);
            b->SetState(Structure::Wrecked);
        }
        infra->RemoveWreckedStructures();
    }

    void Frame()
    {
        clock += 0.25;
        GameTime::Instance()->SetSystemTime(clock);
        em->Trigger();
    }
    // The ticker's lines posted since the last call (a line is new when it
    // expires later than every line seen before: the clock moves on
    // between frames).
    std::vector<std::string> SeenTicker()
    {
        std::vector<std::string> fresh;
        Ticker* ticker = Ticker::Instance();
        double newest = tickerSeen;
        auto look = [&](const Ticker::Line& line) {
            if (line.expiry <= tickerSeen) return;
            fresh.push_back(line.text.Get());
            if (line.expiry > newest) newest = line.expiry;
        };
        for (int i = 0; i < ticker->GetNumWaitingMessages(); i++) look(ticker->GetWaitingMessage(i));
        for (int i = 0; i < ticker->GetNumLines(); i++) look(ticker->GetLine(i));
        tickerSeen = newest;
        return fresh;
    }

    // A month's check and the frames of 15 s after it. Each of the task's
    // lines that shows, a ticker line posted or a narration opened, is
    // checked as it shows and counted.
    void MonthAndFrames(const Event& task, int& shown)
    {
        std::set<std::string> lines;
        for (int i = 0; i < task.GetPreActions().Size(); i++) {
            const Event::Action& a = task.GetPreActions()[i];
            if ((Event::Action::Ticker == a.type) || (Event::Action::Text == a.type)) lines.insert(a.argument.Get());
        }
        em->OnNewMonth(0);
        xGuiWidget* lastWindow = em->GetPlayer().GetNarratorWindow();
        for (int i = 0; i < 60; i++) {
            Frame();
            std::vector<std::string> now = SeenTicker();
            xGuiWidget* window = em->GetPlayer().GetNarratorWindow();
            if (window && (window != lastWindow)) now.push_back(static_cast<xNarratorWindow*>(window)->GetText().Get());
            lastWindow = window;
            for (const std::string& line : now) {
                if (!lines.count(line)) continue;
                shown++;
                SCOPED_TRACE(line);
                // The building it sends the pupil to holds the task, and a
                // click there opens the page.
                Building* holder = em->FindTaskHolder(task);
                if (!holder) {
                    ADD_FAILURE() << "no building holds the task";
                    continue;
                }
                EXPECT_EQ(EventManager::FindTaskTemplate(task)->GetSpecialization(), holder->GetSpecialization());
                EXPECT_EQ(holder, FeedbackManager::Instance()->PickBuilding(holder)) << "a click there opens nothing";
            }
        }
    }

    double tickerSeen = 0.0;
};

// Every building task of the level with a line of its own, its building
// standing at the month's check or still being built then: no line comes
// before the task is at a building that a click opens, and each comes.
TEST_P(ShippedTaskLinesTest, EveryLineThatSendsThePupilToABuildingComesWithTheTaskThere)
{
    int tasks = 0;
    for (int i = 0; i < em->GetNumEvents(); i++) {
        Event& task = em->GetEvent(i);
        // A level's events are numbered from its number times 100.
        if (!task.IsBuildingTask() || (task.GetNumber() / 100 != GetParam())) continue;
        int lines = 0;
        for (int a = 0; a < task.GetPreActions().Size(); a++) {
            const int type = task.GetPreActions()[a].type;
            if ((Event::Action::Ticker == type) || (Event::Action::Text == type)) lines++;
        }
        if (0 == lines) continue;
        tasks++;
        const Structure* kind = EventManager::FindTaskTemplate(task);
        ASSERT_TRUE(kind) << task.GetName().Get();
        for (Site site : {Stands, BeingBuilt}) {
            SCOPED_TRACE(std::string(task.GetName().Get()) + (Stands == site ? ", building stands" : ", being built"));
            ASSERT_NO_FATAL_FAILURE(Prepare(task));
            int shown = 0;
            if (Stands == site) {
                if (!em->FindTaskBuilding(task)) {
                    ASSERT_TRUE(Make(kind, "idle"));
                }
                ASSERT_NO_FATAL_FAILURE(MonthAndFrames(task, shown));
            } else {
                RemoveAll(kind);
                Building* coming = Make(kind, "build");
                ASSERT_TRUE(coming);
                ASSERT_NO_FATAL_FAILURE(MonthAndFrames(task, shown));
                EXPECT_FALSE(coming->HasTask(task.GetName().Get())) << "a building being built holds the task";
                coming->SetState(Structure::Idle);
                ASSERT_NO_FATAL_FAILURE(MonthAndFrames(task, shown));
            }
            EXPECT_EQ(Event::Fired, task.GetState());
            EXPECT_TRUE(em->FindTaskHolder(task));
            EXPECT_EQ(lines, shown) << "every line of the task shows once";
        }
    }
    EXPECT_GT(tasks, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedTaskLinesTest, ::testing::Values(0, 1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });
