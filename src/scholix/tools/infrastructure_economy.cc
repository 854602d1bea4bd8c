//------------------------------------------------------------------------------
//  Infrastructure: the economy tick. Once per game day every product of
//  the economy moves through the distribution channels in a fixed order
//  of phases over fixed groups of buildings; once per year the economy's
//  messages; every frame the tools and the structures' timers.
//------------------------------------------------------------------------------
#include "scholix/economy/saturate.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/tools/structurebuilder.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/tools/roadbuilder2.h"
#include "scholix/tools/trackbuilder2.h"
#include "scholix/tools/wreckingball.h"
#include "scholix/tools/bridgebuilder.h"
#include "scholix/buildings/residence.h"
#include "scholix/tools/upgradebuilder.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/exporter.h"
#include "scholix/buildings/firedepartment.h"
#include "scholix/economy/product.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/buildings/fetchwalk.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/ticker.h"
#include "locale/xlocaleserver.h"
#include "kernel/xkernelserver.h"
#include "platform/os/xosclock.h"
#include <algorithm>

namespace {
// The specializations of the power and water providers.
const int kWindTurbine = 2;
const int kPowerPlant = 36;
const int kWaterTower = 1;
const int kWaterWorks = 0;
// The end product of a building that makes nothing.
const int kNoProduct = Product::InvalidType;
const int kReNa = 3;
const int kFirstGood = 4;
const int kLastGood = 12;

enum PassKind { Reset, Request, Offer, Fetch, State, Production };

struct Pass {
    PassKind kind;
    int groups;
    int products;
    int flags;
    int selector;
};

// The day's passes in their order. Phase 1 (up to the second reset) hands
// out workers, power and water; phase 2 lets the markets buy from the
// producers; phase 3 lets the producers buy from the markets.
const Pass kDailyPasses[] = {
    {Reset, 0, 0, 0, 0},
    {Request, 0x02, 0x1, 0, 3},
    {Request, 0x04, 0x6, 0, 3},
    {Request, 0x79, 0x7, 0, 3},
    {Offer, 0x04, 0, 0, 3},
    {Offer, 0x02, 0, 0, 3},
    {Fetch, 0x02, 0x1, 1, 1},
    {Fetch, 0x02, 0x1, 1, 2},
    {Fetch, 0x04, 0x6, 1, 1},
    {Fetch, 0x04, 0x6, 1, 2},
    {Fetch, 0x10, 0x7, 4, 1},
    {Fetch, 0x10, 0x7, 4, 2},
    {Fetch, 0x01, 0x7, 1, 1},
    {Fetch, 0x08, 0x7, 1, 1},
    {Fetch, 0x40, 0x7, 1, 1},
    {Fetch, 0x20, 0x7, 4, 1},
    {Fetch, 0x08, 0x7, 1, 2},
    {Fetch, 0x01, 0x7, 1, 2},
    {Fetch, 0x40, 0x7, 1, 2},
    {Fetch, 0x20, 0x7, 4, 2},
    {Fetch, 0x20, 0x7, 1, 1},
    {Fetch, 0x20, 0x7, 1, 2},
    {Fetch, 0xff7f, 0x7, 2, 3},
    {State, 0x08, 0, 0, 3},
    {Reset, 0, 0, 0, 0},
    {Request, 0x08, 0xfff8, 0, 1},
    {Offer, 0x41, 0, 0, 3},
    {Fetch, 0x08, 0xffff, 1, 1},
    {Reset, 0, 0, 0, 0},
    {Request, 0x41, 0xfff8, 0, 3},
    {Offer, 0x08, 0, 0, 1},
    {Fetch, 0x41, 0xffff, 1, 1},
    {Fetch, 0x41, 0xffff, 1, 2},
    {Production, 0, 0, 0, 1},
    {State, 0xfff7, 0, 0, 3},
};

const char* Localize(const char* id)
{
    return xLocaleServer::Instance()->GetLocaleText(id);
}

void AppendInt(xString& text, int v)
{
    xString n;
    n.Format("%d", v);
    text.Append(n.Get());
}
}

