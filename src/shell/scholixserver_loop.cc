//------------------------------------------------------------------------------
//  ScholixServer: the application states and the main loop.
//------------------------------------------------------------------------------
#include "shell/scholixserver.h"
#include "gameutil/scenerenderer.h"
#include "particle/xparticleserver.h"
#include "scholix/flow/appwindows.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/flow/game.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/knowledge.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/ticker.h"
#include "scholix/world/levelrenderer.h"
#include "scholix/tools/infrastructure.h"
#include "audio3/xaudioserver3.h"
#include "gameutil/audioplayer.h"
#include "gameutil/cameracontroller.h"
#include "gameutil/highscore.h"
#include "gameutil/preferences.h"
#include "gameutil/programconstants.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguiserver.h"
#include "gui/xguiwindow.h"
#include "input/xinputserver.h"
#include "koval/xkovalserver.h"
#include "misc/xprefserver.h"
#include "scene/xsceneserver.h"
#include "video/xvideoserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include "kernel/xtimeserver.h"
#include "platform/os/xosclock.h"
#include "platform/os/xosmemory.h"
#include <cmath>
#include <cstring>

namespace {
const char* const kStateNames[] = {"Invalid", "Quit",     "CutScene",     "CutScene2", "SplashScreen",
                                   "Intro",   "MainMenu", "SinglePlayer", "Game"};
const int kNumStateNames = (int)(sizeof(kStateNames) / sizeof(kStateNames[0]));
// States that only the program enters: named for asking, never requested
// by name.
const char* const kInnerStateNames[] = {"HighscoreList", "Analysis", "Loading", "FinishExtro", "Extro"};

// The last event in the input server's list, or null.
xInputEvent* LastEvent(xInputServer* input)
{
    xInputEvent* last = nullptr;
    for (xInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) last = e;
    return last;
}

// Releases the events from the head of the list up to and including
// `last`; nothing when `last` is no longer in the list.
void ReleaseEventsThrough(xInputServer* input, xInputEvent* last)
{
    if (!last) return;
    bool found = false;
    for (xInputEvent* e = input->FirstEvent(); e && !found; e = input->NextEvent(e)) found = (e == last);
    if (!found) return;
    for (xInputEvent* e = input->FirstEvent(); e;) {
        xInputEvent* next = input->NextEvent(e);
        input->ReleaseEvent(e);
        if (e == last) break;
        e = next;
    }
}
} // namespace

const char* ScholixServer::StateToString(int state)
{
    if (state >= 0 && state < kNumStateNames) return kStateNames[state];
    if (state >= ScholixServer::HighscoreList && state <= ScholixServer::Extro) {
        return kInnerStateNames[state - ScholixServer::HighscoreList];
    }
    return nullptr;
}

int ScholixServer::StringToState(const char* name)
{
    for (int i = 0; i < kNumStateNames; i++) {
        if (name && 0 == strcmp(name, kStateNames[i])) return i;
    }
    return Invalid;
}

void ScholixServer::SetState(int state)
{
    if (state == this->requestedState) return;
    this->requestedState = state;
    // Without a main loop nothing would ever enter it.
    if (!this->running) {
        this->currentState = state;
        return;
    }
    this->stateChanged = true;
}

void ScholixServer::SetStartupFile(const char* file)
{
    if (file != this->startupFile.Get()) this->startupFile = file ? file : "";
}

void ScholixServer::Run()
{
    this->BeginRun();
    while (this->Trigger()) {
    }
}

void ScholixServer::BeginRun()
{
    xKernelServer::Instance()->GetTimeServer()->ResetTime();
    // The frames of Open ran on the clock before its restart; measured
    // against them every frame would be 0.001 s long until the new clock
    // caught up, and the camera would crawl.
    this->lastFrameTime = 0.0;
    this->stateStartTime = 0.0;
    this->running = true;
    this->SetState(CutScene);
}

void ScholixServer::SetCursor(int type)
{
    // Headless the set is never loaded and there is no cursor to show.
    if (this->cursorManager.IsLoaded()) this->cursorManager.SetCurrent(type);
}

void ScholixServer::SetRootWindow(const char* name)
{
    if (this->refGuiServer.isvalid()) this->refGuiServer->SetRootWindow(name);
}

