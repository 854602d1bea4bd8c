//------------------------------------------------------------------------------
//  FeedbackManager: the visuals above buildings, fire, auras and the
//  timed visuals of strikes, sales and tasks.
//------------------------------------------------------------------------------
#include "scholix/flow/feedbackmanager.h"
#include "kernel/xtimeserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/buildings/building.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/buildings/exporter.h"
#include "scholix/economy/gametime.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/economy/ticker.h"
#include "mathlib/xmath.h"

namespace {
// Compared with a building's time in its state, like the next two values.
const double kStorageWarningAfter = 5.0;
const double kIdleVisualAfter = 2.0;
const double kMissingStreetAfter = 0.5;
const double kSalesVisualFor = 3.0;
// Compared with the time server's real time, not the game clock.
const double kStorageWarningSpacing = 40.0;
// Raises the aura above the building's position.
const float kAuraLift = 0.25f;
}

// Calls f for every registered building of the state.
template <class F> static void ForEachBuilding(StructureRegistry* registry, int state, F f)
{
    // The count is taken once, before the loop.
    const int num = registry->CountBuildingsByState(state);
    for (int i = 0; i < num; i++) f(registry->GetBuildingByState(state, i));
}

static double GameClock()
{
    // Falls back to 0 without a GameTime, which also disables the sales visual.
    return GameTime::HasInstance() ? GameTime::Instance()->GetSystemTime() : 0.0;
}

// Binding the resource first makes the model's bounding box available. The visual then sits at the
// top of the box above the building.
vector3 FeedbackManager::VisualPosition(Building* b)
{
    GfxObject& model = b->GetVisual();
    model.BindResource();
    vector3 p = b->GetPosition();
    p.y += model.GetLocalBox().vmax.y;
    return p;
}

// UpdateBuildingVisuals fills this frame's visual-event lists, so it must run before
// RenderVisualEvents, which draws them and swaps the lists. The storage flag is gathered over all
// three states, so at most one message goes out per frame.
void FeedbackManager::Render()
{
    this->gameCalls.render++;
    bool storageWarning = false;
    this->UpdateBuildingVisuals(Structure::Unplaced, storageWarning);
    this->UpdateBuildingVisuals(Structure::Idle, storageWarning);
    this->UpdateBuildingVisuals(Structure::Working, storageWarning);
    if (storageWarning) {
        // Real time: a paused game must not repeat the message either. The
        // spacing counts from -1.0 at start, so the first message, too,
        // waits until the time server has run that long.
        double now = xTimeServer::Instance()->GetTime();
        // Example: starting from -1.0, no message goes out at 30 because 31 is less than 40; one
        // goes out at 39.
        if (now - this->lastStorageWarning >= kStorageWarningSpacing) {
            const char* key = "Our storage capacity is limited! We need more markets to sell our products.";
            Ticker::Instance()->AddMessage(xString(xLocaleServer::Instance()->GetLocaleText(key)), 2);
            this->lastStorageWarning = now;
        }
    }
    this->UpdateToolTip();
    this->RenderFireVisuals(Structure::TearDown);
    this->RenderFireVisuals(Structure::Idle);
    this->RenderFireVisuals(Structure::Working);
    this->RenderVisualEvents();
    bool buildingTool = this->refBuildingBuilder.IsValid() && this->refBuildingBuilder->BuildActive();
    // Auras show while placing buildings or after a click on a fire department.
    if (buildingTool || this->fireDepartmentAurasShown) {
        this->RenderAuras(Structure::Idle);
        this->RenderAuras(Structure::Working);
        this->RenderAuras(Structure::Unplaced);
    }
}

