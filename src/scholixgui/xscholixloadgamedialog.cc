//------------------------------------------------------------------------------
//  xScholixLoadGameDialog
//------------------------------------------------------------------------------
#include "scholixgui/xscholixloadgamedialog.h"
#include "gamedialog.h"
#include "guitext.h"
#include "gui/xguidirlister.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholixgui/scholixapplication.h"

X_IMPLEMENT_CLASS_NOCMDS(xScholixLoadGameDialog, "xguifiledialog");

using scholixgui::Text;

namespace {
// Insets of the file list in screen units: Px15 trims its left and bottom edges, Px23 its right
// edge.
const float Px15 = 0.0146484375f; // 15 / 1024
const float Px23 = 0.0224609375f; // 23 / 1024
// The key code that makes OnKeyUp call HandleOk.
const int ReturnKey = 6;
} // namespace

xScholixLoadGameDialog::xScholixLoadGameDialog() : position(-1.0f, -1.0f)
{
}

xScholixLoadGameDialog::~xScholixLoadGameDialog()
{
}

void xScholixLoadGameDialog::OnShow()
{
    // The dialog is prepared and its texts are set before the base OnShow runs; the list is inset
    // only after that call.
    scholixgui::PrepareGameFileDialog(this, this->position);
    this->SetTitle(Text("load game"));
    this->SetSaveMode(false);
    this->SetOkText(Text("load"));
    this->SetCancelText(Text("cancel"));

    xGuiFileDialog::OnShow();

    // The list sits inside the background's painted frame.
    if (xGuiDirLister* lister = this->GetDirLister()) {
        const xGuiRect& r = lister->GetRect();
        // With a list spanning 0.1 to 0.9 across, the new left is about 0.1146 and the new right
        // about 0.8775; the top stays where it was.
        lister->SetRect(xGuiRect(r.left + Px15, r.top, r.right - Px23, r.bottom - Px15));
    }
    scholixgui::ShowQuickSaveName(this);
    scholixgui::ClearTitleBarBrushes(this);
}

void xScholixLoadGameDialog::OnFrame()
{
    xGuiFileDialog::OnFrame();
    // Called again after every base frame, as at the end of OnShow.
    scholixgui::ShowQuickSaveName(this);
}

bool xScholixLoadGameDialog::OnOk()
{
    const char* name = this->GetFileName();
    // An empty file name loads nothing and returns false.
    if (!name[0]) return false;
    // A saved game that does not load leaves the running game as it was;
    // the application server says so.
    if (ScholixApplication* app = ScholixApplication::Get()) app->GameLoad(scholixgui::DiskFileName(name).Get(), false);
    // True even when no application instance exists to do the load.
    return true;
}

bool xScholixLoadGameDialog::OnKeyUp(int keyCode)
{
    // Escape and Return act only while the dialog is shown and not closing; the base class still
    // gets every key.
    if (this->IsShown() && !this->IsClosing()) {
        if (xGuiWindow::EscapeKey == keyCode) {
            this->Close();
        } else if (ReturnKey == keyCode) {
            this->HandleOk();
        }
    }
    return xGuiFileDialog::OnKeyUp(keyCode);
}
