#ifndef SCHOLIX_GAME_H
#define SCHOLIX_GAME_H
//------------------------------------------------------------------------------
//  Game (class "game", one instance, "/game/game"): runs one game. Opening
//  it creates the game's managers as its children, loading replays a level
//  or saved game, and every frame runs the managers in their order (see
//  the game flow below).
//
//  It also holds the two numbers the placement tools draw from while they
//  keep the street and track networks: the number of the last distribution
//  channel made and the last flood mark used when a network is split.
//  Both start at 0 with the game object and only grow.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "kernel/xenv.h"
#include "kernel/xtimeserver.h"
#include "mathlib/vector.h"
#include "util/xstring.h"
#include "koval/xkovalserver.h"
#include "scholix/tools/buildcounters.h"

class Observer;
class GameTime;
class Infrastructure;
class TechTreeManager;
class GameScore;
class GameMaster;
class Population;
class Renaturation;
class FeedbackManager;
class StatisticManager;
class EventManager;
class EnvironmentManager;
class Ticker;
class GameState;
class CameraController;
class ArchiveManager;
class VisualizationManager;
class xPersistServer;
class GameHost;

class Game : public xRoot, public xKovalGamePause, public BuildCounters {
public:
    Game();
    virtual ~Game();
    static Game* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // The next channel number (the first is 1).
    int NextChannelNumber() override { return ++this->channelCounter; }
    int GetChannelCounter() const { return this->channelCounter; }
    // The next flood mark (the first is 1).
    int NextFloodID() override { return ++this->floodCounter; }
    int GetFloodCounter() const { return this->floodCounter; }

private:
    static Game* Singleton;

    int channelCounter;
    int floodCounter;

    //--------------------------------------------------------------------------
    //  The game flow (game_flow.cc): opening a game creates the managers as
    //  children of the game object, loading a level or saved game replays
    //  its game-state script as the child "state", and every frame runs
    //  the managers in a fixed order. Until the game is open, the
    //  operations that need its managers assert.
public:
    // Creates and opens the managers; asserts "!this->isOpen". `host` is
    // the application that runs the game (not owned, null for none); it
    // stays the game's host until the game closes.
    void Open(GameHost* host);
    // The application that runs the open game, null for none.
    GameHost* GetHost() const { return this->host; }
    // Whether Open can run: no game is open and no manager of a game
    // exists elsewhere (false with the reason).
    bool CanOpen(xString& why) const;
    // Runs "OnGameClose" and releases the managers; asserts "this->isOpen".
    void Close();
    bool IsOpen() const { return this->isOpen; }
    // Loads the game-state script `name` as "state" and finishes the start
    // of the game; the game must be open. Levels and saved games are the
    // player's files: the file loads confined to the state object, by the
    // named parser ("xtclserver" for levels, "xbinscriptserver" for saved
    // games) and only with the class "gamestate". A file that is missing
    // or refused, a line that fails, or no terrain at the end: one logged
    // line naming the file and the failure, the game closed (without
    // "OnGameClose", it never opened) and false.
    bool Load(const xString& name, const char* parser = "xtclserver");
    GameState* GetGameState() const;
    // Saves the game as the game state's script at `path` through the
    // persistence server's saver (placements in progress are cancelled
    // first); false when it could not be written. Asserts a loaded game.
    bool Save(const xString& path);
    // One frame.
    virtual void Trigger();
    // The game's render pass; asserts "isOpen".
    void Render();
    // The paused notice: the localized text of "game paused". It is drawn
    // once the graphics server draws text; until then it is only looked up.
    void RenderPauseText();
    const xString& GetPauseText() const { return this->pauseText; }
    // The level snapshot: the game's own commands that place the level's
    // structures again (the game state writes saved games).
    virtual bool SaveCmds(xPersistServer* ps) override;

