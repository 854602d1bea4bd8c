//------------------------------------------------------------------------------
//  Population
//------------------------------------------------------------------------------
#include "scholix/population.h"
#include "kernel/xkernelserver.h"
#include "scholix/residence.h"
#include "scholix/structure.h"
#include "scholix/structureregistry.h"

// Registered below "xroot": its observer-client base is a code base only.
X_IMPLEMENT_SINGLETON_CLASS(Population, "xroot");

Population* Population::Singleton = 0;

Population::Population()
    : targetPeople(0), numPeopleInTown(0), numPeopleInResidences(0), numLivingSpaceInTown(0), numWorkplacesInTown(0),
      numWorkersInTown(0), workersLastYear(-1), updateDays(7), dayCount(0), fullEmploymentReported(false),
      maxChange(0.05f)
{
    // workersLastYear starts at -1, below any real count; updateDays starts at 7 and maxChange at
    // 0.05.
    x_assert(0 == Singleton);
    Singleton = this;
    xKernelServer* ks = xKernelServer::Instance();
    // Both class lookups must succeed, so "building" and "residence" have to be registered before
    // a Population is constructed.
    this->buildingClass = ks->FindClass("building");
    x_assert(this->buildingClass != 0);
    this->residenceClass = ks->FindClass("residence");
    x_assert(this->residenceClass != 0);
}

Population::~Population()
{
    // Unregister is called only when IsRegistered holds, since the object may be destroyed without
    // ever having registered.
    if (this->IsRegistered()) {
        this->Unregister();
    }
    x_assert(Singleton);
    Singleton = 0;
}

Population* Population::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void Population::SetUpdateDays(int numDays)
{
    x_assert(numDays > 0);
    this->updateDays = numDays;
}

void Population::SetMaxChange(float val)
{
    x_assert(val > 0.0f);
    this->maxChange = val;
}

void Population::Trigger()
{
    // Trigger only recounts buildings and leaves numPeopleInTown unchanged.
    this->CountBuildings();
}

void Population::CountBuildings()
{
    // Only the three building totals are rebuilt from zero; the people counts are kept.
    this->numLivingSpaceInTown = 0;
    this->numWorkplacesInTown = 0;
    this->numWorkersInTown = 0;
    StructureRegistry* registry = StructureRegistry::Instance();
    // Only Idle and Working buildings count; a building in any other state adds no workplaces,
    // workers or living space. For example, two such buildings needing 4 and 6 workers, with 3 and
    // 6 hired, give 10 workplaces and 9 workers.
    const int states[] = {Structure::Idle, Structure::Working};
    for (int state : states) {
        for (int i = 0; i < registry->CountBuildingsByState(state); i++) {
            Building* building = registry->GetBuildingByState(state, i);
            x_assert(building != 0);
            x_assert(building->CountWorkersNeeded() >= building->CountWorkers());
            this->numWorkplacesInTown += building->CountWorkersNeeded();
            this->numWorkersInTown += building->CountWorkers();
            // Living space counts only for residence-class buildings, which still add workplaces
            // and workers like any other building.
            if (building->IsA(this->residenceClass)) {
                this->numLivingSpaceInTown += static_cast<Residence*>(building)->GetLivingSpace();
            }
        }
    }
}

void Population::RecountAfterLoad()
{
    StructureRegistry* registry = StructureRegistry::Instance();
    // The resident counts are added onto numPeopleInTown without resetting it first, and then the
    // building totals are rebuilt.
    for (int i = 0; i < registry->CountBuildingsByClass(this->residenceClass); i++) {
        Building* building = registry->GetBuildingByClass(this->residenceClass, i);
        x_assert(building != 0);
        this->numPeopleInTown += static_cast<Residence*>(building)->GetResidentCount();
    }
    this->CountBuildings();
}
