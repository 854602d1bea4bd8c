//------------------------------------------------------------------------------
//  Market
//------------------------------------------------------------------------------
#include "scholix/economy/saturate.h"
#include "locale/percenttext.h"
#include "scholix/buildings/market.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/playerfeedback.h"
#include "scholix/buildings/fetchwalk.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/world/ground.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/buildings/statisticmanager.h"
#include "buildings/kindtext.h"

// Registers Market with the kernel's class table below "producer", the class whose
// ComputeWorkState, RequestProducts, AddFetchSlots, OfferProducts and ProduceProducts each
// override here calls first.
X_IMPLEMENT_CLASS(Market, "producer");

// Renaturation points are no goods: they go to the level's pool.
static const int ReNaType = 3;

using kind::RoundHalfUp;

// The transport rate starts at 0, so a market that has not yet been judged working neither
// requests, offers nor hands its stock to a fetch walk.
Market::Market() : stock(NumStockEntries, 0), stockSize(100), transportRate(0.0f)
{
    // Entries are appended in type order from FirstStockType, so index i holds type FirstStockType
    // + i; GetStockProduct depends on this order.
    for (int type = FirstStockType; type <= LastStockType; type++) this->stock.Append(Product(type));
}

void Market::SetStockSize(int size)
{
    // The size is the stock's capacity: Want compares quantities against it, and ProduceProducts
    // keeps half of it back for goods that are not marketable.
    x_assert(size > 0);
    this->stockSize = size;
}

const Product& Market::GetStockProduct(int type) const
{
    // Type FirstStockType maps to index 0, the next type to index 1, and so on, as the constructor
    // laid them out.
    x_assert(type >= FirstStockType && type <= LastStockType);
    return this->stock[type - FirstStockType];
}

void Market::SetStockProduct(const char* key, int quantity)
{
    x_assert(quantity >= 0);
    // Linear search by type name; the first match is set and the search stops, and a key that
    // matches no entry is reported as an error.
    for (int i = 0; i < this->stock.Size(); i++) {
        if (this->stock[i].GetTypeName() == key) {
            this->stock[i].SetQuantity(quantity);
            return;
        }
    }
    x_error("Market::SetStockProduct(): Don't found product '%s'\n", key);
}

int Market::Want(const Product& entry) const
{
    // The wanted amount comes from FetchWalk::Want, given the capacity, the entry's current
    // quantity and the market's transport rate.
    return FetchWalk::Want(this->stockSize, entry.GetQuantity(), this->transportRate);
}

int Market::ComputeWorkState()
{
    int state = Producer::ComputeWorkState();
    // The rate is the supply factor only while working; any other state sets it to 0, which stops
    // requests, makes every offer round to nothing and leaves the stock out of fetch walks.
    this->transportRate = (Working == state) ? this->GetSupplyFactor() : 0.0f;
    return state;
}

void Market::RequestProducts(int mask)
{
    // The base requests go out first; the market then asks for its own stock types unless its rate
    // is 0 or below.
    Producer::RequestProducts(mask);
    if (this->transportRate <= 0.0f) return;
    const ChannelSpan streets = this->StreetSpan();
    for (int i = 0; i < this->stock.Size(); i++) {
        const int type = this->stock[i].GetType();
        // The mask holds one bit per type: type 2 is selected by bit value 4.
        if (0 == (mask & (1 << type))) continue;
        const int want = this->Want(this->stock[i]);
        if (want <= 0) continue;
        // Each street channel is sent the full wanted amount, not a share: with a want of 30 and
        // two streets, each street holds a request for 30.
        for (int c = 0; c < streets.size; c++) streets.begin[c]->AddRequest(type, want);
    }
}

// Its own stock is taken only by the plain unit fetch, in a turn that left
// none of its inputs wanting more.
void Market::AddFetchSlots(FetchWalk& walk, int mask, bool recording)
{
    Producer::AddFetchSlots(walk, mask, recording);
    // The rate is read at each turn: at 0 or below the stock takes nothing.
    if (recording) return;
    // The street span is read once and handed to the walk together with each entry.
    const ChannelSpan streets = this->StreetSpan();
    for (int i = 0; i < this->stock.Size(); i++) {
        Product& entry = this->stock[i];
        if (0 == (mask & (1 << entry.GetType()))) continue;
        // The addresses of stockSize and transportRate are passed rather than their values, so the
        // walk sees the values current at the time it reads them.
        walk.AddMarketStock(entry, &this->stockSize, &this->transportRate, streets);
    }
}

