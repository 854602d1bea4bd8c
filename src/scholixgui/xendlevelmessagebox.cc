//------------------------------------------------------------------------------
//  xEndLevelMessageBox
//------------------------------------------------------------------------------
#include "scholixgui/xendlevelmessagebox.h"
#include "gameutil/audioplayer.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/flow/game.h"
#include "scholix/scholixserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xEndLevelMessageBox, "xguimessagebox");

static const char* Text(const char* id)
{
    return xLocaleServer::HasInstance() ? xLocaleServer::Instance()->GetLocaleText(id) : id;
}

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
    this->SetMessageText(Text("Congratulations, you have finished this level! The score is frozen now, so continue "
                              "play won't change it. Do you like to quit this level now? WARNING! The current game "
                              "will be lost because of this!"));
    this->SetOkText(Text("exit level"));
    this->SetCancelText(Text("continue play"));
    this->SetTitleBar(false);
    this->SetButtons(OkCancel);
    this->SetDefaultBrush("bg300x200");
    this->SetModal(true);
    xGuiMessageBox::OnShow();
    const xGuiRect& r = this->GetRect();
    this->SetRect(xGuiRect(0.33f, 0.392f, 0.33f + r.Width(), 0.392f + r.Height()));
}

void xEndLevelMessageBox::OnHide()
{
    if (this->IsShown() && !this->wasPaused && Game::HasInstance() && Game::Instance()->IsOpen()) {
        Game::Instance()->TogglePause();
    }
    xGuiMessageBox::OnHide();
}

void xEndLevelMessageBox::OnOk()
{
    if (ScholixServer::HasInstance()) ScholixServer::Instance()->SetState(ScholixServer::Analysis);
    if (AudioPlayer::HasInstance()) AudioPlayer::Instance()->StopAll();
}
