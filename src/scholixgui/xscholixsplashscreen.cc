//------------------------------------------------------------------------------
//  xScholixSplashScreen
//------------------------------------------------------------------------------
#include "scholixgui/xscholixsplashscreen.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"

// A full-screen black splash window that shows one line of large white text. SetText stores the
// text. OnShow reads it when it sets up the window and builds a child label, and OnHide releases
// that label. SetText therefore has to come before OnShow for the text to appear.
X_IMPLEMENT_CLASS_NOCMDS(xScholixSplashScreen, "xguiclientwindow");

xScholixSplashScreen::xScholixSplashScreen()
{
}

xScholixSplashScreen::~xScholixSplashScreen()
{
}

void xScholixSplashScreen::SetText(const char* t)
{
    // A null text is stored as empty, and the pointer check skips assigning the stored string to
    // itself.
    if (t != this->text.Get()) this->text = t ? t : "";
}

void xScholixSplashScreen::OnShow()
{
    this->SetMinSize(vector2(1.0f, 1.0f));
    this->SetMaxSize(vector2(1.0f, 1.0f));
    this->SetFadeTimes(0.0, 0.0);
    this->SetRect(xGuiRect(0.0f, 0.0f, 1.0f, 1.0f));
    this->SetResizable(false);
    this->SetCloseButton(false);
    this->SetTitleBar(false);
    this->SetDefaultBrush("black");
    xGuiClientWindow::OnShow();

    // The label goes into the client form where the window has one.
    xKernelServer* ks = xKernelServer::Instance();
    xRoot* form = this->Find("Layout");
    ks->PushCwd(form ? form : this);
    // Any label left from an earlier show is released before a new label named text is created in
    // the same place.
    if (this->refLabel.isvalid()) this->refLabel->Release();
    xGuiTextLabel* label = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", "text"));
    ks->PopCwd();
    x_assert(label);
    label->SetText(this->text.Get());
    label->SetFont("FontLarge");
    label->SetColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    // Min and max size are both set to the text's extent, which fixes the label's size to its
    // text.
    const vector2 extent = label->GetTextExtent();
    label->SetMinSize(extent);
    label->SetMaxSize(extent);
    label->SetVCenter(true);
    label->Show();
    this->refLabel = label;
}

void xScholixSplashScreen::OnHide()
{
    if (this->refLabel.isvalid()) this->refLabel->Release();
    xGuiClientWindow::OnHide();
}
