//------------------------------------------------------------------------------
//  StatisticManager
//------------------------------------------------------------------------------
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/gametime.h"
#include "scholix/buildings/building.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/buildings/population.h"
#include "scholix/buildings/renaturation.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(StatisticManager, "xroot");

// Set by the constructor and cleared by the destructor; Instance asserts it, so no call may come
// before construction.
StatisticManager* StatisticManager::Singleton = 0;

// The references are paths resolved again at each use, so those objects may come and go; the
// classes are looked up once and each lookup must succeed.
StatisticManager::StatisticManager()
    : refInfrastructure("/game/game/infrastructure"), refPopulation("/game/game/population"),
      refScore("/game/game/score"), refMaster("/game/game/master"), refTime("/game/game/time"),
      buildingClass(kernelServer->FindClass("building")),
      residenceClass(kernelServer->FindClass("residence")), providerClass(kernelServer->FindClass("provider")),
      consumerClass(kernelServer->FindClass("consumer")), producerClass(kernelServer->FindClass("producer")),
      researchClass(kernelServer->FindClass("researchestablishment")),
      firedepartmentClass(kernelServer->FindClass("firedepartment")),
      waterProviderClass(kernelServer->FindClass("waterprovider")),
      conterminationClass(kernelServer->FindClass("contermination")), farmClass(kernelServer->FindClass("farm")),
      marketClass(kernelServer->FindClass("market")), exporterClass(kernelServer->FindClass("exporter")),
      renaConsumerClass(kernelServer->FindClass("renaconsumer")), snapshots(HistoryGrowSize, HistoryGrowSize)
{
    x_assert(0 == Singleton);
    Singleton = this;
    x_assert(this->buildingClass);
    x_assert(this->residenceClass);
    x_assert(this->providerClass);
    x_assert(this->consumerClass);
    x_assert(this->producerClass);
    x_assert(this->researchClass);
    x_assert(this->firedepartmentClass);
    x_assert(this->waterProviderClass);
    x_assert(this->conterminationClass);
    x_assert(this->farmClass);
    x_assert(this->marketClass);
    x_assert(this->exporterClass);
    x_assert(this->renaConsumerClass);
}

StatisticManager::~StatisticManager()
{
    x_assert(Singleton);
    Singleton = 0;
}

StatisticManager* StatisticManager::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void StatisticManager::AddProducedProduct(const Product& p)
{
    this->currentSnapshot.AddProducedProduct(p);
}

void StatisticManager::AddSoldProduct(const Product& p)
{
    this->currentSnapshot.AddSoldProduct(p);
}

void StatisticManager::AddSalesRevenue(int v)
{
    // Unlike the cost adders, revenue is taken with any sign.
    this->currentSnapshot.AddToAttribute(StatisticSnapshot::SalesRevenue, v);
}

void StatisticManager::AddMoneyReceived(int v)
{
    x_assert(v >= 0);
    this->currentSnapshot.AddToAttribute(StatisticSnapshot::MoneyReceived, v);
}

void StatisticManager::AddMoneyLost(int v)
{
    x_assert(v >= 0);
    this->currentSnapshot.AddToAttribute(StatisticSnapshot::MoneyLost, v);
}

void StatisticManager::AddConstructionCosts(int v)
{
    x_assert(v >= 0);
    this->currentSnapshot.AddToAttribute(StatisticSnapshot::ConstructionCosts, v);
}

void StatisticManager::AddLaneCosts(int v)
{
    x_assert(v >= 0);
    this->currentSnapshot.AddToAttribute(StatisticSnapshot::LaneCosts, v);
}

void StatisticManager::AddMaintenanceCosts(int v)
{
    x_assert(v >= 0);
    this->currentSnapshot.AddToAttribute(StatisticSnapshot::MaintenanceCosts, v);
}

void StatisticManager::AddWages(int v)
{
    x_assert(v >= 0);
    this->currentSnapshot.AddToAttribute(StatisticSnapshot::Wages, v);
    // Wages add up over the period, while LastWage keeps only the value of the latest call.
    this->currentSnapshot.SetAttribute(StatisticSnapshot::LastWage, v);
}

// Only the first frame stores here: a snapshot stored on request (the
// analysis screen) would add to the score's history at every visit and
// clear the period's figures; the screen takes GetDisplaySnapshot instead.
bool StatisticManager::Trigger()
{
    // Returns whether it stored: once any snapshot exists, from here, OnNewYear or AddSnapshot,
    // every call does nothing.
    if (this->snapshots.Size() > 0) return false;
    this->ComputeStatistics();
    this->StoreSnapshot();
    return true;
}

