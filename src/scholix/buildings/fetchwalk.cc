//------------------------------------------------------------------------------
//  FetchWalk
//------------------------------------------------------------------------------
#include "scholix/economy/saturate.h"
#include "scholix/buildings/fetchwalk.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/buildings/building.h"
#include "buildings/kindtext.h"

unsigned long long FetchWalk::layoutSerial = 0;

FetchWalk::FetchWalk()
    : records(0, 256), slots(0, 256), entries(0, 256), current(), open(false)
{
}

void FetchWalk::Reset()
{
    this->sealed = false;
    this->records.Reset();
    this->slots.Reset();
    this->entries.Reset();
    this->open = false;
}

void FetchWalk::RecordUnfetched(Building* b)
{
    x_assert(this->open && b);
    this->current.recorder = b;
}

inline bool FetchWalk::AddEntries(int type, ChannelSpan channels)
{
    const int first = this->entries.Size();
    ProductDistributionChannel* const* c = channels.begin;
    for (ProductDistributionChannel* const* const end = c + channels.size; c != end; ++c) {
        Product* e = (*c)->FindProduct(type);
        if (e) this->entries.Append(e);
    }
    return this->entries.Size() > first;
}

inline FetchWalk::Slot& FetchWalk::AddSlot(Product& stock, SlotKind kind, int firstEntry)
{
    x_assert(this->open);
    // Filled in place: a slot built aside field by field and copied in
    // whole is read back before its stores have landed, which stalls the
    // walk's set-up.
    Slot& s = this->slots.Append(Slot{});
    s.stock = &stock;
    s.firstEntry = firstEntry;
    s.numEntries = this->entries.Size() - firstEntry;
    // A turn looks at the kinds in this order, so they are added so.
    Record& r = this->current;
    switch (kind) {
    case Check:
        x_assert(0 == r.numNeeds + r.numMarket);
        r.numChecks++;
        break;
    case Need:
        x_assert(0 == r.numMarket);
        r.numNeeds++;
        break;
    case MarketStock:
        r.numMarket++;
        break;
    }
    return s;
}

void FetchWalk::AddCheck(int index, Product& stock, ChannelSpan channels)
{
    x_assert(this->current.recorder);
    const int first = this->entries.Size();
    this->AddEntries(stock.GetType(), channels);
    this->AddSlot(stock, Check, first).target = index;
}

void FetchWalk::AddNeed(Product& stock, const Product& need, int factor, ChannelSpan channels)
{
    const int first = this->entries.Size();
    if (!this->AddEntries(stock.GetType(), channels)) return;
    Slot& s = this->AddSlot(stock, Need, first);
    s.target = factor;
    s.need = &need;
}

void FetchWalk::AddMarketStock(Product& entry, const int* size, const float* rate, ChannelSpan channels)
{
    x_assert(size && rate);
    const int first = this->entries.Size();
    if (!this->AddEntries(entry.GetType(), channels)) return;
    Slot& s = this->AddSlot(entry, MarketStock, first);
    s.size = size;
    s.rate = rate;
}

void FetchWalk::KeepRecord()
{
    const Record& r = this->current;
    // Field by field, for the same reason as a slot.
    Record& kept = this->records.Append(Record{});
    kept.gated = r.gated;
    kept.recorder = r.recorder;
    kept.firstSlot = r.firstSlot;
    kept.numChecks = r.numChecks;
    kept.numNeeds = r.numNeeds;
    kept.numMarket = r.numMarket;
}

// Inline for the rounds, which ask it at every market turn.
static inline int MarketWant(int size, int quantity, float rate)
{
    return kind::RoundHalfUp((float)(size - quantity) * rate);
}

int FetchWalk::Want(int size, int quantity, float rate)
{
    return MarketWant(size, quantity, rate);
}

// The rounds move thousands of units a day: the records are read through
// plain pointers.
inline bool FetchWalk::Offered(const Slot& s) const
{
    for (Product* const* e = s.entriesBegin; e != s.entriesEnd; ++e) {
        if ((*e)->GetQuantity() > 0) return true;
    }
    return false;
}

inline bool FetchWalk::TakeUnit(const Slot& s)
{
    for (Product* const* e = s.entriesBegin; e != s.entriesEnd; ++e) {
        const int available = (*e)->GetQuantity();
        if (available <= 0) continue;
        (*e)->SetQuantity(available - 1);
        s.stock->SetQuantity(x_satadd(s.stock->GetQuantity(), 1, Product::MaxStock));
        return true;
    }
    return false;
}

