#ifndef SCHOLIX_STRUCTURE_H
#define SCHOLIX_STRUCTURE_H
//------------------------------------------------------------------------------
//  Structure (class "structure"): the base of everything placed on the
//  terrain grid: buildings, street, track and lane pieces, bridges. It owns
//  the life cycle (unplaced, build, downgrade, dumb, idle, teardown,
//  wrecked, working) with its timers, the orientation and the covered
//  cells, the ground and structure dependencies, the costs and influences,
//  four looks, five sounds and the info text of its state.
//
//  A structure is either a template, made by a template script of its
//  commands, or a placed structure cloned from one. Cloning replays
//  SaveCmds, so a field SaveCmds does not write starts at its constructor
//  value in every placed structure.
//
//  Timers run on the game clock in seconds. Render and Trigger run every
//  frame for every structure and allocate nothing.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xarray.h"
#include "util/xstring.h"
#include "mathlib/vector.h"
#include "gameutil/gfxobject.h"
#include "gameutil/audioobject.h"
#include "scholix/world/footprint.h"
#include "scholix/world/gridcoordinate.h"
#include "scholix/world/levelrendererelement.h"

class GameTime;
class Terrain;
class TechTreeManager;
class xPersistServer;

class Structure : public xRoot {
public:
    enum Orientation {
        North = 0,
        South = 1,
        East = 2,
        West = 3,
    };
    enum State {
        Unplaced = 0,
        Build = 1,
        Downgrade = 2,
        Dumb = 3,
        Idle = 4,
        TearDown = 5,
        Wrecked = 6,
        Working = 7,
        InvalidState = 9,
    };

    Structure();
    virtual bool SaveCmds(xPersistServer* ps);
    virtual ~Structure();
    // Gives a fresh structure (one no registry knows yet) the values
    // SaveCmds would hand a clone of t, through the same setters and with
    // the commands' checks, without the script round trip. False when one of t's values would be refused:
    // the caller then clones by script, which names the refused command.
    bool CopyTemplateValues(const Structure& t);

    // Prepares a placed clone: loads the sounds and files the structure in
    // the level renderer.
    virtual void InitInstance();
    // Enters a state with its sound; the current state changes nothing.
    virtual void SetState(int newState);
    virtual void SetPlaceable(bool b) { this->placeable = b; }
    // Street, track, lane and bridge pieces choose their shape here.
    virtual void UpdateShape() {}
    // Draws the visual of the state (once per frame).
    virtual void Render();
    // The state timers (once per frame).
    virtual void Trigger();
    // Writes the object's name into "/sys/var/Structure_name".
    virtual void PublishWatchers();
    // A colour for the next frame only.
    virtual void SetTint(const vector4& color);
    virtual GfxObject& GetCurrentVisual();
    // Buildings join the distribution channels here.
    virtual void ConnectToChannels() {}
    virtual void ChangeState(int v, double time);
    virtual void SetStateStartTime(double t);
    // Buildings recompute their influences here.
    virtual void OnGridAreaChanged() {}
    virtual xString GetBuildInfo(vector4& color);
    virtual xString GetDowngradeInfo(vector4& color);
    virtual xString GetTeardownInfo(vector4& color);
    virtual xString GetDumbInfo(vector4& color);
    virtual xString GetIdleInfo(vector4& color);
    virtual xString GetTaskInfoLine(vector4& color);
    virtual xString GetExtraInfoLine();
    virtual xString GetInputInfoLine();
    virtual xString GetOutputInfoLine();
    virtual xString GetProductivityInfoLine();
    virtual xString GetTitleLine();
    virtual xString GetMaintenanceInfoLine();
    virtual xString GetProductivityInfluenceLine();
    virtual xString GetLivingQualityInfluenceLine();
    virtual xString GetStatusInfoLine(vector4& color);

    // States and their names ("unplaced" .. "working").
    static bool ValidState(int s) { return (s >= Unplaced) && (s <= Working); }
    static const char* StateToString(int s);
    // An unknown name gives InvalidState.
    static int StateFromString(const char* name);
    int GetState() const { return this->state; }
    // Whether the state runs a timer per frame: construction or teardown.
    static bool IsTimedState(int s) { return (Build == s) || (TearDown == s); }
    // How many structures are in a state now, for the economy to skip the
    // walks that would find none.
    static int CountInState(int s) { return numInState[s]; }
    // Moves on whenever something the town's totals are made of may have
    // changed: a state, a registration, a building's needs, stocks or
    // output, a residence's people or living quality. Totals worked out
    // at one revision stay true while it holds, so per-frame work can be
    // skipped between days.
    static unsigned long long GetEconomyRevision() { return economyRevision; }
    static void EconomyChanged() { economyRevision++; }
    // Moves on whenever a structure moves or a building is registered or
    // unregistered: what is worked out from the buildings' places stays
    // true while it holds.
    static unsigned long long GetLayoutRevision() { return layoutRevision; }
    static void LayoutChanged() { layoutRevision++; }
    // Moves on whenever a structure changes its state or a building is
    // registered or unregistered.
    static unsigned long long GetStateRevision() { return stateRevision; }
    static void StatesChanged() { stateRevision++; }
    // Restores a saved state with its saved start time.
    void SetStateAt(int s, double startTime);
    double GetStateStartTime() const { return this->stateStartTime; }
    double GetTimeInState();

