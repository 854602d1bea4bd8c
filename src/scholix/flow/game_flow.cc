//------------------------------------------------------------------------------
//  Game: opening and closing a game, loading a level or saved game, the
//  per-frame order of the managers and the render pass.
//
//  The managers are children of the game object under fixed names; the
//  observer notifies its clients in the order in which they register here
//  (infrastructure, population, feedback manager, statistic manager, event
//  manager, visualization manager), which is the order of every day's,
//  month's and year's work.
//------------------------------------------------------------------------------
#include "scholix/flow/game.h"
#include "scholix/flow/gamestate.h"
#include "scholix/economy/observer.h"
#include "scholix/economy/gametime.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/buildings/population.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/economy/environmentmanager.h"
#include "scholix/flow/archivemanager.h"
#include "scholix/flow/visualizationmanager.h"
#include "scholix/flow/gamehost.h"
#include "scholix/economy/ticker.h"
#include "scholix/world/terrain.h"
#include "scholix/world/levelrenderer.h"
#include "scholix/buildings/structure.h"
#include "gameutil/preferences.h"
#include "gameutil/gfxobject.h"
#include "koval/xkovalserver.h"
#include "locale/xlocaleserver.h"
#include "gameutil/cameracontroller.h"
#include "kernel/xkernelserver.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xfont2.h"
#include "resource/xresourceserver.h"
#include "kernel/xpersistserver.h"
#include "kernel/xscriptserver.h"
#include "kernel/xtimeserver.h"
#include "kernel/xenv.h"
#include "kernel/xcmd.h"
#include "kernel/xfileserver2.h"
#include <cstring>

namespace {
// Ends the program through the assertion `text` unless `ok`.
void Check(bool ok, const char* text)
{
    // Reports with this file and line rather than the caller's, so only the text tells the
    // failures apart. Unlike x_assert it runs whatever the build.
    if (!ok) x_assertfailmsg(text, "", __FILE__, __LINE__);
}

// The time factor a game opens with: the option "GameSpeed" when it lies
// in 0.25..4, else 1 (a missing option reads as 0; a NaN from an edited
// options file fails both comparisons and gives 1 as well).
float OpenTimeFactor()
{
    // A speed of 2.0 is kept, while 5.0 or 0.1 opens at 1.
    float speed = Preferences::HasInstance() ? Preferences::Instance()->GetFloat("GameSpeed") : 0.0f;
    return ((speed >= 0.25f) && (speed <= 4.0f)) ? speed : 1.0f;
}
}

// Asserts that the ref is empty, creates an object of class cls named name through the kernel
// server, and asserts that creation succeeded. Open keeps the game as working object around these
// calls. field only names the assertion texts.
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

// The before step runs while the ref is still valid. The object is then released and the ref
// invalidated, so a later CreateManager passes its emptiness check.
template <class T, class BEFORE> void Game::ReleaseManager(xRef<T>& ref, const char* field, BEFORE before)
{
    xString text;
    text.Format("%s.isvalid()", field);
    Check(ref.isvalid(), text.Get());
    before(ref.get_unsafe());
    ref->Release();
    ref.Invalidate();
}

// Release with no shutdown step.
template <class T> void Game::ReleaseManager(xRef<T>& ref, const char* field)
{
    this->ReleaseManager(ref, field, [](T*) {});
}

// Refuses while open or while any manager class already has an instance. Open creates every one of
// them, and CreateManager asserts a fresh ref.
bool Game::CanOpen(xString& why) const
{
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
        {ArchiveManager::HasInstance(), "archive manager"},
        {EnvironmentManager::HasInstance(), "environment manager"},
        {VisualizationManager::HasInstance(), "visualization manager"},
        {Ticker::HasInstance(), "ticker"},
    };
    // Checked in table order, so the message names the first existing manager.
    for (const auto& m : managers) {
        if (m.exists) {
            why.Format("a %s exists already", m.what);
            return false;
        }
    }
    return true;
}