xGuiWidget* ScholixServer::NewWindow(const char* className)
{
    if (!this->refGuiServer.isvalid()) return nullptr;
    if (!xKernelServer::Instance()->FindClass(className)) {
        x_printf("ScholixServer: window class '%s' is not registered, no window\n", className);
        return nullptr;
    }
    return this->refGuiServer->NewWindow(className, false);
}

void ScholixServer::SetCurrentWindow(xGuiWidget* window)
{
    x_assert(window);
    if (this->refCurrentWindow.isvalid()) {
        xRoot* old = this->refCurrentWindow.get_unsafe();
        if (old->IsA("xguiwindow")) static_cast<xGuiWindow*>(old)->Close();
    }
    this->refCurrentWindow = window;
    window->Show();
    window->OnObtainFocus();
}

void ScholixServer::ShowSplash(const char* textKey)
{
    this->SetCursor(CursorManager::Hidden);
    this->SetRootWindow("SplashScreen");
    xGuiWidget* w = this->NewWindow("xscholixsplashscreen");
    if (!w) return;
    if (SplashView* splash = dynamic_cast<SplashView*>(w)) splash->SetText(Text(textKey));
    this->SetCurrentWindow(w);
}

void ScholixServer::PlayVideo(int state)
{
    const char* file = cutSceneVideoFile;
    if (CutScene2 == state) file = cutScene2VideoFile;
    else if (Intro == state) file = introVideoFile;
    else if (FinishExtro == state || Extro == state) file = outroVideoFile;
    this->SetCursor(CursorManager::Hidden);
    this->SetRootWindow(nullptr);
    xVideoServer* video = this->refVideoServer.get_unsafe();
    if (!video) return;
    video->SetEnableScaling(CutScene != state && CutScene2 != state);
    // A missing or broken video is no reason to stop: the state ends with
    // the next frame as if the video had ended.
    if (!video->PlayFile(file)) x_printf("ScholixServer: video '%s' skipped\n", file);
}

