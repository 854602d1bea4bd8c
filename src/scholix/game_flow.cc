//------------------------------------------------------------------------------
//  Game: opening and closing a game, loading a level or saved game, the
//  per-frame order of the managers and the render pass.
//
//  The managers are children of the game object under fixed names; the
//  observer notifies its clients in the order in which they register here
//  (infrastructure, population, feedback manager, statistic manager, event
//  manager), which is the order of every day's, month's and year's work.
//------------------------------------------------------------------------------
#include "scholix/game.h"
#include "scholix/gamestate.h"
#include "scholix/observer.h"
#include "scholix/gametime.h"
#include "scholix/infrastructure.h"
#include "scholix/techtreemanager.h"
#include "scholix/gamescore.h"
#include "scholix/gamemaster.h"
#include "scholix/population.h"
#include "scholix/renaturation.h"
#include "scholix/feedbackmanager.h"
#include "scholix/statisticmanager.h"
#include "scholix/eventmanager.h"
#include "scholix/environmentmanager.h"
#include "scholix/ticker.h"
#include "gameutil/cameracontroller.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "kernel/xscriptserver.h"
#include "kernel/xtimeserver.h"
#include "kernel/xenv.h"
#include <cstring>

namespace {
// Ends the program through the assertion `text` unless `ok`.
void Check(bool ok, const char* text)
{
    // Check reports through x_assertfailmsg with an empty second text and this file's name and
    // line, so a failed Check names the condition text passed in, not the caller's position.
    if (!ok) x_assertfailmsg(text, "", __FILE__, __LINE__);
}

// The time factor a game opens with: the option "GameSpeed" when it lies
// in 0.25..4, else 1. The options store comes with the application shell;
// until then the option reads as missing (0).
float OpenTimeFactor()
{
    float speed = 0.0f;
    return GameTime::ValidFactor(speed) ? speed : 1.0f;
}

// The script servers whose object files a level or saved game may be.
bool IsStateParser(const char* parser)
{
    // The header's parser name must match one of the two server names exactly, case included; any
    // other name makes TryLoad refuse the file before it is run.
    return (0 == strcmp(parser, "xtclserver")) || (0 == strcmp(parser, "xbinscriptserver"));
}
}

// Creates one manager as a child of the kernel's current working directory. It asserts that the
// reference was empty before and holds the new object after. The assertion texts are built from
// `field`, so for "refObserver" they read "!refObserver.isvalid()" and "refObserver.isvalid()".
// The object from New is cast to T without a type check, so `cls` must name a class of type T.
template <class T> void Game::CreateManager(xRef<T>& ref, const char* cls, const char* name, const char* field)
{
    xString before;
    before.Format("!%s.isvalid()", field);
    Check(!ref.isvalid(), before.Get());
    ref = static_cast<T*>(xKernelServer::Instance()->New(cls, name));
    xString after;
    after.Format("%s.isvalid()", field);
    Check(ref.isvalid(), after.Get());
}

// Releases one manager. It asserts that the reference is set, then runs `before` on the live
// object so the manager can unregister or close while still valid. It then releases the object and
// empties the reference, so a later Open can create it again through CreateManager.
template <class T, class BEFORE> void Game::ReleaseManager(xRef<T>& ref, const char* field, BEFORE before)
{
    xString text;
    text.Format("%s.isvalid()", field);
    Check(ref.isvalid(), text.Get());
    before(ref.get_unsafe());
    ref->Release();
    ref.Invalidate();
}

template <class T> void Game::ReleaseManager(xRef<T>& ref, const char* field)
{
    // Overload for managers that need no step before release; the empty lambda keeps a single
    // release path.
    this->ReleaseManager(ref, field, [](T*) {});
}