// Each building gets at most one marker per frame, in this order: task, power out, strike, full
// storage, idle. The sales visual is checked apart from them.
void FeedbackManager::UpdateBuildingVisuals(int state, bool& storageWarning)
{
    if (!this->refRegistry.IsValid()) return;
    StructureRegistry* registry = this->refRegistry.Get();
    const double now = GameClock();
    // The shared visuals take the clock once for all buildings of this state.
    this->idleVisual.SetTime(now);
    this->powerOutVisual.SetTime(now);
    ForEachBuilding(registry, state, [&](Building* b) {
        const vector3 pos = this->VisualPosition(b);
        // Unplaced buildings only get their resource bound and show no marker.
        if (Structure::Unplaced == state) return;

        if (b->GetNumTasks() > 0) {
            this->AddVisualEvent(TaskVisual, b, pos);
        } else if (b->PowerOutActive()) {
            this->powerOutVisual.SetPosition(pos);
            this->powerOutVisual.Render();
        } else if (b->StrikeActive()) {
            this->AddVisualEvent(StrikeVisual, b, pos);
        } else if (b->IsStockOutFull() && (b->GetTimeInState() > kStorageWarningAfter)) {
            storageWarning = true;
        } else {
            bool idle = false;
            // A building cleared by wrecking never gets the idle marker.
            if (b->IsClearedByWrecking()) {
                // Trees, rocks and contaminated areas stand idle for good
                // and no street changes that: a marker over each one would
                // read as a fault to mend.
            } else if (Structure::Idle == state) {
                idle = b->GetTimeInState() > kIdleVisualAfter;
            } else if (b->GetNeedsStreetConnection() && !b->HasStreetConnection()) {
                idle = b->GetTimeInState() > kMissingStreetAfter;
            } else if (b->IsA(this->exporterClass)) {
                // A working exporter is marked at once while it does not export.
                idle = !static_cast<Exporter*>(b)->IsExporting();
            }
            if (idle) {
                this->idleVisual.SetPosition(pos);
                this->idleVisual.Render();
            }
        }

        const double sale = b->GetLastSaleTime();
        // A sale time of 0 means no sale yet. Example: a sale at 10.0 shows from 10.0 to 13.0, so
        // it shows at 12.5 but not at 13.5.
        if (b->IsA(this->producerClass) && (0.0 != sale) && (sale <= now) && (now <= sale + kSalesVisualFor)) {
            this->AddVisualEvent(SalesVisual, b, pos);
        }
    });
}

// The two lists per type hold last frame's events and this frame's. A building found in last
// frame's list is moved over with its start time, so its animation continues. A new building
// starts at the current clock.
void FeedbackManager::AddVisualEvent(int type, Building* b, const vector3& position)
{
    x_assert((type >= 0) && (type < NumVisualTypes));
    xArray<VisualEvent>& last = this->visualEvents[type][this->LastList()];
    xArray<VisualEvent>& cur = this->visualEvents[type][this->curList];
    for (int i = 0; i < last.Size(); i++) {
        if (last[i].building == b) {
            // The visual goes on where it was: its start time stays.
            cur.Append(last[i]);
            last.Erase(i);
            return;
        }
    }
    VisualEvent e;
    e.building = b;
    e.startTime = GameClock();
    e.position = position;
    cur.Append(e);
}

int FeedbackManager::GetPoolSize(int type) const
{
    // The table's order must match the type values that GetPoolObject tests.
    static const int sizes[NumVisualTypes] = {NumStrikeVisuals, NumSalesVisuals, NumTaskVisuals};
    x_assert((type >= 0) && (type < NumVisualTypes));
    return sizes[type];
}

GfxObject& FeedbackManager::GetPoolObject(int type, int i)
{
    x_assert((i >= 0) && (i < this->GetPoolSize(type)));
    // Any type other than strike or sales falls through to the task pool.
    if (StrikeVisual == type) return this->strikeVisuals[i];
    if (SalesVisual == type) return this->salesVisuals[i];
    return this->taskVisuals[i];
}

void FeedbackManager::RenderVisualEvents()
{
    const double now = GameClock();
    for (int type = 0; type < NumVisualTypes; type++) {
        xArray<VisualEvent>& cur = this->visualEvents[type][this->curList];
        // Events beyond the pool size are kept but not drawn.
        const int n = X_MIN(cur.Size(), this->GetPoolSize(type));
        for (int i = 0; i < n; i++) {
            GfxObject& visual = this->GetPoolObject(type, i);
            // A script may set the clock back past a visual's start.
            double t = now - cur[i].startTime;
            if (t < 0.0) t = 0.0;
            visual.SetPosition(cur[i].position);
            visual.SetTime(t);
            visual.Render();
        }
        // Events not renewed this frame are dropped here. The flip below then makes this frame's
        // list the one searched next frame.
        this->visualEvents[type][this->LastList()].Clear();
    }
    this->curList = this->LastList();
}