//------------------------------------------------------------------------------
//  pass timers

static double MonotonicSeconds()
{
    return (double)xOsQueryCounter() / (double)xOsCounterFrequency();
}

Infrastructure::PassTimer::PassTimer(double& sum) : sum(sum), start(MonotonicSeconds()) {}

Infrastructure::PassTimer::~PassTimer()
{
    this->sum += MonotonicSeconds() - this->start;
}

//------------------------------------------------------------------------------
//  groups

bool Infrastructure::Accepts(const Building* b, int selector)
{
    const int state = b->GetState();
    if (Structure::Working == state) return (SelectWorking == selector) || (SelectIdleOrWorking == selector);
    if (Structure::Idle == state) return (SelectIdleOrWorking == selector) || (0 != (selector & SelectIdle));
    return false;
}

// The members of the groups that are drawn from the state lists. A day's
// passes ask for every building again and again; the answer is kept with
// the building.
bool Infrastructure::InGroup(Building* b, int group) const
{
    int groups = b->GetEconomyGroups();
    if (groups < 0) {
        groups = 0;
        const int type = b->GetOutgoingProduct().GetType();
        if (b->Producing() && (type >= kFirstGood) && (type <= kLastGood)) groups |= GroupProducers;
        if (b->Producing() && (kReNa == type)) groups |= GroupReNaProducers;
        if (b->IsA(this->consumerClass) && !b->IsA(this->renaConsumerClass) && !b->IsA(this->firedepartmentClass)) {
            groups |= GroupConsumers;
        }
        b->SetEconomyGroups(groups);
    }
    x_assert((GroupProducers == group) || (GroupReNaProducers == group) || (GroupConsumers == group));
    return 0 != (groups & group);
}

// The idle buildings, then the working ones: the buildings the daily
// passes walk. A day asks for them several times; the list is kept until a
// building changes its state or the registry changes.
const xArray<Building*>& Infrastructure::ActiveBuildings() const
{
    StructureRegistry* registry = this->GetStructureRegistry();
    if ((this->activeRevision == Structure::GetStateRevision()) && (this->activeRegistry == registry)) {
        return this->activeList;
    }
    xArray<Building*>& list = this->activeList;
    list.Reset();
    const int states[] = {Structure::Idle, Structure::Working};
    for (int state : states) {
        const int n = registry->CountBuildingsByState(state);
        for (int i = 0; i < n; i++) {
            Building* b = registry->GetBuildingByState(state, i);
            x_assert(b != 0);
            list.Append(b);
        }
    }
    this->activeRevision = Structure::GetStateRevision();
    this->activeRegistry = registry;
    return list;
}

void Infrastructure::CollectFromStateLists(xArray<Building*>& list, int group, int selector) const
{
    if (this->groupListsInUse) {
        this->AppendGroupLists(list, group, selector);
        return;
    }
    StructureRegistry* registry = this->GetStructureRegistry();
    const int states[] = {Structure::Idle, Structure::Working};
    for (int state : states) {
        const int selects = (Structure::Idle == state) ? SelectIdle : SelectWorking;
        if (0 == (selector & selects)) continue;
        for (int i = 0; i < registry->CountBuildingsByState(state); i++) {
            Building* b = registry->GetBuildingByState(state, i);
            x_assert(b != 0);
            if (this->InGroup(b, group)) list.Append(b);
        }
    }
}

