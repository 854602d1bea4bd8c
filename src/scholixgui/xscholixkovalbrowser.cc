//------------------------------------------------------------------------------
//  xScholixKovalBrowser
//------------------------------------------------------------------------------
#include "scholixgui/xscholixkovalbrowser.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "kernel/xkernelserver.h"
#include "koval/xkovalserver.h"
#include "scholix/flow/event.h"
#include "scholix/flow/eventmanager.h"
#include <cstdlib>
#include <cstring>

// A window listing the running game's events that have a KOVAL page, and opening the selected
// event's page on the KOVAL server when Load is pressed. OnShow builds the Load button and a text
// view, fills the view from the event manager and keeps references that OnHide releases. OnEvent
// sends Load presses to LoadSelected, which reads the page number back out of the selected line's
// text.
X_IMPLEMENT_CLASS_NOCMDS(xScholixKovalBrowser, "xguiclientwindow");

// Both references are by path and resolved only when used, so with no server or no game the list
// stays empty or loading fails.
xScholixKovalBrowser::xScholixKovalBrowser() : refKovalServer("/sys/servers/koval"), refEventManager("/game/game/event")
{
}

xScholixKovalBrowser::~xScholixKovalBrowser()
{
}

void xScholixKovalBrowser::OnShow()
{
    xGuiServer* gui = xGuiServer::Instance();
    const xGuiSkin* skin = gui->GetSkin();
    xGuiClientWindow::OnShow();
    this->SetTitle("Scholix KOVAL Browser");

    xKernelServer* ks = xKernelServer::Instance();
    xGuiFormLayout* form = this->GetFormLayout();
    const vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const float gap = 0.005f;
    ks->PushCwd(form ? (xRoot*)form : (xRoot*)this);
    auto* load = static_cast<xGuiTextButton*>(ks->New("xguitextbutton", "LoadButton"));
    load->SetText("Load");
    load->SetFont("GuiSmall");
    load->SetAlignment(xGuiTextLabel::AlignCenter);
    load->SetDefaultBrush("button_n");
    load->SetPressedBrush("button_p");
    load->SetHighlightBrush("button_h");
    const vector2 size = gui->ComputeScreenSpaceBrushSize("button_n");
    load->SetMinSize(size);
    load->SetMaxSize(size);
    load->SetColor(skin ? skin->GetColor(xGuiSkin::ButtonTextColor) : white);
    auto* view = static_cast<xGuiTextView*>(ks->New("xguitextview", "TextView"));
    ks->PopCwd();
    view->SetDefaultBrush("list_background");
    view->SetHighlightBrush("list_selection");
    // The list is a field of the skin: its lines take the skin's field text.
    if (skin) view->SetTextColor(skin->GetColor(xGuiSkin::EntryTextColor));
    view->SetFont("GuiSmall");
    view->SetSelectionEnabled(true);
    view->SetSelectionIndex(-1);
    if (form) {
        form->AttachForm(load, xGuiFormLayout::Right, gap);
        form->AttachForm(load, xGuiFormLayout::Bottom, gap);
        form->AttachForm(view, xGuiFormLayout::Top, gap);
        form->AttachForm(view, xGuiFormLayout::Left, gap);
        form->AttachForm(view, xGuiFormLayout::Right, gap);
        form->AttachWidget(view, xGuiFormLayout::Bottom, load, gap);
    }
    view->BeginAppend();
    // Without a running game the list stays empty.
    if (EventManager* events = this->refEventManager.TryResolve()) {
        for (int i = 0; i < events->GetNumEvents(); i++) {
            const Event& e = events->GetEvent(i);
            // A negative page means the event has none and it is left out; a listed line looks
            // like "Quiz: ID=12".
            if (e.GetKovalPage() < 0) continue;
            xString line;
            line.Format("%s: ID=%d", e.GetName().Get(), e.GetKovalPage());
            view->AppendLine(line.Get());
        }
    }
    view->EndAppend();
    view->UpdateSlider();
    load->Show();
    view->Show();
    this->refLoadButton = load;
    this->refTextView = view;
    this->UpdateLayout(this->GetRect());
}

void xScholixKovalBrowser::OnHide()
{
    xGuiReleasePart(this->refTextView);
    xGuiReleasePart(this->refLoadButton);
    xGuiClientWindow::OnHide();
}

bool xScholixKovalBrowser::LoadSelected()
{
    xGuiTextView* view = this->refTextView.get_unsafe();
    const char* selected = view ? view->GetSelectedText() : nullptr;
    if (!selected) return false;
    // The page number is the line's last piece.
    const char* last = selected;
    for (const char* c = selected; *c; c++) {
        if (':' == *c || ' ' == *c || '=' == *c) last = c + 1;
    }
    char* end = nullptr;
    const long page = strtol(last, &end, 10);
    // Rejects a piece with no digits, trailing characters or a negative number.
    if (end == last || *end || page < 0) return false;
    xKovalServer* koval = this->refKovalServer.TryResolve();
    // Refuses while a page is already open, as well as when there is no KOVAL server.
    if (!koval || koval->IsPageOpen()) return false;
    return koval->OpenPage((int)page);
}

void xScholixKovalBrowser::OnEvent(const xGuiEvent& event)
{
    // Only Load presses are handled here; every event still goes to the base window.
    if (xGuiEvent::ButtonDown == event.GetType() && event.GetWidget() &&
        event.GetWidget() == this->refLoadButton.get_unsafe()) {
        this->LoadSelected();
    }
    xGuiClientWindow::OnEvent(event);
}
