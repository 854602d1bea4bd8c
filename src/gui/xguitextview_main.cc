//------------------------------------------------------------------------------
//  xGuiTextView
//------------------------------------------------------------------------------
#include "gui/xguitextview.h"
#include "gui/xguifont.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "gui/xguislider2.h"
#include "kernel/xkernelserver.h"
#include "gfx2/xgfxserver2.h"
#include "input/xinputserver.h"
#include "resource/xfont2.h"
#include "resource/xresourceserver.h"
#include <climits>
#include <cmath>

X_IMPLEMENT_CLASS(xGuiTextView, "xguiwidget");

namespace {
// Key codes OnKeyDown compares: codes above KeyLastDigit up to KeyLastLetter take the letter path,
// the lower ones from KeyFirstDigit the digit path.
enum Key {
    KeyUp = 19,
    KeyDown = 21,
    KeyFirstDigit = 29,
    KeyLastDigit = 38,
    KeyLastLetter = 64,
};
// Lines the wheel moves in a frame.
const int WheelLines = 3;
} // namespace

xGuiTextView::xGuiTextView()
    : fontName("GuiSmall"), lineHeight(0.0f), fontReported(false), border(0.005f), textColor(0.0f, 0.0f, 0.0f, 1.0f),
      textOutline(0.0f, 0.0f, 0.0f, 0.0f), textArray(32, 32), colorArray(0, 16), selectionEnabled(false), selectByLetter(false), firstVisibleLine(0),
      selectionIndex(0), listening(false)
{
}

