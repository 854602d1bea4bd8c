//------------------------------------------------------------------------------
//  FeedbackManager
//------------------------------------------------------------------------------
#include "scholix/feedbackmanager.h"
#include "kernel/xkernelserver.h"
#include "gameutil/audioplayer.h"
#include "locale/xlocaleserver.h"
#include "scholix/building.h"
#include "scholix/ticker.h"
#include "scholix/terrain.h"
#include <string>

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(FeedbackManager, "xroot");

FeedbackManager* FeedbackManager::Singleton = 0;

namespace {
// The first sale of each food and of medicine, types 4..12.
struct FirstSale {
    // The sound started when this product is sold for the first time.
    const char* sound;
    // The locale key of the ticker message, passed through the locale server before it is shown.
    const char* text;
};
// The first product type that is announced; sales of lower types are still recorded as first
// sales, but silently.
const int kFirstSaleType = 4;
// Indexed by product type minus kFirstSaleType, so type 6 maps to entry 2, "ProductCow", and type
// 12 maps to the last entry.
const FirstSale kFirstSales[] = {
    {"ProductFruit", "We have sold the first fruits!"},   {"ProductGrain", "We have sold the first grain!"},
    {"ProductCow", "We have sold the first milker!"},     {"ProductSwine", "We have sold the first swine!"},
    {"ProductHerbs", "We have sold the first herbs!"},    {"ProductBread", "We have sold the first breads!"},
    {"ProductCheese", "We have sold the first cheese!"},  {"ProductSausage", "We have sold the first meat!"},
    {"ProductMedicine", "We have sold the first medicine!"},
};
}

// One first-sale flag per product type, all cleared before the object is used.
FeedbackManager::FeedbackManager() : firstSales(Product::NumProducts), hintShown(false), isOpen(false)
{
    x_assert(0 == Singleton);
    Singleton = this;
    this->ClearFirstSales();
}

FeedbackManager::~FeedbackManager()
{
    // Closing first keeps the assertion in Close satisfied when the manager is destroyed while
    // open.
    if (this->isOpen) this->Close();
    x_assert(Singleton);
    Singleton = 0;
}

FeedbackManager* FeedbackManager::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

// Every session starts with no product sold yet; Open may not be called twice without a Close in
// between.
void FeedbackManager::Open()
{
    x_assert(!this->isOpen);
    this->ClearFirstSales();
    this->isOpen = true;
}

void FeedbackManager::Close()
{
    x_assert(this->isOpen);
    this->isOpen = false;
}

void FeedbackManager::ClearFirstSales()
{
    for (int i = 0; i < this->firstSales.Size(); i++) this->firstSales[i] = false;
}

bool FeedbackManager::IsFirstSaleDone(int productType) const
{
    x_assert(productType >= 0 && productType < Product::NumProducts);
    return this->firstSales[productType];
}

// Every sale plays the profit sound at the building, even for a type out of range; only the first
// sale of a type is recorded and announced.
void FeedbackManager::ReportSale(Building* building, int productType)
{
    x_assert(building);
    AudioPlayer* audio = AudioPlayer::Instance();
    audio->StartSoundAtPosition("BuildingProfit", building->GetPosition());
    if (productType < 0 || productType >= Product::NumProducts) return;
    // A type already sold stays silent from then on, until ClearFirstSales or FirstSalesFromString
    // resets its flag.
    if (this->firstSales[productType]) return;
    this->firstSales[productType] = true;
    if (productType < kFirstSaleType) return;
    // A product of type 5 uses entry 1: the "ProductGrain" sound and its text, added to the ticker
    // as message type 0.
    const FirstSale& sale = kFirstSales[productType - kFirstSaleType];
    audio->StartSound(sale.sound);
    Ticker::Instance()->AddMessage(xString(xLocaleServer::Instance()->GetLocaleText(sale.text)), 0);
}

// Writes each product's type name followed by "(1)," or "(0),", in type order, with a trailing
// comma after the last entry.
xString FeedbackManager::FirstSalesToString() const
{
    xString text;
    for (int i = 0; i < Product::NumProducts; i++) {
        text.Append(Product::TypeToString(i));
        text.Append(this->firstSales[i] ? "(1)," : "(0),");
    }
    return text;
}

// Reads the format of FirstSalesToString by position: the i-th comma piece sets flag i, and the
// name before '(' is not checked. For "A(1),B(0)," flag 0 becomes true, flag 1 false, and the
// empty third piece and all later ones give false.
bool FeedbackManager::FirstSalesFromString(const xString& text)
{
    bool flags[Product::NumProducts];
    std::string all(text.Get());
    size_t start = 0;
    for (int i = 0; i < Product::NumProducts; i++) {
        std::string piece;
        // Once the last piece is taken, start is moved past the end, so the remaining types get
        // empty pieces.
        if (start <= all.size()) {
            size_t comma = all.find(',', start);
            piece = all.substr(start, (comma == std::string::npos) ? std::string::npos : comma - start);
            start = (comma == std::string::npos) ? all.size() + 1 : comma + 1;
        }
        flags[i] = false;
        if (piece.empty()) continue;
        size_t open = piece.find('(');
        // A piece without '(' or with two of them rejects the whole text; since flags are only
        // copied at the end, the stored flags stay as they were.
        if ((open == std::string::npos) || (piece.find('(', open + 1) != std::string::npos)) {
            x_printf("FeedbackManager::FirstSalesFromString(): '%s' is no first-sale entry.\n", piece.c_str());
            return false;
        }
        // Only the exact text "1)" after the '(' counts as sold; "(0)" or anything else reads as
        // not sold.
        flags[i] = (piece.substr(open + 1) == "1)");
    }
    for (int i = 0; i < Product::NumProducts; i++) this->firstSales[i] = flags[i];
    return true;
}

// The frame calls only count how often they happen; the counters sit in gameCalls.
void FeedbackManager::Trigger()
{
    this->gameCalls.trigger++;
}

void FeedbackManager::TriggerPaused()
{
    this->gameCalls.triggerPaused++;
}

void FeedbackManager::Render()
{
    this->gameCalls.render++;
}

// The terrain must not be null.
void FeedbackManager::SetTerrain(Terrain* t)
{
    x_assert(t);
    this->refTerrain = t;
}

void FeedbackManager::UpdateLossWarningLevel()
{
    // No loss years are counted yet: a loaded game starts without warning.
    this->lossWarningLevel = 0;
}

// The game never ends through this manager.
bool FeedbackManager::IsGameOver() const
{
    return false;
}

Terrain* FeedbackManager::GetTerrain() const
{
    return this->refTerrain.get_unsafe();
}
