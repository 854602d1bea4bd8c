//------------------------------------------------------------------------------
//  xScholixTabLayout
//------------------------------------------------------------------------------
#include "scholixgui/xscholixtablayout.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"

// A tabbed layout whose first three tab buttons are drawn with skin brushes. SetNumTabs gives each
// tab one default, highlight and pressed brush name, and SetTabBrushes overrides them for one tab.
// OnShow checks CanShow, sizes each button to its brush, attaches the buttons and child forms,
// then registers for GUI events; OnHide undoes the registration and the attachments. SetNumTabs
// must come before SetTabBrushes and before showing.
X_IMPLEMENT_CLASS_NOCMDS(xScholixTabLayout, "xguitabbedlayout");

static const int kUsedTabs = 3;

xScholixTabLayout::xScholixTabLayout()
    : buttonDefaultBrushes(0, 16), buttonHighlightBrushes(0, 16), buttonPressedBrushes(0, 16)
{
}

xScholixTabLayout::~xScholixTabLayout()
{
}

void xScholixTabLayout::SetNumTabs(int n)
{
    xGuiTabbedLayout::SetNumTabs(n);
    // The loop below appends, so clearing first keeps exactly one brush triple per tab when the
    // count changes.
    this->buttonDefaultBrushes.Clear();
    this->buttonHighlightBrushes.Clear();
    this->buttonPressedBrushes.Clear();
    // The skin's tab buttons until a caller names others.
    for (int i = 0; i < n; i++) {
        this->buttonDefaultBrushes.Append(xString("tabbutton_n"));
        this->buttonHighlightBrushes.Append(xString("tabbutton_h"));
        this->buttonPressedBrushes.Append(xString("tabbutton_p"));
    }
}

void xScholixTabLayout::SetTabBrushes(int tab, const char* defaultBrush, const char* highlightBrush,
                                      const char* pressedBrush)
{
    x_assert((tab >= 0) && (tab < this->buttonDefaultBrushes.Size()));
    this->buttonDefaultBrushes[tab] = defaultBrush;
    this->buttonHighlightBrushes[tab] = highlightBrush;
    this->buttonPressedBrushes[tab] = pressedBrush;
}

bool xScholixTabLayout::CanShow(xString& why) const
{
    if ((this->GetNumTabs() >= kUsedTabs) && (this->buttonDefaultBrushes.Size() >= kUsedTabs)) return true;
    why = "the tab layout needs three tabs (setnumtabs 3 first)";
    return false;
}

void xScholixTabLayout::OnShow()
{
    xString why;
    // With fewer than three tabs the layout is not shown at all, and the base OnShow is never
    // called.
    if (!this->CanShow(why)) {
        x_printf("xScholixTabLayout %s: %s\n", this->GetName(), why.Get());
        return;
    }
    xGuiFormLayout::OnShow();
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    // Without a GUI server, every brush measures as zero.
    auto size = [gui](const xString& b) { return gui ? gui->ComputeScreenSpaceBrushSize(b.Get()) : vector2(0.0f, 0.0f); };
    float w = 0.0f, h = 0.0f;
    // w is the sum of all pressed-brush widths and h the tallest height. For example, widths 0.2,
    // 0.25, 0.2 and heights 0.08, 0.1, 0.08 give w 0.65 and h 0.1.
    for (int i = 0; i < this->buttonDefaultBrushes.Size(); i++) {
        const vector2 s = size(this->buttonPressedBrushes[i]);
        w += s.x;
        if (s.y > h) h = s.y;
    }
    // Right to left: tab 2 stands first, the others overlap it.
    for (int i = kUsedTabs - 1; i >= 0; i--) {
        xGuiCheckButton* b = this->GetTabButtonAt(i);
        xGuiFormLayout* form = this->GetChildLayoutAt(i);
        const vector2 s = size(this->buttonDefaultBrushes[i]);
        b->SetDefaultBrush(this->buttonDefaultBrushes[i].Get());
        b->SetHighlightBrush(this->buttonHighlightBrushes[i].Get());
        b->SetPressedBrush(this->buttonPressedBrushes[i].Get());
        b->SetMinSize(s);
        b->SetMaxSize(s);
        // Offsetting the top by h minus the button's height lines up the bottoms: a 0.08-high
        // button under h 0.1 starts 0.02 down.
        this->AttachForm(b, Top, h - s.y);
        // Tab 2 is pinned 0.15 from the left. Each lower tab attaches to tab i+1, which was set up
        // in the previous pass, with a small negative offset.
        if (kUsedTabs - 1 == i) this->AttachForm(b, Left, 0.15f);
        else this->AttachWidget(b, Right, this->GetTabButtonAt(i + 1), -0.015f);
        form->SetMinSize(vector2(w, h));
        this->AttachForm(form, Left, 0.0f);
        this->AttachForm(form, Right, 0.0f);
        this->AttachForm(form, Bottom, 0.0f);
        // Each tab's form fills the layout from the sides and bottom up to 0.015 below its button.
        this->AttachWidget(form, Top, b, 0.015f);
    }
    this->ShowActiveTab();
    if (gui) gui->RegisterEventListener(this);
    this->UpdateLayout(this->GetRect());
}

void xScholixTabLayout::OnHide()
{
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    // Clearing the attachments lets the next OnShow attach everything afresh.
    this->ClearAttachments();
    xGuiFormLayout::OnHide();
}
