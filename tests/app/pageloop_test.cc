//------------------------------------------------------------------------------
//  Learning pages and the PDA in the running game, with our content library
//  and the shipped levels and pages: a page that sends the player to the
//  PDA does so once, the PDA hands its origin page back once, and whatever
//  the player answers, every round ends in the running game with only the
//  control bar open, also after loading a saved game that holds what an
//  earlier page asked for.
//------------------------------------------------------------------------------
#include "app/gameprogram.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguiserver.h"
#include "gui/xguiwindow.h"
#include "input/xinputclick.h"
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "koval/xkovalpagewindow.h"
#include "koval/xkovalserver.h"
#include "scholix/buildings/building.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/flow/event.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/flow/game.h"
#include "scholix/tools/infrastructure.h"
#include "scholixgui/xscholixcontrolmenu.h"
#include "scholixgui/xscholixpdawindow.h"
#include "shell/scholixserver.h"
#include "support/xtestgamefolders.h"
#include "support/xtestgameframes.h"
#include "support/xtestinput.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// An answer of a shipped page file: does it send the player to the PDA,
// and to which page.
struct PageAnswer {
    std::string text;
    int showPda = 0, origin = 0, target = 0;
    bool Link() const { return 1 == showPda && origin > 0 && target > 0; }
};

std::vector<PageAnswer> ReadAnswers(int page)
{
    std::vector<PageAnswer> answers;
    std::ifstream f(X_HOME_DIR "/data/koval/rt/page" + std::to_string(page) + ".txt");
    std::string line;
    while (std::getline(f, line)) {
        if (line.compare(0, 7, "answer=") != 0) continue;
        const size_t a = line.find('|'), b = line.find('|', a + 1);
        PageAnswer answer;
        answer.text = line.substr(b + 1);
        std::string sets = line.substr(a + 1, b - a - 1) + ";";
        for (size_t at = 0, end; (end = sets.find(';', at)) != std::string::npos; at = end + 1) {
            const std::string item = sets.substr(at, end - at);
            const size_t eq = item.find('=');
            if (eq == std::string::npos) continue;
            const std::string name = item.substr(0, eq);
            const int value = std::stoi(item.substr(eq + 1));
            if (name == "nKovalShowPDA") answer.showPda = value;
            else if (name == "nKovalOrigin") answer.origin = value;
            else if (name == "nKovalTarget") answer.target = value;
        }
        answers.push_back(answer);
    }
    return answers;
}

class PageLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        xGameProgram::SetKernelHook(xtest::GameFolders::Hook);
        std::filesystem::copy_file(X_KOVALMAIN_PATH, bin.File("libkovalmain.so"));
        const char* argv[] = {"scholixflorantis"};
        ASSERT_EQ(-1, program.Start(CmdLineArgs(1, argv)));
        program.GetKernel()->GetTimeServer()->LockDeltaT(0.01);
        ASSERT_TRUE(Koval()->HasLibrary());
    }
    void TearDown() override
    {
        ScholixServer::Instance()->SetState(ScholixServer::Quit);
        program.Frame();
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, program.End());
        testing::internal::GetCapturedStdout();
        xGameProgram::SetKernelHook(nullptr);
    }

    static xKovalServer* Koval() { return xKovalServer::Instance(); }
    static xGuiServer* Gui() { return xGuiServer::Instance(); }
    static GameMaster* Master() { return GameMaster::Instance(); }
    bool Frames(int n) { return xtest::RunFrames(program, n); }

    // A shipped level in the running game, its events held back so that
    // only the player's rounds open windows.
    void EnterLevel(const char* level)
    {
        ASSERT_TRUE(ScholixServer::Instance()->LevelLoad(level));
        ASSERT_TRUE(xtest::RunFramesUntil(program, ScholixServer::GameState, 300));
        HoldEventsBack();
    }
    void HoldEventsBack()
    {
        EventManager* em = EventManager::Instance();
        for (int i = 0; i < em->GetNumEvents(); i++) em->GetEvent(i).SetState(Event::Inactive);
        ASSERT_TRUE(Frames(2));
        CloseOtherWindows();
        Game::Instance()->SetPaused(false);
        ASSERT_TRUE(Frames(2));
    }
    // The windows shown besides the control bar (the pages included). The
    // story panel that tells what a task's answer brought goes by itself
    // when its narration ends, takes no input and stops nothing: it counts
    // only when asked for.
    std::vector<xGuiWidget*> OtherWindows(bool storyPanels = true)
    {
        std::vector<xGuiWidget*> out;
        xGuiWindow* root = Gui()->GetRootWindowPointer();
        for (xRoot* c = root ? root->GetHead() : nullptr; c; c = c->GetSucc()) {
            auto* w = dynamic_cast<xGuiWindow*>(c);
            if (!w || !w->IsShown() || w->IsClosing() || w->IsDismissed()) continue;
            if (0 == strcmp("xscholixcontrolmenu", w->GetClass()->GetName())) continue;
            if (!storyPanels && !w->IsModal() && 0 == strcmp("xnarratorwindow", w->GetClass()->GetName())) continue;
            out.push_back(w);
        }
        return out;
    }
    std::string Describe()
    {
        std::string s;
        for (xGuiWidget* w : OtherWindows()) s += std::string(w->GetClass()->GetName()) + " ";
        if (Koval()->IsPageOpen()) s += "page " + std::to_string(Koval()->GetOpenedPage());
        return s;
    }
    // Windows left by the level's start (its welcome) go as the player
    // would close them: with Escape.
    void CloseOtherWindows()
    {
        for (int i = 0; i < 20 && !OtherWindows().empty(); i++) {
            xtest::PostKey(xInputServer::Instance(), 12);
            Frames(20);
        }
    }
    xScholixPdaWindow* Pda()
    {
        for (xGuiWidget* w : OtherWindows()) {
            if (auto* pda = dynamic_cast<xScholixPdaWindow*>(w)) return pda;
        }
        return nullptr;
    }
    xScholixControlMenu* Menu()
    {
        return static_cast<xScholixControlMenu*>(Gui()->FindWindowByClass("xscholixcontrolmenu", nullptr));
    }
    static xGuiWidget* Child(xRoot* parent, const char* name)
    {
        return parent ? dynamic_cast<xGuiWidget*>(parent->Find(name)) : nullptr;
    }
    // A mouse click on the widget's middle, as the window system gives it.
    void Click(xGuiWidget* w)
    {
        ASSERT_TRUE(w);
        const xGuiRect r = w->GetScreenSpaceRect();
        for (int type : {xInputEvent::MouseMove, xInputEvent::ButtonDown, xInputEvent::ButtonUp}) {
            xtest::LinkMouseEvent(type, (r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f);
            ASSERT_TRUE(Frames(1));
        }
    }

    // What one round saw.
    struct Round {
        int pdasOpened = 0;      // PDA windows that came up after the start
        std::vector<int> pages;  // pages in the order they opened
        std::vector<int> archiveTargets;
        bool ended = false;      // running, nothing but the control bar open
        std::string left;        // what stayed open otherwise
    };

    // Plays on from the current state as a player would: the first page
    // seen gets `answer` (and "Weiter" after its feedback), every later page
    // is closed with its close button, a PDA with no page open is closed
    // with its power button. Ends once the game runs with nothing but the
    // control bar open for a while, or after `seconds` of game time.
    // A round has ended when this many frames in a row (0.3 s of game
    // time) saw the game running with only the control bar: a page the PDA
    // hands back opens on the control bar's third frame, well within.
    static constexpr int kQuietFrames = 30;
    Round Play(int answer, double seconds = 6.0)
    {
        Round round;
        xScholixPdaWindow* lastPda = Pda();
        int lastPage = -1, quiet = 0;
        bool answered = false;
        for (int frame = 0; frame < (int)(seconds * 100) && quiet < kQuietFrames; frame++) {
            xScholixPdaWindow* pda = Pda();
            if (pda && pda != lastPda) {
                round.pdasOpened++;
                round.archiveTargets.push_back(pda->GetArchiveMode() ? pda->GetArchiveTargetPage() : 0);
            }
            lastPda = pda;
            const bool open = Koval()->IsPageOpen();
            if (open && Koval()->GetOpenedPage() != lastPage) round.pages.push_back(Koval()->GetOpenedPage());
            lastPage = open ? Koval()->GetOpenedPage() : -1;
            xKovalPageWindow* page = open ? Koval()->GetPageWindow() : nullptr;
            if (page && page->IsShown() && !page->IsClosing()) {
                quiet = 0;
                if (!answered && page->GetChosenAnswer() < 0 && page->GetAnswerButton(answer)) {
                    Click(page->GetAnswerButton(answer));
                } else if (page->GetChosenAnswer() >= 0 && page->GetContinueButton()) {
                    answered = true;
                    Click(page->GetContinueButton());
                } else if (answered && page->GetCloseButton()) {
                    Click(page->GetCloseButton());
                } else {
                    Frames(1);
                }
                if (!Koval()->IsPageOpen() || Koval()->GetPageWindow() != page) answered = true;
                continue;
            }
            if (!open && pda && !pda->IsClosing()) {
                quiet = 0;
                // The PDA opens its archive page on its second frame.
                Frames(5);
                if (Pda() == pda && !Koval()->IsPageOpen()) Click(pda->GetButton(0));
                continue;
            }
            Frames(1);
            const bool settled =
                !Koval()->IsPageOpen() && OtherWindows(false).empty() && !Game::Instance()->IsPaused();
            quiet = settled ? quiet + 1 : 0;
        }
        round.ended = quiet >= kQuietFrames;
        round.left = Describe();
        return round;
    }

    // Opens the PDA with the control bar's button and the page of the
    // communication with its envelope: "Nachrichten", the category, the
    // envelope. The communication is known and read.
    void OpenByEnvelope(const char* name, int page)
    {
        int index = -1;
        ASSERT_TRUE(Master()->FindCommunication(xString(name), index)) << name;
        Master()->ActivateCommunication(xString(name));
        for (int i = 0; i < Master()->GetNumCommunications(); i++) Master()->NotifyReadCommunication(i);
        Click(Child(Menu(), "PDAButton"));
        ASSERT_TRUE(Frames(2));
        xScholixPdaWindow* pda = Pda();
        ASSERT_TRUE(pda) << Describe();
        Click(pda->GetButton(1)); // "Nachrichten"
        const int cat = Master()->GetCommunication(index).categorie;
        xGuiWidget* comm = pda->GetWidget(xScholixPdaWindow::CommunicationWidget);
        const std::string catName = "CategorieButton" + std::to_string(cat);
        Click(Child(comm, catName.c_str()));
        xRoot* catWidget = comm->Find(("CategorieWidget" + std::to_string(cat)).c_str());
        ASSERT_TRUE(catWidget);
        int position = -1;
        for (int i = 0; i < Master()->GetNumAvailableCommunications(cat); i++) {
            if (Master()->GetAvailableCommunication(cat, i).index == index) position = i;
        }
        ASSERT_GE(position, 0);
        Click(Child(catWidget, ("CommButton" + std::to_string(position)).c_str()));
        ASSERT_TRUE(Koval()->IsPageOpen()) << Describe();
        ASSERT_EQ(page, Koval()->GetOpenedPage());
    }
    // The task waits on its building, and the player clicks the building.
    void OpenTask(const char* name, int page)
    {
        Event* e = EventManager::Instance()->FindEvent(xString(name));
        ASSERT_TRUE(e) << name;
        ASSERT_EQ(page, e->GetKovalPage());
        e->SetState(Event::Fired);
        // A task whose building the level has yet to build waits on the
        // home building: its page is the same.
        Building* b = EventManager::Instance()->FindTaskBuilding(*e);
        if (!b) b = HomeBuilding();
        ASSERT_TRUE(b) << name;
        taskBuilding = b;
        if (!b->HasTask(name)) b->AddTask(name);
        FeedbackManager::Instance()->LeftClick(b);
        ASSERT_TRUE(Frames(1));
        ASSERT_TRUE(Koval()->IsPageOpen()) << name;
        ASSERT_EQ(page, Koval()->GetOpenedPage()) << name;
    }
    Building* HomeBuilding()
    {
        auto* infra = static_cast<Infrastructure*>(program.GetKernel()->Lookup("/game/game/infrastructure"));
        for (xRoot* c = infra ? infra->GetBuildings()->GetHead() : nullptr; c; c = c->GetSucc()) {
            auto* b = dynamic_cast<Building*>(c);
            if (b && b->IsHomeBuilding()) return b;
        }
        return nullptr;
    }
    // Clicks an answer of the open page until the page takes it (a page
    // may hold its answers back for a moment after it was shown).
    void Choose(int answer)
    {
        xKovalPageWindow* page = Koval()->GetPageWindow();
        ASSERT_TRUE(page);
        // Once the page has closed, its window may be gone.
        auto taken = [&] { return Koval()->GetPageWindow() != page || page->GetChosenAnswer() >= 0; };
        for (int i = 0; i < 20 && !taken(); i++) {
            Click(page->GetAnswerButton(answer));
            if (!taken()) {
                ASSERT_TRUE(Frames(10));
            }
        }
        ASSERT_TRUE(taken());
    }
    static int AnswerStarting(int page, const char* prefix)
    {
        const std::vector<PageAnswer> answers = ReadAnswers(page);
        for (size_t i = 0; i < answers.size(); i++) {
            if (0 == answers[i].text.compare(0, strlen(prefix), prefix)) return (int)i;
        }
        ADD_FAILURE() << "page " << page << " has no answer " << prefix;
        return 0;
    }

    xtest::TempUserHome home;
    xtest::GameFolders bin;
    xtest::ScopedEnv runtime{"XDG_RUNTIME_DIR", home.Path().c_str()};
    xGameProgram program;
    Building* taskBuilding = nullptr; // of the task OpenTask opened last
};

} // namespace

