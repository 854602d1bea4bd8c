//------------------------------------------------------------------------------
//  The end-level box over a running game: it pauses the game while it
//  shows and resumes only a game that it paused; OK asks for the analysis
//  state and stops the sounds, Cancel plays on.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "support/xtestgui.h"
#include "gui/xguiserver.h"
#include "scholixgui/xendlevelmessagebox.h"
#include "scholixgui/xscholixcontrolmenu.h"
#include "kernel/xfileserver2.h"
#include "kernel/xpersistserver.h"
#include "koval/xkovalserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/tools/wreckingball.h"
#include "support/xtestsupport.h"
#include <cstring>
#include <set>
#include <string>

class EndLevelTest : public xtest::WithGui<GameTest> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenGui());
        OpenWithLevel("smalltown");
    }
    xEndLevelMessageBox* Open() { return static_cast<xEndLevelMessageBox*>(gui->NewWindow("xendlevelmessagebox", true)); }
};

TEST_F(EndLevelTest, PausesWhileShownAndResumesOnlyWhatItPaused)
{
    ASSERT_FALSE(game->IsPaused());
    xEndLevelMessageBox* box = Open();
    EXPECT_TRUE(game->IsPaused());
    EXPECT_TRUE(box->IsModal());
    EXPECT_EQ(xGuiMessageBox::OkCancel, box->GetButtons());
    EXPECT_FALSE(box->HasTitleBar());
    EXPECT_STREQ("bg300x200", box->GetDefaultBrush());
    EXPECT_STREQ("Level verlassen", box->GetOkText());
    EXPECT_STREQ("Weiterspielen", box->GetCancelText());
    EXPECT_FLOAT_EQ(0.33f, box->GetRect().left);
    EXPECT_FLOAT_EQ(0.392f, box->GetRect().top);
    box->PressCancel();
    EXPECT_EQ(ScholixServer::Invalid, app->GetRequestedState());
    box->Hide();
    EXPECT_FALSE(game->IsPaused());

    // A script showing it twice and hiding it twice resumes the game.
    box = Open();
    box->Show();
    EXPECT_TRUE(game->IsPaused());
    box->Hide();
    box->Hide();
    EXPECT_FALSE(game->IsPaused());

    // Opened over a paused game, it leaves the game paused.
    game->SetPaused(true);
    box = Open();
    box->Hide();
    EXPECT_TRUE(game->IsPaused());
}

TEST_F(EndLevelTest, OkAsksForTheAnalysisAndStopsTheSounds)
{
    xEndLevelMessageBox* box = Open();
    xRef<xGuiWindow> ref(box);
    EXPECT_FALSE(audio->IsStopRequested());
    box->PressOk();
    EXPECT_EQ(ScholixServer::Analysis, app->GetRequestedState());
    EXPECT_TRUE(audio->IsStopRequested());
    EXPECT_TRUE(box->IsClosing());
    // Dismissed after its fade and released: the game runs again.
    Step(1.0);
    gui->Trigger();
    gui->Trigger();
    EXPECT_FALSE(ref.isvalid());
    EXPECT_FALSE(game->IsPaused());
}

// Without a skin (the headless game) the boxes still answer as a click
// would, and the windows that are built of skinned widgets refuse to show
// with the reason instead of failing halfway.
TEST_F(EndLevelTest, HeadlessBoxesAnswerAndSkinnedWindowsRefuseToShow)
{
    struct Case {
        const char* cls;
        int okState;
    };
    for (const Case& c : {Case{"xquitgamemessagebox", ScholixServer::Analysis},
                          Case{"xnewgamemessagebox", ScholixServer::SinglePlayer},
                          Case{"xfinishgamemessagebox", ScholixServer::Analysis}}) {
        SCOPED_TRACE(c.cls);
        app->SetState(ScholixServer::Invalid);
        auto* box = static_cast<xGuiMessageBox*>(gui->NewWindow(c.cls, true));
        EXPECT_FLOAT_EQ(0.33f, box->GetRect().left);
        EXPECT_FLOAT_EQ(0.392f, box->GetRect().top);
        box->PressOk();
        EXPECT_EQ(c.okState, app->GetRequestedState());
        box->Release();
    }
    for (const char* cls : {"xguiingamemenu", "xscholixoptionswindow"}) {
        xGuiWidget* w = gui->NewWindow(cls, false);
        xString why;
        EXPECT_FALSE(w->CanShow(why)) << cls;
        EXPECT_NE(nullptr, strstr(why.Get(), "skin")) << why.Get();
        w->Release();
    }
    // Nothing was paused by them.
    EXPECT_FALSE(game->IsPaused());
}

