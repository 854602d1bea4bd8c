//------------------------------------------------------------------------------
//  xArchiveWindow
//------------------------------------------------------------------------------
#include "scholixgui/xarchivewindow.h"
#include "plaintitle.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitextview.h"
#include "kernel/xkernelserver.h"
#include "scholix/flow/archivemanager.h"

X_IMPLEMENT_CLASS_NOCMDS(xArchiveWindow, "xguiclientwindow");

namespace {

// Gap between the parts and to the form's edges, in screen units.
const float Gap = 0.005f;

}  // namespace

// The archive is looked up by this path each time it is needed (Archive()), so the window works
// both before and after a game exists.
xArchiveWindow::xArchiveWindow() : refArchive("/game/game/archive")
{
}

xArchiveWindow::~xArchiveWindow()
{
}

ArchiveManager* xArchiveWindow::Archive()
{
    // Together, TryResolve and the IsA check turn a missing object, or some other object at that
    // path, into null rather than an assertion.
    xRoot* o = this->refArchive.TryResolve();
    return (o && o->IsA("archivemanager")) ? static_cast<ArchiveManager*>(o) : nullptr;
}

xGuiTextButton* xArchiveWindow::NewButton(const char* name, const char* text)
{
    auto* btn = xGuiNewDialogButton(name, text, "GuiSmall",
                                    xGuiServer::Instance()->ComputeScreenSpaceBrushSize("button_n"));
    x_assert2(btn, name);
    return btn;
}

void xArchiveWindow::OnShow()
{
    // OnShow expects OnHide to have released the parts from any earlier showing; showing twice
    // without hiding in between fails here.
    x_assert(!this->refTextView.isvalid());
    x_assert(!this->refShowButton.isvalid());
    x_assert(!this->refCloseButton.isvalid());
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    xGuiSkin* skin = gui ? gui->GetSkin() : nullptr;
    this->SetDefaultBrush("bg550x300");
    // Headless there is no brush to measure: the window keeps its size.
    const xGuiRect& r = this->GetRect();
    // With a skin, the window takes the brush's screen size: a brush of 0.5 by 0.4 units, placed
    // at the 0.3 corner, gives the rect from (0.3, 0.3) to (0.8, 0.7).
    const vector2 size = skin ? gui->ComputeScreenSpaceBrushSize("bg550x300") : vector2(r.Width(), r.Height());
    this->SetRect(xGuiRect(0.3f, 0.3f, 0.3f + size.x, 0.3f + size.y));
    this->SetModal(true);
    this->SetMovable(true);
    this->SetResizable(true);
    this->SetCloseButton(false);
    // The base OnShow builds the title bar and the form layout, so the brushes are cleared and the
    // form is fetched only after it.
    xGuiClientWindow::OnShow();
    scholixgui::ClearTitleBarBrushes(this);
    this->SetTitle("Archiv");

    xKernelServer* ks = xKernelServer::Instance();
    xGuiFormLayout* form = skin ? this->GetFormLayout() : nullptr;
    xGuiTextView* view = nullptr;
    if (form) {
        ks->PushCwd(form);
        xGuiTextButton* show = this->NewButton("LoadButton", "Anzeigen");
        // The show button anchors the bottom-right corner, the close button sits to its left, and
        // the text view fills the space above them, so the view's bottom follows the show button's
        // top.
        form->AttachForm(show, xGuiFormLayout::Right, Gap);
        form->AttachForm(show, xGuiFormLayout::Bottom, Gap);
        show->OnShow();
        this->refShowButton = show;
        xGuiTextButton* close = this->NewButton("CloseButton", "Schliessen");
        form->AttachWidget(close, xGuiFormLayout::Right, show, Gap);
        form->AttachForm(close, xGuiFormLayout::Bottom, Gap);
        close->OnShow();
        this->refCloseButton = close;
        view = static_cast<xGuiTextView*>(ks->New("xguitextview", "TextView"));
        x_assert(view);
        form->AttachForm(view, xGuiFormLayout::Top, Gap);
        form->AttachForm(view, xGuiFormLayout::Left, Gap);
        form->AttachForm(view, xGuiFormLayout::Right, Gap);
        form->AttachWidget(view, xGuiFormLayout::Bottom, show, Gap);
        ks->PopCwd();
    } else {
        // Headless: the list alone, so that ShowSelected still reads it.
        ks->PushCwd(this);
        view = static_cast<xGuiTextView*>(ks->New("xguitextview", "TextView"));
        ks->PopCwd();
        x_assert(view);
    }
    view->SetDefaultBrush("list_background");
    view->SetHighlightBrush("list_selection");
    // The list is a field of the skin: its lines take the skin's field text.
    if (skin) view->SetTextColor(skin->GetColor(xGuiSkin::EntryTextColor));
    view->SetFont("GuiSmall");
    view->SetSelectionEnabled(true);
    // Nothing selected until the player picks a line.
    view->SetSelectionIndex(-1);
    // The lines are appended between BeginAppend and EndAppend, and the slider is updated only
    // afterwards, once the line count is final.
    view->BeginAppend();
    // Without a running game the list stays empty.
    if (auto* archive = Archive()) {
        const xArray<xString>& names = archive->GetArchivedEvents();
        for (int i = 0; i < names.Size(); i++) view->AppendLine(names[i].Get());
    }
    view->EndAppend();
    view->UpdateSlider();
    // Only the view on the form is shown here; the headless view stays hidden, since it only holds
    // the list for ShowSelected.
    if (form) view->OnShow();
    this->refTextView = view;
    this->UpdateLayout(this->GetRect());
}

void xArchiveWindow::ReleaseContent()
{
    // Releasing clears the three references, which lets the assertions at the top of the next
    // OnShow pass.
    xGuiReleasePart(this->refTextView);
    xGuiReleasePart(this->refShowButton);
    xGuiReleasePart(this->refCloseButton);
}

void xArchiveWindow::OnHide()
{
    this->ReleaseContent();
    xGuiClientWindow::OnHide();
}

void xArchiveWindow::OnEvent(const xGuiEvent& e)
{
    if (xGuiEvent::ButtonUp == e.GetType()) {
        xGuiWidget* w = e.GetWidget();
        // Each reference is checked before the comparison, since a headless window has no buttons
        // and the event may come from any child.
        if (this->refShowButton.isvalid() && (w == this->refShowButton.get_unsafe())) {
            this->ShowSelected();
        } else if (this->refCloseButton.isvalid() && (w == this->refCloseButton.get_unsafe())) {
            this->Close();
        }
    }
    xGuiClientWindow::OnEvent(e);
}

void xArchiveWindow::ShowSelected()
{
    // Without a view, or with no line selected, nothing is opened.
    xGuiTextView* view = this->refTextView.get_unsafe();
    const char* name = view ? view->GetSelectedText() : nullptr;
    if (!name) return;
    if (auto* archive = Archive()) {
        // The name is copied: opening a window may change the list.
        archive->OpenEventWindow(xString(name));
    }
}
