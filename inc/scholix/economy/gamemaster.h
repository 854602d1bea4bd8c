#ifndef SCHOLIX_GAMEMASTER_H
#define SCHOLIX_GAMEMASTER_H
//------------------------------------------------------------------------------
//  GameMaster (class "gamemaster", one instance, "/game/game/master"): the
//  rules and tables of the economy that belong to no one building: the
//  global settings ("data:tables/globals.xml"), the per-level settings
//  ("data:tables/level.xml"), the wages paid, the display calendar and the
//  cheated mark; the prices, demands and standard wages per year
//  ("data:tables/prices.xml"), the export flags, the adjustments scripted
//  events make, the communications ("data:tables/communication.xml") that
//  become available to the player and are read or unread, the product
//  visualisations ("data:tables/productvisuals.xml"), and the state text
//  with which saved games carry the variable part of all this.
//
//  The tables are shipped data: a missing table or an unknown name in one
//  ends the program with a message naming the file.
//
//  State text: tokens "keyword(arg,arg)" each followed by "_":
//      residence(q)_  prod(key,v)_ x13  demand(key,v)_ x13  price(key,v)_ x13
//      know(area,v)_ x5  then per category available(name)_...
//      unreadByCat(name)_...  and last unreadGlobal(name)_...
//  so communication names never hold "_", "(", "," or ")".
//------------------------------------------------------------------------------
#include "scholix/economy/saturate.h"
#include "kernel/xroot.h"
#include "util/xarray.h"
#include "util/xfixedarray.h"
#include "util/xkeyarray.h"
#include "util/xstring.h"
#include "xml/xmltable.h"
#include "scholix/economy/gametimestamp.h"
#include "scholix/economy/crctable.h"
#include "scholix/economy/productvisualizationdescription.h"
#include <string>

class GameMaster : public xRoot {
public:
    // The largest wage and the largest change of production, demand,
    // price, knowledge or residence quality a saved game may set: their
    // sums and products with stocks and prices stay within what the
    // economy computes with.
    static constexpr int MaxWage = 1000000;
    static constexpr int MaxStateValue = 1000000;
    enum {
        // One flag per exporter transport type.
        NumExportTransports = 4,
        NumCommunicationCategories = 5,
    };

    // Price and demanded quantity of a product in one year of the clock.
    struct ProductPrice {
        ProductPrice() : price(0), quantity(0) {}
        int price;
        int quantity;
    };
    // The prices of one product type, keyed by year.
    struct PriceDescription {
        PriceDescription() : marketable(false), productPrice(0, 16) {}
        bool marketable;
        xKeyArray<ProductPrice> productPrice;
    };
    // A message that becomes available to the player.
    struct Communication {
        Communication() : index(0), kovalPage(0), categorie(0), row(0), column(0) {}
        int index;
        xString name;
        xString tooltip;
        int kovalPage;
        xString iconBrush;
        int categorie;
        int row;
        int column;
    };
    // One row of the level table, by row position.
    struct LevelSettings {
        LevelSettings() : level(0), levelTaskset(0), selectTasksets(0, 16) {}
        int level;
        int levelTaskset;
        xArray<int> selectTasksets;
        xString reNaFlaeche;
        xString tecTreeLimit;
    };

    GameMaster();
    virtual ~GameMaster();
    // Asked by every building several times a day: inline.
    static GameMaster* Instance()
    {
        x_assert(Singleton);
        return Singleton;
    }
    static bool HasInstance() { return 0 != Singleton; }

    // The data files the next game masters check (null: the shipped list).
    // Tests give their own.
    static void SetDataFileList(const CrcTableEntry* entries, int num);

    // global settings
    void LoadGlobalSettings(const xString& filename);
    bool GlobalSettingsLoaded() const { return this->globalSettings.IsLoaded(); }
    // Applies the loaded settings; the population and the game time must
    // exist.
    void ParseGlobalSettings();

