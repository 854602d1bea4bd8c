//------------------------------------------------------------------------------
//  VisualizationManager
//------------------------------------------------------------------------------
#include "scholix/visualizationmanager.h"
#include "scholix/product.h"
#include "scholix/statisticmanager.h"
#include "scholix/statisticsnapshot.h"
#include "scholix/renaturation.h"
#include "scholix/gametime.h"
#include "kernel/xkernelserver.h"
#include <cmath>

// Turns period statistics into a target number of visuals for each product. OnNewMonth fills
// targets from a statistic snapshot, or from the renaturation percentage for the renaturation
// product. Refresh recomputes the targets for the current month. Close zeroes the per-product
// visual counts along with the train and water counts. Only one instance may exist at a time, and
// the calls fields count how often each entry point runs.
X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(VisualizationManager, "observerclient");

VisualizationManager* VisualizationManager::Singleton = 0;

namespace {
// The renaturation product: its animals follow the renaturation
// percentage, not a produced quantity.
const int kReNaProduct = 3;
}

VisualizationManager::VisualizationManager()
    : isOpen(false), numVisuals(Product::NumProducts), targets(Product::NumProducts), numTrainViz(0),
      numWaterViz(0)
{
    x_assert(0 == Singleton);
    Singleton = this;
    for (int i = 0; i < Product::NumProducts; i++) {
        this->numVisuals[i] = 0;
        this->targets[i] = 0;
    }
}

VisualizationManager::~VisualizationManager()
{
    // If the manager is still open, Close runs first so the counts are zeroed before it
    // unregisters.
    if (this->isOpen) this->Close();
    x_assert(Singleton);
    Singleton = 0;
}

VisualizationManager* VisualizationManager::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void VisualizationManager::Open()
{
    x_assert(!this->isOpen);
    this->isOpen = true;
    this->calls.open++;
}

void VisualizationManager::Close()
{
    x_assert(this->isOpen);
    for (int i = 0; i < Product::NumProducts; i++) {
        this->numVisuals[i] = 0;
    }
    this->numTrainViz = 0;
    this->numWaterViz = 0;
    this->isOpen = false;
    this->calls.close++;
}

void VisualizationManager::Trigger()
{
    this->calls.trigger++;
}

void VisualizationManager::Render()
{
    this->calls.render++;
}

void VisualizationManager::Refresh()
{
    this->calls.refresh++;
    this->OnNewMonth(GameTime::Instance()->GetMonth());
}

void VisualizationManager::OnNewMonth(int month)
{
    this->calls.newMonth++;
    // The running figures of the period, over the months gone so far; in
    // January the year just closed, if there is one.
    const StatisticSnapshot* stats = 0;
    // The divisor is the number of months averaged over, the current month from February to
    // December.
    float divisor = (float)month;
    if (StatisticManager::HasInstance()) {
        StatisticManager* sm = StatisticManager::Instance();
        // January uses the last stored snapshot over twelve months instead; with no snapshot yet,
        // stats stays null and only the renaturation target can be non-zero.
        if (1 != month) {
            stats = &sm->GetCurrentSnapshot();
        } else if (sm->GetNumSnapshots() > 0) {
            stats = &sm->GetSnapshot(sm->GetNumSnapshots() - 1);
            divisor = 12.0f;
        }
    }
    for (int i = 0; i < Product::NumProducts; i++) {
        int target = 0;
        if (kReNaProduct == i) {
            const int p = Renaturation::HasInstance() ? Renaturation::Instance()->GetPercentage() : 0;
            // Rounds 75% of the percentage to the nearest whole number: p = 40 gives 30.5, floored
            // to 30, and p = 41 gives 31.25, which becomes 31.
            target = (int)std::floor(p * 0.75f + 0.5f);
        } else if (stats && stats->HasProductBeenProduced(i)) {
            // Scales the monthly average to half a year: quantity 300 in month 6 gives 300 / 6 *
            // 0.5 * 12 = 300.
            float h = (float)stats->GetProducedProduct(i).GetQuantity() / divisor * 0.5f * 12.0f;
            if (h < 0.0f) h = 0.0f;
            // Takes the square root and rounds it, so h = 300 gives 17.32 and 17 visuals; negative
            // h is clamped to 0 first.
            target = (int)std::floor(std::sqrt(h) + 0.5f);
        }
        // Products not produced in the period, and all products when no snapshot exists, get a
        // target of 0.
        this->targets[i] = target;
    }
}

int VisualizationManager::GetTarget(int productType) const
{
    x_assert((productType >= 0) && (productType < Product::NumProducts));
    return this->targets[productType];
}

int VisualizationManager::GetNumVisualizations(int productType) const
{
    x_assert((productType >= 0) && (productType < Product::NumProducts));
    return this->numVisuals[productType];
}
