//------------------------------------------------------------------------------
//  ProductDistributionChannel
//------------------------------------------------------------------------------
#include "scholix/productdistributionchannel.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(ProductDistributionChannel, "xroot");

// Both lists start empty; borderConnected starts false, and Merge leaves it as it is.
ProductDistributionChannel::ProductDistributionChannel() : requests(0, 16), products(0, 16), borderConnected(false)
{
}

ProductDistributionChannel::~ProductDistributionChannel()
{
}

int ProductDistributionChannel::FindEntry(const xArray<Product>& list, int type)
{
    // This is a linear search by product type that returns -1 when the type is absent. Add keeps
    // at most one entry per type, so the first match is the only one.
    for (int i = 0; i < list.Size(); i++) {
        if (list[i].GetType() == type) {
            return i;
        }
    }
    return -1;
}

void ProductDistributionChannel::Add(xArray<Product>& list, const Product& v)
{
    int i = FindEntry(list, v.GetType());
    if (i < 0) {
        list.Append(v);
    } else {
        // A product of a type already listed adds its quantity: 3 and then 4 units of one type
        // leave a single entry of 7.
        list[i].SetQuantity(list[i].GetQuantity() + v.GetQuantity());
    }
}

int ProductDistributionChannel::Quantity(const xArray<Product>& list, const Product& v)
{
    int i = FindEntry(list, v.GetType());
    // An absent type reads as 0, the same as a cleared entry.
    return (i < 0) ? 0 : list[i].GetQuantity();
}

void ProductDistributionChannel::ClearQuantities(xArray<Product>& list)
{
    // Entries stay in the list with zero quantity, so every type once added keeps its slot.
    for (int i = 0; i < list.Size(); i++) {
        list[i].SetQuantity(0);
    }
}

void ProductDistributionChannel::AddRequest(const Product& v)
{
    Add(this->requests, v);
}

int ProductDistributionChannel::GetRequestQuantity(const Product& v) const
{
    return Quantity(this->requests, v);
}

void ProductDistributionChannel::ClearRequests()
{
    ClearQuantities(this->requests);
}

void ProductDistributionChannel::AddProduct(const Product& v)
{
    Add(this->products, v);
}

int ProductDistributionChannel::GetProductQuantity(const Product& v) const
{
    return Quantity(this->products, v);
}

int ProductDistributionChannel::TakeProduct(const Product& v)
{
    // The type must be present with stock above 0; this assert is the only guard before the found
    // index is used.
    x_assert(GetProductQuantity(v) > 0);
    Product& entry = this->products[FindEntry(this->products, v.GetType())];
    int available = entry.GetQuantity();
    // At most the stocked amount is handed out: with 5 in stock, a request for 8 returns 5 and
    // leaves 0, and a request for 3 returns 3 and leaves 2.
    int result = X_MIN(available, v.GetQuantity());
    x_assert(result >= 0);
    entry.SetQuantity(available - result);
    return result;
}

void ProductDistributionChannel::ClearProducts()
{
    ClearQuantities(this->products);
}

void ProductDistributionChannel::Merge(const ProductDistributionChannel* v)
{
    x_assert(v != 0);
    // Merging sums per type through the same Add rules, so each of v's types, including
    // zero-quantity ones, gets an entry in this channel.
    for (int i = 0; i < v->requests.Size(); i++) {
        this->AddRequest(v->requests[i]);
    }
    for (int i = 0; i < v->products.Size(); i++) {
        this->AddProduct(v->products[i]);
    }
}
