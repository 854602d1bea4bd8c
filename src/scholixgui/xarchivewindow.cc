//------------------------------------------------------------------------------
//  xArchiveWindow
//------------------------------------------------------------------------------
#include "scholixgui/xarchivewindow.h"
#include "gui/xguitextview.h"
#include "kernel/xkernelserver.h"
#include "scholix/flow/archivemanager.h"

X_IMPLEMENT_CLASS_NOCMDS(xArchiveWindow, "xguiclientwindow");

xArchiveWindow::xArchiveWindow() : refArchive("/game/game/archive")
{
}

xArchiveWindow::~xArchiveWindow()
{
}

ArchiveManager* xArchiveWindow::Archive()
{
    xRoot* o = this->refArchive.TryResolve();
    return (o && o->IsA("archivemanager")) ? static_cast<ArchiveManager*>(o) : nullptr;
}

void xArchiveWindow::OnShow()
{
    this->SetDefaultBrush("bg550x300");
    const xGuiRect& r = this->GetRect();
    this->SetRect(xGuiRect(0.3f, 0.3f, 0.3f + r.Width(), 0.3f + r.Height()));
    this->SetModal(true);
    this->SetMovable(true);
    this->SetResizable(true);
    this->SetCloseButton(false);
    xGuiClientWindow::OnShow();
    this->SetTitle("Archiv");

    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);
    auto* view = static_cast<xGuiTextView*>(ks->New("xguitextview", "TextView"));
    ks->PopCwd();
    view->SetDefaultBrush("list_background");
    view->SetHighlightBrush("list_selection");
    view->SetFont("GuiSmall");
    view->SetSelectionEnabled(true);
    // Nothing selected until the player picks a line.
    view->SetSelectionIndex(-1);
    view->BeginAppend();
    // Without a running game the list stays empty.
    if (auto* archive = Archive()) {
        const xArray<xString>& names = archive->GetArchivedEvents();
        for (int i = 0; i < names.Size(); i++) view->AppendLine(names[i].Get());
    }
    view->EndAppend();
    this->refTextView = view;
    this->UpdateLayout(this->GetRect());
}

void xArchiveWindow::OnHide()
{
    if (this->refTextView.isvalid()) this->refTextView->Release();
    x_assert(!this->refTextView.isvalid());
    xGuiClientWindow::OnHide();
}

void xArchiveWindow::ShowSelected()
{
    xGuiTextView* view = this->refTextView.get_unsafe();
    const char* name = view ? view->GetSelectedText() : nullptr;
    if (!name) return;
    if (auto* archive = Archive()) {
        // The name is copied: opening a window may change the list.
        archive->OpenEventWindow(xString(name));
    }
}
