//------------------------------------------------------------------------------
//  UpgradeBuilder: the daily search for residences to upgrade or downgrade
//  and renaturation areas to grow, and the per-frame end of an upgrade and
//  a downgrade. Replacing a structure costs nothing.
//------------------------------------------------------------------------------
#include "scholix/tools/upgradebuilder.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/population.h"
#include "scholix/buildings/residence.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gametime.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"
#include "scholix/economy/product.h"
#include "kernel/xkernelserver.h"
#include <cmath>

namespace {
// Product types whose incoming quantities CanUpgradeResidence compares with the town's spare daily
// production.
const int kPower = 1;
const int kWater = 2;
// A residence stays at least this long (game clock seconds) in its state
// before it can move down.
const double kDowngradeDelay = 30.0;

// Ends the program through the assertion `text` unless `ok`.
void Check(bool ok, const char* text)
{
    if (!ok) x_assertfailmsg(text, "", __FILE__, __LINE__);
}

// Returns the quantity of the first incoming product of that type, or 0 if the building takes
// none.
int IncomingQuantity(const Building* b, int type)
{
    for (int i = 0; i < b->GetNumIncomingProducts(); i++) {
        if (type == b->GetIncomingProduct(i).GetType()) return b->GetIncomingProduct(i).GetQuantity();
    }
    return 0;
}

// Only Idle or Working structures take part in the searches; those in Build, Downgrade or any
// other state are passed over.
bool Active(const Structure* s)
{
    return (Structure::Idle == s->GetState()) || (Structure::Working == s->GetState());
}
}

//------------------------------------------------------------------------------
//  daily and per frame

void UpgradeBuilder::Update()
{
    // A new upgrade is looked for only when none is pending. A detected upgrade is carried out at
    // once, and FinishUpgrade clears it later, when the successor leaves its build state.
    if (!this->UpgradeOfResidenceDetected()) {
        this->DetectResidenceUpgrade();
        if (this->UpgradeOfResidenceDetected()) this->UpgradeResidence();
    }
    if (!this->DowngradeOfResidenceDetected()) {
        this->DetectResidenceDowngrade();
        // A downgrade is only marked here. The replacement waits in Trigger until the build
        // animation time has passed.
        if (this->DowngradeOfResidenceDetected()) {
            Residence* r = this->downgradeResidence.Get();
            // The state is set only if needed, so a residence that is already downgrading is left
            // as it is.
            if (Structure::Downgrade != r->GetState()) r->SetState(Structure::Downgrade);
        }
    }
    // At most one renaturation area grows per call.
    ReNaConsumer* area = this->FindReNaConsumerToUpgrade();
    if (area) this->UpgradeReNaConsumer(area);
}

void UpgradeBuilder::Trigger()
{
    if (this->UpgradeOfResidenceDetected()) this->FinishUpgrade();
    if (this->DowngradeOfResidenceDetected()) {
        Residence* r = this->downgradeResidence.Get();
        // A residence that left its downgrade (torn down by the player
        // meanwhile) must not come back as its successor.
        if (Structure::Downgrade != r->GetState()) {
            this->downgradeResidence.Invalidate();
            return;
        }
        // Example: a residence entering Downgrade at time 100 with an animation time of 5 is
        // replaced on the first frame after 105.
        if (this->refGameTime->GetSystemTime() - r->GetStateStartTime() > r->GetBuildAnimationTime()) {
            this->DowngradeResidence();
            // DowngradeResidence has pointed the reference at the successor. Dropping it lets the
            // next Update look for a new downgrade.
            this->downgradeResidence.Invalidate();
        }
    }
}

void UpgradeBuilder::FinishUpgrade()
{
    Check(this->UpgradeOfResidenceDetected(), "UpgradeOfResidenceDetected()");
    // The upgraded successor stays referenced until it leaves the Build state, and while it is
    // referenced no new upgrade is looked for.
    if (Structure::Build != this->upgradedResidence->GetState()) this->upgradedResidence.Invalidate();
}

//------------------------------------------------------------------------------
//  residences

Residence* UpgradeBuilder::SuccessorTemplate(const xString& key)
{
    // The key is read as a specialization, and the factory's template for it is the successor. A
    // missing template ends the program.
    Structure* structure =
        this->GetStructureFactory()->FindTemplateBySpecialization(StructureSpecialization::FromString(key));
    Check(structure != 0, "structure");
    return static_cast<Residence*>(structure);
}

