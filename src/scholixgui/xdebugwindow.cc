//------------------------------------------------------------------------------
//  xDebugWindow
//------------------------------------------------------------------------------
#include "scholixgui/xdebugwindow.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "kernel/xkernelserver.h"

// Registers xDebugWindow with the kernel as a subclass of "xguiclientwindow", with no script
// commands of its own.
X_IMPLEMENT_CLASS_NOCMDS(xDebugWindow, "xguiclientwindow");

xDebugWindow::xDebugWindow()
{
}

xDebugWindow::~xDebugWindow()
{
}

void xDebugWindow::OnShow()
{
    xGuiServer* gui = xGuiServer::Instance();
    const xGuiSkin* skin = gui->GetSkin();
    // The window takes exactly the screen-space size of the "bg550x300" brush. Min and max size
    // are both set to it and resizing is off, so the window cannot change size.
    const vector2 size = gui->ComputeScreenSpaceBrushSize("bg550x300");
    this->SetDefaultBrush("bg550x300");
    // The top-left corner sits at 0.2, 0.2, and the size is added to it. For example, a brush of
    // 0.4 by 0.25 gives a rect from 0.2 to 0.6 across and 0.2 to 0.45 down.
    this->SetRect(xGuiRect(0.2f, 0.2f, 0.2f + size.x, 0.2f + size.y));
    this->SetMinSize(size);
    this->SetMaxSize(size);
    this->SetModal(true);
    this->SetMovable(true);
    this->SetResizable(false);
    this->SetCloseButton(false);
    this->SetTitle("Scholix Debug Fenster");
    // The base OnShow runs only after all the window properties above are set, and before the form
    // layout is fetched below.
    xGuiClientWindow::OnShow();

    xKernelServer* ks = xKernelServer::Instance();
    xGuiFormLayout* form = this->GetFormLayout();
    const vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const vector2 buttonSize = gui->ComputeScreenSpaceBrushSize("buttonlarge_n");
    // New objects are created under the kernel's current working object. Pushing the form, or the
    // window itself when there is no form, makes the buttons its children. The PopCwd after the
    // loop must pair with this push.
    ks->PushCwd(form ? (xRoot*)form : (xRoot*)this);
    // The buttons are listed in top-to-bottom order. Each entry's ref receives its created button,
    // so OnEvent and OnHide can recognise it later.
    struct Desc {
        const char* name;
        const char* text;
        xRef<xGuiTextButton>* ref;
    } buttons[] = {
        {"kovalbrowser", "KOVAL Browser", &this->refKovalButton},
        {"graphicsbrowser", "Graphics Browser", &this->refGraphicsButton},
        {"closemebutton", "Schliessen", &this->refCloseButton},
    };
    // Holds the previously created button, so each later one attaches below it; the first attaches
    // to the form's top edge.
    xGuiTextButton* above = nullptr;
    for (const Desc& d : buttons) {
        auto* b = static_cast<xGuiTextButton*>(ks->New("xguitextbutton", d.name));
        b->SetText(d.text);
        b->SetFont("FontLarge");
        b->SetAlignment(xGuiTextLabel::AlignCenter);
        b->SetDefaultBrush("buttonlarge_n");
        b->SetPressedBrush("buttonlarge_p");
        b->SetHighlightBrush("buttonlarge_h");
        b->SetMinSize(buttonSize);
        b->SetMaxSize(buttonSize);
        // The skin's button text color is used, or white when no skin exists.
        b->SetColor(skin ? skin->GetColor(xGuiSkin::ButtonTextColor) : white);
        if (form) {
            form->AttachForm(b, xGuiFormLayout::Left, 0.01f);
            if (above) form->AttachWidget(b, xGuiFormLayout::Top, above, 0.002f);
            else form->AttachForm(b, xGuiFormLayout::Top, 0.002f);
        }
        b->Show();
        *d.ref = b;
        above = b;
    }
    ks->PopCwd();
    // Lays the window out again with its own rect, so the attachments made above take effect.
    this->UpdateLayout(this->GetRect());
}

void xDebugWindow::OnHide()
{
    // Releases the three buttons created in OnShow, so the next showing can create them afresh.
    xGuiReleasePart(this->refKovalButton);
    xGuiReleasePart(this->refGraphicsButton);
    xGuiReleasePart(this->refCloseButton);
    xGuiClientWindow::OnHide();
}

void xDebugWindow::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* w = event.GetWidget();
    if (w && xGuiEvent::ButtonUp == event.GetType()) {
        const char* open = nullptr;
        if (w == this->refKovalButton.get_unsafe()) open = "xscholixkovalbrowser";
        else if (w == this->refGraphicsButton.get_unsafe()) open = "xscholixgraphicsbrowser";
        // Both browser buttons and the close button close this window. A browser window is
        // requested first, and the close happens even if that request fails.
        if (open || w == this->refCloseButton.get_unsafe()) {
            if (open && !xGuiServer::Instance()->NewWindow(open, true)) {
                x_printf("xDebugWindow: no window of class %s\n", open);
            }
            this->Close();
        }
    }
    // Every event, handled above or not, is still passed to the base window.
    xGuiClientWindow::OnEvent(event);
}
