#ifndef SCHOLIXGUI_SCHOLIXAPPLICATION_H
#define SCHOLIXGUI_SCHOLIXAPPLICATION_H
//------------------------------------------------------------------------------
//  ScholixApplication: the application as the game windows see it. The
//  application server implements it; the windows reach it through Get()
//  and do without it when there is none (a window's test that runs no
//  application): they then request no state, load and save nothing and
//  show levels and scores as a fresh player's.
//
//  It holds the application states, the operations the windows call (state
//  requests, levels and saved games, the options they apply, the highscore
//  table, the cursor) and the web endpoints of the login and the highscore
//  upload, which the start-up scripts set.
//------------------------------------------------------------------------------
#include "scholix/flow/gamehost.h"
#include "util/xstring.h"

class Highscore;

class ScholixApplication : public GameHost {
public:
    // The application states.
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
        HighscoreList = 9,
        Analysis = 10,
        Loading = 11,
        FinishExtro = 12,
        Extro = 13,
    };

    // The application of this process, null while there is none.
    static ScholixApplication* Get() { return Current; }

    // Requests a state (see the application server for when it is entered).
    virtual void SetState(int state) = 0;
    virtual int GetState() const = 0;
    virtual int GetRequestedState() const = 0;

    // The saved game named on the command line, empty once it was loaded.
    virtual const char* GetStartupFile() const = 0;
    virtual void SetStartupFile(const char* file) = 0;
    // Starts the level file "levels:" + name.
    virtual bool LevelLoad(const char* name) = 0;
    // Loads a saved game: "save:<name>", or with fullPath the archive at name.
    virtual bool GameLoad(const char* name, bool fullPath = false) = 0;
    // Saves the running game as "save:<name>".
    virtual bool GameSave(const char* name) = 0;
    // The locale key of the text that says why the last GameSave failed:
    // "savegame failed." by default.
    virtual const char* GetSaveFailureKey() const { return "savegame failed."; }
    // The bit mask of the levels the player may start.
    virtual int GetEnabledLevels() = 0;
    virtual void SetPlayerName(const char* name) = 0;

    // Draws one frame with the state requested so far (a screen that
    // stays up while the window waits).
    virtual void RenderLoadingFrame() = 0;
    // A cursor type of the CursorManager.
    virtual void SetCursor(int type) = 0;
    virtual float GetGameSpeed() = 0;
    virtual void SetGameSpeed(float speed) = 0;
    virtual void SetMusicEnabled(int on) = 0;
    // Applies the options; skipGraphicsSet keeps shadows and textures.
    virtual void ApplyPreferences(bool skipGraphicsSet) = 0;

    // The highscore table, null when the application has none.
    virtual Highscore* GetHighscore() const = 0;
    // Shows the window that uploads highscore entry `index`.
    virtual bool OpenSubmitHiscoreWindow(int index) = 0;

    // The web endpoints of the login and the highscore upload, set by the
    // start-up scripts (the program has none built in); the login window
    // writes the session id. Unset ones are empty.
    xString httpLoginServer;
    xString httpLoginPath;
    xString httpHiscoreServer;
    xString httpHiscorePath;
    xString httpSavegameServer;
    xString httpSavegamePath;
    xString httpRegisterUrl;
    xString httpSessionId;
    xString httpProductId;
    void SetHttpSessionId(const char* id) { this->httpSessionId = id ? id : ""; }

protected:
    // The one application of the process makes itself current for its life.
    ScholixApplication();
    virtual ~ScholixApplication();

private:
    static ScholixApplication* Current;
};

#endif
