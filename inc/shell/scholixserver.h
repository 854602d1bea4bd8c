#ifndef SHELL_SCHOLIXSERVER_H
#define SHELL_SCHOLIXSERVER_H
//------------------------------------------------------------------------------
//  ScholixServer (class "scholixserver", one instance, "/game"): the
//  application server. It starts levels and saved games (LevelLoad,
//  LoadGame: a fresh game object "/game/game" every time), owns the game
//  view's camera and takes the application states that the game and its
//  windows request. Games get it as their GameHost when it opens them;
//  the game windows reach it as the ScholixApplication.
//
//  Headless tools and tests create it before any game, so that games are
//  started the way the application starts them.
//
//  The game program opens it (Open: every engine server in its order, the
//  options, the display, the highscore table, the cursors), runs the main
//  loop (Run: one Trigger a frame, entering the requested application
//  state at the start of the next frame) and closes it (Close: the options
//  and the highscore written back, the servers released).
//
//  Headless tools and tests never open it: the camera and, when the
//  process has none, the options store exist from construction, and a
//  requested state counts as entered at once; only Run makes requests wait
//  for the next frame. A server class that is not registered in this
//  program is logged and skipped at Open, so the program runs without it;
//  so is a window class that a state names. The content system's part of
//  a saved game is not here yet.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "scholixgui/scholixapplication.h"
#include "kernel/xref.h"
#include "gameutil/cursormanager.h"
#include "mathlib/matrix.h"
#include "util/xstring.h"
#include <functional>
#include <vector>

class CameraController;
class Preferences;
class xNodeList;
class Highscore;
class HighscoreEntry;
class Game;
class Ticker;
class AudioPlayer;
class xScriptServer;
class xGfxServer2;
class xSceneServer;
class xInputServer;
class xAudioServer3;
class xGuiServer;
class xGuiWidget;
class xVideoServer;
class xKovalServer;
class xLocaleServer;
class xPrefServer;
class xShadowServer;

class ScholixServer : public xRoot, public ScholixApplication {
public:
    ScholixServer();
    virtual ~ScholixServer();
    static ScholixServer* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // Requests a state, entered at the start of the next frame of the main
    // loop (at once while no main loop runs); requesting the state that is
    // already requested does nothing.
    void SetState(int state) override;
    int GetState() const override { return this->currentState; }
    int GetRequestedState() const override { return this->requestedState; }
    // The name of a state ("Invalid" .. "Extro"), else null; StringToState
    // knows only the nine a script may request (0..8), Invalid for others.
    static const char* StateToString(int state);
    static int StringToState(const char* name);

    // Creates the servers and game objects, loads the options and the
    // highscore table, opens the display and shows the splash screen.
    // False only when a server that the game cannot run without is missing.
    bool Open();
    // Writes the options and the highscore table back and releases the
    // servers. Only after a successful Open.
    void Close();
    bool IsOpen() const { return this->isOpen; }
    // The main loop: Trigger until it returns false.
    void Run();
    // Run's start without the loop: the clock restarted, CutScene requested.
    void BeginRun();
    // One frame; false ends the main loop.
    bool Trigger();
    // Called after each frame's input flush; only tests set one.
    void SetFrameHook(std::function<void()> hook) { this->frameHook = std::move(hook); }

    // The command-line options.
    void SetStartupFile(const char* file) override;
    const char* GetStartupFile() const override { return this->startupFile.Get(); }
    void SetFailSafe(bool b) { this->failSafe = b; }
    bool GetFailSafe() const { return this->failSafe; }

