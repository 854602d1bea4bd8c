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
//  Open loads the content library "bin:libkovalmain.so" (after writing
//  "bin:KovalDBRT.ini" and the library's installation values) and creates
//  its instance: pages then open in the mode "library pages", drawn by our
//  page window (xKovalPageWindow) from the texts the library hands over.
//  Without the library, an entry point or an instance the bridge stays in
//  the mode "no instance": it keeps the page variables in the process (a
//  variable never set is unknown: reading it fails and leaves the caller's
//  value alone), and the saved-game hand-over does nothing.
//
//  IsOpen: the bridge answers calls (from construction until Close);
//  HasLibrary: a library instance serves them.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "koval/xkovalabi.h"
#include "util/xarray.h"
#include "util/xstring.h"

class xKovalPageHandler;
class xKovalPageWindow;

// What the server asks of the game object at "/game/game": its pause
// state while it runs a game (CanPause). The game implements it.
class xKovalGamePause {
public:
    virtual ~xKovalGamePause() {}
    virtual bool CanPause() = 0;
    virtual bool IsPaused() = 0;
    virtual void SetPaused(bool b) = 0;
};

// The content library's four entry points.
struct xKovalEntryPoints {
    xKovalInitFunc init = nullptr;
    xKovalCloseFunc close = nullptr;
    xKovalSetParamsFunc setParams = nullptr;
    xKovalTriggerFunc trigger = nullptr;
};

class xKovalServer : public xRoot {
public:
    xKovalServer();
    virtual ~xKovalServer();
    static xKovalServer* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // Writes the start-up files, loads "bin:libkovalmain.so" and creates
    // its instance. False when the library created no instance; without
    // the library or an entry point the bridge runs in the mode "no
    // instance" (logged with the reason) and Open returns true.
    bool Open();
    // Creates the instance through the given entry points (the library's,
    // or a test's own).
    bool OpenWith(const xKovalEntryPoints& entry);
    // Closes an open page without telling anybody, frees the instance and
    // the library; the bridge answers no more calls.
    void Close();
    bool IsOpen() const { return this->isOpen; }
    bool HasLibrary() const { return nullptr != this->kovalServer; }
    bool IsPageOpen() const { return this->isPageOpen; }

    enum PageMode {
        // No content library: pages never open.
        NoInstance = 0,
        // Pages open at once and close when a result is delivered.
        ScriptedPages = 1,
        // The content library shows the pages (set by Open).
        LibraryPages = 2,
    };
    // Only while no library instance serves the pages.
    void SetPageMode(PageMode m);
    PageMode GetPageMode() const { return this->pageMode; }

    // A game starts; the library hears of it.
    void NotifyGameStart();
    int GetGameStartCount() const { return this->gameStartCount; }

    // Opens a content page over the game (none may be open). True: the
    // page is shown, or there is no library to show it. A page the library
    // cannot show leaves everything as it was and no page open.
    bool OpenPage(int page);
    // The page shown last.
    int GetOpenedPage() const { return this->openedPage; }
    // Hides the open page without telling the handlers.
    void ClosePage();
    // The open page closes with a result code: the pause state from before
    // the page comes back, then every attached handler, in the order they
    // were attached, gets the result operation of the code (0..3; other
    // codes call none). With the library, the sound volumes come back too.
    void DeliverPageResult(int code);
    // The player's answer on the open page (1..4; 0: closed unanswered):
    // the library closes the page with the answer's result. False when it
    // refused the answer or no library page is open.
    bool AnswerPage(int answer);
    // The window showing the open library page, or null.
    xKovalPageWindow* GetPageWindow() const;
    // The per-frame work while a library page is open.
    void Trigger();

    void AttachPageHandler(xKovalPageHandler* h);
    void DetachPageHandler(xKovalPageHandler* h);
    int GetNumPageHandlers() const { return this->pageHandlers.Size(); }

    // The pause state of the game at "/game/game" while one runs there,
    // else the server's own.
    bool IsGamePaused();
    void SetGamePaused(bool b);

    void SetProductName(const char* n);
    const char* GetProductName() const { return this->productName.Get(); }

    // The game's effect volume (0..100; outside values are clamped); the
    // library gets floor(v * 0.75 + 0.5).
    void SetVolume(int v);
    int GetVolume() const { return this->volume; }

    // The status of the call: 0 when the variable was set.
    int SetVariable(const char* varName, int value);
    // True with the value when the variable is known; else false and the
    // value stays as it was.
    bool GetVariable(const char* varName, int& value);

    // The content system's part of a saved game, at a file-server path.
    // Save: true when the part was written, or removed because the library
    // has nothing to keep; false when the library or the file failed.
    // Load: a missing or empty part changes nothing; false when the part
    // could not be read or the library refused it. Both do nothing and
    // return true without a library instance.
    bool OnSaveGame(const char* fileName);
    bool OnLoadGame(const char* fileName);

    // Where the page window's top-left corner goes, in display pixels.
    static void PageWindowPosition(int displayWidth, int& x, int& y);
    bool IsHostWindowLocked() const { return this->hostWindowLocked; }

private:
    static xKovalServer* Singleton;
    static void Notification(uint32_t type, void* data, uintptr_t extra);

    struct Variable {
        Variable() : value(0) {}
        xString name;
        int value;
    };
    int FindVariable(const char* varName) const;
    // The running game at "/game/game", or null.
    static xKovalGamePause* RunningGame();
    void WriteIniFile();
    void WriteInstallValues();
    int SendParam(uint32_t request, uint32_t sub, uint32_t value, uintptr_t extra);
    void FreeLibrary();
    void ShowPageTexts(const xKovalPageTexts* texts);
    void OnPageClosed(int code);
    // The volumes saved when the page opened, and the sounds paused then
    // playing again.
    void RestoreSound();
    void PlacePageWindow();
    void ReleasePageWindow();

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

    uintptr_t hwnd = 0;
    void* kovalDllInstance = nullptr;
    void* kovalServer = nullptr;
    xKovalEntryPoints entry;
    float savedEffectVolume = 0.0f;
    float savedMusicVolume = 0.0f;
    bool hostWindowLocked = false;
    xRef<xRoot> refPageWindow;
};

#endif
