#ifndef X_GUITICKERWIDGET_H
#define X_GUITICKERWIDGET_H
//------------------------------------------------------------------------------
//  xGuiTickerWidget (class "xguitickerwidget"): a text label whose text
//  runs from its right edge to the left at `scrollSpeed` screen widths per
//  second of time-server time, once per Restart. The run ends by itself
//  once the text's right end has passed the screen's left edge; until the
//  next Restart nothing is drawn. The text is cut at the widget's right
//  edge, not at its left. A new text is measured again without restarting
//  the run. It draws no brush and no children.
//------------------------------------------------------------------------------
#include "gui/xguitextlabel.h"

class xGuiTickerWidget : public xGuiTextLabel {
public:
    xGuiTickerWidget();
    virtual ~xGuiTickerWidget();
    virtual bool Render();
    virtual void SetText(const char* text);

    // Above 0.
    void SetScrollSpeed(float speed);
    float GetScrollSpeed() const { return this->scrollSpeed; }
    void Restart();
    bool IsFinished() const { return this->finished; }
    double GetStartTime() const { return this->startTime; }
    // The text's extent as last measured.
    float GetTextWidth() const { return this->textWidth; }

private:
    float scrollSpeed;
    double startTime;
    bool textChanged;
    bool finished;
    float textWidth;
    float textHeight;
};

#endif