void ScholixServer::SwitchState()
{
    if (this->refGuiServer.isvalid()) this->refGuiServer->SetTime(0.0);
    const int prev = this->currentState;
    Game* game = this->refGame.get_unsafe();
    // The game view needs a loaded game: an empty one has no terrain for the
    // camera to look at. A console line may ask for it all the same; the
    // state stays then, and the loading screen gives way to the main menu.
    const Infrastructure* infra = (game && game->IsOpen()) ? game->GetInfrastructure() : nullptr;
    if (GameState == this->requestedState && !(infra && infra->HasTerrain())) {
        x_printf("ScholixServer: no game is loaded, the game view is not shown\n");
        this->requestedState = (Loading == prev || Invalid == prev) ? MainMenu : prev;
        if (this->requestedState == prev) return;
    }
    const int next = this->requestedState;
    Preferences* p = Preferences::Instance();
    AudioPlayer* player = AudioPlayer::HasInstance() ? AudioPlayer::Instance() : nullptr;
    switch (next) {
    case Quit: this->quitRequested = true; break;
    case CutScene:
    case CutScene2:
    case Intro: this->PlayVideo(next); break;
    case FinishExtro:
    case Extro: {
        if (player) player->StopAll();
        this->PlayVideo(next);
        // The main menu offers the outro once a game was finished. A store
        // that does not open reads as not finished and keeps nothing.
        xRoot* o = xKernelServer::Instance()->Lookup("/sys/servers/pref");
        xPrefServer* pref = (o && o->IsA("xprefserver")) ? static_cast<xPrefServer*>(o) : nullptr;
        if (pref && pref->Open()) {
            if (FinishExtro == next && !pref->ReadBool("kee")) pref->WriteBool("kee", true);
            pref->Close();
        }
        break;
    }
    case SplashScreen: this->ShowSplash("startup scholix..."); break;
    case Loading:
        if (this->refAudioServer.isvalid() && !this->refAudioServer->IsMuted()) this->refAudioServer->Mute();
        this->ShowSplash("load game...");
        break;
    case MainMenu:
        if (SinglePlayer != prev && HighscoreList != prev) {
            if (player) {
                player->StopAll();
                player->SetCategoryVolume(1, p->GetInt("MusicVolume") * 0.01f);
                player->SetCategoryVolume(0, p->GetInt("EffectVolume") * 0.01f);
            }
            if (xKovalServer::HasInstance() && xKovalServer::Instance()->IsOpen()) {
                xKovalServer::Instance()->SetVolume(p->GetInt("EffectVolume"));
            }
            if (player && 0 != p->GetInt("MusicEnabled") && this->startupFile.IsEmpty()) player->StartSound("MainTheme");
        }
        this->SetCursor(CursorManager::Default);
        this->SetRootWindow("RootWindow");
        if (xGuiWidget* w = this->NewWindow("xscholixmainmenuwindow")) this->SetCurrentWindow(w);
        if (game && game->IsOpen()) game->Close();
        // After the start or a closed game, much of what the heap grew to
        // lies free and stays so in the menu.
        if (SinglePlayer != prev && HighscoreList != prev) xOsReleaseFreeMemory();
        break;
    case SinglePlayer:
        // Back from a level that did not load, the loading screen's root and
        // hidden pointer are still set: a window opened under that root
        // would never be closed for good.
        this->SetCursor(CursorManager::Default);
        this->SetRootWindow("RootWindow");
        if (xGuiWidget* w = this->NewWindow("xscholixnewgamewindow")) this->SetCurrentWindow(w);
        if (game && game->IsOpen()) game->Close();
        break;
    case GameState:
        this->SetCursor(CursorManager::Default);
        this->SetRootWindow("RootWindow");
        if (player && 0 != p->GetInt("MusicEnabled")) {
            player->SetSchedulerEnabled(true);
            player->StartSound("Ambient1");
        }
        if (FinishExtro == prev) {
            if (game && game->IsOpen() && !game->IsPaused()) game->TogglePause();
            xGuiWidget* box = this->NewWindow("xfinishgamemessagebox");
            this->refFinishGameMsgBox = box;
            if (box) box->Show();
        } else {
            this->ResetCamera();
            if (game) game->SetCamera(this->camera);
            if (xGuiWidget* w = this->NewWindow("xscholixcontrolmenu")) this->SetCurrentWindow(w);
        }
        if (this->refAudioServer.isvalid() && this->refAudioServer->IsMuted()) this->refAudioServer->Unmute();
        // Loading's read buffers and parsed scripts are gone now.
        if (Loading == prev) xOsReleaseFreeMemory();
        if (Loading == prev && GameMaster::HasInstance() && GameMaster::Instance()->IsCheated() &&
            Ticker::HasInstance()) {
            Ticker::Instance()->AddMessage(xString(Text("Cheated game detected! Score is disabled!")), 2);
        }
        break;
    case HighscoreList:
        this->SetRootWindow("RootWindow");
        if (xGuiWidget* w = this->NewWindow("xscholixhighscorewindow")) this->SetCurrentWindow(w);
        break;
    case Analysis:
        this->SetRootWindow("RootWindow");
        if (xGuiWidget* w = this->NewWindow("xscholixanalysiswindow")) this->SetCurrentWindow(w);
        if (GameState == prev) {
            if (this->refAudioServer.isvalid()) this->refAudioServer->StopAllSounds();
            if (player && 0 != p->GetInt("MusicEnabled")) {
                player->SetSchedulerEnabled(true);
                player->StartSound("MainTheme");
            }
            const bool cheated = GameMaster::HasInstance() && GameMaster::Instance()->IsCheated();
            if (!cheated && game && game->IsOpen()) this->EnterHighscore();
        }
        break;
    default: x_error("App State Not Implemented Yet!\n");
    }
    this->currentState = next;
    if (this->loadFailedBoxPending && Loading != next) {
        const char* textKey = this->loadFailedBoxPending;
        this->loadFailedBoxPending = nullptr;
        this->OpenLoadFailedBox(textKey);
    }
    if (Analysis == this->currentState && StatisticManager::HasInstance()) StatisticManager::Instance()->Trigger();
    this->stateStartTime = this->lastFrameTime;
}

