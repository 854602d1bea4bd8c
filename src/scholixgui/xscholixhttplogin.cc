//------------------------------------------------------------------------------
//  xScholixHttpLogin
//------------------------------------------------------------------------------
#include "scholixgui/xscholixhttplogin.h"
#include "plaintitle.h"
#include "gamebox.h"
#include "gameutil/audioplayer.h"
#include "gameutil/cursormanager.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguimessagebox.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "kernel/xapplauncher.h"
#include "kernel/xkernelserver.h"
#include "scholixgui/scholixapplication.h"
#include "util/xhttpformdatawrapper.h"
#include "util/xhttpresponsecracker.h"
#include "util/xhttpsession.h"
#include <cstring>

// A modal login window that posts a user name and password over https and keeps the returned
// JSESSIONID cookie as the application's session id. OnShow builds the labels, the two entries and
// three buttons under the form layout, or under the window itself when there is none, and keeps
// references to them that OnHide releases. OnEvent routes button presses to Close, Login or
// OpenRegisterPage. Login wraps Exchange in a WaitCursor; Exchange runs PrepareSession, connect,
// send and reply parsing and returns an Outcome whose message is a text id. Failures go through
// ShowMessage, and the timeouts and CA file are static, shared by every instance.
X_IMPLEMENT_CLASS_NOCMDS(xScholixHttpLogin, "xguiclientwindow");

// When non-empty, PrepareSession hands this to each new session as its CA file; empty leaves the
// session's own default.
xString xScholixHttpLogin::caFile;
// Holds the last text given to ShowMessage, even when no GUI server exists and no box is shown.
xString xScholixHttpLogin::lastMessage;
// Both timeouts start at the class defaults and change only through SetTimeouts; PrepareSession
// reads them for every new session.
float xScholixHttpLogin::connectTimeout = (float)xScholixHttpLogin::ConnectTimeout;
float xScholixHttpLogin::totalTimeout = (float)xScholixHttpLogin::TotalTimeout;

// Zero or negative values fall back to the defaults, so SetTimeouts(0, 20) keeps the default
// connect timeout and sets the total timeout to 20.
void xScholixHttpLogin::SetTimeouts(float connect, float total)
{
    connectTimeout = connect > 0.0f ? connect : (float)ConnectTimeout;
    totalTimeout = total > 0.0f ? total : (float)TotalTimeout;
}

namespace {
// The longest user name or password a text entry accepts, in characters.
const int MaxEntryLength = 40;
using scholixgui::Text;
} // namespace

xScholixHttpLogin::xScholixHttpLogin()
{
}

xScholixHttpLogin::~xScholixHttpLogin()
{
}

//------------------------------------------------------------------------------
xScholixHttpLogin::WaitCursor::WaitCursor()
{
    // Without an application there is no cursor to set; the destructor checks again the same way.
    if (!ScholixApplication::Get()) return;
    ScholixApplication* app = ScholixApplication::Get();
    app->SetCursor(CursorManager::Wait);
    // A pending state change would end the windows of this very call.
    if (app->GetRequestedState() == app->GetState()) app->RenderLoadingFrame();
}

// Restoring the default cursor here makes the wait cursor last exactly as long as the scope that
// holds the guard.
xScholixHttpLogin::WaitCursor::~WaitCursor()
{
    if (ScholixApplication* app = ScholixApplication::Get()) app->SetCursor(CursorManager::Default);
}

//------------------------------------------------------------------------------
bool xScholixHttpLogin::PrepareSession(xHttpSession& session, const char* server, const char* who)
{
    // The password and the session id must not travel in the clear.
    if (!server || 0 != strncmp(server, "https://", 8) || !server[8]) {
        x_printf("%s: the server address '%s' is not an https address; nothing sent\n", who, server ? server : "");
        return false;
    }
    session.SetServerName(server);
    session.SetConnectTimeout(connectTimeout);
    session.SetTotalTimeout(totalTimeout);
    if (!caFile.IsEmpty()) session.SetCaFile(caFile.Get());
    return true;
}

