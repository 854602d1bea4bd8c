#ifndef SCHOLIX_FEEDBACKMANAGER_H
#define SCHOLIX_FEEDBACKMANAGER_H
//------------------------------------------------------------------------------
//  FeedbackManager (class "feedbackmanager", one instance,
//  "/game/game/feedback"): turns the state of the economy and of the
//  placement tools into feedback for the player:
//  - small visuals above buildings (task, power-out, strike, idle or
//    missing street, recent sales), fire on burning buildings and aura
//    discs while the building tool or the fire-department auras are shown;
//  - the tooltip beside the mouse (costs, placement errors, productivity
//    factors while a tool is active; the structure's status otherwise);
//  - clicks on buildings: status windows, task pages, fire-department
//    auras, and the cheat right click;
//  - the first-sale, storage and loss messages, the escalating bankruptcy
//    warning boxes and the end of the game.
//  A sale plays the profit sound at the market; the first sale of each
//  food or medicine also plays the product's sound and posts a ticker
//  message. The first-sale flags and the hint flag belong to the saved
//  game; the loss-warning level is recomputed after a load.
//
//  Tooltip timing and the storage-message spacing use the time server's
//  real time; every other threshold uses the game clock, which stands
//  still while the game is paused.
//------------------------------------------------------------------------------
#include "scholix/economy/observerclient.h"
#include "scholix/buildings/playerfeedback.h"
#include "scholix/economy/product.h"
#include "scholix/world/footprint.h"
#include "gameutil/gfxobject.h"
#include "gui/xguiwidget.h"
#include "scholix/world/terrain.h"
#include "koval/xkovalpagehandler.h"
#include "kernel/xref.h"
#include "mathlib/matrix.h"
#include "mathlib/vector.h"
#include "util/xarray.h"
#include "util/xfixedarray.h"
#include "util/xstring.h"

class Building;
class Structure;
class Terrain;
class xClass;
class Event;
class GameScore;
class Infrastructure;
class EventManager;
class xKovalServer;
class BuildingBuilder;
class DragBuilder;
class BridgeBuilder;
class WreckingBall;
class StructureRegistry;
class xGuiWidget;

// Turns the result of a closed content page into the linked task event's
// result: 0 and 1 decide nothing, 2 solves it, 3 is a failed attempt.
class FeedbackKovalPageHandler : public xKovalPageHandler {
public:
    virtual void OnPageResult0() override { this->ReleaseEvent(); }
    virtual void OnPageResult1() override { this->ReleaseEvent(); }
    virtual void OnPageResult2() override;
    virtual void OnPageResult3() override;
    // Forgets the event and the building; the task stays queued.
    void ReleaseEvent();
    Event* GetEvent() const { return static_cast<Event*>(this->GetLinkedObject()); }

    // The answer to a building's task, from its page or from the event
    // window that stands in for it: right decides the event positive,
    // wrong counts an attempt and decides it negative once none is left.
    // The event's state stays where its schedule has it (a looping
    // event's next round may be waiting or pending). True when the answer
    // decided the event, whose task then leaves its building (TakeTask);
    // an event decided already changes nothing.
    static bool Answer(Event& e, bool right);
    // Takes the decided event's task off `b` when it holds it, else off
    // the building that holds it now (it may have moved while the page
    // was open).
    static void TakeTask(const Event& e, Building* b);
};

class FeedbackManager : public ObserverClient, public PlayerFeedback {
public:
    enum VisualType {
        StrikeVisual = 0,
        SalesVisual = 1,
        TaskVisual = 2,
        NumVisualTypes = 3,
    };
    // Pool sizes of the timed visuals: at most this many show at once.
    enum {
        NumStrikeVisuals = 8,
        NumSalesVisuals = 16,
        NumTaskVisuals = 8,
    };

    FeedbackManager();
    virtual ~FeedbackManager();
    static FeedbackManager* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // A game starts with no first sales; the page handler listens while
    // the manager is open.
    void Open();
    // Also closes an open warning box.
    void Close();
    bool IsOpen() const { return this->isOpen; }

    virtual void OnNewYear() override;

