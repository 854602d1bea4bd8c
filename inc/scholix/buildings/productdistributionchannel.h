#ifndef SCHOLIX_PRODUCTDISTRIBUTIONCHANNEL_H
#define SCHOLIX_PRODUCTDISTRIBUTIONCHANNEL_H
//------------------------------------------------------------------------------
//  ProductDistributionChannel (class "productdistributionchannel"): the
//  market place of one connected street or track network. During a day's
//  distribution passes the buildings beside the network post their needs
//  (requests), put in what they made (products) and take from it what
//  others put in. Nothing stays overnight: the daily pass clears it before
//  each phase. It also knows whether its network touches the edge of the
//  map, which exporters need.
//
//  Each list holds at most one entry per product type. An entry is added
//  the first time its type is requested or put in and never removed while
//  the channel lives; clearing sets the quantities to 0. Channels are not
//  saved: they are rebuilt from the tiles after loading.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xarray.h"
#include "scholix/economy/product.h"

class ProductDistributionChannel : public xRoot {
public:
    ProductDistributionChannel();
    virtual ~ProductDistributionChannel();

    // Adds the product's quantity to the request of its type.
    void AddRequest(const Product& v);
    // The same for a plain request of a type (no price, no value): the
    // request passes post thousands a day.
    void AddRequest(int type, int quantity)
    {
        const int i = this->requests.Find(type);
        if (i < 0) {
            this->AddNewRequest(type, quantity);
            return;
        }
        Product& entry = this->requests.list.Begin()[i];
        entry.SetQuantity(entry.GetQuantity() + quantity);
    }
    int GetRequestQuantity(const Product& v) const;
    // The request and the offer of a type, read inline by the offer pass.
    int GetRequestQuantity(int type) const { return this->requests.QuantityOf(type); }
    int GetProductQuantity(int type) const { return this->products.QuantityOf(type); }
    void ClearRequests();

    // Adds the product's quantity to what the channel offers of its type.
    void AddProduct(const Product& v);
    int GetProductQuantity(const Product& v) const;
    // Takes up to the wanted quantity of a type the channel offers; the
    // quantity taken.
    int TakeProduct(const Product& v);
    // Takes up to `wanted` units of a type; 0 when the channel offers none.
    int TakeUpTo(int type, int wanted);
    // The entry of a type among the products, or null: the fetch walk
    // takes its units there. It stays in place until the next AddProduct.
    Product* FindProduct(int type)
    {
        const int i = this->products.Find(type);
        return (i < 0) ? nullptr : this->products.list.Begin() + i;
    }
    void ClearProducts();

    // Adds the other channel's requests and products to this one's; the
    // other channel stays as it was.
    void Merge(const ProductDistributionChannel* v);

    void SetBorderConnected(bool b) { this->borderConnected = b; }
    bool IsBorderConnected() const { return this->borderConnected; }

    int GetNumRequestEntries() const { return this->requests.list.Size(); }
    int GetNumProductEntries() const { return this->products.list.Size(); }

private:
    // Where each product type stands in a list (-1: not there): the
    // fetch passes look types up thousands of times a day.
    enum { IndexedTypes = Product::InvalidType + 1 };
    struct Entries {
        Entries();
        int Find(int type) const
        {
            if ((type >= 0) && (type < IndexedTypes)) return this->at[type];
            return this->FindListed(type);
        }
        int FindListed(int type) const;
        void Add(const Product& v);
        int Quantity(const Product& v) const;
        int QuantityOf(int type) const
        {
            const int i = this->Find(type);
            return (i < 0) ? 0 : this->list.Begin()[i].GetQuantity();
        }
        void ClearQuantities();

        xArray<Product> list;
        int at[IndexedTypes];
    };

    void AddNewRequest(int type, int quantity);

    Entries requests;
    Entries products;
    bool borderConnected;
};

#endif
