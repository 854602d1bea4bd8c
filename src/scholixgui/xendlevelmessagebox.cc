//------------------------------------------------------------------------------
//  xEndLevelMessageBox
//------------------------------------------------------------------------------
#include "scholixgui/xendlevelmessagebox.h"
#include "gamebox.h"
#include "gameutil/audioplayer.h"
#include "kernel/xkernelserver.h"
#include "scholix/flow/game.h"
#include "scholixgui/scholixapplication.h"

X_IMPLEMENT_CLASS_NOCMDS(xEndLevelMessageBox, "xguimessagebox");

xEndLevelMessageBox::xEndLevelMessageBox() : wasPaused(false), holdsPause(false)
{
}

xEndLevelMessageBox::~xEndLevelMessageBox()
{
}

void xEndLevelMessageBox::OnShow()
{
    // A box shown without a running game (a tool, a test) pauses nothing;
    // showing it again while shown keeps what the first show recorded.
    if (!this->IsShown()) {
        if (Game::HasInstance() && Game::Instance()->IsOpen()) {
            Game* game = Game::Instance();
            this->wasPaused = game->IsPaused();
            if (!this->wasPaused) game->TogglePause();
        } else {
            this->wasPaused = true;
        }
        this->holdsPause = !this->wasPaused;
    }
    scholixgui::ShowGameBox(this,
                            "Congratulations, you have finished this level! The score is frozen now, so continue "
                            "play won't change it. Do you like to quit this level now? WARNING! The current game "
                            "will be lost because of this!",
                            "exit level", "continue play", "bg300x200");
}

void xEndLevelMessageBox::ReleasePause()
{
    if (!this->holdsPause) return;
    this->holdsPause = false;
    if (Game::HasInstance() && Game::Instance()->IsOpen() && Game::Instance()->IsPaused()) {
        Game::Instance()->TogglePause();
    }
}

void xEndLevelMessageBox::OnHide()
{
    // Dismissed without a close (the level left meanwhile).
    if (this->IsShown()) this->ReleasePause();
    xGuiMessageBox::OnHide();
}

bool xEndLevelMessageBox::OnKeyUp(int keyCode)
{
    // Escape plays on without Cancel.
    if ((EscapeKey == keyCode) && !this->IsClosing()) {
        this->ReleasePause();
        this->Close();
    }
    return xGuiMessageBox::OnKeyUp(keyCode);
}

void xEndLevelMessageBox::OnCancel()
{
    // The game runs on as the box starts to fade: the key pressed next
    // meets a running game, as the player sees it.
    this->ReleasePause();
}

void xEndLevelMessageBox::OnOk()
{
    if (ScholixApplication* app = ScholixApplication::Get()) app->SetState(ScholixApplication::Analysis);
    if (AudioPlayer::HasInstance()) AudioPlayer::Instance()->StopAll();
}