bool Game::CanOpen(xString& why) const
{
    // An open game must be closed before it can be opened again.
    if (this->isOpen) {
        why = "the game is open already";
        return false;
    }
    // Every manager has one instance, reached through its class.
    const struct {
        bool exists;
        const char* what;
    } managers[] = {
        {Observer::HasInstance(), "observer"},
        {GameTime::HasInstance(), "game time"},
        {Infrastructure::HasInstance(), "infrastructure"},
        {TechTreeManager::HasInstance(), "tech tree"},
        {GameScore::HasInstance(), "score"},
        {GameMaster::HasInstance(), "game master"},
        {Population::HasInstance(), "population"},
        {Renaturation::HasInstance(), "renaturation"},
        {FeedbackManager::HasInstance(), "feedback manager"},
        {StatisticManager::HasInstance(), "statistic manager"},
        {EventManager::HasInstance(), "event manager"},
        {EnvironmentManager::HasInstance(), "environment manager"},
        {Ticker::HasInstance(), "ticker"},
    };
    // Stops at the first manager that still exists, in table order, so `why` names only that one;
    // with both the game time and the ticker left over, it reads "a game time exists already".
    for (const auto& m : managers) {
        if (m.exists) {
            why.Format("a %s exists already", m.what);
            return false;
        }
    }
    return true;
}

void Game::Open()
{
    // Open must not run twice without a Close in between; isOpen is set before any manager exists.
    x_assert(!this->isOpen);
    this->isOpen = true;
    xKernelServer* ks = xKernelServer::Instance();
    // With the game as working directory, each manager made below becomes a child of the game
    // under the name given to CreateManager.
    ks->PushCwd(this);

    this->CreateManager(this->refObserver, "observer", "observer", "refObserver");
    this->refObserver->Open();

    this->CreateManager(this->refGameTime, "gametime", "time", "refGameTime");
    // The time factor can be set only once the game time exists, because SetTimeFactor uses
    // refGameTime without checking it.
    this->SetTimeFactor(OpenTimeFactor());

    this->CreateManager(this->refInfrastructure, "infrastructure", "infrastructure", "refInfrastructure");
    this->refInfrastructure->Register();
    this->refInfrastructure->Open();

    this->CreateManager(this->refTechTreeManager, "techtreemanager", "techtreemanager", "refTechTreeManager");
    this->refTechTreeManager->Open();

    this->CreateManager(this->refGameScore, "gamescore", "score", "refGameScore");

    this->CreateManager(this->refGameMaster, "gamemaster", "master", "refGameMaster");
    // The game master loads all its tables right after it is created; the global settings are
    // parsed only further down.
    GameMaster* gm = this->refGameMaster.Get();
    gm->LoadPrices(xString("data:tables/prices.xml"));
    gm->LoadProductVisualizations(xString("data:tables/productvisuals.xml"));
    gm->LoadGlobalSettings(xString("data:tables/globals.xml"));
    gm->LoadCommunications(xString("data:tables/communication.xml"));
    gm->LoadLevelSettings(xString("data:tables/level.xml"));

    this->CreateManager(this->refPopulation, "population", "population", "refPopulation");
    this->refPopulation->Register();

    this->CreateManager(this->refRenaturation, "renaturation", "renaturation", "refRenaturation");
    this->refRenaturation->Open();

    // Parsing must come after the game time and the population are created: it writes
    // DayTimeInSeconds to GameTime::Instance() and the population settings to
    // Population::Instance().
    gm->ParseGlobalSettings();

    this->CreateManager(this->refFeedbackManager, "feedbackmanager", "feedback", "refFeedbackManager");
    this->refFeedbackManager->Register();

    this->CreateManager(this->refStatisticManager, "statisticmanager", "statistic", "refStatisticManager");
    this->refStatisticManager->Register();

    this->CreateManager(this->refEventManager, "eventmanager", "event", "refEventManager");
    this->refEventManager->Register();
    this->refEventManager->Open();

    this->CreateManager(this->refEnvironmentManager, "environmentmanager", "environment", "refEnvironmentManager");
    this->refEnvironmentManager->Open();

    this->CreateManager(this->refTicker, "ticker", "ticker", "refTicker");

    // The working directory is restored before the feedback manager's Open, so that call runs
    // outside the game object.
    ks->PopCwd();
    this->refFeedbackManager->Open();
}

