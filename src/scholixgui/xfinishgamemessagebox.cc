//------------------------------------------------------------------------------
//  xFinishGameMessageBox
//------------------------------------------------------------------------------
#include "scholixgui/xfinishgamemessagebox.h"
#include "gamebox.h"
#include "kernel/xkernelserver.h"
#include "scholix/flow/game.h"
#include "scholixgui/scholixapplication.h"

X_IMPLEMENT_CLASS_NOCMDS(xFinishGameMessageBox, "xguimessagebox");

// Toggles only an open game that is paused. Calling it on a running game or with no game therefore
// does nothing.
static void ResumeGame()
{
    if (Game::HasInstance() && Game::Instance()->IsOpen() && Game::Instance()->IsPaused()) {
        Game::Instance()->TogglePause();
    }
}

xFinishGameMessageBox::xFinishGameMessageBox()
{
}

xFinishGameMessageBox::~xFinishGameMessageBox()
{
}

void xFinishGameMessageBox::OnShow()
{
    // The box asks whether to continue, with an "exit" and a "continue game" button, on the
    // 300x150 background.
    scholixgui::ShowGameBox(this, "do you like to continue the game?", "exit", "continue game", "bg300x150");
}

void xFinishGameMessageBox::OnOk()
{
    // Switches the application to its Analysis state, if an application exists, and then unpauses
    // the game.
    if (ScholixApplication* app = ScholixApplication::Get()) app->SetState(ScholixApplication::Analysis);
    ResumeGame();
}

void xFinishGameMessageBox::OnCancel()
{
    // Cancelling only unpauses, so play goes on.
    ResumeGame();
}
