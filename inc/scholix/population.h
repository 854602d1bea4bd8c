#ifndef SCHOLIX_POPULATION_H
#define SCHOLIX_POPULATION_H
//------------------------------------------------------------------------------
//  Population (class "population", one instance): the town's people: how
//  many the town should have, how many are housed, and the workplaces and
//  workers of the working buildings. It hears the calendar as an observer
//  client; the global settings set its update interval in days and the
//  largest relative change per update.
//------------------------------------------------------------------------------
#include "scholix/observerclient.h"

class xClass;

class Population : public ObserverClient {
public:
    Population();
    virtual ~Population();
    static Population* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    void SetUpdateDays(int numDays);
    int GetUpdateDays() const { return this->updateDays; }
    void SetMaxChange(float val);
    float GetMaxChange() const { return this->maxChange; }

    int GetTargetPeople() const { return this->targetPeople; }
    int GetNumPeopleInTown() const { return this->numPeopleInTown; }
    int GetNumPeopleInResidences() const { return this->numPeopleInResidences; }
    int GetNumLivingSpaceInTown() const { return this->numLivingSpaceInTown; }
    int GetNumWorkplacesInTown() const { return this->numWorkplacesInTown; }
    int GetNumWorkersInTown() const { return this->numWorkersInTown; }
    int GetWorkersLastYear() const { return this->workersLastYear; }
    int GetDayCount() const { return this->dayCount; }
    bool IsFullEmploymentReported() const { return this->fullEmploymentReported; }

    // Per frame: the town's totals. The people are distributed here once
    // the town's growth is in place.
    void Trigger();
    // Living space, workplaces and workers of the idle and the working
    // buildings.
    void CountBuildings();
    // After a saved game or a level is replayed: the people are those the
    // residences hold, then the totals.
    void RecountAfterLoad();

private:
    static Population* Singleton;

    xClass* buildingClass;
    xClass* residenceClass;

    int targetPeople;
    int numPeopleInTown;
    int numPeopleInResidences;
    int numLivingSpaceInTown;
    int numWorkplacesInTown;
    int numWorkersInTown;
    // -1 until the first new year.
    int workersLastYear;
    int updateDays;
    int dayCount;
    bool fullEmploymentReported;
    float maxChange;
};

#endif