void FeedbackManager::RenderFireVisuals(int state)
{
    if (!this->refRegistry.IsValid()) return;
    ForEachBuilding(this->refRegistry.Get(), state, [this](Building* b) {
        if (b->Burning()) this->RenderFireVisual(b);
    });
}

// The first registered footprint that matches in either direction is used. Example: with 2x3
// registered, a 3x2 building matches crosswise and the visual turns a quarter turn about the
// vertical axis. Without a match nothing is drawn.
void FeedbackManager::RenderFireVisual(Building* b)
{
    const Footprint& fp = b->GetFootprint();
    for (int i = 0; i < this->fireFootprints.Size(); i++) {
        const FireFootprint& f = this->fireFootprints[i];
        bool direct = (f.height == fp.GetHeight()) && (f.width == fp.GetWidth());
        bool crosswise = (f.height == fp.GetWidth()) && (f.width == fp.GetHeight());
        if (!direct && !crosswise) continue;
        GfxObject& visual = this->fireVisuals[i];
        visual.SetRotation(vector3(0.0f, direct ? 0.0f : (float)(X_PI / 2), 0.0f));
        visual.SetTime(GameClock());
        visual.SetPosition(this->VisualPosition(b));
        visual.Render();
        return;
    }
}

void FeedbackManager::RenderAuras(int state)
{
    if (!this->refRegistry.IsValid()) return;
    ForEachBuilding(this->refRegistry.Get(), state, [this](Building* b) {
        if (!b->IsAuraVisible()) return;
        vector3 p = b->GetPosition();
        p.y += kAuraLift;
        // The scale is the diameter in x and z, twice the aura range.
        const float d = 2.0f * b->GetAuraRange();
        this->auraVisual.SetPosition(p);
        this->auraVisual.SetScale(vector3(d, 1.0f, d));
        this->auraVisual.Render();
    });
}

//------------------------------------------------------------------------------
//  The visuals' resources
//------------------------------------------------------------------------------
void FeedbackManager::SetIdleVisual(const char* resource)
{
    this->idleVisual.SetResource(resource, true);
}

void FeedbackManager::SetPowerOutVisual(const char* resource)
{
    this->powerOutVisual.SetResource(resource, true);
}

void FeedbackManager::SetPoolVisual(int type, const char* resource)
{
    // Every object of the pool shares one resource, which is why GetPoolVisual reads object 0.
    for (int i = 0; i < this->GetPoolSize(type); i++) this->GetPoolObject(type, i).SetResource(resource, true);
}

const xString& FeedbackManager::GetPoolVisual(int type) const
{
    return const_cast<FeedbackManager*>(this)->GetPoolObject(type, 0).GetResourceName();
}

// Only an exact height and width match replaces a resource. Otherwise a new pair is appended,
// keeping fireFootprints and fireVisuals index for index.
void FeedbackManager::SetFireVisual(const char* resource, const Footprint& footprint)
{
    x_assert((footprint.GetHeight() > 0) && (footprint.GetWidth() > 0));
    for (int i = 0; i < this->fireFootprints.Size(); i++) {
        if ((this->fireFootprints[i].height == footprint.GetHeight()) && (this->fireFootprints[i].width == footprint.GetWidth())) {
            this->fireVisuals[i].SetResource(resource, true);
            return;
        }
    }
    GfxObject visual;
    visual.SetResource(resource, true);
    FireFootprint f;
    f.height = footprint.GetHeight();
    f.width = footprint.GetWidth();
    this->fireFootprints.Append(f);
    this->fireVisuals.Append(visual);
}

xString FeedbackManager::GetFireVisual(const Footprint& footprint) const
{
    for (int i = 0; i < this->fireFootprints.Size(); i++) {
        // The match is exact here; a crosswise footprint gives the empty string.
        if ((this->fireFootprints[i].height == footprint.GetHeight()) && (this->fireFootprints[i].width == footprint.GetWidth())) return this->fireVisuals[i].GetResourceName();
    }
    return xString();
}

int FeedbackManager::AuraKindFromString(const char*)
{
    // Every name maps to kind 0, the only kind SetAuraVisual accepts.
    return 0;
}

void FeedbackManager::SetAuraVisual(int kind, const char* resource)
{
    x_assert(0 == kind);
    this->auraVisual.SetResource(resource, true);
}
