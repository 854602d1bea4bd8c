//------------------------------------------------------------------------------
//  Building
//------------------------------------------------------------------------------
#include "scholix/economy/saturate.h"
#include "locale/percenttext.h"
#include "scholix/buildings/building.h"
#include "scholix/economy/eventbook.h"
#include "scholix/buildings/town.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/buildings/fetchwalk.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gametime.h"
#include "scholix/world/ground.h"
#include "scholix/world/terrain.h"
#include "scholix/economy/ticker.h"
#include "scholix/buildings/structurespecialization.h"
#include "kernel/xkernelserver.h"
#include "kernel/xenv.h"
#include "locale/xlocaleserver.h"
#include <algorithm>
#include <cmath>
#include <vector>

// Registered with the kernel as a child of the "structure" class.
X_IMPLEMENT_CLASS(Building, "structure");

static const vector4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);
static const vector4 kBlue(0.0f, 0.0f, 1.0f, 1.0f);

static const char* Localize(const char* id)
{
    return xLocaleServer::Instance()->GetLocaleText(id);
}

// Half up, as every number shown to the player.
static int RoundHalfUp(double x)
{
    // Example: 2.5 rounds to 3 and -2.5 rounds to -2, because floor is taken after adding one
    // half.
    return (int)std::floor(x + 0.5);
}

// Rolls a number from 1 to n and succeeds only on n, so each throw has a 1 in n chance. The sides
// and the roll are kept for inspection. n must be positive.
bool Building::Die::Throw(int n)
{
    x_assert(n > 0);
    this->sides = n;
    this->lastThrow = x_rand() % n + 1;
    return this->lastThrow == n;
}

Building::Building()
    : channel(Ground::NumChannelTypes), groundProductivity(1.0f), incoming(0, 16), stockIn(0, 16),
      productionAmount(0.0f), productionRunning(false), needsStreetConnection(true), buildingClass(0),
      operating(false), missing(0, 16), unfetched(0, 16), taskQueue(0, 16), sold(false), singleton(false),
      lastSaleTime(0.0), auraRange(0.0f), auraVisible(false), burning(false), firePoints(0), flammable(true),
      strikeActive(false), powerOutActive(false), productivityBonus(0), influenceProductivity(0.0f)
{
    // The plain class is looked up once here so that DailyUpdate can tell a bare Building from a
    // derived kind.
    this->buildingClass = kernelServer->FindClass("building");
    x_assert(buildingClass != 0);
    this->SetStreetPiece(false);
    this->SetTrackPiece(false);
    this->strikeSound.SetSoundName("BuildingStrike");
    this->fireSound.SetSoundName("BuildingFire");
    // Every new building reseeds the generator with the clock in
    // milliseconds; templates made before a game has a clock take 0.
    double clock = GameTime::HasInstance() ? GameTime::Instance()->GetSystemTime() : 0.0;
    // Seconds become milliseconds; the conversion to uint keeps only the low 32 bits of the count.
    x_srand((uint)(unsigned long long)(clock * 1000.0));
    // A kept fetch walk may name a building that stood at this address.
    FetchWalk::LayoutChanged();
}

Building::~Building()
{
    // Keeps the count of burning buildings equal to the burning instances that still exist.
    if (this->burning) numBurning--;
    FetchWalk::LayoutChanged();
    // A town torn down releases its buildings without unregistering them;
    // the index must not keep their addresses.
    if (StructureRegistry::HasInstance()) StructureRegistry::Instance()->Forget(this);
}

//------------------------------------------------------------------------------
//  Products and stocks

int Building::FindIncoming(int type) const
{
    // Returns the first index whose type matches, or -1. AddIncomingProduct asserts that types are
    // unique, so at most one can match.
    for (int i = 0; i < this->incoming.Size(); i++) {
        if (this->incoming[i].GetType() == type) return i;
    }
    return -1;
}

// incoming and stockIn grow together, so index i names the same product type in both: the need in
// one array and the stock, starting at 0, in the other. For type 0 the index is also kept in
// workersIndex.
void Building::AddIncomingProduct(const Product& v)
{
    x_assert(!HasIncomingProduct(v.GetType()));
    EconomyChanged();
    if (0 == v.GetType()) this->workersIndex = this->incoming.Size();  // product type 0: workers
    this->incoming.Append(v);
    Product stock(v);
    stock.SetQuantity(0);
    this->stockIn.Append(stock);
    // The stocks may have moved.
    FetchWalk::LayoutChanged();
}

const Product& Building::GetStockIn(int i) const
{
    x_assert(this->stockIn[i].GetType() == this->incoming[i].GetType());
    return this->stockIn[i];
}

