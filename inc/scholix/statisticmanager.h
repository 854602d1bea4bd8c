#ifndef SCHOLIX_STATISTICMANAGER_H
#define SCHOLIX_STATISTICMANAGER_H
//------------------------------------------------------------------------------
//  StatisticManager (class "statisticmanager", one instance,
//  "/game/game/statistic"): collects the economy's figures. Money and
//  product flows are added to the current snapshot as they happen; a
//  stored snapshot is a copy of it with the date, after which the current
//  one starts empty. The first frame of a game and every new year store
//  one; saved games replay them from text.
//
//  The town's figures at snapshot time (people, buildings, money,
//  renaturation) come with the population; until then a snapshot holds
//  only what was added to it.
//------------------------------------------------------------------------------
#include "scholix/observerclient.h"
#include "scholix/statisticsnapshot.h"
#include "kernel/xref.h"
#include "util/xarray.h"

class xClass;

class StatisticManager : public ObserverClient {
public:
    enum {
        HistoryGrowSize = 128,
    };

    StatisticManager();
    virtual ~StatisticManager();
    static StatisticManager* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    virtual void OnNewYear() override;

    void AddProducedProduct(const Product& p);
    void AddSoldProduct(const Product& p);
    void AddSalesRevenue(int v);
    void AddMoneyReceived(int v);
    void AddMoneyLost(int v);
    void AddConstructionCosts(int v);
    void AddLaneCosts(int v);
    void AddMaintenanceCosts(int v);
    // Adds to the wages paid and remembers the amount as the last wage.
    void AddWages(int v);

    // The game date that the next stored snapshot gets (set every frame).
    void SetCurrentDate(const GameTimeStamp& d) { this->currentDate = d; }
    const GameTimeStamp& GetCurrentDate() const { return this->currentDate; }
    // Stores a snapshot when none is stored yet; true when it did.
    bool Trigger();
    // Stamps, copies and clears the current snapshot.
    void StoreSnapshot();

    StatisticSnapshot& GetCurrentSnapshot() { return this->currentSnapshot; }
    int GetNumSnapshots() const { return this->snapshots.Size(); }
    const StatisticSnapshot& GetSnapshot(int i) const;
    const StatisticSnapshot& GetLastSnapshot() const;
    // Saved games: appends a snapshot from its text form.
    void AddSnapshot(const xString& text);

private:
    static StatisticManager* Singleton;

    xAutoRef<xRoot> refInfrastructure;
    xAutoRef<xRoot> refPopulation;
    xAutoRef<xRoot> refScore;
    xAutoRef<xRoot> refMaster;
    xAutoRef<xRoot> refTime;
    xAutoRef<xRoot> refApplication;
    xClass* buildingClass;
    xClass* residenceClass;
    xClass* providerClass;
    xClass* consumerClass;
    xClass* producerClass;
    xClass* researchClass;
    xClass* firedepartmentClass;
    xClass* waterProviderClass;
    xClass* conterminationClass;
    xClass* farmClass;
    xClass* marketClass;
    xClass* exporterClass;
    xClass* renaConsumerClass;
    GameTimeStamp currentDate;
    StatisticSnapshot currentSnapshot;
    xArray<StatisticSnapshot> snapshots;
};

#endif