    // Draws one frame of the scene and the GUI, entering a requested state
    // first (the loading screen before a long load).
    void RenderLoadingFrame() override;
    // Shows a cursor type of the CursorManager (headless: nothing).
    void SetCursor(int type) override;
    // A client window other than the control menu and the narrator window
    // is open below the GUI root window: shown, and not closing.
    bool IsGameWindowOpen();
    // Makes the application window of the current state.
    void SetCurrentWindow(xGuiWidget* window);
    xRoot* GetCurrentWindow() const { return this->refCurrentWindow.get_unsafe(); }
    // Puts the finished level's result into the highscore table.
    void EnterHighscore();
    // The result entry of the running game: name, rank, score, year, sales,
    // money, the town's figures as it ends and the knowledge percentages
    // (0..100; an area the level's events give no points in counts 0).
    HighscoreEntry MakeHighscoreEntry();
    // Shows the window that uploads highscore entry `index`.
    bool OpenSubmitHiscoreWindow(int index) override;
    void ResetCamera();

    // The display from the options (size, full screen, camera, render path)
    // and one black frame.
    bool OpenDisplay();
    void CloseDisplay();
    // Music, volumes and, unless skipGraphicsSet, shadows and the texture
    // folder from the options.
    void ApplyPreferences(bool skipGraphicsSet) override;
    void SetMusicEnabled(int on) override;
    int GetMusicEnabled();
    // Outside 0.25..4 the speed is 1.
    void SetGameSpeed(float speed) override;
    float GetGameSpeed() override;
    int GetEffectVolume();
    int GetMusicVolume();
    void SetPlayerName(const char* name) override;
    void SetCompanyName(const char* name);
    const char* GetCompanyName() const { return this->companyName.Get(); }
    void SetApplicationName(const char* name);
    const char* GetApplicationName() const { return this->applicationName.Get(); }

    // The scene objects below "/resource", from "data:resource.x".
    void LoadResources(bool preload);
    void UnloadResources();

    // The start year of every level (StartYear), whatever its index.
    int GetStartYear(int level = 0) const override;
    // Records that a level (0..4) may be started: the bit mask "EnabledLevels"
    // of the preference store, written at once. Level 0 may always be
    // started; without a preference store that opens, only it may.
    void EnableLevel(int level) override;
    int GetEnabledLevels() override;

    Preferences* GetPreferences() const { return this->prefs; }
    Highscore* GetHighscore() const override { return this->highscore; }
    CursorManager& GetCursorManager() { return this->cursorManager; }
    float GetFrameTime() const { return this->frameTime; }
    double GetTimeInState() const { return this->timeInState; }

    // The task set forced by the command line, -1 for none.
    void SetForcedSelectTaskSet(int n) { this->forcedTaskSet = n; }
    int GetForcedSelectTaskSet() const override { return this->forcedTaskSet; }

    // Starts the level file "levels:" + name.
    bool LevelLoad(const char* name) override;
    // Why LoadGame gave false.
    enum class LoadRefusal {
        // The file is missing or did not load (or a script made a game
        // object elsewhere); the running game is as it was.
        NotLoaded,
        // The file was not read: the running game could not be kept in the
        // temp folder while it loads (a full disk, a folder this program
        // may not write); the running game is as it was.
        NoRoomForRunningGame,
        // The file did not load, and the running game could not be put
        // back either: it has ended.
        RunningGameEnded,
    };
    // Replaces the game object by a fresh one and loads the level or saved
    // game at `path` into it, paused while it loads, by the named parser
    // (saved games are binary object scripts, levels text). False (logged,
    // and `why`, when given, says which refusal) when the file is missing
    // or does not load; the running game then stays as it was (it is kept
    // as a snapshot while the new one loads and put back from it), and so
    // does the application state. Where the snapshot cannot be written,
    // the file is not read at all. When the snapshot is refused too, the
    // running game has ended: a fresh, closed game object stands at
    // "/game/game" and the main menu is requested (the callers' box says
    // so).
    bool LoadGame(const char* path, const char* parser = "xbinscriptserver", LoadRefusal* why = nullptr);

