//------------------------------------------------------------------------------
//  Population
//------------------------------------------------------------------------------
#include "scholix/buildings/population.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/residence.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/structure.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/ticker.h"
#include "locale/xlocaleserver.h"
#include <cmath>

// Registered below "xroot": its observer-client base is a code base only.
X_IMPLEMENT_SINGLETON_CLASS(Population, "xroot");

// Stays null until the one Population is constructed, and is reset to null by its destructor.
Population* Population::Singleton = 0;

Population::Population()
    : targetPeople(0), numPeopleInTown(0), numPeopleInResidences(0), numLivingSpaceInTown(0), numWorkplacesInTown(0),
      numWorkersInTown(0), workersLastYear(-1), updateDays(7), dayCount(0), fullEmploymentReported(false),
      maxChange(0.05f), ranked(0, 16)
{
    // Only one Population may exist at a time; a second construction fails the assert.
    x_assert(0 == Singleton);
    Singleton = this;
    xKernelServer* ks = xKernelServer::Instance();
    // The class lookups need "building" and "residence" to be registered before the Population is
    // built; residenceClass then selects the residences for counting, emptying and distributing.
    this->buildingClass = ks->FindClass("building");
    x_assert(this->buildingClass != 0);
    this->residenceClass = ks->FindClass("residence");
    x_assert(this->residenceClass != 0);
}

Population::~Population()
{
    // A registered population is unregistered before the singleton pointer is cleared, so a later
    // Population can be constructed.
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
    // OnNewDay updates when dayCount + 1 reaches this value, so a value of 1 updates every day.
    x_assert(numDays > 0);
    this->updateDays = numDays;
}

void Population::SetMaxChange(float val)
{
    // The share bounds how far the target may move at each update; UpdateTargetPopulation
    // multiplies the people by it.
    x_assert(val > 0.0f);
    this->maxChange = val;
}

static const char* Localize(const char* id)
{
    return xLocaleServer::Instance()->GetLocaleText(id);
}

static void Post(const xString& text, int type)
{
    Ticker::Instance()->AddMessage(text, type);
}

Population::FrameKey Population::CurrentFrameKey() const
{
    // The key gathers all inputs of a distribution; two equal keys mean that a new distribution
    // would move nobody.
    FrameKey key;
    key.revision = Structure::GetEconomyRevision();
    key.targetPeople = this->targetPeople;
    key.numPeopleInTown = this->numPeopleInTown;
    key.numPeopleInResidences = this->numPeopleInResidences;
    key.residenceQuality = GameMaster::Instance()->GetResidenceQuality();
    return key;
}

// Most frames of a day change nothing the totals or the distribution are
// made of; those frames reuse the last results, which are the same as a
// fresh count and a distribution that moves nobody would give.
void Population::Trigger()
{
    // Totals are recounted only when none have been counted yet or the economy revision has
    // changed since the last count.
    if (!this->countsValid || (this->countedRevision != Structure::GetEconomyRevision())) this->CountBuildings();
    if (this->distributionSettled && (this->settledKey == this->CurrentFrameKey())) return;
    this->DistributePeople();
    this->settledKey = this->CurrentFrameKey();
    this->distributionSettled = true;
}

// With updateDays 7, days one to six only raise dayCount to 6, and the seventh resets it and
// updates, so an update comes every seventh day.
void Population::OnNewDay(int)
{
    if (this->dayCount + 1 < this->updateDays) {
        this->dayCount++;
        return;
    }
    this->dayCount = 0;
    // Order matters: the target is computed from the people before EmptyResidences sets them to 0,
    // and the distribution then fills the empty residences up to the new target.
    this->UpdateTargetPopulation();
    this->EmptyResidences();
    this->DistributePeople();
}

void Population::OnNewMonth(int month)
{
    // Runs only in months divisible by six, such as 6 and 12 (and 0, if months are counted from
    // there).
    if (0 != month % 6) return;
    const int workers = this->numWorkersInTown;
    const int workplaces = this->numWorkplacesInTown;
    // Workers of 0 or less are checked first, which keeps the division from running with a zero
    // divisor; 100 workers for 150 workplaces gives a gap of 0.5 and the urgent message.
    if ((workers <= 0) || (float(workplaces - workers) / float(workers) > 0.4f)) {
        Post(xString(Localize("We urgent need more workers!")), 2);
    } else {
        // Full employment is announced once and not again until the town has been short of workers
        // at a later check.
        if ((workers == workplaces) && (0 != workplaces) && !this->fullEmploymentReported) {
            Post(xString(Localize("Congratulation we reached full employment!")), 0);
            this->fullEmploymentReported = true;
        }
        // Re-armed once the town is short of workers again.
        if (workers < workplaces) this->fullEmploymentReported = false;
    }
    GameMaster* gm = GameMaster::Instance();
    // The wage warning comes when the current wage is at least 2 below the standard one.
    if (gm->GetCurrentWage() - gm->GetStandardWage() <= -2) {
        Post(xString(Localize("Our wages are below the standard rate, we should really think about increasing our "
                              "workers fairs!")),
             2);
    }
}