// The message starts as the connection failure text and is replaced only as later steps succeed,
// so an early return reports how far the exchange got; ok is set only when a JSESSIONID cookie
// came back.
xScholixHttpLogin::Outcome xScholixHttpLogin::Exchange(const char* server, const char* path, const xString& user,
                                                       const xString& password)
{
    Outcome out;
    out.message = "login failed: connection failed";
    xHttpSession session;
    xHttpFormDataWrapper request;
    // A refused server address or a missing path returns before any network activity, with the
    // connection-failed message.
    if (!PrepareSession(session, server, "xScholixHttpLogin")) return out;
    if (!path || !path[0]) {
        x_printf("xScholixHttpLogin: no login path is set; nothing sent\n");
        return out;
    }
    request.SetObjectName(path);
    if (!session.Connect()) {
        x_printf("xScholixHttpLogin: no connection: %s\n", session.GetErrorText().Get());
        return out;
    }
    // Only this reply's cookies count: a session id left from an earlier
    // login must not pass for this one.
    xHttpSession::ClearCookies();
    // Failing to begin the form or to add either field counts as a generic error, not a connection
    // failure.
    if (!request.Begin(&session) || !request.AddField("user", user) || !request.AddField("password", password)) {
        out.message = "login failed: generic error";
        return out;
    }
    request.BuildRequest();
    xString reply;
    // A failed send still carries the connection-failed message set at the start.
    if (!request.Send(reply)) {
        x_printf("xScholixHttpLogin: the login was not sent: %s\n", session.GetErrorText().Get());
        return out;
    }
    xHttpResponseCracker body(reply);
    // A reply arrived, so from here a missing or unknown status is a generic error rather than a
    // connection failure.
    out.message = "login failed: generic error";
    if (!body.HasKey("status")) return out;
    const xString status = body.GetValue("status");
    if (status == "ok") {
        // The cookie is parsed with the same key/value cracker as the body; status ok without a
        // JSESSIONID cookie is a cookie error.
        xHttpResponseCracker cookie(session.GetCookie());
        if (!cookie.HasKey("JSESSIONID")) {
            out.message = "login failed: cookie error";
            return out;
        }
        out.ok = true;
        // An empty message marks success; sessionId carries the cookie's value.
        out.message = "";
        out.sessionId = cookie.GetValue("JSESSIONID");
        return out;
    }
    if (status == "error" && body.HasKey("message")) {
        // Server message keys map to text ids; an error without a message, or with a key not in
        // this table, keeps the generic error text.
        static const struct {
            const char* message;
            const char* text;
        } Messages[] = {
            {"badParameter", "login failed: bad param"},
            {"unknownUser", "login failed: unknown user"},
            {"badPassword", "login failed: wrong password"},
            {"serverError", "login failed: server error"},
        };
        const xString message = body.GetValue("message");
        for (const auto& m : Messages) {
            if (message == m.message) out.message = m.text;
        }
    }
    // Any other status is no login either.
    return out;
}

// Without a GUI server, or when the box cannot be created, the text is only stored in lastMessage.
// The box is modal, has no title bar and a single ok button.
void xScholixHttpLogin::ShowMessage(const char* text, const char* brush)
{
    lastMessage = text ? text : "";
    if (!xGuiServer::HasInstance()) return;
    auto* box = static_cast<xGuiMessageBox*>(xGuiServer::Instance()->NewWindow("xguimessagebox", false));
    if (!box) return;
    box->SetMessageText(lastMessage.Get());
    box->SetOkText(Text("ok"));
    box->SetTitleBar(false);
    box->SetButtons(xGuiMessageBox::Ok);
    box->SetDefaultBrush(brush);
    box->SetModal(true);
    box->Show();
}

// The inner scope ends the WaitCursor before any message box opens. Without an application both
// server and path are empty, and Exchange refuses them with the connection-failed text. On success
// the session id goes to the application and the window closes; false means a message was shown.
bool xScholixHttpLogin::Login(const xString& user, const xString& password)
{
    ScholixApplication* app = ScholixApplication::Get();
    Outcome out;
    {
        WaitCursor wait;
        out = Exchange(app ? app->httpLoginServer.Get() : "", app ? app->httpLoginPath.Get() : "",
                       user, password);
    }
    if (!out.ok) {
        ShowMessage(Text(out.message.Get()));
        return false;
    }
    if (app) app->SetHttpSessionId(out.sessionId.Get());
    this->Close();
    return true;
}

// Without an application the address is empty and the failure is reported; otherwise the address
// is opened through the kernel's app launcher.
bool xScholixHttpLogin::OpenRegisterPage()
{
    ScholixApplication* app = ScholixApplication::Get();
    const char* url = app ? app->httpRegisterUrl.Get() : "";
    // The pupil is told, as a failed login tells: a click that only the
    // log hears looks like a button that does not work.
    if (!url[0]) {
        x_printf("xScholixHttpLogin: no registration page is set\n");
        ShowMessage(Text("register failed: no page"));
        return false;
    }
    xAppLauncher launcher(xKernelServer::Instance());
    launcher.SetUrl(url);
    if (!launcher.Launch()) {
        x_printf("xScholixHttpLogin: the registration page did not open\n");
        ShowMessage(Text("register failed: not opened"));
        return false;
    }
    return true;
}