// The calendar announces the new year from inside the clock's step, before
// the game hands this frame's date over; the clock's date is the one.
void StatisticManager::OnNewYear()
{
    // Without a clock the previous date stays, and the snapshot is stored under it.
    if (xRoot* t = this->refTime.TryResolve()) {
        x_assert(t->IsA("gametime"));
        this->currentDate = static_cast<const GameTime*>(t)->GetTimeStamp();
    }
    // Computing must come before storing, because StoreSnapshot clears the period's figures after
    // appending them.
    this->ComputeStatistics();
    this->StoreSnapshot();
}

void StatisticManager::ComputeStatistics()
{
    this->ComputeStatisticsInto(this->currentSnapshot);
}

StatisticSnapshot StatisticManager::GetDisplaySnapshot() const
{
    // Works on a copy, so the period's running totals and the stored history stay as they are;
    // only the copy receives the computed values and the date.
    StatisticSnapshot s = this->currentSnapshot;
    this->ComputeStatisticsInto(s);
    s.SetDate(this->currentDate);
    return s;
}

int StatisticManager::GetOverallSales() const
{
    int sales = this->currentSnapshot.GetAttribute(StatisticSnapshot::SalesRevenue);
    // Adds the current period to every stored one: a history of 100 and 50 with 30 in the current
    // period gives 180.
    for (int i = 0; i < this->snapshots.Size(); i++) {
        sales = x_satadd(sales, this->snapshots[i].GetAttribute(StatisticSnapshot::SalesRevenue));
    }
    // A saved game's statistics may carry a revenue below 0, which no sale
    // makes; the sales of a level's end, which a saved game carries too,
    // are at least 0.
    return (sales < 0) ? 0 : sales;
}

GameScore::LevelEnd StatisticManager::GetLevelNow() const
{
    GameScore::LevelEnd now;
    const StatisticSnapshot town = this->GetDisplaySnapshot();
    // Copies every attribute, including the running totals of the unfinished period.
    for (int i = 0; i < StatisticSnapshot::NumAttrs; i++) now.town.SetAttribute(i, town.GetAttribute(i));
    // The clock's date: this frame's may not have been handed over yet.
    if (xRoot* t = this->refTime.TryResolve()) {
        x_assert(t->IsA("gametime"));
        now.town.SetDate(static_cast<const GameTime*>(t)->GetTimeStamp());
    } else {
        now.town.SetDate(town.GetDate());
    }
    now.overallSales = this->GetOverallSales();
    // Without a game master the knowledge entries keep whatever LevelEnd starts with.
    if (xRoot* o = this->refMaster.TryResolve()) {
        x_assert(o->IsA("gamemaster"));
        const GameMaster* master = static_cast<const GameMaster*>(o);
        for (int i = 0; i < Knowledge::NumKnowledgeTypes; i++) now.knowledge[i] = master->GetKnowledge(i);
    }
    return now;
}

void StatisticManager::ComputeStatisticsInto(StatisticSnapshot& s) const
{
    // Each source is optional: one that does not resolve leaves its attributes in s as they were.
    if (xRoot* o = this->refPopulation.TryResolve()) {
        x_assert(o->IsA("population"));
        const Population* population = static_cast<const Population*>(o);
        s.SetAttribute(StatisticSnapshot::PeopleInTown, population->GetNumPeopleInTown());
        s.SetAttribute(StatisticSnapshot::LivingSpaceInTown, population->GetNumLivingSpaceInTown());
        s.SetAttribute(StatisticSnapshot::WorkplacesInTown, population->GetNumWorkplacesInTown());
    }
    this->CountBuildings(s);
    if (xRoot* o = this->refScore.TryResolve()) {
        x_assert(o->IsA("gamescore"));
        s.SetAttribute(StatisticSnapshot::Money, static_cast<const GameScore*>(o)->GetMoney());
    }
    // Asked first, because Instance asserts when there is no Renaturation.
    if (Renaturation::HasInstance()) {
        s.SetAttribute(StatisticSnapshot::RenaPercentage, Renaturation::Instance()->GetPercentage());
    }
}

