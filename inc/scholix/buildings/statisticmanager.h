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
//  At snapshot time the town's figures are set from the population, the
//  buildings, streets and tracks below the infrastructure, the score's
//  money and the renaturation. A part the game does not have (a headless
//  tool without population, say) leaves its figures at 0.
//
//  The analysis screen shows a display snapshot: the period's figures so
//  far plus the town as it is now. It stores nothing and clears nothing,
//  so visiting the screen neither adds to the score's history nor cuts
//  the year short for the yearly comparison and the price damping. The
//  end of a level reads it too: the newest stored snapshot may be the
//  level's first frame, long before the level was won.
//------------------------------------------------------------------------------
#include "scholix/economy/gamescore.h"
#include "scholix/economy/observerclient.h"
#include "scholix/economy/statisticsnapshot.h"
#include "scholix/economy/statistichistory.h"
#include "kernel/xref.h"
#include "util/xarray.h"

class xClass;

class StatisticManager : public ObserverClient, public StatisticHistory {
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
    // Stores a snapshot of the town when none is stored yet (the game's
    // first frame); true when it did.
    bool Trigger();
    // Sets the town's figures (people, building counts, streets, tracks,
    // money, renaturation) in the current snapshot.
    void ComputeStatistics();
    // Stamps, copies and clears the current snapshot.
    void StoreSnapshot();
    // The current snapshot with the town's figures as they are now, dated
    // now; the current snapshot and the history stay as they are.
    StatisticSnapshot GetDisplaySnapshot() const;
    // The sales revenue of the whole game: every stored period and the
    // one running now.
    int GetOverallSales() const;
    // The level as it stands now, as its end keeps it: the town's figures
    // of the display snapshot (without its products) dated with the
    // clock's date, the overall sales and the knowledge points of each
    // area.
    GameScore::LevelEnd GetLevelNow() const;

    StatisticSnapshot& GetCurrentSnapshot() { return this->currentSnapshot; }
    int GetNumSnapshots() const override { return this->snapshots.Size(); }
    const StatisticSnapshot& GetSnapshot(int i) const override;
    const StatisticSnapshot& GetLastSnapshot() const override;
    // Saved games: appends a snapshot from its text form, or one already
    // read from it.
    void AddSnapshot(const xString& text);
    void AddSnapshot(const StatisticSnapshot& snapshot) { this->snapshots.Append(snapshot); }

private:
    enum {
        // Specializations counted as power plants whatever their class.
        PowerPlantSpecialization = 36,
        WindTurbineSpecialization = 2,
    };

    // Sets the town's figures in the snapshot.
    void ComputeStatisticsInto(StatisticSnapshot& s) const;
    // Steps 2 and 3: the infrastructure's buildings, streets and tracks.
    void CountBuildings(StatisticSnapshot& s) const;
    // The attribute a counted building adds to besides the buildings
    // counted, or -1 for none.
    int BucketOf(const xRoot* b) const;

    static StatisticManager* Singleton;

    // Resolved on demand; const operations read through them.
    mutable xAutoRef<xRoot> refInfrastructure;
    mutable xAutoRef<xRoot> refPopulation;
    mutable xAutoRef<xRoot> refScore;
    mutable xAutoRef<xRoot> refMaster;
    mutable xAutoRef<xRoot> refTime;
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