void Game::RunScriptCallback(const char* name)
{
    xKernelServer* ks = xKernelServer::Instance();
    // Returns quietly when no object exists at the server path or the object there is not a script
    // server.
    xRoot* server = ks->Lookup("/sys/servers/script");
    if (!server || !server->IsA("xscriptserver")) return;
    xScriptServer* script = static_cast<xScriptServer*>(server);
    // The callback runs with the game as working directory.
    ks->PushCwd(this);
    xString result;
    // A game without the callback (no start-up script defines it, as in
    // the headless tools) is no error, whatever the server does with one.
    const bool failOnError = script->GetFailOnError();
    // The fail-on-error flag is saved and then restored around the run, so a missing or failing
    // callback is only printed and the server's own setting is kept.
    script->SetFailOnError(false);
    if (!script->Run(name, result)) x_printf("Game: script callback %s: %s\n", name, result.Get());
    script->SetFailOnError(failOnError);
    ks->PopCwd();
}

void Game::Close()
{
    // Close requires an open game and clears isOpen before the release work.
    x_assert(this->isOpen);
    this->isOpen = false;
    x_assert(this->refObserver.isvalid());
    // OnGameClose runs while every manager still exists.
    this->RunScriptCallback("OnGameClose");

    // The managers go in a fixed order. Each observer client (infrastructure, population,
    // feedback, statistic and event manager) unregisters in its `before` step. The observer is
    // released last, after all of them have unregistered.
    this->ReleaseManager(this->refTechTreeManager, "refTechTreeManager");
    this->ReleaseManager(this->refStatisticManager, "refStatisticManager", [](StatisticManager* m) {
        m->Unregister();
    });
    this->ReleaseManager(this->refTicker, "refTicker");
    this->ReleaseManager(this->refEnvironmentManager, "refEnvironmentManager", [](EnvironmentManager* m) {
        m->Close();
    });
    this->ReleaseManager(this->refEventManager, "refEventManager", [](EventManager* m) { m->Unregister(); });
    this->ReleaseManager(this->refPopulation, "refPopulation", [](Population* m) { m->Unregister(); });
    this->ReleaseManager(this->refRenaturation, "refRenaturation", [](Renaturation* m) { m->Close(); });
    this->ReleaseManager(this->refFeedbackManager, "refFeedbackManager", [](FeedbackManager* m) {
        m->Unregister();
        m->Close();
    });
    this->ReleaseManager(this->refGameMaster, "refGameMaster");
    this->ReleaseManager(this->refGameScore, "refGameScore");
    this->ReleaseManager(this->refGameTime, "refGameTime");
    this->ReleaseManager(this->refInfrastructure, "refInfrastructure", [](Infrastructure* m) {
        m->Unregister();
        m->Close();
    });
    this->ReleaseManager(this->refObserver, "refObserver", [](Observer* m) { m->Close(); });

    // A game state exists only after a successful load, so it is released only if set.
    if (this->refGameState.isvalid()) {
        this->refGameState->Release();
        this->refGameState.Invalidate();
    }
}

GameState* Game::GetGameState() const
{
    // Returns the loaded game state without a validity check.
    return this->refGameState.get_unsafe();
}

void Game::Load(const xString& path)
{
    // Load is the strict form of TryLoad: any failure ends the program with the assertion text
    // "refGameState.isvalid()".
    x_assert(!path.IsEmpty());
    bool success = this->TryLoad(path);
    Check(success, "refGameState.isvalid()");
}

