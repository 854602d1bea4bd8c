//------------------------------------------------------------------------------
//  FireDepartment
//------------------------------------------------------------------------------
#include "scholix/firedepartment.h"
#include "kernel/xkernelserver.h"
#include "scholix/gamemaster.h"
#include "scholix/structureregistry.h"
#include "kindtext.h"
#include <cmath>

X_IMPLEMENT_CLASS_NOCMDS(FireDepartment, "consumer");

// The visible aura shows the protection range around the department.
FireDepartment::FireDepartment()
{
    this->SetAuraRange(ProtectionRange);
    this->SetAuraVisible(true);
}

// The innermost live Sweep, or null; while it is set, departments work through it instead of
// scanning the registry themselves.
FireDepartment::Sweep* FireDepartment::CurrentSweep = nullptr;

// A day's fight against one fire: a large building burns longer.
static void Extinguish(Building* building)
{
    const Footprint& f = building->GetCurrentFootprint();
    int footprintSize = f.GetHeight() * f.GetWidth();
    x_assert(footprintSize > 0);
    // The fixed points are shared out over the footprint area by integer division, so a 2 by 3
    // building loses ExtinguishPoints / 6 per day; the fire points never go below 0.
    int amount = FireDepartment::ExtinguishPoints / footprintSize;
    int points = building->GetFirePoints();
    building->SetFirePoints((points < amount) ? 0 : points - amount);
}

// Cells a little wider than the range: a distance that rounds to the range
// still spans at most one cell boundary.
static const float kSweepCellSize = FireDepartment::ProtectionRange + 1.0f;

// Floor puts negative coordinates in negative cells: v = -0.5 gives cell -1, not 0 as a plain cast
// would.
static long long CellIndex(float v)
{
    return (long long)std::floor(v / kSweepCellSize);
}

int FireDepartment::ProduceProducts()
{
    // Only a working department with full supply acts; ProduceProducts always returns 0 products.
    if ((Working == this->GetState()) && (this->GetSupplyFactor() >= 1.0f)) {
        if (CurrentSweep) {
            this->FightFiresInSweep(CurrentSweep);
        } else {
            // Without a sweep, the department scans idle and working buildings itself, one state
            // after the other.
            this->FightFires(Idle);
            this->FightFires(Working);
        }
    }
    return 0;
}

// A building that burns here burned when the sweep began: fires start in
// the daily update, before the production pass.
void FireDepartment::FightFiresInSweep(Sweep* sweep)
{
    // Each department works on every building in the sweep's burning list that still burns,
    // whatever its distance.
    for (int i = 0; i < sweep->burning.Size(); i++) {
        Building* building = sweep->burning[i];
        if (building->Burning()) Extinguish(building);
    }
    // The department is entered in its grid cell so that the sweep's destructor can protect
    // buildings near it.
    sweep->grid[Sweep::Cell(CellIndex(this->GetPosition().x), CellIndex(this->GetPosition().z))].push_back(this);
}

long long FireDepartment::Sweep::Cell(long long cx, long long cz)
{
    // cx fills the high 32 bits and cz the low 32 bits; cz is masked so that a negative value
    // cannot change the high half. Cell(1, 2) is 0x100000002, and Cell(1, -1) is 0x1FFFFFFFF.
    return (long long)(((unsigned long long)cx << 32) ^ ((unsigned long long)cz & 0xffffffffULL));
}

// The burning buildings are collected before any department runs, and the previous sweep is kept
// so that nested sweeps unwind like a stack.
FireDepartment::Sweep::Sweep() : burning(0, 16), previous(CurrentSweep)
{
    StructureRegistry* registry = StructureRegistry::Instance();
    const int states[] = {Idle, Working};
    for (int state : states) {
        for (int i = 0; i < registry->CountBuildingsByState(state); i++) {
            Building* building = registry->GetBuildingByState(state, i);
            x_assert(building != 0);
            if (building->Burning()) this->burning.Append(building);
        }
    }
    CurrentSweep = this;
}

