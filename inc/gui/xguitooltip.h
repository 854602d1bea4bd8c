#ifndef X_GUITOOLTIP_H
#define X_GUITOOLTIP_H
//------------------------------------------------------------------------------
//  xGuiToolTip (class "xguitooltip"): the text label the GUI server shows
//  as the tooltip (the GUI root's child "Tooltip"). It sizes itself to its
//  text, stands 32 display pixels below the mouse, follows it, stays on
//  the screen and fades in over the GUI server's tooltip fade time: the
//  first frame after showing is drawn fully transparent.
//------------------------------------------------------------------------------
#include "gui/xguitextlabel.h"

class xGuiToolTip : public xGuiTextLabel {
public:
    xGuiToolTip();
    virtual ~xGuiToolTip();

    virtual bool Render();
    virtual bool OnMouseMoved(const vector2& pos);
    virtual void OnShow();
    virtual void SetText(const char* text);

    // Places the tooltip below the mouse, sized to its text.
    void UpdateRect();
    // Sets the fade colour's alpha for the time now.
    void UpdateFade();
    const vector4& GetFadeColor() const { return this->fadeColor; }

protected:
    // The size of the text in screen units (the font's measure).
    virtual vector2 MeasureText() { return this->GetTextExtent(); }

private:
    bool fadeStartPending;
    bool fading;
    double showTime;
    vector4 fadeColor;
};

#endif
