//------------------------------------------------------------------------------
//  FeedbackManager: construction, opening, sales, first sales and the loss
//  warnings.
//------------------------------------------------------------------------------
#include "scholix/flow/feedbackmanager.h"
#include "kernel/xkernelserver.h"
#include "gui/xguiwindow.h"
#include "gameutil/audioplayer.h"
#include "locale/xlocaleserver.h"
#include "koval/xkovalserver.h"
#include "scholix/buildings/building.h"
#include "scholix/tools/bridgebuilder.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/tools/dragbuilder.h"
#include "scholix/tools/wreckingball.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/game.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/economy/ticker.h"
#include <string>

// Registers the class with the kernel under the given parent class name.
X_IMPLEMENT_SINGLETON_CLASS(FeedbackManager, "xroot");

// Set by the constructor and cleared by the destructor; Instance asserts that it is set.
FeedbackManager* FeedbackManager::Singleton = 0;

namespace {
// The first sale of each food and of medicine, types 4..12.
struct FirstSale {
    // A name passed to AudioPlayer::StartSound.
    const char* sound;
    // A locale key; its translation goes to the ticker.
    const char* text;
};
// The product type of kFirstSales[0]. Product type 4 uses entry 0 ("ProductFruit") and type 12
// uses entry 8 ("ProductMedicine").
const int kFirstSaleType = 4;
const FirstSale kFirstSales[] = {
    {"ProductFruit", "We have sold the first fruits!"},   {"ProductGrain", "We have sold the first grain!"},
    {"ProductCow", "We have sold the first milker!"},     {"ProductSwine", "We have sold the first swine!"},
    {"ProductHerbs", "We have sold the first herbs!"},    {"ProductBread", "We have sold the first breads!"},
    {"ProductCheese", "We have sold the first cheese!"},  {"ProductSausage", "We have sold the first meat!"},
    {"ProductMedicine", "We have sold the first medicine!"},
};

// The escalating warnings, level 0 -> 1 -> 2 -> 3.
const char* const kWarningTexts[3] = {
    "When we continue this way we will get bankrupt!",
    "It is very importend to change something or we will be bankrupt very soon!!!",
    "Thats it! We must close the company!",
};
// Passed as the icon of every loss warning box.
const char* const kWarningPicture = "msgpirrow";
// The last internal game year that is played.
const int kLastGameYear = 48;

// A missing kernel class stops the game at once, so all classes named in the constructor must be
// registered before a FeedbackManager is created.
xClass* MustFindClass(const char* name)
{
    xClass* cl = xKernelServer::Instance()->FindClass(name);
    x_assert2(cl, name);
    return cl;
}
}

// Only one FeedbackManager may exist at a time. The references are resolved by path when they are
// used, so the objects they point to may be created later.
FeedbackManager::FeedbackManager()
    : refBuildingBuilder("/game/game/infrastructure/builders/building"),
      refRoadBuilder("/game/game/infrastructure/builders/road"),
      refTrackBuilder("/game/game/infrastructure/builders/track"),
      refWreckingBall("/game/game/infrastructure/builders/wreckingball"),
      refBridgeBuilder("/game/game/infrastructure/builders/bridge"), refGameScore("/game/game/score"),
      refInfrastructure("/game/game/infrastructure"), refEventManager("/game/game/event"),
      refKovalServer("/sys/servers/koval"),
      refRegistry("/game/game/infrastructure/registry"), isOpen(false), toolTipPending(false), toolTipStart(0.0),
      cheatsActive(false), fireDepartmentAurasShown(false), firstSales(Product::NumProducts), hintShown(false),
      curList(0), pausedByWarning(false), lossWarningLevel(0), lastStorageWarning(-1.0),
      pickViewSet(false), pickNearPlane(DefaultPickNear)
{
    x_assert(0 == Singleton);
    Singleton = this;
    this->buildingClass = MustFindClass("building");
    this->residenceClass = MustFindClass("residence");
    this->producerClass = MustFindClass("producer");
    this->providerClass = MustFindClass("provider");
    this->consumerClass = MustFindClass("consumer");
    this->exporterClass = MustFindClass("exporter");
    this->researchClass = MustFindClass("researchestablishment");
    this->fireDepartmentClass = MustFindClass("firedepartment");
    this->marketClass = MustFindClass("market");
    this->renaConsumerClass = MustFindClass("renaconsumer");
    this->farmClass = MustFindClass("farm");
    this->waterProviderClass = MustFindClass("waterprovider");
    // firstSales already has one entry per product, and this sets every entry to false.
    this->ClearFirstSales();
    this->pickInvProjection = DefaultPickInvProjection();
}

