//------------------------------------------------------------------------------
//  xQuitGameMessageBox
//------------------------------------------------------------------------------
#include "scholixgui/xquitgamemessagebox.h"
#include "gamebox.h"
#include "kernel/xkernelserver.h"
#include "scholixgui/scholixapplication.h"

// Asks the player to confirm leaving the current game. Escape closes the box without running OK.
// OK moves the application to the analysis state and closes the menu window if its reference is
// live.
X_IMPLEMENT_CLASS_NOCMDS(xQuitGameMessageBox, "xguimessagebox");

xQuitGameMessageBox::xQuitGameMessageBox()
{
}

xQuitGameMessageBox::~xQuitGameMessageBox()
{
}

void xQuitGameMessageBox::OnShow()
{
    scholixgui::ShowGameBox(this, "do you really want to exit the current game?", "ok", "cancel", "bg300x150");
}

bool xQuitGameMessageBox::OnKeyUp(int keyCode)
{
    // Escape backs out: neither OK nor Cancel runs.
    if (EscapeKey == keyCode) this->Close();
    return xGuiMessageBox::OnKeyUp(keyCode);
}

void xQuitGameMessageBox::OnOk()
{
    // OK leads to the analysis state, not to the main menu.
    if (ScholixApplication* app = ScholixApplication::Get()) app->SetState(ScholixApplication::Analysis);
    if (this->refMenuWindow.isvalid()) this->refMenuWindow->Close();
}
