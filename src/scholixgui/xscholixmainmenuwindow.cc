//------------------------------------------------------------------------------
//  xScholixMainMenuWindow
//------------------------------------------------------------------------------
#include "scholixgui/xscholixmainmenuwindow.h"
#include "fullscreen.h"
#include "guitext.h"
#include "gui/xguievent.h"
#include "gui/xguimessagebox.h"
#include "gui/xguiserver.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "misc/xprefserver.h"
#include "scholixgui/scholixapplication.h"

X_IMPLEMENT_CLASS_NOCMDS(xScholixMainMenuWindow, "xguiclientwindow");

using scholixgui::Text;

namespace {

// The first button's top, below the form's top, and the gap between two
// buttons.
const float FirstButtonTop = 0.275f;
const float ButtonGap = 0.01f;

} // namespace

xScholixMainMenuWindow::xScholixMainMenuWindow()
{
    // Half a second to fade in and half a second to fade out.
    this->SetFadeTimes(0.5, 0.5);
}

xScholixMainMenuWindow::~xScholixMainMenuWindow()
{
}

// Looks up the preference server by path and reads its "kee" flag; a missing or unopenable store
// gives false. It opens the store only when it is closed, and closes only what it opened. The new
// game window calls it too, to choose which map button blinks.
bool xScholixMainMenuWindow::ReadOutroSeen()
{
    xRoot* o = xKernelServer::Instance()->Lookup("/sys/servers/pref");
    xPrefServer* pref = (o && o->IsA("xprefserver")) ? static_cast<xPrefServer*>(o) : nullptr;
    if (!pref) {
        x_printf("xScholixMainMenuWindow: no preference store, the outro counts as not seen\n");
        return false;
    }
    // Someone else's open session is left as it was.
    const bool wasOpen = pref->IsOpen();
    if (!wasOpen && !pref->Open()) {
        x_printf("xScholixMainMenuWindow: the preference store does not open, the outro counts as not seen\n");
        return false;
    }
    const bool seen = pref->ReadBool("kee");
    if (!wasOpen) pref->Close();
    return seen;
}

// The skin is required because NewButton and OnShow read colours and brush sizes from it.
bool xScholixMainMenuWindow::CanShow(xString& why) const
{
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->GetSkin()) {
        why = "xScholixMainMenuWindow: no skin";
        return false;
    }
    return true;
}

// Builds one large text button under the current working object, so it must run between OnShow's
// PushCwd and PopCwd. With a form, its left edge sits at 0.1; the first button's top is
// FirstButtonTop below the form's top, and each later one is ButtonGap below the widget passed as
// above.
xGuiTextButton* xScholixMainMenuWindow::NewButton(const char* name, const char* textId, const vector2& size,
                                                  xGuiWidget* above)
{
    xGuiServer* gui = xGuiServer::Instance();
    xGuiFormLayout* form = this->GetFormLayout();
    xGuiTextButton* b = static_cast<xGuiTextButton*>(xKernelServer::Instance()->New("xguitextbutton", name));
    x_assert(b);
    b->SetText(Text(textId));
    b->SetFont("FontLarge");
    b->SetDefaultBrush("buttonlarge_n");
    b->SetPressedBrush("buttonlarge_p");
    b->SetHighlightBrush("buttonlarge_h");
    b->SetColor(gui->GetSkin()->GetColor(xGuiSkin::ButtonTextColor));
    // Equal minimum and maximum sizes fix every button at the given size.
    b->SetMinSize(size);
    b->SetMaxSize(size);
    if (form) {
        form->AttachPos(b, xGuiFormLayout::Left, 0.1f);
        if (above) form->AttachWidget(b, xGuiFormLayout::Top, above, ButtonGap);
        else form->AttachForm(b, xGuiFormLayout::Top, FirstButtonTop);
    }
    b->Show();
    return b;
}

void xScholixMainMenuWindow::OnShow()
{
    xGuiServer* gui = xGuiServer::Instance();
    x_assert2(gui->GetSkin(), "skin");
    scholixgui::MakeFullScreen(this, "bgmain");
    xGuiClientWindow::OnShow();

    xKernelServer* ks = xKernelServer::Instance();
    xGuiFormLayout* form = this->GetFormLayout();
    // The buttons are made inside the form layout so that its attachments can place them; without
    // a form they go into the window itself.
    ks->PushCwd(form ? static_cast<xRoot*>(form) : this);
    // All buttons take one size, read from this brush.
    const vector2 size = gui->ComputeScreenSpaceBrushSize("btn_mainmenu_n");
    xGuiTextButton* b = this->NewButton("NewGameButton", "start game", size, nullptr);
    this->refNewGameButton = b;
    b = this->NewButton("LoadGameButton", "load game", size, b);
    this->refLoadGameButton = b;
    b = this->NewButton("OptionsButton", "preferences", size, b);
    this->refOptionsButton = b;
    b = this->NewButton("HiscoreButton", "hall of fame", size, b);
    this->refHiscoreButton = b;
    // Read at every showing: the outro may have been seen since the last.
    if (ReadOutroSeen()) {
        // Made only when the outro has been seen; because b then points at it, the exit button
        // stacks under it, and otherwise under the hall of fame button.
        b = this->NewButton("ExtroButton", "show extro sequence", size, b);
        this->refExtroButton = b;
    }
    b = this->NewButton("ExitButton", "exit", size, b);
    this->refExitButton = b;
    ks->PopCwd();
    // Lays out the new buttons in the window's current rectangle.
    this->UpdateLayout(this->GetRect());
}