// Serves picking until SetPickView is called. It is inverted so it matches the inverse projection
// that SetPickView stores in the same field.
matrix44 FeedbackManager::DefaultPickInvProjection()
{
    matrix44 m;
    m.PerspFovRh(1.0471976f, 4.0f / 3.0f, DefaultPickNear, 500.0f);
    m.Invert();
    return m;
}

FeedbackManager::~FeedbackManager()
{
    // Close asserts that the manager is open, so it is called only in that case.
    if (this->isOpen) this->Close();
    x_assert(Singleton);
    Singleton = 0;
}

FeedbackManager* FeedbackManager::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

// Open clears the first-sale flags. Saved flags must be restored with FirstSalesFromString after
// Open, or Open wipes them.
void FeedbackManager::Open()
{
    x_assert(!this->isOpen);
    if (this->refKovalServer.IsValid()) this->refKovalServer->AttachPageHandler(&this->pageHandler);
    this->ClearFirstSales();
    this->isOpen = true;
}

void FeedbackManager::Close()
{
    x_assert(this->isOpen);
    this->isOpen = false;
    // Detaches only a handler that is attached while the server still exists. This covers the case
    // where Open found no server.
    if (this->pageHandler.IsAttached() && xKovalServer::HasInstance()) {
        xKovalServer::Instance()->DetachPageHandler(&this->pageHandler);
    }
    // After the box is released, IsGameOver can report the end once the level has reached 3.
    if (this->gameOverMessageBox.isvalid()) {
        this->gameOverMessageBox->Release();
        this->gameOverMessageBox.Invalidate();
    }
}

// Losses are checked once per game year.
void FeedbackManager::OnNewYear()
{
    this->CheckLosses();
}

void FeedbackManager::SetTerrain(Terrain* t)
{
    x_assert(t);
    this->terrain.Set(t);
}

