#ifndef SCHOLIX_STRUCTUREREGISTRY_H
#define SCHOLIX_STRUCTUREREGISTRY_H
//------------------------------------------------------------------------------
//  StructureRegistry (class "structureregistry", one instance, "registry"
//  below the infrastructure): every placed building filed four ways, so
//  that the economy and the windows find buildings without walking the
//  object tree: by specialization, by state, by descending distribution
//  priority and by class. Streets, tracks and bridges are not registered.
//
//  Lists keep their order: registration appends (priority inserts before
//  the first smaller priority), a state list keeps the order of
//  registration whatever the order of state changes (as a loaded game
//  rebuilds it), a removal closes the gap. A building is filed under its own class
//  only, not under the classes it derives from; a class once seen stays.
//  The registry is not saved: a loaded game registers its buildings again.
//  Every failure is a broken invariant and ends the program.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xarray.h"
#include "util/xfixedarray.h"
#include "scholix/buildings/influenceindex.h"
#include "scholix/buildings/building.h"
#include <unordered_map>

class Building;
class Structure;

class StructureRegistry : public xRoot {
public:
    StructureRegistry();
    virtual ~StructureRegistry();
    static StructureRegistry* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    void RegisterBuilding(Building* v);
    void UnregisterBuilding(Building* v);
    // Moves the building from the list of `previous` to that of its state.
    void ChangeBuildingState(int previous, Building* v);
    bool BuildingRegistered(Building* v) const;

    // The daily passes ask these for every building several times a day:
    // inline, with their checks.
    int CountBuildingsByState(int v) const { return this->byState[v].Size(); }
    Building* GetBuildingByState(int v, int i) const
    {
        x_assert(i >= 0 && i < CountBuildingsByState(v));
        return Live(this->byState[v], i);
    }
    int CountBuildingsBySpecialization(int v) const { return this->bySpecialization[v].Size(); }
    Building* GetBuildingBySpecialization(int v, int i) const
    {
        x_assert(i >= 0 && i < CountBuildingsBySpecialization(v));
        return Live(this->bySpecialization[v], i);
    }
    int CountBuildingsByClass(xClass* clazz) const
    {
        x_assert(clazz);
        const int classIndex = this->ClassIndex(clazz);
        return (classIndex < 0) ? 0 : this->buildingsByClass[classIndex].Size();
    }
    Building* GetBuildingByClass(xClass* clazz, int i) const
    {
        x_assert(clazz);
        const int classIndex = this->ClassIndex(clazz);
        if (classIndex < 0) return 0;
        x_assert(i >= 0 && i < this->buildingsByClass[classIndex].Size());
        return Live(this->buildingsByClass[classIndex], i);
    }
    // The buildings of a class in their order, for walks that register and
    // unregister nothing meanwhile (n: how many; null and 0 for a class
    // with none). Read each one through Live.
    const xRef<Building>* BuildingsOfClass(xClass* clazz, int& n) const
    {
        x_assert(clazz);
        const int classIndex = this->ClassIndex(clazz);
        n = (classIndex < 0) ? 0 : this->buildingsByClass[classIndex].Size();
        return (n > 0) ? this->buildingsByClass[classIndex].Begin() : nullptr;
    }
    // The building of a reference from such a walk; a dead one is a
    // broken invariant.
    static Building* Live(const xRef<Building>& ref)
    {
        Building* building = ref.get_unsafe();
        x_assert(building);
        return building;
    }
    int CountBuildingsByPriority() const { return this->byPriority.Size(); }
    Building* GetBuildingByPriority(int i) const
    {
        x_assert(i >= 0 && i < CountBuildingsByPriority());
        return Live(this->byPriority, i);
    }

    // The registered buildings by place, for the influence sums.
    const InfluenceIndex& GetInfluenceIndex() const { return this->influenceIndex; }
    InfluenceIndex& GetInfluenceIndex() { return this->influenceIndex; }
    // A structure's position or reach changed: a registered building is
    // filed again. Cheap for anything else.
    void InfluenceChanged(const Structure* s) { this->influenceIndex.Update(s); }
    // A building goes away without being unregistered (the town is torn down).
    void Forget(const Structure* s) { this->influenceIndex.Forget(s); }

private:
    typedef xArray<xRef<Building>> List;
    static StructureRegistry* Singleton;

    static int IndexOf(const List& list, const Building* v);
    // The building at i; the list's bounds and a live building are checked.
    static Building* Live(const List& list, int i)
    {
        Building* building = list[i].get_unsafe();
        x_assert(building);
        return building;
    }
    int ClassIndex(const xClass* clazz) const
    {
        const int last = this->lastClassIndex;
        if ((last >= 0) && (last < this->classes.Size()) && (this->classes[last] == clazz)) return last;
        return this->FindClassIndex(clazz);
    }
    int FindClassIndex(const xClass* clazz) const;
    void Remove(List& list, Building* v, const char* message);
    void InsertByState(Building* v);

    xFixedArray<List> bySpecialization;
    xFixedArray<List> byState;
    List byPriority;
    xArray<xClass*> classes;
    xArray<List> buildingsByClass;
    // The daily passes ask for one class many times in a row; classes are
    // never dropped, so the last one found stays where it was.
    mutable int lastClassIndex = -1;
    // The order of registration, which the state lists keep.
    std::unordered_map<const Building*, unsigned> serials;
    unsigned nextSerial = 0;
    InfluenceIndex influenceIndex;
};

#endif