void Population::OnNewYear()
{
    const int workers = this->numWorkersInTown;
    // A value of -1 marks that no year has been counted yet; the first year only records its
    // workers.
    if (-1 != this->workersLastYear) {
        bool hired = false;
        if (0 != this->workersLastYear) {
            float ratio = float(workers) / float(this->workersLastYear);
            // A ratio of exactly 0 (every worker gone) posts no warning.
            if ((ratio > 0.0f) && (ratio < 0.75f)) {
                Post(xString(Localize("Our workers run away! We must improve the working conditions.")), 2);
            }
            // Example: 100 workers last year and 150 now give a ratio of 1.5 and the message that
            // 50 new workers were hired.
            hired = ratio > 1.4f;
        } else {
            hired = workers > 0;
        }
        if (hired) {
            xString text(Localize("Our factorys are very popular. It was possible to hire"));
            text.Append(" ");
            text.AppendInt(workers - this->workersLastYear);
            text.Append(" ");
            text.Append(Localize("new workers!"));
            Post(text, 0);
        }
    }
    this->workersLastYear = workers;
}

void Population::UpdateTargetPopulation()
{
    // The people are read before CountBuildings, which refreshes only the workplace, worker and
    // living-space totals.
    const int people = this->numPeopleInTown;
    this->CountBuildings();
    GameMaster* gameMaster = GameMaster::Instance();
    // The standard wage is the divisor of the wage term, so it must not be 0.
    x_assert(gameMaster->GetStandardWage() != 0);
    const int standardWage = gameMaster->GetStandardWage();
    float r = 1.0f;
    if (this->numPeopleInResidences > 0) {
        // With no counted residents the workplace ratio stays 1, a neutral value.
        r = float(this->numWorkplacesInTown) / float(this->numPeopleInResidences);
    }
    // Example: wage equal to the standard one, 300 workplaces and 200 residents give r = 1.5 and
    // factor (1 + 1.5) / 2 = 1.25, so 200 people wish for 250.
    const float factor = (float(gameMaster->GetCurrentWage()) / float(standardWage) + r) * 0.5f;
    // A wage far above the standard one asks for more people than an int
    // holds: the wish stops at the most a target can be.
    const double wish = std::floor(double(people) * double(factor) + 0.5);
    int wanted = (wish >= double(MaxTargetPeople)) ? MaxTargetPeople : int(wish);
    // The wish never falls below one person.
    if (wanted < 1) wanted = 1;

    // Small towns may move by twice the share, and by at least two people.
    float h = this->maxChange;
    int minStep = 1;
    if (people < 50) {
        h = 2.0f * this->maxChange;
        minStep = 2;
    }
    // Example: 200 people and a share of 0.05 give a step of 10; 20 people at twice the share give
    // 0.1 times 20, a step of 2.
    int step = int(std::floor(double(people) * double(h) + 0.5));
    if (step < minStep) step = minStep;

    // The difference is measured from the old target, but the clamped step is added to the current
    // people: with target 200, wish 250 and 200 people, the new target is 210.
    int delta = wanted - this->targetPeople;
    if (delta > step) delta = step;
    else if (delta < -step) delta = -step;
    this->targetPeople = people + delta;
}

void Population::EmptyResidences()
{
    StructureRegistry* registry = StructureRegistry::Instance();
    // Every residence is emptied whatever its state, and both people counts go to 0; living space
    // and workplaces keep their values.
    for (int i = 0; i < registry->CountBuildingsByClass(this->residenceClass); i++) {
        Building* building = registry->GetBuildingByClass(this->residenceClass, i);
        x_assert(building != 0);
        static_cast<Residence*>(building)->SetResidentCount(0);
    }
    this->numPeopleInResidences = 0;
    this->numPeopleInTown = 0;
}

