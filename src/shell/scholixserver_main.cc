//------------------------------------------------------------------------------
//  ScholixServer: starting levels and saved games.
//------------------------------------------------------------------------------
#include "shell/scholixserver.h"
#include "koval/xkovalserver.h"
#include "scholix/economy/gametime.h"
#include "scholix/flow/game.h"
#include "audio3/xaudioserver3.h"
#include "gameutil/audioplayer.h"
#include "gameutil/cameracontroller.h"
#include "gui/xguiserver.h"
#include "gui/xguiwindow.h"
#include "gfx2/xgfxserver2.h"
#include "input/xinputserver.h"
#include "file/xsavegamearchive.h"
#include "gui/xguimessagebox.h"
#include "file/xxpkfileserver.h"
#include "gameutil/preferences.h"
#include "gameutil/programconstants.h"
#include "scholix/economy/ticker.h"
#include "locale/xlocaleserver.h"
#include "kernel/xfileserver2.h"
#include "gameutil/highscore.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "platform/os/xosfile.h"
#include "platform/os/xosfolders.h"
#include "util/xstring.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

X_IMPLEMENT_SINGLETON_CLASS(ScholixServer, "xroot");

ScholixServer* ScholixServer::Singleton = 0;

ScholixServer::ScholixServer()
    : isOpen(false), quitRequested(false), stateChanged(false), running(false), requestedState(Invalid),
      currentState(Invalid), stateStartTime(0.0), lastFrameTime(0.0), timeInState(0.0), frameTime(0.0f),
      forcedTaskSet(-1), failSafe(false), restartFrame(false), desktopBelow16Bit(false), enabledLevels(1), camera(0),
      prefs(0), highscore(0), companyName("QuennickLabs"), applicationName("ScholixEngine")
{
    x_assert(0 == Singleton);
    Singleton = this;
    this->camera = new CameraController(xKernelServer::Instance());
    // The options store, unless the process made its own.
    if (!Preferences::HasInstance()) this->prefs = new Preferences(xKernelServer::Instance());
}

ScholixServer::~ScholixServer()
{
    x_assert(!this->isOpen);
    delete this->highscore;
    this->highscore = 0;
    // The game below goes before the camera it looks through.
    xRoot* game = this->Find("game");
    if (game) game->Release();
    this->refGame.Invalidate();
    delete this->camera;
    this->camera = 0;
    delete this->prefs;
    this->prefs = 0;
    x_assert(Singleton);
    Singleton = 0;
}

ScholixServer* ScholixServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

int ScholixServer::GetStartYear(int) const
{
    return StartYear;
}

bool ScholixServer::LevelLoad(const char* name)
{
    x_assert(name);
    xString path("levels:");
    path.Append(name);
    const int before = this->BeginLoadingScreen();
    LoadRefusal why = LoadRefusal::NotLoaded;
    const bool ok = this->LoadGame(path.Get(), "xtclserver", &why);
    this->EndLoadingScreen(ok, why, before);
    // The engine's reason is in the log; the player reads the game's box,
    // which also says when the running game has ended with the load, and
    // when the level was not even read for want of room to keep it.
    if (!ok && LoadRefusal::RunningGameEnded == why) {
        this->ShowLoadFailed(path.Get(), "level could not be loaded and game ended.");
    } else if (!ok && this->running) {
        this->ShowLoadFailed(path.Get(), LoadRefusal::NoRoomForRunningGame == why
                                             ? "level not loaded: no room to keep the game."
                                             : "level could not be loaded.");
    }
    // The menu's music ends with the level's start; a level that did not
    // load leaves the menu as it was.
    if (ok && AudioPlayer::HasInstance()) {
        AudioPlayer::Instance()->StopAll();
        AudioPlayer::Instance()->Trigger();
    }
    return ok;
}

int ScholixServer::BeginLoadingScreen()
{
    const int before = this->requestedState;
    if (!this->running) return before;
    // What the player presses from now until the loaded game's first frame
    // is on screen is not for that game: an Escape would open its menu, a
    // click would build on its map. Nor is a key held now.
    if (xInputServer* input = this->refInputServer.get_unsafe()) input->BeginDiscard();
    this->KeepStandingLoadingLines();
    this->SetState(Loading);
    this->RenderLoadingFrame();
    return before;
}

