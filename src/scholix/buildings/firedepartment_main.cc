//------------------------------------------------------------------------------
//  FireDepartment
//------------------------------------------------------------------------------
#include "scholix/buildings/firedepartment.h"
#include "kernel/xkernelserver.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/buildings/structureregistry.h"
#include "buildings/kindtext.h"
#include <cmath>
#include <vector>

X_IMPLEMENT_CLASS_NOCMDS(FireDepartment, "consumer");

FireDepartment::FireDepartment()
{
    // The shown aura uses the same ProtectionRange that the fire-prevention distance tests use.
    this->SetAuraRange(ProtectionRange);
    this->SetAuraVisible(true);
}

// This points to the sweep in force, or null outside any sweep. Each Sweep saves the one before it
// in previous and restores it when destroyed, so sweeps nest.
FireDepartment::Sweep* FireDepartment::CurrentSweep = nullptr;

// A day's fight against one fire: a large building burns longer.
static void Extinguish(Building* building)
{
    const Footprint& f = building->GetCurrentFootprint();
    int footprintSize = f.GetHeight() * f.GetWidth();
    x_assert(footprintSize > 0);
    // The points are integer-divided by the footprint area. A 2x3 building loses a sixth of
    // ExtinguishPoints a day, rounded down, and a footprint larger than ExtinguishPoints loses
    // nothing.
    int amount = FireDepartment::ExtinguishPoints / footprintSize;
    int points = building->GetFirePoints();
    // The fire points are clamped at 0 and never go negative.
    building->SetFirePoints((points < amount) ? 0 : points - amount);
}

// Which departments stand within the protection range of each registered
// building that has one: places change seldom, so the list is kept until
// a structure moves or a building is registered or unregistered.
namespace {
struct Neighbours {
    // registry and layout record what the list was built for; valid stays false until the first
    // build.
    const StructureRegistry* registry = nullptr;
    unsigned long long layout = 0;
    bool valid = false;
    std::vector<Building*> buildings;
    // The departments of buildings[k] are near[first[k]] .. near[first[k + 1] - 1].
    std::vector<int> first;
    std::vector<FireDepartment*> near;
};

const Neighbours& CurrentNeighbours()
{
    static Neighbours n;
    StructureRegistry* registry = StructureRegistry::Instance();
    // The list is rebuilt only when the registry instance or the structure layout revision differs
    // from the cached ones.
    if (n.valid && (n.registry == registry) && (n.layout == Structure::GetLayoutRevision())) return n;
    n.registry = registry;
    n.layout = Structure::GetLayoutRevision();
    n.valid = true;
    n.buildings.clear();
    n.first.clear();
    n.near.clear();
    xClass* departmentClass = xKernelServer::Instance()->FindClass("firedepartment");
    x_assert(departmentClass);
    std::vector<FireDepartment*> departments;
    for (int i = 0; i < registry->CountBuildingsByPriority(); i++) {
        Building* b = registry->GetBuildingByPriority(i);
        if (b->IsA(departmentClass)) departments.push_back(static_cast<FireDepartment*>(b));
    }
    // A building with no department in range is never swept: it is left
    // out, so that a sweep walks only the buildings it may clear.
    for (int i = 0; i < registry->CountBuildingsByPriority(); i++) {
        Building* b = registry->GetBuildingByPriority(i);
        const size_t before = n.near.size();
        const vector3& p = b->GetPosition();
        for (FireDepartment* fd : departments) {
            // A department is at distance 0 from itself, so it lists itself among its own
            // neighbours.
            if ((fd->GetPosition() - p).Length() <= FireDepartment::ProtectionRange) n.near.push_back(fd);
        }
        if (n.near.size() == before) continue;
        n.buildings.push_back(b);
        n.first.push_back((int)before);
    }
    // The final entry is a sentinel, so first[k + 1] exists for every k. For A with two
    // departments and B with one, near = [d1, d2, d3] and first = [0, 2, 3].
    n.first.push_back((int)n.near.size());
    return n;
}
}

int FireDepartment::ProduceProducts()
{
    // Only a working department with full supply fights fires. It produces nothing, so it returns
    // 0.
    if ((Working == this->GetState()) && (this->GetSupplyFactor() >= 1.0f)) {
        // Inside a sweep the department only puts out fires now and leaves prevention to the
        // sweep's end. Outside a sweep it does both for idle and then working buildings.
        if (CurrentSweep) {
            this->FightFiresInSweep(CurrentSweep);
        } else {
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
    for (int i = 0; i < sweep->burning.Size(); i++) {
        Building* building = sweep->burning[i];
        // The list was fixed when the sweep began. A building an earlier department already put
        // out is skipped.
        if (building->Burning()) Extinguish(building);
    }
    // The destructor reads this list to know which departments worked.
    sweep->departments.Append(this);
}

FireDepartment::Sweep::Sweep() : burning(0, 16), departments(0, 16), previous(CurrentSweep)
{
    static unsigned long long sweeps = 0;
    // Each sweep gets a fresh serial, so a department stamped by an earlier sweep never matches a
    // later one.
    this->serial = ++sweeps;
    StructureRegistry* registry = StructureRegistry::Instance();
    const int states[] = {Idle, Working};
    // Most days nothing burns anywhere.
    if (0 == Building::CountBurning()) {
        CurrentSweep = this;
        return;
    }
    for (int state : states) {
        for (int i = 0; i < registry->CountBuildingsByState(state); i++) {
            Building* building = registry->GetBuildingByState(state, i);
            x_assert(building != 0);
            if (building->Burning()) this->burning.Append(building);
        }
    }
    CurrentSweep = this;
}

// The idle and working buildings that do not burn and have fire points
// lose them when a department that worked in the sweep stands near.
FireDepartment::Sweep::~Sweep()
{
    // The previous sweep is restored first, so the early return below also restores it.
    CurrentSweep = this->previous;
    if (this->departments.IsEmpty()) return;
    // Stamping the serial lets each neighbour be tested with one comparison instead of a search of
    // the departments list.
    for (int i = 0; i < this->departments.Size(); i++) this->departments[i]->sweepSerial = this->serial;
    const Neighbours& n = CurrentNeighbours();
    for (size_t k = 0; k < n.buildings.size(); k++) {
        Building* building = n.buildings[k];
        const int state = building->GetState();
        // The state is read at the sweep's end because the neighbour list covers every registered
        // building, whatever its state.
        if ((Idle != state) && (Working != state)) continue;
        if (building->Burning() || (0 == building->GetFirePoints())) continue;
        for (int j = n.first[k]; j < n.first[k + 1]; j++) {
            if (n.near[j]->sweepSerial == this->serial) {
                building->SetFirePoints(0);
                break;
            }
        }
    }
}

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

xString FireDepartment::NeedsLine()
{
    xString text;
    const int n = this->GetNumIncomingProducts();
    // With no incoming products the line is empty. Otherwise it reads like "* Needs 2 A, 3 B and 1
    // C", ending in a newline.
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
    // This starts from Structure's working text, not Consumer's, then adds the needs line.
    xString text = Structure::GetWorkingInfo(color);
    text.Append(this->NeedsLine());
    // The wage line appears only when the department needs workers at peak. It shows the current
    // workers times the current wage.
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
