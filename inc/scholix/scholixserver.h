#ifndef SCHOLIX_SCHOLIXSERVER_H
#define SCHOLIX_SCHOLIXSERVER_H
//------------------------------------------------------------------------------
//  ScholixServer (class "scholixserver", one instance, "/game"): the
//  application server. It starts levels and saved games (LevelLoad,
//  LoadGame: a fresh game object "/game/game" every time), owns the game
//  view's camera and takes the application states that the game and its
//  windows request.
//
//  Headless tools and tests create it before any game, so that games are
//  started the way the application starts them.
//
//  This version starts games, saves and loads them as archives below
//  "save:" (with the archive file server installed), keeps the requested
//  state and the forced task set, and makes the options store
//  ("/options") when the process has none; the engine servers, the
//  options file, the display, the main loop, the quick-save and the
//  content system's part of a saved game come with the application shell.
//  Without a main loop a requested state counts as entered at once.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"

class CameraController;
class Preferences;
class Game;

class ScholixServer : public xRoot {
public:
    // The application states that the game requests.
    enum AppState {
        Invalid = 0,
        Quit = 1,
        CutScene = 2,
        CutScene2 = 3,
        SplashScreen = 4,
        Intro = 5,
        MainMenu = 6,
        SinglePlayer = 7,
        GameState = 8,
        EndGame = 10,
        Loading = 11,
        InGameVideo = 12,
    };

    ScholixServer();
    virtual ~ScholixServer();
    static ScholixServer* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // Requests a state, entered at the next frame.
    void SetState(int state);
    int GetState() const { return this->currentState; }
    int GetRequestedState() const { return this->requestedState; }

    // The start year of every level, whatever its index.
    static constexpr int StartYear = 2011;
    int GetStartYear(int level = 0) const;
    // Records that a level (0..4) may be started; every level may be
    // started in this version.
    void EnableLevel(int level);

    // The task set forced by the command line, -1 for none.
    void SetForcedSelectTaskSet(int n) { this->forcedTaskSet = n; }
    int GetForcedSelectTaskSet() const { return this->forcedTaskSet; }

    // Starts the level file "levels:" + name.
    bool LevelLoad(const char* name);
    // Replaces the game object by a fresh one and loads the level or saved
    // game at `path` into it, paused while it loads, by the named parser
    // (saved games are binary object scripts, levels text). False (logged)
    // when the file is missing or does not load; the running game then
    // stays as it was (it is kept as a snapshot while the new one loads and
    // put back from it), and so does the application state.
    bool LoadGame(const char* path, const char* parser = "xbinscriptserver");

    // Saves the running game as "save:<name>" (an archive; name is a file
    // name such as "x.scholixflorantis"): the game state as a binary
    // object script, packed with the other parts. The previous saved game
    // of that name is replaced only when the new one is complete. False
    // (logged) without a loaded game or the archive file server, for a
    // name that leaves "save:", and when anything can't be written.
    bool GameSave(const char* name);
    // Loads a saved game: "save:<name>", or with fullPath the archive at
    // name. False (logged) when it can't be mounted or doesn't load; the
    // running game, its windows, its sound and the application state are
    // then as before. Only a loaded game stops the sound and closes the
    // in-game windows of the one it replaced.
    bool GameLoad(const char* name, bool fullPath = false);

    // The game view's camera, which every started game gets.
    CameraController* GetCamera() const { return this->camera; }

private:
    static ScholixServer* Singleton;

    int requestedState;
    int currentState;
    int forcedTaskSet;
    CameraController* camera;
    // The options store when this server made it (owned).
    Preferences* prefs;
    xRef<Game> refGame;

    // Creates the game object and loads `path` into it (LoadGame without
    // the running game's snapshot).
    bool StartGame(const char* path, const char* parser);
};

#endif
