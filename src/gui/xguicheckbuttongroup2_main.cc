//------------------------------------------------------------------------------
//  xGuiCheckButtonGroup2
//------------------------------------------------------------------------------
#include "gui/xguicheckbuttongroup2.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "kernel/xkernelserver.h"
#include <cstdio>

X_IMPLEMENT_CLASS_NOCMDS(xGuiCheckButtonGroup2, "xguiformlayout");

// Option 0 is on by default. Spacing is the gap between buttons in the same screen-space units as
// the brush size.
xGuiCheckButtonGroup2::xGuiCheckButtonGroup2()
    : onButtonIndex(0), options(0, 16), tooltips(0, 16), buttons(0, 16), spacing(0.005f), defaultBrushes(0, 16),
      pressedBrushes(0, 16), highlightBrushes(0, 16)
{
}

xGuiCheckButtonGroup2::~xGuiCheckButtonGroup2()
{
}

void xGuiCheckButtonGroup2::AddOption(const char* text)
{
    x_assert(text);
    // Options, tooltips and brush names pair up by position: the i-th entry of each list belongs
    // to button i.
    this->options.Append(xString(text));
}

void xGuiCheckButtonGroup2::AddTooltip(const char* text)
{
    x_assert(text);
    this->tooltips.Append(xString(text));
}

void xGuiCheckButtonGroup2::AddDefaultBrush(const char* name)
{
    x_assert(name);
    this->defaultBrushes.Append(xString(name));
}

void xGuiCheckButtonGroup2::AddPressedBrush(const char* name)
{
    x_assert(name);
    this->pressedBrushes.Append(xString(name));
}

void xGuiCheckButtonGroup2::AddHighlightBrush(const char* name)
{
    x_assert(name);
    this->highlightBrushes.Append(xString(name));
}

bool xGuiCheckButtonGroup2::CanShow(xString& why) const
{
    // Reports the conditions OnShow asserts, so that a caller can check them first.
    if (0 == this->options.Size()) {
        why = "xGuiCheckButtonGroup2: no options to show";
        return false;
    }
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->GetSkin()) {
        why = "xGuiCheckButtonGroup2: no current skin";
        return false;
    }
    return true;
}

// Entry i of a list, or the fallback when the list holds none for it.
static const char* Entry(const xArray<xString>& list, int i, const char* fallback)
{
    // For example, with one default brush named, button 2 gets "button_n".
    return (i < list.Size()) ? list[i].Get() : fallback;
}

void xGuiCheckButtonGroup2::OnShow()
{
    x_assert(this->options.Size() > 0);
    xGuiServer* gui = xGuiServer::Instance();
    xGuiSkin* skin = gui->GetSkin();
    x_assert(skin);
    xGuiFormLayout::OnShow();

    // All buttons share the size of the first default brush, whatever brushes the later buttons
    // use.
    const vector2 size = gui->ComputeScreenSpaceBrushSize(Entry(this->defaultBrushes, 0, "button_n"));
    const int n = this->options.Size();
    // Row width is n button widths plus n-1 gaps: 3 buttons of width 0.1 give 3*0.1 + 2*0.005 =
    // 0.31. Equal min and max sizes fix the group at that size.
    const vector2 rowSize((n - 1) * this->spacing + n * size.x, size.y);
    this->SetMinSize(rowSize);
    this->SetMaxSize(rowSize);

    // A showing after a hiding finds the buttons again by name; the list
    // starts afresh so that positions stay option numbers.
    this->buttons.Clear();
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);
    xGuiCheckButton* previous = nullptr;
    for (int i = 0; i < n; i++) {
        char name[32];
        // Names run Button0, Button1 and so on, one per option index.
        snprintf(name, sizeof(name), "Button%d", i);
        auto* btn = static_cast<xGuiCheckButton*>(ks->NewTyped("xguicheckbutton", name));
        x_assert(btn);
        btn->SetDefaultBrush(Entry(this->defaultBrushes, i, "button_n"));
        btn->SetPressedBrush(Entry(this->pressedBrushes, i, "button_p"));
        btn->SetHighlightBrush(Entry(this->highlightBrushes, i, "button_h"));
        if (i < this->tooltips.Size()) btn->SetTooltip(this->tooltips[i].Get());
        btn->SetMinSize(size);
        btn->SetMaxSize(size);
        btn->SetText(this->options[i].Get());
        btn->SetFont("GuiSmall");
        btn->SetColor(skin->GetColor(xGuiSkin::ButtonTextColor));
        btn->SetAlignment(xGuiTextLabel::AlignCenter);
        // Each button is chained to the right of the one before it, and the first to the left
        // edge.
        if (previous) this->AttachWidget(btn, Left, previous, this->spacing);
        else this->AttachForm(btn, Left, 0.0f);
        this->AttachForm(btn, Top, 0.0f);
        btn->OnShow();
        this->buttons.Append(xRef<xGuiCheckButton>(btn));
        previous = btn;
    }
    ks->PopCwd();
    // Applies onButtonIndex, which may have been set before the buttons existed.
    this->UpdateButtons();
    gui->RegisterEventListener(this);
}

