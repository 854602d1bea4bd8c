#ifndef X_GUICHECKBUTTONGROUP2_H
#define X_GUICHECKBUTTONGROUP2_H
//------------------------------------------------------------------------------
//  xGuiCheckButtonGroup2 (class "xguicheckbuttongroup2"): an option row.
//  Its owner adds the options (and optionally tooltips and brush names, one
//  per option) before showing it; OnShow then makes one check button per
//  option, "Button0", "Button1", ..., of the first brush's size, in a row
//  0.005 apart, sizes the row to fit and keeps the button of the current
//  option on. A click on a button makes its option current and posts
//  Action for the row (its command does not run).
//
//  The current option comes from stored preferences and option files: an
//  index outside the buttons is clamped (and logged) when the buttons are
//  updated. Every showing starts with a fresh button list.
//------------------------------------------------------------------------------
#include "gui/xguiformlayout.h"
#include "util/xstring.h"

class xGuiCheckButton;

class xGuiCheckButtonGroup2 : public xGuiFormLayout {
public:
    xGuiCheckButtonGroup2();
    virtual ~xGuiCheckButtonGroup2();
    virtual bool OnMouseMoved(const vector2& pos);
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);
    // Not without options or a current skin.
    virtual bool CanShow(xString& why) const;

    void AddOption(const char* text);
    void AddTooltip(const char* text);
    // Brush names of one button each; an empty list means "button_n",
    // "button_p", "button_h" for all.
    void AddDefaultBrush(const char* name);
    void AddPressedBrush(const char* name);
    void AddHighlightBrush(const char* name);
    int GetNumOptions() const { return this->options.Size(); }

    void SetOnButtonIndex(int i) { this->onButtonIndex = i; }
    int GetOnButtonIndex() const { return this->onButtonIndex; }
    // Every button group-controlled and off, then the current one on;
    // nothing before the first showing.
    void UpdateButtons();
    int GetNumButtons() const { return this->buttons.Size(); }
    xGuiCheckButton* GetButton(int i) const { return this->buttons[i].get_unsafe(); }
    float GetSpacing() const { return this->spacing; }

protected:
    // For groups that make their own buttons: index k is option k.
    xArray<xRef<xGuiCheckButton>>& ButtonList() { return this->buttons; }

private:
    int onButtonIndex;
    xArray<xString> options;
    xArray<xString> tooltips;
    xArray<xRef<xGuiCheckButton>> buttons;
    float spacing;
    xArray<xString> defaultBrushes;
    xArray<xString> pressedBrushes;
    xArray<xString> highlightBrushes;
};

#endif
