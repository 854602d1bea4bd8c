//------------------------------------------------------------------------------
//  StructureRegistry
//------------------------------------------------------------------------------
#include "scholix/buildings/structureregistry.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/structurespecialization.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(StructureRegistry, "xroot");

StructureRegistry* StructureRegistry::Singleton = 0;

static const char* const kAlreadyRegistered = "Building already registered!\n";

StructureRegistry::StructureRegistry()
    : bySpecialization(StructureSpecialization::NumSpecializations), byState(Structure::Working + 1),
      byPriority(0, 16), classes(0, 16), buildingsByClass(0, 16)
{
    x_assert(0 == Singleton);
    Singleton = this;
    // A town of thousands grows its lists by doubling, not by 16 at a time.
    for (int i = 0; i < this->bySpecialization.Size(); i++) this->bySpecialization[i].SetFlags(List::DoubleGrowSize);
    for (int i = 0; i < this->byState.Size(); i++) this->byState[i].SetFlags(List::DoubleGrowSize);
    this->byPriority.SetFlags(List::DoubleGrowSize);
}

StructureRegistry::~StructureRegistry()
{
    x_assert(Singleton != 0);
    Singleton = 0;
}

StructureRegistry* StructureRegistry::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

int StructureRegistry::IndexOf(const List& list, const Building* v)
{
    for (int i = 0; i < list.Size(); i++) {
        if (list[i].get_unsafe() == v) return i;
    }
    return -1;
}

int StructureRegistry::FindClassIndex(const xClass* clazz) const
{
    for (int i = 0; i < this->classes.Size(); i++) {
        if (this->classes[i] == clazz) {
            this->lastClassIndex = i;
            return i;
        }
    }
    return -1;
}

bool StructureRegistry::BuildingRegistered(Building* v) const
{
    return this->serials.count(v) != 0;
}

void StructureRegistry::RegisterBuilding(Building* v)
{
    x_assert(v != 0);
    x_assert(!BuildingRegistered(v));
    Structure::EconomyChanged();
    Structure::LayoutChanged();
    Structure::StatesChanged();

    // The building is in no list (every list holds exactly the buildings
    // that have a serial), so none is searched for it here: a town's load
    // registers every building and would walk the lists once for each.
    List& specList = this->bySpecialization[v->GetSpecialization()];
    specList.Append(xRef<Building>(v));

    const unsigned serial = this->nextSerial++;
    this->serials[v] = serial;
    this->InsertByState(v);
    this->influenceIndex.Insert(v, serial);

    // Before the first building of a smaller priority. A priority belongs
    // to the building's class, so the list stays sorted and the place is
    // found by halving.
    const int priority = v->GetPriority();
    int at = 0;
    int end = this->byPriority.Size();
    while (at < end) {
        const int mid = at + (end - at) / 2;
        if (Live(this->byPriority, mid)->GetPriority() >= priority) at = mid + 1;
        else end = mid;
    }
    this->byPriority.Insert(at, xRef<Building>(v));

    int classIndex = this->ClassIndex(v->GetClass());
    if (classIndex < 0) {
        this->classes.Append(v->GetClass());
        classIndex = this->classes.Size() - 1;
        x_assert(classIndex == this->buildingsByClass.Size());
        this->buildingsByClass.Append(List(0, 16));
        this->buildingsByClass.Back().SetFlags(List::DoubleGrowSize);
    }
    x_assert(classIndex >= 0 && classIndex < this->buildingsByClass.Size());
    List& byClass = this->buildingsByClass[classIndex];
    byClass.Append(xRef<Building>(v));

    x_assert(BuildingRegistered(v));
}

void StructureRegistry::Remove(List& list, Building* v, const char* message)
{
    int i = IndexOf(list, v);
    if (i < 0) x_error("%s", message);
    list.Erase(i);
}

void StructureRegistry::UnregisterBuilding(Building* v)
{
    x_assert(v != 0);
    x_assert(BuildingRegistered(v));
    Structure::EconomyChanged();
    Structure::LayoutChanged();
    Structure::StatesChanged();
    this->Remove(this->bySpecialization[v->GetSpecialization()], v,
                 "StructureRegistry::RemoveBuildingFromSpecArray(): Can't find building!");
    this->Remove(this->byState[v->GetState()], v,
                 "StructureRegistry::RemoveBuildingFromStateArrays(): Don't found building!\n");
    this->Remove(this->byPriority, v, "StructureRegistry::RemoveBuildingFromPriorityArray(): Don't found building!\n");
    int classIndex = this->ClassIndex(v->GetClass());
    if (classIndex < 0) x_error("StructureRegistry::RemoveBuildingFromClassArray(): Don't found building!\n");
    this->Remove(this->buildingsByClass[classIndex], v,
                 "StructureRegistry::RemoveBuildingFromClassArray(): Don't found building!\n");
    this->serials.erase(v);
    this->influenceIndex.Remove(v);
    x_assert(!this->BuildingRegistered(v));
}

void StructureRegistry::ChangeBuildingState(int previous, Building* v)
{
    x_assert(v != 0);
    x_assert(BuildingRegistered(v));
    Structure::StatesChanged();
    this->Remove(this->byState[previous], v,
                 "StructureRegistry::RemoveBuildingFromStateArrays(): Don't found building!\n");
    this->InsertByState(v);
    this->influenceIndex.StateChanged(v);
}

// A loaded game registers its buildings in the town's order and knows
// nothing of the order in which they changed state before the save; the
// daily update, strikes and the workers follow these lists, so each one
// keeps the order of registration, which is the town's order in both.
void StructureRegistry::InsertByState(Building* v)
{
    List& list = this->byState[v->GetState()];
    const unsigned serial = this->serials.at(v);
    int at = list.Size();
    while ((at > 0) && (this->serials.at(list[at - 1].get_unsafe()) > serial)) at--;
    list.Insert(at, xRef<Building>(v));
}