void ScholixServer::KeepStandingLoadingLines()
{
    // The lines belong to the ticker they were said in; one that has gone
    // took them with it (a closed game), and one that runs on lets them
    // expire by its own clock.
    Ticker* ticker = Ticker::HasInstance() ? Ticker::Instance() : nullptr;
    if (!ticker || ticker != this->refLoadingLinesTicker.get_unsafe() || !GameTime::HasInstance()) {
        this->loadingLines.clear();
        return;
    }
    const double now = GameTime::Instance()->GetSystemTime();
    this->loadingLines.erase(std::remove_if(this->loadingLines.begin(), this->loadingLines.end(),
                                            [now](const LoadingLine& line) { return line.expiry < now; }),
                             this->loadingLines.end());
}

void ScholixServer::SayLoadingLine(const char* key)
{
    if (!Ticker::HasInstance()) return;
    Ticker* ticker = Ticker::Instance();
    const double now = GameTime::HasInstance() ? GameTime::Instance()->GetSystemTime() : 0.0;
    if (ticker != this->refLoadingLinesTicker.get_unsafe()) this->loadingLines.clear();
    // A line that stands already says it: once is enough.
    for (const LoadingLine& line : this->loadingLines) {
        if (0 == strcmp(key, line.key) && line.expiry >= now) return;
    }
    ticker->AddMessage(xString(Text(key)), 1);
    this->loadingLines.push_back({key, now + ticker->GetDisplayTime()});
    this->refLoadingLinesTicker = ticker;
}

void ScholixServer::RepeatLoadingLines()
{
    // A load makes a new ticker (a refused one too, putting the running
    // game back); one that kept the old game keeps its lines.
    Ticker* ticker = Ticker::HasInstance() ? Ticker::Instance() : nullptr;
    if (ticker == this->refLoadingLinesTicker.get_unsafe()) return;
    std::vector<LoadingLine> lines;
    lines.swap(this->loadingLines);
    this->refLoadingLinesTicker.Invalidate();
    for (const LoadingLine& line : lines) this->SayLoadingLine(line.key);
}

void ScholixServer::DiscardLoadingInput()
{
    xInputServer* input = this->refInputServer.get_unsafe();
    if (!input || !input->IsDiscarding()) return;
    // The window's queue holds what came in while the loading screen still
    // showed; it goes with the rest. A quit asked for meanwhile stays
    // asked: the next frame's pump answers it again.
    if (this->refGfxServer.isvalid()) this->refGfxServer->Trigger();
    input->EndDiscard();
    // F5 and F9 pressed meanwhile did nothing: the ticker of the game that
    // shows says why, after what the load itself said.
    if (input->WasDiscarded("quicksave")) this->SayLoadingLine("no quicksave while loading.");
    if (input->WasDiscarded("quickload")) this->SayLoadingLine("no quickload while loading.");
}

void ScholixServer::EndLoadingScreen(bool loaded, LoadRefusal why, int before)
{
    if (!this->running) return;
    // The input stays dropped until the frame after the load is on screen
    // (Trigger ends the discard then).
    this->RepeatLoadingLines();
    if (loaded) {
        this->restartFrame = true;
    } else if (Loading == this->requestedState || Loading == this->currentState) {
        // Sound back on, and back where the player was: the loading
        // screen muted it, and of the states it goes back to only the
        // game's turns it on again.
        if (AudioPlayer::HasInstance()) AudioPlayer::Instance()->StopAll();
        if (this->refAudioServer.isvalid() && this->refAudioServer->IsMuted()) this->refAudioServer->Unmute();
        // A running game that could not be put back has ended: there is
        // no game to go back to.
        const bool back = LoadRefusal::RunningGameEnded != why && Invalid != before && Loading != before;
        this->SetState(back ? before : MainMenu);
    }
}