const UpgradeBuilder::Successor& UpgradeBuilder::LookUpSuccessor(const xString& key)
{
    // Inside a SearchScope, answers are cached per key, so each template lookup and tech tree
    // check runs once per search. Outside one, the answer is stored in lookedUp, which the next
    // lookup overwrites.
    if (this->successorsKept) {
        for (const Successor& s : this->successors) {
            if (s.key == key) return s;
        }
    }
    Successor s;
    s.key = key;
    s.residence = this->SuccessorTemplate(key);
    s.enabled = this->refTechTreeManager->IsStructureEnabled(xString(s.residence->GetName()));
    if (this->successorsKept) {
        this->successors.push_back(s);
        return this->successors.back();
    }
    this->lookedUp = s;
    return this->lookedUp;
}

// Keeps the successors' answers for the length of one search.
class UpgradeBuilder::SearchScope {
public:
    // Clearing at both ends keeps cached answers, such as whether a successor is enabled, from
    // outliving the search that made them.
    explicit SearchScope(UpgradeBuilder* b) : builder(b)
    {
        this->builder->successors.clear();
        this->builder->successorsKept = true;
    }
    ~SearchScope()
    {
        this->builder->successorsKept = false;
        this->builder->successors.clear();
    }
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;

private:
    UpgradeBuilder* builder;
};

bool UpgradeBuilder::CanUpgradeResidence(Residence* v)
{
    Check(v != 0, "v != 0");
    Check(v->IsKindOf(this->residenceClass), "v->IsA(residenceClass)");
    // Only residences that are full, not burning and have an upgrade key qualify.
    if (!v->IsFull() || v->Burning() || v->GetUpgrade().IsEmpty()) return false;
    const Successor& found = this->LookUpSuccessor(v->GetUpgrade());
    Residence* successor = found.residence;
    if (!found.enabled) return false;
    Check(successor->IsKindOf(this->residenceClass), "structure->IsA(this->residenceClass)");
    if (v->GetLivingQuality() < successor->GetRequiredLivingQuality()) return false;
    Infrastructure* infra = Infrastructure::Instance();
    const int types[] = {kPower, kWater};
    for (int type : types) {
        // need is the extra supply the successor takes beyond the current house. The town's spare
        // daily production must cover one and a half times it, rounded half up. Example: a need of
        // 4 asks for a spare of 6, a need of 3 asks for 5 (4.5 rounded), and a negative need such
        // as -2 asks only for -3.
        const int need = IncomingQuantity(successor, type) - IncomingQuantity(v, type);
        const int spare = infra->GetDailyProduction(type) - infra->GetDailyDemand(type);
        if (spare < (int)std::floor(1.5 * need + 0.5)) return false;
    }
    return true;
}

int UpgradeBuilder::GetDowngradeReason(Residence* v)
{
    Check(v != 0, "v != 0");
    Check(v->IsKindOf(this->residenceClass), "v->IsA(residenceClass)");
    // A residence must have stayed longer than kDowngradeDelay in its current state. One without a
    // downgrade key or with a disabled successor is never downgraded.
    if (!(this->refGameTime->GetSystemTime() - v->GetStateStartTime() > kDowngradeDelay)) return Residence::NoReason;
    if (v->GetDowngrade().IsEmpty()) return Residence::NoReason;
    const Successor& found = this->LookUpSuccessor(v->GetDowngrade());
    Residence* successor = found.residence;
    Check(successor->IsKindOf(this->residenceClass), "structure->IsA(residenceClass)");
    if (!found.enabled) return Residence::NoReason;
    const float factor = GameMaster::Instance()->GetResidenceDowngradeFactor();
    // The resident threshold is the successor's living space times the game master's factor,
    // rounded half up. Space 10 and factor 0.5 give 5, so 4 residents mean NotEnoughInhabitants.
    // Missing residents are checked before living quality and win when both apply.
    const int wanted = (int)std::floor((double)successor->GetLivingSpace() * (double)factor + 0.5);
    if (v->GetResidentCount() < wanted) return Residence::NotEnoughInhabitants;
    if (v->GetRequiredLivingQuality() > v->GetLivingQuality()) return Residence::LowLivingQuality;
    return Residence::NoReason;
}

void UpgradeBuilder::DetectResidenceUpgrade()
{
    Check(this->HasRootNode(), "HasRootNode()");
    Check(!this->UpgradeOfResidenceDetected(), "!UpgradeOfResidenceDetected()");
    Check(this->residenceClass != 0, "residenceClass");
    StructureRegistry* registry = this->GetRegistry();
    int n = 0;
    const xRef<Building>* residences = registry->BuildingsOfClass(this->residenceClass, n);
    if (0 == n) return;
    Population* population = Population::Instance();
    const int space = population->GetNumLivingSpaceInTown();
    // Upgrades start only in a town at least 80 percent occupied, rounded half up: with 250
    // places, 200 people are needed.
    if (population->GetNumPeopleInTown() < (int)std::floor(0.8 * space + 0.5)) return;
    SearchScope scope(this);
    Residence* candidate = 0;
    for (int i = 0; i < n; i++) {
        Building* b = StructureRegistry::Live(residences[i]);
        Residence* r = static_cast<Residence*>(b);
        if (!Active(r) || !this->CanUpgradeResidence(r)) continue;
        // The highest living quality wins; on a tie the earlier residence in the registry stays.
        if ((0 == candidate) || (r->GetLivingQuality() > candidate->GetLivingQuality())) candidate = r;
    }
    if (candidate) this->upgradedResidence = candidate;
}