// A closed gate takes nothing and records nothing; the gate does not move
// while the walk runs (it moves no building's output and no productivity).
inline bool FetchWalk::OpenGate(int k)
{
    Building* b = this->records.Begin()[k].gated;
    return !b || b->Gate();
}

// Each kind reads what it skips at the turn: a check whose stock holds a
// unit passes (the stocks only grow during a walk), a need already met
// and a market wanting nothing take nothing.
// Inlined into the rounds even where the compiler would not: the call
// cost as much as the turn of a building that wants nothing.
__attribute__((always_inline)) inline bool FetchWalk::Turn(int k, bool gateOpen)
{
    const Record& r = this->records.Begin()[k];
    const Slot* const checks = r.checks;
    const Slot* const needs = r.needs;
    const Slot* const market = r.market;
    bool more = false;
    if (gateOpen) {
        if (r.recorder) {
            r.recorder->unfetched.Clear();
            bool offered = true;
            for (const Slot* s = checks; s != needs; ++s) {
                if ((s->stock->GetQuantity() >= 1) || this->Offered(*s)) continue;
                offered = false;
                r.recorder->unfetched.Append(s->target);
            }
            if (!offered) return false;
        }
        for (const Slot* s = needs; s != market; ++s) {
            const int open = s->target * s->need->GetQuantity() - s->stock->GetQuantity();
            if ((open > 0) && this->TakeUnit(*s)) {
                Structure::EconomyChanged();
                if (open - 1 > 0) more = true;
            }
        }
        if (more) return true;
    }
    for (const Slot *s = market, *const end = r.end; s != end; ++s) {
        const float rate = *s->rate;
        if (rate <= 0.0f) continue;
        const int want = MarketWant(*s->size, s->stock->GetQuantity(), rate);
        if (want <= 0) continue;
        if (!this->TakeUnit(*s)) continue;
        int& units = this->marketUnits[s->stock->GetType()];
        units = x_satadd(units, 1);
        if (want - 1 > 0) more = true;
    }
    return more;
}

void FetchWalk::Seal()
{
    Slot* const slots = this->slots.Begin();
    for (int k = 0; k < this->records.Size(); k++) {
        Record& r = this->records.Begin()[k];
        r.checks = slots + r.firstSlot;
        r.needs = r.checks + r.numChecks;
        r.market = r.needs + r.numNeeds;
        r.end = r.market + r.numMarket;
    }
    Product* const* const entries = this->entries.Begin();
    for (int i = 0; i < this->slots.Size(); i++) {
        Slot& s = slots[i];
        s.entriesBegin = entries + s.firstEntry;
        s.entriesEnd = s.entriesBegin + s.numEntries;
    }
    this->sealed = true;
}

// The units the markets took count as produced. The statistics add them
// up by product type, so one sum of each type at the end of a walk leaves
// them as a unit at a time would.
void FetchWalk::CountMarketUnits()
{
    for (int t = 0; t < Product::NumProducts; t++) {
        if (0 == this->marketUnits[t]) continue;
        Product units(t);
        units.SetQuantity(this->marketUnits[t]);
        this->marketUnits[t] = 0;
        StatisticManager::Instance()->AddProducedProduct(units);
    }
}

void FetchWalk::Run()
{
    x_assert(!this->open);
    if (!this->sealed) this->Seal();
    const int n = this->records.Size();
    this->order.resize(n);
    int* order = this->order.data();
    int left = 0;
    for (int k = 0; k < n; k++) {
        const bool gate = this->OpenGate(k);
        // A closed record without market stock has nothing to do.
        if (gate || (this->records.Begin()[k].numMarket > 0)) order[left++] = 2 * k + (gate ? 1 : 0);
    }
    while (left > 0) {
        int kept = 0;
        for (int i = 0; i < left; i++) {
            const int turn = order[i];
            if (this->Turn(turn >> 1, 0 != (turn & 1))) order[kept++] = turn;
        }
        left = kept;
    }
    this->CountMarketUnits();
}

bool FetchWalk::TurnOnce()
{
    x_assert(!this->open);
    if (0 == this->records.Size()) return false;
    if (!this->sealed) this->Seal();
    const bool more = this->Turn(0, this->OpenGate(0));
    this->CountMarketUnits();
    return more;
}