void Market::OfferProducts()
{
    // The base offers its products first; then each stock type is offered as a share of its
    // quantity set by the transport rate.
    Producer::OfferProducts();
    const int numStreets = this->GetNumChannels(Ground::Street);
    for (int i = 0; i < this->stock.Size(); i++) {
        Product& entry = this->stock[i];
        if (entry.GetQuantity() <= 0) continue;
        // Example: 40 in stock at rate 0.5 gives n = 20; at rate 0 n is 0 and the type is skipped.
        int n = RoundHalfUp((float)entry.GetQuantity() * this->transportRate);
        if (n <= 0) continue;
        int remaining = n;
        for (int c = 0; (c < numStreets) && (remaining > 0); c++) {
            ProductDistributionChannel* ch = this->GetChannel(Ground::Street, c);
            int requested = ch->GetRequestQuantity(entry);
            // A street gets goods only while its supply of the type is below its request, and then
            // receives up to the request itself, limited by what is left of n.
            if (ch->GetProductQuantity(entry) < requested) {
                Product p(entry.GetType());
                p.SetQuantity(X_MIN(remaining, requested));
                ch->AddProduct(p);
                remaining -= p.GetQuantity();
            }
        }
        // Only what was placed leaves the stock: with n = 20 and 15 and 5 placed on two streets,
        // 40 drops to 20; if nothing was placed, it stays 40.
        entry.SetQuantity(entry.GetQuantity() - (n - remaining));
    }
}

int Market::ProduceProducts()
{
    // The count returned is the base's production only; what the market sells is not added to it.
    const int produced = Producer::ProduceProducts();
    GameMaster* master = GameMaster::Instance();
    for (int i = 0; i < this->stock.Size(); i++) {
        Product& entry = this->stock[i];
        if (entry.GetQuantity() <= 0) continue;
        const int type = entry.GetType();
        // Renaturation points are moved in full into the pool, and the entry is emptied without
        // being sold.
        if (ReNaType == type) {
            Renaturation::Instance()->AddPoints(entry.GetQuantity());
            entry.SetQuantity(0);
            continue;
        }
        // A type with no price stays in stock untouched.
        if (!master->HasPriceFor(type)) continue;
        // Example: with stockSize 100, a non-marketable entry of 70 sells 20 and keeps 50; at 50
        // or below it sells nothing.
        int sold = entry.IsMarketable() ? entry.GetQuantity() : entry.GetQuantity() - this->stockSize / 2;
        if (sold <= 0) continue;
        // The multiplication saturates, so a large price times a large quantity gives the largest
        // revenue instead of wrapping; a revenue of 0 or less sells nothing and keeps the goods.
        int revenue = x_satmul(master->GetSellingPrice(type), sold);
        if (revenue <= 0) continue;
        GameScore::Instance()->AddMoney(revenue);
        this->SetLastSaleTime(GameTime::Instance()->GetSystemTime());
        this->SetSold(true);
        // The entry records the revenue of this sale, while the statistics get a separate product
        // that holds both the quantity sold and the revenue.
        entry.SetValue(revenue);
        StatisticManager* statistics = StatisticManager::Instance();
        statistics->AddSalesRevenue(revenue);
        Product sale(type);
        sale.SetQuantity(sold);
        sale.SetValue(revenue);
        statistics->AddSoldProduct(sale);
        PlayerFeedback* feedback = PlayerFeedback::Current();
        // A sale requires a current feedback object; the assert fails if there is none.
        x_assert(feedback);
        feedback->ReportSale(this, type);
        entry.SetQuantity(entry.GetQuantity() - sold);
    }
    return produced;
}

xString Market::GetProductivityInfoLine()
{
    return kind::Bullet("sells products from farms and factories");
}

xString Market::GetTransportRateLine()
{
    xString line("* ");
    line.Append(kind::L("transport rate"));
    line.Append(": ");
    // A rate of 0.456 gives RoundHalfUp(45.6) = 46, which PercentText turns into the shown value.
    line.Append(PercentText(RoundHalfUp(this->transportRate * 100.0f)));
    line.Append("\n");
    return line;
}
