#ifndef X_KOVALSERVER_H
#define X_KOVALSERVER_H
//------------------------------------------------------------------------------
//  xKovalServer (class "xkovalserver", one instance, "/sys/servers/koval"):
//  the bridge to the learning-content system, whose pages open over the
//  game and whose named integer variables the game reads and sets (such as
//  "nArchive<page>", which unlocks a communication's page).
//
//  Content pages open one at a time; page handlers hear the result code
//  a page closes with. Without a content library ("no instance", the
//  default) OpenPage succeeds and nothing opens, so no handler is ever
//  called. In the mode "scripted pages", for tests and headless tools, a
//  page opens at once and pauses the game; DeliverPageResult closes it as
//  the library would, restores the pause state and calls the handlers.
//
//  A page pauses the game at "/game/game" (see xKovalGamePause); while no
//  game is open there the server keeps the pause state as the pages see
//  it itself.
//
//  This version keeps the variables in the process and is open from
//  construction. A variable that was never set is unknown: reading it
//  fails and leaves the caller's value alone. The application server hands
//  it the effect volume. The content library and its pages on screen and
//  the content part of saved games are not here yet.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xarray.h"
#include "util/xstring.h"

class xKovalPageHandler;

// What the server asks of the game object at "/game/game": its pause
// state while it runs a game (CanPause). The game implements it.
class xKovalGamePause {
public:
    virtual ~xKovalGamePause() {}
    virtual bool CanPause() = 0;
    virtual bool IsPaused() = 0;
    virtual void SetPaused(bool b) = 0;
};

class xKovalServer : public xRoot {
public:
    xKovalServer();
    virtual ~xKovalServer();
    static xKovalServer* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    bool IsOpen() const { return this->isOpen; }
    bool IsPageOpen() const { return this->isPageOpen; }

    enum PageMode {
        // No content library: pages never open.
        NoInstance = 0,
        // Pages open at once and close when a result is delivered.
        ScriptedPages = 1,
    };
    void SetPageMode(PageMode m);
    PageMode GetPageMode() const { return this->pageMode; }

    // A game starts; the library hears of it.
    void NotifyGameStart();
    int GetGameStartCount() const { return this->gameStartCount; }

    // Opens a content page over the game (none may be open). True: the
    // page is shown, or there is no library to show it.
    bool OpenPage(int page);
    // The page shown last.
    int GetOpenedPage() const { return this->openedPage; }
    // Hides the open page without telling the handlers.
    void ClosePage();
    // The open page closes with a result code: the pause state from before
    // the page comes back, then every attached handler, in the order they
    // were attached, gets the result operation of the code (0..3; other
    // codes call none).
    void DeliverPageResult(int code);

    void AttachPageHandler(xKovalPageHandler* h);
    void DetachPageHandler(xKovalPageHandler* h);
    int GetNumPageHandlers() const { return this->pageHandlers.Size(); }

    // The pause state of the game at "/game/game" while one runs there,
    // else the server's own.
    bool IsGamePaused();
    void SetGamePaused(bool b);

    void SetProductName(const char* n);
    const char* GetProductName() const { return this->productName.Get(); }

    // The pages' sound volume, the game's effect volume (0..100; outside
    // values are clamped).
    void SetVolume(int v) { this->volume = v < 0 ? 0 : (v > 100 ? 100 : v); }
    int GetVolume() const { return this->volume; }

    // The status of the call: 0 when the variable was set.
    int SetVariable(const char* varName, int value);
    // True with the value when the variable is known; else false and the
    // value stays as it was.
    bool GetVariable(const char* varName, int& value);

private:
    static xKovalServer* Singleton;

    struct Variable {
        Variable() : value(0) {}
        xString name;
        int value;
    };
    int FindVariable(const char* varName) const;
    // The running game at "/game/game", or null.
    static xKovalGamePause* RunningGame();

    bool isOpen;
    bool isPageOpen;
    xString productName;
    xArray<xKovalPageHandler*> pageHandlers;
    bool gameWasPaused;
    PageMode pageMode;
    int openedPage;
    int gameStartCount;
    bool gamePaused;
    xArray<Variable> variables;
    int volume = 100;
};

#endif
