//------------------------------------------------------------------------------
//  xGuiFormLayout
//------------------------------------------------------------------------------
#include "gui/xguiformlayout.h"
#include <cstring>
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS(xGuiFormLayout, "xguiwidget");

xGuiFormLayout::xGuiFormLayout() : attachments(16, 16)
{
}

xGuiFormLayout::~xGuiFormLayout()
{
    // Records are dropped with the layout, since each one holds references to widgets.
    this->ClearAttachments();
}

xGuiFormLayout::Edge xGuiFormLayout::StringToEdge(const char* s)
{
    // Matching is exact and case-sensitive, so "Top" is invalid.
    if (!s) return InvalidEdge;
    if (0 == strcmp(s, "top")) return Top;
    if (0 == strcmp(s, "bottom")) return Bottom;
    if (0 == strcmp(s, "left")) return Left;
    if (0 == strcmp(s, "right")) return Right;
    return InvalidEdge;
}

int xGuiFormLayout::Append(int type, xGuiWidget* widget, xGuiWidget* other, Edge edge, float value)
{
    x_assert(widget);
    // The range check relies on Top through VCenter being contiguous in the enum. The returned
    // index is the record's position, so the first record gets 0.
    x_assert((edge >= Top) && (edge <= VCenter));
    Attachment& a = this->attachments.Append(Attachment());
    a.type = type;
    a.widget = widget;
    a.other = other;
    a.edge = edge;
    a.value = value;
    return this->attachments.Size() - 1;
}

int xGuiFormLayout::AttachForm(xGuiWidget* widget, Edge edge, float offset)
{
    return this->Append(AttachToForm, widget, nullptr, edge, offset);
}

int xGuiFormLayout::AttachWidget(xGuiWidget* widget, Edge edge, xGuiWidget* other, float offset)
{
    x_assert(other);
    return this->Append(AttachToWidget, widget, other, edge, offset);
}

int xGuiFormLayout::AttachPos(xGuiWidget* widget, Edge edge, float pos)
{
    return this->Append(AttachToPos, widget, nullptr, edge, pos);
}

void xGuiFormLayout::ClearAttachments()
{
    this->attachments.Clear();
}

void xGuiFormLayout::SetAttachmentValue(int index, float value)
{
    // The index is not checked; it must be one returned by an Attach call.
    this->attachments[index].value = value;
}

float xGuiFormLayout::GetAttachmentValue(int index) const
{
    return this->attachments[index].value;
}

void xGuiFormLayout::SetRect(const xGuiRect& r)
{
    // Children are laid out only while shown, before the base rectangle is stored.
    if (this->IsShown()) this->UpdateLayout(r);
    xGuiWidget::SetRect(r);
}

// The size limits win by moving the edge opposite the placed one; a size
// within them is left alone. Comparisons are strict.
void xGuiFormLayout::Clamp(xGuiRect& r, int edge, const xGuiWidget* w)
{
    // For example, with Top placed, height 0.01 and mn.y 0.05, the bottom moves to top + 0.05.
    // With HCenter, width is clamped about the old centre.
    const vector2& mn = w->GetMinSize();
    const vector2& mx = w->GetMaxSize();
    const float width = r.right - r.left;
    const float height = r.bottom - r.top;
    switch (edge) {
    case Top:
        if (height < mn.y) r.bottom = r.top + mn.y;
        else if (height > mx.y) r.bottom = r.top + mx.y;
        break;
    case Bottom:
        if (height < mn.y) r.top = r.bottom - mn.y;
        else if (height > mx.y) r.top = r.bottom - mx.y;
        break;
    case Left:
        if (width < mn.x) r.right = r.left + mn.x;
        else if (width > mx.x) r.right = r.left + mx.x;
        break;
    case Right:
        if (width < mn.x) r.left = r.right - mn.x;
        else if (width > mx.x) r.left = r.right - mx.x;
        break;
    case HCenter: {
        const float c = (r.left + r.right) * 0.5f;
        float size = width;
        if (width < mn.x) size = mn.x;
        else if (width > mx.x) size = mx.x;
        if (size != width) {
            r.left = c - size * 0.5f;
            r.right = c + size * 0.5f;
        }
        break;
    }
    case VCenter: {
        const float c = (r.top + r.bottom) * 0.5f;
        float size = height;
        if (height < mn.y) size = mn.y;
        else if (height > mx.y) size = mx.y;
        if (size != height) {
            r.top = c - size * 0.5f;
            r.bottom = c + size * 0.5f;
        }
        break;
    }
    default:
        break;
    }
}

