//------------------------------------------------------------------------------
//  xGuiMessageBox
//------------------------------------------------------------------------------
#include "gui/xguimessagebox.h"
#include "gui/xguibutton.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiMessageBox, "xguiclientwindow");

// With these defaults a box shows one "Ok" button. It keeps the brush's own size unless autoSize
// is set.
xGuiMessageBox::xGuiMessageBox() : okText("Ok"), cancelText("Cancel"), buttons(Ok), autoSize(false)
{
}

xGuiMessageBox::~xGuiMessageBox()
{
}

// Window settings go in before the base OnShow runs. A default brush that is already set is kept,
// and "bgmessagebox" fills in only when the name is empty.
void xGuiMessageBox::OnShow()
{
    this->SetMovable(true);
    this->SetResizable(false);
    this->SetCloseButton(false);
    if (!this->GetDefaultBrush()[0]) this->SetDefaultBrush("bgmessagebox");
    xGuiClientWindow::OnShow();

    // Headless runs have no skin: the box keeps its members and answers
    // through PressOk/PressCancel only.
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    xGuiSkin* skin = gui ? gui->GetSkin() : nullptr;
    xGuiFormLayout* form = this->GetFormLayout();
    // This returns before PushCwd, so a headless box never leaves the kernel's cwd pushed.
    if (!skin || !form) return;

    xKernelServer* ks = xKernelServer::Instance();
    // Every New until the PopCwd below creates its object under the form layout. PushCwd and
    // PopCwd must stay paired on every path in between.
    ks->PushCwd(form);
    auto* label = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", "TextLabel"));
    x_assert2(label, "textLabel");
    label->SetText(this->messageText.Get());
    label->SetFont(skin->GetWindowFont());
    label->SetColor(skin->GetColor(xGuiSkin::TextColor));
    label->SetAlignment(xGuiTextLabel::AlignCenter);
    label->SetClipping(false);
    label->SetWordBreak(true);
    label->SetVCenter(true);
    form->AttachForm(label, xGuiFormLayout::Top, 0.0f);

    xGuiButton* icon = nullptr;
    // The icon is a disabled button that shows the icon brush as its disabled look. Its min and
    // max size are both the brush size, so it cannot stretch, and the label attaches to its right.
    if (this->iconBrush.Get()[0]) {
        const vector2 size = gui->ComputeScreenSpaceBrushSize(this->iconBrush.Get());
        icon = static_cast<xGuiButton*>(ks->New("xguibutton", "iconbutton"));
        x_assert2(icon, "iconButton");
        icon->SetDisabledBrush(this->iconBrush.Get());
        icon->SetMinSize(size);
        icon->SetMaxSize(size);
        icon->Disable();
        icon->OnShow();
        this->refIconButton = icon;
        form->AttachForm(icon, xGuiFormLayout::Left, -0.007f);
        form->AttachForm(icon, xGuiFormLayout::Top, -0.01f);
        form->AttachWidget(label, xGuiFormLayout::Left, icon, 0.0f);
    } else {
        form->AttachForm(label, xGuiFormLayout::Left, 0.0f);
    }

    const vector2 buttonSize = gui->ComputeScreenSpaceBrushSize("button_n");
    // With no buttons, the label fills the form down to the bottom. Otherwise the Ok button is
    // placed in one of three ways. With an icon it sits right of the icon. With Ok alone it is
    // centred. With OkCancel and no icon it is at the left, and Cancel is at the right.
    if (NoButtons == this->buttons) {
        form->AttachForm(label, xGuiFormLayout::Right, 0.005f);
        form->AttachForm(label, xGuiFormLayout::Bottom, 0.005f);
    } else {
        xGuiTextButton* ok = this->NewDialogButton("OkButton", this->okText.Get(), buttonSize);
        x_assert2(ok, "okButton");
        if (icon) {
            form->AttachWidget(ok, xGuiFormLayout::Left, icon, 0.005f);
        } else if (Ok == this->buttons) {
            form->AttachPos(ok, xGuiFormLayout::HCenter, 0.5f);
        } else {
            form->AttachForm(ok, xGuiFormLayout::Left, 0.005f);
        }
        form->AttachForm(ok, xGuiFormLayout::Bottom, 0.005f);
        ok->OnShow();
        this->refOkButton = ok;
        form->AttachForm(label, xGuiFormLayout::Right, 0.005f);
        form->AttachWidget(label, xGuiFormLayout::Bottom, ok, 0.005f);
        // The Cancel button is created only for OkCancel. PressCancel refuses every other mode as
        // well.
        if (OkCancel == this->buttons) {
            xGuiTextButton* cancel = this->NewDialogButton("CancelButton", this->cancelText.Get(), buttonSize);
            x_assert2(cancel, "cancelButton");
            form->AttachForm(cancel, xGuiFormLayout::Right, 0.005f);
            form->AttachForm(cancel, xGuiFormLayout::Bottom, 0.005f);
            cancel->OnShow();
            this->refCancelButton = cancel;
        }
    }
    label->OnShow();
    this->refTextLabel = label;
    ks->PopCwd();

    // The box takes the default brush's size. With autoSize it grows to 1.2 times the text extent
    // on each axis where that is larger. For example, a brush of 0.4 by 0.2 and text of 0.5 by 0.1
    // give 0.6 by 0.2.
    vector2 size = gui->ComputeScreenSpaceBrushSize(this->GetDefaultBrush());
    if (this->autoSize) {
        const vector2 extent = label->GetTextExtent();
        if (1.2f * extent.x > size.x) size.x = 1.2f * extent.x;
        if (1.2f * extent.y > size.y) size.y = 1.2f * extent.y;
    }
    this->SetMinSize(size);
    this->SetMaxSize(size);
    // This centres the box on screen. A width of 0.6 gives left 0.2 and right 0.8.
    const float left = 0.5f - size.x / 2.0f;
    const float top = 0.5f - size.y / 2.0f;
    this->SetRect(xGuiRect(left, top, left + size.x, top + size.y));
    // Not shown yet, so SetRect alone does not lay the parts out.
    this->UpdateLayout(this->GetRect());
}

