#ifndef XSCHOLIXHTTPLOGIN_H
#define XSCHOLIXHTTPLOGIN_H
//------------------------------------------------------------------------------
//  xScholixHttpLogin (class "xscholixhttplogin"): asks for a user name and
//  a password and logs the player in at the login web server; the session
//  id that the server sets as the cookie JSESSIONID becomes the application
//  server's HTTP session id. A register button opens the registration page
//  in the browser; where none is set or it does not open, a message box
//  says so.
//
//  Only https addresses are used, with the certificate checked, so that the
//  password and the session id never travel in the clear; time-outs keep a
//  silent server from holding the game. Passwords and cookies are never
//  logged. Every failure shows one message box and leaves the window open.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "gui/xguitextentry.h"
#include "kernel/xref.h"
#include "util/xstring.h"

class xHttpSession;

class xScholixHttpLogin : public xGuiClientWindow {
public:
    // Seconds to reach the server and for a whole exchange.
    static const int ConnectTimeout = 10;
    static const int TotalTimeout = 20;
    // Other time-outs (tests); values of 0 or less restore the defaults.
    static void SetTimeouts(float connect, float total);

    // What one login exchange came to.
    struct Outcome {
        bool ok = false;
        // The locale ID of the text to show; empty when there is none.
        xString message;
        // On success: the session id the server set.
        xString sessionId;
    };

    xScholixHttpLogin();
    virtual ~xScholixHttpLogin();

    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

    // Logs in with the application server's login address; on success
    // stores the session id and closes the window. False (with a message
    // shown) on every failure.
    virtual bool Login(const xString& user, const xString& password);
    // Opens the application server's registration page in the browser.
    // False (with a message shown) when none is set or it did not open.
    bool OpenRegisterPage();

    // One login exchange with the server (an "https://" address) at the
    // path; nothing shown, nothing stored.
    static Outcome Exchange(const char* server, const char* path, const xString& user, const xString& password);
    // Prepares a session for the game's web exchanges: the server, the
    // time-outs and the certificates to trust. False (logged) when the
    // address is not an https one.
    static bool PrepareSession(xHttpSession& session, const char* server, const char* who);

    // A file of certificates to trust in place of the system's store, for
    // the test driver's private server; empty for the system's store.
    static void SetCaFile(const char* path) { caFile = path ? path : ""; }
    static const char* GetCaFile() { return caFile.Get(); }

    // While it lives the wait cursor shows; it draws one frame first so
    // that the player sees it before the game waits for the server.
    class WaitCursor {
    public:
        WaitCursor();
        ~WaitCursor();
    };

    // Shows a message box with the text (an OK button, no title bar,
    // modal) on the brush.
    static void ShowMessage(const char* text, const char* brush = "bg300x200");
    // The text of the last message box the web windows showed (for the
    // test driver and the tests).
    static const char* GetLastMessage() { return lastMessage.Get(); }

private:
    xGuiTextEntry* NewEntry(const char* name);

    static xString caFile;
    static float connectTimeout;
    static float totalTimeout;
    static xString lastMessage;

    xRef<xGuiTextLabel> refDescription;
    xRef<xGuiTextLabel> refUserLabel;
    xRef<xGuiTextEntry> refUserEntry;
    xRef<xGuiTextLabel> refPwLabel;
    xRef<xGuiTextEntry> refPwEntry;
    xRef<xGuiTextButton> refLoginButton;
    xRef<xGuiTextButton> refRegisterButton;
    xRef<xGuiTextButton> refCancelButton;
};

#endif