//------------------------------------------------------------------------------
xGuiTextEntry* xScholixHttpLogin::NewEntry(const char* name)
{
    // The entry is created in the kernel's current working object, so a caller pushes the parent
    // first, as OnShow does.
    xGuiServer* gui = xGuiServer::Instance();
    const xGuiSkin* skin = gui->GetSkin();
    auto* entry = static_cast<xGuiTextEntry*>(xKernelServer::Instance()->New("xguitextentry", name));
    entry->SetFont("GuiDefault");
    entry->SetAlignment(xGuiTextLabel::AlignLeft);
    if (skin) entry->SetColor(skin->GetColor(xGuiSkin::EntryTextColor));
    // The editor holds the characters and the terminating zero.
    entry->SetMaxLength(MaxEntryLength + 1);
    entry->SetDefaultBrush("textentry_n");
    entry->SetPressedBrush("textentry_p");
    entry->SetHighlightBrush("textentry_h");
    entry->SetCursorBrush("textcursor");
    return entry;
}

// Stops all audio, then fixes the window to the size of its background brush and centres it: a
// brush of 0.4 by 0.3 gives the rect 0.3, 0.35 to 0.7, 0.65. Min and max size are equal, so the
// size cannot change.
void xScholixHttpLogin::OnShow()
{
    if (AudioPlayer::HasInstance()) AudioPlayer::Instance()->StopAll();

    xGuiServer* gui = xGuiServer::Instance();
    const vector2 size = gui->ComputeScreenSpaceBrushSize("bg550x300");
    this->SetResizable(false);
    this->SetCloseButton(false);
    this->SetDefaultBrush("bg550x300");
    this->SetTitle(" ");
    this->SetModal(true);
    this->SetMinSize(size);
    this->SetMaxSize(size);
    this->SetRect(xGuiRect(0.5f - size.x * 0.5f, 0.5f - size.y * 0.5f, 0.5f + size.x * 0.5f, 0.5f + size.y * 0.5f));
    xGuiClientWindow::OnShow();
    // The title bar stays to drag the window by, but is not drawn.
    scholixgui::ClearTitleBarBrushes(this);

    xKernelServer* ks = xKernelServer::Instance();
    const xGuiSkin* skin = gui->GetSkin();
    const vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const vector4 labelColor = skin ? skin->GetColor(xGuiSkin::LabelTextColor) : white;
    const vector4 buttonColor = skin ? skin->GetColor(xGuiSkin::ButtonTextColor) : white;
    xGuiFormLayout* form = this->GetFormLayout();
    // Headless there is no form to put the content in: it stands in the
    // window itself, unplaced.
    ks->PushCwd(form ? (xRoot*)form : (xRoot*)this);

    auto newLabel = [&](const char* name, const char* textId) {
        auto* label = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", name));
        label->SetText(Text(textId));
        label->SetFont("GuiDefault");
        label->SetAlignment(xGuiTextLabel::AlignLeft);
        label->SetColor(labelColor);
        return label;
    };
    xGuiTextLabel* description = newLabel("Description", "login description");
    // The description is as tall as its own text; the labels, entries and every other row take the
    // user label's text height h, with widths from 0 to the full width.
    const float dh = description->GetTextExtent().y;
    description->SetMinSize(vector2(0.0f, dh));
    description->SetMaxSize(vector2(1.0f, dh));
    xGuiTextLabel* userLabel = newLabel("UserLabel", "username");
    const float h = userLabel->GetTextExtent().y;
    xGuiTextLabel* pwLabel = newLabel("PwLabel", "password");
    xGuiTextEntry* userEntry = this->NewEntry("UserEntry");
    xGuiTextEntry* pwEntry = this->NewEntry("PwEntry");
    pwEntry->SetHideText(true);
    for (xGuiWidget* w : {(xGuiWidget*)userLabel, (xGuiWidget*)pwLabel, (xGuiWidget*)userEntry, (xGuiWidget*)pwEntry}) {
        w->SetMinSize(vector2(0.0f, h));
        w->SetMaxSize(vector2(1.0f, h));
    }
    const vector2 buttonSize = gui->ComputeScreenSpaceBrushSize("button_n");
    auto newButton = [&](const char* name, const char* textId) {
        auto* b = static_cast<xGuiTextButton*>(ks->New("xguitextbutton", name));
        b->SetText(Text(textId));
        b->SetFont("GuiSmall");
        b->SetAlignment(xGuiTextLabel::AlignCenter);
        b->SetColor(buttonColor);
        b->SetDefaultBrush("button_n");
        b->SetPressedBrush("button_p");
        b->SetHighlightBrush("button_h");
        b->SetMinSize(buttonSize);
        b->SetMaxSize(buttonSize);
        return b;
    };
    xGuiTextButton* login = newButton("LoginButton", "login");
    xGuiTextButton* reg = newButton("RegisterButton", "register");
    xGuiTextButton* cancel = newButton("CancelButton", "cancel");
    ks->PopCwd();

    // Labels fill a left column ending at 0.3 of the width, each entry sits right of its label,
    // and the buttons line the bottom edge: login left, register centred, cancel right.
    if (form) {
        typedef xGuiFormLayout F;
        form->AttachForm(description, F::Top, 0.02f);
        form->AttachForm(description, F::Left, 0.05f);
        form->AttachForm(description, F::Right, 0.05f);
        form->AttachWidget(userLabel, F::Top, description, 0.02f);
        form->AttachForm(userLabel, F::Left, 0.05f);
        form->AttachPos(userLabel, F::Right, 0.3f);
        form->AttachWidget(pwLabel, F::Top, userLabel, 0.005f);
        form->AttachForm(pwLabel, F::Left, 0.05f);
        form->AttachPos(pwLabel, F::Right, 0.3f);
        form->AttachWidget(userEntry, F::Top, description, 0.02f);
        form->AttachWidget(userEntry, F::Left, userLabel, 0.005f);
        form->AttachForm(userEntry, F::Right, 0.05f);
        form->AttachWidget(pwEntry, F::Top, userEntry, 0.005f);
        form->AttachWidget(pwEntry, F::Left, pwLabel, 0.005f);
        form->AttachForm(pwEntry, F::Right, 0.05f);
        form->AttachForm(login, F::Left, 0.005f);
        form->AttachForm(login, F::Bottom, 0.005f);
        form->AttachPos(reg, F::HCenter, 0.5f);
        form->AttachForm(reg, F::Bottom, 0.005f);
        form->AttachForm(cancel, F::Right, 0.005f);
        form->AttachForm(cancel, F::Bottom, 0.005f);
    }
    for (xGuiWidget* w : {(xGuiWidget*)description, (xGuiWidget*)userLabel, (xGuiWidget*)pwLabel,
                          (xGuiWidget*)userEntry, (xGuiWidget*)pwEntry, (xGuiWidget*)login, (xGuiWidget*)reg,
                          (xGuiWidget*)cancel}) {
        w->Show();
    }
    // Kept for OnEvent to match event widgets against, and released in OnHide.
    this->refDescription = description;
    this->refUserLabel = userLabel;
    this->refUserEntry = userEntry;
    this->refPwLabel = pwLabel;
    this->refPwEntry = pwEntry;
    this->refLoginButton = login;
    this->refRegisterButton = reg;
    this->refCancelButton = cancel;

    // The user entry gets focus first; pressing Action in it moves focus to the password entry in
    // OnEvent.
    userEntry->SetActive(true);
    this->UpdateLayout(this->GetRect());
}

