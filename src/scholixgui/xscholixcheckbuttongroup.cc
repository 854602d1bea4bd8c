//------------------------------------------------------------------------------
//  xScholixCheckButtonGroup
//------------------------------------------------------------------------------
#include "scholixgui/xscholixcheckbuttongroup.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "kernel/xkernelserver.h"
#include <cstdio>

// Lays out five city check buttons like a map inside a form layout. Each button gets normal,
// pressed, highlight and disabled brushes, named from its city brush with the suffixes _n, _p, _h
// and _d. OnShow fixes the group's size and finds or creates each button, attaching it either to
// the form or to an earlier button. It then updates the buttons and registers for GUI events.
// OnHide unregisters and drops the attachments, so the next show attaches everything again.
X_IMPLEMENT_CLASS_NOCMDS(xScholixCheckButtonGroup, "xguicheckbuttongroup2");

namespace {
// leftOf must name an entry earlier in kCities, because OnShow attaches to buttons[leftOf], which
// exists only after that entry has been appended.
struct City {
    const char* button;
    const char* brush;
    int leftOf;  // the button whose left edge this one's follows, or -1
    float left;
    float top;
};
// Laid out like a map; the order is the option order.
const City kCities[5] = {
    {"berlinbutton", "levelberlin", -1, 0.0f, 0.0f},
    {"londonbutton", "levellondon", 0, -0.031f, -0.026f},
    {"detroitbutton", "leveldetroit", 0, -0.0677f, 0.095f},
    {"ruhrpottbutton", "levelruhrpott", 1, -0.003f, 0.01f},
    {"melbournebutton", "levelmelbourne", 2, -0.034f, -0.048f},
};
}  // namespace

xScholixCheckButtonGroup::xScholixCheckButtonGroup()
{
}

xScholixCheckButtonGroup::~xScholixCheckButtonGroup()
{
}

bool xScholixCheckButtonGroup::CanShow(xString& why) const
{
    if (xGuiServer::HasInstance() && xGuiServer::Instance()->GetSkin()) return true;
    why = "the city buttons need a skin";
    return false;
}

void xScholixCheckButtonGroup::OnShow()
{
    xString why;
    // Without a skin nothing is built and the base is not shown; the reason is printed instead.
    if (!this->CanShow(why)) {
        x_printf("xScholixCheckButtonGroup %s: %s\n", this->GetName(), why.Get());
        return;
    }
    xGuiFormLayout::OnShow();
    xGuiServer* gui = xGuiServer::Instance();
    xGuiSkin* skin = gui->GetSkin();
    // Used only to size the group: the width is the sum of the normal brushes' widths and the
    // height is the tallest brush, so the order here does not matter.
    const char* order[5] = {"levelberlin_n", "leveldetroit_n", "levellondon_n", "levelruhrpott_n", "levelmelbourne_n"};
    vector2 groupSize(0.0f, 0.0f);
    for (const char* b : order) {
        const vector2 s = gui->ComputeScreenSpaceBrushSize(b);
        groupSize.x += s.x;
        if (s.y > groupSize.y) groupSize.y = s.y;
    }
    this->SetMinSize(groupSize);
    this->SetMaxSize(groupSize);

    xArray<xRef<xGuiCheckButton>>& buttons = this->ButtonList();
    // Refilled on each show in kCities order, so the list's indices match leftOf.
    buttons.Clear();
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);
    for (const City& c : kCities) {
        char n[64], p[64], h[64], d[64];
        snprintf(n, sizeof(n), "%s_n", c.brush);
        snprintf(p, sizeof(p), "%s_p", c.brush);
        snprintf(h, sizeof(h), "%s_h", c.brush);
        snprintf(d, sizeof(d), "%s_d", c.brush);
        // A showing after a hiding finds the buttons again by name.
        xRoot* found = this->Find(c.button);
        // A button found by name keeps its object, but its brushes, size and attachment are set
        // again here.
        auto* b = static_cast<xGuiCheckButton*>(found ? found : ks->NewTyped("xguicheckbutton", c.button));
        x_assert(b);
        b->SetDefaultBrush(n);
        b->SetPressedBrush(p);
        b->SetHighlightBrush(h);
        b->SetDisabledBrush(d);
        const vector2 s = gui->ComputeScreenSpaceBrushSize(n);
        b->SetMinSize(s);
        b->SetMaxSize(s);
        b->SetFont("GuiSmall");
        b->SetAlignment(xGuiTextLabel::AlignCenter);
        b->SetColor(skin->GetColor(xGuiSkin::ButtonTextColor));
        if (c.leftOf < 0) this->AttachForm(b, Left, c.left);
        else this->AttachWidget(b, Left, buttons[c.leftOf].get_unsafe(), c.left);
        this->AttachForm(b, Top, c.top);
        b->Show();
        buttons.Append(xRef<xGuiCheckButton>(b));
    }
    ks->PopCwd();
    this->UpdateButtons();
    gui->RegisterEventListener(this);
    this->UpdateLayout(this->GetRect());
}

void xScholixCheckButtonGroup::OnHide()
{
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    this->ClearAttachments();
    xGuiFormLayout::OnHide();
}