    // Saves the running game as "save:<name>" (an archive; name is a file
    // name such as "x.scholixflorantis"): the game state as a binary
    // object script, packed with the other parts. The previous saved game
    // of that name is replaced only when the new one is complete. False
    // (logged) without a loaded game or the archive file server, for a
    // name that leaves "save:", when anything can't be written, and when
    // a load could not read the new one back (a name too long for the
    // save folder); GetSaveFailureKey then says which.
    bool GameSave(const char* name) override;
    const char* GetSaveFailureKey() const override { return this->saveFailureKey; }
    // Loads a saved game: "save:<name>", or with fullPath the archive at
    // name. False (logged) when it can't be mounted or doesn't load; the
    // running game, its windows, its sound and the application state are
    // then as before, and a box says that the save could not be loaded
    // (or, where the running game could not be kept while it loads, that
    // the save was not read and is whole). Only a loaded game stops the
    // sound and closes the in-game windows of the one it replaced, unless
    // the running game could not be put back (LoadGame): its windows
    // close, the main menu comes and one box says that the game has ended.
    bool GameLoad(const char* name, bool fullPath = false) override;
    // The one quick-save slot, "save:quicksave.scholixflorantis": the
    // ticker says "savegame written." once the save is complete.
    bool QuickSave();
    bool QuickSaveExists();
    // Loads the quick-save; there must be one. The loaded game's ticker
    // says "quicksave loaded.", after the line of locale key `firstLine`
    // (of ticker type `firstLineType`) when one is given.
    bool QuickLoad(const char* firstLine = nullptr, int firstLineType = 1);
    // The frame's quick keys, quick-save first: quick-save in the game
    // state with an open game and no window or content page over it,
    // quick-load in the main menu, the new-game window and the game when
    // there is a quick-save and no window or content page over them (with
    // both keys the game is saved, then loaded). A key refused in the
    // game or the menus is said in the ticker (no quick-save, or a window
    // open) and does nothing later. True when one of them ran.
    bool HandleQuickKeys(bool quickSave, bool quickLoad);

    // The game view's camera, which every started game gets.
    CameraController* GetCamera() const { return this->camera; }

    // What a running game asks of the application.
    void ShowAnalysis() override { this->SetState(Analysis); }
    void ShowFinishExtro() override { this->SetState(FinishExtro); }
    bool IsInGameView() const override { return GameState == this->currentState; }

private:
    static ScholixServer* Singleton;

    // Enters requestedState.
    void SwitchState();
    // The video of states 2, 3, 5, 12 and 13.
    void PlayVideo(int state);
    // The state's window by class name, hidden; null (logged) when the
    // class is not registered or there is no GUI server.
    xGuiWidget* NewWindow(const char* className);
    void ShowSplash(const char* textKey);
    // The server at `path`: the one standing there, or a new object of
    // `cls`; null (logged) when the class is not registered.
    xRoot* NewServer(const char* cls, const char* path);
    // The localized text of a key.
    static const char* Text(const char* key);
    void SetRootWindow(const char* name);

    bool isOpen;
    bool quitRequested;
    bool stateChanged;
    bool running;
    int requestedState;
    int currentState;
    double stateStartTime;
    double lastFrameTime;
    double timeInState;
    float frameTime;
    int forcedTaskSet;
    bool failSafe;
    // The options file's graphics set, while "-failsave" overrides it.
    int savedGraphicsSet = 2;
    // The start found the data folder shut or not writable (and said so):
    // the end saves nothing there.
    bool dataFolderUnwritable = false;
    bool restartFrame;
    // A refused load's message box waits for the state switch that puts
    // the player's windows back; made before it, the box would stay in the
    // loading screen's windows. The locale key of its text, or null.
    const char* loadFailedBoxPending = nullptr;
    // Why the last GameSave failed: the locale key of the text.
    const char* saveFailureKey = "savegame failed.";
    bool desktopBelow16Bit;
    int enabledLevels;
    CameraController* camera;
    // The options store when this server made it (owned).
    Preferences* prefs;
    // The developer tool that shows object files below "/usr/scene".
    xNodeList* nodeList = nullptr;
    Highscore* highscore;
    CursorManager cursorManager;
    matrix44 listenerMatrix;
    xString startupFile;
    xString companyName;
    xString applicationName;
    std::function<void()> frameHook;