void UpgradeBuilder::DetectResidenceDowngrade()
{
    Check(this->HasRootNode(), "HasRootNode()");
    Check(!this->DowngradeOfResidenceDetected(), "!DowngradeOfResidenceDetected()");
    Check(this->residenceClass != 0, "residenceClass");
    StructureRegistry* registry = this->GetRegistry();
    int n = 0;
    const xRef<Building>* residences = registry->BuildingsOfClass(this->residenceClass, n);
    Residence* candidate = 0;
    int candidateReason = Residence::NoReason;
    SearchScope scope(this);
    for (int i = 0; i < n; i++) {
        Residence* r = static_cast<Residence*>(StructureRegistry::Live(residences[i]));
        if (!Active(r)) continue;
        const int reason = this->GetDowngradeReason(r);
        if (Residence::NoReason == reason) continue;
        // As for upgrades, the highest living quality wins and ties keep the earlier residence.
        // Its reason is kept so it can be stored on the chosen one.
        if ((0 == candidate) || (r->GetLivingQuality() > candidate->GetLivingQuality())) {
            candidate = r;
            candidateReason = reason;
        }
    }
    if (candidate) {
        candidate->SetReasonCode(candidateReason);
        this->downgradeResidence = candidate;
    }
}

// The old structure's place passes to a new one of the key's template, in
// the build state; the old one is unregistered and released first, so
// that its tiles are free.
Building* UpgradeBuilder::Replace(Building* old, const xString& key, xClass* cl, const char* classCheck)
{
    // The key may be the old structure's own, which dies below.
    const xString type(key);
    // Area, position and orientation are copied before the old structure is released.
    const GridCoordinate first = old->GetFirstCell();
    const GridCoordinate last = old->GetLastCell();
    const vector3 position = old->GetPosition();
    const xString orientation(old->GetOrientationName());
    // The old structure is unregistered while still alive and then released. Its tiles must be
    // free by the time the successor claims them below.
    this->GetRegistry()->UnregisterBuilding(old);
    old->Release();

    Building* successor = this->CreateBuildingByType(type);
    Check(successor != 0, "building != 0");
    Check(successor->IsA(cl), classCheck);
    // The successor starts in Build on exactly the old grid area. Every tile of that area must be
    // empty, and each one is given to the successor.
    successor->SetGridArea(first, last);
    successor->SetState(Structure::Build);
    successor->SetPosition(position);
    successor->SetOrientation(orientation.Get());
    Terrain* terrain = this->GetTerrain();
    for (int i = first.GetZ(); i <= last.GetZ(); i++) {
        for (int j = first.GetX(); j <= last.GetX(); j++) {
            Ground& tile = terrain->TileAt(GridCoordinate(i, j));
            Check(!tile.HasStructure(), "!GetTerrain()->TileAt(GridCoordinate(i, j))->HasStructure()");
            tile.SetStructure(successor);
        }
    }
    return successor;
}

void UpgradeBuilder::UpgradeResidence()
{
    Check(this->UpgradeOfResidenceDetected(), "UpgradeOfResidenceDetected()");
    Residence* old = this->upgradedResidence.Get();
    // Residents carry over in full. The reference then follows the successor, which FinishUpgrade
    // watches while it is in Build.
    const int residents = old->GetResidentCount();
    Residence* successor = static_cast<Residence*>(
        this->Replace(old, old->GetUpgrade(), this->residenceClass, "building->IsA(residenceClass)"));
    this->upgradedResidence = successor;
    successor->SetResidentCount(residents);
    Infrastructure::Instance()->UpdateAllInfluences();
}

void UpgradeBuilder::DowngradeResidence()
{
    Check(this->DowngradeOfResidenceDetected(), "DowngradeOfResidenceDetected()");
    Residence* old = this->downgradeResidence.Get();
    // A residence that is no longer downgrading is dropped without being replaced.
    if (Structure::Downgrade != old->GetState()) {
        this->downgradeResidence.Invalidate();
        return;
    }
    const int residents = old->GetResidentCount();
    Residence* successor = static_cast<Residence*>(
        this->Replace(old, old->GetDowngrade(), this->residenceClass, "building->IsA(residenceClass)"));
    this->downgradeResidence = successor;
    // The smaller house cannot hold more than its space.
    successor->SetResidentCount(X_MIN(residents, successor->GetLivingSpace()));
    // The downgraded successor skips its build phase and is active at once. Example: 12 residents
    // moving into a successor with 8 places leave 8.
    successor->SetState(Structure::Idle);
}

