#ifndef SCHOLIX_BUILDING_H
#define SCHOLIX_BUILDING_H
//------------------------------------------------------------------------------
//  Building (class "building"): the structure that takes part in the
//  economy. It needs incoming products (workers, power and water, the basic
//  supply, and goods), holds what it received in its stock-in, makes one
//  outgoing product that it holds in its stock-out, and trades through the
//  distribution channels of the street and track networks beside it.
//
//  Each game day the economy calls its distribution operations over groups
//  of buildings: requests, offers, fetches, production and the work state;
//  and its daily update: strikes, fires, power outages, and the end of the
//  day's basic supply (it lasts one day; goods stay in stock).
//
//  The plain class is used for decorations: its daily update only resets
//  the basic supply, and producing is fatal. The building kinds (consumer,
//  producer, provider, contaminated area and those derived from them)
//  settle what production does.
//------------------------------------------------------------------------------
#include "scholix/buildings/structure.h"
#include "scholix/economy/product.h"
#include "scholix/economy/gametimestamp.h"
#include "util/xfixedarray.h"
#include "scholix/buildings/fetchwalk.h"
#include <vector>

class ProductDistributionChannel;

class Building : public Structure {
    // A recording turn of the walk keeps the unfetched inputs up to date.
    friend class FetchWalk;

public:
    // A die of n sides: a throw is rand() % n + 1; the event happens when
    // the throw equals n.
    struct Die {
        Die() : sides(6), lastThrow(1) {}
        // Throws a die of n sides (n above 0); true on the highest face.
        bool Throw(int n);
        int sides;
        int lastThrow;
    };

    enum {
        // A fire can start only above this many fire points.
        FireThreshold = 4000,
        // Fires, strikes and power outages end after more than this many
        // days.
        IncidentDays = 60,
        // Fire points grow each day up to this, the most a saved game's
        // fire line accepts.
        MaxFirePoints = 1073741823,
    };

    // The most production a building carries towards its next batch, and
    // a saved game's line of it accepts: a batch waiting for its goods
    // keeps what ran beyond it up to this, so that the status window's
    // percentage of it is still a figure.
    static constexpr float MaxProductionAmount = 1e6f;

    Building();
    virtual bool SaveCmds(xPersistServer* ps) override;
    // As Structure::CopyTemplateValues, with the building's block; each
    // building class that writes values of its own copies them too. t is
    // of this object's class.
    virtual bool CopyTemplateValues(const Building& t);
    virtual ~Building();

    virtual void SetState(int newState) override;
    virtual void PublishWatchers() override;
    virtual void ConnectToChannels() override;
    virtual void OnGridAreaChanged() override;
    virtual xString GetIdleInfo(vector4& color) override;
    virtual xString GetTaskInfoLine(vector4& color) override;
    virtual xString GetMaintenanceInfoLine() override;
    virtual xString GetProductivityInfluenceLine() override;
    virtual xString GetLivingQualityInfluenceLine() override;