bool ScholixServer::Trigger()
{
    xKernelServer* ks = xKernelServer::Instance();
    // The last input event that the frame hands to the input server and
    // the windows.
    xInputEvent* delivered = nullptr;
    // The quick keys of a pass that a load ended: pressed with the click
    // that loaded, they are still this frame's and act once the game runs.
    bool quickSave = false;
    bool quickLoad = false;
    for (;;) {
        delivered = nullptr;
        if (this->stateChanged) {
            // A window the new state opens may ask for the next one; that
            // request waits for the next frame.
            this->stateChanged = false;
            this->SwitchState();
        }
        // Content pages idle in the content system itself; nothing to do
        // without a content library.
        if (this->refScriptServer.isvalid() && !this->refScriptServer->Trigger()) return false;
        if (this->refGfxServer.isvalid() && !this->refGfxServer->Trigger()) return false;

        ks->Trigger();
        xTimeServer* ts = ks->GetTimeServer();
        ts->Trigger();
        double now = ts->GetFrameTime();
        double dt = now - this->lastFrameTime;
        if (dt <= 0.0) {
            dt = 0.001;
            now = this->lastFrameTime + 0.001;
        }
        this->frameTime = (float)dt;
        this->lastFrameTime = now;
        this->timeInState = now - this->stateStartTime;

        if (xInputServer* input = this->refInputServer.get_unsafe()) {
            input->Trigger(now);
            delivered = LastEvent(input);
        }
        if (this->refGuiServer.isvalid()) this->refGuiServer->SetTime(this->timeInState);
        this->camera->SetFrameTime(this->frameTime);
        if (this->refVideoServer.isvalid()) this->refVideoServer->Trigger();
        Game* game = this->refGame.get_unsafe();
        if (GameState == this->currentState && game && game->IsOpen() && !game->IsPaused()) this->camera->Trigger();
        // A library page is a modal window of the GUI: the GUI still runs,
        // and only the page takes input. A scripted page has no window, so
        // the game's windows wait while it is open.
        xKovalServer* koval = this->refKovalServer.get_unsafe();
        if (koval) koval->Trigger();
        const bool pageBlocks = koval && koval->IsPageOpen() && !koval->HasLibrary();
        if (!pageBlocks && this->refGuiServer.isvalid() && this->refGuiServer->IsOpen()) this->refGuiServer->Trigger();
        if (!this->restartFrame) break;
        this->restartFrame = false;
        // The frame starts again after a load, but the input it has handed
        // on was taken: handed on again, the click that loaded the game
        // (pressed and released within this frame) would load it once more,
        // and again in every restart, for ever. What comes in until the
        // loaded game's frame is on screen goes with the loading screen.
        if (xInputServer* input = this->refInputServer.get_unsafe()) {
            quickSave = quickSave || input->GetButton("quicksave");
            quickLoad = quickLoad || input->GetButton("quickload");
            ReleaseEventsThrough(input, delivered);
        }
    }

    const bool videoPlaying = this->refVideoServer.isvalid() && this->refVideoServer->IsPlaying();
    switch (this->currentState) {
    case CutScene:
        if (!videoPlaying) this->SetState(CutScene2);
        break;
    case CutScene2:
        if (!videoPlaying) this->SetState(Intro);
        break;
    case Intro:
    case Extro:
        if (!videoPlaying) this->SetState(MainMenu);
        break;
    case FinishExtro:
        if (!videoPlaying && GameState != this->requestedState) this->SetState(GameState);
        break;
    default: break;
    }

    Game* game = this->refGame.get_unsafe();
    if (GameState == this->currentState && game && game->IsOpen()) {
        game->Trigger();
        if (FeedbackManager::HasInstance() && FeedbackManager::Instance()->IsGameOver() &&
            Analysis != this->requestedState) {
            this->SetState(Analysis);
        }
    }

    const double now = this->lastFrameTime;
    this->listenerMatrix = this->camera->GetTransform();
    xAudioServer3* audio = this->refAudioServer.get_unsafe();
    const bool audioFrame = audio && audio->IsOpen() && audio->BeginScene(now);
    if (audioFrame) {
        xAudioListener listener;
        listener.transform = this->listenerMatrix;
        audio->UpdateListener(listener);
    }

    xGfxServer2* gfx = this->refGfxServer.get_unsafe();
    xSceneServer* scene = this->refSceneServer.get_unsafe();
    if (gfx && scene && scene->IsOpen() && !gfx->InDialogBoxMode() && scene->BeginScene(this->camera->GetTransform())) {
        const bool inGame = GameState == this->currentState && game && game->IsOpen();
        // Emitters that the scene does not render this frame die here.
        if (xParticleServer::HasInstance()) xParticleServer::Instance()->Trigger();
        if (inGame) game->Render();
        if (xRoot* renderer = this->refSceneRenderer.get_unsafe()) static_cast<SceneRenderer*>(renderer)->Render();
        scene->RenderScene();
        scene->EndScene();
        if (inGame) {
            if (LevelRenderer::HasInstance()) {
                LevelRenderer::Instance()->RenderDebug(gfx->GetTransform(xGfxServer2::ViewProjection));
            }
            if (game->IsPaused()) game->RenderPauseText();
        }
        scene->PresentScene();
    }
    // Until this frame was on screen the player saw the loading screen:
    // what came in up to now goes with it (also what came while a software
    // renderer still drew the frame), what comes from now on is the
    // loaded game's. A load made during the game's step shows its game
    // only in the next frame.
    if (Loading != this->currentState) this->DiscardLoadingInput();

    if (this->refAudioPlayer.isvalid()) {
        this->refAudioPlayer->SetTime(now);
        this->refAudioPlayer->Trigger();
    }
    if (audioFrame) audio->EndScene();

    if (xInputServer* input = this->refInputServer.get_unsafe()) {
        this->HandleQuickKeys(quickSave || input->GetButton("quicksave"), quickLoad || input->GetButton("quickload"));
    }
    // A load after the frame's passes (a quick key's, one the game asked
    // for) ends with this frame: the next one starts with the loaded
    // game's state. Run twice, it would drop the keys its first pass took.
    this->restartFrame = false;

    // Only what the frame handed on is done with; what came in after it
    // is the next frame's (and while a loading screen shows, the input
    // server drops it).
    if (xInputServer* input = this->refInputServer.get_unsafe()) ReleaseEventsThrough(input, delivered);
    xOsSleep(0.0);
    if (this->frameHook) this->frameHook();
    return !this->quitRequested;
}

