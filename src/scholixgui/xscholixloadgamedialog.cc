//------------------------------------------------------------------------------
//  xScholixLoadGameDialog
//------------------------------------------------------------------------------
#include "scholixgui/xscholixloadgamedialog.h"
#include "gui/xguidirlister.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/scholixserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xScholixLoadGameDialog, "xguifiledialog");

namespace {
const float Px15 = 0.0146484375f; // 15 / 1024
const float Px23 = 0.0224609375f; // 23 / 1024
const int ReturnKey = 6;
} // namespace

static const char* Text(const char* id)
{
    return xLocaleServer::HasInstance() ? xLocaleServer::Instance()->GetLocaleText(id) : id;
}

xScholixLoadGameDialog::xScholixLoadGameDialog() : refApp("/game"), position(-1.0f, -1.0f)
{
}

xScholixLoadGameDialog::~xScholixLoadGameDialog()
{
}

void xScholixLoadGameDialog::OnShow()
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

    this->SetTitle(Text("load game"));
    this->SetDefaultBrush("bg400x400");
    this->SetDirectory("save:");
    this->SetSaveMode(false);
    this->SetOkText(Text("load"));
    this->SetCancelText(Text("cancel"));
    this->SetPattern("*.scholixflorantis");
    this->SetExtension("scholixflorantis");
    this->SetSelectFirst(false);
    this->SetStripExtension(true);
    this->SetListerTextColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    this->SetEntryTextColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));

    xGuiFileDialog::OnShow();

    // The list sits inside the background's painted frame.
    if (xGuiDirLister* lister = this->GetDirLister()) {
        const xGuiRect& r = lister->GetRect();
        lister->SetRect(xGuiRect(r.left + Px15, r.top, r.right - Px23, r.bottom - Px15));
    }
    if (xGuiTextButton* title = this->GetTitleBar()) {
        title->SetDefaultBrush("");
        title->SetHighlightBrush("");
        title->SetPressedBrush("");
    }
}

bool xScholixLoadGameDialog::OnOk()
{
    const char* name = this->GetFileName();
    if (!name[0]) return false;
    // A saved game that does not load leaves the running game as it was;
    // the application server says so.
    if (ScholixServer* app = this->refApp.TryResolve()) app->GameLoad(name, false);
    return true;
}

bool xScholixLoadGameDialog::OnKeyUp(int keyCode)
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
