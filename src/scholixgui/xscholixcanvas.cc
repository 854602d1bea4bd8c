//------------------------------------------------------------------------------
//  xScholixCanvas
//------------------------------------------------------------------------------
#include "scholixgui/xscholixcanvas.h"
#include "gui/xguicanvas.h"
#include "kernel/xkernelserver.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gametime.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/statisticsnapshot.h"
#include <algorithm>

// Draws five diagram curves from the StatisticManager's snapshots: operating result, construction
// costs, buildings, residents and workplaces. OnShow takes the newest numSnapshots+1 snapshots and
// stores one point list per curve, with the first and last snapshot's dates as the x axis texts.
// It then shows the base diagram canvas and draws each curve scaled by its own range. Each curve's
// largest value is recorded in maxima.
X_IMPLEMENT_CLASS_NOCMDS(xScholixCanvas, "xguidiagramcanvas");

// One colour per curve, in the same index order as CurveValue.
const vector4 xScholixCanvas::CurveColors[NumCurves] = {
    vector4(0.0f, 0.451f, 0.0f, 1.0f),  // operating result: green
    // Red and orange deep enough for their legend's text on the light
    // screen.
    vector4(0.8f, 0.0f, 0.0f, 1.0f),    // construction: red
    vector4(0.612f, 0.0f, 1.0f, 1.0f),  // buildings: purple
    vector4(0.0f, 0.0f, 1.0f, 1.0f),    // residents: blue
    vector4(0.6f, 0.3f, 0.0f, 1.0f),    // workplaces: orange
};

namespace {

// Maps a curve index to its snapshot value; every index from 4 up reads workplaces.
int CurveValue(const StatisticSnapshot& s, int curve)
{
    switch (curve) {
    case 0: return s.GetOperatingResult();
    case 1: return s.GetAttribute(StatisticSnapshot::ConstructionCosts);
    case 2: return s.GetAttribute(StatisticSnapshot::BuildingsCounted);
    case 3: return s.GetAttribute(StatisticSnapshot::PeopleInTown);
    default: return s.GetAttribute(StatisticSnapshot::WorkplacesInTown);
    }
}

xString DisplayDate(const StatisticSnapshot& s)
{
    // Without a GameMaster the internal date is shown as it is.
    const GameTimeStamp d = GameMaster::HasInstance() ? GameMaster::Instance()->InternalToDisplayDate(s.GetDate()) : s.GetDate();
    return GameTime::TimeStampToString(d);
}

}  // namespace

// With numSnapshots at 1, the diagram spans the last two snapshots.
xScholixCanvas::xScholixCanvas() : numSnapshots(1)
{
    for (int& m : this->maxima) m = 0;
}

xScholixCanvas::~xScholixCanvas()
{
}

void xScholixCanvas::OnShow()
{
    this->pointLists.clear();
    for (int& m : this->maxima) m = 0;
    StatisticManager* stats = StatisticManager::HasInstance() ? StatisticManager::Instance() : nullptr;
    const int N = stats ? stats->GetNumSnapshots() : 0;
    if (N > 0) {
        const int last = N - 1;
        // Example: with 5 snapshots and numSnapshots 1, first is 3 and last is 4. With a single
        // snapshot both are 0, and each curve has one point.
        const int first = std::max(0, last - this->numSnapshots);
        for (int c = 0; c < NumCurves; c++) {
            std::vector<Point> points;
            for (int i = first; i <= last; i++) points.push_back(Point(i, CurveValue(stats->GetSnapshot(i), c)));
            this->pointLists.push_back(points);
        }
        this->xMinText = DisplayDate(stats->GetSnapshot(first));
        this->xMaxText = DisplayDate(stats->GetSnapshot(last));
    }
    xGuiDiagramCanvas::OnShow();

    xGuiCanvas* canvas = this->GetCanvas();
    if (canvas && !this->pointLists.empty() && !this->pointLists[0].empty()) {
        const float L = this->leftMargin, R = this->rightMargin, T = this->topMargin, B = this->bottomMargin;
        for (int c = 0; c < NumCurves; c++) {
            const std::vector<Point>& points = this->pointLists[c];
            // Widened: a curve may span more than an int holds.
            double lo = 0.0, hi = 0.0;
            // lo and hi start at 0, so the range always includes the zero line; top is the largest
            // value and never below 0.
            int top = 0;
            for (const Point& p : points) {
                lo = std::min(lo, (double)p.second);
                hi = std::max(hi, (double)p.second);
                top = std::max(top, p.second);
            }
            this->maxima[c] = top;
            if (lo < 0.0) lo = -lo;
            double range;
            // A range of 1 for an all-zero curve avoids dividing by zero.
            if ((hi != 0.0) && (lo != 0.0)) range = hi + lo;
            else if (hi != 0.0) range = hi;
            else if (lo != 0.0) range = lo;
            else range = 1.0;
            canvas->BeginCurve(CurveColors[c]);
            const int k = (int)points.size();
            // Points spread evenly from L to 1-R: two points with L 0.1 and R 0.05 stand at 0.1
            // and 0.95.
            for (int j = 0; j < k; j++) {
                // A single snapshot has no step: its point stands on the
                // left margin.
                const float x = (k > 1) ? L + (float)j * (1.0f - L - R) / (float)(k - 1) : L;
                const double v = (double)points[j].second / range;
                double y0;
                // Example: values from 0 to 200 give a range of 200. A value of 0 lands at 1-B,
                // 100 at 0.5-B and 200 at the top margin T.
                if (0.0 == v) y0 = 1.0 - B;
                else if (1.0 == v) y0 = T;
                else y0 = 1.0 - v - B;
                const float y = (float)(y0 - lo / range);
                canvas->AddLine(x, y, 0.0f, 0.0f);
            }
            canvas->EndCurve();
        }
    }
    this->UpdateLayout(this->GetRect());
}
