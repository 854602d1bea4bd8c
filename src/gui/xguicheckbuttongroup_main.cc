//------------------------------------------------------------------------------
//  xGuiCheckButtonGroup
//------------------------------------------------------------------------------
#include "gui/xguicheckbuttongroup.h"
#include "gui/xguicheckbutton.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS(xGuiCheckButtonGroup, "xguiwidget");

// Only children that are check buttons count as group members; every index walk skips the other
// children.
static bool IsCheckButton(const xRoot* o)
{
    return o->IsA("xguicheckbutton");
}

xGuiCheckButtonGroup::xGuiCheckButtonGroup()
{
}

xGuiCheckButtonGroup::~xGuiCheckButtonGroup()
{
}

// The index counts check buttons only, in child order. A negative or too large index gives
// nullptr.
xGuiCheckButton* xGuiCheckButtonGroup::ButtonAt(int index) const
{
    int i = 0;
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) {
        if (!IsCheckButton(c)) continue;
        if (i++ == index) return static_cast<xGuiCheckButton*>(c);
    }
    return nullptr;
}

int xGuiCheckButtonGroup::GetNumButtons() const
{
    int n = 0;
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) n += IsCheckButton(c) ? 1 : 0;
    return n;
}

bool xGuiCheckButtonGroup::OnMouseMoved(const vector2& pos)
{
    bool any = false;
    this->WalkChildren(false, [&](xGuiWidget* c) {
        // Every child widget gets the move; the result is true when any of them handled it.
        if (c->OnMouseMoved(pos)) any = true;
        return false;
    });
    return any;
}

bool xGuiCheckButtonGroup::OnButtonDown(const vector2&)
{
    bool highlighted = false;
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) {
        if (IsCheckButton(c) && static_cast<xGuiCheckButton*>(c)->IsHighlighted()) highlighted = true;
    }
    // A press counts only when some button is highlighted, that is, under the mouse at the last
    // move.
    if (!highlighted) return false;
    // Keeps the group alive while the button and group actions run.
    xGuiHold hold(this);
    this->WalkChildren(false, [](xGuiWidget* c) {
        if (!IsCheckButton(c)) return false;
        auto* b = static_cast<xGuiCheckButton*>(c);
        // Each highlighted button turns on and fires its action; the rest turn off.
        b->SetState(b->IsHighlighted());
        if (b->IsHighlighted()) b->OnAction();
        return false;
    });
    this->OnAction();
    return true;
}

bool xGuiCheckButtonGroup::Inside(const vector2& pos) const
{
    // A hidden group is never hit. Otherwise a hit on any child widget counts, and the group's own
    // rect is not checked.
    if (!this->shown) return false;
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) {
        if (IsWidget(c) && static_cast<xGuiWidget*>(c)->Inside(pos)) return true;
    }
    return false;
}

bool xGuiCheckButtonGroup::SetOnButtonIndex(int index)
{
    // Checked first, so an invalid index leaves every state untouched.
    if (!this->ButtonAt(index)) return false;
    int i = 0;
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) {
        if (IsCheckButton(c)) static_cast<xGuiCheckButton*>(c)->SetState(i++ == index);
    }
    return true;
}

int xGuiCheckButtonGroup::GetOnButtonIndex() const
{
    int i = 0;
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) {
        if (!IsCheckButton(c)) continue;
        // The first button that is on gives the index; the result is -1 when none is on.
        if (static_cast<xGuiCheckButton*>(c)->GetState()) return i;
        i++;
    }
    return -1;
}