void Building::SetIncomingProductQuantity(int type, int v)
{
    int i = this->FindIncoming(type);
    x_assert(i >= 0);
    EconomyChanged();
    this->incoming[i].SetQuantity(v);
    // A need lowered below the stock cuts the stock back to it, for example need 5 with stock 8
    // leaves stock 5. A raised need leaves the stock as it is.
    if (this->stockIn[i].GetQuantity() > v) this->stockIn[i].SetQuantity(v);
}

void Building::SetStockInQuantity(int type, int v)
{
    int i = this->FindIncoming(type);
    x_assert(i >= 0);
    EconomyChanged();
    // The stock is set as given: it is not clamped to the need.
    this->stockIn[i].SetQuantity(v);
}

void Building::SetStockOutQuantity(int v)
{
    this->stockOut.SetQuantity(v);
}

void Building::SetOutgoingProduct(const Product& v)
{
    // Setting -1 discards the kept economy grouping. The outgoing stock takes the product's type
    // and price with quantity 0.
    this->economyGroups = -1;
    EconomyChanged();
    StatesChanged();
    this->outgoing = v;
    this->stockOut = v;
    this->stockOut.SetQuantity(0);
}

int Building::CountPeakWorkersNeeded() const
{
    int i = this->FindIncoming(0);
    // The peak need of workers (type 0), or 0 for a building that takes no workers.
    return (i < 0) ? 0 : this->incoming[i].GetPeakQuantity();
}

xArray<Product> Building::GetMissingProducts() const
{
    xArray<Product> result(0, 16);
    // Built from the indices that ComputeWorkState last recorded, so the list is only as current
    // as that call. Each entry lacks need minus stock, for example need 6 with stock 2 lacks 4.
    for (int k = 0; k < this->missing.Size(); k++) {
        int i = this->missing[k];
        Product p(this->incoming[i].GetType());
        p.SetQuantity(this->incoming[i].GetQuantity() - this->stockIn[i].GetQuantity());
        result.Append(p);
    }
    return result;
}

xArray<Product> Building::GetUnfetchedProducts() const
{
    xArray<Product> result(0, 16);
    for (int k = 0; k < this->unfetched.Size(); k++) {
        // An input that no channel can supply is listed with a quantity of 1.
        Product p(this->incoming[this->unfetched[k]].GetType());
        p.SetQuantity(1);
        result.Append(p);
    }
    return result;
}

// Takes one batch out of every input that is not a basic supply. The asserts require the stock to
// hold the batch, so callers check StockHoldsBatch first. Basic supplies are not consumed here;
// DailyUpdate empties them at the end of each day.
void Building::ConsumeBatch()
{
    EconomyChanged();
    for (int i = 0; i < this->stockIn.Size(); i++) {
        x_assert(i < incoming.Size());
        if (IsBasicSupply(this->stockIn[i].GetType())) continue;
        x_assert(stockIn[i].GetType() == incoming[i].GetType());
        x_assert(stockIn[i].GetQuantity() >= incoming[i].GetQuantity());
        this->stockIn[i].SetQuantity(this->stockIn[i].GetQuantity() - this->incoming[i].GetQuantity());
    }
}

bool Building::StockHoldsBatch() const
{
    // True when there are no inputs, and otherwise only when every non-basic stock is at least its
    // need.
    for (int i = 0; i < this->stockIn.Size() && i < this->incoming.Size(); i++) {
        if (IsBasicSupply(this->stockIn[i].GetType())) continue;
        if (this->stockIn[i].GetQuantity() < this->incoming[i].GetQuantity()) return false;
    }
    return true;
}

//------------------------------------------------------------------------------
//  Channels

void Building::AddChannel(int type, ProductDistributionChannel* v)
{
    x_assert(v != 0);
    x_assert(!this->HasChannel(type, v));
    this->channel[type].Append(xRef<ProductDistributionChannel>(v));
    // A serial of 0 marks the kept street list as outdated until KeepStreets copies the channels
    // again.
    this->streetSerial = 0;
    FetchWalk::LayoutChanged();
}

bool Building::HasChannel(int type, ProductDistributionChannel* v) const
{
    const xArray<xRef<ProductDistributionChannel>>& list = this->channel[type];
    for (int i = 0; i < list.Size(); i++) {
        if (list[i].get_unsafe() == v) return true;
    }
    return false;
}

ProductDistributionChannel* Building::GetChannel(int type, int i) const
{
    return this->channel[type][i].Get();
}

// Copies the street channels into the inline array when there are at most InlineStreets of them,
// and into the vector when there are more. It stores the count, marks the copy current with serial
// 1, and notes the global release count as it stands at this moment.
void Building::KeepStreets()
{
    const xArray<xRef<ProductDistributionChannel>>& streets = this->channel[Ground::Street];
    const int n = streets.Size();
    ProductDistributionChannel** to = this->streetsInline;
    if (n > InlineStreets) {
        this->streetsMore.resize(n);
        to = this->streetsMore.data();
    }
    for (int c = 0; c < n; c++) to[c] = streets[c].Get();
    this->numStreets = n;
    this->streetSerial = 1;
    this->streetReleases = releasedChannels;
}