Building* UpgradeBuilder::CreateBuildingByType(const xString& type)
{
    x_assert(!type.IsEmpty());
    // Names run building1, building2 and so on, skipping names already taken below the root node.
    // The new building is registered before it is returned.
    const xString name = this->NextFreeName("building", this->buildingCounter);
    Building* result = this->GetStructureFactory()->CreateBuilding(type, name, this->GetRootNode());
    Check(result != 0, "result != 0");
    result->SetTerrain(this->GetTerrain());
    this->GetRegistry()->RegisterBuilding(result);
    return result;
}

//------------------------------------------------------------------------------
//  renaturation areas

ReNaConsumer* UpgradeBuilder::FindReNaConsumerToUpgrade()
{
    // Every renaturation consumer is offered to PickReNaConsumer in registry order, which keeps
    // the best one so far.
    Check(this->HasRootNode(), "this->HasRootNode()");
    StructureRegistry* registry = this->GetRegistry();
    ReNaConsumer* best = 0;
    for (int i = 0; i < registry->CountBuildingsByClass(this->renaConsumerClass); i++) {
        Building* b = registry->GetBuildingByClass(this->renaConsumerClass, i);
        Check(b != 0, "renaConsumer");
        best = this->PickReNaConsumer(static_cast<ReNaConsumer*>(b), best);
    }
    return best;
}

// More counted neighbours win; among equals the one needing fewer points
// for its upgrade; on a full tie the earlier one stays.
ReNaConsumer* UpgradeBuilder::PickReNaConsumer(ReNaConsumer* candidate, ReNaConsumer* best)
{
    Check(candidate != 0, "newConsumer != 0");
    Check(candidate->IsA(this->renaConsumerClass), "newConsumer->IsA(this->renaConsumerClass)");
    // A candidate qualifies only if all of these hold: it is active, has an upgrade and has enough
    // neighbours; the pool holds the points it still lacks; its upgrade template is enabled; and
    // its influence productivity reaches the minimum. Otherwise the current best is kept.
    if (!Active(candidate) || !candidate->HasUpgrade()) return best;
    if (candidate->GetNumNeighbors() < candidate->GetNumNeighborsForUpgrade()) return best;
    const int needed = candidate->GetNumPointsForUpgrade() - candidate->GetNumConsumedPoints();
    if (Renaturation::Instance()->GetNumPointsInPool() < needed) return best;
    Structure* structure = this->GetStructureFactory()->FindTemplate(candidate->GetUpgrade());
    Check(structure != 0, "structure");
    if (!this->refTechTreeManager->IsStructureEnabled(xString(structure->GetName()))) return best;
    if (candidate->GetInfluenceProductivity() < ReNaConsumer::MinInfluenceProductivity) return best;
    if (0 == best) return candidate;
    if (candidate->GetNumNeighbors() < best->GetNumNeighbors()) return best;
    // Example: with 3 neighbours each, a candidate needing 20 points loses to a best needing 15,
    // and a candidate needing 15 loses as well.
    if ((candidate->GetNumNeighbors() == best->GetNumNeighbors()) &&
        (candidate->GetNumPointsForUpgrade() >= best->GetNumPointsForUpgrade())) {
        return best;
    }
    return candidate;
}

void UpgradeBuilder::UpgradeReNaConsumer(ReNaConsumer* area)
{
    Check(area != 0, "renaConsumerToUpgrade");
    // Read before Replace releases the area.
    const int consumed = area->GetNumConsumedPoints();
    const int needed = area->GetNumPointsForUpgrade() - consumed;
    // Only the missing points come from the pool; an area that has consumed enough already takes
    // none.
    if (needed > 0) {
        Renaturation* rena = Renaturation::Instance();
        Check(needed <= rena->GetNumPointsInPool(), "numNeeded <= numAvailablePoints");
        rena->TakePoints(needed);
    }
    ReNaConsumer* successor = static_cast<ReNaConsumer*>(
        this->Replace(area, area->GetUpgrade(), this->renaConsumerClass, "building->IsA(this->renaConsumerClass)"));
    // The successor holds what its predecessor needed for the upgrade.
    const int points = needed + consumed;
    // needed + consumed always equals the old area's points for upgrade. With 50 needed for the
    // upgrade and 30 consumed, 20 come from the pool and the successor starts at 50.
    Check(points >= 0, "num >= 0");
    successor->SetNumConsumedPoints(points);
    Infrastructure::Instance()->UpdateAllInfluences();
}