// Creates and starts every manager with the game as working object. Where a manager registers, its
// place in this sequence is its place in the observer's notification order. A later step may
// depend on an earlier one: SetTimeFactor needs the game time, and ParseGlobalSettings follows
// population and renaturation.
void Game::Open(GameHost* host)
{
    x_assert(!this->isOpen);
    this->isOpen = true;
    this->host = host;
    if (xKovalServer::HasInstance()) xKovalServer::Instance()->NotifyGameStart();
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);

    this->CreateManager(this->refObserver, "observer", "observer", "refObserver");
    // The observer is opened before any client registers with it.
    this->refObserver->Open();

    this->CreateManager(this->refGameTime, "gametime", "time", "refGameTime");
    this->SetTimeFactor(OpenTimeFactor());

    this->CreateManager(this->refInfrastructure, "infrastructure", "infrastructure", "refInfrastructure");
    this->refInfrastructure->Register();
    this->refInfrastructure->Open();

    this->CreateManager(this->refTechTreeManager, "techtreemanager", "techtreemanager", "refTechTreeManager");
    this->refTechTreeManager->Open();

    this->CreateManager(this->refGameScore, "gamescore", "score", "refGameScore");

    this->CreateManager(this->refGameMaster, "gamemaster", "master", "refGameMaster");
    GameMaster* gm = this->refGameMaster.Get();
    // The game master's tables are loaded right after it is created. Parsing its global settings
    // waits until population and renaturation exist.
    gm->LoadPrices(xString("data:tables/prices.xml"));
    gm->LoadProductVisualizations(xString("data:tables/productvisuals.xml"));
    gm->LoadGlobalSettings(xString("data:tables/globals.xml"));
    gm->LoadCommunications(xString("data:tables/communication.xml"));
    gm->LoadLevelSettings(xString("data:tables/level.xml"));

    this->CreateManager(this->refPopulation, "population", "population", "refPopulation");
    this->refPopulation->Register();

    this->CreateManager(this->refRenaturation, "renaturation", "renaturation", "refRenaturation");
    this->refRenaturation->Open();

    gm->ParseGlobalSettings();

    this->CreateManager(this->refFeedbackManager, "feedbackmanager", "feedback", "refFeedbackManager");
    this->refFeedbackManager->Register();

    this->CreateManager(this->refStatisticManager, "statisticmanager", "statistic", "refStatisticManager");
    this->refStatisticManager->Register();

    this->CreateManager(this->refEventManager, "eventmanager", "event", "refEventManager");
    this->refEventManager->Register();
    // The event manager receives the host before Open. The host is null when the game's parent is
    // not a GameHost, as n_open's dynamic_cast allows.
    this->refEventManager->SetHost(host);
    this->refEventManager->Open();

    this->CreateManager(this->refArchiveManager, "archivemanager", "archive", "refArchiveManager");

    this->CreateManager(this->refEnvironmentManager, "environmentmanager", "environment", "refEnvironmentManager");
    this->refEnvironmentManager->Open();

    this->CreateManager(this->refVisualizationManager, "visualizationmanager", "visualization",
                        "refVisualizationManager");
    this->refVisualizationManager->Register();
    this->refVisualizationManager->Open();

    this->CreateManager(this->refTicker, "ticker", "ticker", "refTicker");

    // The working object is restored before the feedback and archive managers are opened. Both
    // were created above but are opened last.
    ks->PopCwd();
    this->refFeedbackManager->Open();
    this->refArchiveManager->Open();
}

// Runs the named script function with the game as working object. Without a script server at
// "/sys/servers/script" it returns silently.
void Game::RunScriptCallback(const char* name)
{
    xKernelServer* ks = xKernelServer::Instance();
    xRoot* server = ks->Lookup("/sys/servers/script");
    if (!server || !server->IsA("xscriptserver")) return;
    xScriptServer* script = static_cast<xScriptServer*>(server);
    ks->PushCwd(this);
    xString result;
    // A game without the callback (no start-up script defines it, as in
    // the headless tools) is no error, whatever the server does with one.
    const bool failOnError = script->GetFailOnError();
    // Fail-on-error is turned off just for this call and then restored, so a failing or missing
    // callback is only printed.
    script->SetFailOnError(false);
    if (!script->Run(name, result)) x_printf("Game: script callback %s: %s\n", name, result.Get());
    script->SetFailOnError(failOnError);
    ks->PopCwd();
}

void Game::Close()
{
    x_assert(this->isOpen);
    this->CloseGame(true);
}

