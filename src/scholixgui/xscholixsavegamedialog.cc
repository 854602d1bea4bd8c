//------------------------------------------------------------------------------
//  xScholixSaveGameDialog
//------------------------------------------------------------------------------
#include "scholixgui/xscholixsavegamedialog.h"
#include "gui/xguidirlister.h"
#include "gui/xguiserver.h"
#include "gui/xguitextentry.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/economy/ticker.h"
#include "scholix/scholixserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xScholixSaveGameDialog, "xguifiledialog");

namespace {
const float Px15 = 0.0146484375f; // 15 / 1024
const float Px25 = 0.0244140625f; // 25 / 1024
const float Px30 = 0.029296875f;  // 30 / 1024
const float Px16 = 0.015625f;     // 1 / 64
const int ReturnKey = 6;
} // namespace

static const char* Text(const char* id)
{
    return xLocaleServer::HasInstance() ? xLocaleServer::Instance()->GetLocaleText(id) : id;
}

xScholixSaveGameDialog::xScholixSaveGameDialog()
    : refApp("/game"), refTicker("/game/game/ticker"), position(-1.0f, -1.0f)
{
}

xScholixSaveGameDialog::~xScholixSaveGameDialog()
{
}

void xScholixSaveGameDialog::OnShow()
{
    const vector2 size =
        xGuiServer::HasInstance() ? xGuiServer::Instance()->ComputeScreenSpaceBrushSize("bg400x400") : vector2();
    vector2 at(0.3f, 0.3f);
    if ((this->position.x != -1.0f) && (this->position.y != -1.0f)) at = this->position;
    this->SetRect(xGuiRect(at.x, at.y, at.x + size.x, at.y + size.y));
    this->SetMinSize(size);
    this->SetMaxSize(size);
    this->SetModal(true);
    this->SetMovable(false);
    this->SetResizable(false);
    this->SetCloseButton(false);
    this->SetTitleBar(true);

    this->SetTitle(Text("save game"));
    this->SetDefaultBrush("bg400x400");
    this->SetDirectory("save:");
    this->SetSaveMode(true);
    this->SetOkText(Text("save"));
    this->SetCancelText(Text("cancel"));
    this->SetDeleteText(Text("delete"));
    this->SetOverwriteQuestion(Text("overwrite existing savegame?"), Text("ok"), Text("cancel"));
    this->SetDeleteQuestion(Text("really delete savegame?"), Text("delete"), Text("don't delete"));
    this->SetPattern("*.scholixflorantis");
    this->SetExtension("scholixflorantis");
    this->SetSelectFirst(false);
    this->SetStripExtension(true);
    this->SetListerTextColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    this->SetEntryTextColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));

    xGuiFileDialog::OnShow();

    // The list and the entry sit inside the background's painted frame.
    if (xGuiDirLister* lister = this->GetDirLister()) {
        const xGuiRect& r = lister->GetRect();
        lister->SetRect(xGuiRect(r.left + Px15, r.top, r.right - Px25, r.bottom - Px30));
    }
    if (xGuiTextEntry* entry = this->GetTextEntry()) {
        const xGuiRect& r = entry->GetRect();
        entry->SetRect(xGuiRect(r.left + Px15, r.top - Px16, r.right - Px25, r.bottom - Px16));
    }
    if (xGuiTextButton* title = this->GetTitleBar()) {
        title->SetDefaultBrush("");
        title->SetHighlightBrush("");
        title->SetPressedBrush("");
    }
}

bool xScholixSaveGameDialog::OnOk()
{
    const char* name = this->GetFileName();
    if (!name[0]) return true;
    ScholixServer* app = this->refApp.TryResolve();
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
