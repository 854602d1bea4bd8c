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

xEndLevelMessageBox::xEndLevelMessageBox() : wasPaused(false)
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
    }
    scholixgui::ShowGameBox(this,
                            "Congratulations, you have finished this level! The score is frozen now, so continue "
                            "play won't change it. Do you like to quit this level now? WARNING! The current game "
                            "will be lost because of this!",
                            "exit level", "continue play", "bg300x200");
}

void xEndLevelMessageBox::OnHide()
{
    if (this->IsShown() && !this->wasPaused && Game::HasInstance() && Game::Instance()->IsOpen()) {
        Game::Instance()->TogglePause();
    }
    xGuiMessageBox::OnHide();
}

bool xEndLevelMessageBox::OnKeyUp(int keyCode)
{
    // Escape plays on without Cancel; hiding resumes the game.
    if (EscapeKey == keyCode) this->Close();
    return xGuiMessageBox::OnKeyUp(keyCode);
}

void xEndLevelMessageBox::OnOk()
{
    if (ScholixApplication* app = ScholixApplication::Get()) app->SetState(ScholixApplication::Analysis);
    if (AudioPlayer::HasInstance()) AudioPlayer::Instance()->StopAll();
}
