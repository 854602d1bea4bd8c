//------------------------------------------------------------------------------
//  xGuiTextView
//------------------------------------------------------------------------------
#include "gui/xguitextview.h"
#include "kernel/xkernelserver.h"
#include <climits>

X_IMPLEMENT_CLASS(xGuiTextView, "xguiwidget");

xGuiTextView::xGuiTextView()
    : fontName("GuiSmall"), lineHeight(0.0f), border(0.005f), textColor(0.0f, 0.0f, 0.0f, 1.0f),
      textArray(32, 32), colorArray(0, 16), selectionEnabled(false), firstVisibleLine(0), selectionIndex(0)
{
}

xGuiTextView::~xGuiTextView()
{
}

void xGuiTextView::BeginAppend()
{
    this->textArray.Clear();
    this->colorArray.Clear();
    this->firstVisibleLine = 0;
}

void xGuiTextView::AppendLine(const char* t)
{
    x_assert(t);
    this->AppendColoredLine(t, this->textColor);
}

void xGuiTextView::AppendColoredLine(const char* t, const vector4& color)
{
    x_assert(t);
    this->textArray.Append(xString(t));
    this->colorArray.Append(color);
}

int xGuiTextView::GetNumLines() const
{
    return this->textArray.Size();
}

void xGuiTextView::EndAppend()
{
    this->UpdateSlider();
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
    if (this->lineHeight <= 0.0f) {
        return 0;
    }
    // A script may give any finite rectangle: an upside-down one shows no
    // line, and a huge one no more than a count can hold.
    float n = this->GetRect().Height() / this->lineHeight;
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

void xGuiTextView::ScrollDown(int n)
{
    x_assert(n > 0);
    this->firstVisibleLine += n;
    int numLines = this->GetNumLines();
    int numVisible = this->GetNumVisibleLines();
    // The last page stays full.
    if (numLines < numVisible + this->firstVisibleLine) {
        this->firstVisibleLine = X_MAX(numLines - numVisible, 0);
    }
    this->UpdateSlider();
}

void xGuiTextView::ScrollUp(int n)
{
    x_assert(n > 0);
    this->firstVisibleLine = X_MAX(this->firstVisibleLine - n, 0);
    this->UpdateSlider();
}

void xGuiTextView::SetFirstVisibleLine(int n)
{
    this->firstVisibleLine = n;
    this->slider.curValue = (float)n;
}

void xGuiTextView::UpdateSlider()
{
    this->slider.overallSize = (float)this->GetNumLines();
    this->slider.curValue = (float)this->firstVisibleLine;
    this->slider.visibleSize = (float)this->GetNumVisibleLines();
}

const char* xGuiTextView::GetSelectedText() const
{
    if ((this->selectionIndex < 0) || (this->selectionIndex >= this->GetNumLines())) {
        return 0;
    }
    return this->textArray[this->selectionIndex].Get();
}