void Building::ChannelReleased()
{
    // A global counter of released channels, and not a per-building one, so a single release
    // changes what every building can compare against.
    releasedChannels++;
    FetchWalk::LayoutChanged();
}

void Building::ConnectToTile(int z, int x)
{
    Terrain* t = this->GetTerrain();
    GridCoordinate c(z, x);
    // Tiles outside the grid are skipped, which lets the ring walk in ConnectToChannels run past
    // the map's edges.
    if (!t->ValidIndex(c)) return;
    Ground& tile = t->TileAt(c);
    for (int type = 0; type < Ground::NumChannelTypes; type++) {
        if (tile.HasChannel(type) && !this->HasChannel(type, tile.GetChannel(type))) {
            this->AddChannel(type, tile.GetChannel(type));
        }
    }
}

void Building::ConnectToChannels()
{
    const int state = this->GetState();
    // Only buildings that stand finished, idle or working, are wired to the network.
    if (Idle != state && Working != state) return;
    this->GetTerrain();
    // Street and track lists are rebuilt from scratch. Other channel types keep their entries, and
    // HasChannel stops a tile from adding one twice.
    this->channel[Ground::Street].Clear();
    this->channel[Ground::Track].Clear();
    this->streetSerial = 0;
    FetchWalk::LayoutChanged();
    const int z0 = this->GetFirstCell().GetZ(), z1 = this->GetLastCell().GetZ();
    const int x0 = this->GetFirstCell().GetX(), x1 = this->GetLastCell().GetX();
    // The sides only: corner tiles do not touch the building.
    for (int x = x0; x <= x1; x++) {
        this->ConnectToTile(z0 - 1, x);
        this->ConnectToTile(z1 + 1, x);
    }
    for (int z = z0; z <= z1; z++) {
        this->ConnectToTile(z, x0 - 1);
        this->ConnectToTile(z, x1 + 1);
    }
}

//------------------------------------------------------------------------------
//  Productivity

void Building::SetProductivityBonus(int v)
{
    x_assert(v >= 0);
    this->productivityBonus = v;
}

float Building::GetProductivityBonus()
{
    int bonus = this->productivityBonus;
    if (this->HasOutgoingProduct()) {
        // The global production change for the output type is added with saturation, and the sum
        // is turned from percent into a fraction: a bonus of 20 plus a change of 5 gives 0.25.
        bonus = x_satadd(bonus, GameMaster::Instance()->GetProductionChange(this->outgoing.GetType()));
    }
    return bonus * 0.01f;
}

// The product of stock over peak need for each basic supply. Example: workers with peak 10 and
// stock 5 and a second supply at 4 of 4 give 0.5 × 1.0 = 0.5. A stock above its peak raises the
// factor above 1.
float Building::GetSupplyFactor() const
{
    // Asked several times a day of every building: the inputs are read
    // through plain pointers.
    float factor = 1.0f;
    const int n = this->incoming.Size();
    const Product* in = this->incoming.Begin();
    const Product* stock = this->stockIn.Begin();
    for (int i = 0; i < n; i++) {
        if (!IsBasicSupply(in[i].GetType())) continue;
        // A need that never rose above 0 asks for nothing: dividing by it
        // would carry a NaN into every figure made from productivity.
        int peak = in[i].GetPeakQuantity();
        if (peak > 0) factor *= (float)stock[i].GetQuantity() / (float)peak;
    }
    return factor;
}

// Non-zero only between BeginDayPasses and EndDayPasses, and then equal to the current day's
// serial.
unsigned Building::daySerialNow = 0;
unsigned long long Building::releasedChannels = 0;
// The serial of the last day's passes: it goes on counting while no passes
// run, so that a value kept on one day is never taken for the next day's.
static unsigned dayPassesSerial = 0;
int Building::numBurning = 0;

void Building::BeginDayPasses()
{
    dayPassesSerial++;
    // The serial skips 0 when it wraps, because 0 in daySerialNow means that no passes are
    // running.
    if (0 == dayPassesSerial) dayPassesSerial = 1;
    daySerialNow = dayPassesSerial;
}

void Building::EndDayPasses()
{
    daySerialNow = 0;
}

float Building::WorkOutBaseProductivity()
{
    // The sum of ground productivity, neighbour influence and bonus. During the day's passes it is
    // also stored together with the day's serial.
    const float p = this->GetGroundProductivity() + this->GetInfluenceProductivity() + this->GetProductivityBonus();
    if (0 != daySerialNow) {
        this->dayBaseProductivity = p;
        this->daySerial = daySerialNow;
    }
    return p;
}

float Building::GetProductivity()
{
    float p = this->GetSupplyFactor() * this->GetBaseProductivity();
    return (p < 0.0f) ? 0.0f : p;
}