// During the day's passes the members of a group in a state stay the same
// until a state pass: one walk over the state lists sorts every building
// into its groups, in the order of the lists.
void Infrastructure::AppendGroupLists(xArray<Building*>& list, int group, int selector) const
{
    const int groups[NumGroupLists] = {GroupProducers, GroupReNaProducers, GroupConsumers};
    if (!this->groupListsValid) {
        StructureRegistry* registry = this->GetStructureRegistry();
        for (int s = 0; s < 2; s++) {
            const int state = (0 == s) ? Structure::Idle : Structure::Working;
            for (int g = 0; g < NumGroupLists; g++) this->groupLists[g][s].Reset();
            for (int i = 0; i < registry->CountBuildingsByState(state); i++) {
                Building* b = registry->GetBuildingByState(state, i);
                x_assert(b != 0);
                for (int g = 0; g < NumGroupLists; g++) {
                    if (this->InGroup(b, groups[g])) this->groupLists[g][s].Append(b);
                }
            }
        }
        this->groupListsValid = true;
    }
    int g = 0;
    while (groups[g] != group) g++;
    for (int s = 0; s < 2; s++) {
        const int selects = (0 == s) ? SelectIdle : SelectWorking;
        if (0 == (selector & selects)) continue;
        const xArray<Building*>& members = this->groupLists[g][s];
        for (int i = 0; i < members.Size(); i++) list.Append(members[i]);
    }
}

void Infrastructure::CollectByClass(xArray<Building*>& list, xClass* cl, int selector) const
{
    StructureRegistry* registry = this->GetStructureRegistry();
    for (int i = 0; i < registry->CountBuildingsByClass(cl); i++) {
        Building* b = registry->GetBuildingByClass(cl, i);
        x_assert(b != 0);
        if (Accepts(b, selector)) list.Append(b);
    }
}

// Power and water providers in turn, each list from its last entry to its
// first. A provider in a rejected state does not use up the turn, so the
// next one of the same kind follows.
void Infrastructure::CollectProviders(xArray<Building*>& list, int selector) const
{
    StructureRegistry* registry = this->GetStructureRegistry();
    int n[4];
    const int specs[4] = {kWindTurbine, kPowerPlant, kWaterTower, kWaterWorks};
    for (int k = 0; k < 4; k++) n[k] = registry->CountBuildingsBySpecialization(specs[k]);
    bool power = true;
    while ((n[0] > 0) || (n[1] > 0) || (n[2] > 0) || (n[3] > 0)) {
        const int first = power ? 0 : 2;
        int k = first;
        if (0 == n[k]) k = first + 1;
        if (0 == n[k]) {
            power = !power;
            continue;
        }
        n[k]--;
        Building* b = registry->GetBuildingBySpecialization(specs[k], n[k]);
        x_assert(b != 0);
        if (Accepts(b, selector)) {
            list.Append(b);
            power = !power;
        }
    }
}

xArray<Building*> Infrastructure::CollectBuildings(int groups, int selector) const
{
    xArray<Building*> list(0, 16);
    this->CollectInto(list, groups, selector);
    return list;
}

// The groups in the order a pass walks them.
static const int kGroupOrder[] = {Infrastructure::GroupResidences,    Infrastructure::GroupProviders,
                                  Infrastructure::GroupMarkets,       Infrastructure::GroupProducers,
                                  Infrastructure::GroupReNaProducers, Infrastructure::GroupFireDepartments,
                                  Infrastructure::GroupConsumers,     Infrastructure::GroupReNaConsumers};

void Infrastructure::CollectGroup(xArray<Building*>& list, int group, int selector) const
{
    switch (group) {
    case GroupResidences: this->CollectByClass(list, this->residenceClass, selector); break;
    case GroupProviders: this->CollectProviders(list, selector); break;
    case GroupMarkets: this->CollectByClass(list, this->marketClass, selector); break;
    case GroupFireDepartments: this->CollectByClass(list, this->firedepartmentClass, selector); break;
    case GroupReNaConsumers: this->CollectByClass(list, this->renaConsumerClass, selector); break;
    default: this->CollectFromStateLists(list, group, selector); break;
    }
}

void Infrastructure::ForgetGroupMembers() const
{
    for (auto& bySelector : this->groupMembers) {
        for (GroupMembers& members : bySelector) members.valid = false;
    }
    this->groupMembersRevision = Structure::GetStateRevision();
}

