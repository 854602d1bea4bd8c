#ifndef SCHOLIX_INFRASTRUCTURE_H
#define SCHOLIX_INFRASTRUCTURE_H
//------------------------------------------------------------------------------
//  Infrastructure (class "infrastructure", one instance at
//  "/game/game/infrastructure"): owns the built world of a running game.
//  Below it live the nodes of the buildings, streets, tracks, bridges,
//  structure templates and distribution channels, the structure factory
//  and the placement tools ("builders/..."), the structure registry, the
//  level renderer and the level's terrain.
//
//  Open builds that tree, Close tears it down again (both once per game);
//  LoadTerrain adds the terrain named by the level file name. The make and
//  set operations recreate a saved game's or a level's structures and
//  their state; the load operations restore what is derived from them.
//
//  The C++ operations assert their callers' mistakes and end the program
//  on broken data with the texts the saved-game format has always used.
//  The script commands check every argument first and refuse a bad line
//  without changing anything, so a broken level or saved game fails its
//  load instead of ending the game.
//------------------------------------------------------------------------------
#include "scholix/economy/observerclient.h"
#include "scholix/buildings/town.h"
#include "scholix/world/gridcoordinate.h"
#include "scholix/economy/gametimestamp.h"
#include "scholix/buildings/fetchwalk.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "mathlib/matrix.h"
#include "util/xstring.h"
#include "util/xfixedarray.h"
#include <cstdint>
#include "util/xarray.h"
#include "kernel/xtimeserver.h"
#include <memory>
#include <vector>

class xClass;
class Structure;
class Building;
class Bridge;
class Market;
class ReNaConsumer;
class Terrain;
class StructureFactory;
class StructureRegistry;
class StructureBuilder;
class BuildingBuilder;
class RoadBuilder2;
class TrackBuilder2;
class WreckingBall;
class BridgeBuilder;
class UpgradeBuilder;
class LevelRenderer;
class GameMaster;
class StatisticManager;
class Ticker;
class CameraController;

class Infrastructure : public ObserverClient, public Town {
public:
    Infrastructure();
    virtual ~Infrastructure();
    static Infrastructure* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // Per frame: terrain, level renderer, bridges.
    virtual void Render();
    // The view the level renderer culls against when there is no graphics
    // server (tests of the economy); with one, its view-projection counts.
    void SetViewProjection(const matrix44& m) { this->viewProjection = m; }

    //--------------------------------------------------------------------------
    //  open, close, terrain

    void Open();
    void Close();
    // Opened, with every node, tool and the factory still in place.
    bool IsOpen() const override;
    void SetLevelFileName(const xString& name);
    const xString& GetLevelFileName() const { return this->levelFileName; }
    // Whether a level file name may be stored: a relative name below
    // "levels:" that never climbs out with "..". Level and saved-game
    // files name it, and LoadTerrain runs the file it names.
    static bool IsLevelFileName(const char* name);
    void LoadTerrain();
    // As LoadTerrain, but a file that gives no terrain (missing, broken,
    // of another class) is logged and false, with nothing changed.
    bool TryLoadTerrain();
    Terrain* GetTerrain() const;
    bool HasTerrain() const { return this->refTerrain.isvalid(); }

    xRoot* GetBuildings() const;
    xRoot* GetStreets() const;
    xRoot* GetTracks() const;
    xRoot* GetBridges() const;
    xRoot* GetChannels() const;
    xRoot* GetRefStructures() const;
    StructureFactory* GetStructureFactory() const;
    StructureRegistry* GetStructureRegistry() const override;
    BuildingBuilder* GetBuildingBuilder() const;
    RoadBuilder2* GetRoadBuilder() const;
    TrackBuilder2* GetTrackBuilder() const;
    WreckingBall* GetWreckingBall() const;
    BridgeBuilder* GetBridgeBuilder() const;
    UpgradeBuilder* GetUpgradeBuilder() const;
    LevelRenderer* GetLevelRenderer() const;

    //--------------------------------------------------------------------------
    //  level and saved-game operations

