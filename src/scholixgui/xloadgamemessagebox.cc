//------------------------------------------------------------------------------
//  xLoadGameMessageBox
//------------------------------------------------------------------------------
#include "scholixgui/xloadgamemessagebox.h"
#include "gamebox.h"
#include "kernel/xkernelserver.h"
#include "scholixgui/xscholixloadgamedialog.h"

// Asks the player to confirm loading a savegame before the current game is lost. OnShow fills the
// box with the question, an ok and a cancel button and its background brush. Escape closes the box
// without running OK. OK opens the load-game dialog at a fixed place.
X_IMPLEMENT_CLASS_NOCMDS(xLoadGameMessageBox, "xguimessagebox");

xLoadGameMessageBox::xLoadGameMessageBox()
{
}

xLoadGameMessageBox::~xLoadGameMessageBox()
{
}

void xLoadGameMessageBox::OnShow()
{
    scholixgui::ShowGameBox(this,
                            "do you really want to load a savegame? The current game will be lost because of this.",
                            "ok", "cancel", "bg300x150");
}

bool xLoadGameMessageBox::OnKeyUp(int keyCode)
{
    // Escape backs out: neither OK nor Cancel runs.
    if (EscapeKey == keyCode) this->Close();
    // The base handler still receives every key after the close, Escape included.
    return xGuiMessageBox::OnKeyUp(keyCode);
}

void xLoadGameMessageBox::OnOk()
{
    // This method only opens the dialog; nothing here closes this box or changes the game state.
    scholixgui::OpenDialogAt<xScholixLoadGameDialog>("xscholixloadgamedialog", 0.285f, 0.25f);
}
