//------------------------------------------------------------------------------
//  xGuiIngameMenu
//------------------------------------------------------------------------------
#include "scholixgui/xguiingamemenu.h"
#include "plaintitle.h"
#include "gamebox.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "kernel/xkernelserver.h"
#include "scholix/economy/ticker.h"
#include "scholix/flow/game.h"
#include "gui/xguitextview.h"
#include "scholixgui/xnewgamemessagebox.h"
#include "scholixgui/xquitgamemessagebox.h"
#include "scholixgui/xscholixsavegamedialog.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiIngameMenu, "xguiclientwindow");

// The running game, or null (no game open).
static Game* RunningGame()
{
    // A game that exists but is not open counts as no game.
    return (Game::HasInstance() && Game::Instance()->IsOpen()) ? Game::Instance() : nullptr;
}

xGuiIngameMenu::xGuiIngameMenu() : wasPaused(false)
{
}

xGuiIngameMenu::~xGuiIngameMenu()
{
}

bool xGuiIngameMenu::CanShow(xString& why) const
{
    // Both NewButton and OnShow read the skin, so showing without one is refused here.
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->GetSkin()) {
        why = "the in-game menu needs the GUI server's current skin";
        return false;
    }
    return xGuiClientWindow::CanShow(why);
}

xGuiTextButton* xGuiIngameMenu::NewButton(const char* name, const char* localeId, const vector2& size)
{
    // The button is created in the kernel's current directory, so callers must have pushed the
    // form first, as OnShow does.
    xGuiSkin* skin = xGuiServer::Instance()->GetSkin();
    auto* btn = static_cast<xGuiTextButton*>(xKernelServer::Instance()->New("xguitextbutton", name));
    x_assert2(btn, name);
    btn->SetText(scholixgui::Text(localeId));
    btn->SetFont("FontLarge");
    btn->SetAlignment(xGuiTextLabel::AlignCenter);
    btn->SetDefaultBrush("buttonlarge_n");
    btn->SetPressedBrush("buttonlarge_p");
    btn->SetHighlightBrush("buttonlarge_h");
    // Minimum equal to maximum fixes the button at exactly the size given.
    btn->SetMinSize(size);
    btn->SetMaxSize(size);
    btn->SetColor(skin->GetColor(xGuiSkin::ButtonTextColor));
    return btn;
}

void xGuiIngameMenu::OnShow()
{
    Game* game = RunningGame();
    // With no game, wasPaused counts as true, so Continue never unpauses. A game that was already
    // paused stays paused after the menu closes.
    this->wasPaused = game ? game->IsPaused() : true;
    if (game && !this->wasPaused) game->SetPaused(true);

    // OnHide releases all six buttons, so a show that follows a hide starts with none.
    x_assert(!this->refResumeButton.isvalid());
    x_assert(!this->refQuitButton.isvalid());
    x_assert(!this->refOptionsButton.isvalid());
    x_assert(!this->refLoadButton.isvalid());
    x_assert(!this->refSaveButton.isvalid());
    x_assert(!this->refNewGameButton.isvalid());
    xGuiServer* gui = xGuiServer::Instance();
    x_assert2(gui->GetSkin(), "skin");

    this->SetMovable(false);
    this->SetResizable(false);
    this->SetCloseButton(false);
    // The menu covers the whole unit rect and cannot be moved, resized or closed by a button; only
    // Continue closes it.
    this->SetRect(xGuiRect(0.0f, 0.0f, 1.0f, 1.0f));
    this->SetModal(true);
    this->SetMinSize(vector2(1.0f, 1.0f));
    this->SetMaxSize(vector2(1.0f, 1.0f));
    xGuiClientWindow::OnShow();
    // The client window's showing sets a minimum size of its own.
    this->SetMinSize(vector2(1.0f, 1.0f));
    this->SetMaxSize(vector2(1.0f, 1.0f));
    this->SetDefaultBrush("blackbg");
    scholixgui::ClearTitleBarBrushes(this);
    this->SetTitle("");

    xGuiFormLayout* form = this->GetFormLayout();
    x_assert(form);
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(form);
    // All buttons get the measured size of the normal large-button brush.
    const vector2 size = gui->ComputeScreenSpaceBrushSize("buttonlarge_n");
    struct Row {
        const char* name;
        const char* localeId;
        float gap;
        xRef<xGuiTextButton>* ref;
    };
    // Stacked top to bottom. The first gap is measured from the top of the form; each later gap is
    // measured from the button above.
    const Row rows[] = {
        {"resumeButton", "continue game", 0.15f, &this->refResumeButton},
        {"newgameButton", "new game", 0.01f, &this->refNewGameButton},
        {"loadgameButton", "load game", 0.01f, &this->refLoadButton},
        {"savegameButton", "save game", 0.01f, &this->refSaveButton},
        {"optionsButton", "preferences", 0.01f, &this->refOptionsButton},
        {"quitButton", "exit", 0.02f, &this->refQuitButton},
    };
    xGuiTextButton* above = nullptr;
    for (const Row& row : rows) {
        xGuiTextButton* btn = this->NewButton(row.name, row.localeId, size);
        form->AttachPos(btn, xGuiFormLayout::HCenter, 0.5f);
        if (above) form->AttachWidget(btn, xGuiFormLayout::Top, above, row.gap);
        else form->AttachForm(btn, xGuiFormLayout::Top, row.gap);
        btn->OnShow();
        *row.ref = btn;
        above = btn;
    }
    ks->PopCwd();
    this->UpdateLayout(this->GetRect());
}

bool xGuiIngameMenu::Render()
{
    if (!xGuiClientWindow::Render()) return false;
    // The shade dims the ticker's lines to 2 or 3:1 against their outline,
    // too little for small text; drawn again above it (and below the
    // dialogs and boxes the menu opens, which come after it) they keep
    // their own contrast.
    xGuiTextView* ticker = Ticker::HasInstance() ? Ticker::Instance()->GetTextView() : nullptr;
    if (!ticker) return true;
    xGuiServer* gui = xGuiServer::Instance();
    // Only where it shows below the shade: a hidden control bar keeps it.
    for (xRoot* w = ticker; w && w != gui->GetRootWindowPointer(); w = w->GetParent()) {
        if (!w->IsA("xguiwidget") || !static_cast<xGuiWidget*>(w)->IsShown()) return true;
    }
    const vector4 saved = gui->GetGlobalColor();
    // The global color and the rendering widget are restored afterwards, so the rest of the frame
    // draws as before.
    gui->SetGlobalColor(this->GetWindowColor());
    gui->SetRenderingWidget(ticker);
    ticker->Render();
    gui->SetRenderingWidget(this);
    gui->SetGlobalColor(saved);
    return true;
}

void xGuiIngameMenu::OnHide()
{
    // All six are released so the asserts in the next OnShow hold.
    xGuiReleasePart(this->refResumeButton);
    xGuiReleasePart(this->refNewGameButton);
    xGuiReleasePart(this->refLoadButton);
    xGuiReleasePart(this->refSaveButton);
    xGuiReleasePart(this->refOptionsButton);
    xGuiReleasePart(this->refQuitButton);
    xGuiClientWindow::OnHide();
}

void xGuiIngameMenu::OnFrame()
{
    // Whatever resumed the game meanwhile (a script, a key) is undone.
    Game* game = RunningGame();
    // Skipped while closing, so that Continue's unpause is not undone during the frames the close
    // takes.
    if (!this->IsClosing() && game && !game->IsPaused()) game->SetPaused(true);
    // The menu stays open behind the dialogs and boxes it opens, but its
    // buttons give way to them: they would show round a dialog's edges
    // ("Spiel fortsetzen" above the save dialog) and look clickable.
    bool covered = false;
    // Only windows after this one in the sibling list are checked. Any one that is shown, modal
    // and not closing covers the menu.
    for (xRoot* c = this->GetSucc(); c && !covered; c = c->GetSucc()) {
        if (!c->IsA("xguiwindow")) continue;
        const xGuiWindow* w = static_cast<const xGuiWindow*>(c);
        covered = w->IsShown() && w->IsModal() && !w->IsClosing();
    }
    xRef<xGuiTextButton>* const buttons[] = {&this->refResumeButton, &this->refNewGameButton,
                                             &this->refLoadButton,   &this->refSaveButton,
                                             &this->refOptionsButton, &this->refQuitButton};
    for (xRef<xGuiTextButton>* ref : buttons) {
        if (!ref->isvalid()) continue;
        xGuiTextButton* b = ref->get_unsafe();
        // Show and Hide are called only when the state has to change.
        if (covered && b->IsShown()) b->Hide();
        else if (!covered && !b->IsShown()) b->Show();
    }
    xGuiClientWindow::OnFrame();
}

void xGuiIngameMenu::Continue()
{
    // A second Escape, or a click during the close, does nothing.
    if (this->IsClosing()) return;
    Game* game = RunningGame();
    if (game && !this->wasPaused) game->SetPaused(false);
    this->Close();
}

bool xGuiIngameMenu::OnKeyUp(int keyCode)
{
    // Escape continues the game, and the base class still sees the key.
    if (EscapeKey == keyCode) this->Continue();
    return xGuiClientWindow::OnKeyUp(keyCode);
}

void xGuiIngameMenu::OnEvent(const xGuiEvent& event)
{
    if (xGuiEvent::ButtonUp == event.GetType()) {
        xGuiWidget* w = event.GetWidget();
        xGuiServer* gui = xGuiServer::Instance();
        // The check on w keeps a null widget from matching a button reference that is null.
        if (w == this->refResumeButton.get_unsafe() && w) {
            this->Continue();
        } else if (w == this->refNewGameButton.get_unsafe() && w) {
            // The new-game and quit boxes are given this menu. The load and options windows open
            // modal, which makes OnFrame hide the buttons.
            auto* box = static_cast<xNewGameMessageBox*>(gui->NewWindow("xnewgamemessagebox", true));
            box->SetMenuWindow(this);
        } else if (w == this->refLoadButton.get_unsafe() && w) {
            auto* box = static_cast<xGuiWindow*>(gui->NewWindow("xloadgamemessagebox", false));
            box->SetModal(true);
            box->Show();
        } else if (w == this->refSaveButton.get_unsafe() && w) {
            scholixgui::OpenDialogAt<xScholixSaveGameDialog>("xscholixsavegamedialog", 0.285f, 0.25f);
        } else if (w == this->refOptionsButton.get_unsafe() && w) {
            auto* options = static_cast<xGuiWindow*>(gui->NewWindow("xscholixoptionswindow", false));
            options->SetModal(true);
            options->Show();
        } else if (w == this->refQuitButton.get_unsafe() && w) {
            auto* box = static_cast<xQuitGameMessageBox*>(gui->NewWindow("xquitgamemessagebox", true));
            box->SetMenuWindow(this);
        }
    }
    // The base class receives every event, including clicks already handled above.
    xGuiClientWindow::OnEvent(event);
}
