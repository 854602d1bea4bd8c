//------------------------------------------------------------------------------
//  xGuiSlider2
//------------------------------------------------------------------------------
#include "gui/xguislider2.h"
#include "gui/xguibutton.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include <cmath>
#include <string>

// Registered below the widget, not the form layout: the attach commands
// are no slider's, and a class test for a form layout fails for it.
X_IMPLEMENT_CLASS_NOCMDS(xGuiSlider2, "xguiwidget");

// The defaults are range 10, visible part 1, step 1, vertical, no snapping. layoutPending starts
// true, so the first OnFrame while shown places the knob. The four record indices stay 0 until
// OnShow sets them.
xGuiSlider2::xGuiSlider2()
    : overallSize(10.0f), curValue(0.0f), visibleSize(1.0f), increment(1.0f), layoutPending(true),
      arrowSize(0.0f, 0.0f), knobStartRecord(0), knobEndRecord(0), negAreaEndRecord(0), posAreaStartRecord(0),
      dragging(false), horizontal(false), snapToIncrement(false), dragStartMousePos(0.0f, 0.0f),
      dragStartValue(0.0f)
{
}

xGuiSlider2::~xGuiSlider2()
{
}

void xGuiSlider2::SetOverallSize(float s)
{
    // Only a real change marks the layout pending. Nothing is clamped or snapped here; UpdateKnob
    // clamps on the next layout.
    if (s != this->overallSize) this->layoutPending = true;
    this->overallSize = s;
}

void xGuiSlider2::SetCurValue(float v)
{
    if (v != this->curValue) this->layoutPending = true;
    this->curValue = v;
}

void xGuiSlider2::SetVisibleSize(float s)
{
    if (s != this->visibleSize) this->layoutPending = true;
    this->visibleSize = s;
}

void xGuiSlider2::Snap()
{
    if (!this->snapToIncrement) return;
    x_assert(this->increment > 0.0f);
    // The value rounds to the nearest multiple of the increment, with halves going up. With
    // increment 0.5, 1.3 becomes 1.5 (2.6 + 0.5 floors to 3) and 1.2 becomes 1.0.
    this->curValue = std::floor(this->curValue / this->increment + 0.5f) * this->increment;
}

void xGuiSlider2::Replace()
{
    // When shown, the knob fractions are written first so that the layout pass places the parts by
    // them. When hidden, the work waits for OnFrame.
    if (this->IsShown()) {
        this->UpdateKnob(this->GetRect());
        this->UpdateLayout(this->GetRect());
    } else {
        this->layoutPending = true;
    }
}

void xGuiSlider2::Increment(float step)
{
    x_assert(step >= 0.0f);
    // Snapping runs before the clamp, so the top value may be off the grid. With range 10, visible
    // 3 and increment 2 the value stops at 7: for example 6 plus 3 is 9, and 9 + 3 >= 10 sets it
    // to 7.
    this->curValue += step;
    this->Snap();
    if (this->curValue + this->visibleSize >= this->overallSize) this->curValue = this->overallSize - this->visibleSize;
    // A visible part larger than the range leaves the value at 0.
    if (this->curValue < 0.0f) this->curValue = 0.0f;
    this->Replace();
}

void xGuiSlider2::Decrement(float step)
{
    x_assert(step >= 0.0f);
    this->curValue -= step;
    this->Snap();
    if (this->curValue < 0.0f) this->curValue = 0.0f;
    this->Replace();
}

void xGuiSlider2::UpdateKnob(const xGuiRect& rect)
{
    // Precondition: the slider is shown. s is the visible share of the range and p the value's
    // share, each clamped to 0..1. A range of 0 or less gives a knob that fills the track.
    x_assert(this->shown);
    float p = 0.0f, s = 1.0f;
    if (this->overallSize > 0.0f) {
        s = this->visibleSize / this->overallSize;
        s = (s < 0.0f) ? 0.0f : ((s > 1.0f) ? 1.0f : s);
        p = this->curValue / this->overallSize;
        p = (p < 0.0f) ? 0.0f : ((p > 1.0f) ? 1.0f : p);
        // A knob that would run past the end is pulled back and curValue is rewritten to match.
        // For example, range 10, visible 4 and value 8 give p 0.6 and value 6.
        if (p + s > 1.0f) {
            p = 1.0f - s;
            this->curValue = p * this->overallSize;
        }
    }
    const float length = this->horizontal ? rect.Width() : rect.Height();
    const float arrow = this->horizontal ? this->arrowSize.x : this->arrowSize.y;
    // A slider of no length has no room for arrows.
    const float a = (length > 0.0f) ? arrow / length : 0.0f;
    // a is each arrow's share of the length and t is the track between the arrows. For a vertical
    // slider with height 200, arrow height 20, range 10, visible 2 and value 4: a is 0.1, t is
    // 0.8, start is 0.42 and end is 0.58.
    const float t = 1.0f - 2.0f * a;
    const float start = a + p * t;
    const float end = a + (p + s) * t;
    // The knob start and the negative area's end share one value, as do the knob end and the
    // positive area's start, so the areas always meet the knob. The writes are skipped while there
    // are no more attachments than that last record, as after ClearAttachments.
    if (this->GetNumAttachments() > this->posAreaStartRecord) {
        this->SetAttachmentValue(this->knobStartRecord, start);
        this->SetAttachmentValue(this->negAreaEndRecord, start);
        this->SetAttachmentValue(this->knobEndRecord, end);
        this->SetAttachmentValue(this->posAreaStartRecord, end);
    }
    // The event is posted on every call, including from SetRect and OnFrame, even when the value
    // did not move.
    this->Post(xGuiEvent::SliderChanged);
}

