//------------------------------------------------------------------------------
//  xScholixSaveGameDialog
//------------------------------------------------------------------------------
#include "scholixgui/xscholixsavegamedialog.h"
#include "gamedialog.h"
#include "guitext.h"
#include "gui/xguidirlister.h"
#include "gui/xguiserver.h"
#include "gui/xguitextentry.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/economy/ticker.h"
#include "scholixgui/scholixapplication.h"

X_IMPLEMENT_CLASS_NOCMDS(xScholixSaveGameDialog, "xguifiledialog");

using scholixgui::Text;

namespace {
const float Px15 = 0.0146484375f; // 15 / 1024
const float Px25 = 0.0244140625f; // 25 / 1024
const float Px30 = 0.029296875f;  // 30 / 1024
const float Px16 = 0.015625f;     // 1 / 64
const int ReturnKey = 6;
} // namespace

xScholixSaveGameDialog::xScholixSaveGameDialog()
    : refTicker("/game/game/ticker"), position(-1.0f, -1.0f)
{
}

xScholixSaveGameDialog::~xScholixSaveGameDialog()
{
}

void xScholixSaveGameDialog::OnShow()
{
    scholixgui::PrepareGameFileDialog(this, this->position);
    this->SetTitle(Text("save game"));
    this->SetSaveMode(true);
    this->SetOkText(Text("save"));
    this->SetCancelText(Text("cancel"));
    this->SetDeleteText(Text("delete"));
    this->SetOverwriteQuestion(Text("overwrite existing savegame?"), Text("ok"), Text("cancel"));
    this->SetDeleteQuestion(Text("really delete savegame?"), Text("delete"), Text("don't delete"));

    xGuiFileDialog::OnShow();

    // The list and the entry sit inside the background's painted frame.
    if (xGuiDirLister* lister = this->GetDirLister()) {
        const xGuiRect& r = lister->GetRect();
        lister->SetRect(xGuiRect(r.left + Px15, r.top, r.right - Px25, r.bottom - Px30));
    }
    if (xGuiTextEntry* entry = this->GetTextEntry()) {
        const xGuiRect& r = entry->GetRect();
        entry->SetRect(xGuiRect(r.left + Px15, r.top - Px16, r.right - Px25, r.bottom - Px16));
        // A player types the name as soon as the dialog shows: the entry
        // takes the keys from the start, not only after a click into it.
        entry->SetActive(true);
    }
    scholixgui::ClearTitleBarBrushes(this);
}

bool xScholixSaveGameDialog::OnOk()
{
    const char* name = this->GetFileName();
    if (!name[0]) return true;
    ScholixApplication* app = ScholixApplication::Get();
    if (app && app->GameSave(name)) {
        if (Ticker* ticker = this->refTicker.TryResolve()) ticker->AddMessage(xString(Text("savegame written.")), 1);
        return true;
    }
    // The player must learn that nothing was saved, and keeps the dialog
    // to try another name.
    if (xGuiServer::HasInstance()) {
        auto* box = static_cast<xGuiMessageBox*>(xGuiServer::Instance()->NewWindow("xguimessagebox", false));
        x_assert(box);
        box->SetMessageText(Text("savegame failed."));
        box->SetOkText(Text("ok"));
        box->SetButtons(xGuiMessageBox::Ok);
        box->SetTitleBar(false);
        box->SetDefaultBrush("bg300x150");
        box->SetModal(true);
        box->Show();
        this->refFailureBox = box;
    }
    return false;
}

bool xScholixSaveGameDialog::OnKeyUp(int keyCode)
{
    if (this->IsShown() && !this->IsClosing()) {
        if (xGuiWindow::EscapeKey == keyCode) {
            this->Close();
        } else if (ReturnKey == keyCode) {
            this->HandleOk();
        }
    }
    return xGuiFileDialog::OnKeyUp(keyCode);
}