bool Game::TryLoad(const xString& path)
{
    x_assert(this->isOpen);
    x_assert(!path.IsEmpty());
    // Only one state may be loaded per open game. Every failure path below leaves refGameState
    // empty, so a caller may try again with another path.
    x_assert(!this->refGameState.isvalid());
    xKernelServer* ks = xKernelServer::Instance();
    xPersistServer* ps = ks->GetPersistServer();

    // A level or saved game is outside input: it runs confined to the
    // game-state object it builds.
    char parser[128] = "";
    // The header is read before the file is loaded. A file whose "parser" tag is missing or names
    // another server is rejected without being run. The tag is read into the 128-byte buffer.
    if (!ps->ReadHeaderTag(path.Get(), "parser", parser, sizeof(parser)) || !IsStateParser(parser)) {
        x_printf("Game::Load(): '%s' is no level or saved game\n", path.Get());
        return false;
    }
    ks->PushCwd(this);
    // The file is loaded under the game as an object named "state" of class "gamestate", through
    // the parser named in its header; a null result means it did not load.
    xRoot* state = ps->LoadConfined(path.Get(), "state", parser, "gamestate");
    ks->PopCwd();
    if (!state) {
        x_printf("Game::Load(): '%s' did not load\n", path.Get());
        return false;
    }
    this->refGameState = static_cast<GameState*>(state);
    Infrastructure* infra = this->refInfrastructure.Get();
    // A state without terrain is released again and counts as a failed load.
    if (!infra->HasTerrain()) {
        x_printf("Game::Load(): '%s' opens no terrain\n", path.Get());
        this->refGameState->Release();
        this->refGameState.Invalidate();
        return false;
    }

    // After a load, the infrastructure's channels, neighbours and saved state are rebuilt before
    // OnGameOpen runs. The home-building mark, renaturation init, population recount, tech-tree
    // marks and start year follow the script.
    infra->RebuildChannels();
    infra->UpdateAllNeighbours();
    infra->RestoreAfterLoad();
    this->RunScriptCallback("OnGameOpen");
    infra->MarkHomeBuilding();
    this->refRenaturation->Init();
    this->refPopulation->RecountAfterLoad();
    this->refTechTreeManager->MarkEnabledSeen();
    // The start year is set on every load, so InternalToDisplayDate counts display years from
    // StartYear.
    this->refGameMaster->SetStartYear(StartYear);
    return true;
}

void Game::Trigger()
{
    // Trigger runs only while the infrastructure and the game time exist; otherwise the program
    // ends.
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    Check(this->refGameTime.isvalid(), "refGameTime.isvalid()");
    // The profilers are static, so each is created once on the first frame and reused by every
    // later call.
    static xProfiler profGameTrigger("profGameTrigger");
    static xProfiler profPopulation("profPopulation");
    static xProfiler profInfrastructure("profInfrastructure");
    static xProfiler profEventManager("profEventManager");
    static xProfiler profFeedbackManager("profFeedbackManager");
    static xProfiler profTicker("profTicker");
    static xProfiler profStatisticManager("profStatisticManager");
    profGameTrigger.Start();

    // New days, months and years are announced from inside.
    this->refGameTime->Trigger();

    // The game time runs every frame, paused or not. The managers below run only while it is not
    // paused, in this order: population, infrastructure, statistic manager, environment manager,
    // ticker.
    if (!this->refGameTime->Paused()) {
        profPopulation.Start();
        this->refPopulation->Trigger();
        profPopulation.Stop();

        profInfrastructure.Start();
        this->refInfrastructure->Trigger();
        profInfrastructure.Stop();

        profStatisticManager.Start();
        // The statistic manager receives the game time's current timestamp right before each of
        // its Trigger calls.
        this->refStatisticManager->SetCurrentDate(this->refGameTime->GetTimeStamp());
        this->refStatisticManager->Trigger();
        profStatisticManager.Stop();

        profEventManager.Start();
        profEventManager.Stop();

        profFeedbackManager.Start();
        profFeedbackManager.Stop();

        // The environment manager is measured together with the ticker under profTicker.
        profTicker.Start();
        this->refEnvironmentManager->Trigger();
        this->refTicker->Trigger();
        profTicker.Stop();
    }
    profGameTrigger.Stop();
}

void Game::Render()
{
    // Rendering requires an open game; the environment is drawn before the infrastructure.
    x_assert(this->isOpen);
    // The watched counters are static and created once, by name.
    static xWatched renderedObjects("ScholixRenderedObjects", xArg::Int);
    static xWatched clippedObjects("ScholixClippedObjects", xArg::Int);
    this->refEnvironmentManager->Render();
    this->refInfrastructure->Render();
    // Nothing counts the objects yet; the world view's drawing will.
    renderedObjects->SetI(0);
    clippedObjects->SetI(0);
}