xGuiButton* xGuiSlider2::NewPart(const char* name, const char* brush, const vector2& minSize, const vector2& maxSize)
{
    // A brush base names three brushes by suffix, so 'arrowup' gives 'arrowup_n', 'arrowup_p' and
    // 'arrowup_h'. A null base sets no brushes.
    auto* b = static_cast<xGuiButton*>(xKernelServer::Instance()->NewTyped("xguibutton", name));
    x_assert(b);
    if (brush) {
        const std::string base(brush);
        b->SetDefaultBrush((base + "_n").c_str());
        b->SetPressedBrush((base + "_p").c_str());
        b->SetHighlightBrush((base + "_h").c_str());
    }
    b->SetMinSize(minSize);
    b->SetMaxSize(maxSize);
    return b;
}

bool xGuiSlider2::CanShow(xString& why) const
{
    if (xGuiServer::HasInstance()) return true;
    why = "xGuiSlider2: no GUI server";
    return false;
}

void xGuiSlider2::OnShow()
{
    this->SetDefaultBrush("sliderbg");
    xGuiFormLayout::OnShow();
    xKernelServer* ks = xKernelServer::Instance();
    // The parts are made while this slider is the kernel's working object, so PushCwd and PopCwd
    // must stay paired.
    ks->PushCwd(this);
    // The up arrow measures both orientations.
    const vector2 as = xGuiServer::Instance()->ComputeScreenSpaceBrushSize("arrowup_n");
    this->arrowSize = as;
    const float w = as.x, h = as.y;
    const bool hor = this->horizontal;
    if (hor) {
        this->SetMinSize(vector2(2.0f * w, h));
        this->SetMaxSize(vector2(1.0f, h));
    } else {
        this->SetMinSize(vector2(w, 2.0f * h));
        this->SetMaxSize(vector2(w, 1.0f));
    }
    const vector2 arrow(w, h);
    const vector2 partMin = hor ? vector2(0.0f, h) : vector2(w, 0.0f);
    const vector2 partMax = hor ? vector2(1.0f, h) : vector2(w, 1.0f);

    xGuiButton* negBtn = this->NewPart("NegButton", hor ? "arrowleft" : "arrowup", arrow, arrow);
    x_assert(negBtn);
    this->AttachForm(negBtn, Top, 0.0f);
    this->AttachForm(negBtn, Left, 0.0f);
    negBtn->OnShow();
    this->refNegButton = negBtn;

    xGuiButton* posBtn = this->NewPart("PosButton", hor ? "arrowright" : "arrowdown", arrow, arrow);
    x_assert(posBtn);
    if (hor) {
        this->AttachForm(posBtn, Top, 0.0f);
        this->AttachForm(posBtn, Right, 0.0f);
    } else {
        this->AttachForm(posBtn, Bottom, 0.0f);
        this->AttachForm(posBtn, Left, 0.0f);
    }
    posBtn->OnShow();
    this->refPosButton = posBtn;

    // nearEdge and farEdge run along the length and side1 and side2 run across it, so the three
    // middle parts are built the same way in both orientations.
    const Edge nearEdge = hor ? Left : Top;
    const Edge farEdge = hor ? Right : Bottom;
    const Edge side1 = hor ? Top : Left;
    const Edge side2 = hor ? Bottom : Right;

    xGuiButton* knob = this->NewPart("Knob", hor ? "sliderknobhori" : "sliderknobvert", partMin, partMax);
    x_assert(knob);
    this->knobStartRecord = this->AttachPos(knob, nearEdge, 0.0f);
    this->knobEndRecord = this->AttachPos(knob, farEdge, 0.0f);
    this->AttachForm(knob, side1, 0.0f);
    this->AttachForm(knob, side2, 0.0f);
    knob->OnShow();
    this->refKnob = knob;

    xGuiButton* negArea = this->NewPart("NegArea", nullptr, partMin, partMax);
    x_assert(negArea);
    // The negative area spans from the negative button to the knob start, and the positive area
    // spans from the knob end to the positive button.
    this->AttachWidget(negArea, nearEdge, negBtn, 0.0f);
    this->negAreaEndRecord = this->AttachPos(negArea, farEdge, 0.0f);
    this->AttachForm(negArea, side1, 0.0f);
    this->AttachForm(negArea, side2, 0.0f);
    negArea->OnShow();
    this->refNegArea = negArea;

    xGuiButton* posArea = this->NewPart("PosArea", nullptr, partMin, partMax);
    x_assert(posArea);
    this->posAreaStartRecord = this->AttachPos(posArea, nearEdge, 0.0f);
    this->AttachWidget(posArea, farEdge, posBtn, 0.0f);
    this->AttachForm(posArea, side1, 0.0f);
    this->AttachForm(posArea, side2, 0.0f);
    posArea->OnShow();
    this->refPosArea = posArea;

    ks->PopCwd();
    this->UpdateLayout(this->GetRect());
    xGuiServer::Instance()->RegisterEventListener(this);
}