float Building::GetProductionRate()
{
    x_assert(Producing());
    // Valid only for a building that produces; negative results are clamped to 0.
    float rate = this->GetProductivity() * GameMaster::Instance()->GetProductionFactor();
    return (rate < 0.0f) ? 0.0f : rate;
}

void Building::RecomputeInfluences()
{
    this->influenceProductivity = 0.0f;
    StructureRegistry* registry = StructureRegistry::Instance();
    const InfluenceIndex& index = registry->GetInfluenceIndex();
    // Without a local index every building in the dumb, idle and working lists is visited.
    // Influence falls off linearly with distance: with range 10 and distance 4 the weight is 0.6,
    // so an influence of 0.2 adds 0.12, and anything beyond the range adds nothing. A zero
    // influence or range is skipped before dividing by the range.
    if (!index.Local(InfluenceIndex::Productivity, this->GetPosition())) {
        static const int states[] = {Dumb, Idle, Working};
        for (int s : states) {
            for (int i = 0; i < registry->CountBuildingsByState(s); i++) {
                Building* other = registry->GetBuildingByState(s, i);
                float influence = other->GetProductivityInfluence();
                float r = other->GetProductivityInfluenceRange();
                if (0.0f == influence || 0.0f == r) continue;
                float d = (this->GetPosition() - other->GetPosition()).Length();
                float w = (r - d) / r;
                if (w > 0.0f) this->influenceProductivity += w * influence;
            }
        }
        return;
    }
    // The buildings in reach, added in the order of the walk above: the
    // state lists dumb, idle, working, each in registration order. Float
    // sums depend on their order.
    struct Term {
        unsigned long long order;
        float value;
    };
    // Static buffers are reused by every call to avoid allocations, so all calls share them.
    static std::vector<InfluenceIndex::Candidate> near;
    static std::vector<Term> terms;
    near.clear();
    terms.clear();
    index.Gather(InfluenceIndex::Productivity, this->GetPosition(), near);
    for (const InfluenceIndex::Candidate& c : near) {
        Building* other = c.building;
        unsigned long long rank;
        switch (other->GetState()) {
        case Dumb: rank = 0; break;
        case Idle: rank = 1; break;
        case Working: rank = 2; break;
        default: continue;
        }
        float influence = other->GetProductivityInfluence();
        float r = other->GetProductivityInfluenceRange();
        float d = (this->GetPosition() - other->GetPosition()).Length();
        float w = (r - d) / r;
        // The state rank sits in the upper bits and the candidate's serial below it, so the sort
        // groups by state first and then by serial.
        if (w > 0.0f) terms.push_back(Term{(rank << 32) | c.serial, w * influence});
    }
    std::sort(terms.begin(), terms.end(), [](const Term& a, const Term& b) { return a.order < b.order; });
    for (const Term& t : terms) this->influenceProductivity += t.value;
}

void Building::OnGridAreaChanged()
{
    this->RecomputeInfluences();
}

//------------------------------------------------------------------------------
//  Distribution

void Building::RequestProducts(int mask)
{
    // Bit 1 << type of the mask selects which inputs to request. A closed gate requests nothing.
    if (!this->Gate()) return;
    const ChannelSpan streets = this->StreetSpan();
    const int n = this->incoming.Size();
    const Product* in = this->incoming.Begin();
    for (int i = 0; i < n; i++) {
        const int type = in[i].GetType();
        if (0 == (mask & (1 << type))) continue;
        const int open = this->OpenNeed(i);
        if (0 == open) continue;
        // Every channel gets the full open need.
        for (int c = 0; c < streets.size; c++) streets.begin[c]->AddRequest(type, open);
    }
}

void Building::OfferProducts()
{
    // Example: with 10 in stock, a channel that asks for 4 and holds 1 receives 4, leaving 6. A
    // next channel that asks for 8 and already holds 9 receives nothing.
    x_assert(Producing());
    int remaining = this->stockOut.GetQuantity();
    if (remaining <= 0) return;
    const ChannelSpan streets = this->StreetSpan();
    const int type = this->stockOut.GetType();
    for (int c = 0; (c < streets.size) && (remaining > 0); c++) {
        ProductDistributionChannel* ch = streets.begin[c];
        // Measured against the whole request, not the part still open, so
        // two producers on one network may together put in more.
        int requested = ch->GetRequestQuantity(type);
        if (ch->GetProductQuantity(type) < requested) {
            Product p(this->stockOut);
            p.SetQuantity(X_MIN(remaining, requested));
            ch->AddProduct(p);
            remaining -= p.GetQuantity();
        }
    }
    this->stockOut.SetQuantity(remaining);
}

