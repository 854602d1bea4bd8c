//------------------------------------------------------------------------------
//  Structure
//------------------------------------------------------------------------------
#include "scholix/buildings/structure.h"
#include "locale/percenttext.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/economy/gametime.h"
#include "scholix/world/ground.h"
#include "scholix/world/levelrenderer.h"
#include "scholix/buildings/builtspecializations.h"
#include "scholix/world/terrain.h"
#include "scholix/buildings/structurespecialization.h"
#include "kernel/xkernelserver.h"
#include "kernel/xenv.h"
#include "locale/xlocaleserver.h"
#include "mathlib/xmath.h"
#include <cmath>

X_IMPLEMENT_CLASS(Structure, "xroot");

// Visuals stand a little above the ground so that they never fight with it.
static const vector3 kVisualOffset(0.0f, 0.1f, 0.0f);

static const char* const kStateNames[] = {
    "unplaced", "build", "downgrade", "dumb", "idle", "teardown", "wrecked", "working",
};
static const char* const kOrientationNames[] = {"north", "south", "east", "west"};

static const vector4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);
static const vector4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
static const vector4 kBlue(0.0f, 0.0f, 1.0f, 1.0f);

// A new structure starts Unplaced, facing South, on a 1 by 1 footprint, with a 10 second build and
// a 0.25 second wreck animation; its ground dependencies count as unmet until checked.
Structure::Structure()
    : orientation(South), footprint(1, 1), currentFootprint(1, 1), gridAreaChanged(false), streetPiece(false),
      trackPiece(false), groundDependencies(0, 16), groundDependencyFlags(0, 16), groundDependenciesMet(false),
      strictGroundDependencies(false), dependentAreaValid(false), structureDependencies(0, 16),
      structureDependencyFlags(0, 16), placeable(true), buildAnimationTime(10.0), wreckAnimationTime(0.25),
      stateStartTime(0.0), specialization(StructureSpecialization::Unknown), constructionCosts(0), wreckingCosts(0),
      maintenanceCosts(0), upgradeIndex(0), downgradeIndex(0), livingQualityInfluence(0),
      livingQualityInfluenceRange(0.0f), productivityInfluence(0.0f), productivityInfluenceRange(0.0f),
      homeBuilding(false), tintPending(false), tint(0.0f, 1.0f, 0.0f, 1.0f), yearDependency(0),
      renaPercentDependency(0), state(Unplaced)
{
    // Each instance takes the next value of the shared counter, so stamps are distinct and keep
    // rising over the program's run.
    this->resourceNameStamp = ++resourceNameStamps;
    // Every live structure is counted under its current state from birth, matching the decrement
    // in the destructor.
    numInState[Unplaced]++;
}

// Per-state counts of live structures, indexed by state value; ChangeState moves one count between
// slots on every transition.
int Structure::numInState[InvalidState + 1] = {};
unsigned long long Structure::economyRevision = 0;
unsigned long long Structure::layoutRevision = 0;
unsigned long long Structure::stateRevision = 0;
unsigned long long Structure::resourceNameStamps = 0;
unsigned long long Structure::templateRevision = 0;
// Both references are looked up by object path when used, so they only resolve once objects exist
// at those paths.
Structure::PathRef<xRoot> Structure::refTechTreeManager("/game/game/techtreemanager");
Structure::PathRef<GameTime> Structure::refGameTime("/game/game/time");

Structure::~Structure()
{
    // The count for the state the structure dies in is taken back, so the per-state totals stay
    // equal to the live structures.
    numInState[this->state]--;
    // Kept lists and sums of the structures in a state lose one.
    StatesChanged();
    templateRevision++;
    // The renderer is only told to forget this structure if it was added and the renderer still
    // exists, so destruction after renderer shutdown does not touch it.
    if (this->levelRendererElement.IsLinked() && LevelRenderer::HasInstance()) {
        LevelRenderer::Instance()->RemoveStructure(this);
    }
}

//------------------------------------------------------------------------------
//  References

