//------------------------------------------------------------------------------
//  VisualizationManager
//------------------------------------------------------------------------------
#include "scholix/flow/visualizationmanager.h"
#include "scholix/economy/product.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/statisticsnapshot.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/flow/streetproductvisualization.h"
#include "scholix/flow/trackproductvisualization.h"
#include "scholix/flow/airproductvisualization.h"
#include "scholix/flow/waterproductvisualization.h"
#include "scholix/flow/natureproductvisualization.h"
#include "kernel/xkernelserver.h"
#include <algorithm>
#include <cmath>

X_IMPLEMENT_SINGLETON_CLASS(VisualizationManager, "observerclient");

// Only one manager may exist. The constructor asserts that this pointer is empty and then sets it;
// the destructor clears it.
VisualizationManager* VisualizationManager::Singleton = 0;


// prodVisuals and targets hold one entry per product type. numTrainViz and numWaterViz count the
// live track and water visualizations across all products, for the caps applied in
// CreateVisualization.
VisualizationManager::VisualizationManager()
    : isOpen(false), prodVisuals(Product::NumProducts), targets(Product::NumProducts), numTrainViz(0),
      numWaterViz(0)
{
    x_assert(0 == Singleton);
    Singleton = this;
    for (int i = 0; i < Product::NumProducts; i++) {
        this->targets[i] = 0;
    }
}

VisualizationManager::~VisualizationManager()
{
    // Closing first deletes every visualization that is still listed.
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
}

void VisualizationManager::Close()
{
    x_assert(this->isOpen);
    for (int i = 0; i < Product::NumProducts; i++) {
        xArray<ProductVisualization*>& list = this->prodVisuals[i];
        // The manager owns every listed visualization. Close deletes them directly instead of
        // through RemoveVisualization, so the way counters are reset here by hand.
        for (int k = 0; k < list.Size(); k++) delete list[k];
        list.Clear();
    }
    this->numTrainViz = 0;
    this->numWaterViz = 0;
    this->isOpen = false;
    // Clearing the reported rows lets a reopened manager report unusable street descriptions
    // again.
    StreetProductVisualization::ForgetReportedRows();
}

void VisualizationManager::Trigger()
{
    // Every visualization in one trigger gets the same time, which Update checks against that
    // visualization's timeOfArrival.
    const double t = GameTime::Instance()->GetSystemTime();
    for (int i = 0; i < Product::NumProducts; i++) {
        xArray<ProductVisualization*>& list = this->prodVisuals[i];
        int k = 0;
        while (k < list.Size()) {
            list[k]->Update(t);
            // The element that moves into the index is updated next.
            if (list[k]->GetActivity() <= 0) this->RemoveVisualization(i, k);
            else k++;
        }
    }
}

void VisualizationManager::Render()
{
    for (int i = 0; i < Product::NumProducts; i++) {
        const xArray<ProductVisualization*>& list = this->prodVisuals[i];
        for (int k = 0; k < list.Size(); k++) list[k]->Render();
    }
}

void VisualizationManager::Refresh()
{
    // This recomputes the targets as at a month start, without waiting for the next month.
    this->OnNewMonth(GameTime::Instance()->GetMonth());
}

void VisualizationManager::OnNewMonth(int month)
{
    // The running figures of the period, over the months gone so far; in
    // January the year just closed, if there is one.
    const StatisticSnapshot* stats = 0;
    // During the year the current snapshot is averaged over month months. In January, the last
    // stored snapshot is averaged over 12. Without a StatisticManager, or in January without a
    // stored snapshot, only renaturation gets a target.
    float divisor = (float)month;
    if (StatisticManager::HasInstance()) {
        StatisticManager* sm = StatisticManager::Instance();
        if (1 != month) {
            stats = &sm->GetCurrentSnapshot();
        } else if (sm->GetNumSnapshots() > 0) {
            stats = &sm->GetSnapshot(sm->GetNumSnapshots() - 1);
            divisor = 12.0f;
        }
    }
    for (int i = 0; i < Product::NumProducts; i++) {
        float wanted = 0.0f;
        // Renaturation animals follow the renaturation percentage, not a
        // produced quantity.
        if (Product::ReNa == i) {
            const int p = Renaturation::HasInstance() ? Renaturation::Instance()->GetPercentage() : 0;
            // For example, a renaturation of 40 percent gives floor(30 + 0.5) = 30 animals.
            wanted = std::floor(p * 0.75f + 0.5f);
        } else if (stats && stats->HasProductBeenProduced(i)) {
            // For example, 600 units by month 4 give 600 / 4 * 6 = 900, whose square root rounds
            // to 30 visualizations before the cap.
            const float h = (float)stats->GetProducedProduct(i).GetQuantity() / divisor * 0.5f * 12.0f;
            if (h > 0.0f) wanted = std::floor(std::sqrt(h) + 0.5f);
        }
        // The figure may be anything a saved game holds; what it makes is
        // bounded before it is counted out (and before the float becomes
        // an int).
        const int target = (wanted > 0.0f) ? (int)std::min(wanted, (float)MaxVisualizations) : 0;
        this->targets[i] = target;
        xArray<ProductVisualization*>& list = this->prodVisuals[i];
        // Creation can fail when no description fits or a cap is reached, so the loop stops rather
        // than repeating. The stored target is kept even when it is not reached.
        while (list.Size() < target) {
            if (!this->CreateVisualization(i)) break;
        }
        // The newest go first.
        while (list.Size() > target) {
            this->RemoveVisualization(i, list.Size() - 1);
        }
    }
}