bool Building::CanFetchProducts(int mask, int flags)
{
    if (!this->Gate()) return false;
    // Flag bit 2 rebuilds the unfetched list from this call. Flag bit 4 asks for a full batch
    // instead of a single unit.
    if (flags & 2) this->unfetched.Clear();
    const ChannelSpan streets = this->StreetSpan();
    const int n = this->incoming.Size();
    const Product* in = this->incoming.Begin();
    const Product* stocks = this->stockIn.Begin();
    bool available = true;
    for (int i = 0; i < n; i++) {
        const int type = in[i].GetType();
        if (0 == (mask & (1 << type))) continue;
        const int wanted = (flags & 4) ? in[i].GetQuantity() : 1;
        const int stock = stocks[i].GetQuantity();
        if (stock >= wanted) continue;
        int sum = 0;
        bool covered = false;
        // Channel stocks are added with saturation until stock plus the sum covers the need.
        // Example: wanting 5 with 2 in stock, channels holding 1 and then 3 reach 6, which covers
        // it at the second channel.
        for (int c = 0; (c < streets.size) && !covered; c++) {
            sum = x_satadd(sum, streets.begin[c]->GetProductQuantity(type));
            covered = (x_satadd(stock, sum) >= wanted);
        }
        if (!covered) {
            available = false;
            if (flags & 2) this->unfetched.Append(i);
        }
    }
    return available;
}

bool Building::TakeProducts(int mask, int flags)
{
    // A full take (flag bit 4) draws up to the open need from each channel in turn until none is
    // open, and always returns false. A unit take draws one unit from the first channel that gives
    // any and returns true when need remains open afterwards. Stocks saturate at
    // Product::MaxStock.
    const bool full = (0 != (flags & 4));
    bool result = false;
    const ChannelSpan streets = this->StreetSpan();
    const int n = this->incoming.Size();
    const Product* in = this->incoming.Begin();
    Product* stocks = this->stockIn.Begin();
    for (int i = 0; i < n; i++) {
        const int type = in[i].GetType();
        if (0 == (mask & (1 << type))) continue;
        int open = this->OpenNeed(i);
        for (int c = 0; (c < streets.size) && (open > 0); c++) {
            const int got = streets.begin[c]->TakeUpTo(type, full ? open : 1);
            if (got <= 0) continue;
            EconomyChanged();
            stocks[i].SetQuantity(x_satadd(stocks[i].GetQuantity(), got, Product::MaxStock));
            open -= got;
            if (!full) {
                if (open > 0) result = true;
                break;
            }
        }
    }
    return full ? false : result;
}

// The walk asks the gate as it starts: a closed gate takes nothing and
// records nothing.
void Building::AddFetchSlots(FetchWalk& walk, int mask, bool recording)
{
    const ChannelSpan streets = this->StreetSpan();
    const int n = this->incoming.Size();
    const Product* in = this->incoming.Begin();
    Product* stock = this->stockIn.Begin();
    // When recording, the walk first learns which inputs it failed to fetch and their checks; the
    // needs are added afterwards.
    if (recording) {
        walk.RecordUnfetched(this);
        for (int i = 0; i < n; i++) {
            if (0 != (mask & (1 << in[i].GetType()))) walk.AddCheck(i, stock[i], streets);
        }
    }
    for (int i = 0; i < n; i++) {
        if (0 == (mask & (1 << in[i].GetType()))) continue;
        walk.AddNeed(stock[i], in[i], FetchFactor(in[i].GetType()), streets);
    }
}

// A unit fetch on its own is a walk of one turn.
bool Building::FetchProducts(int mask, int flags)
{
    if (WalkedFetch(flags)) {
        FetchWalk walk;
        walk.Begin(this);
        // A clear flag bit 1 means the walk records unfetched inputs.
        this->AddFetchSlots(walk, mask, 0 == (flags & 1));
        walk.End();
        return walk.TurnOnce();
    }
    // Without a walk the check comes first, so with flag bit 2 the unfetched list is rebuilt even
    // when nothing is taken.
    if (!this->CanFetchProducts(mask, flags)) return false;
    return this->TakeProducts(mask, flags);
}

int Building::ProduceProducts()
{
    // Every kind of building that produces must supply its own version; this one only reports an
    // error.
    x_error("Pure virtual function Building::ProduceProducts() called!\n");
}

int Building::ComputeWorkState()
{
    // missing is rebuilt on each call, while unfetched is left from the last fetch that recorded
    // it.
    this->missing.Clear();
    bool ok = true;
    const int n = this->incoming.Size();
    const Product* in = this->incoming.Begin();
    const Product* stock = this->stockIn.Begin();
    for (int i = 0; i < n; i++) {
        // A basic supply counts against work when its need is below 1, and is never listed as
        // missing. Any other input short of its need is listed as missing.
        if (IsBasicSupply(in[i].GetType())) {
            if (in[i].GetQuantity() < 1) ok = false;
        } else if (stock[i].GetQuantity() < in[i].GetQuantity()) {
            this->missing.Append(i);
        }
    }
    // The kept street channels, as the day's other passes read them.
    if (this->needsStreetConnection && (0 == this->StreetSpan().size)) ok = false;
    if (this->IsStockOutFull()) ok = false;
    if (this->GetBaseProductivity() <= 0.0f) ok = false;
    if (!this->missing.IsEmpty() || !this->unfetched.IsEmpty()) ok = false;
    if (this->strikeActive || this->burning || this->powerOutActive) ok = false;
    // operating mirrors the result, so it is true exactly when Working is returned.
    this->operating = ok;
    return ok ? Working : Idle;
}

