//------------------------------------------------------------------------------
//  xScholixSubmitHiscoreWindow
//------------------------------------------------------------------------------
#include "scholixgui/xscholixsubmithiscorewindow.h"
#include "gameutil/highscore.h"
#include "kernel/xkernelserver.h"
#include "scholixgui/scholixapplication.h"
#include "scholixgui/submithighscore.h"

// A login window that, once a login succeeds, uploads one highscore entry's score with the new
// session id. hiscoreIndex picks the entry in the application's highscore table and starts at -1,
// so Login fails until it is set to a valid index.
X_IMPLEMENT_CLASS_NOCMDS(xScholixSubmitHiscoreWindow, "xscholixhttplogin");

xScholixSubmitHiscoreWindow::xScholixSubmitHiscoreWindow() : hiscoreIndex(-1)
{
}

xScholixSubmitHiscoreWindow::~xScholixSubmitHiscoreWindow()
{
}

bool xScholixSubmitHiscoreWindow::Login(const xString& user, const xString& password)
{
    ScholixApplication* app = ScholixApplication::Get();
    Highscore* table = app ? app->GetHighscore() : nullptr;
    if (!table || this->hiscoreIndex < 0 || this->hiscoreIndex >= table->GetNumEntries()) {
        x_printf("xScholixSubmitHiscoreWindow: no highscore entry %d to upload\n", this->hiscoreIndex);
        return false;
    }
    // Only this login's session id may go with the upload.
    app->SetHttpSessionId("");
    if (!xScholixHttpLogin::Login(user, password)) return false;
    HighscoreEntry& entry = table->GetEntry(this->hiscoreIndex);
    // An entry that is already uploaded counts as a success without a second submit.
    if (entry.IsUploaded()) return true;
    SubmitHighscore submit;
    submit.sessionId = app->httpSessionId;
    submit.productId = app->httpProductId;
    submit.score = entry.GetAttr(0);
    // On failure the entry stays unmarked, so a later Login tries the upload again.
    if (!submit.Submit()) return false;
    entry.SetUploaded(true);
    return true;
}