// The report's link to the PDA, chosen in the PDA, asks for nothing more;
// the next task's page then closes into the running game, whatever is
// answered there, and brings neither the PDA nor itself back.
TEST_F(PageLoop, AReportsLinkToThePdaDoesNotComeBackAfterTheNextTask)
{
    struct Case {
        const char* level;
        const char* communication;
        int reportPage;
        const char* link;
        const char* task;
        int taskPage;
    } cases[] = {
        {"testlevel_1", "UNMittelmeer", 105, "Zurück zum PDA", "106 Olivenhaine", 42},
        {"testlevel_0", "UNSavanne", 104, "Zurück zum PDA", "15 Faire Loehne", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_NO_FATAL_FAILURE(EnterLevel(c.level));
        ASSERT_NO_FATAL_FAILURE(OpenByEnvelope(c.communication, c.reportPage));
        xScholixPdaWindow* pda = Pda();
        // The link, chosen in the PDA: the page closes, the PDA stays
        // open, and no second PDA or page comes up.
        const int link = AnswerStarting(c.reportPage, c.link);
        ASSERT_TRUE(ReadAnswers(c.reportPage)[link].Link());
        ASSERT_NO_FATAL_FAILURE(Choose(link));
        ASSERT_TRUE(Frames(10));
        EXPECT_FALSE(Koval()->IsPageOpen());
        EXPECT_EQ(pda, Pda()) << Describe();
        EXPECT_EQ(1u, OtherWindows().size()) << Describe();
        Click(pda->GetButton(0));
        ASSERT_TRUE(Frames(10));
        EXPECT_TRUE(OtherWindows().empty()) << Describe();
        EXPECT_FALSE(Game::Instance()->IsPaused());

        // The next task, each answer in turn: its "Weiter" ends the round.
        for (int answer = 0; answer < (int)ReadAnswers(c.taskPage).size(); answer++) {
            SCOPED_TRACE(answer);
            ASSERT_NO_FATAL_FAILURE(OpenTask(c.task, c.taskPage));
            const Round round = Play(answer);
            EXPECT_EQ(0, round.pdasOpened);
            EXPECT_EQ(std::vector<int>{c.taskPage}, round.pages);
            EXPECT_TRUE(round.ended) << round.left;
        }
    }
}

// Every page that the control bar or the PDA opens in each shipped level,
// every answer in turn: task pages from their building, reports from
// their envelope in the PDA and, as the PDA hands an origin page back,
// from the control bar. An answer that links to the PDA opens it once, on
// its target page, and its origin page comes back once when the PDA is
// closed; every round ends in the running game with only the control bar
// open. The world is not drawn (the graphics server stays in its dialog
// mode), which keeps the many rounds quick; windows and pages run as in
// play.
TEST_F(PageLoop, EveryPageOfEveryLevelEndsInTheRunningGameWhateverIsAnswered)
{
    int rounds = 0;
    for (const char* level : {"testlevel_0", "testlevel_1", "testlevel_2", "testlevel_3", "testlevel_4"}) {
        SCOPED_TRACE(level);
        ASSERT_NO_FATAL_FAILURE(EnterLevel(level));
        xGfxServer2::Instance()->EnterDialogBoxMode();
        // The level's events (every task set of it) are those numbered
        // from its hundred; the reports are those they deliver or wait for.
        const int hundred = level[strlen(level) - 1] - '0';
        EventManager* em = EventManager::Instance();
        std::vector<Event*> tasks;
        std::map<std::string, int> reports;
        auto report = [&](const xString& name) {
            int index = -1;
            ASSERT_TRUE(Master()->FindCommunication(name, index)) << name.Get();
            reports[name.Get()] = Master()->GetCommunication(index).kovalPage;
        };
        for (int i = 0; i < em->GetNumEvents(); i++) {
            Event& e = em->GetEvent(i);
            const int number = atoi(e.GetName().Get());
            if (number <= 0 || number / 100 != hundred) continue;
            if (e.IsTaskEvent() && e.GetKovalPage() > 0) tasks.push_back(&e);
            for (const auto* list : {&e.GetPreActions(), &e.GetPositiveActions(), &e.GetNegativeActions()}) {
                for (int a = 0; a < list->Size(); a++) {
                    if (Event::Action::Deliver == (*list)[a].type) report((*list)[a].argument);
                }
            }
            for (int p = 0; p < e.GetPreconditions().Size(); p++) {
                const Event::Precondition& pre = e.GetPreconditions()[p];
                if (Event::Precondition::Communication == pre.type) report(pre.argument);
            }
        }
        EXPECT_FALSE(tasks.empty());
        EXPECT_FALSE(reports.empty());

        // What a round must have seen after the first page's answer.
        auto expect = [&](const Round& round, int page, const PageAnswer& answer, bool fromPda) {
            std::vector<int> pages = {page};
            if (answer.Link() && !fromPda) {
                EXPECT_EQ(1, round.pdasOpened);
                EXPECT_EQ(std::vector<int>{answer.target}, round.archiveTargets);
                pages = {page, answer.target, answer.origin};
            } else {
                EXPECT_EQ(0, round.pdasOpened);
            }
            EXPECT_EQ(pages, round.pages);
            EXPECT_TRUE(round.ended) << round.left;
            rounds++;
        };
        for (Event* e : tasks) {
            const int page = e->GetKovalPage();
            const std::vector<PageAnswer> answers = ReadAnswers(page);
            ASSERT_FALSE(answers.empty()) << page;
            for (int a = 0; a < (int)answers.size(); a++) {
                SCOPED_TRACE(std::string(e->GetName().Get()) + " answer " + std::to_string(a));
                ASSERT_NO_FATAL_FAILURE(OpenTask(e->GetName().Get(), page));
                expect(Play(a), page, answers[a], false);
                Building* b = taskBuilding;
                if (b && b->HasTask(e->GetName().Get())) b->RemoveTask(e->GetName().Get());
                e->SetAttempts(0);
            }
        }
        for (const auto& report : reports) {
            const std::vector<PageAnswer> answers = ReadAnswers(report.second);
            ASSERT_FALSE(answers.empty()) << report.second;
            for (int a = 0; a < (int)answers.size(); a++) {
                SCOPED_TRACE(report.first + " answer " + std::to_string(a));
                ASSERT_NO_FATAL_FAILURE(OpenByEnvelope(report.first.c_str(), report.second));
                expect(Play(a), report.second, answers[a], true);
                ASSERT_TRUE(Menu()->RequestKovalPage(report.second));
                expect(Play(a), report.second, answers[a], false);
            }
        }
        xGfxServer2::Instance()->LeaveDialogBoxMode();
    }
    EXPECT_GT(rounds, 100);
}

// Escape leaves a page as its close button does: a task's page goes, the
// game runs and the task's building offers the page again; a report read
// in the PDA goes and leaves the PDA open on its messages, and the next
// Escape closes the PDA.
TEST_F(PageLoop, EscapeLeavesAPageAsItsCloseButtonDoes)
{
    ASSERT_NO_FATAL_FAILURE(EnterLevel("testlevel_0"));
    xGfxServer2::Instance()->EnterDialogBoxMode();
    const char* const task = "15 Faire Loehne";
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "close button");
        auto leave = [&] {
            // Not so soon after the last click (0.5 s) that the GUI takes
            // the two for a double click.
            ASSERT_TRUE(Frames(60));
            xKovalPageWindow* page = Koval()->GetPageWindow();
            ASSERT_TRUE(page);
            if (escape) {
                xtest::PostKey(xInputServer::Instance(), xGuiWindow::EscapeKey);
            } else {
                Click(page->GetCloseButton());
            }
            ASSERT_TRUE(Frames(10));
        };
        ASSERT_NO_FATAL_FAILURE(OpenTask(task, 13));
        ASSERT_NO_FATAL_FAILURE(leave());
        EXPECT_FALSE(Koval()->IsPageOpen());
        EXPECT_TRUE(OtherWindows(false).empty()) << Describe();
        EXPECT_FALSE(Game::Instance()->IsPaused());
        EXPECT_TRUE(taskBuilding->HasTask(task));
        FeedbackManager::Instance()->LeftClick(taskBuilding);
        ASSERT_TRUE(Frames(1));
        EXPECT_TRUE(Koval()->IsPageOpen());
        EXPECT_EQ(13, Koval()->GetOpenedPage());
        ASSERT_NO_FATAL_FAILURE(leave());

        ASSERT_NO_FATAL_FAILURE(OpenByEnvelope("UNSavanne", 104));
        xScholixPdaWindow* pda = Pda();
        ASSERT_NO_FATAL_FAILURE(leave());
        EXPECT_FALSE(Koval()->IsPageOpen());
        EXPECT_EQ(pda, Pda()) << Describe();
        EXPECT_TRUE(pda->GetWidget(xScholixPdaWindow::CommunicationWidget)->IsShown());
        xtest::PostKey(xInputServer::Instance(), xGuiWindow::EscapeKey);
        ASSERT_TRUE(Frames(10));
        EXPECT_TRUE(OtherWindows().empty()) << Describe();
        EXPECT_FALSE(Game::Instance()->IsPaused());
    }
    xGfxServer2::Instance()->LeaveDialogBoxMode();
}

