#ifndef SCHOLIX_FETCHWALK_H
#define SCHOLIX_FETCHWALK_H
//------------------------------------------------------------------------------
//  FetchWalk: the unit-by-unit fetch of a day's distribution pass. Scarce
//  offers are shared one unit per building and turn: in each round every
//  building still in the walk takes one unit of each input it still needs
//  from the first of its street channels that offers one, and a building
//  leaves the walk after a turn that did not leave it taking and wanting
//  more.
//
//  A building's turn used to be a virtual call that looked up its gate,
//  its inputs, its channels and their entries again each round; a pass of
//  a town moves thousands of units. The walk writes down once per pass
//  what a turn needs (the stock to fill, how far, and the channel entries
//  to take from, in the building's channel order) and then moves the units
//  on these records. The rounds, their order and every unit go where the
//  building's own turn would put them: a turn reads the stocks and entries
//  themselves, not copies, so two records of one building stay in step.
//
//  A record has three kinds of slots, looked at in this order: checks (a
//  recording fetch takes nothing in a turn where an empty input has no
//  channel offering a unit, and records those inputs as unfetched), needs
//  (an input filled up to a target) and market stock (filled while the
//  market still wants more at its transport rate; only in a turn whose
//  needs took nothing more to want). Entry pointers stay valid for the
//  pass: nothing is put into a channel while its units are fetched.
//------------------------------------------------------------------------------
#include "util/xarray.h"
#include "scholix/economy/product.h"

class ProductDistributionChannel;
class Building;

// A building's street channels in its order, as plain pointers.
struct ChannelSpan {
    ProductDistributionChannel* const* begin;
    int size;
};

class FetchWalk {
public:
    FetchWalk();

    // Empties the walk for the next pass; the storage stays.
    void Reset();

    // Starts the record of a building's turn; its slots follow, then End.
    // Begin and End run for every building of every pass: inline.
    void Begin()
    {
        x_assert(!this->open);
        this->current.recorder = nullptr;
        this->current.firstSlot = this->slots.Size();
        this->current.numChecks = 0;
        this->current.numNeeds = 0;
        this->current.numMarket = 0;
        this->open = true;
    }
    // Makes the turn a recording one: it first empties the building's
    // unfetched inputs and checks the inputs added by AddCheck.
    void RecordUnfetched(Building* b);
    // A check of input `index`: while its stock is empty, one of the
    // channels must offer a unit of it.
    // A stock that holds a unit keeps it (the stocks only grow during a
    // pass), so its check always passes and is left out.
    void AddCheck(int index, Product& stock, ChannelSpan channels)
    {
        if (stock.GetQuantity() < 1) this->AddCheckSlot(index, stock, channels);
    }
    // A need: fills `stock` one unit a turn up to `target` from the
    // channels' entries of its type.
    // A need already met stays met and is left out.
    void AddNeed(Product& stock, int target, ChannelSpan channels)
    {
        if (stock.GetQuantity() < target) this->AddNeedSlot(stock, target, channels);
    }
    // Market stock: takes one unit a turn while Want(size, quantity, rate)
    // is above 0.
    void AddMarketStock(Product& entry, int size, float rate, ChannelSpan channels);
    // Keeps the record only when it has a slot: a building with nothing
    // to take leaves the walk after its first turn without changing a thing.
    void End()
    {
        x_assert(this->open);
        this->open = false;
        const Record& r = this->current;
        if (r.numChecks + r.numNeeds + r.numMarket > 0) {
            this->KeepRecord();
        } else if (r.recorder) {
            this->ClearUnfetched(r.recorder);
        }
    }

    // How much a market still wants of a stock entry: half up of (stock
    // size - quantity) times the transport rate.
    static int Want(int size, int quantity, float rate);

    // Runs the rounds until no record stays.
    void Run();
    // One turn of record k; true when the building stays in the walk.
    bool Turn(int k);
    int Size() const { return this->records.Size(); }

private:
    struct Slot {
        Product* stock;
        // Checks: the input's index; needs: the target; market stock: the
        // stock size.
        int target;
        float rate;
        int firstEntry;
        int numEntries;
    };
    struct Record {
        Building* recorder;
        int firstSlot;
        int numChecks;
        int numNeeds;
        int numMarket;
    };
    enum SlotKind { Check, Need, MarketStock };

    // A stock the recording fetch checks (index: its input), and a need
    // the walk fills up to its target; a need no channel carries is left
    // out, since it could never take a unit.
    void AddCheckSlot(int index, Product& stock, ChannelSpan channels);
    void AddNeedSlot(Product& stock, int target, ChannelSpan channels);
    // Appends the slot's channel entries; false when there are none.
    bool AddEntries(int type, ChannelSpan channels);
    void AddSlot(Product& stock, int target, float rate, SlotKind kind, int firstEntry);
    // End's two outcomes: the record kept, or a recording one without
    // slots emptying the building's unfetched inputs at once (no other
    // turn reads or writes them).
    void KeepRecord();
    static void ClearUnfetched(Building* b);
    // Whether one of the slot's entries offers a unit.
    bool Offered(const Slot& s) const;
    // Takes a unit from the first of the slot's entries that has one.
    bool TakeUnit(const Slot& s);

    xArray<Record> records;
    xArray<Slot> slots;
    xArray<Product*> entries;
    xArray<int> order;
    Record current;
    bool open;
};

#endif