    // Posts the open needs of the masked inputs to every street channel.
    virtual void RequestProducts(int mask);
    // Puts the stock-out into the street channels that requested it.
    virtual void OfferProducts();
    // Takes masked inputs from the street channels; flags 1 (one unit of
    // each, no pre-check), 2 (one unit, recording what no channel offers),
    // 4 (everything, only when every input can be covered). True exactly
    // when a single unit was taken and more of it is still needed.
    bool FetchProducts(int mask, int flags);
    // Writes down the building's turn of a unit fetch (flags 1, or 2 when
    // `recording`) over the masked inputs: the daily pass walks every
    // building's turns at once.
    virtual void AddFetchSlots(FetchWalk& walk, int mask, bool recording);
    // Whether a fetch with these flags is a unit fetch the walk makes.
    static bool WalkedFetch(int flags) { return (0 != (flags & 1)) || (2 == (flags & 6)); }
    // The quantity produced today; fatal on the plain class.
    virtual int ProduceProducts();
    // Working or Idle; sets `operating`.
    virtual int ComputeWorkState();
    virtual float GetInfluenceProductivity() { return this->influenceProductivity; }
    virtual float GetGroundProductivity() { return this->groundProductivity; }
    virtual bool Operating() { return this->operating; }
    // A loaded game restores what the last work state computation found.
    void SetOperating(bool b) { this->operating = b; }
    virtual bool Producing() { return false; }
    // Appends to the brush name, which starts empty.
    virtual void SetWindowBrush(const char* text);
    virtual xString GetWindowBrush() { return this->windowBrush; }
    virtual int GetPriority() { return 0; }
    virtual void DailyUpdate();
    virtual void RecomputeInfluences();
    // Between these two calls the base productivity of every building
    // stays as it is (the day's passes move, make and sell products; they
    // change no ground, influence or bonus), and it is worked out once per
    // building.
    static void BeginDayPasses();
    static void EndDayPasses();
    // A channel goes away: every building copies its street channels anew.
    static void ChannelReleased();
    virtual xString GetStatusLine();
    // The player's name of the building: its specialization's, or for
    // scenery without one (trees, rocks) its template's, whose resource
    // name is then its locale identifier.
    const char* GetLocalizedName() const;
    // Scenery (plain buildings) and contaminated areas take no part in the
    // economy: the wrecking ball is all a player can do with them, and
    // their status line says so instead of asking for a street.
    virtual bool IsClearedByWrecking() const;
    // Trees and rocks: buildings of the plain class. Unlike a contaminated
    // area they harm nothing, so their status is no call to act.
    bool IsScenery() const { return this->GetClass() == this->buildingClass; }

    // Bits (1 << type) of workers, power and water.
    static const int BasicSupplyMask = 7;
    static bool IsBasicSupply(int type) { return (type >= 0) && (type <= 2); }

    // products and stocks
    void AddIncomingProduct(const Product& v);
    bool HasIncomingProduct(int type) const { return this->FindIncoming(type) >= 0; }
    int GetNumIncomingProducts() const { return this->incoming.Size(); }
    // Read inline: the daily demand adds up every input of every building.
    const Product& GetIncomingProduct(int i) const
    {
        x_assert(this->incoming.Size() == this->stockIn.Size());
        return this->incoming[i];
    }
    // All inputs at once, for the loops over every building of a day.
    const Product* GetIncomingProducts() const { return this->incoming.Begin(); }
    const Product& GetStockIn(int i) const;
    void SetIncomingProductQuantity(int type, int v);
    void SetStockInQuantity(int type, int v);
    void SetStockOutQuantity(int v);
    const Product& GetStockOut() const { return this->stockOut; }
    void SetOutgoingProduct(const Product& v);
    // Which of the economy's building groups the building belongs to, as
    // the infrastructure worked it out (-1: not yet). The groups follow
    // from the class, which never changes, and the outgoing product, whose
    // setter forgets them.
    int GetEconomyGroups() const { return this->economyGroups; }
    // IsA for the daily counts, which ask every building about the same
    // class day after day: the last answer is kept with the class asked
    // and the building's own class.
    bool IsKindOf(const xClass* cl) const
    {
        if ((cl != this->kindAsked) || (this->GetClass() != this->kindOwnClass)) {
            this->kindAnswer = this->IsA(cl);
            this->kindAsked = cl;
            this->kindOwnClass = this->GetClass();
        }
        return this->kindAnswer;
    }
    void SetEconomyGroups(int v) { this->economyGroups = v; }
    const Product& GetOutgoingProduct() const { return this->outgoing; }
    bool HasOutgoingProduct() const { return Product::InvalidType != this->outgoing.GetType(); }
    bool IsStockOutFull() const
    {
        if (!this->HasOutgoingProduct() || IsBasicSupply(this->outgoing.GetType())) return false;
        return this->stockOut.GetQuantity() >= 2 * this->outgoing.GetQuantity();
    }
    // The index is set where the input is appended and the inputs never
    // shrink: read without a bounds check, every frame of a count.
    int CountWorkers() const
    {
        return (this->workersIndex < 0) ? 0 : this->stockIn.Begin()[this->workersIndex].GetQuantity();
    }
    int CountWorkersNeeded() const
    {
        return (this->workersIndex < 0) ? 0 : this->incoming.Begin()[this->workersIndex].GetQuantity();
    }
    int CountPeakWorkersNeeded() const;
    int CountMissingProducts() const { return this->missing.Size(); }
    int CountUnfetchedProducts() const { return this->unfetched.Size(); }
    xArray<Product> GetMissingProducts() const;
    xArray<Product> GetUnfetchedProducts() const;