//------------------------------------------------------------------------------
//  The shipped levels with the gauge full and no patch left: the end waits
//  for the task that its end event names; until that is answered, or after
//  it was answered wrong for the last time until the second try is, the
//  renaturation tooltip's line names the building whose page asks it.

namespace {

struct GoalCase {
    int level;
    const char* task;       // the task that the level's end waits for
    const char* secondTry;  // offered once that task was answered wrong for the last time
};

const GoalCase kGoalCases[] = {
    {0, "2 Die erste Gaertnerei", "16 Die erste Gaertnerei zweiter Versuch"},
    {1, "106 Olivenhaine", "116 Olivenhaine zweiter Versuch"},
    {2, "206 Gewaechshaeuser", "216 Gewaechshaeuser zweiter Versuch"},
    {3, "306 Heilpflanzen", "316 Heilpflanzen zweiter Versuch"},
    {4, "406 Regionale Vermarktung", "416 Regionale Vermarktung zweiter Versuch"},
};

std::string LocaleText(const char* id)
{
    return xLocaleServer::Instance()->GetLocaleText(id);
}

}  // namespace

class ShippedLevelGoalTest : public xtest::WithGui<GameTest>, public ::testing::WithParamInterface<GoalCase> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenGui());
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("levels", "home:levels/"));
        OpenWithLevel(("testlevel_" + std::to_string(GetParam().level)).c_str());
        ASSERT_TRUE(game->IsOpen());
        xKovalServer::Instance()->SetPageMode(xKovalServer::ScriptedPages);
        // Narrations play only in the game's view.
        app->SetState(ScholixServer::GameState);
        em = EventManager::Instance();
        gardenName = StructureSpecialization::ToLocalizedName(StructureSpecialization::FromString(xString("Gaertnerei")));

        // The gauge full, every patch gone.
        ASSERT_NO_FATAL_FAILURE(FillGauge());
        StructureRegistry* registry = StructureRegistry::Instance();
        const int patches = registry->CountBuildingsByClass(EventManager::GetConterminationClass());
        ASSERT_GT(patches, 0);
        for (xRoot* o = game->GetInfrastructure()->GetBuildings()->GetHead(); o; o = o->GetSucc()) {
            if (o->IsA("contermination")) static_cast<Building*>(o)->SetState(Structure::Wrecked);
        }
        game->GetInfrastructure()->RemoveWreckedStructures();
        ASSERT_EQ(0, registry->CountBuildingsByClass(EventManager::GetConterminationClass()));

        // Every other step of the level done, so that the task and the
        // ends are what is left. The steps that wait for the task (those
        // of level 0 but its second try and ends) cannot be done before
        // it; they would bring tasks of their own once it is answered, and
        // stay off.
        std::set<std::string> off{GetParam().task};
        for (bool grew = true; grew;) {
            grew = false;
            for (int i = 0; i < em->GetNumEvents(); i++) {
                const Event& e = em->GetEvent(i);
                const xArray<Event::Precondition>& pre = e.GetPreconditions();
                for (int p = 0; p < pre.Size(); p++) {
                    const bool onEvent = (Event::Precondition::EventRight <= pre[p].type) &&
                                         (Event::Precondition::EventAny >= pre[p].type);
                    if (onEvent && off.count(pre[p].argument.Get())) grew = off.insert(e.GetName().Get()).second || grew;
                }
            }
        }
        std::string state;
        for (int i = 0; i < em->GetNumEvents(); i++) {
            const Event& e = em->GetEvent(i);
            if (Event::Inactive == e.GetState()) continue;
            const bool left = (e.GetName() == GetParam().task) || (e.GetName() == GetParam().secondTry) || e.EndsLevel();
            if (!left && off.count(e.GetName().Get())) continue;
            state += (left ? "waiting(" : "fired(") + std::string(e.GetName().Get()) + (left ? ")_" : ",Positive,0)_");
        }
        xString reason;
        ASSERT_TRUE(em->StringToState(xString(state.c_str()), reason)) << reason.Get();
        garden = em->FindTaskBuilding(Task());
        ASSERT_TRUE(garden);
    }

    // These points belong to no renaturation area, and a loaded game counts
    // those of its areas: the gauge is filled again after a load.
    static void FillGauge()
    {
        Renaturation* rena = Renaturation::Instance();
        rena->AddPoints(rena->GetMaxPoints());
        rena->TakePoints(rena->GetMaxPoints());
        ASSERT_EQ(100, rena->GetPercentage());
    }
    Event& Task() { return *em->FindEvent(xString(GetParam().task)); }
    Event& SecondTry() { return *em->FindEvent(xString(GetParam().secondTry)); }
    bool Ended()
    {
        for (int i = 0; i < em->GetNumEvents(); i++) {
            const Event& e = em->GetEvent(i);
            if (e.EndsLevel() && (Event::Fired == e.GetState())) return true;
        }
        return false;
    }

    // Two firing intervals, each followed by the delays and narrations
    // running out.
    void Months()
    {
        for (int m = 0; m < 2; m++) {
            em->OnNewMonth(0);
            for (int i = 0; i < 12; i++) {
                clock += 20.0;
                GameTime::Instance()->SetSystemTime(clock);
                em->Trigger();
            }
        }
    }
    // The garden's page of its first task, closed with a result code:
    // 2 solved, 3 a failed attempt.
    void Answer(const char* task, int code)
    {
        ASSERT_TRUE(garden->HasTask(task)) << task;
        ASSERT_STREQ(task, garden->GetTask(0).Get());
        FeedbackManager::Instance()->OpenTaskPage(garden, false);
        xKovalServer* koval = xKovalServer::Instance();
        ASSERT_TRUE(koval->IsPageOpen());
        koval->DeliverPageResult(code);
        game->SetPaused(false);
    }
    std::string AnswerLine() { return Replace(LocaleText("level end needs the task"), gardenName); }
    std::string SoonLine() { return Replace(LocaleText("level end awaits the task"), gardenName); }
    std::string BuildLine() { return Replace(LocaleText("level end needs the building"), gardenName); }
    // A new garden in that state on the first free spot.
    Building* BuildGarden(const char* state)
    {
        Infrastructure* infra = game->GetInfrastructure();
        const int rows = infra->GetTerrain()->GetHeight(), columns = infra->GetTerrain()->GetWidth();
        for (int z = 0; z + 1 < rows; z++) {
            for (int x = 0; x + 1 < columns; x++) {
                xString why;
                if (!infra->AreaIsFree(z, x, z + 1, x + 1, why)) continue;
                infra->MakeBuilding(xString("gaertnerei"), xString("newgarden"), xString("north"), xString(state),
                                    clock, z, x, z + 1, x + 1);
                return infra->FindBuilding(xString("newgarden"));
            }
        }
        return nullptr;
    }
    static std::string Replace(std::string text, const std::string& part)
    {
        text.replace(text.find("%s"), 2, part);
        return text;
    }
    std::string Line() { return xScholixControlMenu::LevelEndLine().Get(); }

    EventManager* em = nullptr;
    Building* garden = nullptr;
    std::string gardenName;
    double clock = 1000.0;
};