void xGuiSlider2::OnHide()
{
    // The slider unregisters first, so no event reaches it while its parts are released. A drag in
    // progress is dropped so that it cannot resume on the next show.
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    this->ClearAttachments();
    xGuiReleasePart(this->refNegButton);
    xGuiReleasePart(this->refPosButton);
    xGuiReleasePart(this->refKnob);
    xGuiReleasePart(this->refNegArea);
    xGuiReleasePart(this->refPosArea);
    this->dragging = false;
    xGuiFormLayout::OnHide();
}

void xGuiSlider2::OnFrame()
{
    if (this->IsShown() && this->layoutPending) {
        // Precondition: the range is positive whenever a deferred layout runs.
        x_assert(this->overallSize > 0);
        this->layoutPending = false;
        this->UpdateKnob(this->GetRect());
        this->UpdateLayout(this->GetRect());
    }
    xGuiFormLayout::OnFrame();
}

void xGuiSlider2::SetRect(const xGuiRect& r)
{
    if (this->IsShown()) this->UpdateKnob(r);
    xGuiFormLayout::SetRect(r);
}

bool xGuiSlider2::Render()
{
    if (!this->IsShown()) return false;
    xGuiServer::Instance()->DrawBrush(this->GetScreenSpaceRect(), this->DefaultBrush());
    return xGuiFormLayout::Render();
}

bool xGuiSlider2::OnMouseMoved(const vector2& pos)
{
    if (this->IsShown() && this->dragging) {
        const xGuiRect& r = this->GetRect();
        const vector2& start = this->dragStartMousePos;
        float length = this->horizontal ? r.Width() - 2.0f * this->arrowSize.x : r.Height() - 2.0f * this->arrowSize.y;
        const float d = this->horizontal ? pos.x - start.x : pos.y - start.y;
        if (length > 0.0f) {
            if (length > 1.0f) length = 1.0f;
            // The value is the drag-start value plus the mouse offset along the slider, clamped to
            // 0 through range minus visible, then snapped. A snap past the top is pulled back by
            // UpdateKnob.
            float v = d / length * this->overallSize + this->dragStartValue;
            if (v < 0.0f) v = 0.0f;
            else if (v > this->overallSize - this->visibleSize) v = this->overallSize - this->visibleSize;
            this->curValue = v;
            this->Snap();
            this->UpdateKnob(this->GetRect());
            this->UpdateLayout(this->GetRect());
        }
    }
    return xGuiFormLayout::OnMouseMoved(pos);
}

// The raw pointer is used only for identity tests. OnEvent returns early on a null widget, so an
// unset part never matches.
static xGuiWidget* Part(const xRef<xGuiButton>& ref)
{
    return ref.get_unsafe();
}

void xGuiSlider2::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* w = event.GetWidget();
    if (!w || !this->IsShown()) return;
    // The increment and paging may post events whose listeners release
    // this slider.
    xGuiHold hold(this);
    const int type = event.GetType();
    // On press, the knob starts a drag and each area pages by one visible size. On release, each
    // arrow button steps by the increment.
    if (xGuiEvent::ButtonDown == type) {
        if (Part(this->refKnob) == w) {
            this->dragging = true;
            this->dragStartMousePos = xGuiServer::Instance()->GetMousePos();
            this->dragStartValue = this->curValue;
        } else if (Part(this->refNegArea) == w) {
            this->Decrement(this->visibleSize);
        } else if (Part(this->refPosArea) == w) {
            this->Increment(this->visibleSize);
        }
    } else if (xGuiEvent::ButtonUp == type) {
        if (Part(this->refPosButton) == w) this->Increment(this->increment);
        else if (Part(this->refNegButton) == w) this->Decrement(this->increment);
    }
    // Any button release that reaches this listener ends a drag. A right press during a drag
    // cancels it and restores the drag-start value.
    if (this->dragging && (xGuiEvent::ButtonUp == type)) {
        this->dragging = false;
    } else if (this->dragging && (xGuiEvent::RButtonDown == type)) {
        this->dragging = false;
        this->curValue = this->dragStartValue;
        this->UpdateKnob(this->GetRect());
        this->UpdateLayout(this->GetRect());
    }
}
