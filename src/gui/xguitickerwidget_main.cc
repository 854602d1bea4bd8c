//------------------------------------------------------------------------------
//  xGuiTickerWidget
//------------------------------------------------------------------------------
#include "gui/xguitickerwidget.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "gfx2/xgfxserver2.h"
#include <algorithm>

// Scrolls a text label's text once from right to left across its rectangle. Restart clears
// finished and records the start time on the time server's clock. Render places the text's left
// edge at the rectangle's right edge minus speed times elapsed time, and sets finished once the
// text has gone off the left. SetText marks the text as changed, so Render measures it again
// before the next draw.
X_IMPLEMENT_CLASS(xGuiTickerWidget, "xguitextlabel");

// The widget starts finished, so nothing scrolls until Restart is called; textChanged is set so
// the first draw measures the text.
xGuiTickerWidget::xGuiTickerWidget()
    : scrollSpeed(3.0f), startTime(0.0), textChanged(true), finished(true), textWidth(0.0f), textHeight(0.0f)
{
}

xGuiTickerWidget::~xGuiTickerWidget()
{
}

void xGuiTickerWidget::SetText(const char* text)
{
    this->textChanged = true;
    xGuiTextLabel::SetText(text);
}

void xGuiTickerWidget::SetScrollSpeed(float speed)
{
    x_assert(speed > 0.0f);
    this->scrollSpeed = speed;
}

void xGuiTickerWidget::Restart()
{
    this->finished = false;
    this->startTime = xTimeServer::Instance()->GetTime();
}

bool xGuiTickerWidget::Render()
{
    if (!this->IsShown()) return false;
    const char* text = this->GetText();
    // Empty or finished text draws nothing but still counts as rendered.
    if (!text || !text[0] || this->finished) return true;
    // Headless, or a font that does not exist (logged by the label): the
    // text cannot be measured or drawn.
    xFont2* font = this->Font();
    if (!font) return true;
    xGfxServer2* gfx = xGfxServer2::Instance();
    gfx->SetFont(font);
    const xGuiRect r = this->GetScreenSpaceRect();
    // The text is measured once per change, not on every frame.
    if (this->textChanged) {
        const vector2 extent = gfx->GetTextExtent(text);
        this->textWidth = extent.x;
        this->textHeight = extent.y;
        this->textChanged = false;
    }
    const double t = xTimeServer::Instance()->GetTime() - this->startTime;
    // Nothing is drawn before the start time or exactly at it.
    if ((t <= 0.0) || (this->scrollSpeed <= 0.0f)) return true;
    // For example, a right edge of 1.0, a speed of 3.0 and 0.1 s elapsed give x = 1.0 - 0.3 = 0.7.
    const float x = r.right - this->scrollSpeed * (float)t;
    // Finished once the text's right end, x + textWidth, is left of screen-space 0.
    if (x < -this->textWidth) {
        this->finished = true;
        return true;
    }
    // The drawing rectangle's right edge is never past the widget's right edge.
    const xGuiRect tr(x, r.top, std::min(x + this->textWidth, r.right), r.bottom);
    xGuiServer::Instance()->DrawText(text, this->GetColor(), tr, xGfxServer2::Left | xGfxServer2::VCenter);
    return true;
}