double Structure::GameClock()
{
    // A missing game time object is a hard failure, since every state timer and animation time is
    // measured against this clock.
    GameTime* t = this->refGameTime.TryResolve();
    if (!t) x_assertfail("refGameTime.isvalid()", __FILE__, __LINE__);
    return t->GetSystemTime();
}

void Structure::SetTerrain(Terrain* t)
{
    x_assert(t);
    this->terrain.Set(t);
}

Terrain* Structure::GetTerrain() const
{
    x_assert(this->terrain.isvalid());
    return this->terrain.Get();
}

void Structure::UpdateLevelRenderer()
{
    // Only structures linked by InitInstance are known to the renderer, so updates before that are
    // skipped.
    if (this->levelRendererElement.IsLinked()) {
        LevelRenderer::Instance()->UpdateStructure(this);
    }
}

void Structure::PlaceCurrentVisual()
{
    // Only the visual matching the current state is moved; the other visuals keep their last place
    // until a state change makes them current.
    GfxObject& v = this->GetCurrentVisual();
    v.SetPosition(this->position + kVisualOffset);
    v.SetRotation(this->rotation);
}

//------------------------------------------------------------------------------
//  Life cycle

void Structure::InitInstance()
{
    // All five state sounds are loaded up front, because SetState switches between them on any
    // transition.
    this->idleSound.Load();
    this->wreckSound.Load();
    this->workingSound.Load();
    this->buildSound.Load();
    this->dumbSound.Load();
    this->levelRendererElement.SetStructure(this);
    // Must run once before the renderer hears of updates; it links the element that
    // UpdateLevelRenderer and the destructor test.
    LevelRenderer::Instance()->AddStructure(this);
}

const char* Structure::StateToString(int s)
{
    // Names are read from kStateNames by state value; an out-of-range value gives an empty name
    // rather than an index past the table.
    x_assert(InvalidState != s);
    if (!ValidState(s)) return "";
    return kStateNames[s];
}

int Structure::StateFromString(const char* name)
{
    // Only the names from Unplaced to Working are matched, and a name that matches none, such as
    // an empty one, gives InvalidState.
    for (int i = Unplaced; i <= Working; i++) {
        if (0 == strcmp(name, kStateNames[i])) return i;
    }
    return InvalidState;
}

void Structure::SetState(int newState)
{
    x_assert(ValidState(newState));
    // Setting the current state again does nothing: no sound restarts and the state timer keeps
    // running.
    if (newState == this->state) return;
    // Only finishing construction, going from Build to Idle or Working, records this
    // specialization as built with the tech tree manager; other transitions into Idle leave it
    // alone.
    if (Build == this->state && (Idle == newState || Working == newState)) {
        BuiltSpecializations* built = dynamic_cast<BuiltSpecializations*>(this->refTechTreeManager.Get());
        x_assert(built);
        built->AddBuiltSpecialization(this->specialization);
    }
    // Every sound is stopped before the new one starts, so at most one state sound plays; Unplaced
    // and Wrecked have none.
    this->workingSound.Stop();
    this->idleSound.Stop();
    this->buildSound.Stop();
    this->wreckSound.Stop();
    this->dumbSound.Stop();
    AudioObject* sound = 0;
    switch (newState) {
    case Build: sound = &this->buildSound; break;
    case Downgrade:
    case TearDown: sound = &this->wreckSound; break;
    case Dumb: sound = &this->dumbSound; break;
    case Idle: sound = &this->idleSound; break;
    case Working: sound = &this->workingSound; break;
    default: break;
    }
    if (sound) {
        sound->SetPosition(this->position);
        sound->Start();
    }
    // The state timer starts at the current game clock.
    this->ChangeState(newState, this->GameClock());
}

