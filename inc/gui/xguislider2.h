#ifndef X_GUISLIDER2_H
#define X_GUISLIDER2_H
//------------------------------------------------------------------------------
//  xGuiSlider2 (class "xguislider2", registered below "xguiwidget"): the
//  slider and scroll bar. Along its axis, from the negative end: an arrow
//  button, a paging area, the knob, a paging area, an arrow button, over
//  the brush "sliderbg". The knob's position and length show the value
//  (where the visible part starts, 0 .. overall - visible) and the visible
//  part of the range. Pressing an area pages by the visible size, clicking
//  an arrow steps by the increment, dragging the knob moves the value with
//  the mouse (a right press puts it back, a release ends the drag). Every
//  placing of the knob posts SliderChanged.
//
//  It lays out its parts as a form layout, moving the knob by rewriting its
//  position records; it is not registered as one, so scripts cannot attach
//  to it and it is no "xguiformlayout" by class. It has no script
//  commands: its owners set it up in code, the orientation before it is
//  shown. The parts are built at every showing and released when hidden.
//
//  With snapping on, the arrows, the paging and the drag round the value to
//  the nearest multiple of the increment, which must then be above 0.
//------------------------------------------------------------------------------
#include "gui/xguiformlayout.h"

class xGuiButton;

class xGuiSlider2 : public xGuiFormLayout {
public:
    xGuiSlider2();
    virtual ~xGuiSlider2();
    virtual bool Render();
    virtual bool OnMouseMoved(const vector2& pos);
    virtual void OnShow();
    virtual void OnHide();
    // Places a pending knob (the range must be above 0), then the widget's
    // frame.
    virtual void OnFrame();
    virtual void SetRect(const xGuiRect& r);
    virtual void OnEvent(const xGuiEvent& event);
    // Not without a GUI server, which measures its parts.
    virtual bool CanShow(xString& why) const;

    // Each marks the layout pending when the value changes.
    void SetOverallSize(float s);
    float GetOverallSize() const { return this->overallSize; }
    void SetCurValue(float v);
    float GetCurValue() const { return this->curValue; }
    void SetVisibleSize(float s);
    float GetVisibleSize() const { return this->visibleSize; }
    void SetIncrement(float i) { this->increment = i; }
    float GetIncrement() const { return this->increment; }
    void SetHorizontal(bool b) { this->horizontal = b; }
    bool IsHorizontal() const { return this->horizontal; }
    void SetSnapToIncrement(bool b) { this->snapToIncrement = b; }
    bool GetSnapToIncrement() const { return this->snapToIncrement; }
    bool IsLayoutPending() const { return this->layoutPending; }
    bool IsDragging() const { return this->dragging; }
    const vector2& GetArrowSize() const { return this->arrowSize; }

    // Steps the value up (down) by a step >= 0, clamped to the range, and
    // places the knob (while hidden the knob waits for the next frame).
    void Increment(float step);
    void Decrement(float step);
    // Places the knob and the areas for the slider's rectangle (the value
    // pulled back so that the knob fits) and posts SliderChanged. Only
    // while shown.
    void UpdateKnob(const xGuiRect& rect);

    xGuiButton* GetNegButton() const { return this->refNegButton.get_unsafe(); }
    xGuiButton* GetPosButton() const { return this->refPosButton.get_unsafe(); }
    xGuiButton* GetNegArea() const { return this->refNegArea.get_unsafe(); }
    xGuiButton* GetPosArea() const { return this->refPosArea.get_unsafe(); }
    xGuiButton* GetKnob() const { return this->refKnob.get_unsafe(); }

private:
    // After a value change: the knob and the layout, or pending while
    // hidden.
    void Replace();
    void Snap();
    xGuiButton* NewPart(const char* name, const char* brush, const vector2& minSize, const vector2& maxSize);

    float overallSize;
    float curValue;
    float visibleSize;
    float increment;
    bool layoutPending;
    xRef<xGuiButton> refNegButton;
    xRef<xGuiButton> refPosButton;
    xRef<xGuiButton> refNegArea;
    xRef<xGuiButton> refPosArea;
    xRef<xGuiButton> refKnob;
    vector2 arrowSize;
    int knobStartRecord;
    int knobEndRecord;
    int negAreaEndRecord;
    int posAreaStartRecord;
    bool dragging;
    bool horizontal;
    bool snapToIncrement;
    vector2 dragStartMousePos;
    float dragStartValue;
};

#endif
