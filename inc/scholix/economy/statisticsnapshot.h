#ifndef SCHOLIX_STATISTICSNAPSHOT_H
#define SCHOLIX_STATISTICSNAPSHOT_H
//------------------------------------------------------------------------------
//  StatisticSnapshot: the economy's figures at one game date: 27 numbered
//  attributes and the products produced and sold, each table keyed by
//  product type in ascending order with quantity and money value.
//
//  Attributes 0..17 and 26 describe the town when the snapshot is taken
//  (people, living space, workplaces, building counts, money,
//  renaturation); 18..25 collect what happened since the previous one
//  (sales revenue, event money, construction, lane and maintenance costs,
//  wages, the last wage payment).
//
//  Text form, as saved games store it (no blanks):
//      attributes(a0|a1|...|a26)produced(t:q:v|...)sold(empty)date(n)
//  where a table without entries reads "empty" and n is the date's day
//  count. Reading accepts the sections in any order; a damaged text is
//  fatal.
//------------------------------------------------------------------------------
#include "scholix/economy/saturate.h"
#include "util/xfixedarray.h"
#include "util/xkeyarray.h"
#include "util/xstring.h"
#include "scholix/economy/gametimestamp.h"
#include "scholix/economy/product.h"

class StatisticSnapshot {
public:
    enum Attribute {
        PeopleInTown = 0,
        LivingSpaceInTown = 1,
        WorkplacesInTown = 2,
        BuildingsCounted = 3,
        Residences = 4,
        Farms = 5,
        Producers = 6,
        RenaProducers = 7,
        MarketsAndExporters = 8,
        ResearchEstablishments = 9,
        Consumers = 10,
        Streets = 11,
        Tracks = 12,
        PowerPlants = 13,
        WaterProviders = 14,
        FireDepartments = 15,
        ContaminationSources = 16,
        Money = 17,
        SalesRevenue = 18,
        MoneyReceived = 19,
        MoneyLost = 20,
        ConstructionCosts = 21,
        LaneCosts = 22,
        MaintenanceCosts = 23,
        Wages = 24,
        LastWage = 25,
        RenaPercentage = 26,
        NumAttrs = 27,
    };

    StatisticSnapshot();
    // Reads the text form.
    explicit StatisticSnapshot(const xString& text);

    // Date 0, attributes 0, both tables empty.
    void Clear();

    void SetDate(const GameTimeStamp& d) { this->date = d; }
    const GameTimeStamp& GetDate() const { return this->date; }
    void SetAttribute(int index, int v) { this->attributes[index] = v; }
    void AddToAttribute(int index, int v) { this->attributes[index] = x_satadd(this->attributes[index], v); }
    int GetAttribute(int index) const { return this->attributes[index]; }

    // Add quantity and value to the entry of the product's type, or insert
    // the product at its sorted place.
    void AddProducedProduct(const Product& p);
    void AddSoldProduct(const Product& p);
    bool HasProductBeenProduced(int productType) const;
    // A sold entry with quantity 0 counts as not sold.
    bool HasProductBeenSold(int productType) const;
    const Product& GetProducedProduct(int productType) const;
    const Product& GetSoldProduct(int productType) const;
    int GetNumProduced() const { return this->produced.Size(); }
    int GetNumSold() const { return this->sold.Size(); }

    // Revenue less wages, maintenance, lane and construction costs.
    int GetProfit() const;
    // Revenue less maintenance and wages.
    int GetOperatingResult() const;

    xString ToString() const;
    // Replaces the snapshot with the one the text describes.
    // The fatal form for the game's own texts.
    void FromString(const xString& text);
    // The form for texts from files: false with the reason, the snapshot
    // unchanged, for a text that is not a snapshot.
    bool Parse(const xString& text, xString& reason);

private:
    static void AddProduct(xKeyArray<Product>& table, const Product& p);
    static void TableToString(const xKeyArray<Product>& table, xString& out);
    static bool TableFromString(const xString& value, xKeyArray<Product>& table, xString& reason);

    GameTimeStamp date;
    xFixedArray<int> attributes;
    xKeyArray<Product> produced;
    xKeyArray<Product> sold;
};

#endif