// Marks the game closed first and runs OnGameClose only when asked. It then releases the managers
// in a fixed order, each with its own unregister or close step, ending with the observer. Each
// release asserts that its ref is valid.
void Game::CloseGame(bool callback)
{
    this->isOpen = false;
    x_assert(this->refObserver.isvalid());
    // FailLoad passes false, so a failed load runs no OnGameClose.
    if (callback) this->RunScriptCallback("OnGameClose");

    this->ReleaseManager(this->refTechTreeManager, "refTechTreeManager");
    this->ReleaseManager(this->refStatisticManager, "refStatisticManager", [](StatisticManager* m) {
        m->Unregister();
    });
    this->ReleaseManager(this->refTicker, "refTicker");
    this->ReleaseManager(this->refVisualizationManager, "refVisualizationManager", [](VisualizationManager* m) {
        m->Unregister();
        m->Close();
    });
    this->ReleaseManager(this->refEnvironmentManager, "refEnvironmentManager", [](EnvironmentManager* m) {
        m->Close();
    });
    this->ReleaseManager(this->refArchiveManager, "refArchiveManager", [](ArchiveManager* m) { m->Close(); });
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
    // The observer is closed last, after every client has unregistered from it.
    this->ReleaseManager(this->refObserver, "refObserver", [](Observer* m) { m->Close(); });

    // A game state exists only once Load has loaded one, so it is released only when present.
    if (this->refGameState.isvalid()) {
        this->refGameState->Release();
        this->refGameState.Invalidate();
    }
    this->host = nullptr;
}

// Null while no state is loaded; get_unsafe does no validity check.
GameState* Game::GetGameState() const
{
    return this->refGameState.get_unsafe();
}

// Prints the reason, closes the whole game without the close callback and returns false. After any
// failed Load the game is closed and must be opened again.
bool Game::FailLoad(const xString& name, const char* what)
{
    x_printf("Game::Load(): '%s' failed: %s\n", name.Get(), what);
    this->CloseGame(false);
    return false;
}

// Preconditions: an open game with no state yet, a non-empty name and a parser. The state is
// loaded and checked, then the town is rebuilt and restored in a fixed order; each refusal goes
// through FailLoad.
bool Game::Load(const xString& name, const char* parser)
{
    x_assert(!name.IsEmpty());
    x_assert(this->isOpen);
    x_assert(parser);
    x_assert(!this->refGameState.isvalid());
    xKernelServer* ks = xKernelServer::Instance();
    xPersistServer* ps = ks->GetPersistServer();

    if (!xFileServer2::Instance()->FileExists(name.Get())) return this->FailLoad(name, "there is no such file");
    // The level renderer files each structure's box once, when the town
    // stands, instead of at every move and change of look on the way.
    struct HeldRenderer {
        // Holds level renderer updates for the whole load; the destructor releases them on every
        // return, each FailLoad included.
        HeldRenderer()
        {
            if (LevelRenderer::HasInstance()) LevelRenderer::Instance()->HoldUpdates();
        }
        ~HeldRenderer()
        {
            if (LevelRenderer::HasInstance()) LevelRenderer::Instance()->ReleaseUpdates();
        }
    } heldRenderer;
    // The confined load names the file and the refusal or the failed line.
    ks->PushCwd(this);
    // The state is loaded with the game as working object under the name "state"; null means it
    // failed.
    xRoot* state = ps->LoadConfined(name.Get(), "state", parser, "gamestate");
    ks->PopCwd();
    if (!state) return this->FailLoad(name, "the game state did not load (see the line above)");
    this->refGameState = static_cast<GameState*>(state);
    x_assert(refGameState.isvalid());
    Infrastructure* infra = this->refInfrastructure.Get();
    // A file that opens no terrain fails; the message points to SLFN followed by OPEN, the order
    // SaveCmds writes.
    if (!infra->HasTerrain()) return this->FailLoad(name, "it opens no terrain (OPEN after SLFN)");
    xString endWhy;
    if (!this->refGameState->CheckLevelEnd(endWhy)) return this->FailLoad(name, endWhy.Get());
    if (!this->refGameState->CheckTextPiecesTaken(endWhy)) return this->FailLoad(name, endWhy.Get());

    // The forced select task set is the player's option (or a console
    // line): one the level does not have fails the load instead of ending
    // the program in the event manager.
    if (this->host) {
        // With 4 select task sets, a forced value of 5 fails the load and 4 passes. Without a host
        // there is no check.
        const int forced = this->host->GetForcedSelectTaskSet();
        const int count = this->refGameMaster->GetNumSelectTaskSets();
        if (forced > count) {
            xString why;
            why.Format("the forced select task set %d does not exist (level %d has %d)", forced,
                       this->refGameMaster->GetCurrentLevel(), count);
            return this->FailLoad(name, why.Get());
        }
    }
    // LoadTaskSets' result is only asserted.
    const bool success = this->refEventManager->LoadTaskSets();
    x_assert(success);
    // The tasks the buildings hold against the events' states: refused
    // where no game puts one, mended where earlier versions left one.
    xString why;
    if (!this->refEventManager->SettleTasksAfterLoad(why)) return this->FailLoad(name, why.Get());
    // Channels are rebuilt, neighbours updated and the infrastructure restored before the feedback
    // manager gets the terrain, which StructureAtMouse needs before it can pick anything.
    infra->RebuildChannels();
    infra->UpdateAllNeighbours();
    infra->RestoreAfterLoad();
    this->refFeedbackManager->SetTerrain(infra->GetTerrain());
    // OnGameOpen runs after the restore and before the home building is marked and the remaining
    // managers are refreshed.
    this->RunScriptCallback("OnGameOpen");
    infra->MarkHomeBuilding();
    this->refFeedbackManager->UpdateLossWarningLevel();
    this->refRenaturation->Init();
    this->refVisualizationManager->Refresh();
    this->refPopulation->RecountAfterLoad();
    this->refTechTreeManager->MarkEnabledSeen();
    const int level = this->refGameMaster->GetCurrentLevel();
    // Without a host the start year is GameHost::StartYear.
    const int startYear = this->host ? this->host->GetStartYear(level) : GameHost::StartYear;
    x_assert(startYear >= 0);
    this->refGameMaster->SetStartYear(startYear);
    return true;
}

