//------------------------------------------------------------------------------
//  ReNaConsumer
//------------------------------------------------------------------------------
#include "scholix/buildings/renaconsumer.h"
#include "locale/percenttext.h"
#include "kernel/xkernelserver.h"
#include "scholix/world/ground.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/world/terrain.h"
#include "buildings/kindtext.h"

// Registers ReNaConsumer with the kernel's class table below "consumer", whose ComputeWorkState
// and RecomputeInfluences it calls first.
X_IMPLEMENT_CLASS(ReNaConsumer, "consumer");

// A price of 0 means none is set until a script or a template gives one.
ReNaConsumer::ReNaConsumer()
    : numPointsForUpgrade(0), numConsumedPoints(0), numNeighbors(0), numNeighborsForUpgrade(0)
{
    // The area works without a street connection and cannot burn.
    this->SetNeedsStreetConnection(false);
    this->SetFlammable(false);
}

void ReNaConsumer::SetNumConsumedPoints(int num)
{
    x_assert(num >= 0);
    this->numConsumedPoints = num;
}

void ReNaConsumer::SetNumPointsForUpgrade(int num)
{
    x_assert(num > 0);
    this->numPointsForUpgrade = num;
}

void ReNaConsumer::SetNumNeighborsForUpgrade(int numNeeded)
{
    x_assert(numNeeded >= 0);
    this->numNeighborsForUpgrade = numNeeded;
}

void ReNaConsumer::RecomputeInfluences()
{
    Consumer::RecomputeInfluences();
    // Reset first, so an area with no terrain reports no neighbours.
    this->numNeighbors = 0;
    if (!this->HasTerrain()) return;
    Terrain* terrain = this->GetTerrain();
    const GridCoordinate& first = this->GetFirstCell();
    const GridCoordinate& last = this->GetLastCell();
    // The bordering strips: above and below each column, left and right of
    // each row. A large neighbour may touch several of them; it counts once.
    xArray<GridCoordinate> border;
    // Only the cells that share an edge with the footprint are checked, not the corners: cells x 2
    // to 4 and z 5 to 6 give 3 * 2 + 2 * 2 = 10 cells.
    for (int x = first.GetX(); x <= last.GetX(); x++) {
        border.Append(GridCoordinate(first.GetZ() - 1, x));
        border.Append(GridCoordinate(last.GetZ() + 1, x));
    }
    for (int z = first.GetZ(); z <= last.GetZ(); z++) {
        border.Append(GridCoordinate(z, first.GetX() - 1));
        border.Append(GridCoordinate(z, last.GetX() + 1));
    }
    xArray<Structure*> neighbours;
    for (int i = 0; i < border.Size(); i++) {
        // Border cells outside the terrain, along the map edge, are skipped.
        if (!terrain->ValidIndex(border[i])) continue;
        Ground& tile = terrain->TileAt(border[i]);
        if (!tile.HasStructure()) continue;
        Structure* s = tile.GetStructure();
        // Only structures of this building's own class count as neighbours.
        if (!s->IsA(this->GetClass())) continue;
        bool known = false;
        for (int j = 0; j < neighbours.Size(); j++) known = known || (neighbours[j] == s);
        if (!known) neighbours.Append(s);
    }
    this->numNeighbors = neighbours.Size();
}

int ReNaConsumer::ComputeWorkState()
{
    int state = Consumer::ComputeWorkState();
    // Idle and working both become Working when an upgrade exists and Dumb when not; any other
    // state is passed on unchanged.
    if ((Idle == state) || (Working == state)) state = this->HasUpgrade() ? Working : Dumb;
    return state;
}

xString ReNaConsumer::GetBuildInfo(vector4&)
{
    double progress = 1.0;
    // A build animation time of 0 shows 100 percent; 3 of 12 shows 25.
    if (this->GetBuildAnimationTime() != 0.0) progress = this->GetTimeInState() / this->GetBuildAnimationTime();
    xString text(kind::L("Is growing"));
    text.Append(": ");
    text.Append(PercentText(kind::RoundHalfUp(progress * 100.0)));
    return text;
}

xString ReNaConsumer::GetStatusInfoLine(vector4& color)
{
    xString line;
    // An area without an upgrade shows no status line.
    if (!this->HasUpgrade()) return line;
    line.Append("* ");
    // Below MinInfluenceProductivity the line reports that the area cannot grow, and the color is
    // changed only in that case.
    if (this->GetInfluenceProductivity() >= MinInfluenceProductivity) {
        line.Append(kind::L("ReNa needed for upgrade"));
        line.Append(": ");
        // The pool's points are set against this area's price, as in "40 / 100".
        line.AppendInt(Renaturation::Instance()->GetNumPointsInPool());
        line.Append(" / ");
        line.AppendInt(this->numPointsForUpgrade);
        line.Append("\n");
        // The points alone do not let it grow: without an area beside it
        // a player waits for an upgrade that never comes.
        if (this->numNeighbors < this->numNeighborsForUpgrade) {
            line.Append("* ");
            line.Append(kind::L("Grows only beside another renaturation area"));
            line.Append("\n");
        }
    } else {
        line.Append(kind::L("Can't grow in conterminated area!"));
        color = vector4(1.0f, 0.0f, 0.0f, 1.0f);
    }
    return line;
}