// Not answered, a failed attempt with a try left, then solved: the line
// stays until the answer, and the level ends only after it (the later
// levels' ends wait for their second year, which the line names).
TEST_P(ShippedLevelGoalTest, TheLevelEndsOnceItsTaskIsAnsweredRightAndTheLineSaysSoUntilThen)
{
    EXPECT_FALSE(garden->HasTask(GetParam().task));
    EXPECT_EQ(SoonLine(), Line()) << "before the task is offered";
    Months();
    ASSERT_TRUE(garden->HasTask(GetParam().task));
    EXPECT_EQ(AnswerLine(), Line()) << "offered, not answered";
    Months();
    EXPECT_FALSE(Ended());

    ASSERT_NO_FATAL_FAILURE(Answer(GetParam().task, 3));
    EXPECT_EQ(1, Task().GetAttempts());
    EXPECT_EQ(AnswerLine(), Line()) << "a try left";
    Months();
    EXPECT_FALSE(Ended());

    ASSERT_NO_FATAL_FAILURE(Answer(GetParam().task, 2));
    EXPECT_EQ(Event::Positive, Task().GetResult());
    if (GetParam().level > 0) {
        Months();
        EXPECT_FALSE(Ended()) << "before its year";
        EXPECT_EQ(Replace(LocaleText("level end needs the date"), "1 Februar " + std::to_string(GameMaster::Instance()->GetStartYear())),
                  Line());
        GameTime::Instance()->SetYear(1);
    }
    Months();
    EXPECT_TRUE(Ended());
    EXPECT_TRUE(GameScore::Instance()->IsScoreFrozen());
    EXPECT_EQ("", Line());
}

