//------------------------------------------------------------------------------
//  xGuiClientWindow
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS(xGuiClientWindow, "xguiwindow");

xGuiClientWindow::xGuiClientWindow() : title("NoTitle"), windowFlags(Movable | Resizable | CloseButton | TitleBar)
{
    this->SetRect(xGuiRect(0.1f, 0.1f, 0.6f, 0.6f));
    // The single-precision 0.2 of the original data, widened.
    this->fadeInTime = (double)0.2f;
    this->fadeOutTime = (double)0.2f;
}

xGuiClientWindow::~xGuiClientWindow()
{
    // The listener entry is a reference that clears itself.
}

void xGuiClientWindow::OnShow()
{
    if (!this->GetDefaultBrush()[0]) this->SetDefaultBrush("window");
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->RegisterEventListener(this);
    xGuiWindow::OnShow();
}

void xGuiClientWindow::OnHide()
{
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    xGuiWindow::OnHide();
}

void xGuiClientWindow::UpdateLayout(const xGuiRect&)
{
    // The frame's parts and the client form come with the toolkit's
    // widgets; until then there is nothing to place.
}

void xGuiClientWindow::SetTitle(const char* t)
{
    x_assert(t);
    this->title = t;
}

void xGuiClientWindow::DismissOtherInstances()
{
    xRoot* parent = this->GetParent();
    if (!parent) return;
    for (xRoot* c = parent->GetHead(); c; c = c->GetSucc()) {
        if ((c != this) && (c->GetClass() == this->GetClass())) static_cast<xGuiWindow*>(c)->SetDismissed(true);
    }
}