    void SetProductionFactor(float f);
    float GetProductionFactor() const { return this->productionFactor; }
    void SetMaintenanceDays(int v);
    int GetMaintenanceDays() const { return this->maintenanceDays; }
    void SetWageDays(int v);
    int GetWageDays() const { return this->wageDays; }
    void SetStatisticSnapshotDays(int d);
    int GetStatisticSnapshotDays() const { return this->statisticSnapshotDays; }
    void SetResidenceUpgradeFactor(float f) { this->residenceUpgradeFactor = f; }
    float GetResidenceUpgradeFactor() const { return this->residenceUpgradeFactor; }
    void SetResidenceDowngradeFactor(float f) { this->residenceDowngradeFactor = f; }
    float GetResidenceDowngradeFactor() const { return this->residenceDowngradeFactor; }
    void SetAdministrationUpgradeFactor(float f) { this->administrationUpgradeFactor = f; }
    float GetAdministrationUpgradeFactor() const { return this->administrationUpgradeFactor; }
    void SetBadSnapshotsPerWarning(int v);
    int GetBadSnapshotsPerWarning() const { return this->badSnapshotsPerWarning; }
    void SetEventFireIntervall(int v);
    int GetEventFireIntervall() const { return this->eventFireIntervall; }

    // level settings
    bool LoadLevelSettings(const xString& filename);
    bool LevelSettingsLoaded() const { return this->levelSettingsLoaded; }
    int GetNumLevels() const { return this->levels.Size(); }
    void SetCurrentLevel(int level);
    int GetCurrentLevel() const { return this->currentLevel; }
    int GetLevelTaskset() const;
    int GetNumSelectTaskSets() const;
    int GetSelectTaskSet(int i) const;
    const xString& GetReNaAreaName() const;
    const xString& GetTechTreeLimit() const;

    // wages paid
    void SetCurrentWage(int v);
    int GetCurrentWage() const;
    void SetLastPayedWage(int v);
    int GetLastPayedWage() const;

    // display calendar
    void SetStartYear(int startYear);
    int GetStartYear() const { return this->startYear; }
    // Twelve clock days make one displayed day, so a clock year shows as
    // one month; displayed days run 0..27.
    GameTimeStamp InternalToDisplayDate(const GameTimeStamp& intern) const;

    // cheating
    void SetCheated(bool b) { this->cheated = b; }
    // Modified data files count as cheating whatever the flag says.
    bool IsCheated() const { return this->dataModified || this->cheated; }
    bool IsDataModified() const { return this->dataModified; }

    // prices and wages per year of the game clock; a year the table does
    // not list takes the values of the highest year it lists
    void LoadPrices(const xString& filename);
    bool PricesLoaded() const { return this->pricesLoaded; }
    bool HasPriceFor(int type) const;
    bool IsMarketable(int type) const;
    int GetPrice(int type, int year) const;
    // The table's quantity, plus a quarter of it per export flag that is
    // set, plus the event adjustment.
    int GetDemand(int type, int year) const;
    int GetCurrentPrice(int type) const;
    int GetCurrentDemand(int type) const;
    // What a market earns per unit.
    int GetSellingPrice(int type) const;
    int GetStandardWage() const;

    // One flag per exporter transport type.
    void SetExportTransport(int type, bool on);
    bool GetExportTransport(int type) const;

    // event adjustments and knowledge: each stops at -MaxStateValue and
    // MaxStateValue, the range the state text of a saved game accepts
    void AddResidenceQuality(int v) { this->residenceQuality = AddStateValue(this->residenceQuality, v); }
    void AddProductionChange(int type, int v) { AddStateValue(this->productionChange, type, v); }
    void AddDemandChange(int type, int v) { AddStateValue(this->demandChange, type, v); }
    void AddPriceChange(int type, int v) { AddStateValue(this->priceChange, type, v); }
    void AddKnowledge(int area, int v) { AddStateValue(this->knowledge, area, v); }
    int GetResidenceQuality() const { return this->residenceQuality; }
    int GetKnowledge(int area) const { return this->knowledge[area]; }
    int GetProductionChange(int type) const { return this->productionChange[type]; }
    int GetDemandChange(int type) const { return this->demandChange[type]; }
    int GetPriceChange(int type) const { return this->priceChange[type]; }

