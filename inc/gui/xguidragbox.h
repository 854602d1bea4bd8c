#ifndef X_GUIDRAGBOX_H
#define X_GUIDRAGBOX_H
//------------------------------------------------------------------------------
//  xGuiDragBox (class "xguidragbox"): the rubber-band rectangle. The GUI
//  server holds at most one and feeds it the mouse. While the left button
//  is held and the mouse has moved more than the threshold in both
//  directions, the box spans the press point and the mouse (clamped to the
//  screen), draws the brush "dragbox" at full opacity and posts
//  DragBoxStarted once per drag, then DragBoxUpdated on every valid move;
//  a release while valid posts DragBoxFinished, a right press during a
//  drag DragBoxCancelled. A listener reads the box's own rectangle.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"

class xGuiDragBox : public xGuiWidget {
public:
    xGuiDragBox();
    virtual ~xGuiDragBox();
    virtual bool Render();
    virtual bool OnMouseMoved(const vector2& pos);
    virtual bool OnButtonDown(const vector2& pos);
    virtual bool OnButtonUp(const vector2& pos);
    virtual bool OnRButtonDown(const vector2& pos);

    // Above 0.
    void SetDragThreshold(float s);
    float GetDragThreshold() const { return this->dragThreshold; }
    bool IsDragging() const { return this->dragging; }
    bool IsDragValid() const { return this->dragValid; }
    const xGuiRect& GetDragRect() const { return this->dragRect; }

private:
    void Update(const vector2& pos);

    float dragThreshold;
    bool dragging;
    bool dragValid;
    bool dragStarted;
    vector2 dragStart;
    xGuiRect dragRect;
};

#endif