// A department within the protection range lies at most one cell away in
// each direction.
FireDepartment::Sweep::~Sweep()
{
    CurrentSweep = this->previous;
    // With no department in the grid, no building is protected.
    if (this->grid.empty()) return;
    StructureRegistry* registry = StructureRegistry::Instance();
    const int states[] = {Idle, Working};
    for (int state : states) {
        for (int i = 0; i < registry->CountBuildingsByState(state); i++) {
            Building* building = registry->GetBuildingByState(state, i);
            x_assert(building != 0);
            // Burning buildings and buildings already at zero fire points are left as they are.
            if (building->Burning() || (0 == building->GetFirePoints())) continue;
            const vector3& p = building->GetPosition();
            const long long cx = CellIndex(p.x);
            const long long cz = CellIndex(p.z);
            bool covered = false;
            // The 3 by 3 block of cells around the building is searched, and each department in it
            // is checked by exact distance against the range.
            for (long long dx = -1; (dx <= 1) && !covered; dx++) {
                for (long long dz = -1; (dz <= 1) && !covered; dz++) {
                    auto cell = this->grid.find(Cell(cx + dx, cz + dz));
                    if (cell == this->grid.end()) continue;
                    for (FireDepartment* fd : cell->second) {
                        if ((fd->GetPosition() - p).Length() <= ProtectionRange) {
                            covered = true;
                            break;
                        }
                    }
                }
            }
            if (covered) building->SetFirePoints(0);
        }
    }
}

// In the given state, a burning building is fought wherever it lies, and a building that does not
// burn has its fire points reset only within the protection range.
void FireDepartment::FightFires(int state)
{
    StructureRegistry* registry = StructureRegistry::Instance();
    for (int i = 0; i < registry->CountBuildingsByState(state); i++) {
        Building* building = registry->GetBuildingByState(state, i);
        x_assert(building != 0);
        if (building->Burning()) {
            Extinguish(building);
        } else if ((this->GetPosition() - building->GetPosition()).Length() <= ProtectionRange) {
            building->SetFirePoints(0);
        }
    }
}

// Joins the incoming products as a list, for example "* Needs 2 A, 3 B and 1 C" followed by a line
// feed; one product gets no separator, and none gives an empty text.
xString FireDepartment::NeedsLine()
{
    xString text;
    const int n = this->GetNumIncomingProducts();
    if (0 == n) return text;
    text.Append("* ");
    text.Append(kind::L("Needs"));
    text.Append(" ");
    for (int i = 0; i < n; i++) {
        if (i > 0) {
            if (i == n - 1) {
                text.Append(" ");
                text.Append(kind::L("and"));
                text.Append(" ");
            } else {
                text.Append(", ");
            }
        }
        text.AppendInt(this->GetIncomingProduct(i).GetQuantity());
        text.Append(" ");
        text.Append(this->GetIncomingProduct(i).GetDisplayName());
    }
    text.Append("\n");
    return text;
}

xString FireDepartment::GetIdleInfo(vector4& color)
{
    xString text = Consumer::GetIdleInfo(color);
    text.Append(this->NeedsLine());
    return text;
}

xString FireDepartment::GetWorkingInfo(vector4& color)
{
    xString text = Structure::GetWorkingInfo(color);
    text.Append(this->NeedsLine());
    // The wage line, workers times the current wage, is shown only when the department needs
    // workers at peak.
    if (this->CountPeakWorkersNeeded() > 0) {
        text.Append("* ");
        text.Append(kind::L("wage costs"));
        text.Append(": ");
        text.AppendInt(this->CountWorkers() * GameMaster::Instance()->GetCurrentWage());
        text.Append("\n");
    }
    text.Append(kind::Bullet("avoids fires in range"));
    text.Append(kind::Bullet("extinguishs fires"));
    return text;
}
