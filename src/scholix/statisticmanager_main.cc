//------------------------------------------------------------------------------
//  StatisticManager
//------------------------------------------------------------------------------
#include "scholix/statisticmanager.h"
#include "kernel/xkernelserver.h"

// Collects the economy figures of the running game into a current StatisticSnapshot and keeps a
// history of stored snapshots. Game code feeds amounts through the Add methods, which add into the
// current snapshot. StoreSnapshot stamps that snapshot with the current date, appends a copy to
// the history and clears it for the next period. Trigger stores only the very first snapshot,
// OnNewYear stores one per call, and AddSnapshot appends snapshots rebuilt from the text form that
// StatisticSnapshot::ToString writes. The manager is a singleton that finds its game objects by
// fixed paths and asserts that every building class it needs is known to the kernel.
X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(StatisticManager, "xroot");

StatisticManager* StatisticManager::Singleton = 0;

// The history array starts with HistoryGrowSize slots and grows by the same amount each time.
StatisticManager::StatisticManager()
    : refInfrastructure("/game/game/infrastructure"), refPopulation("/game/game/population"),
      refScore("/game/game/score"), refMaster("/game/game/master"), refTime("/game/game/time"),
      refApplication("/game"), buildingClass(kernelServer->FindClass("building")),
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
    this->currentSnapshot.AddToAttribute(StatisticSnapshot::SalesRevenue, v);
}

void StatisticManager::AddMoneyReceived(int v)
{
    // This adder and the other cost adders reject negative amounts by assertion; only sales
    // revenue is added without a sign check.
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
    // Wages add up in their total, while LastWage keeps only the latest single amount: adding 40
    // and then 60 gives a total of 100 and a LastWage of 60.
    this->currentSnapshot.SetAttribute(StatisticSnapshot::LastWage, v);
}

bool StatisticManager::Trigger()
{
    // Once any snapshot exists, including one added from text, Trigger stores nothing and returns
    // false.
    if (this->snapshots.Size() > 0) return false;
    this->StoreSnapshot();
    return true;
}

void StatisticManager::OnNewYear()
{
    this->StoreSnapshot();
}

void StatisticManager::StoreSnapshot()
{
    this->currentSnapshot.SetDate(this->currentDate);
    this->snapshots.Append(this->currentSnapshot);
    this->currentSnapshot.Clear();
}

const StatisticSnapshot& StatisticManager::GetSnapshot(int i) const
{
    // Valid indices run from 0 to GetNumSnapshots() - 1, in the order the snapshots were appended.
    x_assert(0 <= i && i <= GetNumSnapshots() - 1);
    return this->snapshots[i];
}

const StatisticSnapshot& StatisticManager::GetLastSnapshot() const
{
    x_assert(this->GetNumSnapshots() > 0);
    return this->snapshots.Back();
}

void StatisticManager::AddSnapshot(const xString& text)
{
    this->snapshots.Append(StatisticSnapshot(text));
}
