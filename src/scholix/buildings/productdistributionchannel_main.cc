//------------------------------------------------------------------------------
//  ProductDistributionChannel
//------------------------------------------------------------------------------
#include "scholix/economy/saturate.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/fetchwalk.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(ProductDistributionChannel, "xroot");

// The channel starts unconnected to the border, with empty request and product lists.
ProductDistributionChannel::ProductDistributionChannel() : borderConnected(false)
{
}

ProductDistributionChannel::~ProductDistributionChannel()
{
    // Building is told of every channel destroyed.
    Building::ChannelReleased();
}

ProductDistributionChannel::Entries::Entries() : list(0, 16)
{
    // -1 in the index table means no entry of that type yet.
    for (int& i : this->at) i = -1;
}

// A linear search over the list by type, returning the entry's position or -1.
int ProductDistributionChannel::Entries::FindListed(int type) const
{
    for (int i = 0; i < this->list.Size(); i++) {
        if (this->list[i].GetType() == type) return i;
    }
    return -1;
}

// Entries are never removed; new types are appended and known types have their quantity raised, so
// positions stay the same until a new type arrives.
void ProductDistributionChannel::Entries::Add(const Product& v)
{
    const int type = v.GetType();
    int i = this->Find(type);
    if (i < 0) {
        // The list may move, and a fetch walk kept from an earlier day
        // does not know the new entry.
        FetchWalk::LayoutChanged();
        this->list.Append(v);
        // The direct index covers only types from 0 to IndexedTypes - 1; the other types remain in
        // the list alone.
        if ((type >= 0) && (type < IndexedTypes)) this->at[type] = this->list.Size() - 1;
    } else {
        // Quantities are summed with saturation instead of wrapping.
        this->list[i].SetQuantity(x_satadd(this->list[i].GetQuantity(), v.GetQuantity()));
    }
}

int ProductDistributionChannel::Entries::Quantity(const Product& v) const
{
    return this->QuantityOf(v.GetType());
}

void ProductDistributionChannel::Entries::ClearQuantities()
{
    // Quantities go to 0 but the entries stay, so the list's layout is kept from day to day.
    for (int i = 0; i < this->list.Size(); i++) this->list[i].SetQuantity(0);
}

void ProductDistributionChannel::AddRequest(const Product& v)
{
    // Requests for one type accumulate: two requests of 10 make 20.
    this->requests.Add(v);
}

void ProductDistributionChannel::AddNewRequest(int type, int quantity)
{
    Product request(type);
    request.SetQuantity(quantity);
    this->requests.Add(request);
}

int ProductDistributionChannel::GetRequestQuantity(const Product& v) const
{
    return this->requests.Quantity(v);
}

void ProductDistributionChannel::ClearRequests()
{
    this->requests.ClearQuantities();
}

void ProductDistributionChannel::AddProduct(const Product& v)
{
    this->products.Add(v);
}

int ProductDistributionChannel::GetProductQuantity(const Product& v) const
{
    return this->products.Quantity(v);
}

int ProductDistributionChannel::TakeProduct(const Product& v)
{
    // The caller must ensure some of the type is present; the amount taken may still be less than
    // asked.
    x_assert(GetProductQuantity(v) > 0);
    return this->TakeUpTo(v.GetType(), v.GetQuantity());
}

int ProductDistributionChannel::TakeUpTo(int type, int wanted)
{
    x_assert(wanted >= 0);
    const int i = this->products.Find(type);
    if (i < 0) return 0;
    Product& entry = this->products.list[i];
    const int available = entry.GetQuantity();
    // Example: 5 present and 8 wanted return 5 and leave 0; a type never listed returns 0.
    const int result = X_MIN(available, wanted);
    if (result > 0) entry.SetQuantity(available - result);
    return result;
}

void ProductDistributionChannel::ClearProducts()
{
    this->products.ClearQuantities();
}

void ProductDistributionChannel::Merge(const ProductDistributionChannel* v)
{
    x_assert(v != 0);
    // The other channel's requests and products are added to this one type by type; v itself is
    // unchanged.
    for (int i = 0; i < v->requests.list.Size(); i++) {
        this->AddRequest(v->requests.list[i]);
    }
    for (int i = 0; i < v->products.list.Size(); i++) {
        // Entries with a quantity of 0 are added too, so a type new to this channel gets an entry
        // all the same.
        this->AddProduct(v->products.list[i]);
    }
}