    void SetPosition(const vector3& p);
    const vector3& GetPosition() const { return this->position; }
    const vector3& GetRotation() const { return this->rotation; }
    // "north", "south", "east", "west"; any other name gives South.
    void SetOrientation(const char* name);
    int GetOrientation() const { return this->orientation; }
    const char* GetOrientationName() const;
    void RotateClockwise();
    void UpdateRotation();
    // Turns the structure about the vertical axis (radians) without changing
    // its orientation or footprint: lanes turn their look this way.
    void SetRotationY(float yaw);

    void SetFootprint(int height, int width);
    const Footprint& GetFootprint() const { return this->footprint; }
    const Footprint& GetCurrentFootprint() const { return this->currentFootprint; }
    void SetGridArea(const GridCoordinate& first, const GridCoordinate& last);
    const GridCoordinate& GetFirstCell() const { return this->firstCell; }
    const GridCoordinate& GetLastCell() const { return this->lastCell; }
    bool IsGridAreaChanging() const { return this->gridAreaChanged; }

    void SetTerrain(Terrain* t);
    bool HasTerrain() const { return this->terrain.isvalid(); }
    Terrain* GetTerrain() const;

    void SetStreetPiece(bool b) { this->streetPiece = b; }
    bool IsStreetPiece() const { return this->streetPiece; }
    void SetTrackPiece(bool b) { this->trackPiece = b; }
    bool IsTrackPiece() const { return this->trackPiece; }

    bool HasGroundDependency(int type) const;
    void AddGroundDependency(int type);
    void RemoveGroundDependencies();
    int GetNumGroundDependencies() const { return this->groundDependencies.Size(); }
    int GetGroundDependencyAt(int i) const { return this->groundDependencies[i]; }
    bool GetGroundDependencyFlagAt(int i) const { return this->groundDependencyFlags[i]; }
    void CheckGroundDependencies();
    bool GroundDependenciesMet() const { return this->groundDependenciesMet; }
    void SetStrictGroundDependencies(bool b) { this->strictGroundDependencies = b; }
    bool GetStrictGroundDependencies() const { return this->strictGroundDependencies; }
    void CheckDependentBuildArea();
    bool IsDependentAreaValid() const { return this->dependentAreaValid; }

    bool HasStructureDependency(int spec) const;
    void AddStructureDependency(int spec);
    int GetNumStructureDependencies() const { return this->structureDependencies.Size(); }
    int GetStructureDependencyAt(int i) const { return this->structureDependencies[i]; }
    bool GetStructureDependencyFlagAt(int i) const { return this->structureDependencyFlags[i]; }

    bool IsPlaceable() const { return this->placeable; }

    void SetBuildAnimationTime(double t);
    double GetBuildAnimationTime() const;
    void SetWreckAnimationTime(double t);
    double GetWreckAnimationTime() const;

    void SetSpecialization(int spec);
    int GetSpecialization() const { return this->specialization; }
    void SetConstructionCosts(int v);
    int GetConstructionCosts() const;
    void SetWreckingCosts(int v) { this->wreckingCosts = v; }
    int GetWreckingCosts() const { return this->wreckingCosts; }
    void SetMaintenanceCosts(int v);
    int GetMaintenanceCosts() const;

    void SetUpgrade(const char* name, int index);
    const xString& GetUpgrade() const { return this->upgrade; }
    int GetUpgradeIndex() const { return this->upgradeIndex; }
    void SetDowngrade(const char* name, int index);
    const xString& GetDowngrade() const { return this->downgrade; }
    int GetDowngradeIndex() const { return this->downgradeIndex; }
    // The name of the template a placed structure was cloned from (the
    // factory sets it; templates have none).
    void SetTemplateName(const char* name) { this->templateName = name; }
    const xString& GetTemplateName() const { return this->templateName; }
    void SetResourceName(const char* name)
    {
        this->resourceName = name;
        this->resourceNameStamp = ++resourceNameStamps;
        // A structure below a parent may be a template that is renamed.
        if (this->GetParent()) templateRevision++;
    }
    // Differs from every other structure's and from this one's before its
    // last SetResourceName: a look-up keeps template names by it.
    unsigned long long GetResourceNameStamp() const { return this->resourceNameStamp; }
    const xString& GetResourceName() const { return this->resourceName; }
    // Moves on whenever a structure dies or one below a parent gets a
    // resource name: a list of templates by name, kept with the
    // revision, the count, head and tail of their folder, stays true
    // while all of them hold.
    static unsigned long long GetTemplateRevision() { return templateRevision; }

