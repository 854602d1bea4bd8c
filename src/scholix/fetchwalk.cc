//------------------------------------------------------------------------------
//  FetchWalk
//------------------------------------------------------------------------------
#include "scholix/fetchwalk.h"
#include "scholix/productdistributionchannel.h"
#include "scholix/statisticmanager.h"
#include "scholix/structure.h"
#include "kindtext.h"

// All four arrays start empty and grow in steps of 256; no record is open.
FetchWalk::FetchWalk() : records(0, 256), slots(0, 256), entries(0, 256), order(0, 256), current(), open(false)
{
}

// The order array is not cleared here, because Run rebuilds it before each use.
void FetchWalk::Reset()
{
    this->records.Reset();
    this->slots.Reset();
    this->entries.Reset();
    this->open = false;
}

// A record covers the slots appended between Begin and End, starting at the current end of the
// slot list; records cannot be nested.
void FetchWalk::Begin()
{
    x_assert(!this->open);
    this->current.firstNeed = this->slots.Size();
    this->current.numNeeds = 0;
    this->current.numMarket = 0;
    this->open = true;
}

// The slot's sources are the matching product entries of the channels, in channel order; TakeUnit
// drains them in that order.
void FetchWalk::AddSlot(Product& stock, int target, float rate, bool market,
                        const xArray<xRef<ProductDistributionChannel>>& channels)
{
    x_assert(this->open);
    const int first = this->entries.Size();
    for (int c = 0; c < channels.Size(); c++) {
        Product* e = channels[c]->FindProduct(stock.GetType());
        if (e) this->entries.Append(e);
    }
    // No channel carries the type: the slot could never take a unit.
    if (first == this->entries.Size()) return;
    Slot s;
    s.stock = &stock;
    s.target = target;
    s.rate = rate;
    s.firstEntry = first;
    s.numEntries = this->entries.Size() - first;
    this->slots.Append(s);
    // Market slots are counted after the needs; the assertion stops a need from following a market
    // slot in the same record.
    if (market) {
        this->current.numMarket++;
    } else {
        // The needs come first: a turn looks at the market stock after them.
        x_assert(0 == this->current.numMarket);
        this->current.numNeeds++;
    }
}

// A need adds a slot with rate 0, since Turn compares it with its target directly and never uses
// Want for it.
void FetchWalk::AddNeed(Product& stock, int target, const xArray<xRef<ProductDistributionChannel>>& channels)
{
    // A need already met stays met: the stocks only grow during a pass.
    if (stock.GetQuantity() >= target) return;
    this->AddSlot(stock, target, 0.0f, false, channels);
}

// A market stock whose want is already zero or less gets no slot.
void FetchWalk::AddMarketStock(Product& entry, int size, float rate,
                               const xArray<xRef<ProductDistributionChannel>>& channels)
{
    // The want only falls as the stock grows.
    if (Want(size, entry.GetQuantity(), rate) <= 0) return;
    this->AddSlot(entry, size, rate, true, channels);
}

// A record with no slot is dropped, so Turn never sees an empty record.
void FetchWalk::End()
{
    x_assert(this->open);
    this->open = false;
    if (this->current.numNeeds + this->current.numMarket > 0) this->records.Append(this->current);
}

// The missing amount scaled by the rate and rounded half up: size 10, quantity 4 and rate 0.5 give
// 3.
int FetchWalk::Want(int size, int quantity, float rate)
{
    return kind::RoundHalfUp((float)(size - quantity) * rate);
}

// The rounds move thousands of units a day: the records are read through
// plain pointers.
inline bool FetchWalk::TakeUnit(const Slot& s)
{
    // Moves one unit from the first source that still has stock to the slot's stock; it returns
    // false when every source is empty.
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

// One round for record k: each open need takes at most one unit. Market slots get their turn only
// in a round where no need can still take more, and each unit they take is counted as produced.
bool FetchWalk::Turn(int k)
{
    x_assert((k >= 0) && (k < this->records.Size()));
    const Record& r = this->records.Begin()[k];
    const Slot* s = this->slots.Begin() + r.firstNeed;
    const Slot* const needsEnd = s + r.numNeeds;
    bool more = false;
    for (; s != needsEnd; ++s) {
        const int open = s->target - s->stock->GetQuantity();
        x_assert(open >= 0);
        if ((open > 0) && this->TakeUnit(*s)) {
            Structure::EconomyChanged();
            // A need asks for another round only while it stays open after this unit; a need whose
            // sources ran dry asks for none.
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

// Round robin: each pass gives every record still asking for more one turn and compacts order in
// place. With records 0, 1 and 2, where only 0 and 2 return true, the next pass runs [0, 2]; Run
// ends when no record asks for more.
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