namespace {
// The log's line for a file not read because the running game could not
// be kept meanwhile: the temp folder it found no room in.
void NoRoomForRunningGame(const char* path)
{
    std::string temp;
    if (!xOsGetFolder(xOsFolder::Temp, temp)) temp = "(none)";
    x_printf("LoadGame(): '%s' not loaded: the running game can't be kept while it loads (no room for it in the "
             "temp folder '%s')\n",
             path, temp.c_str());
}
} // namespace

bool ScholixServer::LoadGame(const char* path, const char* parser, LoadRefusal* why)
{
    x_assert(path != 0);
    LoadRefusal unused;
    if (!why) why = &unused;
    *why = LoadRefusal::NotLoaded;
    xKernelServer* ks = xKernelServer::Instance();
    // A name that finds no file keeps the running game: a typo at the
    // console must not end it.
    if (!ks->GetFileServer()->FileExists(path)) {
        x_printf("LoadGame(): '%s' not loaded: there is no such file\n", path);
        return false;
    }
    // The one game object lives here; a script may have made it elsewhere.
    xRoot* old = this->Find("game");
    if (Game::HasInstance() && Game::Instance() != old) {
        x_printf("LoadGame(): '%s' not loaded: a game object exists at '%s'\n", path,
                 Game::Instance()->GetFullName().Get());
        return false;
    }
    // The managers are one of a kind, so the new game can only load once
    // the running one is gone. Its snapshot (the same script a saved game
    // holds) puts it back when the new file is refused halfway through.
    Game* running = Game::HasInstance() ? Game::Instance() : nullptr;
    std::string snapshotDir;
    xString snapshot;
    xString snapshotParser;
    bool wasPaused = false;
    // Not part of a saved game, so not of the snapshot either.
    float timeFactor = 1.0f;
    if (running && running->IsOpen() && running->GetGameState()) {
        timeFactor = running->GetTimeFactor();
        xPersistServer* ps = ks->GetPersistServer();
        const xString saver(ps->GetSaverClass());
        // Written binary as a saved game is: several times cheaper to write
        // than script text, and read back by the loader saves go through.
        snapshotParser = ps->SetSaverClass("xbinscriptserver") ? "xbinscriptserver" : saver.Get();
        // Without the snapshot a refused file would end the running game:
        // the file is not read, and the player learns that it was not the
        // file's fault.
        if (!xOsMakeTempDir("scholix-running-", snapshotDir)) {
            NoRoomForRunningGame(path);
            *why = LoadRefusal::NoRoomForRunningGame;
            if (!saver.IsEmpty()) ps->SetSaverClass(saver.Get());
            return false;
        }
        snapshot = (snapshotDir + "/game").c_str();
        wasPaused = running->IsPaused();
        const bool kept = !snapshotParser.IsEmpty() && running->Save(snapshot);
        if (!saver.IsEmpty()) ps->SetSaverClass(saver.Get());
        if (!kept) {
            NoRoomForRunningGame(path);
            *why = LoadRefusal::NoRoomForRunningGame;
            xOsRemoveTree(snapshotDir.c_str());
            return false;
        }
    }
    const int oldState = this->currentState;
    const int oldRequested = this->requestedState;
    bool ok = this->StartGame(path, parser);
    if (!ok && !snapshotDir.empty()) {
        if (this->StartGame(snapshot.Get(), snapshotParser.Get())) {
            this->refGame->SetPaused(wasPaused);
            if (GameTime::ValidFactor(timeFactor)) this->refGame->SetTimeFactor(timeFactor);
            this->requestedState = oldRequested;
            this->currentState = oldState;
        } else {
            x_printf("LoadGame(): the running game could not be put back after '%s' failed; it has ended\n", path);
            this->EndRunningGame();
            *why = LoadRefusal::RunningGameEnded;
        }
    }
    if (!snapshotDir.empty()) xOsRemoveTree(snapshotDir.c_str());
    return ok;
}