// Replaces the default set by the constructor. pickViewSet records that a real view has been
// given.
void FeedbackManager::SetPickView(float nearPlane, const matrix44& invProjection, const matrix44& invView)
{
    this->pickViewSet = true;
    this->pickNearPlane = nearPlane;
    this->pickInvProjection = invProjection;
    this->pickInvView = invView;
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

// The profit sound plays for every sale, even one with an invalid type. The first-sale flag of
// each type is set only once. Types below 4 are flagged without any message. Example: the first
// sale of type 9 plays "ProductBread" and adds its ticker text; later sales of type 9 play only
// "BuildingProfit".
void FeedbackManager::ReportSale(Building* building, int productType)
{
    x_assert(building);
    AudioPlayer* audio = AudioPlayer::Instance();
    audio->StartSoundAtPosition("BuildingProfit", building->GetPosition());
    if (productType < 0 || productType >= Product::NumProducts) return;
    if (this->firstSales[productType]) return;
    this->firstSales[productType] = true;
    if (productType < kFirstSaleType) return;
    const FirstSale& sale = kFirstSales[productType - kFirstSaleType];
    audio->StartSound(sale.sound);
    Ticker::Instance()->AddMessage(xString(xLocaleServer::Instance()->GetLocaleText(sale.text)), 0);
}

// Writes each product in type order as name plus "(1)," or "(0),", so the text always ends with a
// comma.
xString FeedbackManager::FirstSalesToString() const
{
    xString text;
    for (int i = 0; i < Product::NumProducts; i++) {
        text.Append(Product::TypeToString(i));
        text.Append(this->firstSales[i] ? "(1)," : "(0),");
    }
    return text;
}

// Entries are matched by position, not by name: the i-th comma-separated piece sets flag i and the
// name before '(' is ignored. A flag is true only if the text after '(' is exactly "1)". Missing
// or empty pieces give false. Example: "Fruit(1),Grain(0)," sets flag 0 only. Any piece without a
// '(' or with two of them rejects the whole text, and the flags stay as they were because they are
// copied only at the end.
bool FeedbackManager::FirstSalesFromString(const xString& text)
{
    bool flags[Product::NumProducts];
    std::string all(text.Get());
    size_t start = 0;
    for (int i = 0; i < Product::NumProducts; i++) {
        std::string piece;
        // Once no comma is left, start moves past the end. Every later product then gets an empty
        // piece and stays false.
        if (start <= all.size()) {
            size_t comma = all.find(',', start);
            piece = all.substr(start, (comma == std::string::npos) ? std::string::npos : comma - start);
            start = (comma == std::string::npos) ? all.size() + 1 : comma + 1;
        }
        flags[i] = false;
        if (piece.empty()) continue;
        size_t open = piece.find('(');
        if ((open == std::string::npos) || (piece.find('(', open + 1) != std::string::npos)) {
            x_printf("FeedbackManager::FirstSalesFromString(): '%s' is no first-sale entry.\n", piece.c_str());
            return false;
        }
        flags[i] = (piece.substr(open + 1) == "1)");
    }
    for (int i = 0; i < Product::NumProducts; i++) this->firstSales[i] = flags[i];
    return true;
}

//------------------------------------------------------------------------------
//  Loss warnings
//------------------------------------------------------------------------------
int FeedbackManager::BadSnapshotsPerWarning() const
{
    int n = GameMaster::HasInstance() ? GameMaster::Instance()->GetBadSnapshotsPerWarning() : 1;
    return (n < 1) ? 1 : n;
}

// Counts backwards from the newest snapshot while a snapshot shows both a negative operating
// result and money not above zero. Example: newest last [profit, loss with -5, loss with -3] gives
// 2.
int FeedbackManager::CountLossYears()
{
    if (!StatisticManager::HasInstance()) return 0;
    StatisticManager* stats = StatisticManager::Instance();
    int k = 0;
    for (int i = stats->GetNumSnapshots() - 1; i >= 0; i--) {
        const StatisticSnapshot& s = stats->GetSnapshot(i);
        if ((s.GetOperatingResult() >= 0) || (s.GetAttribute(StatisticSnapshot::Money) > 0)) break;
        k++;
    }
    return k;
}

void FeedbackManager::CheckLosses()
{
    const int n = this->BadSnapshotsPerWarning();
    // Before the last box, a year with a profit, or a loss while money is still positive, resets
    // the level to 0. Every loss year also adds a ticker message, up to the level of 3.
    if ((3 != this->lossWarningLevel) && StatisticManager::HasInstance() &&
        (StatisticManager::Instance()->GetNumSnapshots() > 0)) {
        const StatisticSnapshot& newest = StatisticManager::Instance()->GetLastSnapshot();
        if (newest.GetOperatingResult() < 0) {
            Ticker::Instance()->AddMessage(
                xString(xLocaleServer::Instance()->GetLocaleText("the company makes loss")), 2);
            if (newest.GetAttribute(StatisticSnapshot::Money) > 0) this->lossWarningLevel = 0;
        } else {
            this->lossWarningLevel = 0;
        }
    }
    const int k = this->CountLossYears();
    // A box needs (level + 1) * n loss years in a row. Example with n = 2: level 0 needs 2 years,
    // level 1 needs 4 and level 2 needs 6. A call rises at most one level, and the third box
    // brings the level to 3, which ends this path.
    if ((this->lossWarningLevel > 2) || (k < (this->lossWarningLevel + 1) * n)) return;
    const bool shown = this->ShowWarningBox(kWarningPicture, kWarningTexts[this->lossWarningLevel]);
    this->lossWarningLevel++;
    // The game waits for the box; without one (headless) nobody could
    // answer, and a pause would hold the game for good.
    Game* game = Game::HasInstance() ? Game::Instance() : 0;
    // pausedByWarning records that this code made the pause, so TriggerPaused never ends a pause
    // the player started.
    if (shown && game && !game->IsPaused()) {
        game->TogglePause();
        this->pausedByWarning = true;
    }
}

// Sets the level from the loss years alone and shows no box or ticker message. Example: n = 1 and
// 2 loss years give level 2.
void FeedbackManager::UpdateLossWarningLevel()
{
    const int n = this->BadSnapshotsPerWarning();
    const int k = this->CountLossYears();
    if (k >= 3 * n) this->lossWarningLevel = 3;
    else if (k >= 2 * n) this->lossWarningLevel = 2;
    else if (k >= n) this->lossWarningLevel = 1;
    else this->lossWarningLevel = 0;
}

// Runs while the game is paused. A box counts as open while it exists and is not closing.
void FeedbackManager::TriggerPaused()
{
    this->gameCalls.triggerPaused++;
    // Answered once it closes: while it fades out the game runs, so that
    // the player's next key meets a running game.
    const xGuiWidget* box = this->gameOverMessageBox.get_unsafe();
    // The IsA check is what lets the cast to xGuiWindow hold.
    const bool open = box && !(box->IsA("xguiwindow") && static_cast<const xGuiWindow*>(box)->IsClosing());
    if (this->pausedByWarning && !open) {
        if (Game::HasInstance()) Game::Instance()->TogglePause();
        this->pausedByWarning = false;
    }
}

// Headless runs never hold a box, so there level 3 ends the game at once. With a GUI, the game
// ends only after the last box's reference has become invalid.
bool FeedbackManager::IsGameOver() const
{
    if (GameTime::HasInstance() && (GameTime::Instance()->GetYear() > kLastGameYear)) return true;
    return (3 == this->lossWarningLevel) && !this->gameOverMessageBox.isvalid();
}