void Structure::ChangeState(int v, double time)
{
    x_assert(ValidState(v));
    x_assert(v != this->state);
    // The count for the old state is lowered before the field is overwritten, otherwise the wrong
    // slot would be changed.
    numInState[this->state]--;
    numInState[v]++;
    this->state = v;
    EconomyChanged();
    StatesChanged();
    this->SetStateStartTime(time);
    // The new state may use a different visual, for example Build showing the construction
    // animation and Idle the plain look, so it is placed here because SetPosition only moved the
    // old one.
    this->PlaceCurrentVisual();
    this->UpdateLevelRenderer();
}

void Structure::SetStateStartTime(double t)
{
    x_assert(t >= 0.0);
    this->stateStartTime = t;
}

void Structure::SetStateAt(int s, double startTime)
{
    x_assert(startTime >= 0.0);
    // SetState stamps the present clock; the given start time then replaces it, even when the
    // state was already current and SetState did nothing.
    this->SetState(s);
    this->SetStateStartTime(startTime);
}

double Structure::GetTimeInState()
{
    return this->GameClock() - this->stateStartTime;
}

void Structure::Trigger()
{
    double t = this->GetTimeInState();
    if (Build == this->state) {
        // Once the build time has passed, here 10 seconds unless changed, the structure becomes
        // Idle, which also records it as built.
        if (t > this->buildAnimationTime) this->SetState(Idle);
    } else if (TearDown == this->state) {
        if (t > this->wreckAnimationTime) {
            // Cells are freed before the state changes because LeaveCells requires TearDown.
            this->LeaveCells();
            this->SetState(Wrecked);
        }
    }
}

void Structure::LeaveCells()
{
    x_assert(TearDown == this->state);
    Terrain* t = this->GetTerrain();
    // The covered area runs from firstCell to lastCell with both ends included, so a 2 by 3 area
    // clears six tiles.
    for (int z = this->firstCell.GetZ(); z <= this->lastCell.GetZ(); z++) {
        for (int x = this->firstCell.GetX(); x <= this->lastCell.GetX(); x++) {
            Ground& tile = t->TileAt(GridCoordinate(z, x));
            // Every covered tile must point back to this structure; any other occupant or an empty
            // tile fails the assertion.
            if (!tile.HasStructure() || tile.GetStructure() != this) {
                x_assertfail("tile->GetStructure() == this", __FILE__, __LINE__);
            }
            tile.ClearStructure();
        }
    }
}

void Structure::PublishWatchers()
{
    xWatched watched("Structure_name", xArg::String);
    // The structure's name is published under the watched variable "Structure_name".
    watched->SetS(this->GetName());
}

//------------------------------------------------------------------------------
//  Looks

GfxObject& Structure::GetCurrentVisual()
{
    // Downgrade shares the construction visual, played backwards by Render; Unplaced, Dumb, Idle
    // and Wrecked use the plain look.
    switch (this->state) {
    case Build:
    case Downgrade: return this->buildAnimVisual;
    case TearDown: return this->wreckAnimVisual;
    case Working: return this->workingVisual;
    default: return this->visual;
    }
}

void Structure::SetTint(const vector4& color)
{
    this->tint = color;
    // The tint is applied once, by whichever of Render or RenderLook runs next, and then cleared.
    this->tintPending = true;
}

