//------------------------------------------------------------------------------
//  FetchWalk
//------------------------------------------------------------------------------
#include "scholix/network/fetchwalk.h"
#include "scholix/network/productdistributionchannel.h"
#include "scholix/economy/statisticmanager.h"
#include "scholix/buildings/building.h"
#include "buildings/kindtext.h"

FetchWalk::FetchWalk() : records(0, 256), slots(0, 256), entries(0, 256), order(0, 256), current(), open(false)
{
}

void FetchWalk::Reset()
{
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

inline void FetchWalk::AddSlot(Product& stock, int target, float rate, SlotKind kind, int firstEntry)
{
    x_assert(this->open);
    // Filled in place: a slot built aside field by field and copied in
    // whole is read back before its stores have landed, which stalls the
    // walk's set-up.
    Slot& s = this->slots.Append(Slot{});
    s.stock = &stock;
    s.target = target;
    s.rate = rate;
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
}

void FetchWalk::AddCheckSlot(int index, Product& stock, ChannelSpan channels)
{
    x_assert(this->current.recorder);
    const int first = this->entries.Size();
    this->AddEntries(stock.GetType(), channels);
    this->AddSlot(stock, index, 0.0f, Check, first);
}

void FetchWalk::AddNeedSlot(Product& stock, int target, ChannelSpan channels)
{
    const int first = this->entries.Size();
    // No channel carries the type: the need could never take a unit.
    if (this->AddEntries(stock.GetType(), channels)) this->AddSlot(stock, target, 0.0f, Need, first);
}

void FetchWalk::AddMarketStock(Product& entry, int size, float rate,
                               ChannelSpan channels)
{
    // The want only falls as the stock grows.
    if (Want(size, entry.GetQuantity(), rate) <= 0) return;
    const int first = this->entries.Size();
    if (this->AddEntries(entry.GetType(), channels)) this->AddSlot(entry, size, rate, MarketStock, first);
}

void FetchWalk::KeepRecord()
{
    const Record& r = this->current;
    // Field by field, for the same reason as a slot.
    Record& kept = this->records.Append(Record{});
    kept.recorder = r.recorder;
    kept.firstSlot = r.firstSlot;
    kept.numChecks = r.numChecks;
    kept.numNeeds = r.numNeeds;
    kept.numMarket = r.numMarket;
}

// A record without slots leaves the walk after its first turn. A
// recording one empties the unfetched inputs there; no other turn reads
// or writes them, so they are emptied now.
void FetchWalk::ClearUnfetched(Building* b)
{
    b->unfetched.Clear();
}

int FetchWalk::Want(int size, int quantity, float rate)
{
    return kind::RoundHalfUp((float)(size - quantity) * rate);
}

// The rounds move thousands of units a day: the records are read through
// plain pointers.
inline bool FetchWalk::Offered(const Slot& s) const
{
    Product* const* e = this->entries.Begin() + s.firstEntry;
    Product* const* const end = e + s.numEntries;
    for (; e != end; ++e) {
        if ((*e)->GetQuantity() > 0) return true;
    }
    return false;
}

inline bool FetchWalk::TakeUnit(const Slot& s)
{
    Product* const* e = this->entries.Begin() + s.firstEntry;
    Product* const* const end = e + s.numEntries;
    for (; e != end; ++e) {
        const int available = (*e)->GetQuantity();
        if (available <= 0) continue;
        (*e)->SetQuantity(available - 1);
        s.stock->SetQuantity(s.stock->GetQuantity() + 1);
        return true;
    }
    return false;
}

bool FetchWalk::Turn(int k)
{
    x_assert((k >= 0) && (k < this->records.Size()));
    const Record& r = this->records.Begin()[k];
    const Slot* s = this->slots.Begin() + r.firstSlot;
    if (r.recorder) {
        r.recorder->unfetched.Clear();
        bool offered = true;
        for (const Slot* const end = s + r.numChecks; s != end; ++s) {
            if ((s->stock->GetQuantity() >= 1) || this->Offered(*s)) continue;
            offered = false;
            r.recorder->unfetched.Append(s->target);
        }
        if (!offered) return false;
    }
    const Slot* const needsEnd = s + r.numNeeds;
    bool more = false;
    for (; s != needsEnd; ++s) {
        const int open = s->target - s->stock->GetQuantity();
        if ((open > 0) && this->TakeUnit(*s)) {
            Structure::EconomyChanged();
            if (open - 1 > 0) more = true;
        }
    }
    if (more) return true;
    for (const Slot* const end = needsEnd + r.numMarket; s != end; ++s) {
        const int want = Want(s->target, s->stock->GetQuantity(), s->rate);
        if (want <= 0) continue;
        if (!this->TakeUnit(*s)) continue;
        Product unit(s->stock->GetType());
        unit.SetQuantity(1);
        StatisticManager::Instance()->AddProducedProduct(unit);
        if (want - 1 > 0) more = true;
    }
    return more;
}

void FetchWalk::Run()
{
    x_assert(!this->open);
    this->order.Reset();
    for (int k = 0; k < this->records.Size(); k++) this->order.Append(k);
    int* order = this->order.Begin();
    int n = this->order.Size();
    while (n > 0) {
        int kept = 0;
        for (int i = 0; i < n; i++) {
            const int k = order[i];
            if (this->Turn(k)) order[kept++] = k;
        }
        n = kept;
    }
}