    void MakeBuilding(const xString& type, const xString& name, const xString& orientation, const xString& state,
                      double stateStartTime, int firstRow, int firstColumn, int lastRow, int lastColumn);
    void MakeStreet(const xString& type, const xString& name, int row, int column);
    void MakeTrack(const xString& type, const xString& name, int row, int column);
    void MakeBridge(const xString& type, const xString& name, const xString& bridgeType, const xString& orientation,
                    const xString& state, double stateStartTime, int firstRow, int firstColumn, int lastRow,
                    int lastColumn);

    void SetBuildingWorkersNeeded(const xString& buildingName, int v);
    void SetBuildingStockIn(const xString& buildingName, const xString& productName, int quantity);
    void SetBuildingStockOut(const xString& buildingName, int quantity);
    void SetResidentCount(const xString& buildingName, int residents, int reason);
    void AddTask(const xString& buildingName, const xString& taskName);
    void SetBuildingFirePoints(const xString& buildingName, int points, bool burning, const GameTimeStamp& start);
    void SetBuildingStrikeActive(const xString& buildingName, bool active, const GameTimeStamp& start);
    void SetBuildingPowerOutActive(const xString& buildingName, bool active, const GameTimeStamp& start);
    void SetBuildingProductionAmount(const xString& buildingName, float amount);
    void SetMarketStockProduct(const xString& marketName, const xString& productName, int quantity);
    void SetReNaConsumerPoints(const xString& buildingName, int points);

    //--------------------------------------------------------------------------
    //  tools and camera

    // Whether the building, road, track, wrecking-ball or bridge tool is
    // placing something (asked in that order).
    bool IsAnyBuildActive();
    // Cancels every started placement tool.
    void CancelAllBuilds();
    // Start a placement tool after cancelling every other one; all but the
    // bridge tool clear the feedback's hint flag and hide the auras first.
    // Templates must exist and fit the tool (the callers check).
    void StartBuildBuilding(const xString& templateName);
    // The building tool with the level's renaturation-area template.
    void StartBuildReNaArea();
    void StartBuildRoad(const xString& templateName, const xString& unused);
    void StartBuildTrack(const xString& templateName, const xString& unused);
    void StartWreckingBall();
    void StartBuildBridge(const xString& templateName);

    // The home building (the first registered "Gaertnerei" with the
    // home-building flag), or null.
    Building* FindHomeBuilding() const;
    // Keeps the game view's camera (not owned), hands it to the building,
    // road and track tools and the wrecking ball, and sets its look-at
    // bounds from the terrain: the centres of the tiles 10 in from the
    // corners on a map of at least 30 x 30 tiles, else of the corner tiles.
    void SetCamera(CameraController* v);
    // Points the camera at the home building; without one, or without a
    // camera, nothing happens (logged once per game).
    void LookAtHomeBuilding();
    // For the home specialization and the four research areas: points the
    // camera at the first registered building of it.
    void LookAtBuildingBySpecialization(int spec);
    CameraController* GetCamera() const { return this->camera; }
    void MarkHomeBuilding();
    Building* FindNextBuildingBySpecialization(int spec, Building* previous) const;

    //--------------------------------------------------------------------------
    //  after loading

    void UpdateAllNeighbours();
    void RebuildChannels();
    void UpdateAllInfluences() override;
    void ReconnectChannels();
    // Through the track tool, then reconnects the channels.
    void SetStreetCrossing(const GridCoordinate& tile, bool crossing) override;
    void RestoreAfterLoad();

    //--------------------------------------------------------------------------
    //  for the commands: the checks that let a script line be refused

    // The child of "buildings" of that name, or null.
    Building* FindBuilding(const xString& name) const;
    // The first registered market, or renaturation area, of that name;
    // null when there is none.
    Market* FindMarket(const xString& name) const;
    ReNaConsumer* FindReNaConsumer(const xString& name) const;
    // True when every tile of the rectangle lies on the terrain and holds
    // no structure; else false with the reason.
    bool AreaIsFree(int firstRow, int firstColumn, int lastRow, int lastColumn, xString& why) const;

    // Daily figures of the economy tick. Each stops at MaxDailyFigure (the
    // production also at -MaxDailyFigure), the range a saved game's line of
    // them accepts: the upgrade tool subtracts one from the other.
    static constexpr int MaxDailyFigure = INT32_MAX / 2;
    int GetDailyDemand(int type) const { return this->dailyDemand[type]; }
    int GetDailyProduction(int type) const { return this->dailyProduction[type]; }
    // A saved game's figures of the last day: shown, and read by the
    // upgrade tool, until the next day counts them anew.
    void RestoreDailyFigures(int type, int production, int demand);

private:
    static Infrastructure* Singleton;