// Returns 0 without preferences. Trigger and Render run the visualization manager only above 1.
int Game::GraphicsSet()
{
    return Preferences::HasInstance() ? Preferences::Instance()->GetInt("GraphicsSet") : 0;
}

// The game time runs first because it announces new days, months and years. While paused, only the
// feedback manager's paused step, events and the ticker run. Otherwise population, infrastructure,
// statistics, events, feedback, environment, visualization and ticker run in that order.
void Game::Trigger()
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    Check(this->refGameTime.isvalid(), "refGameTime.isvalid()");
    profGameTrigger.Start();

    // New days, months and years are announced from inside.
    this->refGameTime->Trigger();

    if (this->refGameTime->Paused()) {
        // A warning box may have paused the game; events still run. The
        // ticker shows what comes meanwhile (why a key did nothing over the
        // menu), its lines standing still with the game's clock.
        this->refFeedbackManager->TriggerPaused();
        this->refEventManager->Trigger();
        this->refTicker->Trigger();
    } else {
        profPopulation.Start();
        this->refPopulation->Trigger();
        profPopulation.Stop();

        profInfrastructure.Start();
        this->refInfrastructure->Trigger();
        profInfrastructure.Stop();

        profStatisticManager.Start();
        // The statistic manager receives the date after the game time has advanced this frame.
        this->refStatisticManager->SetCurrentDate(this->refGameTime->GetTimeStamp());
        this->refStatisticManager->Trigger();
        profStatisticManager.Stop();

        profEventManager.Start();
        this->refEventManager->Trigger();
        profEventManager.Stop();

        profFeedbackManager.Start();
        this->refFeedbackManager->Trigger();
        profFeedbackManager.Stop();

        profTicker.Start();
        this->refEnvironmentManager->Trigger();
        // The profTicker span also times the environment and visualization managers.
        if (GraphicsSet() > 1) this->refVisualizationManager->Trigger();
        this->refTicker->Trigger();
        profTicker.Stop();
    }
    profGameTrigger.Stop();
}

// Draws environment, infrastructure, feedback and, above graphics set 1, visualization, then
// publishes the count of rendered objects.
void Game::Render()
{
    x_assert(isOpen);
    GfxObject::ResetNumRendered();
    // The level renderer skips what lies outside the view without counting
    // it, so nothing counts as clipped.
    const int numClipped = 0;
    this->refEnvironmentManager->Render();
    this->refInfrastructure->Render();
    this->refFeedbackManager->Render();
    if (GraphicsSet() > 1) this->refVisualizationManager->Render();
    // A counter a script deleted is no longer published.
    if (this->renderedObjects.IsValid()) this->renderedObjects->SetI(GfxObject::GetNumRendered());
    if (this->clippedObjects.IsValid()) this->clippedObjects->SetI(numClipped);
}