// During the day's passes each group is collected once per selector and
// kept, from day to day, until a building changes its state or output or
// the registry changes: most days only a few buildings do.
void Infrastructure::CollectInto(xArray<Building*>& list, int groups, int selector) const
{
    list.Reset();
    const bool keep = this->groupListsInUse && (selector >= 0) && (selector < NumSelectors);
    if (keep && (this->groupMembersRevision != Structure::GetStateRevision())) this->ForgetGroupMembers();
    for (int k = 0; k < NumGroups; k++) {
        const int group = kGroupOrder[k];
        if (0 == (groups & group)) continue;
        if (!keep) {
            this->CollectGroup(list, group, selector);
            continue;
        }
        GroupMembers& members = this->groupMembers[k][selector];
        if (!members.valid) {
            members.list.Reset();
            this->CollectGroup(members.list, group, selector);
            members.valid = true;
        }
        for (int i = 0; i < members.list.Size(); i++) list.Append(members.list[i]);
    }
}

// The lists a pass walks one after the other, in group order: the kept
// group members during the day's passes, else one collected list. Every
// group is collected before the pass changes a building.
int Infrastructure::PassLists(int groups, int selector, const xArray<Building*>* lists[NumGroups]) const
{
    const bool keep = this->groupListsInUse && (selector >= 0) && (selector < NumSelectors);
    if (!keep) {
        this->CollectInto(this->passList, groups, selector);
        lists[0] = &this->passList;
        return 1;
    }
    if (this->groupMembersRevision != Structure::GetStateRevision()) this->ForgetGroupMembers();
    int n = 0;
    for (int k = 0; k < NumGroups; k++) {
        if (0 == (groups & kGroupOrder[k])) continue;
        GroupMembers& members = this->groupMembers[k][selector];
        if (!members.valid) {
            members.list.Reset();
            this->CollectGroup(members.list, kGroupOrder[k], selector);
            members.valid = true;
        }
        lists[n++] = &members.list;
    }
    return n;
}

//------------------------------------------------------------------------------
//  passes

// The passes walk the kept lists: a day runs some thirty of them.
void Infrastructure::RequestPass(int groups, int products, int selector)
{
    const xArray<Building*>* lists[NumGroups];
    const int n = this->PassLists(groups, selector, lists);
    for (int k = 0; k < n; k++) {
        for (int i = 0; i < lists[k]->Size(); i++) (*lists[k])[i]->RequestProducts(products);
    }
}

void Infrastructure::OfferPass(int groups, int selector)
{
    const xArray<Building*>* lists[NumGroups];
    const int n = this->PassLists(groups, selector, lists);
    for (int k = 0; k < n; k++) {
        for (int i = 0; i < lists[k]->Size(); i++) (*lists[k])[i]->OfferProducts();
    }
}

Infrastructure::KeptWalk& Infrastructure::FindKeptWalk(int groups, int products, int flags, int selector)
{
    for (const std::unique_ptr<KeptWalk>& k : this->keptWalks) {
        if ((k->groups == groups) && (k->products == products) && (k->flags == flags) && (k->selector == selector)) {
            return *k;
        }
    }
    // A day has some twenty walked passes; passes run by hand beyond a
    // bound take the last place.
    const size_t kMaxKept = 32;
    if (this->keptWalks.size() < kMaxKept) this->keptWalks.push_back(std::make_unique<KeptWalk>());
    KeptWalk& k = *this->keptWalks.back();
    k.groups = groups;
    k.products = products;
    k.flags = flags;
    k.selector = selector;
    k.members.Reset();
    k.walk.Reset();
    k.layout = FetchWalk::LayoutSerial() - 1;
    return k;
}