    Building* BuildingNamed(const xString& name) const;
    // Occupies the rectangle's tiles with the structure (asserting them
    // free) and returns the position between the centres of its corners.
    vector3 Occupy(Structure* s, int firstRow, int firstColumn, int lastRow, int lastColumn);
    void PlacePiece(Structure* piece, const char* what, int row, int column);
    void CreateNode(xRef<xRoot>& ref, const char* name, const char* field);
    void ReleaseNode(xRef<xRoot>& ref, const char* field);
    StructureBuilder* CreateTool(const char* cls, const char* name);
    void LogLookAtOnce(const char* why);
    void PrepareToolStart();

    xAutoRef<xRoot> refScriptServer;
    xAutoRef<StatisticManager> refStatistic;
    xAutoRef<Ticker> refTicker;
    xAutoRef<GameMaster> refGameMaster;
    xRef<StructureRegistry> refStructureRegistry;
    xRef<xRoot> refRefStructures;
    xRef<xRoot> refBuildings;
    xRef<xRoot> refStreets;
    xRef<xRoot> refTracks;
    xRef<xRoot> refBridges;
    xRef<xRoot> refProductDistributionChannels;
    xRef<Terrain> refTerrain;
    xRef<StructureFactory> refStructureFactory;
    xRef<BuildingBuilder> refBuildingBuilder;
    xRef<RoadBuilder2> refRoadBuilder;
    xRef<TrackBuilder2> refTrackBuilder;
    xRef<WreckingBall> refWreckingBall;
    xRef<BridgeBuilder> refBridgeBuilder;
    xRef<UpgradeBuilder> refUpgradeBuilder;
    xRef<LevelRenderer> refLevelRenderer;
    xString levelFileName;
    CameraController* camera;
    matrix44 viewProjection;
    xClass* buildingClass;
    xClass* residenceClass;
    xClass* marketClass;
    xClass* renaConsumerClass;
    xClass* consumerClass;
    xClass* exporterClass;
    xClass* firedepartmentClass;
    xFixedArray<int> dailyDemand;
    xFixedArray<int> dailyProduction;
    int lastYearRevenue;
    bool lookAtLogged;

    //--------------------------------------------------------------------------
    //  the economy tick: the daily pass, the yearly messages, the frame step
public:
    // The idle buildings, then the working ones, in the registry's order;
    // kept until a building changes its state or the registry changes.
    const xArray<Building*>& ActiveBuildings() const override;
    // Product masks: bit t for product type t.
    enum {
        MaskWorkers = 0x1,
        MaskPowerWater = 0x6,
        MaskBasicSupply = 0x7,
        MaskReNaAndGoods = 0xfff8,
        MaskAll = 0xffff,
    };
    // Building groups: which registered buildings a pass visits.
    enum {
        GroupProducers = 0x01,
        GroupProviders = 0x02,
        GroupResidences = 0x04,
        GroupMarkets = 0x08,
        GroupFireDepartments = 0x10,
        GroupConsumers = 0x20,
        GroupReNaProducers = 0x40,
        GroupReNaConsumers = 0x80,
    };
    // State selectors: which of the two active states a pass accepts.
    enum {
        SelectWorking = 1,
        SelectIdle = 2,
        SelectIdleOrWorking = 3,
    };

    // New day: the day's economy; new year: the yearly economy messages.
    virtual void OnNewDay(int day) override;
    virtual void OnNewMonth(int month) override;
    virtual void OnNewYear() override;
    // Per frame while the game runs: the tools, then the frame timers of
    // buildings, streets, tracks and bridges, each part profiled.
    void Trigger();