    // channels (type Ground::Street or Ground::Track)
    void AddChannel(int type, ProductDistributionChannel* v);
    bool HasChannel(int type, ProductDistributionChannel* v) const;
    int GetNumChannels(int type) const { return this->channel[type].Size(); }
    ProductDistributionChannel* GetChannel(int type, int i) const;
    bool HasStreetConnection() const { return this->GetNumChannels(0) > 0; }
    void SetNeedsStreetConnection(bool b) { this->needsStreetConnection = b; }
    bool GetNeedsStreetConnection() const { return this->needsStreetConnection; }

    // productivity
    void SetGroundProductivity(float v) { this->groundProductivity = v; }
    void SetProductivityBonus(int v);
    int GetOwnProductivityBonus() const { return this->productivityBonus; }
    float GetProductivityBonus();
    float GetSupplyFactor() const;
    // Asked several times a day per building: within the day's passes the
    // figure worked out first is kept.
    float GetBaseProductivity()
    {
        if ((0 != daySerialNow) && (this->daySerial == daySerialNow)) return this->dayBaseProductivity;
        return this->WorkOutBaseProductivity();
    }
    float GetProductivity();
    float GetProductionRate();

    // production state (kinds and saved games)
    void SetProductionAmount(float v) { this->productionAmount = v; }
    float GetProductionAmount() const { return this->productionAmount; }
    void SetProductionRunning(bool b) { this->productionRunning = b; }
    bool IsProductionRunning() const { return this->productionRunning; }

    // fire, strike and power outage
    void SetFirePoints(int v);
    void SetFirePoints(int v, bool burning, const GameTimeStamp& date);
    int GetFirePoints() const { return this->firePoints; }
    void SetStrikeActive(bool on, const GameTimeStamp& date);
    void SetPowerOutActive(bool on, const GameTimeStamp& date);
    bool Burning() const { return this->burning; }
    // How many buildings burn (0 lets the day skip looking for fires).
    static int CountBurning() { return numBurning; }
    bool StrikeActive() const { return this->strikeActive; }
    bool PowerOutActive() const { return this->powerOutActive; }
    const GameTimeStamp& GetFireStart() const { return this->fireStart; }
    const GameTimeStamp& GetStrikeStart() const { return this->strikeStart; }
    const GameTimeStamp& GetPowerOutStart() const { return this->powerOutStart; }
    void SetFlammable(bool b) { this->flammable = b; }
    bool IsFlammable() const { return this->flammable; }
    const Die& GetDie() const { return this->die; }
    AudioObject& GetStrikeSound() { return this->strikeSound; }
    AudioObject& GetFireSound() { return this->fireSound; }

    // tasks
    void AddTask(const char* name);
    void RemoveTask(const char* name);
    bool HasTask(const char* name) const;
    int GetNumTasks() const { return this->taskQueue.Size(); }
    const xString& GetTask(int i) const { return this->taskQueue[i]; }

