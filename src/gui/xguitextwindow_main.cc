//------------------------------------------------------------------------------
//  xGuiTextWindow
//------------------------------------------------------------------------------
#include "gui/xguitextwindow.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include <cstring>

// Shows a text file in a client window. OnShow places the window with a 0.15 margin on every side,
// builds a Close button in the bottom-right corner and a text view filling the space above it,
// then loads the file named by fileName into the view. The two parts are made while the form
// layout is the kernel's working object. Their references are kept so OnHide can release them and
// OnEvent can tell a release of the Close button from other events. FillView uses refTextView
// without checking it, so it runs only after both parts exist.
X_IMPLEMENT_CLASS_NOCMDS(xGuiTextWindow, "xguiclientwindow");

xGuiTextWindow::xGuiTextWindow()
{
}

xGuiTextWindow::~xGuiTextWindow()
{
}

void xGuiTextWindow::OnShow()
{
    // Without a skin (headless) the client window builds no form, and the
    // window shows empty.
    xGuiClientWindow::OnShow();
    this->SetRect(xGuiRect(0.15f, 0.15f, 0.85f, 0.85f));
    if (xGuiFormLayout* form = this->GetFormLayout()) {
        xKernelServer* ks = xKernelServer::Instance();
        xGuiServer* gui = xGuiServer::Instance();
        // Both parts are made while the form is the working object, and the PopCwd after the text
        // view must pair with this push.
        ks->PushCwd(form);
        // The brush's screen-space size is both the minimum and the maximum, so the layout cannot
        // stretch or shrink the button.
        const vector2 buttonSize = gui->ComputeScreenSpaceBrushSize("button_n");
        auto* close = static_cast<xGuiTextButton*>(ks->NewTyped("xguitextbutton", "CloseButton"));
        x_assert2(close, "closeButton");
        close->SetText("Close");
        close->SetFont("GuiSmall");
        close->SetAlignment(xGuiTextLabel::AlignCenter);
        close->SetDefaultBrush("button_n");
        close->SetPressedBrush("button_p");
        close->SetHighlightBrush("button_h");
        close->SetMinSize(buttonSize);
        close->SetMaxSize(buttonSize);
        // Without a skin the button keeps the label's default text color.
        if (xGuiSkin* skin = gui->GetSkin()) close->SetColor(skin->GetColor(xGuiSkin::ButtonTextColor));
        form->AttachForm(close, xGuiFormLayout::Right, 0.005f);
        form->AttachForm(close, xGuiFormLayout::Bottom, 0.005f);
        close->OnShow();
        this->refCloseButton = close;

        auto* view = static_cast<xGuiTextView*>(ks->NewTyped("xguitextview", "TextView"));
        x_assert2(view, "textView");
        view->SetDefaultBrush("list_background");
        view->SetFont("GuiDefault");
        form->AttachForm(view, xGuiFormLayout::Top, 0.005f);
        form->AttachForm(view, xGuiFormLayout::Left, 0.005f);
        form->AttachForm(view, xGuiFormLayout::Right, 0.005f);
        // The view's bottom edge follows the Close button, so the button keeps its fixed size at
        // the bottom and the view takes the rest.
        form->AttachWidget(view, xGuiFormLayout::Bottom, close, 0.005f);
        view->OnShow();
        this->refTextView = view;
        ks->PopCwd();
        // The view is filled only here, where it has just been made; headless there is no form, no
        // view and nothing to fill.
        this->FillView();
    }
    this->UpdateLayout(this->GetRect());
}

void xGuiTextWindow::FillView()
{
    // Assumes OnShow has already set refTextView.
    xGuiTextView* view = this->refTextView.get_unsafe();
    // BeginAppend and EndAppend bracket the whole refill, and every path below reaches EndAppend.
    view->BeginAppend();
    if (this->fileName.IsEmpty()) {
        view->AppendLine("No filename!");
    } else {
        xFile* file = xKernelServer::Instance()->GetFileServer()->NewFileObject();
        if (file->Open(this->fileName.Get(), "r")) {
            char line[1024];
            for (;;) {
                // A line longer than the buffer comes in pieces, each
                // reported as false: only an empty read ends the file.
                const bool whole = file->GetS(line, sizeof(line));
                const size_t len = strlen(line);
                // A false result with text in the buffer is part of a long line and is still
                // appended.
                if (!whole && (0 == len)) break;
                // Files written on other systems end their lines in CR LF.
                if ((len > 0) && ('\r' == line[len - 1])) line[len - 1] = 0;
                view->AppendLine(line);
            }
            file->Close();
        } else {
            xString msg;
            // The %.1000s precision caps the file name at 1000 characters in the message.
            msg.Format("Could not open text file '%.1000s'!", this->fileName.Get());
            view->AppendLine(msg.Get());
        }
        // The file object is released whether or not Open succeeded, since NewFileObject made it
        // in both cases.
        file->Release();
    }
    view->EndAppend();
}

void xGuiTextWindow::OnHide()
{
    // The parts are released before the base hides, and the next OnShow builds them again.
    xGuiReleasePart(this->refTextView);
    xGuiReleasePart(this->refCloseButton);
    xGuiClientWindow::OnHide();
}

void xGuiTextWindow::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* from = event.GetWidget();
    // Only a button-up from this window's own Close button closes it; every event still goes on to
    // the base class afterwards.
    if (from && (xGuiEvent::ButtonUp == event.GetType()) && (from == this->refCloseButton.get_unsafe())) {
        this->Close();
    }
    xGuiClientWindow::OnEvent(event);
}