void xGuiCheckButtonGroup2::OnHide()
{
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    // The buttons list is kept here; OnShow clears it.
    this->ClearAttachments();
    xGuiFormLayout::OnHide();
}

void xGuiCheckButtonGroup2::UpdateButtons()
{
    const int n = this->buttons.Size();
    if (0 == n) return;
    // For example, 4 buttons with index 6 take 3, and index -1 takes 0.
    if ((this->onButtonIndex < 0) || (this->onButtonIndex >= n)) {
        // Read from preferences or an option file: taken as the nearest
        // option there is.
        const int clamped = (this->onButtonIndex < 0) ? 0 : n - 1;
        x_printf("xGuiCheckButtonGroup2 '%s': option %d does not exist, %d taken\n", this->GetName(),
                 this->onButtonIndex, clamped);
        this->onButtonIndex = clamped;
    }
    for (int i = 0; i < n; i++) {
        if (xGuiCheckButton* b = this->buttons[i].get_unsafe()) {
            // Group control stops each button from highlighting itself on mouse moves, so the
            // group's OnMouseMoved decides.
            b->SetGroupControlled(true);
            // All buttons go off first, so exactly the chosen one is on afterwards; this undoes
            // the toggle a button makes on its own press.
            b->SetState(false);
        }
    }
    if (xGuiCheckButton* b = this->buttons[this->onButtonIndex].get_unsafe()) b->SetState(true);
}

bool xGuiCheckButtonGroup2::OnMouseMoved(const vector2& pos)
{
    const int n = this->buttons.Size();
    for (int i = 0; i < n; i++) {
        xGuiCheckButton* b = this->buttons[i].get_unsafe();
        if (!b) continue;
        // At most one button stays highlighted. When several contain pos, the last one in the list
        // wins, because each hit clears the others.
        if (b->Inside(pos)) {
            for (int k = 0; k < n; k++) {
                if (xGuiCheckButton* o = this->buttons[k].get_unsafe()) o->SetHighlighted(false);
            }
            b->SetHighlighted(true);
        } else {
            b->SetHighlighted(false);
        }
    }
    xGuiFormLayout::OnMouseMoved(pos);
    // The move is always reported as handled.
    return true;
}

void xGuiCheckButtonGroup2::OnEvent(const xGuiEvent& event)
{
    if (xGuiEvent::Action != event.GetType()) return;
    xGuiWidget* w = event.GetWidget();
    if (!w) return;
    int match = -1;
    for (int i = 0; i < this->buttons.Size(); i++) {
        // The event's widget is compared with each button; events from other widgets are dropped.
        if (static_cast<xGuiWidget*>(this->buttons[i].get_unsafe()) == w) match = i;
    }
    if (match < 0) return;
    this->onButtonIndex = match;
    this->UpdateButtons();
    // Action is re-posted with the group as its source after the states are settled, so listeners
    // read the updated onButtonIndex.
    xGuiServer::Instance()->PutEvent(xGuiEvent(this, xGuiEvent::Action));
}
