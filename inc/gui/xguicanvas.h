#ifndef X_GUICANVAS_H
#define X_GUICANVAS_H
//------------------------------------------------------------------------------
//  xGuiCanvas (class "xguicanvas"): draws line curves and text records in
//  its rectangle. A curve is built with BeginCurve, AddLine runs and
//  EndCurve, in coordinates relative to the canvas (0 the left or top
//  edge, 1 the right or bottom one, y down); its lines are taken to follow
//  each other, so n lines give one strip of n + 1 points: every line's
//  start and the last line's end. A curve exists from its first line;
//  curves and texts stay for the canvas's life.
//
//  The pixel positions are rebuilt once after a change (a line, a curve's
//  end, a new rectangle, the focus), not every frame. Every colour drawn
//  takes the alpha of the owner window, so the canvas fades with it; text
//  lies under the curves. Driven from code: no script commands.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "mathlib/vector.h"
#include <vector>

class xGuiCanvas : public xGuiWidget {
public:
    struct Line {
        float x, y, dx, dy;
    };
    struct Curve {
        int id;
        std::vector<Line> lines;
        vector4 color;
    };
    struct Text {
        Text() : color(0.0f, 0.0f, 0.0f, 1.0f), position(0.0f, 0.0f), font("GuiDefault") {}
        vector4 color;
        vector2 position;
        xString text;
        xString font;
    };
    struct LineStrip {
        int firstVertex;
        int numVertices;
        vector4 color;
    };

    xGuiCanvas();
    virtual ~xGuiCanvas();
    virtual bool Render();
    // Builds nothing: a canvas has no children and no show command.
    virtual void OnShow();
    virtual void SetRect(const xGuiRect& r);
    virtual void OnObtainFocus();

    // A curve still open is not ended: the new one takes the next free id.
    void BeginCurve(const vector4& color);
    void AddLine(float x, float y, float dx, float dy);
    void EndCurve();
    // A text drawn at `position` (screen units from the canvas's top left)
    // in the named font; only the colour's red, green and blue count.
    void AddText(const char* text, const char* font, const vector2& position, const vector4& color);
    // Rebuilds the pixel positions for the current display mode (the GUI's
    // reference size without a graphics server); logs when nothing changed.
    void UpdateVertices();

    int GetNumCurves() const { return (int)this->curves.size(); }
    const Curve& GetCurve(int i) const { return this->curves[i]; }
    int GetNumTexts() const { return (int)this->texts.size(); }
    const std::vector<LineStrip>& GetStrips() const { return this->strips; }
    const std::vector<vector2>& GetVertices() const { return this->vertices; }
    bool IsDirty() const { return this->dirty; }
    bool InCurve() const { return this->inCurve; }
    int GetActiveCurveId() const { return this->activeCurveID; }

private:
    std::vector<Curve> curves;
    std::vector<Text> texts;
    std::vector<LineStrip> strips;
    bool inCurve;
    bool dirty;
    int activeCurveID;
    std::vector<vector2> vertices;
    vector4 curColor;
};

#endif