    // The influence setters and SetPosition keep the registry's influence
    // index up to date when the structure is a registered building.
    void SetLivingQualityInfluence(int v);
    int GetLivingQualityInfluence() const { return this->livingQualityInfluence; }
    void SetLivingQualityInfluenceRange(float v);
    float GetLivingQualityInfluenceRange() const;
    void SetProductivityInfluence(float v);
    float GetProductivityInfluence() const { return this->productivityInfluence; }
    void SetProductivityInfluenceRange(float v);
    float GetProductivityInfluenceRange() const { return this->productivityInfluenceRange; }

    void SetHomeBuilding(bool b) { this->homeBuilding = b; }
    bool IsHomeBuilding() const { return this->homeBuilding; }
    bool IsTintPending() const { return this->tintPending; }
    const vector4& GetTint() const { return this->tint; }

    void SetYearDependency(int v) { this->yearDependency = v; }
    int GetYearDependency() const { return this->yearDependency; }
    void SetRenaPercentDependency(int v) { this->renaPercentDependency = v; }
    int GetRenaPercentDependency() const { return this->renaPercentDependency; }

    GfxObject& GetVisual() { return this->visual; }
    GfxObject& GetBuildAnimVisual() { return this->buildAnimVisual; }
    GfxObject& GetWreckAnimVisual() { return this->wreckAnimVisual; }
    GfxObject& GetWorkingVisual() { return this->workingVisual; }
    AudioObject& GetIdleSound() { return this->idleSound; }
    AudioObject& GetWorkingSound() { return this->workingSound; }
    AudioObject& GetWreckSound() { return this->wreckSound; }
    AudioObject& GetBuildSound() { return this->buildSound; }
    AudioObject& GetDumbSound() { return this->dumbSound; }
    LevelRendererElement& GetLevelRendererElement() { return this->levelRendererElement; }

    // Clears the structure from its cells (only while tearing down).
    void LeaveCells();

    // The info text of the current state, without trailing line feeds.
    xString GetStatusText(vector4& color);
    // The joined info lines of a working structure.
    xString GetWorkingInfo(vector4& color);

protected:
    // Tells the registry that the position or a reach changed.
    void ReachChanged() const;
    // Draws a look at the game clock with no forced colour: a pending tint
    // shows, otherwise the material's own colours.
    void RenderLook(GfxObject& look);

private:
    double GameClock();
    // Moves the level renderer entry when the structure has one.
    void UpdateLevelRenderer();
    // The state's visual at the position and rotation.
    void PlaceCurrentVisual();

    // The game's managers by their fixed paths, looked up at first use
    // (and again after the target died), as an xAutoRef would. All
    // structures share them: a town's thousands of pieces neither copy
    // the path nor link a reference of their own into the managers.
    template <class T> class PathRef : public xRef<T> {
    public:
        explicit PathRef(const char* p) : path(p) {}
        T* TryResolve()
        {
            if (!this->isvalid()) {
                if (xRoot* o = x_lookupobject(this->path)) this->Set(static_cast<T*>(o));
            }
            return this->get_unsafe();
        }
        T* Get()
        {
            T* t = this->TryResolve();
            if (!t) x_autoreffail(this->path);
            return t;
        }
        T* operator->() { return this->Get(); }

    private:
        const char* path;
    };
    static PathRef<TechTreeManager> refTechTreeManager;
    static PathRef<GameTime> refGameTime;
    xRef<Terrain> terrain;
    GfxObject visual;
    GfxObject buildAnimVisual;
    GfxObject wreckAnimVisual;
    GfxObject workingVisual;
    AudioObject idleSound;
    AudioObject workingSound;
    AudioObject wreckSound;
    AudioObject buildSound;
    AudioObject dumbSound;
    xString resourceName;
    unsigned long long resourceNameStamp;
    xString templateName;
    int orientation;
    vector3 rotation;
    vector3 position;
    Footprint footprint;
    Footprint currentFootprint;
    GridCoordinate firstCell;
    GridCoordinate lastCell;
    bool gridAreaChanged;
    bool streetPiece;
    bool trackPiece;
    xArray<int> groundDependencies;
    xArray<bool> groundDependencyFlags;
    bool groundDependenciesMet;
    bool strictGroundDependencies;
    bool dependentAreaValid;
    xArray<int> structureDependencies;
    xArray<bool> structureDependencyFlags;
    bool placeable;
    double buildAnimationTime;
    double wreckAnimationTime;
    double stateStartTime;
    int specialization;
    int constructionCosts;
    int wreckingCosts;
    int maintenanceCosts;
    xString upgrade;
    int upgradeIndex;
    xString downgrade;
    int downgradeIndex;
    int livingQualityInfluence;
    float livingQualityInfluenceRange;
    float productivityInfluence;
    float productivityInfluenceRange;
    bool homeBuilding;
    bool tintPending;
    vector4 tint;
    LevelRendererElement levelRendererElement;
    int yearDependency;
    int renaPercentDependency;
    static int numInState[InvalidState + 1];
    static unsigned long long economyRevision;
    static unsigned long long layoutRevision;
    static unsigned long long stateRevision;
    static unsigned long long resourceNameStamps;
    static unsigned long long templateRevision;
    int state;
};

#endif