//------------------------------------------------------------------------------
//  State

void Building::SetState(int newState)
{
    const int oldState = this->GetState();
    Structure::SetState(newState);
    // Structure may refuse the change, so the state actually reached is compared with the old one
    // instead of trusting newState.
    if (oldState == this->GetState()) return;
    if (StructureRegistry::HasInstance() && StructureRegistry::Instance()->BuildingRegistered(this)) {
        // The registry is given the old state so it can move the building between its state lists.
        StructureRegistry::Instance()->ChangeBuildingState(oldState, this);
    }
    if (Build == oldState && Idle == newState) {
        // A finished building changes the living quality and productivity
        // around it.
        Town* town = Town::Current();
        if (town && town->IsOpen()) town->UpdateAllInfluences();
        this->ConnectToChannels();
    }
}

void Building::PublishWatchers()
{
    Structure::PublishWatchers();
    xWatched watched("Structure_Street_channels", xArg::Int);
    watched->SetI(this->GetNumChannels(Ground::Street));
}

//------------------------------------------------------------------------------
//  Daily update: strikes, fires, power outages and the end of the day's
//  basic supply.

void Building::DailyUpdate()
{
    // A bare Building has no incidents; only derived kinds get strikes, fires and power outages.
    if (this->GetClass() != this->buildingClass) {
        const GameTimeStamp today = GameTime::Instance()->GetTimeStamp();
        const int state = this->GetState();
        if (Idle == state || Working == state) {
            if (this->strikeActive || this->Producing()) this->StrikeUpdate(today);
            // Fire points grow by one a day while the building can burn and is not burning, up to
            // MaxFirePoints.
            if (this->flammable && !this->burning) this->firePoints = x_satadd(this->firePoints, 1, MaxFirePoints);
        }
        this->FireUpdate(today);
        if (this->powerOutActive && (today.DaysSince(this->powerOutStart) > IncidentDays)) {
            this->powerOutActive = false;
        }
    }
    EconomyChanged();
    Product* stock = this->stockIn.Begin();
    for (int i = 0; i < this->stockIn.Size(); i++) {
        // Every building's basic supply stock is emptied at the end of the day, whether or not it
        // had incidents.
        if (IsBasicSupply(stock[i].GetType())) stock[i].SetQuantity(0);
    }
}

void Building::StrikeUpdate(const GameTimeStamp& today)
{
    if (this->strikeActive) {
        if (today.DaysSince(this->strikeStart) > IncidentDays) this->SetStrikeActive(false, today);
        return;
    }
    // No strike can start without workers.
    if (this->CountWorkers() <= 0) return;
    GameMaster* gm = GameMaster::Instance();
    const int standardWage = gm->GetStandardWage();
    x_assert(standardWage > 0);
    // Both in double, so that a ratio of exactly 9/10 is not below 0.9.
    const double x = (double)gm->GetLastPayedWage() / (double)standardWage;
    if (x >= 0.9) return;
    // The chance of a strike is 1 in n: a wage ratio of 0.5 gives n = 250 + 20 = 270, and a ratio
    // of 0 gives 1 in 20.
    const int n = (int)(x * x * 1000.0 + 20.0);
    if (this->die.Throw(n)) {
        this->productionRunning = false;
        this->SetStrikeActive(true, today);
    }
}

void Building::FireUpdate(const GameTimeStamp& today)
{
    if (this->burning) {
        const int state = this->GetState();
        if (TearDown == state || Wrecked == state) return;
        // A fire lasting more than IncidentDays burns the building down: it goes to TearDown and a
        // ticker message names it.
        if (today.DaysSince(this->fireStart) <= IncidentDays) return;
        this->SetState(TearDown);
        xString message(Localize("A building"));
        message.Append(" '");
        message.Append(StructureSpecialization::ToLocalizedName(this->GetSpecialization()));
        message.Append("' ");
        message.Append(Localize("burnt down!"));
        Ticker::Instance()->AddMessage(message, 2);
        return;
    }
    if (this->IsHomeBuilding() || (this->firePoints <= FireThreshold)) return;
    // The chance of catching fire is 1 in n and grows with the points: 4000 points give n =
    // 1000000 / 1000 + 500 = 1500.
    const int n = (int)(1000000.0 / (this->firePoints * 0.25) + 500.0);
    if (this->die.Throw(n)) {
        this->SetFirePoints(this->firePoints, true, today);
        this->productionRunning = false;
    }
}