// Answered wrong for the last time: the second try at the same building
// is what the line names, and any answer to it ends the level.
TEST_P(ShippedLevelGoalTest, AfterTheLastWrongAnswerTheSecondTryEndsTheLevel)
{
    GameTime::Instance()->SetYear(1);
    Months();
    for (int attempt = 0; attempt < Task().GetRetries(); attempt++) ASSERT_NO_FATAL_FAILURE(Answer(GetParam().task, 3));
    ASSERT_EQ(Event::Negative, Task().GetResult());
    EXPECT_EQ(SoonLine(), Line()) << "the second try to come";
    Months();
    EXPECT_FALSE(Ended());
    ASSERT_TRUE(garden->HasTask(GetParam().secondTry));
    EXPECT_EQ(AnswerLine(), Line()) << "the second try offered";

    for (int attempt = 0; attempt < SecondTry().GetRetries(); attempt++) {
        ASSERT_NO_FATAL_FAILURE(Answer(GetParam().secondTry, 3));
    }
    ASSERT_EQ(Event::Negative, SecondTry().GetResult());
    Months();
    EXPECT_TRUE(Ended());
    EXPECT_EQ("", Line());
}

// The gardens torn down (their home mark taken) while the task's page is
// open: the line asks for a garden, the next one built takes the task once
// finished (until then the line says that it will come there), and the
// page's answer still decides it there and ends the level.
TEST_P(ShippedLevelGoalTest, ATaskLostWithItsGardenGoesToTheNextGardenBuilt)
{
    const char* task = GetParam().task;
    GameTime::Instance()->SetYear(1);
    Months();
    ASSERT_TRUE(garden->HasTask(task));
    FeedbackManager::Instance()->OpenTaskPage(garden, false);
    ASSERT_TRUE(xKovalServer::Instance()->IsPageOpen());

    Infrastructure* infra = game->GetInfrastructure();
    for (xRoot* o = infra->GetBuildings()->GetHead(); o; o = o->GetSucc()) {
        Building* b = static_cast<Building*>(o);
        if (b->GetSpecialization() != garden->GetSpecialization()) continue;
        b->SetHomeBuilding(false);
        infra->GetWreckingBall()->TearDown(b);
    }
    em->Trigger();
    EXPECT_FALSE(garden->HasTask(task));
    EXPECT_EQ(Event::Fired, Task().GetState());
    EXPECT_EQ(BuildLine(), Line()) << "no garden stands";

    // Being built, the garden opens no page: the task waits for it.
    Building* next = BuildGarden("build");
    ASSERT_TRUE(next);
    EXPECT_EQ(SoonLine(), Line()) << "a garden being built";
    em->Trigger();
    EXPECT_FALSE(next->HasTask(task)) << "a garden being built takes no task";
    EXPECT_EQ(SoonLine(), Line()) << "a garden being built";

    next->SetState(Structure::Idle);
    EXPECT_EQ(SoonLine(), Line()) << "a garden stands, the task not handed to it yet";
    em->Trigger();
    EXPECT_TRUE(next->HasTask(task));
    EXPECT_EQ(AnswerLine(), Line()) << "the new garden asks it";

    xKovalServer::Instance()->DeliverPageResult(2);
    game->SetPaused(false);
    EXPECT_EQ(Event::Positive, Task().GetResult());
    EXPECT_EQ(0, next->GetNumTasks()) << "decided, the task leaves the new garden";
    Months();
    EXPECT_TRUE(Ended());
    EXPECT_EQ("", Line());
}