    // The passes of the daily economy, public so that their order and
    // their groups can be checked one by one.
    static bool Accepts(const Building* b, int selector);
    xArray<Building*> CollectBuildings(int groups, int selector) const;
    void RequestPass(int groups, int products, int selector);
    void OfferPass(int groups, int selector);
    void FetchPass(int groups, int products, int flags, int selector);
    void StatePass(int groups, int selector);
    void ResetChannels();
    void RemoveWreckedStructures();
    void PayWages();
    void PayRunningCosts();
    void UpdateExportTransports();
    void CountDemand();
    // Each building's needs are added to the day's demand at its update,
    // as CountDemand would before the pass: an update changes no
    // building's needs and no other building.
    void DailyUpdatePass();
    void ProductionPass();
    void ReportYearlyEconomy();
    int GetLastYearRevenue() const { return this->lastYearRevenue; }

    // Seconds spent in the fetch passes, the influence recomputation and
    // the production pass since the last reset: the economy's benchmark
    // reports their shares.
    struct PassTimes {
        double fetch = 0.0;
        double influence = 0.0;
        double production = 0.0;
    };
    const PassTimes& GetPassTimes() const { return this->passTimes; }
    void ResetPassTimes() { this->passTimes = PassTimes(); }
    // Adds the time from its construction to its end to a sum.
    class PassTimer {
    public:
        explicit PassTimer(double& sum);
        ~PassTimer();
        PassTimer(const PassTimer&) = delete;
        PassTimer& operator=(const PassTimer&) = delete;

    private:
        double& sum;
        double start;
    };

private:
    // Empties the list and collects the groups' buildings into it.
    void CollectInto(xArray<Building*>& list, int groups, int selector) const;
    int PassLists(int groups, int selector, const xArray<Building*>* lists[]) const;
    void CollectProviders(xArray<Building*>& list, int selector) const;

    void CollectFromStateLists(xArray<Building*>& list, int group, int selector) const;
    void AppendGroupLists(xArray<Building*>& list, int group, int selector) const;
    void CollectByClass(xArray<Building*>& list, xClass* cl, int selector) const;
    bool InGroup(Building* b, int group) const;
    void AddTickerText(const xString& text, int type);

    PassTimes passTimes;
    // The lists the daily passes fill again and again.
    mutable xArray<Building*> passList{0, 256};
    // The buildings of the daily update, copied at once.
    std::vector<Building*> updateList;
    mutable xArray<Building*> activeList{0, 256};
    mutable unsigned long long activeRevision = ~0ull;
    mutable StructureRegistry* activeRegistry = nullptr;
    // The maintenance of the streets and tracks in use: walking thousands
    // of lanes a day costs more than the rest of the running costs, and
    // the sum changes only with a state, a lane or a lane's costs (each
    // moves the state revision).
    int LaneMaintenance();
    // Adds the building's needs to the day's demand.
    void AddDemand(Building* b);
    int laneMaintenance = 0;
    unsigned long long laneRevision = ~0ull;
    xRoot* laneNodes[2] = {nullptr, nullptr};
    // The records of each walked fetch pass, kept from day to day: the
    // same pass over the same buildings writes the same records while the
    // fetch walk's layout serial stands.
    struct KeptWalk {
        int groups, products, flags, selector;
        unsigned long long layout = 0;
        xArray<Building*> members{0, 64};
        FetchWalk walk;
    };
    std::vector<std::unique_ptr<KeptWalk>> keptWalks;
    KeptWalk& FindKeptWalk(int groups, int products, int flags, int selector);
    // The producers, renaturation producers and consumers, idle and
    // working, between two state passes of a day.
    enum { NumGroupLists = 3 };
    mutable xArray<Building*> groupLists[NumGroupLists][2];
    mutable bool groupListsValid = false;
    // Every group's members for each selector, kept while no state
    // changes: a day's passes ask for the same groups again and again.
    enum { NumGroups = 8, NumSelectors = 4 };
    struct GroupMembers {
        xArray<Building*> list{0, 64};
        bool valid = false;
    };
    mutable GroupMembers groupMembers[NumGroups][NumSelectors];
    mutable unsigned long long groupMembersRevision = 0;
    void CollectGroup(xArray<Building*>& list, int group, int selector) const;
    void ForgetGroupMembers() const;
    bool groupListsInUse = false;
    xProfiler profBuilders{"profInfrastructureBuilders"};
    xProfiler profBuildings{"profInfrastructureBuildings"};
    xProfiler profStreets{"profInfrastructureStreets"};
    xProfiler profRailTracks{"profInfrastructureRailTracks"};
    xProfiler profBridges{"profInfrastructureBridges"};
};

#endif