void Building::SetFirePoints(int v)
{
    x_assert(v >= 0);
    this->firePoints = v;
    // Setting 0 points puts out a fire, stopping its sound and lowering the count of burning
    // buildings.
    if (0 == v && this->burning) {
        this->fireSound.Stop();
        this->burning = false;
        numBurning--;
    }
}

void Building::SetFirePoints(int v, bool b, const GameTimeStamp& date)
{
    x_assert(v >= 0);
    this->firePoints = v;
    // Home buildings keep their points but never burn.
    if (this->IsHomeBuilding()) return;
    // The global count changes only when the burning flag actually changes.
    if (b != this->burning) numBurning += b ? 1 : -1;
    this->burning = b;
    this->fireStart = date;
    this->Play(this->fireSound, b);
}

void Building::SetStrikeActive(bool on, const GameTimeStamp& date)
{
    this->strikeActive = on;
    this->strikeStart = date;
    this->Play(this->strikeSound, on);
}

void Building::Play(AudioObject& sound, bool on)
{
    if (on) {
        // The sound is placed at the building before it starts.
        sound.SetPosition(this->GetPosition());
        sound.Start();
    } else {
        sound.Stop();
    }
}

void Building::SetPowerOutActive(bool on, const GameTimeStamp& date)
{
    this->powerOutActive = on;
    this->powerOutStart = date;
}

//------------------------------------------------------------------------------
//  Tasks and settings

void Building::AddTask(const char* name)
{
    x_assert(!this->HasTask(name));
    this->taskQueue.Append(xString(name));
    // The player sees what the task's event teaches.
    if (EventBook* events = EventBook::Current()) events->TaskQueued(xString(name));
}

bool Building::HasTask(const char* name) const
{
    // Find returns a pointer, which is non-null only when the name is queued.
    return 0 != this->taskQueue.Find(xString(name));
}

void Building::RemoveTask(const char* name)
{
    // Only the first entry with the name is removed; a name that is not queued is ignored.
    for (int i = 0; i < this->taskQueue.Size(); i++) {
        if (this->taskQueue[i] == name) {
            this->taskQueue.Erase(i);
            return;
        }
    }
}

void Building::SetWindowBrush(const char* text)
{
    // Appends to the brush rather than replacing it, which is why the script command and
    // CopyTemplateValues check the combined length.
    this->windowBrush.Append(text);
}

void Building::SetAuraRange(float v)
{
    x_assert(v >= 0.0f);
    this->auraRange = v;
}

//------------------------------------------------------------------------------
//  Info lines

xString Building::GetTaskInfoLine(vector4& color)
{
    xString line;
    // With no pending task, the line is empty and the colour is left unchanged.
    if (this->taskQueue.IsEmpty()) return line;
    color = kBlue;
    line.Append("* ");
    line.Append(Localize("Pending task!"));
    line.Append("\n");
    return line;
}

xString Building::GetMaintenanceInfoLine()
{
    xString line;
    // The line appears only for positive maintenance costs.
    if (this->GetMaintenanceCosts() <= 0) return line;
    line.Append("* ");
    line.Append(Localize("maintenance costs"));
    line.Append(": ");
    line.AppendInt(this->GetMaintenanceCosts());
    line.Append("\n");
    return line;
}

// "* raises living quality: 3": the direction, what is influenced, how much.
// The amount as the text gives it: a count of living quality, or a share
// of productivity already written as a percentage.
static xString InfluenceLine(bool positive, const char* up, const char* down, const char* what, const xString& amount)
{
    xString line("* ");
    line.Append(Localize(positive ? up : down));
    line.Append(" ");
    line.Append(Localize(what));
    line.Append(": ");
    line.Append(amount);
    line.Append("\n");
    return line;
}

xString Building::GetProductivityInfluenceLine()
{
    const float v = this->GetProductivityInfluence();
    if (0.0f == v) return xString();
    // The influence is a fraction: 0.125 becomes 12.5 percent and is shown as 13 once rounded half
    // up.
    return InfluenceLine(v > 0.0f, "positive", "negative", "productivity influence",
                         PercentText(RoundHalfUp(std::fabs(v) * 100.0)));
}

xString Building::GetLivingQualityInfluenceLine()
{
    const int v = this->GetLivingQualityInfluence();
    if (0 == v) return xString();
    xString amount;
    // The sign picks "raises" or "lowers", and the amount is shown without it.
    amount.AppendInt(v > 0 ? v : -v);
    return InfluenceLine(v > 0, "raises", "lowers", "living quality", amount);
}