    // communications
    bool LoadCommunications(const xString& filename);
    bool CommunicationsLoaded() const { return this->communicationsLoaded; }
    // "UN" 0, "Landwirtschaft" 1, "Mikroflorantis" 2, "Genetik" 3,
    // "HumanFlorantis" 4; any other key is fatal.
    static int CommunicationCategorieStringToType(const xString& key);
    bool FindCommunication(const xString& name, int& index) const;
    bool HasCommunication(const xString& name) const;
    int GetNumCommunications() const { return this->communications.Size(); }
    const Communication& GetCommunication(int index) const;
    bool IsCommunicationAvailable(const xString& name) const;
    // Makes it available and unread, unlocks its content page, announces
    // it in the ticker and plays "Mail"; a second call does nothing.
    void ActivateCommunication(const xString& name);
    // Takes the newest unread communication off the unread lists.
    bool PopUnreadCommunication(int& index);
    void NotifyReadCommunication(int index);
    void NotifyReadCommunicationByPage(int page);
    bool IsCommunicationUnread(int index) const;
    int GetNumAvailableCommunications(int categorie) const;
    bool HasUnreadCommunications(int categorie) const;
    const Communication& GetAvailableCommunication(int categorie, int i) const;

    // product visualisations
    void LoadProductVisualizations(const xString& filename);
    bool ProductVisualizationsLoaded() const { return this->productVisualizationsLoaded; }
    const xArray<ProductVisualizationDescription>& GetProductVisualizationDescription(int productType) const;

    // state text
    // Grows with the communications on it: may be longer than an engine
    // string holds.
    std::string StateToString() const;
    // The fatal form, for the game's own texts.
    void StringToState(const char* text);
    void StringToState(const xString& text) { this->StringToState(text.Get()); }
    // The form for texts from files: a text with an unknown keyword,
    // product, knowledge area or communication, or a garbled entry,
    // changes nothing: false with the reason.
    bool ParseState(const char* text, xString& reason);
    bool CheckState(const char* text, xString& reason) const;
    const xString& GetMiningSpot() const { return this->miningSpot; }
    void SetMiningSpot(const xString& s) { this->miningSpot = s; }

private:
    static int AddStateValue(int value, int v) { return x_satadd(value, v, -MaxStateValue, MaxStateValue); }
    static void AddStateValue(xFixedArray<int>& values, int i, int v) { values[i] = AddStateValue(values[i], v); }

    static GameMaster* Singleton;
    static const CrcTableEntry* dataFileList;
    static int numDataFiles;

    const LevelSettings& CurrentLevelSettings() const;
    const PriceDescription& PriceDesc(int type) const;
    const ProductPrice& PriceInYear(int type, int year) const;
    void CheckCategorie(int categorie) const;
    void RemoveFromCategorieUnread(int index, const char* caller);

    bool productVisualizationsLoaded;
    xFixedArray<xArray<ProductVisualizationDescription>> productVisualizations;
    XmlTable globalSettings;
    int currentWage;
    int lastPayedWage;
    xFixedArray<bool> exportTransports;
    float productionFactor;
    int maintenanceDays;
    int wageDays;
    int statisticSnapshotDays;
    int residenceQuality;
    float residenceUpgradeFactor;
    float residenceDowngradeFactor;
    float administrationUpgradeFactor;
    int eventFireIntervall;
    int badSnapshotsPerWarning;
    bool cheated;
    bool dataModified;
    xFixedArray<int> knowledge;
    xFixedArray<int> productionChange;
    xFixedArray<int> demandChange;
    xFixedArray<int> priceChange;
    xFixedArray<xArray<int>> availableCommunicationsByCategorie;
    xFixedArray<xArray<int>> unreadByCategorie;
    xArray<int> unreadGlobal;
    xArray<Communication> communications;
    bool communicationsLoaded;
    bool pricesLoaded;
    xKeyArray<PriceDescription> productDescs;
    xKeyArray<int> wages;
    // The standard wage of the year last asked for: every producing
    // building asks for it every day. Forgotten when the wages are read.
    mutable int wageYear = 0;
    mutable int wageOfYear = 0;
    mutable bool wageKnown = false;
    xString miningSpot;
    bool levelSettingsLoaded;
    int currentLevel;
    xArray<LevelSettings> levels;
    int startYear;
};

#endif
