#ifndef X_GUITEXTVIEW_H
#define X_GUITEXTVIEW_H
//------------------------------------------------------------------------------
//  xGuiTextView (class "xguitextview"): a scrollable list of text lines,
//  each in its own colour, in one font. A caller refills it with
//  BeginAppend, AppendLine or AppendColoredLine for each line, then
//  EndAppend.
//
//  The view shows as many lines as its height holds in the font's line
//  height. Until fonts exist the owner sets the line height; without one
//  the view shows no line. The slider's numbers (line count, visible lines,
//  first visible line) are kept here for the slider the GUI server adds;
//  drawing, input and selection events come with it.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "mathlib/vector.h"
#include "util/xarray.h"
#include "util/xstring.h"

class xGuiTextView : public xGuiWidget {
public:
    // What the slider shows, as floats.
    struct SliderValues {
        SliderValues() : overallSize(0.0f), curValue(0.0f), visibleSize(0.0f) {}
        float overallSize;
        float curValue;
        float visibleSize;
    };

    xGuiTextView();
    virtual ~xGuiTextView();

    virtual void BeginAppend();
    virtual void AppendLine(const char* t);
    virtual void AppendColoredLine(const char* t, const vector4& color);
    virtual int GetNumLines() const;
    void EndAppend();

    const char* GetLine(int i) const;
    const vector4& GetLineColor(int i) const;

    // The view's height divided by the line height, truncated; 0 without a
    // line height.
    int GetNumVisibleLines() const;
    void SetLineHeight(float h);
    float GetLineHeight() const { return this->lineHeight; }

    void ScrollDown(int n);
    void ScrollUp(int n);
    void SetFirstVisibleLine(int n);
    int GetFirstVisibleLine() const { return this->firstVisibleLine; }
    void UpdateSlider();
    const SliderValues& GetSliderValues() const { return this->slider; }

    void SetFont(const char* name) { this->fontName = name; }
    const char* GetFont() const { return this->fontName.Get(); }
    // How far the text stands in from the left and the right edge.
    void SetBorder(float b) { this->border = b; }
    float GetBorder() const { return this->border; }
    void SetTextColor(const vector4& c) { this->textColor = c; }
    const vector4& GetTextColor() const { return this->textColor; }
    void SetSelectionEnabled(bool b) { this->selectionEnabled = b; }
    bool GetSelectionEnabled() const { return this->selectionEnabled; }
    // Taken as it is: an index outside the lines selects nothing.
    void SetSelectionIndex(int i) { this->selectionIndex = i; }
    int GetSelectionIndex() const { return this->selectionIndex; }
    // The selected line's text, or null.
    const char* GetSelectedText() const;

private:
    xString fontName;
    float lineHeight;
    float border;
    vector4 textColor;
    xArray<xString> textArray;
    xArray<vector4> colorArray;
    bool selectionEnabled;
    int firstVisibleLine;
    int selectionIndex;
    SliderValues slider;
};

#endif