// Releases every part kept in OnShow before the base window hides.
void xScholixHttpLogin::OnHide()
{
    xGuiReleasePart(this->refDescription);
    xGuiReleasePart(this->refUserLabel);
    xGuiReleasePart(this->refUserEntry);
    xGuiReleasePart(this->refPwLabel);
    xGuiReleasePart(this->refPwEntry);
    xGuiReleasePart(this->refLoginButton);
    xGuiReleasePart(this->refRegisterButton);
    xGuiReleasePart(this->refCancelButton);
    xGuiClientWindow::OnHide();
}

// Login runs only when both entries are valid and non-empty; a press with an empty field does
// nothing. Every event is passed on to the base window afterwards.
void xScholixHttpLogin::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* w = event.GetWidget();
    if (w && xGuiEvent::ButtonDown == event.GetType()) {
        if (w == this->refCancelButton.get_unsafe()) {
            this->Close();
        } else if (w == this->refLoginButton.get_unsafe() && this->refUserEntry.isvalid() &&
                   this->refPwEntry.isvalid()) {
            const xString user = this->refUserEntry->GetText();
            const xString password = this->refPwEntry->GetText();
            if (!user.IsEmpty() && !password.IsEmpty()) this->Login(user, password);
        } else if (w == this->refRegisterButton.get_unsafe()) {
            this->OpenRegisterPage();
        }
    } else if (w && xGuiEvent::Action == event.GetType() && w == this->refUserEntry.get_unsafe()) {
        if (this->refPwEntry.isvalid()) this->refPwEntry->SetActive(true);
    }
    xGuiClientWindow::OnEvent(event);
}
