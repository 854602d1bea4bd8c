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
//  a town moves thousands of units. The walk writes down what a turn needs
//  (the stock to fill, the need it is filled to, and the channel entries
//  to take from, in the building's channel order) and then moves the units
//  on these records. The rounds, their order and every unit go where the
//  building's own turn would put them: a turn reads the stocks, needs,
//  rates and entries themselves, not copies, so two records of one
//  building stay in step, and the records of a day's pass serve the same
//  pass of the next days until the town's layout changes. Whatever a turn
//  can read (a gate, a need already met, a market wanting nothing) is left
//  to the turn: the records do not depend on the stocks of the moment.
//
//  A record has three kinds of slots, looked at in this order: checks (a
//  recording fetch takes nothing in a turn where an empty input has no
//  channel offering a unit, and records those inputs as unfetched), needs
//  (an input filled up to a target) and market stock (filled while the
//  market still wants more at its transport rate; only in a turn whose
//  needs took nothing more to want). Entry pointers stay valid while no
//  entry is added to a channel, which moves the layout serial.
//------------------------------------------------------------------------------
#include "util/xarray.h"
#include "scholix/economy/product.h"
#include <vector>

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

    // Empties the walk for new records; the storage stays.
    void Reset();

    // Starts the record of a building's turn; its slots follow, then End.
    // `gated`: the building whose gate (Building::Gate, asked as the walk
    // starts) opens its checks and needs; null: always open. Begin and
    // End run for every building of every recorded pass: inline.
    void Begin(Building* gated = nullptr)
    {
        x_assert(!this->open);
        this->current.gated = gated;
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
    void AddCheck(int index, Product& stock, ChannelSpan channels);
    // A need: fills `stock` one unit a turn up to `factor` times the
    // quantity of `need` (read at each turn) from the channels' entries of
    // its type. A need no channel carries is left out: it could never take
    // a unit.
    void AddNeed(Product& stock, const Product& need, int factor, ChannelSpan channels);
    // Market stock: takes one unit a turn while the rate is above 0 and
    // Want(*size, quantity, *rate) is above 0; both are read at each turn.
    void AddMarketStock(Product& entry, const int* size, const float* rate, ChannelSpan channels);
    // Keeps the record unless it can never change a thing.
    void End()
    {
        x_assert(this->open);
        this->open = false;
        this->sealed = false;
        const Record& r = this->current;
        if (r.recorder || (r.numChecks + r.numNeeds + r.numMarket > 0)) this->KeepRecord();
    }

    // How much a market still wants of a stock entry: half up of (stock
    // size - quantity) times the transport rate.
    static int Want(int size, int quantity, float rate);

    // Asks the gates, then runs the rounds until no record stays. The
    // records stay as they are: the walk may run again while nothing its
    // records point to has moved (see LayoutSerial).
    void Run();
    // Asks the gate of record 0 and gives it one turn; false without a
    // record.
    bool TurnOnce();
    int Size() const { return this->records.Size(); }

    // Counts every change that can make a kept walk's records wrong: a
    // building made or destroyed, an input added, a building's channels
    // changed, a channel released, an entry added to a channel's list.
    // Stocks, needs, rates and gates are read as the walk runs and need
    // no new records.
    static void LayoutChanged() { layoutSerial++; }
    static unsigned long long LayoutSerial() { return layoutSerial; }

private:
    struct Slot {
        Product* stock;
        // Checks: the input's index; needs: the factor of the need's
        // quantity.
        int target;
        int firstEntry;
        int numEntries;
        // The entries as pointers, once the records are sealed.
        Product* const* entriesBegin;
        Product* const* entriesEnd;
        // Needs: the need; market stock: the stock size and the rate.
        const Product* need;
        const int* size;
        const float* rate;
    };
    struct Record {
        Building* gated;
        Building* recorder;
        int firstSlot;
        int numChecks;
        int numNeeds;
        int numMarket;
        // Where each kind's slots begin and the last ends, once the
        // records are sealed.
        const Slot* checks;
        const Slot* needs;
        const Slot* market;
        const Slot* end;
    };
    enum SlotKind { Check, Need, MarketStock };

    // Appends the slot's channel entries; false when there are none.
    bool AddEntries(int type, ChannelSpan channels);
    Slot& AddSlot(Product& stock, SlotKind kind, int firstEntry);
    void KeepRecord();
    // Whether one of the slot's entries offers a unit.
    bool Offered(const Slot& s) const;
    // Takes a unit from the first of the slot's entries that has one.
    bool TakeUnit(const Slot& s);
    // One turn of record k, whose gate is open or not; true when the
    // building stays in the walk.
    bool Turn(int k, bool gateOpen);
    // Whether record k's gate is open, for the run that starts.
    bool OpenGate(int k);
    // Turns the records' indices into pointers once no record is added
    // any more: the turns read them many times.
    void Seal();
    // Hands the market units of the walk to the statistics.
    void CountMarketUnits();

    xArray<Record> records;
    xArray<Slot> slots;
    xArray<Product*> entries;
    // The records still in the run: twice the record's index, plus 1
    // when its gate is open.
    std::vector<int> order;
    Record current;
    bool open;
    bool sealed = false;
    // The units each product's markets took in the walk, not yet counted.
    int marketUnits[Product::NumProducts] = {};
    static unsigned long long layoutSerial;
};

#endif
