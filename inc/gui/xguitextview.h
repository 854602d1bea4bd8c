#ifndef X_GUITEXTVIEW_H
#define X_GUITEXTVIEW_H
//------------------------------------------------------------------------------
//  xGuiTextView (class "xguitextview", registered below "xguiwidget"): a
//  scrollable list of text lines, each in its own colour, in one font
//  ("GuiSmall"). A caller refills it with BeginAppend, AppendLine or
//  AppendColoredLine for each line, then EndAppend; a refilled list keeps
//  its place as far as the new lines allow.
//
//  The view shows as many lines as its height holds in the font's line
//  height (the height of "X"). While shown it has a vertical slider
//  "Slider" at its right edge whenever the lines do not fit. The wheel's
//  input states scroll ("ScrollUp" toward the end of the list). With
//  selection on, a press selects a line, and while the mouse is over the
//  view up and down (and, with selection by letter, the digit and letter
//  keys) move the selection; it posts SelectionChanged and, for a double
//  click on the selected line, SelectionDblClicked.
//
//  It lays out its slider as a form layout but is not registered as one,
//  so scripts cannot attach to it. Headless (no graphics server) it has no
//  font: the owner sets the line height, and texts are not wrapped.
//------------------------------------------------------------------------------
#include "gui/xguiformlayout.h"
// The slider header needs the button complete.
#include "gui/xguibutton.h"
#include "gui/xguislider2.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "util/xarray.h"
#include "util/xstring.h"

class xFont2;

class xGuiTextView : public xGuiFormLayout {
public:
    // What the slider shows, as floats; kept also while there is no slider.
    struct SliderValues {
        SliderValues() : overallSize(0.0f), curValue(0.0f), visibleSize(0.0f) {}
        float overallSize;
        float curValue;
        float visibleSize;
    };

    xGuiTextView();
    virtual ~xGuiTextView();
    virtual bool Render();
    virtual bool OnButtonDown(const vector2& pos);
    virtual bool OnKeyDown(int keyCode);
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnFrame();
    virtual void SetRect(const xGuiRect& r);
    virtual void OnEvent(const xGuiEvent& event);

    // Empties the lines; the first visible line stays (cut to the new
    // lines by EndAppend).
    virtual void BeginAppend();
    virtual void AppendLine(const char* t);
    virtual void AppendColoredLine(const char* t, const vector4& color);
    virtual int GetNumLines() const;
    void EndAppend();
    // BeginAppend, then EndAppend.
    void ClearLines();

    const char* GetLine(int i) const;
    const vector4& GetLineColor(int i) const;

    // The view's height divided by the line height, truncated; 0 without a
    // line height.
    int GetNumVisibleLines() const;
    // Stands for the font's line height where there is no font (headless).
    void SetLineHeight(float h);
    float GetLineHeight() const;

    void ScrollDown(int n);
    void ScrollUp(int n);
    void SetFirstVisibleLine(int n);
    int GetFirstVisibleLine() const { return this->firstVisibleLine; }
    // Cuts the first visible line to the lines and hands the numbers to
    // the slider.
    void UpdateSlider();
    // Shows the slider when the lines do not fit, else hides it.
    void UpdateSliderVisibility();
    const SliderValues& GetSliderValues() const { return this->slider; }
    xGuiSlider2* GetSlider() const { return this->refSlider.get_unsafe(); }

    // Looks the font up once; false without one (headless, or a name no
    // font has, which is logged once).
    bool ValidateFont() const;
    // The view's font becomes the graphics server's current font; it must
    // have been found.
    void ApplyFont();
    // Breaks a text at blanks for the view's width less its borders in its
    // font; without a font the text stays as it is.
    void BreakText(const xString& text, xString& result);

    // Once the font has been found, a new name has no effect.
    void SetFont(const char* name) { this->fontName = name; }
    const char* GetFont() const { return this->fontName.Get(); }
    // How far the text stands in from the left and the right edge.
    void SetBorder(float b) { this->border = b; }
    float GetBorder() const { return this->border; }
    // How far the first line stands below the top edge (screen units; 0 by
    // default), for a view whose brush has a rim there.
    void SetTopInset(float t) { this->topInset = (t > 0.0f) ? t : 0.0f; }
    float GetTopInset() const { return this->topInset; }
    // The accents of capitals (the dots of Ä, Ö, Ü) rise above the font's
    // line: each line is drawn at the bottom of a clip that starts this
    // share of a line higher.
    static constexpr float AccentRise = 0.25f;
    void SetTextColor(const vector4& c) { this->textColor = c; }
    const vector4& GetTextColor() const { return this->textColor; }
    // An outline one display pixel wide around every line, so that bright
    // lines stay readable over a bright picture (the game's world); its
    // alpha is multiplied by the line's. Alpha 0 (the default): none.
    void SetTextOutline(const vector4& c) { this->textOutline = c; }
    const vector4& GetTextOutline() const { return this->textOutline; }
    void SetSelectionEnabled(bool b) { this->selectionEnabled = b; }
    bool GetSelectionEnabled() const { return this->selectionEnabled; }
    void SetSelectByLetter(bool b) { this->selectByLetter = b; }
    bool GetSelectByLetter() const { return this->selectByLetter; }
    // Taken as it is: an index outside the lines selects nothing.
    void SetSelectionIndex(int i) { this->selectionIndex = i; }
    int GetSelectionIndex() const { return this->selectionIndex; }
    // The selected line's text, or null.
    const char* GetSelectedText() const;

protected:
    // The first visible line into 0 .. max(0, lines - visible).
    void ClampFirstVisibleLine();
    bool SliderShown() const;
    bool MouseInside(vector2& m) const;

private:
    mutable xRef<xFont2> refFont;
    xRef<xGuiSlider2> refSlider;
    xString fontName;
    mutable float lineHeight;
    mutable bool fontReported;
    float border;
    float topInset = 0.0f;
    vector4 textColor;
    vector4 textOutline;
    xArray<xString> textArray;
    xArray<vector4> colorArray;
    bool selectionEnabled;
    bool selectByLetter;
    int firstVisibleLine;
    int selectionIndex;
    bool listening;
    SliderValues slider;
};

#endif
