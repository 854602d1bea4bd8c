//------------------------------------------------------------------------------
//  xGuiTabbedLayout
//------------------------------------------------------------------------------
#include "gui/xguitabbedlayout.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS(xGuiTabbedLayout, "xguiformlayout");

// activeTab starts at 0, which is the first tab once at least one exists.
xGuiTabbedLayout::xGuiTabbedLayout() : activeTab(0)
{
}

xGuiTabbedLayout::~xGuiTabbedLayout()
{
}

xGuiCheckButton* xGuiTabbedLayout::GetTabButtonAt(int i) const
{
    x_assert((i >= 0) && (i < this->tabs.Size()));
    // get_unsafe hands back the raw pointer unchecked; ClearTabs relies on it being null for an
    // invalidated reference.
    return this->tabs[i].refTabButton.get_unsafe();
}

xGuiFormLayout* xGuiTabbedLayout::GetChildLayoutAt(int i) const
{
    x_assert((i >= 0) && (i < this->tabs.Size()));
    return this->tabs[i].refChildLayout.get_unsafe();
}

void xGuiTabbedLayout::ClearTabs()
{
    // A button or form whose Release returns false is removed and its reference invalidated; the
    // asserts below require both references of every tab to be invalid after this loop.
    for (int i = 0; i < this->tabs.Size(); i++) {
        Tab& tab = this->tabs[i];
        if (xGuiCheckButton* b = tab.refTabButton.get_unsafe()) {
            if (!b->Release()) {
                b->Remove();
                tab.refTabButton.Invalidate();
            }
        }
        if (xGuiFormLayout* f = tab.refChildLayout.get_unsafe()) {
            if (!f->Release()) {
                f->Remove();
                tab.refChildLayout.Invalidate();
            }
        }
        x_assert(!tab.refTabButton.isvalid());
        x_assert(!tab.refChildLayout.isvalid());
    }
}

void xGuiTabbedLayout::SetNumTabs(int n)
{
    x_assert2(n > 0, "numTabs > 0");
    // The old tabs are cleared before the array is emptied, because ClearTabs works through the
    // references stored in that array.
    this->ClearTabs();
    this->tabs.Clear();
    xKernelServer* ks = xKernelServer::Instance();
    // New children are created under the layout itself while it is the working object; PopCwd
    // restores the previous one.
    ks->PushCwd(this);
    for (int i = 0; i < n; i++) {
        xString name;
        Tab tab;
        name.Format("TabButton%d", i);
        // A child that already has the name, such as "TabButton2" from an earlier call, is reused
        // instead of creating a second one.
        xRoot* b = this->Find(name.Get());
        tab.refTabButton = static_cast<xGuiCheckButton*>(b ? b : ks->New("xguicheckbutton", name.Get()));
        name.Format("ChildForm%d", i);
        xRoot* f = this->Find(name.Get());
        tab.refChildLayout = static_cast<xGuiFormLayout*>(f ? f : ks->New("xguiformlayout", name.Get()));
        this->tabs.Append(tab);
    }
    ks->PopCwd();
    // A tab beyond the new ones could never be shown.
    if (this->activeTab >= n) this->activeTab = n - 1;
}

void xGuiTabbedLayout::SetActiveTab(int i)
{
    // Also makes sure the tab exists before ShowActiveTab indexes it.
    x_assert((i >= 0) && (i < this->tabs.Size()));
    this->activeTab = i;
    // The chosen tab is shown first, and then the layout is redone in its current rect.
    this->ShowActiveTab();
    this->UpdateLayout(this->GetRect());
}

void xGuiTabbedLayout::ShowActiveTab()
{
    x_assert((this->activeTab >= 0) && (this->activeTab < this->tabs.Size()));
    // Every tab is switched off and hidden, then only the active one is checked and shown, so a
    // single tab form is visible.
    for (int i = 0; i < this->tabs.Size(); i++) {
        this->tabs[i].refTabButton->SetState(false);
        this->tabs[i].refChildLayout->Hide();
    }
    Tab& active = this->tabs[this->activeTab];
    active.refTabButton->SetState(true);
    active.refChildLayout->Show();
}

void xGuiTabbedLayout::OnShow()
{
    if (this->GetNumTabs() < 1) {
        // A script showed it before giving it tabs: nothing to lay out.
        x_printf("xGuiTabbedLayout %s: shown without tabs (setnumtabs first)\n", this->GetName());
        return;
    }
    xGuiFormLayout::OnShow();
    // Every tab button gets the size of the "tabbutton_n" brush; without a gui server that size is
    // zero.
    const vector2 size = xGuiServer::HasInstance() ? xGuiServer::Instance()->ComputeScreenSpaceBrushSize("tabbutton_n")
                                                   : vector2(0.0f, 0.0f);
    const int n = this->tabs.Size();
    xGuiCheckButton* previous = nullptr;
    for (int i = 0; i < n; i++) {
        xGuiCheckButton* btn = this->tabs[i].refTabButton.Get();
        xGuiFormLayout* form = this->tabs[i].refChildLayout.Get();
        btn->SetDefaultBrush("tabbutton_n");
        btn->SetHighlightBrush("tabbutton_h");
        btn->SetPressedBrush("tabbutton_p");
        btn->SetMinSize(size);
        btn->SetMaxSize(size);
        // The buttons form one row along the top: the first is pinned to the left edge and each
        // later one to the right of the one before.
        this->AttachForm(btn, Top, 0.0f);
        if (previous) {
            this->AttachWidget(btn, Left, previous, 0.0f);
        } else {
            this->AttachForm(btn, Left, 0.0f);
        }
        // Example: 4 tabs with buttons 0.1 wide and 0.05 high give each form a minimum of 0.4 by
        // 0.05, the width of the whole button row.
        form->SetMinSize(vector2(n * size.x, size.y));
        this->AttachForm(form, Left, 0.0f);
        this->AttachForm(form, Right, 0.0f);
        this->AttachForm(form, Bottom, 0.0f);
        // Every form fills the layout below its button; ShowActiveTab keeps all but one of them
        // hidden.
        this->AttachWidget(form, Top, btn, 0.0f);
        previous = btn;
    }
    this->ShowActiveTab();
    // Registering is what lets OnEvent see tab button clicks; OnHide unregisters before the
    // attachments go.
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->RegisterEventListener(this);
}

void xGuiTabbedLayout::OnHide()
{
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    // OnShow adds the attachments afresh each time the layout is shown, so they are dropped here.
    this->ClearAttachments();
    xGuiFormLayout::OnHide();
}

void xGuiTabbedLayout::OnEvent(const xGuiEvent& event)
{
    if (xGuiEvent::Action == event.GetType()) {
        for (int i = 0; i < this->tabs.Size(); i++) {
            // An action from a tab button makes that tab active; every event, handled or not, then
            // passes on to the base.
            if (this->tabs[i].refTabButton.get_unsafe() == event.GetWidget()) {
                this->activeTab = i;
                this->ShowActiveTab();
                this->UpdateLayout(this->GetRect());
                this->ShowActiveTab();
            }
        }
    }
    xGuiFormLayout::OnEvent(event);
}