// Scarce offers are shared one unit per building and walk, in group order
// (see FetchWalk). The walk's records stay valid while the pass walks the
// same buildings and nothing they point to moved: a day's pass mostly runs
// on the records of the day before. The other fetches walk the buildings
// themselves: a building answers true only after it took a unit, and no
// unit enters a channel during the pass, so the walks end. A building that
// answers false leaves the walks; the others keep their order at the front
// of the list.
void Infrastructure::FetchPass(int groups, int products, int flags, int selector)
{
    PassTimer timer(this->passTimes.fetch);
    if (Building::WalkedFetch(flags)) {
        const xArray<Building*>* lists[NumGroups];
        const int numLists = this->PassLists(groups, selector, lists);
        KeptWalk& kept = this->FindKeptWalk(groups, products, flags, selector);
        bool same = (kept.layout == FetchWalk::LayoutSerial());
        int at = 0;
        for (int k = 0; same && (k < numLists); k++) {
            const int n = lists[k]->Size();
            same = (at + n <= kept.members.Size()) &&
                   std::equal(lists[k]->Begin(), lists[k]->Begin() + n, kept.members.Begin() + at);
            at += n;
        }
        same = same && (at == kept.members.Size());
        FetchWalk& walk = kept.walk;
        if (!same) {
            const unsigned long long layout = FetchWalk::LayoutSerial();
            walk.Reset();
            kept.members.Reset();
            const bool recording = (0 == (flags & 1));
            for (int k = 0; k < numLists; k++) {
                for (int i = 0; i < lists[k]->Size(); i++) {
                    Building* b = (*lists[k])[i];
                    kept.members.Append(b);
                    walk.Begin(b);
                    b->AddFetchSlots(walk, products, recording);
                    walk.End();
                }
            }
            kept.layout = layout;
        }
        walk.Run();
        return;
    }
    xArray<Building*>& list = this->passList;
    this->CollectInto(list, groups, selector);
    int n = list.Size();
    while (n > 0) {
        int kept = 0;
        for (int i = 0; i < n; i++) {
            Building* b = list[i];
            if (b->FetchProducts(products, flags)) list[kept++] = b;
        }
        if (0 == kept) break;
        n = kept;
    }
}

// A state change makes the kept lists stale for the next pass; this one
// walks them as they were when it began.
void Infrastructure::StatePass(int groups, int selector)
{
    const xArray<Building*>* lists[NumGroups];
    const int n = this->PassLists(groups, selector, lists);
    for (int k = 0; k < n; k++) {
        for (int i = 0; i < lists[k]->Size(); i++) {
            Building* b = (*lists[k])[i];
            const int s = b->ComputeWorkState();
            if (s != b->GetState()) b->SetState(s);
        }
    }
    this->groupListsValid = false;
}

void Infrastructure::ResetChannels()
{
    for (xRoot* c = this->GetChannels()->GetHead(); c; c = c->GetSucc()) {
        ProductDistributionChannel* channel = static_cast<ProductDistributionChannel*>(c);
        channel->ClearProducts();
        channel->ClearRequests();
    }
}

//------------------------------------------------------------------------------
//  the daily pass

static void ReleaseWrecked(xRoot* node)
{
    xRoot* c = node->GetHead();
    while (c) {
        xRoot* next = c->GetSucc();
        if (Structure::Wrecked == static_cast<Structure*>(c)->GetState()) c->Release();
        c = next;
    }
}

// Most days nothing is wrecked, and the walks would visit every building,
// street and track for nothing.
void Infrastructure::RemoveWreckedStructures()
{
    if (0 == Structure::CountInState(Structure::Wrecked)) return;
    StructureRegistry* registry = this->GetStructureRegistry();
    bool removed = false;
    xRoot* c = this->GetBuildings()->GetHead();
    while (c) {
        xRoot* next = c->GetSucc();
        Building* b = static_cast<Building*>(c);
        if (Structure::Wrecked == b->GetState()) {
            registry->UnregisterBuilding(b);
            b->Release();
            removed = true;
        }
        c = next;
    }
    if (removed) this->UpdateAllInfluences();
    ReleaseWrecked(this->GetStreets());
    ReleaseWrecked(this->GetTracks());
    ReleaseWrecked(this->GetBridges());
}

void Infrastructure::AddTickerText(const xString& text, int type)
{
    this->refTicker->AddMessage(text, type);
}