int Population::DistributePeople()
{
    // With no positive target, nothing moves and the current count is returned.
    if (this->targetPeople <= 0) return this->numPeopleInTown;
    // The specialization is looked up once, at the first call, and kept for later calls.
    static const int domicile = StructureSpecialization::FromString(xString("Domizil"));
    StructureRegistry* registry = StructureRegistry::Instance();
    int numResidences = 0;
    const xRef<Building>* residences = registry->BuildingsOfClass(this->residenceClass, numResidences);
    // A positive difference moves people in, a negative one moves them out; a difference of 0
    // changes nothing.
    int missing = this->targetPeople - this->numPeopleInTown;
    xKeyArray<Residence*>& ranked = this->ranked;
    if (missing > 0) {
        for (int i = 0; i < numResidences; i++) {
            Residence* res = static_cast<Residence*>(StructureRegistry::Live(residences[i]));
            // Only working residences with free space and a quality of 0 or more take newcomers.
            if ((Structure::Working != res->GetState()) || (res->GetFreeSpace() <= 0)) continue;
            const int quality = res->GetLivingQuality();
            if (quality < 0) continue;
            if (domicile == res->GetSpecialization()) {
                // A domicile houses its one person without ranking.
                if (missing > 0) {
                    res->SetResidentCount(res->GetResidentCount() + 1);
                    missing--;
                    this->numPeopleInResidences++;
                }
                continue;
            }
            // Other residences are keyed by their quality; the filling loop treats the entries at
            // the end of the array as the best.
            ranked.Add(quality, res);
        }
        // One person at a time to each of the best residences in turn.
        while ((ranked.Size() > 0) && (missing > 0)) {
            const int best = ranked.GetKeyAt(ranked.Size() - 1);
            // The group of entries sharing the last key gets one person each, from the end down;
            // erasing at i leaves the lower entries where they are.
            for (int i = ranked.Size() - 1; (i >= 0) && (missing > 0) && (ranked.GetKeyAt(i) == best); i--) {
                Residence* res = ranked.GetElementAt(i);
                res->SetResidentCount(res->GetResidentCount() + 1);
                missing--;
                this->numPeopleInResidences++;
                // A full residence leaves the ranking, so lower keys are reached only when the
                // whole top group is full or gone. Example: two residences at key 5 with 3 free
                // each, and 5 people missing: rounds of 2, 2 and 1 fill them, and a residence at
                // key 2 gets no one.
                if (res->GetFreeSpace() <= 0) ranked.EraseAt(i);
            }
        }
    } else if (missing < 0) {
        for (int i = 0; i < numResidences; i++) {
            Residence* res = static_cast<Residence*>(StructureRegistry::Live(residences[i]));
            if ((Structure::Working == res->GetState()) && (res->GetResidentCount() > 0)) {
                // Working residences with people are keyed by quality; their living quality is not
                // checked for a minimum here.
                ranked.Add(res->GetLivingQuality(), res);
            }
        }
        int surplus = -missing;
        // People leave from the first entries of the ranking on, each residence down to empty
        // before the next: a surplus of 5 empties a first residence of 3 and takes 2 from the
        // next.
        for (int i = 0; (i < ranked.Size()) && (surplus > 0); i++) {
            Residence* res = ranked.GetElementAt(i);
            const int leaving = X_MIN(res->GetResidentCount(), surplus);
            res->SetResidentCount(res->GetResidentCount() - leaving);
            this->numPeopleInResidences -= leaving;
            surplus -= leaving;
        }
    }
    // The ranking is a member reused by every call, so it is cleared before returning.
    ranked.Clear();
    x_assert(this->numPeopleInResidences >= 0);
    this->numPeopleInTown = this->numPeopleInResidences;
    return this->numPeopleInTown;
}

void Population::CountBuilding(const Building* building)
{
    x_assert(building != 0);
    // A building may not count more workers than it needs, which keeps the workers from exceeding
    // the workplaces.
    x_assert(building->CountWorkersNeeded() >= building->CountWorkers());
    this->numWorkplacesInTown += building->CountWorkersNeeded();
    this->numWorkersInTown += building->CountWorkers();
    if (building->IsKindOf(this->residenceClass)) {
        this->numLivingSpaceInTown += static_cast<const Residence*>(building)->GetLivingSpace();
    }
}

// The infrastructure keeps the idle and working buildings in one list
// from day to day; without one the registry's lists are walked.
void Population::CountBuildings()
{
    // The totals are reset because CountBuilding adds to them.
    this->numLivingSpaceInTown = 0;
    this->numWorkplacesInTown = 0;
    this->numWorkersInTown = 0;
    StructureRegistry* registry = StructureRegistry::Instance();
    // The infrastructure's list is used only when it belongs to the registry in use; otherwise
    // idle and working buildings are read from the registry by state.
    if (Infrastructure::HasInstance() && (Infrastructure::Instance()->GetStructureRegistry() == registry)) {
        const xArray<Building*>& active = Infrastructure::Instance()->ActiveBuildings();
        for (int i = 0; i < active.Size(); i++) this->CountBuilding(active[i]);
    } else {
        const int states[] = {Structure::Idle, Structure::Working};
        for (int state : states) {
            const int n = registry->CountBuildingsByState(state);
            for (int i = 0; i < n; i++) this->CountBuilding(registry->GetBuildingByState(state, i));
        }
    }
    this->countsValid = true;
    // The recorded revision lets Trigger skip recounting until the economy changes.
    this->countedRevision = Structure::GetEconomyRevision();
}

void Population::RecountAfterLoad()
{
    StructureRegistry* registry = StructureRegistry::Instance();
    // The residents are added to the current count, so the count is expected to start from 0, as a
    // newly built population has it.
    for (int i = 0; i < registry->CountBuildingsByClass(this->residenceClass); i++) {
        Building* building = registry->GetBuildingByClass(this->residenceClass, i);
        x_assert(building != 0);
        this->numPeopleInTown += static_cast<Residence*>(building)->GetResidentCount();
    }
    // A saved game with a target (restored by its population line) had
    // its people distributed: they count as moved in, for the next
    // distribution and the workplace ratio of the next update (uncounted,
    // the first distribution emptied the town's count). A level, or a game
    // saved before its first update, has distributed no one yet.
    if (this->targetPeople > 0) this->numPeopleInResidences = this->numPeopleInTown;
    this->CountBuildings();
}