    // The game view's camera (not owned, not null): it takes the look-at
    // point of the loaded game, and the infrastructure moves it.
    void SetCamera(CameraController* v);
    CameraController* GetCamera() const { return this->camera; }
    // The camera's look-at point; asserts "camera != 0".
    vector3 GetCameraLookAt() const;
    void SetLookAt(float x, float y, float z) { this->lookAt = vector3(x, y, z); }
    const vector3& GetLookAt() const { return this->lookAt; }
    void SetTime(float seconds, int year, int month, int day);
    void SetTimeFactor(float v);
    float GetTimeFactor();
    void TogglePause();
    // Pauses or resumes; asking for the state the game is in changes
    // nothing.
    void SetPaused(bool b) override;
    bool IsPaused() override;
    // Content pages pause an open game.
    bool CanPause() override { return this->isOpen; }
    void LookAtHomeBuilding();
    // Start the infrastructure's placement tools.
    void StartBuildBuilding(const xString& templateName);
    void StartBuildReNaArea();
    void StartBuildRoad(const xString& templateName, const xString& unused);
    void StartBuildTrack(const xString& templateName, const xString& unused);
    void StartWreckingBall();
    void StartBuildBridge(const xString& templateName);
    // Knowledge areas 0..4: the home building and the four research
    // areas; any other value does nothing.
    void LookAtKnowledgeBuilding(int area);
    void MakeBuilding(const xString& type, const xString& name, const xString& orientation, const xString& state,
                      double stateStartTime, int firstRow, int firstColumn, int lastRow, int lastColumn);
    void MakeStreet(const xString& type, const xString& name, int row, int column);
    void MakeTrack(const xString& type, const xString& name, int row, int column);
    xRoot* GetBuildings();
    xRoot* GetStreets();
    xRoot* GetTracks();
    void RebuildChannels();
    void UpdateAllNeighbours();
    void SetLevelFileName(const xString& name) { this->levelFileName = name; }
    const xString& GetLevelFileName() const { return this->levelFileName; }
    // "savannah", "mediterranean", "tundra", "tropes", "europe" for 0..4;
    // any other number is fatal.
    static xString GetLevelName(int level);

    Infrastructure* GetInfrastructure() const;

private:
    // The frame's profilers and counters, kept for the game's life: finding
    // their variables each frame costs as much as a quiet frame.
    xProfiler profGameTrigger{"profGameTrigger"}, profPopulation{"profPopulation"},
        profInfrastructure{"profInfrastructure"}, profEventManager{"profEventManager"},
        profFeedbackManager{"profFeedbackManager"}, profTicker{"profTicker"},
        profStatisticManager{"profStatisticManager"};
    xWatched renderedObjects{"ScholixRenderedObjects", xArg::Int};
    xWatched clippedObjects{"ScholixClippedObjects", xArg::Int};

    // Creates the manager `name` of class `cls` below the game (the
    // working object) into `ref`, asserting it empty before and set after.
    template <class T> void CreateManager(xRef<T>& ref, const char* cls, const char* name, const char* field);
    // Releases the manager in `ref` (asserted set) after `before` has run
    // on it (unregistering, closing).
    template <class T, class BEFORE> void ReleaseManager(xRef<T>& ref, const char* field, BEFORE before);
    template <class T> void ReleaseManager(xRef<T>& ref, const char* field);
    // Closes and releases the managers; "OnGameClose" runs first when
    // `callback` is set.
    void CloseGame(bool callback);
    // A load that failed: logged, the game closed, false.
    bool FailLoad(const xString& name, const char* what);
    // Runs a script procedure with the game as working object; a script
    // error is logged, never fatal.
    void RunScriptCallback(const char* name);
    // The int option "GraphicsSet" (0 without an options store).
    static int GraphicsSet();

    bool isOpen = false;
    GameHost* host = nullptr;
    xRef<Infrastructure> refInfrastructure;
    xRef<FeedbackManager> refFeedbackManager;
    xRef<TechTreeManager> refTechTreeManager;
    xRef<StatisticManager> refStatisticManager;
    xRef<EventManager> refEventManager;
    xRef<ArchiveManager> refArchiveManager;
    xRef<EnvironmentManager> refEnvironmentManager;
    xRef<VisualizationManager> refVisualizationManager;
    xRef<Observer> refObserver;
    xRef<GameState> refGameState;
    xRef<GameTime> refGameTime;
    xRef<GameScore> refGameScore;
    xRef<GameMaster> refGameMaster;
    xRef<Population> refPopulation;
    xRef<Renaturation> refRenaturation;
    xRef<Ticker> refTicker;
    xString levelFileName;
    vector3 lookAt;
    CameraController* camera = nullptr;
    xString pauseText;
    // The missing pause font is logged once.
    bool pauseFontReported = false;
};

#endif