// A game saved right after a page asked for the PDA (and for PDA tabs and
// its close) holds those values in its content part; loaded, the next
// task's page closes into the running game, and the next report read in
// the PDA leaves it open on its messages.
TEST_F(PageLoop, ASavedGameWithWhatAnEarlierPageAskedForLoadsWithoutTheLoop)
{
    ASSERT_NO_FATAL_FAILURE(EnterLevel("testlevel_1"));
    xGfxServer2::Instance()->EnterDialogBoxMode();
    const std::map<std::string, int> stale = {{"nKovalShowPDA", 1}, {"nKovalOrigin", 105}, {"nKovalTarget", 105},
                                              {"nShowBilanz", 1},   {"nPDAClose", 1}};
    for (const auto& v : stale) ASSERT_EQ(0, Koval()->SetVariable(v.first.c_str(), v.second));
    // Held back, the events would save as none at all, which no game of a
    // level with events reaches: the welcome is decided, as in a game.
    Event* welcome = EventManager::Instance()->FindEvent(xString("101 Willkommen am Mittelmeer"));
    ASSERT_TRUE(welcome);
    welcome->SetState(Event::Fired);
    welcome->SetResult(Event::Positive);
    ASSERT_TRUE(ScholixServer::Instance()->GameSave("stale.scholixflorantis"));
    for (const auto& v : stale) Koval()->SetVariable(v.first.c_str(), 0);

    ASSERT_TRUE(ScholixServer::Instance()->GameLoad("stale.scholixflorantis"));
    ASSERT_TRUE(xtest::RunFramesUntil(program, ScholixServer::GameState, 300));
    for (const auto& v : stale) {
        int value = 0;
        EXPECT_TRUE(Koval()->GetVariable(v.first.c_str(), value));
        EXPECT_EQ(v.second, value) << v.first << " comes from the saved game";
    }
    HoldEventsBack();
    ASSERT_NO_FATAL_FAILURE(OpenTask("106 Olivenhaine", 42));
    const Round round = Play(0);
    EXPECT_EQ(0, round.pdasOpened);
    EXPECT_EQ(std::vector<int>{42}, round.pages);
    EXPECT_TRUE(round.ended) << round.left;

    ASSERT_TRUE(ScholixServer::Instance()->GameLoad("stale.scholixflorantis"));
    ASSERT_TRUE(xtest::RunFramesUntil(program, ScholixServer::GameState, 300));
    HoldEventsBack();
    ASSERT_NO_FATAL_FAILURE(OpenByEnvelope("UNMittelmeer", 105));
    xScholixPdaWindow* pda = Pda();
    ASSERT_NO_FATAL_FAILURE(Choose(AnswerStarting(105, "Verstanden")));
    ASSERT_TRUE(Frames(5));
    EXPECT_EQ(pda, Pda()) << "still open: " << Describe();
    EXPECT_TRUE(pda->GetWidget(xScholixPdaWindow::CommunicationWidget)->IsShown());
    EXPECT_FALSE(pda->GetWidget(xScholixPdaWindow::BalanceWidget)->IsShown());
}

