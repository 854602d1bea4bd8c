//------------------------------------------------------------------------------
//  Population
//------------------------------------------------------------------------------
#include "scholix/population.h"
#include "kernel/xkernelserver.h"

// Registered below "xroot": its observer-client base is a code base only.
X_IMPLEMENT_SINGLETON_CLASS(Population, "xroot");

Population* Population::Singleton = 0;

Population::Population()
    : targetPeople(0), numPeopleInTown(0), numPeopleInResidences(0), numLivingSpaceInTown(0), numWorkplacesInTown(0),
      numWorkersInTown(0), workersLastYear(-1), updateDays(7), dayCount(0), fullEmploymentReported(false),
      maxChange(0.05f)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

Population::~Population()
{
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