void xGuiFormLayout::Centre(xGuiRect& r, int edge, float pos, float formW, float formH)
{
    // pos is a fraction of the form size and the width is kept. For example, pos 0.5, formW 0.8
    // and width 0.2 give left 0.3 and right 0.5.
    if (HCenter == edge) {
        const float half = (r.right - r.left) * 0.5f;
        r.left = pos * formW - half;
        r.right = pos * formW + half;
    } else if (VCenter == edge) {
        const float half = (r.bottom - r.top) * 0.5f;
        r.top = pos * formH - half;
        r.bottom = pos * formH + half;
    }
}

void xGuiFormLayout::UpdateLayout(const xGuiRect& formRect)
{
    // Only the form's size is used, so children are placed in coordinates relative to the form's
    // own origin.
    const float formW = formRect.right - formRect.left;
    const float formH = formRect.bottom - formRect.top;

    // A child's SetRect may run a script that changes the list (a nested
    // form's children, a slider's records): every pass rereads the count
    // and each record by index, and holds the child while it is called.
    for (int pass = 1; pass <= 3; pass++) {
        // Pass 1 places form and position records, pass 2 re-centres position records after edges
        // changed sizes, and pass 3 places widget records against the now-placed others. Widget
        // records run in list order, so one that refers to a widget placed by a later widget
        // record sees its old rectangle.
        for (int i = 0; i < this->attachments.Size(); i++) {
            Attachment& a = this->attachments[i];
            const bool wanted = (1 == pass) ? (AttachToWidget != a.type)
                                            : ((2 == pass) ? (AttachToPos == a.type) : (AttachToWidget == a.type));
            if (!wanted) continue;
            xGuiWidget* w = a.widget.get_unsafe();
            xGuiWidget* o = a.other.get_unsafe();
            // An invalidated record stays in the list and is skipped on every later pass.
            if (!w || ((AttachToWidget == a.type) && !o)) {
                // Its widget went away: the record does nothing any more.
                a.widget.Invalidate();
                a.other.Invalidate();
                continue;
            }
            const int edge = a.edge;
            const float v = a.value;
            xGuiRect r = w->GetRect();
            if (1 == pass && (AttachToForm == a.type)) {
                switch (edge) {
                // Form offsets are distances from the form's edges. For example, Right with v
                // 0.005 and formW 0.8 gives right = 0.795.
                case Top: r.top = v; break;
                case Bottom: r.bottom = formH - v; break;
                case Left: r.left = v; break;
                case Right: r.right = formW - v; break;
                default: break;
                }
            } else if (1 == pass) {
                switch (edge) {
                // Position values are fractions of the form. For example, Left with v 0.2 and
                // formW 0.8 gives left = 0.16.
                case Top: r.top = v * formH; break;
                case Bottom: r.bottom = v * formH; break;
                case Left: r.left = v * formW; break;
                case Right: r.right = v * formW; break;
                default: Centre(r, edge, v, formW, formH); break;
                }
            } else if (2 == pass) {
                Centre(r, edge, v, formW, formH);
            } else {
                const xGuiRect& orc = o->GetRect();
                switch (edge) {
                // Widget offsets are gaps from the other's facing edge: Top sits v below the
                // other's bottom, and Bottom sits v above its top.
                case Top: r.top = orc.bottom + v; break;
                case Bottom: r.bottom = orc.top - v; break;
                case Left: r.left = orc.right + v; break;
                case Right: r.right = orc.left - v; break;
                default: break;
                }
            }
            // Centres are for position records: form and widget records of
            // a centre leave the rectangle as it is. The second pass
            // clamps only the centred records; the other edges were
            // clamped in the first and stay as they are.
            const bool centre = (HCenter == edge) || (VCenter == edge);
            if ((AttachToPos == a.type) ? ((2 != pass) || centre) : !centre) Clamp(r, edge, w);
            xGuiHold hold(w);
            w->SetRect(r);
        }
    }
}