    // Per frame while the game runs: mouse clicks on buildings.
    void Trigger();
    // Per frame while the game is paused: resumes after a warning box that
    // paused it was closed.
    void TriggerPaused();
    // Per frame: visuals, tooltip, fire, timed visuals, auras.
    void Render();
    // The level's terrain, for picking.
    void SetTerrain(Terrain* t);
    Terrain* GetTerrain() const { return this->terrain.get_unsafe(); }
    // The view through which mouse positions are turned into tiles: the
    // camera's near plane, inverse projection and world matrix.
    void SetPickView(float nearPlane, const matrix44& invProjection, const matrix44& invView);
    // The view every mouse pick of the game looks through (tooltips,
    // clicks and the placement tools, so they agree): the set pick view,
    // else the game camera's transform with the pick lens; without a
    // feedback manager the default lens.
    static void GetPickView(float& nearPlane, matrix44& invProjection, matrix44& invView);
    // Recomputes the loss-warning level from the statistics (after a load).
    void UpdateLossWarningLevel();
    // True after internal year 48, or at warning level 3 once its box is
    // closed.
    bool IsGameOver() const;
    // How often the game called each per-frame operation since
    // construction.
    struct GameCalls {
        int trigger = 0;
        int triggerPaused = 0;
        int render = 0;
    };
    const GameCalls& GetGameCalls() const { return this->gameCalls; }

    // A market sold products of this type today.
    void ReportSale(Building* building, int productType) override;

    bool IsFirstSaleDone(int productType) const;
    void ClearFirstSales();
    // The flags as saved games keep them: "Arbeiter(0),Strom(1),..." in
    // type order.
    xString FirstSalesToString() const;
    // Reads that text by position (the keys are not compared); a missing
    // piece clears its flag. A piece that is not "key(flag)" is refused:
    // false, with nothing changed.
    bool FirstSalesFromString(const xString& text);
    void SetHintShown(bool b) override { this->hintShown = b; }
    bool IsHintShown() const { return this->hintShown; }

    // Loss warnings.
    void CheckLosses();
    // Statistic snapshots, newest first, before the first one with a
    // result that is not negative or with money above 0.
    int CountLossYears();
    int GetLossWarningLevel() const { return this->lossWarningLevel; }
    bool IsPausedByWarning() const { return this->pausedByWarning; }
    xGuiWidget* GetWarningBox() const { return this->gameOverMessageBox.get_unsafe(); }

    // The control menu's cheat mode.
    void SetCheatsActive(bool b) { this->cheatsActive = b; }
    bool GetCheatsActive() const { return this->cheatsActive; }
    bool GetFireDepartmentAurasShown() const { return this->fireDepartmentAurasShown; }

    // The tooltip this frame would show (text empty: none) and its colour.
    xString GetToolTipFeedback(vector4& color);
    bool IsToolTipPending() const { return this->toolTipPending; }
    // The building the mouse picks for a click, or null.
    Building* PickBuilding();
    // The building a click on that structure picks: an idle or working
    // building of a known kind, else null (also for null).
    Building* PickBuilding(Structure* s);
    // False while a content page is open or a placement tool is active:
    // clicks on the town then do nothing.
    bool TakesClicks();
    // What a left click on a picked building (or on nothing) does while
    // the game takes clicks: the page of its first task, or its status
    // window, or the fire department's auras. Headless tools click
    // through here as the mouse would.
    void LeftClick(Building* b);
    // The class of the status window a left click on a building of this
    // kind opens (its template too), or null where the click opens none.
    const char* StatusWindowClass(Building* b) const;

    // Task pages.
    void OpenTaskPage(Building* building, bool eventWindow);
    void OpenKovalPage(int page);
    FeedbackKovalPageHandler& GetPageHandler() { return this->pageHandler; }
    Building* GetActiveKovalBuilding() const;
    const xString& GetActiveKovalEvent() const { return this->currentActiveKovalEvent; }

    // The visuals' resources (script commands).
    void SetIdleVisual(const char* resource);
    const xString& GetIdleVisual() const { return this->idleVisual.GetResourceName(); }
    void SetPowerOutVisual(const char* resource);
    const xString& GetPowerOutVisual() const { return this->powerOutVisual.GetResourceName(); }
    void SetPoolVisual(int type, const char* resource);
    const xString& GetPoolVisual(int type) const;
    void SetFireVisual(const char* resource, const Footprint& footprint);
    // Empty without a visual of exactly that footprint.
    xString GetFireVisual(const Footprint& footprint) const;
    int GetNumFireVisuals() const { return this->fireVisuals.Size(); }
    // Every kind text names the one aura visual.
    static int AuraKindFromString(const char* kind);
    void SetAuraVisual(int kind, const char* resource);
    const xString& GetAuraVisual() const { return this->auraVisual.GetResourceName(); }