void ScholixServer::EndRunningGame()
{
    // The put-back left a game that opened and closed again halfway through
    // its load. A fresh game object takes its place, closed as the one the
    // start makes, so that nothing later meets a half-loaded game: the
    // game view, the quick keys and the windows all see that no game runs.
    this->NewGameObject();
    this->refGame->SetCamera(this->camera);
    this->SetState(MainMenu);
}

void ScholixServer::NewGameObject()
{
    xKernelServer* ks = xKernelServer::Instance();
    xRoot* old = this->Find("game");
    if (old) old->Release();
    this->refGame.Invalidate();
    ks->PushCwd(this);
    this->refGame = static_cast<Game*>(ks->New("game", "game"));
    ks->PopCwd();
    x_assert(this->refGame.isvalid());
}

bool ScholixServer::StartGame(const char* path, const char* parser)
{
    this->NewGameObject();
    Game* game = this->refGame.Get();
    game->Open(this);
    game->SetPaused(true);
    // The file is the player's: a missing or broken one is a message, not
    // the end, and leaves the new game closed.
    if (!game->Load(xString(path), parser)) return false;
    game->SetPaused(false);
    this->SetState(GameState);
    game->SetCamera(this->camera);
    return true;
}

//------------------------------------------------------------------------------
//  saved games

namespace {
// Writes the game's parts into the save's folder: "game", the game state
// as a binary object script, and "koval", the content library's state when
// it has one to keep.
class GameParts : public xSaveGameArchive::PartWriter {
public:
    explicit GameParts(Game* g) : game(g) {}
    bool WriteParts(const char* folder) override
    {
        if (!xSaveGameArchive::WriteBinaryPart(folder, "game", SaveGame, this->game)) return false;
        if (!xKovalServer::HasInstance()) return true;
        xString koval(folder);
        koval.Append("/koval");
        return xKovalServer::Instance()->OnSaveGame(koval.Get());
    }

private:
    static bool SaveGame(void* game, const char* path) { return static_cast<Game*>(game)->Save(xString(path)); }
    Game* game;
};
} // namespace

bool ScholixServer::GameSave(const char* name)
{
    x_assert(name);
    this->saveFailureKey = "savegame failed.";
    if (!xXpkFileServer::Current()) {
        x_printf("GameSave(): '%s' not saved: saved games need the archive file server\n", name);
        return false;
    }
    Game* game = this->refGame.isvalid() ? this->refGame.Get() : nullptr;
    if (!game || !game->IsOpen() || !game->GetGameState()) {
        x_printf("GameSave(): '%s' not saved: no game is loaded\n", name);
        return false;
    }
    GameParts parts(game);
    xSaveGameArchive::SaveFailure failure = xSaveGameArchive::Saved;
    const bool saved = xSaveGameArchive::Save("save:", name, &parts, &failure);
    // A game that could not be loaded again is not saved, and the player
    // learns why: another name may do.
    if (xSaveGameArchive::NotLoadable == failure) this->saveFailureKey = "savegame would not load";
    return saved;
}