// The localized text is stored even without a display; without a locale server it is the key
// itself. A missing font is reported once per game object, through pauseFontReported.
void Game::RenderPauseText()
{
    this->pauseText = xLocaleServer::HasInstance() ? xLocaleServer::Instance()->GetLocaleText("game paused")
                                                   : "game paused";
    // Headless there is nothing to draw on.
    if (!xGfxServer2::HasInstance() || !xResourceServer::HasInstance()) return;
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (!gfx->IsDisplayOpen()) return;
    xResource* font = xResourceServer::Instance()->FindResource("FontLarge", xResource::Font);
    if (!font) {
        if (!this->pauseFontReported) {
            x_printf("Game::RenderPauseText(): there is no font 'FontLarge', the pause text is not drawn\n");
            this->pauseFontReported = true;
        }
        return;
    }
    xFont2* previous = gfx->GetFont();
    gfx->SetFont(static_cast<xFont2*>(font));
    const float rect[4] = {0.01f, 0.0f, 1.0f, 0.15f};
    gfx->DrawTextImmediate(this->pauseText.Get(), vector4(1.0f, 1.0f, 1.0f, 1.0f), rect,
                           xGfxServer2::Center | xGfxServer2::VCenter);
    // The previous font is restored so later text keeps it.
    gfx->SetFont(previous);
}

// Writes the commands that rebuild the game when replayed: level file, open, look-at, time, then
// every building, street and track piece. SLFN comes before OPEN, the order Load's terrain check
// asks for.
bool Game::SaveCmds(xPersistServer* ps)
{
    if (!xRoot::SaveCmds(ps)) return false;
    // Scripts reach this through the generic save and clone commands: a
    // closed game has no level to write.
    if (!this->isOpen) {
        x_printf("Game::SaveCmds(): no game is open, there is no level to write\n");
        return false;
    }
    xCmd* cmd = ps->GetCmd(this, 'SLFN');
    cmd->In()->SetS(this->levelFileName.Get());
    ps->PutCmd(cmd);
    ps->PutCmd(ps->GetCmd(this, 'OPEN'));

    // Without a camera (no view yet) the look-at point it would take.
    const vector3 at = this->camera ? this->GetCameraLookAt() : this->lookAt;
    cmd = ps->GetCmd(this, 'LKAT');
    cmd->In()->SetF(at.x);
    cmd->In()->SetF(at.y);
    cmd->In()->SetF(at.z);
    ps->PutCmd(cmd);

    GameTime* gt = this->refGameTime.Get();
    cmd = ps->GetCmd(this, 'STTI');
    // The clock is read as a double and written as a float; n_settime checks its range on replay.
    cmd->In()->SetF((float)gt->GetSystemTime());
    cmd->In()->SetI(gt->GetYear());
    cmd->In()->SetI(gt->GetMonth());
    cmd->In()->SetI(gt->GetDay());
    ps->PutCmd(cmd);

    for (xRoot* o = this->GetBuildings()->GetHead(); o; o = o->GetSucc()) {
        Structure* b = static_cast<Structure*>(o);
        cmd = ps->GetCmd(this, 'MKBD');
        cmd->In()->SetS(b->GetTemplateName().Get());
        cmd->In()->SetS(b->GetName());
        cmd->In()->SetS(b->GetOrientationName());
        cmd->In()->SetS(Structure::StateToString(b->GetState()));
        cmd->In()->SetF((float)b->GetStateStartTime());
        // Each cell is written row (Z) then column (X), the order of MakeBuilding's firstRow and
        // firstColumn.
        cmd->In()->SetI(b->GetFirstCell().GetZ());
        cmd->In()->SetI(b->GetFirstCell().GetX());
        cmd->In()->SetI(b->GetLastCell().GetZ());
        cmd->In()->SetI(b->GetLastCell().GetX());
        ps->PutCmd(cmd);
    }
    const struct {
        xRoot* node;
        int code;
    } pieces[] = {{this->GetStreets(), 'MKST'}, {this->GetTracks(), 'MKTR'}};
    for (const auto& p : pieces) {
        for (xRoot* o = p.node->GetHead(); o; o = o->GetSucc()) {
            Structure* s = static_cast<Structure*>(o);
            cmd = ps->GetCmd(this, p.code);
            cmd->In()->SetS(s->GetTemplateName().Get());
            cmd->In()->SetS(s->GetName());
            cmd->In()->SetI(s->GetFirstCell().GetZ());
            cmd->In()->SetI(s->GetFirstCell().GetX());
            ps->PutCmd(cmd);
        }
    }
    return true;
}

