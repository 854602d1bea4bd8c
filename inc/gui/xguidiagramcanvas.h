#ifndef X_GUIDIAGRAMCANVAS_H
#define X_GUIDIAGRAMCANVAS_H
//------------------------------------------------------------------------------
//  xGuiDiagramCanvas (class "xguidiagramcanvas"): a form layout that builds
//  a diagram frame each time it is shown: eight text labels (the axis
//  names and the minimum, half and maximum value of each axis) and the
//  canvas "diagramcanvas" with both axes, their arrow heads and the ticks.
//  It plots no data: its owner sets the members before showing it and
//  afterwards adds its curves to GetCanvas(), then lays the diagram out
//  again. Hiding releases the children; changes show at the next show.
//
//  Geometry is canvas-relative (0..1 over the canvas, y down). The plot
//  area spans x from leftMargin to 1 - rightMargin and y from topMargin to
//  1 - bottomMargin.
//------------------------------------------------------------------------------
#include "gui/xguiformlayout.h"
#include "mathlib/vector.h"

class xGuiCanvas;
class xGuiTextLabel;

class xGuiDiagramCanvas : public xGuiFormLayout {
public:
    enum Label {
        XAxisLabel = 0,
        YAxisLabel = 1,
        XMinLabel = 2,
        XHalfLabel = 3,
        XMaxLabel = 4,
        YMinLabel = 5,
        YHalfLabel = 6,
        YMaxLabel = 7,
        NumLabels = 8,
    };

    xGuiDiagramCanvas();
    virtual ~xGuiDiagramCanvas();
    // Builds the labels and the canvas; runs no show command and posts no
    // Show event. Not twice without a hide between.
    virtual void OnShow();
    // Releases the canvas and the labels and forgets the attachments.
    virtual void OnHide();

    xGuiCanvas* GetCanvas() const { return this->refCanvas.get_unsafe(); }
    xGuiTextLabel* GetLabel(int i) const;

    float topMargin;
    float bottomMargin;
    float leftMargin;
    float rightMargin;
    float arrowSize;
    bool showAxisTexts;
    bool showXValues;
    bool showYValues;
    xString xAxisText;
    xString yAxisText;
    xString fontName;
    vector4 textColor;
    int xMin, xMax, yMin, yMax;
    xString yMinText, yMaxText, xMinText, xMaxText;
    int numXTicks;
    int numYTicks;

private:
    xGuiTextLabel* NewLabel(const char* name, int index, const char* text);
    void Curve(const float (*lines)[4], int n);

    xRef<xGuiTextLabel> refTextLabel[NumLabels];
    xRef<xGuiCanvas> refCanvas;
};

#endif