void ScholixServer::RenderLoadingFrame()
{
    if (this->stateChanged) {
        this->stateChanged = false;
        this->SwitchState();
    }
    if (this->refGfxServer.isvalid()) this->refGfxServer->Trigger();
    xSceneServer* scene = this->refSceneServer.get_unsafe();
    if (scene && scene->IsOpen() && scene->BeginScene(this->camera->GetTransform())) {
        scene->RenderScene();
        scene->EndScene();
        scene->PresentScene();
    }
}

bool ScholixServer::HandleQuickKeys(bool quickSave, bool quickLoad)
{
    // A key that does nothing looks broken, and a pupil would believe the
    // game saved: the ticker says why (where there is one). A refused key
    // is done with: it never acts once the window has gone.
    const int st = this->currentState;
    const bool pageOpen = xKovalServer::HasInstance() && xKovalServer::Instance()->IsPageOpen();
    bool ran = false;
    const char* savedLine = nullptr;
    int savedType = 1;
    if (quickSave) {
        // Only a running game with nothing open over it is saved.
        Game* game = this->refGame.get_unsafe();
        if (GameState == st && game && game->IsOpen()) {
            if (pageOpen || this->IsGameWindowOpen()) {
                if (Ticker::HasInstance()) {
                    Ticker::Instance()->AddMessage(xString(Text("no quicksave over a window.")), 1);
                }
            } else {
                const bool saved = this->QuickSave();
                savedLine = saved ? "savegame written." : "savegame failed.";
                savedType = saved ? 1 : 2;
                ran = true;
            }
        }
    }
    if (quickLoad) {
        // From the menus or the game; never over a video or a window. The
        // state's own window (the main menu, the new-game window) does not
        // count; a dialog over it does, and so does a content page.
        if (MainMenu != st && SinglePlayer != st && GameState != st) return ran;
        if (pageOpen || this->IsWindowOpenOver(this->refCurrentWindow.get_unsafe())) {
            if (Ticker::HasInstance()) Ticker::Instance()->AddMessage(xString(Text("no quickload over a window.")), 1);
            return ran;
        }
        if (!this->QuickSaveExists()) {
            if (Ticker::HasInstance()) Ticker::Instance()->AddMessage(xString(Text("no quicksave.")), 1);
            return ran;
        }
        // F5 with it in one frame saved first; the loaded game's ticker
        // says so again, since the saving game's went with it.
        this->QuickLoad(savedLine, savedType);
        ran = true;
    }
    return ran;
}