// A game saved after its task was lost with its building (the task given
// out, held by none) offers the task again once loaded, and its answer
// ends the level.
TEST_P(ShippedLevelGoalTest, AGameSavedAfterItsTaskWasLostOffersItAgainOnLoad)
{
    const char* task = GetParam().task;
    GameTime::Instance()->SetYear(1);
    Months();
    ASSERT_TRUE(garden->HasTask(task));
    garden->RemoveTask(task);
    xtest::TempDir dir;
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("tmp", (dir.Path() + "/").c_str()));
    ASSERT_TRUE(ks->GetPersistServer()->SetSaverClass("xtclserver"));
    ASSERT_TRUE(game->Save(xString("tmp:lost.txt")));

    ASSERT_TRUE(app->LoadGame("tmp:lost.txt", "xtclserver"));
    game = Game::Instance();
    em = EventManager::Instance();
    ASSERT_NO_FATAL_FAILURE(FillGauge());
    ASSERT_EQ(Event::Fired, Task().GetState());
    ASSERT_EQ(Event::InvalidResult, Task().GetResult());
    garden = em->FindTaskBuilding(Task());
    ASSERT_TRUE(garden);
    ASSERT_FALSE(garden->HasTask(task));
    EXPECT_EQ(SoonLine(), Line()) << "loaded, not handed out again yet";
    em->Trigger();
    EXPECT_TRUE(garden->HasTask(task));
    EXPECT_EQ(AnswerLine(), Line());

    ASSERT_NO_FATAL_FAILURE(Answer(task, 2));
    Months();
    EXPECT_TRUE(Ended());
}

// An edited save can carry states no game reaches: an event decided at
// once standing fired without a result, say. Whatever event stands so,
// the line names only a task that a building offers (here none, or the
// garden's task still to come), and asking for any event's building
// answers without a fault.
TEST_P(ShippedLevelGoalTest, AnEventDecidedAtOnceLeftUndecidedIsNeverNamed)
{
    int tried = 0;
    for (int i = 0; i < em->GetNumEvents(); i++) {
        Event& e = em->GetEvent(i);
        if (!e.IsBuildingTask()) {
            EXPECT_EQ(nullptr, em->FindTaskBuilding(e)) << e.GetName().Get();
        }
        if ((Event::Inactive == e.GetState()) || e.IsBuildingTask()) continue;
        SCOPED_TRACE(e.GetName().Get());
        const Event::State state = e.GetState();
        const Event::Result result = e.GetResult();
        e.SetState(Event::Fired);
        e.SetResult(Event::InvalidResult);
        const EventManager::LevelEndGap gap = em->FindLevelEndGap();
        if (gap.task) {
            EXPECT_TRUE(gap.task->IsBuildingTask()) << gap.task->GetName().Get();
        }
        const std::string line = Line();
        EXPECT_TRUE(line.empty() || (SoonLine() == line)) << line;
        e.SetState(state);
        e.SetResult(result);
        tried++;
    }
    EXPECT_GT(tried, 0);
    EXPECT_EQ(SoonLine(), Line());
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelGoalTest, ::testing::ValuesIn(kGoalCases),
                         [](const ::testing::TestParamInfo<GoalCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });
