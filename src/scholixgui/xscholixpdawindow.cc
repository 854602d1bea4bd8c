//------------------------------------------------------------------------------
//  xScholixPdaWindow
//------------------------------------------------------------------------------
#include "scholixgui/xscholixpdawindow.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "koval/xkovalserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/flow/game.h"
#include "scholixgui/scholixapplication.h"
#include "scholixgui/xscholixcontrolmenu.h"
#include "pdapixels.h"

// Presents a modal, fixed-size PDA window that pauses the running game while shown and switches
// between content widgets in its screen area. OnShow takes over the pause from any sibling PDA,
// builds a column of buttons and the content widgets under itself, then shows a start widget or
// begins archive mode. OnEvent and OnKeyUp turn button releases and Escape into ShowWidget or
// ClosePda calls. In archive mode OnFrame opens a script page one frame later, and whenever a page
// closes it reads that page's variables to pick a widget or close. ClosePda and OnHide resume the
// game only when holdsPause says this window took the pause.
X_IMPLEMENT_CLASS_NOCMDS(xScholixPdaWindow, "xguiclientwindow");

namespace {

// One entry per button, indexed by the button enum. brushes[0] also gives the button's size in
// OnShow.
struct ButtonDesc {
    const char* name;
    const char* brushes[3];  // default, pressed, highlight
    const char* tooltip;
};

// In the order of the column, top to bottom.
const ButtonDesc Buttons[xScholixPdaWindow::NumButtons] = {
    {"closeButton", {"pda_power_button_n", "pda_power_button_p", "pda_power_button_h"}, "close"},
    {"CommunicationButton", {"pda_com_button_n", "pda_com_button_p", "pda_com_button_h"}, "communication"},
    {"BalanceButton", {"pda_balance_button_n", "pda_balance_button_p", "pda_balance_button_h"}, "balance"},
    {"ProductsButton", {"pda_statistic_button_n", "pda_statistic_button_p", "pda_statistic_button_h"}, "products"},
    {"GraphButton", {"pda_graph_button_n", "pda_graph_button_p", "pda_graph_button_h"}, "graph"},
};

struct WidgetDesc {
    const char* name;
    const char* className;
};

// Indexed by the widget enum: refWidgets[i] and calls such as ShowWidget(BalanceWidget) rely on
// this order matching the enum values.
const WidgetDesc Widgets[xScholixPdaWindow::NumWidgets] = {
    {"balanceWidget", "xscholixbalancewidget"},
    {"productsWidget", "xscholixproductswidget"},
    {"graphWidget", "xscholixgraphwidget"},
    {"communicationWidget", "xscholixcommunicationwidget"},
};

// The page variables in the order they are acted on; the last show wins.
const struct {
    // Only a value of exactly 1 acts. Unreadable variables and any other value are skipped.
    const char* name;
    int widget;  // -1: close the PDA
} PageVariables[] = {
    {"nShowBilanz", xScholixPdaWindow::BalanceWidget},
    {"nShowProdukte", xScholixPdaWindow::ProductsWidget},
    {"nShowGraph", xScholixPdaWindow::GraphWidget},
    {"nPDAClose", -1},
    {"nShowCommunication", xScholixPdaWindow::CommunicationWidget},
};

// These are in pixel units. OnShow multiplies them by the layout's pixel size, e.g. the column's
// left edge is 568.32 * px.x.
const float ButtonColumnLeft = 568.32f;
const float ButtonColumnTop = 130.56f;
const float ContentRect[4] = {34.816f, 29.184f, 544.816f, 429.184f};

// Null when there is no game or it is not open. Pause handling is then skipped.
Game* CurrentGame() { return (Game::HasInstance() && Game::Instance()->IsOpen()) ? Game::Instance() : nullptr; }

// Falls back to the key itself when no locale server exists.
const char* LocaleText(const char* key)
{
    return xLocaleServer::HasInstance() ? xLocaleServer::Instance()->GetLocaleText(key) : key;
}

}  // namespace

// Top-left corner of the window. OnShow adds the background brush size to it to get the
// bottom-right corner.
xScholixPdaWindow::xScholixPdaWindow() : position(0.1f, 0.1f)
{
}

xScholixPdaWindow::~xScholixPdaWindow()
{
}

namespace {
// The widget an opener asked to start on, the messages when it named none.
int StartWidget(int initialWidget)
{
    // Any value out of range, e.g. -1 or NumWidgets, yields CommunicationWidget.
    return (initialWidget >= 0 && initialWidget < xScholixPdaWindow::NumWidgets)
               ? initialWidget
               : (int)xScholixPdaWindow::CommunicationWidget;
}
}  // namespace

void xScholixPdaWindow::ShowWidget(int i)
{
    x_assert2(i >= 0 && i < NumWidgets, "i >= 0 && i < NumWidgets");
    // Hiding every widget first keeps at most one content widget visible.
    this->HideWidgets();
    xGuiWidget* w = this->refWidgets[i].get_unsafe();
    // A widget class not registered yet was logged when the PDA was built.
    if (!w) return;
    xGuiPixelLayout pixels;
    w->Show();
    // ReadPageVariables reads this flag to decide whether it must fall back to a start widget.
    this->widgetChosen = true;
}

void xScholixPdaWindow::HideWidgets()
{
    for (int i = 0; i < NumWidgets; i++) {
        xGuiWidget* w = this->refWidgets[i].get_unsafe();
        if (w && w->IsShown()) w->Hide();
    }
}

void xScholixPdaWindow::OnShow()
{
    // OnShow must not run on a window that is already shown.
    x_assert2(!this->IsShown(), "!this->IsShown()");
    xGuiServer* gui = xGuiServer::Instance();
    xGuiPixelLayout pixels;
    // A PDA that this one replaces goes without its own close: the pause it
    // took passes to this one, or the game would stay frozen after both.
    const bool inherited = this->TakePauseFromOthers();
    // The siblings' holdsPause flags are cleared before DismissOtherInstances runs. A replaced
    // sibling's ReleasePause then finds its flag false and does not unpause.
    this->DismissOtherInstances();

    if (Game* game = CurrentGame()) {
        // Game not paused: this window pauses it and holds the pause. Paused by a replaced PDA:
        // the pause is inherited, gameWasPaused is false and holdsPause is true. Paused by
        // anything else: gameWasPaused is true and holdsPause is false, so closing leaves the game
        // paused.
        this->gameWasPaused = game->IsPaused() && !inherited;
        if (!game->IsPaused()) game->TogglePause();
        this->holdsPause = !this->gameWasPaused;
    } else {
        // Without an open game there is no pause to release later.
        this->gameWasPaused = true;
        this->holdsPause = false;
    }

    this->SetClientBorder(vector4(0.0f, 0.0f, 0.0f, 0.0f));
    const vector2 bg = gui->ComputeScreenSpaceBrushSize("pdabg");
    this->SetDefaultBrush("pdabg");
    this->SetMovable(false);
    this->SetTitleBar(false);
    this->SetCloseButton(false);
    this->SetResizable(false);
    this->SetModal(true);
    // The window is the background brush's size placed at position. Setting min and max to that
    // size fixes it.
    this->SetRect(xGuiRect(this->position.x, this->position.y, this->position.x + bg.x, this->position.y + bg.y));
    this->SetMinSize(bg);
    this->SetMaxSize(bg);
    xGuiClientWindow::OnShow();
    // Without a skin (a headless run that loaded none) there is nothing to
    // measure or draw: the PDA still pauses the game and closes as usual.
    if (!gui->GetSkin()) {
        x_printf("xScholixPdaWindow: no skin, the PDA shows empty\n");
        if (this->archiveMode) this->StartArchive();
        this->OnObtainFocus();
        return;
    }

    xKernelServer* ks = xKernelServer::Instance();
    // New creates the buttons and widgets as children of this window until PopCwd. The skin-less
    // return above happens before the push, so the stack stays balanced.
    ks->PushCwd(this);
    const vector2 px = pixels.PixelSize();
    const vector2 balanceSize = gui->ComputeScreenSpaceBrushSize(Buttons[BalanceButton].brushes[0]);
    const float left = ButtonColumnLeft * px.x;
    float top = ButtonColumnTop * px.y;
    for (int i = 0; i < NumButtons; i++) {
        const ButtonDesc& d = Buttons[i];
        auto* button = static_cast<xGuiWidget*>(ks->New("xguibutton", d.name));
        x_assert2(button, "button");
        // The products and graph buttons take the balance button's size instead of their own
        // brush's size.
        const vector2 size = (ProductsButton == i || GraphButton == i) ? balanceSize
                                                                       : gui->ComputeScreenSpaceBrushSize(d.brushes[0]);
        button->SetDefaultBrush(d.brushes[0]);
        button->SetPressedBrush(d.brushes[1]);
        button->SetHighlightBrush(d.brushes[2]);
        button->SetTooltip(LocaleText(d.tooltip));
        button->SetRect(xGuiRect(left, top, left + size.x, top + size.y));
        // Buttons stack without gaps: each button's top is the previous button's bottom.
        top += size.y;
        button->OnShow();
        this->refButtons[i] = button;
    }
    const xGuiRect content(ContentRect[0] * px.x, ContentRect[1] * px.y, ContentRect[2] * px.x,
                           ContentRect[3] * px.y);
    for (int i = 0; i < NumWidgets; i++) {
        const WidgetDesc& d = Widgets[i];
        // A missing class is logged and its slot stays empty. ShowWidget returns early for an
        // empty slot.
        if (!ks->FindClass(d.className)) {
            x_printf("xScholixPdaWindow: no widget class '%s'\n", d.className);
            continue;
        }
        auto* widget = static_cast<xGuiWidget*>(ks->New(d.className, d.name));
        if (!widget) continue;
        widget->SetRect(content);
        this->refWidgets[i] = widget;
    }

    // In archive mode no widget is shown yet. One appears when the archive page closes, through
    // ReadPageVariables, or at once if the page cannot open.
    if (this->archiveMode) this->StartArchive();
    else this->ShowWidget(StartWidget(this->initialWidget));
    ks->PopCwd();
    this->OnObtainFocus();
}

void xScholixPdaWindow::StartArchive()
{
    // skipFrame makes OnFrame wait one frame before opening the page. widgetChosen is reset so the
    // page's variables can fall back to a start widget if they choose none.
    this->skipFrame = true;
    this->archivePageOpened = false;
    this->widgetChosen = false;
    if (GameMaster::HasInstance()) GameMaster::Instance()->NotifyReadCommunicationByPage(this->archiveTargetPage);
}

void xScholixPdaWindow::ReadPageVariables()
{
    // Without a script server there are no variables and no fallback widget either.
    if (!xKovalServer::HasInstance()) return;
    xKovalServer* koval = xKovalServer::Instance();
    for (const auto& v : PageVariables) {
        int value = 0;
        if (!koval->GetVariable(v.name, value) || (1 != value)) continue;
        if (v.widget < 0) this->ClosePda();
        else this->ShowWidget(v.widget);
    }
    // A page closed without choosing a widget (its answer asked for none,
    // or it was closed unanswered) would leave the PDA an empty face: show
    // the messages, where the player came from.
    if (this->IsClosing() || this->widgetChosen) return;
    this->ShowWidget(StartWidget(this->initialWidget));
}

void xScholixPdaWindow::OnFrame()
{
    xGuiHold hold(this);
    xKovalServer* koval = xKovalServer::HasInstance() ? xKovalServer::Instance() : nullptr;
    // This is edge detection: ReadPageVariables runs once, on the first frame after a page that
    // was open has closed.
    if (koval && koval->IsPageOpen()) {
        this->pageWasOpen = true;
    } else if (this->pageWasOpen) {
        this->pageWasOpen = false;
        this->ReadPageVariables();
    }
    if (this->archiveMode) {
        if (this->skipFrame) {
            this->skipFrame = false;
        } else if (!this->archivePageOpened) {
            // Archive mode requires a positive target page.
            x_assert2(this->archiveTargetPage > 0, "this->archiveTargetPage > 0");
            this->archivePageOpened = true;
            if (koval) {
                x_assert2(!koval->IsPageOpen(), "!xKovalServer::Instance()->IsPageOpen()");
                koval->OpenPage(this->archiveTargetPage);
            }
            // Without a content instance the page "opens" but nothing is
            // shown: do not wait for variables that never come, show the
            // communication widget at once.
            if (koval && koval->IsPageOpen()) this->pageWasOpen = true;
            else this->ShowWidget(CommunicationWidget);
        }
    }
    xGuiClientWindow::OnFrame();
}

void xScholixPdaWindow::OnEvent(const xGuiEvent& event)
{
    xGuiHold hold(this);
    if (xGuiEvent::ButtonUp == event.GetType()) {
        const xGuiWidget* w = event.GetWidget();
        // The released widget is matched by pointer against the button refs. Events from other
        // widgets only reach the base class.
        if (w == this->refButtons[CloseButton].get_unsafe()) this->ClosePda();
        else if (w == this->refButtons[CommunicationButton].get_unsafe()) this->ShowWidget(CommunicationWidget);
        else if (w == this->refButtons[BalanceButton].get_unsafe()) this->ShowWidget(BalanceWidget);
        else if (w == this->refButtons[ProductsButton].get_unsafe()) this->ShowWidget(ProductsWidget);
        else if (w == this->refButtons[GraphButton].get_unsafe()) this->ShowWidget(GraphWidget);
    }
    xGuiClientWindow::OnEvent(event);
}

bool xScholixPdaWindow::OnKeyUp(int keyCode)
{
    xGuiHold hold(this);
    // Escape closes the PDA, but the key is still passed to the base class.
    if (EscapeKey == keyCode) this->ClosePda();
    return xGuiClientWindow::OnKeyUp(keyCode);
}

bool xScholixPdaWindow::TakePauseFromOthers()
{
    xRoot* parent = this->GetParent();
    if (!parent) return false;
    bool taken = false;
    for (xRoot* c = parent->GetHead(); c; c = c->GetSucc()) {
        // Only siblings of the same class under the same parent give up their pause.
        if ((c == this) || (c->GetClass() != this->GetClass())) continue;
        auto* other = static_cast<xScholixPdaWindow*>(c);
        if (other->holdsPause) {
            other->holdsPause = false;
            taken = true;
        }
    }
    return taken;
}

void xScholixPdaWindow::ReleasePause()
{
    // Only a window that took the pause resumes the game. After the first call the flag is false,
    // so repeated calls do nothing.
    if (!this->holdsPause) return;
    this->holdsPause = false;
    if (Game* game = CurrentGame()) {
        // The IsPaused check ensures the toggle can only unpause.
        if (game->IsPaused()) game->TogglePause();
    }
}

void xScholixPdaWindow::ClosePda()
{
    // Guards against a second close, e.g. Escape and the power button in the same session.
    if (this->IsClosing()) return;
    this->ReleasePause();
    this->Close();
    // An archive PDA opened from a script page returns to that page by asking the control menu to
    // open originPage. The menu is asserted to exist.
    if (this->archiveMode && (this->originPage > 0)) {
        this->fadeOutTime = 0.0;
        auto* controlMenu = static_cast<xScholixControlMenu*>(
            xGuiServer::Instance()->FindWindowByClass("xscholixcontrolmenu", nullptr));
        x_assert2(controlMenu, "controlmenu");
        controlMenu->RequestKovalPage(this->originPage);
    }
}

void xScholixPdaWindow::OnHide()
{
    xGuiHold hold(this);
    this->HideWidgets();
    // Releasing the parts makes the next OnShow build fresh buttons and widgets.
    for (auto& ref : this->refWidgets) xGuiReleasePart(ref);
    for (auto& ref : this->refButtons) xGuiReleasePart(ref);
    // Gone without its own close (released by a script or the GUI, not
    // replaced by another PDA): the game must not stay frozen behind it.
    // Away from the running game (the analysis after the level) nothing
    // is resumed.
    if (!ScholixApplication::Get() || (ScholixApplication::GameState == ScholixApplication::Get()->GetState())) {
        this->ReleasePause();
    }
    // The flag is cleared even when the pause was not released, so no later call resumes the game.
    this->holdsPause = false;
    xGuiClientWindow::OnHide();
}
