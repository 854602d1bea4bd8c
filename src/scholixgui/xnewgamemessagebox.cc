//------------------------------------------------------------------------------
//  xNewGameMessageBox
//------------------------------------------------------------------------------
#include "scholixgui/xnewgamemessagebox.h"
#include "gamebox.h"
#include "gameutil/audioplayer.h"
#include "kernel/xkernelserver.h"
#include "scholixgui/scholixapplication.h"

// Asks the player to confirm starting a new game over the current one. OnShow fills the box with
// the question and the ok and cancel buttons. Escape closes the box without running OK. OK
// switches the application to single-player, stops all audio and closes the menu window if it
// still exists.
X_IMPLEMENT_CLASS_NOCMDS(xNewGameMessageBox, "xguimessagebox");

xNewGameMessageBox::xNewGameMessageBox()
{
}

xNewGameMessageBox::~xNewGameMessageBox()
{
}

void xNewGameMessageBox::OnShow()
{
    scholixgui::ShowGameBox(this,
                            "do you really want to start a new game? The current game will be lost because of this.",
                            "ok", "cancel", "bg300x150");
}

bool xNewGameMessageBox::OnKeyUp(int keyCode)
{
    // Escape backs out: neither OK nor Cancel runs.
    if (EscapeKey == keyCode) this->Close();
    return xGuiMessageBox::OnKeyUp(keyCode);
}

void xNewGameMessageBox::OnOk()
{
    // Without an application object the state stays as it is, but audio and the menu window are
    // still handled.
    if (ScholixApplication* app = ScholixApplication::Get()) app->SetState(ScholixApplication::SinglePlayer);
    if (AudioPlayer::HasInstance()) AudioPlayer::Instance()->StopAll();
    // The menu window is closed only while its reference is live; otherwise the box just changes
    // state and stops sound.
    if (this->refMenuWindow.isvalid()) this->refMenuWindow->Close();
}