bool ScholixServer::GameLoad(const char* name, bool fullPath)
{
    x_assert(name);
    if (!xXpkFileServer::Current()) {
        x_printf("GameLoad(): '%s' not loaded: saved games need the archive file server\n", name);
        return false;
    }
    // Nothing of the running game is touched before the save has loaded.
    xString folder;
    if (!xSaveGameArchive::Mount("save:", name, fullPath, folder)) {
        this->ShowLoadFailed(name);
        return false;
    }
    xString kovalPart = folder;
    kovalPart.Append("/koval");
    folder.Append("/game");
    // The in-game windows open now belong to the game being replaced;
    // windows the new game opens while it loads stay.
    std::vector<xRef<xRoot>> oldWindows;
    xGuiWindow* root = xGuiServer::HasInstance() ? xGuiServer::Instance()->GetRootWindowPointer() : nullptr;
    if (root) {
        for (const char* cls : {"xscholixcontrolmenu", "xguiingamemenu"}) {
            xClass* windowClass = xKernelServer::Instance()->FindClass(cls);
            if (!windowClass) continue;
            for (xRoot* c = root->GetHead(); c; c = c->GetSucc()) {
                if (c->IsA(windowClass)) oldWindows.emplace_back(c);
            }
        }
    }
    const int before = this->BeginLoadingScreen();
    LoadRefusal why = LoadRefusal::NotLoaded;
    const bool loaded = this->LoadGame(folder.Get(), "xbinscriptserver", &why);
    this->EndLoadingScreen(loaded, why, before);
    if (!loaded && LoadRefusal::RunningGameEnded == why) {
        // The windows of the game that ended go with it.
        for (xRef<xRoot>& w : oldWindows) {
            if (w.isvalid()) w->Release();
        }
        this->ShowLoadFailed(name, "savegame could not be loaded and game ended.");
        return false;
    }
    if (!loaded) {
        // A save that was not read for want of room to keep the running
        // game is no damaged one: the player would give it up.
        this->ShowLoadFailed(name, LoadRefusal::NoRoomForRunningGame == why
                                       ? "savegame not loaded: no room to keep the game."
                                       : "savegame could not be loaded.");
        return false;
    }
    // The game is in place; content pages the player unlocked come back
    // with it. A damaged content part costs only those (logged).
    if (xKovalServer::HasInstance() && !xKovalServer::Instance()->OnLoadGame(kovalPart.Get())) {
        x_printf("GameLoad(): the content part of '%s' was not taken\n", name);
    }
    if (AudioPlayer::HasInstance()) {
        AudioPlayer::Instance()->StopAll();
        AudioPlayer::Instance()->Trigger();
    }
    for (xRef<xRoot>& w : oldWindows) {
        if (w.isvalid()) w->Release();
    }
    return true;
}

void ScholixServer::ShowLoadFailed(const char* name, const char* textKey)
{
    x_printf("GameLoad(): '%s' could not be loaded\n", name);
    if (this->running && (this->stateChanged || Loading == this->currentState)) {
        this->loadFailedBoxPending = textKey;
        return;
    }
    this->OpenLoadFailedBox(textKey);
}

void ScholixServer::OpenLoadFailedBox(const char* textKey)
{
    // The GUI the player sees, whether or not this server opened it.
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->GetRootWindowPointer()) return;
    if (!xKernelServer::Instance()->FindClass("xguimessagebox")) return;
    xGuiWidget* w = xGuiServer::Instance()->NewWindow("xguimessagebox", false);
    if (!w) return;
    xGuiMessageBox* box = static_cast<xGuiMessageBox*>(w);
    // Dressed as the game's other boxes: no title bar, whose engine
    // placeholder a player would read, and the German caption.
    box->SetMessageText(Text(textKey));
    box->SetOkText(Text("ok"));
    box->SetTitleBar(false);
    box->SetButtons(xGuiMessageBox::Ok);
    box->SetDefaultBrush("bg300x150");
    box->SetModal(true);
    box->Show();
}

bool ScholixServer::QuickSaveExists()
{
    xString path("save:");
    path.Append(quickSaveFileName);
    return xKernelServer::Instance()->GetFileServer()->FileExists(path.Get());
}

bool ScholixServer::QuickSave()
{
    // The ticker tells what happened, after the save has run.
    const bool ok = this->GameSave(quickSaveFileName);
    if (Ticker::HasInstance()) {
        const char* key = ok ? "savegame written." : "savegame failed.";
        Ticker::Instance()->AddMessage(xString(Text(key)), ok ? 1 : 2);
    }
    return ok;
}

bool ScholixServer::QuickLoad(const char* firstLine, int firstLineType)
{
    x_assert(this->QuickSaveExists());
    if (!this->GameLoad(quickSaveFileName, false)) return false;
    // The loading screen may pass in a blink: the loaded game's ticker
    // says what happened (a refused load has its own box).
    if (Ticker::HasInstance()) {
        if (firstLine) Ticker::Instance()->AddMessage(xString(Text(firstLine)), firstLineType);
        Ticker::Instance()->AddMessage(xString(Text("quicksave loaded.")), 1);
    }
    return true;
}