bool ScholixServer::IsGameWindowOpen()
{
    return this->IsWindowOpenOver(nullptr);
}

bool ScholixServer::IsWindowOpenOver(xRoot* own)
{
    if (!this->refGuiServer.isvalid()) return false;
    xKernelServer* ks = xKernelServer::Instance();
    xClass* control = ks->FindClass("xscholixcontrolmenu");
    xClass* narrator = ks->FindClass("xnarratorwindow");
    x_assert(control != 0);
    x_assert(narrator != 0);
    xGuiServer* gui = this->refGuiServer.get_unsafe();
    for (xGuiWidget* w = gui->FindWindowByClass("xguiclientwindow", nullptr); w;
         w = gui->FindWindowByClass("xguiclientwindow", w)) {
        // A closing window is gone for the player: it takes no input any
        // more and fades out over the next frames (the new-game window
        // does so over the level's first frames).
        if (!w->IsA("xguiwindow") || !static_cast<xGuiWindow*>(w)->TakesInput()) continue;
        if (w != own && !w->IsA(control) && !w->IsA(narrator)) return true;
    }
    return false;
}

void ScholixServer::EnterHighscore()
{
    // Headless there is no table.
    if (this->highscore) this->highscore->Insert(this->MakeHighscoreEntry());
}

HighscoreEntry ScholixServer::MakeHighscoreEntry()
{
    HighscoreEntry entry;
    // A level or a script may have emptied the name; the entry keeps its
    // own then rather than end the game.
    const char* name = Preferences::Instance()->GetString("PlayerName");
    if (name && name[0]) entry.SetName(name);
    GameScore* score = GameScore::Instance();
    if (!score->GetRankName().IsEmpty()) entry.SetRankName(score->GetRankName().Get());
    if (!score->GetSmallRankName().IsEmpty()) entry.SetRankIcon(score->GetSmallRankName().Get());
    score->ComputeScore();
    entry.SetAttr(HighscoreEntry::AttrScore, score->GetScore());
    // The level as it ended: a level whose end has come enters the day it
    // came, however long the player played on after it; any other the town
    // as the player leaves it (not the newest stored snapshot: that may be
    // the level's first frame, and a level won within its first year would
    // enter its start).
    const GameScore::LevelEnd end =
        score->HasLevelEnd() ? score->GetLevelEnd() : StatisticManager::Instance()->GetLevelNow();
    const StatisticSnapshot& town = end.town;
    entry.SetAttr(HighscoreEntry::AttrYear, GameMaster::Instance()->InternalToDisplayDate(town.GetDate()).GetYear());
    entry.SetAttr(HighscoreEntry::AttrSales, end.overallSales);
    entry.SetAttr(HighscoreEntry::AttrMoney, town.GetAttribute(StatisticSnapshot::Money));
    entry.SetAttr(HighscoreEntry::AttrRenaturated, town.GetAttribute(StatisticSnapshot::RenaPercentage));
    entry.SetAttr(HighscoreEntry::AttrContaminations, town.GetAttribute(StatisticSnapshot::ContaminationSources));
    entry.SetAttr(HighscoreEntry::AttrBuildings, town.GetAttribute(StatisticSnapshot::BuildingsCounted));
    entry.SetAttr(HighscoreEntry::AttrResidents, town.GetAttribute(StatisticSnapshot::PeopleInTown));
    for (int i = 0; i < HighscoreEntry::NumKnowledges; i++) {
        // As the analysis shows it, so the hall of fame repeats its figure.
        const int total = EventManager::HasInstance() ? EventManager::Instance()->GetTotalKnowledge(i) : 0;
        entry.SetKnowledge(i, Knowledge::Percent(end.knowledge[i], total));
    }
    return entry;
}

bool ScholixServer::OpenSubmitHiscoreWindow(int index)
{
    xGuiWidget* w = this->NewWindow("xscholixsubmithiscorewindow");
    if (!w) return true;
    if (SubmitHiscoreView* view = dynamic_cast<SubmitHiscoreView*>(w)) view->SetEntryIndex(index);
    w->Show();
    return true;
}

void ScholixServer::ResetCamera()
{
    this->camera->SetResetPreset(0);
    this->camera->Reset();
}