void Structure::Render()
{
    const double clock = this->GameClock();
    const double inState = clock - this->stateStartTime;
    GfxObject* v = &this->visual;
    double t = clock;
    bool forced = false;
    vector4 color;
    switch (this->state) {
    case Unplaced:
        // A structure being placed shows the first frame of its look, and turns red where it
        // cannot be placed.
        t = 0.0;
        if (!this->placeable) {
            forced = true;
            color = kRed;
        }
        break;
    case Build:
        v = &this->buildAnimVisual;
        // Time since the state began, clamped at zero in case the start time lies ahead of the
        // clock.
        t = X_MAX(0.0, inState);
        break;
    case Downgrade:
        // The construction runs backwards.
        v = &this->buildAnimVisual;
        // With a 10 second build time, 3 seconds into Downgrade shows frame 7; after 10 seconds it
        // stays at 0.
        t = X_MAX(0.0, this->buildAnimationTime - inState);
        break;
    case TearDown:
        v = &this->wreckAnimVisual;
        t = X_MAX(0.0, inState);
        break;
    case Wrecked:
        // A wrecked structure is not drawn at all.
        return;
    case Working:
        // Without a loaded working look, the plain look is drawn in blue instead.
        if (this->workingVisual.HasResource()) {
            v = &this->workingVisual;
        } else {
            forced = true;
            color = kBlue;
        }
        break;
    default:
        break;
    }
    // A forced color wins over a pending tint; with neither, both overrides are removed so no
    // color from a past frame stays.
    if (forced) {
        v->SetShaderOverride("MatDiffuse", color);
        v->SetShaderOverride("MatAmbient", color);
    } else if (this->tintPending) {
        // Stays until the next frame's reset.
        v->SetShaderOverride("MatDiffuse", this->tint);
        this->tintPending = false;
    } else {
        v->RemoveShaderOverride("MatDiffuse");
        v->RemoveShaderOverride("MatAmbient");
    }
    // Idle, Dumb and Working play against the absolute game clock rather than time in state.
    v->SetTime(t);
    v->Render();
}

void Structure::RenderLook(GfxObject& look)
{
    // Same tint rule as Render, for a look supplied by the caller, played against the absolute
    // clock.
    if (this->tintPending) {
        look.SetShaderOverride("MatDiffuse", this->tint);
        this->tintPending = false;
    } else {
        look.RemoveShaderOverride("MatDiffuse");
        look.RemoveShaderOverride("MatAmbient");
    }
    look.SetTime(this->GameClock());
    look.Render();
}

//------------------------------------------------------------------------------
//  Place and orientation

void Structure::SetPosition(const vector3& p)
{
    // The layout change is flagged before the move, and the influence registry is told after it,
    // once the new position is stored.
    LayoutChanged();
    this->position = p;
    GfxObject& v = this->GetCurrentVisual();
    v.SetPosition(p + kVisualOffset);
    this->UpdateLevelRenderer();
    this->ReachChanged();
}

void Structure::SetOrientation(const char* name)
{
    // A name that matches no orientation leaves the structure facing South.
    this->orientation = South;
    for (int i = North; i <= West; i++) {
        if (0 == strcmp(name, kOrientationNames[i])) this->orientation = i;
    }
    this->UpdateRotation();
}

const char* Structure::GetOrientationName() const
{
    if (this->orientation < North || this->orientation > West) return "unknown";
    return kOrientationNames[this->orientation];
}

void Structure::RotateClockwise()
{
    switch (this->orientation) {
    case North: this->orientation = East; break;
    case East: this->orientation = South; break;
    case South: this->orientation = West; break;
    // Clockwise runs North, East, South, West and back; any other value also ends at North.
    default: this->orientation = North; break;
    }
    this->UpdateRotation();
}

void Structure::UpdateRotation()
{
    // Yaws are indexed by orientation in kOrientationNames order: North pi, South 0, East pi/2,
    // West minus pi/2.
    static const float yaws[] = {(float)X_PI, 0.0f, (float)(X_PI / 2), -(float)(X_PI / 2)};
    this->rotation.y = yaws[this->orientation];
    this->GetCurrentVisual().SetRotation(this->rotation);
    this->UpdateLevelRenderer();
    // Turning east or west swaps the sides, so a footprint 2 high and 3 wide covers 3 high and 2
    // wide.
    if (East == this->orientation || West == this->orientation) {
        this->currentFootprint = Footprint(this->footprint.GetWidth(), this->footprint.GetHeight());
    } else {
        this->currentFootprint = this->footprint;
    }
}

void Structure::SetRotationY(float yaw)
{
    // Sets the yaw directly without changing orientation or footprint, so the two can disagree
    // until UpdateRotation runs.
    this->rotation.y = yaw;
    this->GetCurrentVisual().SetRotation(this->rotation);
    this->UpdateLevelRenderer();
}