void Infrastructure::PayWages()
{
    GameMaster* gm = this->refGameMaster.Get();
    GameScore* score = GameScore::Instance();
    const int wage = gm->GetCurrentWage();
    int sum = 0;
    const xArray<Building*>& buildings = this->ActiveBuildings();
    for (int i = 0; i < buildings.Size(); i++) {
        if (!buildings[i]->Operating()) continue;
        const int amount = x_satmul(wage, buildings[i]->CountWorkers());
        score->SubtractMoney(amount);
        sum = x_satadd(sum, amount);
    }
    gm->SetLastPayedWage(wage);
    this->refStatistic->AddWages(sum);
    if (sum > 0) {
        xString text(Localize("wages paid"));
        text.Append(": ");
        AppendInt(text, sum);
        this->AddTickerText(text, 1);
    }
}

// Charges one structure's maintenance; returns the amount.
static int ChargeMaintenance(Structure* s, GameScore* score, StatisticManager* statistics)
{
    const int costs = s->GetMaintenanceCosts();
    x_assert(costs >= 0);
    if (costs > 0) {
        score->SubtractMoney(costs);
        statistics->AddMaintenanceCosts(costs);
    }
    return costs;
}

// Streets and tracks in use, like the buildings: idle or working.
int Infrastructure::LaneMaintenance()
{
    xRoot* lanes[] = {this->GetStreets(), this->GetTracks()};
    if ((this->laneRevision == Structure::GetStateRevision()) && (this->laneNodes[0] == lanes[0]) &&
        (this->laneNodes[1] == lanes[1])) {
        return this->laneMaintenance;
    }
    int sum = 0;
    for (xRoot* node : lanes) {
        for (xRoot* c = node->GetHead(); c; c = c->GetSucc()) {
            Structure* s = static_cast<Structure*>(c);
            if ((Structure::Idle != s->GetState()) && (Structure::Working != s->GetState())) continue;
            const int costs = s->GetMaintenanceCosts();
            x_assert(costs >= 0);
            sum += costs;
        }
    }
    this->laneMaintenance = sum;
    this->laneRevision = Structure::GetStateRevision();
    this->laneNodes[0] = lanes[0];
    this->laneNodes[1] = lanes[1];
    return sum;
}

// Bridges cost nothing to keep.
void Infrastructure::PayRunningCosts()
{
    GameScore* score = GameScore::Instance();
    StatisticManager* statistics = this->refStatistic.Get();
    int total = 0;
    const xArray<Building*>& buildings = this->ActiveBuildings();
    for (int i = 0; i < buildings.Size(); i++) total += ChargeMaintenance(buildings[i], score, statistics);
    // The lanes' costs are charged as one sum: money and statistics are
    // whole numbers, so the sum leaves both as the lanes one by one would.
    const int lanes = this->LaneMaintenance();
    if (lanes > 0) {
        score->SubtractMoney(lanes);
        statistics->AddMaintenanceCosts(lanes);
    }
    total += lanes;
    if (total > 0) {
        xString text(Localize("operating costs paid"));
        text.Append(": ");
        AppendInt(text, total);
        this->AddTickerText(text, 1);
    }
}

// With several exporters of one transport type the last one decides.
void Infrastructure::UpdateExportTransports()
{
    GameMaster* gm = this->refGameMaster.Get();
    for (int t = 0; t < GameMaster::NumExportTransports; t++) gm->SetExportTransport(t, false);
    StructureRegistry* registry = this->GetStructureRegistry();
    for (int i = 0; i < registry->CountBuildingsByClass(this->exporterClass); i++) {
        Exporter* e = static_cast<Exporter*>(registry->GetBuildingByClass(this->exporterClass, i));
        x_assert(e != 0);
        gm->SetExportTransport(e->GetTransportType(), e->IsExporting());
    }
}

void Infrastructure::AddDemand(Building* b)
{
    const int n = b->GetNumIncomingProducts();
    const Product* in = b->GetIncomingProducts();
    for (int k = 0; k < n; k++) {
        const Product& p = in[k];
        if (kNoProduct == p.GetType()) continue;
        x_assert((p.GetType() >= 0) && (p.GetType() < Product::NumProducts));
        this->dailyDemand[p.GetType()] = x_satadd(this->dailyDemand[p.GetType()], p.GetQuantity(), MaxDailyFigure);
    }
}