xGuiTextView::~xGuiTextView()
{
    // Only a view that registered unregisters, and only while the GUI server still exists.
    if (this->listening && xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
}

bool xGuiTextView::ValidateFont() const
{
    // Headless there are no fonts: the owner's line height stands.
    return xGuiFindFontLineHeight("xGuiTextView", this, this->fontName.Get(), this->refFont, this->fontReported,
                                  this->lineHeight);
}

void xGuiTextView::ApplyFont()
{
    // Needs refFont valid, so call it only after ValidateFont returned true.
    x_assert(this->refFont.isvalid());
    xGfxServer2::Instance()->SetFont(this->refFont.get_unsafe());
}

void xGuiTextView::BreakText(const xString& text, xString& result)
{
    // Without a font the text comes back unbroken.
    if (!this->ValidateFont()) {
        result = text;
        return;
    }
    const xGuiRect r = this->GetScreenSpaceRect();
    // Lines are broken to the view's width less border at each side; the height is the view's own.
    const float rect[4] = {r.left + this->border, r.top, r.right - this->border, r.bottom};
    this->ApplyFont();
    xGfxServer2::Instance()->BreakLines(text, rect, result);
}

void xGuiTextView::BeginAppend()
{
    // Both arrays are cleared together, as Render asserts one colour per line.
    this->textArray.Clear();
    this->colorArray.Clear();
}

void xGuiTextView::AppendLine(const char* t)
{
    x_assert(t);
    this->AppendColoredLine(t, this->textColor);
}

void xGuiTextView::AppendColoredLine(const char* t, const vector4& color)
{
    x_assert(t);
    // Text and colour are appended together, so index i of both belongs to the same line.
    this->textArray.Append(xString(t));
    this->colorArray.Append(color);
}

int xGuiTextView::GetNumLines() const
{
    return this->textArray.Size();
}

void xGuiTextView::EndAppend()
{
    // Refreshes and clamps through UpdateSlider, so BeginAppend, then AppendLine calls, then
    // EndAppend is the order that leaves the view consistent.
    this->UpdateSlider();
}

void xGuiTextView::ClearLines()
{
    this->BeginAppend();
    this->EndAppend();
}

const char* xGuiTextView::GetLine(int i) const
{
    return this->textArray[i].Get();
}

const vector4& xGuiTextView::GetLineColor(int i) const
{
    return this->colorArray[i];
}

int xGuiTextView::GetNumVisibleLines() const
{
    this->ValidateFont();
    if (this->lineHeight <= 0.0f) {
        return 0;
    }
    // A script may give any finite rectangle: an upside-down one shows no
    // line, and a huge one no more than a count can hold.
    float n = (this->GetRect().Height() - this->topInset) / this->lineHeight;
    // Written as !(n > 0) so a NaN also gives 0.
    if (!(n > 0.0f)) {
        return 0;
    }
    if (n >= (float)INT_MAX) {
        return INT_MAX;
    }
    return (int)n;
}

void xGuiTextView::SetLineHeight(float h)
{
    x_assert(h >= 0.0f);
    this->lineHeight = h;
}

float xGuiTextView::GetLineHeight() const
{
    this->ValidateFont();
    return this->lineHeight;
}

void xGuiTextView::ScrollDown(int n)
{
    x_assert2(n > 0, "numLines > 0");
    // Widened: a script's huge step must not wrap the count.
    long long first = (long long)this->firstVisibleLine + n;
    const int numLines = this->GetNumLines();
    const int numVisible = this->GetNumVisibleLines();
    // The last page stays full.
    if ((long long)numLines < (long long)numVisible + first) {
        first = X_MAX(numLines - numVisible, 0);
    }
    this->firstVisibleLine = (int)first;
    this->UpdateSlider();
}

void xGuiTextView::ScrollUp(int n)
{
    x_assert2(n > 0, "numLines > 0");
    this->firstVisibleLine = X_MAX(this->firstVisibleLine - n, 0);
    this->UpdateSlider();
}

void xGuiTextView::SetFirstVisibleLine(int n)
{
    // Taken as given without clamping; only the slider's current value follows, not its sizes.
    this->firstVisibleLine = n;
    this->slider.curValue = (float)n;
    if (xGuiSlider2* s = this->refSlider.get_unsafe()) s->SetCurValue((float)n);
}

void xGuiTextView::ClampFirstVisibleLine()
{
    // With fewer lines than fit, maxFirst is 0, so the first line becomes 0.
    const int maxFirst = X_MAX(this->GetNumLines() - this->GetNumVisibleLines(), 0);
    if (this->firstVisibleLine > maxFirst) this->firstVisibleLine = maxFirst;
    if (this->firstVisibleLine < 0) this->firstVisibleLine = 0;
}

void xGuiTextView::UpdateSlider()
{
    // A list refilled with fewer lines would otherwise start beyond its end.
    this->ClampFirstVisibleLine();
    // The mirror and the slider widget, when there is one, get the same line count, first line and
    // visible count.
    this->slider.overallSize = (float)this->GetNumLines();
    this->slider.curValue = (float)this->firstVisibleLine;
    this->slider.visibleSize = (float)this->GetNumVisibleLines();
    if (xGuiSlider2* s = this->refSlider.get_unsafe()) {
        s->SetOverallSize(this->slider.overallSize);
        s->SetCurValue(this->slider.curValue);
        s->SetVisibleSize(this->slider.visibleSize);
    }
}

void xGuiTextView::UpdateSliderVisibility()
{
    xGuiSlider2* s = this->refSlider.get_unsafe();
    if (!s) return;
    xGuiHold hold(s);
    // The slider shows only while some lines do not fit.
    if (this->GetNumVisibleLines() < this->GetNumLines()) {
        if (!s->IsShown()) s->Show();
    } else if (s->IsShown()) {
        s->Hide();
    }
}

bool xGuiTextView::SliderShown() const
{
    // False when there is no slider.
    return this->refSlider.isvalid() && this->refSlider->IsShown();
}

bool xGuiTextView::MouseInside(vector2& m) const
{
    // m is written only when the GUI server exists; without it the mouse counts as outside.
    if (!xGuiServer::HasInstance()) return false;
    m = xGuiServer::Instance()->GetMousePos();
    return this->Inside(m);
}

const char* xGuiTextView::GetSelectedText() const
{
    // Null for an index outside the lines, e.g. after a refill with fewer lines or a negative
    // index.
    if ((this->selectionIndex < 0) || (this->selectionIndex >= this->GetNumLines())) {
        return 0;
    }
    return this->textArray[this->selectionIndex].Get();
}

void xGuiTextView::SetRect(const xGuiRect& r)
{
    xGuiFormLayout::SetRect(r);
    // The visible count depends on the height, so a shown view recomputes the slider.
    if (this->IsShown()) this->UpdateSlider();
}

void xGuiTextView::OnShow()
{
    xGuiWidget::OnShow();
    // The slider is measured from the skin: without a GUI server the view
    // shows without one.
    if (xGuiServer::HasInstance()) {
        xKernelServer* ks = xKernelServer::Instance();
        // The slider is a child named "Slider", looked up or created under this view; each path
        // below pops the cwd again before it returns.
        ks->PushCwd(this);
        xRoot* o = ks->Lookup("Slider");
        if (!o) o = ks->New("xguislider2", "Slider");
        x_assert2(o, "slider");
        if (!o->IsA("xguislider2")) {
            // A script put something else there: the view shows without
            // its slider rather than ending the program.
            x_printf("xGuiTextView %s: 'Slider' is no slider\n", this->GetName());
            ks->PopCwd();
            return;
        }
        xGuiSlider2* s = static_cast<xGuiSlider2*>(o);
        this->refSlider = s;
        // Attached to the top, right and bottom edges, so it runs the view's height along its
        // right side.
        this->AttachForm(s, Top, 0.0f);
        this->AttachForm(s, Right, 0.0f);
        this->AttachForm(s, Bottom, 0.0f);
        this->UpdateSlider();
        s->OnShow();
        // The slider knows its width only now.
        this->UpdateLayout(this->GetRect());
        this->UpdateSliderVisibility();
        ks->PopCwd();
        // Registered once however often the view is shown; OnHide and the destructor undo it.
        if (!this->listening) {
            xGuiServer::Instance()->RegisterEventListener(this);
            this->listening = true;
        }
    }
}

void xGuiTextView::OnHide()
{
    if (this->listening) {
        if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
        this->listening = false;
    }
    // The slider is released and forgotten, so the next OnShow looks it up or creates it again.
    this->ClearAttachments();
    if (xGuiSlider2* s = this->refSlider.get_unsafe()) {
        this->refSlider = nullptr;
        s->Release();
    }
    x_assert2(!this->refSlider.isvalid(), "!this->refSlider.isvalid()");
    xGuiWidget::OnHide();
}

bool xGuiTextView::Render()
{
    if (!this->IsShown()) return false;
    xGuiServer* gui = xGuiServer::Instance();
    const xGuiRect r = this->GetScreenSpaceRect();
    gui->DrawBrush(r, this->DefaultBrush());
    x_assert(this->textArray.Size() == this->colorArray.Size());
    if (this->ValidateFont()) {
        this->ClampFirstVisibleLine();
        // Lines from firstVisibleLine up to but not including last, capped by the line count.
        const int last = X_MIN(this->firstVisibleLine + this->GetNumVisibleLines(), this->GetNumLines());
        if (last > this->firstVisibleLine) {
            this->ApplyFont();
            const float h = this->lineHeight;
            const float top = r.top + this->topInset;
            // hr is the full-width highlight band and tr the text band inset by border; both move
            // down one line height per line.
            xGuiRect hr(r.left, top, r.right, top + h);
            xGuiRect tr(r.left + this->border, top, r.right - this->border, top + h);
            // Each line's clip rectangle reaches rise above its band, and the text is
            // bottom-aligned in it.
            const float rise = h * AccentRise;
            // The outline is drawn only when its alpha is above 0, and that alpha is scaled by
            // each line's own alpha.
            const bool outline = this->textOutline.w > 0.0f;
            // The outline's copies lie whole pixels of the display the text
            // is drawn on away from the text: a rectangle becomes pixels by
            // truncation, so each copy's edges are put on pixel centres.
            vector2 size(1.0f, 1.0f);
            if (outline) {
                const xDisplayMode2& mode = xGfxServer2::Instance()->GetDisplayMode();
                size.Set((float)mode.GetWidth(), (float)mode.GetHeight());
            }
            auto shifted = [&size](const xGuiRect& t, int dx, int dy) {
                // Worked: v 0.5 on 1920 pixels with d 1 gives (960 + 1 + 0.5) / 1920, the centre
                // of pixel 961.
                auto at = [](float v, float n, int d) { return ((float)(int)(v * n) + (float)d + 0.5f) / n; };
                return xGuiRect(at(t.left, size.x, dx), at(t.top, size.y, dy), at(t.right, size.x, dx),
                                at(t.bottom, size.y, dy));
            };
            const int flags = xGfxServer2::Left | xGfxServer2::Bottom | xGfxServer2::ExpandTabs;
            for (int i = this->firstVisibleLine; i < last; i++) {
                if (this->selectionEnabled && (i == this->selectionIndex)) gui->DrawBrush(hr, this->HighlightBrush());
                const char* text = this->textArray[i].Get();
                const vector4& color = this->colorArray[i];
                const xGuiRect clip(tr.left, tr.top - rise, tr.right, tr.bottom);
                if (outline) {
                    const vector4 c(this->textOutline.x, this->textOutline.y, this->textOutline.z,
                                    this->textOutline.w * color.w);
                    // Eight copies, one per neighbouring pixel with the centre skipped; the line
                    // itself is drawn over them.
                    for (int dy = -1; dy <= 1; dy++) {
                        for (int dx = -1; dx <= 1; dx++) {
                            if (0 == dx && 0 == dy) continue;
                            gui->DrawText(text, c, shifted(clip, dx, dy), flags);
                        }
                    }
                }
                gui->DrawText(text, color, clip, flags);
                hr.top += h;
                hr.bottom += h;
                tr.top += h;
                tr.bottom += h;
            }
        }
    }
    return xGuiWidget::Render();
}

bool xGuiTextView::OnButtonDown(const vector2& pos)
{
    if (!this->IsShown() || !this->Inside(pos)) return false;
    xGuiHold hold(this);
    if (this->selectionEnabled) {
        // Clicks on a shown slider never change the selection.
        const bool onSlider = this->SliderShown() && this->refSlider->Inside(pos);
        const float h = this->GetLineHeight();
        if (!onSlider && (h > 0.0f)) {
            const xGuiRect r = this->GetScreenSpaceRect();
            // Worked: top 0.1, inset 0, h 0.02 and click y 0.155 give 0.055 / 0.02 = 2.75, so line
            // firstVisibleLine + 2.
            const int line = this->firstVisibleLine + (int)((pos.y - r.top - this->topInset) / h);
            // A click below the last line selects nothing and posts no event.
            if (line < this->GetNumLines()) {
                this->selectionIndex = line;
                this->Post(xGuiEvent::SelectionChanged);
            }
        }
    }
    return xGuiWidget::OnButtonDown(pos);
}

bool xGuiTextView::OnKeyDown(int keyCode)
{
    vector2 m;
    // Keys count only while the mouse is over the shown view; then every key is reported handled,
    // even with selection off or the mouse on the slider.
    if (!this->IsShown() || !this->MouseInside(m)) return false;
    if (!this->selectionEnabled || (this->SliderShown() && this->refSlider->Inside(m))) return true;
    xGuiHold hold(this);
    const int numLines = this->GetNumLines();
    if (KeyUp == keyCode) {
        if (this->selectionIndex >= 1) {
            // Moving the selection up also scrolls the view up one line, stopping at 0.
            this->firstVisibleLine = X_MAX(this->firstVisibleLine - 1, 0);
            this->UpdateSlider();
            this->selectionIndex--;
            this->Post(xGuiEvent::SelectionChanged);
        }
    } else if (KeyDown == keyCode) {
        if (this->selectionIndex < numLines - 1) {
            this->ScrollDown(1);
            this->selectionIndex++;
            this->Post(xGuiEvent::SelectionChanged);
        }
    } else if (this->selectByLetter && (keyCode >= KeyFirstDigit) && (keyCode <= KeyLastLetter)) {
        // Digit keys keep target 0, so they select the first line when there is one.
        int target = 0;
        if (keyCode > KeyLastDigit) {
            // The first line starting at or after the key's lower-case
            // letter, read as a signed byte: upper case sorts before it.
            for (target = 0; target < numLines; target++) {
                const char* t = this->textArray[target].Get();
                if (t[0] && ((int)(signed char)t[0] >= keyCode + 58)) break;
            }
        }
        if (target < numLines) {
            const int d = target - this->selectionIndex;
            // The view scrolls by the same distance the selection moves.
            if (d > 0) this->ScrollDown(d);
            else if (d < 0) this->ScrollUp(-d);
            this->selectionIndex = target;
            this->Post(xGuiEvent::SelectionChanged);
        }
    }
    return true;
}

void xGuiTextView::OnEvent(const xGuiEvent& event)
{
    xGuiSlider2* s = this->refSlider.get_unsafe();
    if (s && (event.GetWidget() == s) && (xGuiEvent::SliderChanged == event.GetType())) {
        // Rounded to the nearest line: 3.6 gives 4, 3.4 gives 3.
        this->firstVisibleLine = (int)floorf(s->GetCurValue() + 0.5f);
    }
    // Only the view's own double click: a window around it posts one too.
    vector2 m;
    if ((xGuiEvent::DoubleClick == event.GetType()) && (event.GetWidget() == this) && this->MouseInside(m) &&
        !(this->SliderShown() && this->refSlider->Inside(m))) {
        const float h = this->GetLineHeight();
        if (h > 0.0f) {
            const int line = (int)((m.y - this->GetScreenSpaceRect().top - this->topInset) / h);
            // Only a double click on the line that is already selected posts SelectionDblClicked.
            if (this->firstVisibleLine + line == this->selectionIndex) this->Post(xGuiEvent::SelectionDblClicked);
        }
    }
    xGuiWidget::OnEvent(event);
}

void xGuiTextView::OnFrame()
{
    vector2 m;
    if (this->MouseInside(m) && xInputServer::HasInstance()) {
        xInputServer* input = xInputServer::Instance();
        if (input->GetButton("ScrollUp")) {
            this->ScrollDown(WheelLines);
        } else if (input->GetButton("ScrollDown")) {
            this->firstVisibleLine = X_MAX(this->firstVisibleLine - WheelLines, 0);
            this->UpdateSlider();
        }
    }
    // Runs every frame, so the slider follows changes in line count and size without a separate
    // call.
    this->UpdateSliderVisibility();
    xGuiWidget::OnFrame();
}