void Structure::SetFootprint(int height, int width)
{
    this->footprint = Footprint(height, width);
    // The turned footprint is reset to the unturned one whatever the orientation, until
    // UpdateRotation runs again.
    this->currentFootprint = this->footprint;
}

void Structure::SetGridArea(const GridCoordinate& first, const GridCoordinate& last)
{
    // An unchanged area does not call OnGridAreaChanged.
    if (first == this->firstCell && last == this->lastCell) return;
    this->firstCell = first;
    this->lastCell = last;
    // The flag is true only while OnGridAreaChanged runs, so code called from there can tell a
    // real area change.
    this->gridAreaChanged = true;
    this->OnGridAreaChanged();
    this->gridAreaChanged = false;
}

//------------------------------------------------------------------------------
//  Dependencies

bool Structure::HasGroundDependency(int type) const
{
    // Ground types and their met flags are parallel arrays; Find gives a non-null pointer when the
    // type is present.
    return this->groundDependencies.Find(type) != 0;
}

void Structure::AddGroundDependency(int type)
{
    // Each ground type may be added once; its flag starts unmet.
    x_assert(!HasGroundDependency(type));
    this->groundDependencies.Append(type);
    this->groundDependencyFlags.Append(false);
}

void Structure::RemoveGroundDependencies()
{
    this->groundDependencies.Clear();
    this->groundDependencyFlags.Clear();
    // With no requirements left, the ground condition counts as met.
    this->groundDependenciesMet = true;
}

bool Structure::HasStructureDependency(int spec) const
{
    return this->structureDependencies.Find(spec) != 0;
}

void Structure::AddStructureDependency(int spec)
{
    // Like ground dependencies, each specialization is listed once with a parallel flag starting
    // false.
    x_assert(!HasStructureDependency(spec));
    this->structureDependencies.Append(spec);
    this->structureDependencyFlags.Append(false);
}

void Structure::CheckGroundDependencies()
{
    x_assert(this->groundDependencyFlags.Size() == this->groundDependencies.Size());
    // Flags from the last check are cleared first so that a tile no longer next to the area cannot
    // keep one set.
    for (int i = 0; i < this->groundDependencyFlags.Size(); i++) this->groundDependencyFlags[i] = false;

    Terrain* t = this->GetTerrain();
    auto visit = [this, t](int z, int x) {
        int type = t->TileAt(GridCoordinate(z, x)).GetGroundType();
        for (int i = 0; i < this->groundDependencies.Size(); i++) {
            if (this->groundDependencies[i] == type) this->groundDependencyFlags[i] = true;
        }
    };
    const int z0 = this->firstCell.GetZ(), z1 = this->lastCell.GetZ();
    const int x0 = this->firstCell.GetX(), x1 = this->lastCell.GetX();
    // Only the four sides of the area are visited, not its diagonal corners; a side lying on the
    // terrain edge is skipped. For cells z 2 to 3 and x 5 to 6 the visits are row 1 and row 4 at x
    // 5 to 6, then column 7 and column 4 at z 2 to 3.
    if (z0 > 0) {
        for (int x = x0; x <= x1; x++) visit(z0 - 1, x);
    }
    if (z1 < t->GetHeight() - 1) {
        for (int x = x0; x <= x1; x++) visit(z1 + 1, x);
    }
    if (x1 < t->GetWidth() - 1) {
        for (int z = z0; z <= z1; z++) visit(z, x1 + 1);
    }
    if (x0 > 0) {
        for (int z = z0; z <= z1; z++) visit(z, x0 - 1);
    }

    // Met only if each required type appears at least once among the visited tiles; an empty list
    // counts as met.
    this->groundDependenciesMet = true;
    for (int i = 0; i < this->groundDependencyFlags.Size(); i++) {
        if (!this->groundDependencyFlags[i]) this->groundDependenciesMet = false;
    }
}