    xRef<Game> refGame;
    xRef<xScriptServer> refScriptServer;
    xRef<xRoot> refConServer;
    xRef<xGfxServer2> refGfxServer;
    xRef<xSceneServer> refSceneServer;
    xRef<xRoot> refVariableServer;
    xRef<xRoot> refResourceServer;
    xRef<xInputServer> refInputServer;
    xRef<xRoot> refAnimServer;
    xRef<xAudioServer3> refAudioServer;
    xRef<xRoot> refParticleServer;
    xRef<xGuiServer> refGuiServer;
    xRef<xKovalServer> refKovalServer;
    xRef<xVideoServer> refVideoServer;
    xRef<xShadowServer> refShadowServer;
    xRef<xLocaleServer> refLocaleServer;
    xRef<xPrefServer> refPrefServer;
    xRef<xRoot> refResources;
    xRef<AudioPlayer> refAudioPlayer;
    xRef<xRoot> refSceneRenderer;
    xRef<xRoot> refCurrentWindow;
    xRef<xRoot> refFinishGameMsgBox;

    // In the main loop: the loading screen before a long load (what the
    // player presses from now on is discarded, and a key held now is
    // forgotten); the state requested before it.
    int BeginLoadingScreen();
    // After the load: the frame starts over with the game state, or the
    // state before the loading screen comes back (the main menu where the
    // load ended the running game, `why`). The input stays
    // discarded until the next frame is on screen (DiscardLoadingInput).
    void EndLoadingScreen(bool loaded, LoadRefusal why, int before);
    // Once the first frame after a loading screen is on screen (Trigger):
    // ends the discard BeginLoadingScreen began, with the window's queue
    // taken in first; the ticker says why F5 and F9 pressed meanwhile did
    // nothing.
    void DiscardLoadingInput();
    // The lines that said why F5 or F9 pressed during a loading screen did
    // nothing. Each load makes a new ticker: a line still standing in the
    // running game's when a loading screen begins is said again in the
    // ticker of the game after it.
    struct LoadingLine {
        const char* key;
        // When it expires, by the game clock of the ticker it stands in.
        double expiry;
    };
    std::vector<LoadingLine> loadingLines;
    xRef<Ticker> refLoadingLinesTicker;
    void SayLoadingLine(const char* key);
    // Before a load: keeps the lines that still stand in the running
    // game's ticker. After it: says them again in a new ticker.
    void KeepStandingLoadingLines();
    void RepeatLoadingLines();
    // Creates the game object and loads `path` into it (LoadGame without
    // the running game's snapshot).
    bool StartGame(const char* path, const char* parser);
    // A new, closed game object at "/game/game" in place of the old one.
    void NewGameObject();
    // After a load whose running game could not be put back: a fresh,
    // closed game object, the main menu requested.
    void EndRunningGame();
    // A saved game or level that did not load: logged, and a message box
    // tells the player (when there is a GUI) in the text of locale key
    // `textKey`.
    void ShowLoadFailed(const char* name, const char* textKey = "savegame could not be loaded.");
    void OpenLoadFailedBox(const char* textKey);
    // What the start did with a player's file that did not load (disk
    // paths, empty for none): the copy it set aside, the damaged file it
    // could not set aside, the file it could not read.
    struct KeptFiles {
        const char* copy;
        const char* unkept;
        const char* unreadable;
    };
    // A message box (the log without a display) naming the copies that
    // the options store and the highscore table kept of damaged files, the
    // damaged files they could not set aside and the files they could not
    // read; nothing when every path is empty. A `closedFolder` (the folder
    // of both that this program may not enter) is named alone in place of
    // them; an `unwritableFolder` (one it may enter, but where nothing can
    // be saved) first, before them.
    void TellBrokenCopies(const KeptFiles& options, const KeptFiles& highscore, const char* closedFolder,
                          const char* unwritableFolder);
    // IsGameWindowOpen, not counting `own` either.
    bool IsWindowOpenOver(xRoot* own);
};

#endif
