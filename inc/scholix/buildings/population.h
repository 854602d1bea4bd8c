#ifndef SCHOLIX_POPULATION_H
#define SCHOLIX_POPULATION_H
//------------------------------------------------------------------------------
//  Population (class "population", one instance): the town's people: how
//  many the town should have, how many are housed, and the workplaces and
//  workers of the working buildings. It hears the calendar as an observer
//  client; the global settings set its update interval in days and the
//  largest relative change per update.
//------------------------------------------------------------------------------
#include <cstdint>
#include "scholix/economy/observerclient.h"
#include "util/xkeyarray.h"

class xClass;
class Residence;
class Building;

class Population : public ObserverClient {
public:
    // The most people a target may ask for: the difference of two
    // targets still fits an int.
    static const int MaxTargetPeople = INT32_MAX / 2;
    Population();
    virtual ~Population();
    static Population* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    void SetUpdateDays(int numDays);
    int GetUpdateDays() const { return this->updateDays; }
    void SetMaxChange(float val);
    float GetMaxChange() const { return this->maxChange; }

    int GetTargetPeople() const { return this->targetPeople; }
    // The target is recomputed on update days; a game restored from a
    // save or a test may start it from a known figure.
    void SetTargetPeople(int v) { this->targetPeople = v; }
    int GetNumPeopleInTown() const { return this->numPeopleInTown; }
    int GetNumPeopleInResidences() const { return this->numPeopleInResidences; }
    int GetNumLivingSpaceInTown() const { return this->numLivingSpaceInTown; }
    int GetNumWorkplacesInTown() const { return this->numWorkplacesInTown; }
    int GetNumWorkersInTown() const { return this->numWorkersInTown; }
    int GetWorkersLastYear() const { return this->workersLastYear; }
    int GetDayCount() const { return this->dayCount; }
    // Days since the last update (a saved game restores them).
    void SetDayCount(int v) { this->dayCount = v; }
    bool IsFullEmploymentReported() const { return this->fullEmploymentReported; }

    // Every update day: the target from the wage and the workplaces, then
    // the people distributed afresh. Months 6 and 12 give the employment
    // and wage messages, the new year the workers gained or lost.
    virtual void OnNewDay(int day) override;
    virtual void OnNewMonth(int month) override;
    virtual void OnNewYear() override;
    // Per unpaused frame: the town's totals, then the residences topped up
    // (or thinned) towards the target.
    void Trigger();
    // The number of people the town should have, moved towards the wanted
    // number by at most one step.
    void UpdateTargetPopulation();
    // Moves people into the best working residences or out of the worst
    // ones until the town holds the target; returns the people in town.
    int DistributePeople();
    // Every residence empty; the town has no people until the next
    // distribution.
    void EmptyResidences();
    // Living space, workplaces and workers of the idle and the working
    // buildings.
    void CountBuildings();
    // After a saved game or a level is replayed: the people are those the
    // residences hold, then the totals.
    void RecountAfterLoad();

private:
    static Population* Singleton;

    // Adds one idle or working building to the totals.
    void CountBuilding(const Building* building);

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
    // Residences by living quality while people move; kept between frames
    // so the per-frame top-up does not allocate.
    xKeyArray<Residence*> ranked;
    // What the last frame's work was done against: the totals need no
    // recount and a distribution that moved nobody need not walk the
    // residences again while nothing they depend on changed.
    struct FrameKey {
        unsigned long long revision = 0;
        int targetPeople = 0;
        int numPeopleInTown = 0;
        int numPeopleInResidences = 0;
        int residenceQuality = 0;
        bool operator==(const FrameKey& o) const
        {
            return (revision == o.revision) && (targetPeople == o.targetPeople) &&
                   (numPeopleInTown == o.numPeopleInTown) && (numPeopleInResidences == o.numPeopleInResidences) &&
                   (residenceQuality == o.residenceQuality);
        }
    };
    FrameKey CurrentFrameKey() const;
    bool countsValid = false;
    unsigned long long countedRevision = 0;
    bool distributionSettled = false;
    FrameKey settledKey;
};

#endif
