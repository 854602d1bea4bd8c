//------------------------------------------------------------------------------
//  xNarratorWindow
//------------------------------------------------------------------------------
#include "scholixgui/xnarratorwindow.h"
#include "scholix/economy/gametime.h"
#include "scholix/scholixserver.h"
#include "gameutil/audioplayer.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xNarratorWindow, "xguiclientwindow");

namespace {

// A narration without speech shows this long.
const double TextOnlySeconds = 10.0;

double GameClock()
{
    return GameTime::HasInstance() ? GameTime::Instance()->GetSystemTime() : 0.0;
}

}  // namespace

xNarratorWindow::xNarratorWindow() : shownTime(0.0)
{
}

xNarratorWindow::~xNarratorWindow()
{
}

void xNarratorWindow::OnShow()
{
    this->DismissOtherInstances();
    this->SetMovable(false);
    this->SetResizable(false);
    this->SetCloseButton(false);
    this->SetModal(false);
    this->SetRect(xGuiRect(0.15f, 0.1f, 0.65f, 0.35f));
    this->SetTitleBar(false);
    xGuiClientWindow::OnShow();
    if (!this->speech.IsEmpty() && AudioPlayer::HasInstance()) AudioPlayer::Instance()->Start(this->speech.Get());
    this->UpdateLayout(this->GetRect());
    this->shownTime = GameClock();
}

void xNarratorWindow::OnHide()
{
    if (!this->speech.IsEmpty() && AudioPlayer::HasInstance()) AudioPlayer::Instance()->StopFile(this->speech.Get());
    xGuiClientWindow::OnHide();
}

void xNarratorWindow::OnFrame()
{
    // Leaving the game (to the menu, the analysis) ends the narration.
    if (ScholixServer::HasInstance() && (ScholixServer::GameState != ScholixServer::Instance()->GetState())) {
        this->Close();
    }
    xGuiClientWindow::OnFrame();
}

bool xNarratorWindow::IsFinished() const
{
    if (!this->speech.IsEmpty()) {
        return !AudioPlayer::HasInstance() || !AudioPlayer::Instance()->IsFilePlaying(this->speech.Get());
    }
    return GameClock() - this->shownTime > TextOnlySeconds;
}

void xNarratorWindow::Finish()
{
    // A window already closing stops its speech when it is hidden.
    if (this->IsClosing()) return;
    if (!this->speech.IsEmpty() && AudioPlayer::HasInstance()) AudioPlayer::Instance()->StopFile(this->speech.Get());
    // Dismissed at the next frame, without a fade.
    this->SetClosing(true, 0.0);
}
