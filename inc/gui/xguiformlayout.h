#ifndef X_GUIFORMLAYOUT_H
#define X_GUIFORMLAYOUT_H
//------------------------------------------------------------------------------
//  xGuiFormLayout (class "xguiformlayout"): a widget that places the edges
//  of its child widgets by rules: at a distance from the same edge of the
//  form (AttachForm), from the facing edge of another widget (AttachWidget)
//  or at a fraction of the form's width or height (AttachPos).
//
//  UpdateLayout applies the rules in three passes over the list: form and
//  position records, then position records again (centring with the sizes
//  the first pass left), then widget records, each record once, in list
//  order within its pass. After each record the child's size is clamped to
//  its minimum and maximum by moving the edge opposite the placed one (or
//  both about the centre) and the child gets the result through SetRect.
//  An edge no record sets keeps its value. The centre edges work only in
//  position records.
//
//  The form lays its children out whenever its rectangle is set while it
//  is shown. A record whose widget or other widget went away (a script
//  deleted a child) is skipped from then on; it keeps its slot, so the
//  indices handed out stay valid.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "kernel/xref.h"
#include "util/xarray.h"

class xGuiFormLayout : public xGuiWidget {
public:
    enum Edge {
        InvalidEdge = 0,
        Top = 1,
        Bottom = 2,
        Left = 3,
        Right = 4,
        HCenter = 5,
        VCenter = 6,
    };
    enum AttachType {
        AttachToForm = 0,
        AttachToWidget = 1,
        AttachToPos = 2,
    };

    xGuiFormLayout();
    virtual ~xGuiFormLayout();

    // When shown: UpdateLayout with the rectangle; then it is stored.
    virtual void SetRect(const xGuiRect& r);

    // Each appends a record and returns its index (valid until
    // ClearAttachments); nothing moves before the next UpdateLayout.
    int AttachForm(xGuiWidget* widget, Edge edge, float offset);
    int AttachWidget(xGuiWidget* widget, Edge edge, xGuiWidget* other, float offset);
    int AttachPos(xGuiWidget* widget, Edge edge, float pos);
    // Places the attached children for a form rectangle (its width and
    // height count).
    void UpdateLayout(const xGuiRect& formRect);
    // Forgets every record; the children stay where they are.
    void ClearAttachments();
    int GetNumAttachments() const { return this->attachments.Size(); }

    // "top", "bottom", "left", "right" (exactly); InvalidEdge otherwise.
    static Edge StringToEdge(const char* s);

protected:
    // Rewrites the distance or position of a record made earlier.
    void SetAttachmentValue(int index, float value);
    float GetAttachmentValue(int index) const;

private:
    struct Attachment {
        Attachment() : type(AttachToForm), edge(InvalidEdge), value(0.0f) {}
        int type;
        xRef<xGuiWidget> widget;
        xRef<xGuiWidget> other;
        int edge;
        float value;
    };
    int Append(int type, xGuiWidget* widget, xGuiWidget* other, Edge edge, float value);
    static void Clamp(xGuiRect& r, int edge, const xGuiWidget* w);
    static void Centre(xGuiRect& r, int edge, float pos, float formW, float formH);

    xArray<Attachment> attachments;
};

#endif