void Structure::CheckDependentBuildArea()
{
    // Invalid unless every step below passes, including when there are no ground dependencies.
    this->dependentAreaValid = false;
    if (this->groundDependencies.IsEmpty()) return;
    Terrain* t = this->GetTerrain();
    const int z0 = this->firstCell.GetZ(), z1 = this->lastCell.GetZ();
    const int x0 = this->firstCell.GetX(), x1 = this->lastCell.GetX();
    for (int z = z0; z <= z1; z++) {
        for (int x = x0; x <= x1; x++) {
            GridCoordinate i(z, x);
            // Any cell outside the terrain or already holding a structure rejects the area.
            if (!t->ValidIndex(i) || t->TileAt(i).HasStructure()) return;
        }
    }
    // Only the first ground dependency is checked here.
    const int needed = this->groundDependencies[0];
    for (int z = z0; z <= z1; z++) {
        for (int x = x0; x <= x1; x++) {
            bool facing = false;
            // The edge facing the orientation must be entirely the needed ground; facing South
            // with rows 2 to 3, row 3 must be that type and row 2 only Grass or Agrar.
            switch (this->orientation) {
            case North: facing = (z == z0); break;
            case South: facing = (z == z1); break;
            case East: facing = (x == x1); break;
            default: facing = (x == x0); break;
            }
            int type = t->TileAt(GridCoordinate(z, x)).GetGroundType();
            if (facing) {
                if (type != needed) return;
            } else if (type != Ground::Grass && type != Ground::Agrar) {
                return;
            }
        }
    }
    this->dependentAreaValid = true;
}

//------------------------------------------------------------------------------
//  Settings with limits

void Structure::SetBuildAnimationTime(double t)
{
    x_assert(t >= 0.0);
    this->buildAnimationTime = t;
}

double Structure::GetBuildAnimationTime() const
{
    x_assert(this->buildAnimationTime >= 0.0);
    return this->buildAnimationTime;
}

void Structure::SetWreckAnimationTime(double t)
{
    x_assert(t >= 0.0);
    this->wreckAnimationTime = t;
}

double Structure::GetWreckAnimationTime() const
{
    x_assert(this->wreckAnimationTime >= 0.0);
    return this->wreckAnimationTime;
}

void Structure::SetSpecialization(int spec)
{
    // Only values from 0 up to NumSpecializations minus one are accepted.
    x_assert(spec >= 0 && spec < StructureSpecialization::NumSpecializations);
    this->specialization = spec;
    EconomyChanged();
}

void Structure::SetConstructionCosts(int v)
{
    x_assert(v >= 0);
    this->constructionCosts = v;
}

int Structure::GetConstructionCosts() const
{
    x_assert(this->constructionCosts >= 0);
    return this->constructionCosts;
}

void Structure::SetMaintenanceCosts(int v)
{
    x_assert(v >= 0);
    this->maintenanceCosts = v;
    // The kept sum of the lanes' costs is worked out again.
    StatesChanged();
}

int Structure::GetMaintenanceCosts() const
{
    x_assert(this->maintenanceCosts >= 0);
    return this->maintenanceCosts;
}

void Structure::SetUpgrade(const char* name, int index)
{
    // The index must be zero or more; the name is stored as given.
    x_assert(index >= 0);
    this->upgrade = name;
    this->upgradeIndex = index;
}

void Structure::SetDowngrade(const char* name, int index)
{
    x_assert(index >= 0);
    this->downgrade = name;
    this->downgradeIndex = index;
}

void Structure::ReachChanged() const
{
    // Influence changes are only reported while a structure registry exists, so setters may run
    // before it is created.
    if (StructureRegistry::HasInstance()) StructureRegistry::Instance()->InfluenceChanged(this);
}

void Structure::SetLivingQualityInfluence(int v)
{
    this->livingQualityInfluence = v;
    this->ReachChanged();
}

void Structure::SetLivingQualityInfluenceRange(float v)
{
    x_assert(v >= 0.0f);
    this->livingQualityInfluenceRange = v;
    this->ReachChanged();
}

