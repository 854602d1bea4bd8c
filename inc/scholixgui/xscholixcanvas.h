#ifndef XSCHOLIXCANVAS_H
#define XSCHOLIXCANVAS_H
//------------------------------------------------------------------------------
//  xScholixCanvas (class "xscholixcanvas"): the PDA graph's diagram. At
//  every showing it reads the statistic snapshots (the newest and up to
//  `numSnapshots` before it), builds the five curves (operating result,
//  construction costs, buildings, residents, workplaces), dates the x axis
//  with the first and last snapshot and draws each curve scaled to its own
//  range, so that its least value lies on the bottom margin and its
//  largest on the top. `maxima` holds each curve's largest value (never
//  below 0) for the legend, as the int it is: a float does not hold the
//  figures near the int limit. No script commands.
//------------------------------------------------------------------------------
#include "gui/xguidiagramcanvas.h"
#include "mathlib/vector.h"
#include <utility>
#include <vector>

class xScholixCanvas : public xGuiDiagramCanvas {
public:
    enum { NumCurves = 5 };
    // Snapshot index and value.
    typedef std::pair<int, int> Point;

    xScholixCanvas();
    virtual ~xScholixCanvas();
    virtual void OnShow();

    void SetNumSnapshots(int num)
    {
        x_assert(num > 0);
        this->numSnapshots = num;
    }
    int GetNumSnapshots() const { return this->numSnapshots; }
    const std::vector<Point>& GetPoints(int curve) const { return this->pointLists[curve]; }
    int GetMaximum(int curve) const { return this->maxima[curve]; }

    // A curve's colour.
    static const vector4 CurveColors[NumCurves];

private:
    std::vector<std::vector<Point>> pointLists;
    int maxima[NumCurves];
    int numSnapshots;
};

#endif
