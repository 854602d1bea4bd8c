//------------------------------------------------------------------------------
//  xGuiMessageBox
//------------------------------------------------------------------------------
#include "gui/xguimessagebox.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiMessageBox, "xguiclientwindow");

xGuiMessageBox::xGuiMessageBox() : okText("Ok"), cancelText("Cancel"), buttons(Ok), autoSize(false)
{
}

xGuiMessageBox::~xGuiMessageBox()
{
}

void xGuiMessageBox::OnShow()
{
    this->SetMovable(true);
    this->SetResizable(false);
    this->SetCloseButton(false);
    if (!this->GetDefaultBrush()[0]) this->SetDefaultBrush("bgmessagebox");
    xGuiClientWindow::OnShow();
}

void xGuiMessageBox::OnOk()
{
}

void xGuiMessageBox::OnCancel()
{
}

void xGuiMessageBox::PressOk()
{
    if (!this->IsShown() || (NoButtons == this->buttons)) return;
    this->Close();
    this->OnOk();
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->PutEvent(xGuiEvent(this, xGuiEvent::DialogOk));
}

void xGuiMessageBox::PressCancel()
{
    if (!this->IsShown() || (OkCancel != this->buttons)) return;
    this->Close();
    this->OnCancel();
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->PutEvent(xGuiEvent(this, xGuiEvent::DialogCancel));
}

void xGuiMessageBox::SetMessageText(const char* t)
{
    x_assert(t);
    this->messageText = t;
}

void xGuiMessageBox::SetOkText(const char* t)
{
    x_assert(t);
    this->okText = t;
}

void xGuiMessageBox::SetCancelText(const char* t)
{
    x_assert(t);
    this->cancelText = t;
}

void xGuiMessageBox::SetIcon(const char* brush)
{
    x_assert(brush);
    this->iconBrush = brush;
}