void Infrastructure::RestoreDailyFigures(int type, int production, int demand)
{
    x_assert((type >= 0) && (type < Product::NumProducts));
    this->dailyProduction[type] = production;
    this->dailyDemand[type] = demand;
}

void Infrastructure::CountDemand()
{
    const xArray<Building*>& buildings = this->ActiveBuildings();
    for (int i = 0; i < buildings.Size(); i++) this->AddDemand(buildings[i]);
}

// A building that burns down leaves the idle or working list during its
// update; walking the live list would let the next building slide into
// its place and miss its day. Both lists are copied before the walk.
void Infrastructure::DailyUpdatePass()
{
    const xArray<Building*>& active = this->ActiveBuildings();
    std::vector<Building*>& buildings = this->updateList;
    buildings.assign(active.Begin(), active.End());
    for (Building* b : buildings) {
        this->AddDemand(b);
        b->DailyUpdate();
    }
}

void Infrastructure::ProductionPass()
{
    PassTimer timer(this->passTimes.production);
    FireDepartment::Sweep fires;
    StructureRegistry* registry = this->GetStructureRegistry();
    for (int i = 0; i < registry->CountBuildingsByState(Structure::Working); i++) {
        Building* b = registry->GetBuildingByState(Structure::Working, i);
        x_assert(b != 0);
        if (b->Burning() || b->StrikeActive() || b->PowerOutActive()) continue;
        const int q = b->ProduceProducts();
        const int type = b->GetOutgoingProduct().GetType();
        if (kNoProduct == type) continue;
        x_assert((type >= 0) && (type < Product::NumProducts));
        this->dailyProduction[type] = x_satadd(this->dailyProduction[type], q, -MaxDailyFigure, MaxDailyFigure);
    }
}

void Infrastructure::OnNewDay(int)
{
    x_assert(this->IsOpen());
    this->RemoveWreckedStructures();
    this->GetUpgradeBuilder()->Update();

    const int day = GameTime::Instance()->GetTimeStamp().GetDayCount();
    if (day > 0) {
        GameMaster* gm = this->refGameMaster.Get();
        if (0 == day % gm->GetWageDays()) this->PayWages();
        if (0 == day % gm->GetMaintenanceDays()) this->PayRunningCosts();
    }

    this->UpdateExportTransports();

    for (int t = 0; t < Product::NumProducts; t++) {
        this->dailyDemand[t] = 0;
        this->dailyProduction[t] = 0;
    }
    // The demand is counted in the same walk as the updates.
    this->DailyUpdatePass();

    this->groupListsValid = false;
    this->groupListsInUse = true;
    Building::BeginDayPasses();
    for (const Pass& p : kDailyPasses) {
        switch (p.kind) {
        case Reset:
            this->ResetChannels();
            break;
        case Request:
            this->RequestPass(p.groups, p.products, p.selector);
            break;
        case Offer:
            this->OfferPass(p.groups, p.selector);
            break;
        case Fetch:
            this->FetchPass(p.groups, p.products, p.flags, p.selector);
            break;
        case State:
            this->StatePass(p.groups, p.selector);
            break;
        case Production:
            this->ProductionPass();
            break;
        }
    }
    Building::EndDayPasses();
    this->groupListsInUse = false;
}

void Infrastructure::OnNewMonth(int) {}

//------------------------------------------------------------------------------
//  the yearly messages

void Infrastructure::OnNewYear()
{
    this->ReportYearlyEconomy();
}

