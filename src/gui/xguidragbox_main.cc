//------------------------------------------------------------------------------
//  xGuiDragBox
//------------------------------------------------------------------------------
#include "gui/xguidragbox.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include <algorithm>
#include <cmath>

X_IMPLEMENT_CLASS(xGuiDragBox, "xguiwidget");

xGuiDragBox::xGuiDragBox()
    : dragThreshold(0.029296875f), dragging(false), dragValid(false), dragStarted(false), dragStart(0.0f, 0.0f)
{
    // The "dragbox" brush is what Render draws over the dragged rectangle.
    this->SetDefaultBrush("dragbox");
}

xGuiDragBox::~xGuiDragBox()
{
}

void xGuiDragBox::SetDragThreshold(float s)
{
    // Script calls are screened by n_setdragthreshold, but direct callers must pass a positive
    // value themselves.
    x_assert(s > 0.0f);
    this->dragThreshold = s;
}

static float Clamp01(float f)
{
    // Keeps each edge of the drag rectangle within 0..1, so -0.2 becomes 0 and 1.3 becomes 1.
    return std::min(1.0f, std::max(0.0f, f));
}

void xGuiDragBox::Update(const vector2& pos)
{
    x_assert(this->dragging);
    // A drag counts only when both axes moved past the threshold. For example, with threshold
    // 0.03, start (0.1, 0.1) and pos (0.5, 0.12), dy is 0.02, so the drag stays invalid even
    // though it moved far horizontally.
    if ((std::fabs(pos.x - this->dragStart.x) > this->dragThreshold) &&
        (std::fabs(pos.y - this->dragStart.y) > this->dragThreshold)) {
        this->dragValid = true;
        // min and max order the corners, so dragging up and to the left still gives left <= right
        // and top <= bottom.
        this->dragRect = xGuiRect(Clamp01(std::min(pos.x, this->dragStart.x)), Clamp01(std::min(pos.y, this->dragStart.y)),
                                  Clamp01(std::max(pos.x, this->dragStart.x)), Clamp01(std::max(pos.y, this->dragStart.y)));
        // The widget itself is moved onto the dragged area, which is where Render draws it.
        this->SetRect(this->dragRect);
    } else {
        // dragRect keeps the last valid rectangle, but with dragValid false Render draws nothing
        // and no update event is posted.
        this->dragValid = false;
    }
}

bool xGuiDragBox::OnMouseMoved(const vector2& pos)
{
    if (this->IsEnabled() && this->dragging) {
        this->Update(pos);
        if (this->dragValid) {
            // DragBoxStarted is posted once per drag, on the first valid move; OnButtonDown resets
            // the flag for the next drag.
            if (!this->dragStarted) {
                this->dragStarted = true;
                this->Post(xGuiEvent::DragBoxStarted);
            }
            this->Post(xGuiEvent::DragBoxUpdated);
        }
    }
    return xGuiWidget::OnMouseMoved(pos);
}

bool xGuiDragBox::OnButtonDown(const vector2& pos)
{
    if (this->IsEnabled()) {
        // Each press starts a fresh drag and drops any earlier state; the base handler runs
        // whether or not the widget is enabled.
        this->dragging = true;
        this->dragStart = pos;
        this->dragValid = false;
        this->dragStarted = false;
    }
    return xGuiWidget::OnButtonDown(pos);
}

bool xGuiDragBox::OnButtonUp(const vector2& pos)
{
    if (this->IsEnabled() && this->dragging) {
        // Update must run while dragging is still true, because it asserts it. If the release
        // point falls back inside the threshold, no DragBoxFinished is posted even after
        // DragBoxStarted.
        this->Update(pos);
        this->dragging = false;
        if (this->dragValid) this->Post(xGuiEvent::DragBoxFinished);
    }
    return xGuiWidget::OnButtonUp(pos);
}

bool xGuiDragBox::OnRButtonDown(const vector2& pos)
{
    // The right button cancels without calling Update, so dragRect and the widget rect keep their
    // last values.
    if (this->IsEnabled() && this->dragging) {
        this->dragging = false;
        this->Post(xGuiEvent::DragBoxCancelled);
    }
    return xGuiWidget::OnRButtonDown(pos);
}

bool xGuiDragBox::Render()
{
    // Returns false when there is nothing to draw. Without a GUI server it returns true and draws
    // nothing.
    if (!this->IsEnabled() || !this->dragging || !this->dragValid || !this->IsShown()) return false;
    if (!xGuiServer::HasInstance()) return true;
    xGuiServer* gui = xGuiServer::Instance();
    // Full opacity whatever the windows' fading.
    const vector4 saved = gui->GetGlobalColor();
    gui->SetGlobalColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    gui->DrawBrush(this->GetScreenSpaceRect(), this->DefaultBrush());
    // The caller's global colour is restored, so later widgets keep their fading.
    gui->SetGlobalColor(saved);
    return true;
}
