//------------------------------------------------------------------------------
//  SubmitHighscore
//------------------------------------------------------------------------------
#include "scholixgui/submithighscore.h"
#include "gamebox.h"
#include "scholixgui/scholixapplication.h"
#include "scholixgui/xscholixhttplogin.h"
#include "util/xhttpformdatawrapper.h"
#include "util/xhttpresponsecracker.h"
#include "util/xhttpsession.h"

using scholixgui::Text;

bool SubmitHighscore::Submit(const char* server, const char* path, xString& message)
{
    // The message starts as the generic failure text, so every early return below leaves the
    // player a failure message to show; only a reply with status ok and a rank replaces it.
    message = Text("hiscore upload failed: generic error");
    // Without a login or with nothing to upload there is nothing to send.
    if (this->sessionId.IsEmpty() || this->productId.IsEmpty() || this->score <= 0) {
        x_printf("SubmitHighscore: no session, product or score; nothing sent\n");
        return false;
    }
    xHttpSession session;
    xHttpFormDataWrapper request;
    if (!xScholixHttpLogin::PrepareSession(session, server, "SubmitHighscore")) return false;
    if (!path || !path[0]) {
        x_printf("SubmitHighscore: no upload path is set; nothing sent\n");
        return false;
    }
    request.SetObjectName(path);
    if (!session.Connect()) {
        x_printf("SubmitHighscore: no connection: %s\n", session.GetErrorText().Get());
        return false;
    }
    // The login's session ID is sent as the JSESSIONID cookie; a session ID of abc gives
    // "JSESSIONID=abc; Path=/".
    xString cookie("JSESSIONID=");
    cookie += this->sessionId;
    cookie += "; Path=/";
    request.SetCookie(cookie.Get());
    xString score;
    score.Format("%d", this->score);
    if (!request.Begin(&session) || !request.AddField("productKey", this->productId) ||
        !request.AddField("score", score)) {
        return false;
    }
    request.BuildRequest();
    xString reply;
    if (!request.Send(reply)) {
        x_printf("SubmitHighscore: the upload was not sent: %s\n", session.GetErrorText().Get());
        return false;
    }
    xHttpResponseCracker body(reply);
    // The reply must carry a status equal to ok and a rank key; any other reply, even one that
    // parsed, keeps the generic failure message.
    if (!body.HasKey("status") || !(body.GetValue("status") == "ok") || !body.HasKey("rank")) return false;
    message = Text("hiscore upload successful, rank is:");
    message += " ";
    message += body.GetValue("rank");
    return true;
}

bool SubmitHighscore::Submit()
{
    // Without an application, the server and path are empty strings, so the upload stops at
    // PrepareSession or at the empty-path check and keeps the failure message.
    ScholixApplication* app = ScholixApplication::Get();
    xString message;
    bool ok = false;
    {
        // The wait cursor lives only for the upload's scope and ends before the message box opens.
        xScholixHttpLogin::WaitCursor wait;
        ok = this->Submit(app ? app->httpHiscoreServer.Get() : "", app ? app->httpHiscorePath.Get() : "", message);
    }
    ShowMessage(message.Get());
    return ok;
}

void SubmitHighscore::ShowMessage(const char* text)
{
    xScholixHttpLogin::ShowMessage(text, "bg300x150");
}