// A product whose year-0 price is 0 or less has no list price to fall
// from; it is left out instead of dividing by it.
void Infrastructure::ReportYearlyEconomy()
{
    StatisticManager* statistics = this->refStatistic.Get();
    if (0 == statistics->GetNumSnapshots()) return;
    const StatisticSnapshot& newest = statistics->GetLastSnapshot();
    GameMaster* gm = this->refGameMaster.Get();

    for (int t = 0; t <= kLastGood; t++) {
        if (!newest.HasProductBeenSold(t) || (newest.GetSoldProduct(t).GetQuantity() <= 0)) continue;
        // A saved game's statistic may list a sale of a product the
        // level has no price for; the town never sells one.
        if (!gm->HasPriceFor(t)) continue;
        const int listPrice = gm->GetPrice(t, 0);
        const int current = gm->GetCurrentPrice(t);
        if (listPrice <= 0) continue;
        if ((float)current / (float)listPrice <= 0.6f) {
            xString text(Localize("The production of"));
            text.Append(" '");
            text.Append(Product(t).GetDisplayName().Get());
            text.Append("' ");
            text.Append(Localize("is becoming unprofitable. Current list price"));
            text.Append(": ");
            AppendInt(text, current);
            text.Append(".");
            this->AddTickerText(text, 2);
        }
    }

    const int revenue = newest.GetAttribute(StatisticSnapshot::SalesRevenue);
    const int previous = this->lastYearRevenue;
    if (previous > 0) {
        float x = (float)revenue / (float)previous;
        if (revenue < 0) x = -x;
        const int profit = newest.GetProfit();
        if ((x > 2.0f) && (profit > 0)) {
            xString text(Localize("Record-breaking income increase, business profit was"));
            text.Append(" ");
            AppendInt(text, profit);
            text.Append(" ");
            text.Append(Localize("in the last month!"));
            this->AddTickerText(text, 0);
        } else if (x < 0.65f) {
            xString text(Localize("Our profit has massivly decreased over the last month and is now"));
            text.Append(" ");
            AppendInt(text, revenue);
            text.Append(".");
            this->AddTickerText(text, 2);
        }
    }
    this->lastYearRevenue = revenue;
}

//------------------------------------------------------------------------------
//  the frame step

// Only the construction and teardown timers run per frame; a structure in
// any other state has nothing to do there, and a town holds thousands.
static bool HasFrameWork(const Structure* s)
{
    return Structure::IsTimedState(s->GetState());
}

static void TriggerChildren(xRoot* node)
{
    for (xRoot* c = node->GetHead(); c; c = c->GetSucc()) {
        Structure* s = static_cast<Structure*>(c);
        if (HasFrameWork(s)) s->Trigger();
    }
}

void Infrastructure::Trigger()
{
    this->profBuilders.Start();
    StructureBuilder* tools[] = {this->GetBuildingBuilder(), this->GetRoadBuilder(), this->GetTrackBuilder(),
                                 this->GetWreckingBall(), this->GetBridgeBuilder()};
    for (StructureBuilder* tool : tools) {
        if (tool->BuildActive()) tool->Trigger();
    }
    this->GetUpgradeBuilder()->Trigger();
    this->profBuilders.Stop();

    this->profBuildings.Start();
    StructureRegistry* registry = this->GetStructureRegistry();
    // Each walk is made only while a structure of its kind has a timer
    // running: the registered buildings first, then the streets, tracks
    // and bridges.
    const int timedBuildings = registry->CountBuildingsByState(Structure::Build) +
                               registry->CountBuildingsByState(Structure::TearDown);
    for (int i = 0; (timedBuildings > 0) && (i < registry->CountBuildingsByPriority()); i++) {
        Building* b = registry->GetBuildingByPriority(i);
        x_assert(b != 0);
        if (HasFrameWork(b)) b->Trigger();
    }
    this->profBuildings.Stop();

    const int timed = Structure::CountInState(Structure::Build) + Structure::CountInState(Structure::TearDown);
    const bool lanesTimed = timed > timedBuildings;

    this->profStreets.Start();
    if (lanesTimed) TriggerChildren(this->GetStreets());
    this->profStreets.Stop();

    this->profRailTracks.Start();
    if (lanesTimed) TriggerChildren(this->GetTracks());
    this->profRailTracks.Stop();

    this->profBridges.Start();
    if (lanesTimed) TriggerChildren(this->GetBridges());
    this->profBridges.Stop();
}