// The mayor's "Post von der UN" waits one interval for the report it
// announces. A player who read the report meanwhile and saved does not
// hear about it again in the loaded game; one who has not read it does.
// The event's effect comes either way.
TEST_F(PageLoop, AReportReadBeforeTheGameWasSavedIsNotAnnouncedAfterLoading)
{
    struct Case {
        bool read;
        bool announced;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read ? "read" : "unread");
        ASSERT_NO_FATAL_FAILURE(EnterLevel("testlevel_0"));
        xGfxServer2::Instance()->EnterDialogBoxMode();
        EventManager* em = EventManager::Instance();
        // The tasks before it decided, as a game decides them.
        for (const char* name : {"1 Willkommen in der Savanne", "2 Die erste Gaertnerei", "3 Boden lesen"}) {
            em->FindEvent(xString(name))->SetState(Event::Fired);
            em->FindEvent(xString(name))->SetResult(Event::Positive);
        }
        em->FindEvent(xString("5 Post von der UN"))->SetState(Event::Waiting);
        // The first interval brings the report, the event waits for the next.
        em->OnNewMonth(1);
        ASSERT_TRUE(Master()->IsCommunicationAvailable(xString("UNSavanne")));
        ASSERT_EQ(Event::Waiting, em->FindEvent(xString("5 Post von der UN"))->GetState());
        if (c.read) {
            ASSERT_NO_FATAL_FAILURE(OpenByEnvelope("UNSavanne", 104));
            EXPECT_TRUE(Play(AnswerStarting(104, "Verstanden")).ended);
        }
        ASSERT_TRUE(ScholixServer::Instance()->GameSave("report.scholixflorantis"));

        ASSERT_TRUE(ScholixServer::Instance()->GameLoad("report.scholixflorantis"));
        ASSERT_TRUE(xtest::RunFramesUntil(program, ScholixServer::GameState, 300));
        CloseOtherWindows();
        Game::Instance()->SetPaused(false);
        em = EventManager::Instance();
        Event* post = em->FindEvent(xString("5 Post von der UN"));
        ASSERT_EQ(Event::Waiting, post->GetState());
        const int quality = Master()->GetResidenceQuality();
        em->OnNewMonth(2);
        EXPECT_EQ(Event::Pending, post->GetState());
        bool narrated = em->GetPlayer().GetNumQueuedMessages() > 0;
        // The event fires after its delay of 2 s, a narration shows 2 s
        // after it was queued.
        for (int i = 0; i < 500; i++) {
            ASSERT_TRUE(Frames(1));
            if (em->GetPlayer().IsPlaying() || em->GetPlayer().GetNarratorWindow()) narrated = true;
        }
        EXPECT_EQ(c.announced, narrated);
        EXPECT_EQ(Event::Fired, post->GetState());
        EXPECT_EQ(quality + 1, Master()->GetResidenceQuality());
        xGfxServer2::Instance()->LeaveDialogBoxMode();
    }
}