void Structure::SetProductivityInfluence(float v)
{
    this->productivityInfluence = v;
    this->ReachChanged();
}

void Structure::SetProductivityInfluenceRange(float v)
{
    this->productivityInfluenceRange = v;
    this->ReachChanged();
}

float Structure::GetLivingQualityInfluenceRange() const
{
    x_assert(this->livingQualityInfluenceRange >= 0.0f);
    return this->livingQualityInfluenceRange;
}

//------------------------------------------------------------------------------
//  Info text

static const char* Localize(const char* id)
{
    return xLocaleServer::Instance()->GetLocaleText(id);
}

xString Structure::GetStatusText(vector4& color)
{
    // Black is the default; the per-state builders may replace it, and Unplaced and Wrecked give
    // empty text.
    color = kBlack;
    xString text;
    switch (this->state) {
    case Build: text = this->GetBuildInfo(color); break;
    case Downgrade: text = this->GetDowngradeInfo(color); break;
    case Dumb: text = this->GetDumbInfo(color); break;
    case Idle: text = this->GetIdleInfo(color); break;
    case TearDown: text = this->GetTeardownInfo(color); break;
    case Working: text = this->GetWorkingInfo(color); break;
    default: break;
    }
    // Trailing newlines left by the last non-empty line are cut off.
    return text.TrimRight("\n");
}

xString Structure::GetWorkingInfo(vector4& color)
{
    // Lines are added in this fixed order; the task and status lines can both change the color,
    // and the status line, being last, wins.
    color = kBlack;
    xString text;
    text.Append(this->GetTitleLine());
    text.Append(this->GetMaintenanceInfoLine());
    text.Append(this->GetTaskInfoLine(color));
    text.Append(this->GetProductivityInfluenceLine());
    text.Append(this->GetLivingQualityInfluenceLine());
    text.Append(this->GetExtraInfoLine());
    text.Append(this->GetInputInfoLine());
    text.Append(this->GetProductivityInfoLine());
    text.Append(this->GetOutputInfoLine());
    text.Append(this->GetStatusInfoLine(color));
    return text;
}

xString Structure::GetBuildInfo(vector4&)
{
    double progress = 1.0;
    // With a 10 second build, 4 seconds in gives 0.4, and floor(40.5) shows 40; a zero build time
    // shows 100, and a build running past its time can show more.
    if (this->buildAnimationTime != 0.0) progress = this->GetTimeInState() / this->buildAnimationTime;
    xString text(Localize("Is being constructed"));
    text.Append(": ");
    text.Append(PercentText((int)std::floor(progress * 100.0 + 0.5)));
    return text;
}

xString Structure::GetDowngradeInfo(vector4& color)
{
    color = kRed;
    return xString(Localize("downgrading"));
}

xString Structure::GetTeardownInfo(vector4& color)
{
    color = kBlack;
    return xString(Localize("Is being wrecked..."));
}

xString Structure::GetDumbInfo(vector4& color)
{
    xString text = this->GetWorkingInfo(color);
    // Red is set after the working lines, overriding any color those lines chose.
    color = kRed;
    return text;
}

xString Structure::GetIdleInfo(vector4& color)
{
    // Idle shows only the red color with empty text.
    color = kRed;
    return xString();
}

// All these lines are empty in this class, so a plain Structure working shows empty text.
xString Structure::GetTaskInfoLine(vector4&) { return xString(); }
xString Structure::GetExtraInfoLine() { return xString(); }
xString Structure::GetInputInfoLine() { return xString(); }
xString Structure::GetOutputInfoLine() { return xString(); }
xString Structure::GetProductivityInfoLine() { return xString(); }
xString Structure::GetTitleLine() { return xString(); }
xString Structure::GetMaintenanceInfoLine() { return xString(); }
xString Structure::GetProductivityInfluenceLine() { return xString(); }
xString Structure::GetLivingQualityInfluenceLine() { return xString(); }
xString Structure::GetStatusInfoLine(vector4&) { return xString(); }