// This dereferences the server and its skin without checks. It is only reached from OnShow after
// the skin test.
xGuiTextButton* xGuiMessageBox::NewDialogButton(const char* name, const char* caption, const vector2& size)
{
    return xGuiNewDialogButton(name, caption, xGuiServer::Instance()->GetSkin()->GetButtonFont(), size);
}

// Releases the label and all three buttons. The asserts expect xGuiReleasePart to leave each
// reference invalid, including ones that were never set.
void xGuiMessageBox::ReleaseContent()
{
    xGuiReleasePart(this->refTextLabel);
    xGuiReleasePart(this->refOkButton);
    xGuiReleasePart(this->refCancelButton);
    xGuiReleasePart(this->refIconButton);
    x_assert(!this->refTextLabel.isvalid());
    x_assert(!this->refOkButton.isvalid());
    x_assert(!this->refCancelButton.isvalid());
    x_assert(!this->refIconButton.isvalid());
}

void xGuiMessageBox::OnHide()
{
    // The parts are released before the base hide, so every OnShow builds them anew from the
    // current texts and icon.
    this->ReleaseContent();
    xGuiClientWindow::OnHide();
}

void xGuiMessageBox::OnEvent(const xGuiEvent& event)
{
    // Only a ButtonUp coming from this box's own Ok or Cancel button answers the dialog. Every
    // event still reaches the base window afterwards.
    if (xGuiEvent::ButtonUp == event.GetType()) {
        xGuiWidget* w = event.GetWidget();
        if (this->refOkButton.isvalid() && w == this->refOkButton.get_unsafe()) {
            this->PressOk();
        } else if (this->refCancelButton.isvalid() && w == this->refCancelButton.get_unsafe()) {
            this->PressCancel();
        }
    }
    xGuiClientWindow::OnEvent(event);
}

void xGuiMessageBox::OnOk()
{
}

void xGuiMessageBox::OnCancel()
{
}

void xGuiMessageBox::PressOk()
{
    // Does nothing when hidden or in NoButtons mode, so a second press after Close is ignored. The
    // DialogOk event is posted only when a GUI server exists, which lets headless code answer the
    // box.
    if (!this->IsShown() || (NoButtons == this->buttons)) return;
    this->Close();
    this->OnOk();
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->PutEvent(xGuiEvent(this, xGuiEvent::DialogOk));
}

void xGuiMessageBox::PressCancel()
{
    // Only an OkCancel box accepts a cancel.
    if (!this->IsShown() || (OkCancel != this->buttons)) return;
    this->Close();
    this->OnCancel();
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->PutEvent(xGuiEvent(this, xGuiEvent::DialogCancel));
}

void xGuiMessageBox::SetMessageText(const char* t)
{
    // The texts are copied into the parts only in OnShow. A change made while the box is shown
    // appears the next time it is shown.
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