bool VisualizationManager::CreateVisualization(int productType)
{
    x_assert((productType >= 0) && (productType < Product::NumProducts));
    // Nothing is created until the game master has loaded the descriptions, and no product holds
    // more than MaxVisualizations.
    if (!GameMaster::HasInstance() || !GameMaster::Instance()->ProductVisualizationsLoaded()) return false;
    if (this->prodVisuals[productType].Size() >= MaxVisualizations) return false;
    GameMaster* gm = GameMaster::Instance();
    const xArray<ProductVisualizationDescription>& descs = gm->GetProductVisualizationDescription(productType);
    const int percent = Renaturation::HasInstance() ? Renaturation::Instance()->GetPercentage() : 0;
    StatisticSnapshot* current = StatisticManager::HasInstance()
                                     ? &StatisticManager::Instance()->GetCurrentSnapshot()
                                     : 0;

    xArray<int> candidates(0, 8);
    // A description is a candidate only when four things hold. Its way type must be under that
    // type's global cap. Its needed product, if it names one, must have been produced in the
    // current snapshot. Its level must be -1 or the current level. The renaturation percentage
    // must reach its threshold.
    for (int k = 0; k < descs.Size(); k++) {
        const ProductVisualizationDescription& d = descs[k];
        const int way = d.GetDriveWayType();
        if ((ProductVisualizationDescription::Track == way) && (this->numTrainViz >= MaxTrainViz)) continue;
        if ((ProductVisualizationDescription::Water == way) && (this->numWaterViz >= MaxWaterViz)) continue;
        if (!d.GetNeededProduct().IsEmpty()) {
            // An unknown key in the table names nothing that is produced.
            const int needed = Product::StringToType(d.GetNeededProduct().Get());
            if ((Product::InvalidType == needed) || !current || !current->HasProductBeenProduced(needed)) continue;
        }
        if ((-1 != d.GetLevel()) && (d.GetLevel() != gm->GetCurrentLevel())) continue;
        if (percent < d.GetRenaPercent()) continue;
        candidates.Append(k);
    }
    if (0 == candidates.Size()) return false;

    // Each candidate is equally likely. The chosen description and pickState are handed to the new
    // visualization, which draws its own random choices from the state it is given.
    const ProductVisualizationDescription& chosen = descs[candidates[x_rand(this->pickState) % candidates.Size()]];
    ProductVisualization* vis = 0;
    switch (chosen.GetDriveWayType()) {
    case ProductVisualizationDescription::Street:
        vis = new StreetProductVisualization(chosen, this->pickState);
        break;
    case ProductVisualizationDescription::Track:
        vis = new TrackProductVisualization(chosen, this->pickState);
        // The track and water counters rise here and fall in RemoveVisualization by the same way
        // type, so both places must change together.
        this->numTrainViz++;
        break;
    case ProductVisualizationDescription::Air:
        vis = new AirProductVisualization(chosen, this->pickState);
        break;
    case ProductVisualizationDescription::Water:
        vis = new WaterProductVisualization(chosen, this->pickState);
        this->numWaterViz++;
        break;
    case ProductVisualizationDescription::Nature:
        vis = new NatureProductVisualization(chosen, this->pickState);
        break;
    default:
        x_error("'%i' is no valid driveway type, can't create right visual.\n", chosen.GetDriveWayType());
    }
    this->prodVisuals[productType].Append(vis);
    return true;
}

void VisualizationManager::RemoveVisualization(int productType, int index)
{
    x_assert((productType >= 0) && (productType < Product::NumProducts));
    xArray<ProductVisualization*>& list = this->prodVisuals[productType];
    x_assert2((index >= 0) && (index < list.Size()), "i >= 0 && i < this->prodVisuals[prodType].Size()");
    ProductVisualization* vis = list[index];
    x_assert(vis);
    // The way type is read before the visualization is deleted, so the counter matching its
    // creation can be decremented.
    const int way = vis->GetDescription().GetDriveWayType();
    list.Erase(index);
    if (ProductVisualizationDescription::Track == way) {
        x_assert(this->numTrainViz > 0);
        this->numTrainViz--;
    } else if (ProductVisualizationDescription::Water == way) {
        x_assert(this->numWaterViz > 0);
        this->numWaterViz--;
    }
    delete vis;
}

ProductVisualization* VisualizationManager::GetVisualization(int productType, int index) const
{
    x_assert((productType >= 0) && (productType < Product::NumProducts));
    // Only the product type is checked here; the caller must keep the index below
    // GetNumVisualizations(productType).
    return this->prodVisuals[productType][index];
}

int VisualizationManager::GetTarget(int productType) const
{
    x_assert((productType >= 0) && (productType < Product::NumProducts));
    return this->targets[productType];
}

int VisualizationManager::GetNumVisualizations(int productType) const
{
    x_assert((productType >= 0) && (productType < Product::NumProducts));
    return this->prodVisuals[productType].Size();
}