// Each button is released on hiding, and OnShow builds them anew; the quit box is released only
// while its reference is still valid.
void xScholixMainMenuWindow::OnHide()
{
    xGuiReleasePart(this->refNewGameButton);
    xGuiReleasePart(this->refLoadGameButton);
    xGuiReleasePart(this->refHiscoreButton);
    xGuiReleasePart(this->refOptionsButton);
    xGuiReleasePart(this->refExitButton);
    xGuiReleasePart(this->refExtroButton);
    if (this->refQuitMsgBox.isvalid()) this->refQuitMsgBox->Release();
    xGuiClientWindow::OnHide();
}

void xScholixMainMenuWindow::OnFrame()
{
    if (ScholixApplication::Get()) {
        ScholixApplication* app = ScholixApplication::Get();
        // A non-empty startup file is loaded on the menu's next frame, without any button being
        // pressed.
        if (app->GetStartupFile() && app->GetStartupFile()[0]) {
            // Cleared first: the load runs frames of its own (the loading
            // screen), and the file is loaded once whatever happens.
            const xString file(app->GetStartupFile());
            app->SetStartupFile("");
            app->GameLoad(file.Get(), true);
        }
    }
    xGuiClientWindow::OnFrame();
}

// Closes the menu before changing the application state; without an application it only closes.
void xScholixMainMenuWindow::RequestState(int state)
{
    this->Close();
    if (ScholixApplication* app = ScholixApplication::Get()) app->SetState(state);
}

// Returns null and shows nothing when the class is not registered; a window derived from
// xguiwindow is made modal, and any other widget is only shown.
xGuiWidget* xScholixMainMenuWindow::OpenModal(const char* className)
{
    if (!xKernelServer::Instance()->FindClass(className)) {
        x_printf("xScholixMainMenuWindow: window class '%s' is not registered, no window\n", className);
        return nullptr;
    }
    xGuiWidget* w = xGuiServer::Instance()->NewWindow(className, false);
    if (w->IsA("xguiwindow")) static_cast<xGuiWindow*>(w)->SetModal(true);
    w->Show();
    return w;
}

void xScholixMainMenuWindow::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* w = event.GetWidget();
    const int type = event.GetType();
    // Tested before the button cases: only the quit box's DialogOk ends the game, and the box's
    // other events match no button and fall through to the base class.
    if (w && this->refQuitMsgBox.isvalid() && w == this->refQuitMsgBox.get_unsafe() &&
        xGuiEvent::DialogOk == type) {
        this->RequestState(ScholixApplication::Quit);
    } else if (w && xGuiEvent::Action == type) {
        if (w == this->refNewGameButton.get_unsafe()) {
            this->RequestState(ScholixApplication::SinglePlayer);
        } else if (w == this->refLoadGameButton.get_unsafe()) {
            this->OpenModal("xscholixloadgamedialog");
        } else if (w == this->refHiscoreButton.get_unsafe()) {
            this->RequestState(ScholixApplication::HighscoreList);
        } else if (this->refExtroButton.isvalid() && w == this->refExtroButton.get_unsafe()) {
            this->RequestState(ScholixApplication::Extro);
        } else if (w == this->refOptionsButton.get_unsafe()) {
            this->OpenModal("xscholixoptionswindow");
        } else if (w == this->refExitButton.get_unsafe()) {
            // Exit does not quit at once: it opens a modal OkCancel box, and only that box's
            // DialogOk, handled above, requests Quit.
            xGuiMessageBox* box =
                static_cast<xGuiMessageBox*>(xGuiServer::Instance()->NewWindow("xguimessagebox", false));
            box->SetMessageText(Text("quit scholix?"));
            box->SetOkText(Text("ok"));
            box->SetCancelText(Text("cancel"));
            box->SetTitleBar(false);
            box->SetButtons(xGuiMessageBox::OkCancel);
            box->SetDefaultBrush("bg300x150");
            box->SetModal(true);
            this->refQuitMsgBox = box;
            box->Show();
        }
    }
    // The base class receives every event, handled or not.
    xGuiClientWindow::OnEvent(event);
}