    // What the last Render drew, for views and tests.
    GfxObject& GetIdleVisualObject() { return this->idleVisual; }
    GfxObject& GetPowerOutVisualObject() { return this->powerOutVisual; }
    GfxObject& GetAuraVisualObject() { return this->auraVisual; }
    GfxObject& GetFireVisualObject(int i) { return this->fireVisuals[i]; }
    GfxObject& GetPoolObject(int type, int i);
    int GetPoolSize(int type) const;
    // Records of this frame's list of a timed-visual type (after a Render:
    // the last frame's).
    int GetNumVisualEvents(int type) const { return this->visualEvents[type][this->LastList()].Size(); }
    double GetLastStorageWarning() const { return this->lastStorageWarning; }

private:
    // A footprint as the fire commands give it (rows, columns).
    struct FireFootprint {
        FireFootprint() : height(1), width(1) {}
        int height;
        int width;
    };
    struct VisualEvent {
        VisualEvent() : building(0), startTime(0.0) {}
        Building* building;
        double startTime;
        vector3 position;
    };

    static FeedbackManager* Singleton;

    // Rendering.
    void UpdateBuildingVisuals(int state, bool& storageWarning);
    void UpdateToolTip();
    void RenderFireVisuals(int state);
    void RenderFireVisual(Building* b);
    void RenderVisualEvents();
    void RenderAuras(int state);
    void AddVisualEvent(int type, Building* b, const vector3& position);
    // The building's position raised by the top of its model's box.
    vector3 VisualPosition(Building* b);

    // Tooltip texts.
    xString GetBuildingBuilderFeedback(vector4& color);
    xString GetDragBuilderFeedback(DragBuilder* tool, vector4& color);
    xString GetBridgeBuilderFeedback(vector4& color);
    xString GetWreckingBallFeedback(vector4& color);
    xString GetStructureInfoFeedback(vector4& color);

    // Clicks.
    Structure* StructureAtMouse(const vector2& mouse);
    // The placed building whose column (its model's box cut to its own
    // tiles, from the ground up) the ray enters first, or null; what the
    // wrecking ball clears only where the ray enters no other building.
    Building* BuildingInViewRay(const line3& ray);
    // Until the game hands over its camera, a 60 degree view at the origin
    // looking down -z.
    static constexpr float DefaultPickNear = 0.5f;
    static matrix44 DefaultPickInvProjection();
    void HideFireDepartmentAuras();
    bool AnyToolActive();
    bool IsPageOpen();

    // False when there is no GUI to show it (headless): the warning is
    // logged and counts as answered.
    bool ShowWarningBox(const char* picture, const char* text);
    int BadSnapshotsPerWarning() const;

    xAutoRef<BuildingBuilder> refBuildingBuilder;
    xAutoRef<DragBuilder> refRoadBuilder;
    xAutoRef<DragBuilder> refTrackBuilder;
    xAutoRef<WreckingBall> refWreckingBall;
    xAutoRef<BridgeBuilder> refBridgeBuilder;
    xAutoRef<GameScore> refGameScore;
    xAutoRef<Infrastructure> refInfrastructure;
    xAutoRef<EventManager> refEventManager;
    xAutoRef<xKovalServer> refKovalServer;
    xAutoRef<StructureRegistry> refRegistry;
    xRef<Terrain> terrain;

    GfxObject idleVisual;
    GfxObject powerOutVisual;
    GfxObject auraVisual;
    xArray<FireFootprint> fireFootprints;
    xArray<GfxObject> fireVisuals;

    bool isOpen;
    bool toolTipPending;
    double toolTipStart;

    xClass* buildingClass;
    xClass* residenceClass;
    xClass* producerClass;
    xClass* providerClass;
    xClass* consumerClass;
    xClass* exporterClass;
    xClass* researchClass;
    xClass* fireDepartmentClass;
    xClass* marketClass;
    xClass* renaConsumerClass;
    xClass* farmClass;
    xClass* waterProviderClass;

    bool cheatsActive;
    FeedbackKovalPageHandler pageHandler;
    bool fireDepartmentAurasShown;
    xFixedArray<bool> firstSales;
    bool hintShown;

    // Per timed-visual type: this frame's and last frame's records.
    xArray<VisualEvent> visualEvents[NumVisualTypes][2];
    int curList;
    // The other of the two lists: last frame's.
    int LastList() const { return 1 - this->curList; }
    GfxObject strikeVisuals[NumStrikeVisuals];
    GfxObject salesVisuals[NumSalesVisuals];
    GfxObject taskVisuals[NumTaskVisuals];

    bool pausedByWarning;
    int lossWarningLevel;
    xRef<xGuiWidget> gameOverMessageBox;
    xRef<Building> currentActiveKovalBuilding;
    xString currentActiveKovalEvent;
    double lastStorageWarning;

    GameCalls gameCalls;
    bool pickViewSet;
    float pickNearPlane;
    matrix44 pickInvProjection;
    matrix44 pickInvView;
};

#endif