void StatisticManager::CountBuildings(StatisticSnapshot& s) const
{
    // Attributes 3..16 are the counts; each count starts again at 0.
    for (int a = StatisticSnapshot::BuildingsCounted; a <= StatisticSnapshot::ContaminationSources; a++) {
        s.SetAttribute(a, 0);
    }
    xRoot* infrastructure = this->refInfrastructure.TryResolve();
    // Without infrastructure the counts stay at the 0 set above rather than keeping older values.
    if (!infrastructure) return;

    // The infrastructure names its nodes; a closed one has none.
    if (xRoot* buildings = infrastructure->Find("buildings")) {
        for (xRoot* i = buildings->GetHead(); i; i = i->GetSucc()) {
            x_assert(i->IsA(buildingClass));
            const int state = static_cast<const Building*>(i)->GetState();
            // Unplaced and wrecked buildings count nowhere.
            if ((Structure::Unplaced == state) || (Structure::Wrecked == state)) continue;
            const xClass* cl = i->GetClass();
            // Exact class only: plain buildings and ReNa consumers are left out entirely, not even
            // counted in BuildingsCounted.
            if ((cl == this->buildingClass) || (cl == this->renaConsumerClass)) continue;
            // Contamination sources go only to their own count, never to BuildingsCounted.
            if (cl == this->conterminationClass) {
                s.AddToAttribute(StatisticSnapshot::ContaminationSources, 1);
                continue;
            }
            s.AddToAttribute(StatisticSnapshot::BuildingsCounted, 1);
            const int bucket = this->BucketOf(i);
            // BucketOf may find no bucket; such a building still counts in BuildingsCounted.
            if (bucket >= 0) s.AddToAttribute(bucket, 1);
        }
    }
    if (xRoot* streets = infrastructure->Find("streets")) {
        for (xRoot* i = streets->GetHead(); i; i = i->GetSucc()) {
            x_assert(i->IsA("structure") && static_cast<const Structure*>(i)->IsStreetPiece());
            // Each list entry is one piece, so Streets is the list's length, and Tracks below
            // works the same way.
            s.AddToAttribute(StatisticSnapshot::Streets, 1);
        }
    }
    if (xRoot* tracks = infrastructure->Find("tracks")) {
        for (xRoot* i = tracks->GetHead(); i; i = i->GetSucc()) {
            x_assert(i->IsA("structure") && static_cast<const Structure*>(i)->IsTrackPiece());
            s.AddToAttribute(StatisticSnapshot::Tracks, 1);
        }
    }
}

// By exact class, in this order; the first match wins, so a water provider
// built as a power plant counts as a power plant.
int StatisticManager::BucketOf(const xRoot* i) const
{
    const Building* b = static_cast<const Building*>(i);
    const xClass* cl = b->GetClass();
    if (cl == this->residenceClass) return StatisticSnapshot::Residences;
    if (cl == this->farmClass) return StatisticSnapshot::Farms;
    if (cl == this->producerClass) {
        // Among exact producers, one whose outgoing product is ReNa goes to its own bucket.
        return (Product::ReNa == b->GetOutgoingProduct().GetType()) ? StatisticSnapshot::RenaProducers
                                                                      : StatisticSnapshot::Producers;
    }
    if ((cl == this->marketClass) || (cl == this->exporterClass)) return StatisticSnapshot::MarketsAndExporters;
    if (cl == this->researchClass) return StatisticSnapshot::ResearchEstablishments;
    if (cl == this->consumerClass) return StatisticSnapshot::Consumers;
    // The specialization is asked only after the class tests, so a residence or farm with a
    // power-plant specialization still counts under its class.
    const int spec = b->GetSpecialization();
    if ((PowerPlantSpecialization == spec) || (WindTurbineSpecialization == spec)) {
        return StatisticSnapshot::PowerPlants;
    }
    if (cl == this->waterProviderClass) return StatisticSnapshot::WaterProviders;
    if (cl == this->firedepartmentClass) return StatisticSnapshot::FireDepartments;
    // -1 means no bucket, and CountBuildings then adds the building only to the total.
    return -1;
}

void StatisticManager::StoreSnapshot()
{
    // The period's date goes with the copy appended to the history, then the running figures clear
    // for the next period; currentDate itself is left as it is.
    this->currentSnapshot.SetDate(this->currentDate);
    this->snapshots.Append(this->currentSnapshot);
    this->currentSnapshot.Clear();
}

const StatisticSnapshot& StatisticManager::GetSnapshot(int i) const
{
    x_assert(0 <= i && i <= GetNumSnapshots() - 1);
    return this->snapshots[i];
}

const StatisticSnapshot& StatisticManager::GetLastSnapshot() const
{
    x_assert(this->GetNumSnapshots() > 0);
    // Back is the latest, since snapshots are only ever appended.
    return this->snapshots.Back();
}

void StatisticManager::AddSnapshot(const xString& text)
{
    // Builds a snapshot from its saved text and appends it without touching the current period;
    // because Trigger stores only on an empty history, a loaded history also keeps Trigger from
    // storing.
    this->snapshots.Append(StatisticSnapshot(text));
}
