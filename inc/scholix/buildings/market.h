#ifndef SCHOLIX_MARKET_H
#define SCHOLIX_MARKET_H
//------------------------------------------------------------------------------
//  Market (class "market"): a producer with a stock of its own. It buys
//  every product from ReNa to Medikamente from its street channels up to
//  the stock size, passes them on to other buildings, and sells them each
//  working day at the game master's prices. Renaturation points go to the
//  level's pool instead. The transport rate (the supply factor while
//  working, else 0) scales how much it requests, takes and passes on.
//------------------------------------------------------------------------------
#include "scholix/buildings/producer.h"

class Market : public Producer {
public:
    enum {
        FirstStockType = 3,
        LastStockType = 12,
        NumStockEntries = LastStockType - FirstStockType + 1,
    };

    Market();
    virtual bool SaveCmds(xPersistServer* ps) override;
    virtual bool CopyTemplateValues(const Building& t) override;
    virtual xString GetOutputInfoLine() override { return xString(); }
    virtual xString GetProductivityInfoLine() override;
    virtual void RequestProducts(int mask) override;
    virtual void OfferProducts() override;
    virtual void AddFetchSlots(FetchWalk& walk, int mask, bool recording) override;
    virtual int ProduceProducts() override;
    virtual int ComputeWorkState() override;
    // No window asks for it yet; the market's status window may.
    virtual xString GetTransportRateLine();

    void SetStockSize(int v);
    int GetStockSize() const { return this->stockSize; }
    float GetTransportRate() const { return this->transportRate; }
    // The stock entry of a product type 3..12.
    const Product& GetStockProduct(int type) const;
    // Saved games restore the quantities by product key; a key without a
    // stock entry is fatal.
    void SetStockProduct(const char* key, int quantity);

private:
    // H((stock size - quantity) × transport rate).
    int Want(const Product& entry) const;

    xArray<Product> stock;
    int stockSize;
    float transportRate;
};

#endif