    // other settings
    void SetSold(bool b) { this->sold = b; }
    bool IsSold() const { return this->sold; }
    void SetSingleton(bool b) { this->singleton = b; }
    bool IsSingleton() const { return this->singleton; }
    void SetLastSaleTime(double t) { this->lastSaleTime = t; }
    double GetLastSaleTime() const { return this->lastSaleTime; }
    void SetAuraRange(float v);
    float GetAuraRange() const { return this->auraRange; }
    void SetAuraVisible(bool b) { this->auraVisible = b; }
    bool IsAuraVisible() const { return this->auraVisible; }

protected:
    // The same as plain pointers: the day's passes read them some ten
    // times a building, so they are copied into the building and kept
    // until its channels change or any channel is released.
    ChannelSpan StreetSpan()
    {
        if ((0 == this->streetSerial) || (this->streetReleases != releasedChannels)) this->KeepStreets();
        return ChannelSpan{(this->numStreets <= InlineStreets) ? this->streetsInline : this->streetsMore.data(),
                           this->numStreets};
    }
    // Consumes one batch of every incoming good (basic supply stays).
    void ConsumeBatch();
    // Whether the stock holds one batch of every incoming good. The day's
    // passes let only such a building work; a saved game may still call
    // one working whose stock it emptied.
    bool StockHoldsBatch() const;
    // The info lines the building kinds share: the specialization's name;
    // "* Needs" with the inputs' names joined by ", " and a final "and";
    // "* N% productivity".
    xString KindTitleLine();
    xString KindInputInfoLine();
    xString KindProductivityInfoLine();

private:
    int FindIncoming(int type) const;
    // How far input i may be filled today, and what of it is still open.
    // The basic supply lasts a day; goods are kept for two batches.
    static int FetchFactor(int type) { return IsBasicSupply(type) ? 1 : 2; }
    static int FetchTarget(const Product& in) { return FetchFactor(in.GetType()) * in.GetQuantity(); }
    // A stock above the target (a level or saved game may set one, an
    // upgrade may lower the need) needs nothing. Read inline: the request
    // pass asks it for every input of every building.
    int OpenNeed(int i) const
    {
        x_assert((i >= 0) && (i < this->incoming.Size()) && (i < this->stockIn.Size()));
        const int numNeeded = FetchTarget(this->incoming.Begin()[i]) - this->stockIn.Begin()[i].GetQuantity();
        return numNeeded > 0 ? numNeeded : 0;
    }
    // Requests and fetches run only when this holds. Asked of every
    // building in most of a day's passes: inline.
    bool Gate() { return !this->IsStockOutFull() && (this->GetBaseProductivity() > 0.0f); }
    bool CanFetchProducts(int mask, int flags);
    bool TakeProducts(int mask, int flags);
    void StrikeUpdate(const GameTimeStamp& today);
    void FireUpdate(const GameTimeStamp& today);
    void ConnectToTile(int z, int x);
    // Starts the sound at the building's position, or stops it.
    void Play(AudioObject& sound, bool on);

    xFixedArray<xArray<xRef<ProductDistributionChannel>>> channel;
    float groundProductivity;
    xArray<Product> incoming;
    // Where the workers are among the incoming products (-1: none): the
    // population counts them every frame.
    int workersIndex = -1;
    int economyGroups = -1;
    mutable const xClass* kindAsked = nullptr;
    mutable const xClass* kindOwnClass = nullptr;
    mutable bool kindAnswer = false;
    xArray<Product> stockIn;
    Product outgoing;
    Product stockOut;
    float productionAmount;
    // The base productivity worked out in the day's passes of `daySerial`
    // (0: none).
    float dayBaseProductivity = 0.0f;
    unsigned daySerial = 0;
    static unsigned daySerialNow;
    float WorkOutBaseProductivity();
    // The street channels of StreetSpan, kept while `streetSerial` is not 0
    // and no channel was released since (`streetReleases`); more than
    // InlineStreets go to streetsMore.
    void KeepStreets();
    enum { InlineStreets = 2 };
    ProductDistributionChannel* streetsInline[InlineStreets] = {nullptr, nullptr};
    int numStreets = 0;
    unsigned streetSerial = 0;
    unsigned long long streetReleases = 0;
    static unsigned long long releasedChannels;
    std::vector<ProductDistributionChannel*> streetsMore;
    static int numBurning;
    bool productionRunning;
    bool needsStreetConnection;
    xClass* buildingClass;
    bool operating;
    xArray<int> missing;
    xArray<int> unfetched;
    xArray<xString> taskQueue;
    bool sold;
    bool singleton;
    double lastSaleTime;
    float auraRange;
    bool auraVisible;
    xString windowBrush;
    bool burning;
    int firePoints;
    bool flammable;
    bool strikeActive;
    Die die;
    GameTimeStamp fireStart;
    GameTimeStamp strikeStart;
    GameTimeStamp powerOutStart;
    bool powerOutActive;
    AudioObject strikeSound;
    AudioObject fireSound;
    int productivityBonus;
    float influenceProductivity;
};

#endif