void Game::SetCamera(CameraController* v)
{
    // The camera is always stored. It is given the stored look-at point and passed to the
    // infrastructure only when the infrastructure exists, that is, while the game is open.
    x_assert(v != 0);
    this->camera = v;
    if (this->refInfrastructure.isvalid()) {
        v->SetLookAt(this->lookAt);
        this->refInfrastructure->SetCamera(v);
    }
}

vector3 Game::GetCameraLookAt() const
{
    // SetCamera must have run first.
    x_assert(camera != 0);
    return this->camera->GetLookAt();
}

void Game::SetTime(float seconds, int year, int month, int day)
{
    Check(this->refGameTime.isvalid(), "refGameTime.isvalid()");
    // The system time is given in seconds and widened to double; year, month and day are set after
    // it in that order.
    this->refGameTime->SetSystemTime((double)seconds);
    this->refGameTime->SetYear(year);
    this->refGameTime->SetMonth(month);
    this->refGameTime->SetDay(day);
}

void Game::SetTimeFactor(float v)
{
    // A factor that GameTime::ValidFactor rejects ends the program; the game time must exist,
    // because it is used unchecked.
    Check(GameTime::ValidFactor(v), "ValidTimeFactor(v)");
    this->refGameTime->SetFactor(v);
}

float Game::GetTimeFactor()
{
    // Without a game time this prints a message and returns 0 in place of a factor.
    if (!this->refGameTime.isvalid()) {
        x_printf("refGameTime is invalid. returning null.\n");
        return 0.0f;
    }
    return this->refGameTime->GetFactor();
}

void Game::TogglePause()
{
    // The pause methods use the game time unchecked, so they need an open game.
    if (this->refGameTime->Paused()) {
        this->refGameTime->Unpause();
    } else {
        this->refGameTime->Pause();
    }
}

void Game::SetPaused(bool b)
{
    // Pause or Unpause is called only when the state differs, so SetPaused(true) on a paused game
    // does nothing.
    if (b && !this->refGameTime->Paused()) this->refGameTime->Pause();
    if (!b && this->refGameTime->Paused()) this->refGameTime->Unpause();
}

bool Game::IsPaused()
{
    return this->refGameTime->Paused();
}

void Game::LookAtHomeBuilding()
{
    // This and each forwarder below checks that the infrastructure exists, ending the program if
    // not, and passes its arguments on unchanged.
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->LookAtHomeBuilding();
}

void Game::MakeBuilding(const xString& type, const xString& name, const xString& orientation, const xString& state,
                        double stateStartTime, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->MakeBuilding(type, name, orientation, state, stateStartTime, firstRow, firstColumn,
                                          lastRow, lastColumn);
}

void Game::MakeStreet(const xString& type, const xString& name, int row, int column)
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->MakeStreet(type, name, row, column);
}

void Game::MakeTrack(const xString& type, const xString& name, int row, int column)
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->MakeTrack(type, name, row, column);
}

xRoot* Game::GetBuildings()
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    return this->refInfrastructure->GetBuildings();
}

xRoot* Game::GetStreets()
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    return this->refInfrastructure->GetStreets();
}

xRoot* Game::GetTracks()
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    return this->refInfrastructure->GetTracks();
}

void Game::RebuildChannels()
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->RebuildChannels();
}

void Game::UpdateAllNeighbours()
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->UpdateAllNeighbours();
}

xString Game::GetLevelName(int level)
{
    // Level numbers 0 to 4 index this table, so 2 gives "tundra"; any other number is reported
    // through x_error.
    static const char* const kNames[] = {"savannah", "mediterranean", "tundra", "tropes", "europe"};
    if (level < 0 || level > 4) x_error("There is no level with number: %d", level);
    return xString(kNames[level]);
}

Infrastructure* Game::GetInfrastructure() const
{
    // Returns the infrastructure without a validity check; after Close the reference is empty.
    return this->refInfrastructure.get_unsafe();
}