xString Building::GetIdleInfo(vector4& color)
{
    Structure::GetIdleInfo(color);
    // A tree stands idle for good; red would read as a fault to mend.
    if (this->IsScenery()) color = kBlack;
    xString text(this->GetLocalizedName());
    text.Append("\n");
    // A pending task puts its line above the name and colours the text blue.
    if (!this->taskQueue.IsEmpty()) {
        color = kBlue;
        xString task("* ");
        task.Append(Localize("Pending task!"));
        task.Append("\n");
        task.Append(text);
        text = task;
    }
    text.Append("* ");
    text.Append(this->GetStatusLine());
    text.Append("\n");
    return text;
}

const char* Building::GetLocalizedName() const
{
    const int spec = this->GetSpecialization();
    // The resource name's own locale text is used only when the specialization is unknown and such
    // a text exists; otherwise the specialization's name is shown.
    if (StructureSpecialization::Unknown == spec) {
        xLocaleServer* locale = xLocaleServer::Instance();
        const char* id = this->GetResourceName().Get();
        if (id && locale->HasLocaleText(id)) return locale->GetLocaleText(id);
    }
    return StructureSpecialization::ToLocalizedName(spec);
}

bool Building::IsClearedByWrecking() const
{
    return this->IsScenery();
}

xString Building::GetStatusLine()
{
    // The first condition that holds wins, so a blackout hides a strike, a strike hides a fire,
    // and so on down to the working line.
    if (this->powerOutActive) return xString(Localize("Blackout!"));
    if (this->strikeActive) return xString(Localize("Is strikebound!"));
    if (this->burning) return xString(Localize("Burns!"));
    if (this->IsScenery()) return xString(Localize("Can be removed with the wrecking ball"));
    if (this->IsClearedByWrecking()) return xString(Localize("Clear it with the wrecking ball"));
    if (this->needsStreetConnection && !this->HasStreetConnection()) {
        return xString(Localize("Needs street connection!"));
    }
    if (this->IsStockOutFull()) return xString(Localize("StockOut is full! Production stoped."));
    if (this->GetBaseProductivity() <= 0.0f) return xString(Localize("Base productivity is 0% ! Can't work!"));
    if (!this->missing.IsEmpty() || !this->unfetched.IsEmpty()) {
        xString line(Localize("Needs"));
        line.Append(" ");
        bool first = true;
        auto item = [&](const xString& s) {
            if (!first) line.Append(", ");
            line.Append(s);
            first = false;
        };
        // Example: 4 wood missing, and tools with need 2 and stock 0 unfetched but not missing,
        // read "Needs 4 Wood, 2 Tools!".
        xArray<Product> missingProducts = this->GetMissingProducts();
        for (int i = 0; i < missingProducts.Size(); i++) {
            xString s;
            s.AppendInt(missingProducts[i].GetQuantity());
            s.Append(" ");
            s.Append(missingProducts[i].GetDisplayName());
            item(s);
        }
        // An input that no channel offers is named with what it lacks, as
        // the missing ones are; one that is already named as missing is
        // not named twice.
        for (int k = 0; k < this->unfetched.Size(); k++) {
            const int i = this->unfetched[k];
            bool named = false;
            for (int m = 0; m < this->missing.Size(); m++) named |= (this->missing[m] == i);
            if (named) continue;
            xString s;
            // At least 1 is named even when the stock already meets the need.
            s.AppendInt(std::max(1, this->incoming[i].GetQuantity() - this->stockIn[i].GetQuantity()));
            s.Append(" ");
            s.Append(this->incoming[i].GetDisplayName());
            item(s);
        }
        line.Append("!");
        return line;
    }
    return xString(Localize(this->GetProductivity() > 0.0f ? "working" : "Production stopped!"));
}

xString Building::KindTitleLine()
{
    xString line(this->GetLocalizedName());
    line.Append("\n");
    return line;
}

xString Building::KindInputInfoLine()
{
    xString text;
    const int n = this->incoming.Size();
    // Only producing buildings with inputs get the line. Three inputs read "Needs A, B and C", and
    // two read "Needs A and B".
    if (!this->Producing() || (0 == n)) return text;
    text.Append("* ");
    text.Append(Localize("Needs"));
    text.Append(" ");
    for (int i = 0; i < n; i++) {
        if (i > 0) {
            if (i == n - 1) {
                text.Append(" ");
                text.Append(Localize("and"));
                text.Append(" ");
            } else {
                text.Append(", ");
            }
        }
        text.Append(this->incoming[i].GetDisplayName());
    }
    text.Append("\n");
    return text;
}

xString Building::KindProductivityInfoLine()
{
    xString line("* ");
    // Productivity is a fraction, shown as a percentage rounded half up.
    line.Append(PercentText(RoundHalfUp(this->GetProductivity() * 100.0)));
    line.Append(" ");
    line.Append(Localize("productivity"));
    line.Append("\n");
    return line;
}