// Asserts that a state is loaded. Any active placement is cancelled before the game state saves
// itself.
bool Game::Save(const xString& path)
{
    x_assert(this->refGameState.isvalid());
    Infrastructure* infra = this->refInfrastructure.get_unsafe();
    // A half-made placement is not part of the game.
    if (infra && infra->IsAnyBuildActive()) infra->CancelAllBuilds();
    GameState* state = this->refGameState.Get();
    // The game state's script stands for the whole game.
    state->SetSaveModeFlags(state->GetSaveModeFlags() | xRoot::X_SAVE_NOCHILDREN);
    return state->SaveAs(path.Get());
}

// The camera is always stored. The look-at and start look-at are applied, and the camera passed
// on, only while the infrastructure exists.
void Game::SetCamera(CameraController* v)
{
    x_assert(v != 0);
    this->camera = v;
    if (this->refInfrastructure.isvalid()) {
        v->SetLookAt(this->lookAt);
        // Home brings the view back here.
        v->SetStartLookAt(this->lookAt);
        this->refInfrastructure->SetCamera(v);
    }
}

vector3 Game::GetCameraLookAt() const
{
    x_assert(camera != 0);
    return this->camera->GetLookAt();
}

// No range checks happen here; n_settime makes them for commands. Without a game time, Check ends
// the program.
void Game::SetTime(float seconds, int year, int month, int day)
{
    Check(this->refGameTime.isvalid(), "refGameTime.isvalid()");
    this->refGameTime->SetSystemTime((double)seconds);
    this->refGameTime->SetYear(year);
    this->refGameTime->SetMonth(month);
    this->refGameTime->SetDay(day);
}

void Game::SetTimeFactor(float v)
{
    Check(GameTime::ValidFactor(v), "ValidTimeFactor(v)");
    this->refGameTime->SetFactor(v);
}

// A closed game prints a message and reports 0.
float Game::GetTimeFactor()
{
    if (!this->refGameTime.isvalid()) {
        x_printf("refGameTime is invalid. returning null.\n");
        return 0.0f;
    }
    return this->refGameTime->GetFactor();
}

// Dereferences the game time unchecked, so it needs an open game; n_togglepause checks that first.
void Game::TogglePause()
{
    if (this->refGameTime->Paused()) {
        this->refGameTime->Unpause();
    } else {
        this->refGameTime->Pause();
    }
}

// Pause or Unpause is called only when the state actually changes, so repeating the same request
// does nothing.
void Game::SetPaused(bool b)
{
    if (b && !this->refGameTime->Paused()) this->refGameTime->Pause();
    if (!b && this->refGameTime->Paused()) this->refGameTime->Unpause();
}

bool Game::IsPaused()
{
    return this->refGameTime->Paused();
}

// Areas 0..4 index the table, so area 2 looks up specialization 24. Any other area returns without
// doing anything.
void Game::LookAtKnowledgeBuilding(int area)
{
    static const int kSpecializations[] = {8, 23, 24, 25, 26};
    if ((area < 0) || (area > 4)) return;
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->LookAtBuildingBySpecialization(kSpecializations[area]);
}

// Each forwarding method from here on ends the program through Check when there is no
// infrastructure; the command handlers test Opened before calling them.
void Game::StartBuildBuilding(const xString& templateName)
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->StartBuildBuilding(templateName);
}

void Game::StartBuildReNaArea()
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->StartBuildReNaArea();
}

void Game::StartBuildRoad(const xString& templateName, const xString& unused)
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->StartBuildRoad(templateName, unused);
}

void Game::StartBuildTrack(const xString& templateName, const xString& unused)
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->StartBuildTrack(templateName, unused);
}

void Game::StartWreckingBall()
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->StartWreckingBall();
}

void Game::StartBuildBridge(const xString& templateName)
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->StartBuildBridge(templateName);
}

void Game::LookAtHomeBuilding()
{
    Check(this->refInfrastructure.isvalid(), "refInfrastructure.isvalid()");
    this->refInfrastructure->LookAtHomeBuilding();
}

// The arguments arrive in the order SaveCmds writes for 'MKBD'.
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

// Levels 0..4 index the names; any other number goes to x_error before the table is read.
xString Game::GetLevelName(int level)
{
    static const char* const kNames[] = {"savannah", "mediterranean", "tundra", "tropes", "europe"};
    if (level < 0 || level > 4) x_error("There is no level with number: %d", level);
    return xString(kNames[level]);
}

// Null while the game is closed; get_unsafe does no validity check.
Infrastructure* Game::GetInfrastructure() const
{
    return this->refInfrastructure.get_unsafe();
}
