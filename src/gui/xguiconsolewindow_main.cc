//------------------------------------------------------------------------------
//  xGuiConsoleWindow
//------------------------------------------------------------------------------
#include "gui/xguiconsolewindow.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiConsoleWindow, "xguiclientwindow");

xGuiConsoleWindow::xGuiConsoleWindow()
{
}

xGuiConsoleWindow::~xGuiConsoleWindow()
{
}

void xGuiConsoleWindow::OnShow()
{
    // The base window builds the form layout; the entry is added into it afterwards.
    xGuiClientWindow::OnShow();
    // The title is set on every show.
    this->SetTitle("Shell");
    // Without a form no entry is made, but the layout update below still runs.
    if (xGuiFormLayout* form = this->GetFormLayout()) {
        xKernelServer* ks = xKernelServer::Instance();
        ks->PushCwd(form);
        auto* entry = static_cast<xGuiCmdEntry*>(ks->NewTyped("xguicmdentry", "CmdEntry"));
        x_assert2(entry, "cmdEntry");
        form->AttachForm(entry, xGuiFormLayout::Left, 0.0f);
        form->AttachForm(entry, xGuiFormLayout::Right, 0.0f);
        form->AttachForm(entry, xGuiFormLayout::Top, 0.0f);
        // The entry fills the form except for a 0.005 gap at the bottom.
        form->AttachForm(entry, xGuiFormLayout::Bottom, 0.005f);
        entry->OnShow();
        this->refCmdEntry = entry;
        ks->PopCwd();
    }
    this->UpdateLayout(this->GetRect());
}

void xGuiConsoleWindow::OnHide()
{
    // The entry is released before the base window hides.
    xGuiReleasePart(this->refCmdEntry);
    xGuiClientWindow::OnHide();
}
