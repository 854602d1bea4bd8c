#ifndef SCHOLIX_VISUALIZATIONMANAGER_H
#define SCHOLIX_VISUALIZATIONMANAGER_H
//------------------------------------------------------------------------------
//  VisualizationManager (class "visualizationmanager", one instance,
//  "/game/game/visualization"): peoples the level with moving product
//  visualizations (lorries, trains, planes, boats, animals) whose number
//  follows the economy. Once a month, as an observer client, it works out
//  a target number per product type from the quantity produced so far in
//  the statistics period (for the renaturation product from the
//  renaturation percentage), never more than MaxVisualizations; Refresh
//  does the same after a saved game was loaded.
//
//  The game opens and closes it with the game, and triggers and renders
//  it each frame while the graphics set is above 1. It saves nothing.
//
//  Which kind of visualization a product gets comes from the game
//  master's product visualization descriptions: one is picked at random
//  among those whose conditions hold (a needed product produced in the
//  period, the level, the renaturation percentage), and at most 5 trains
//  and 2 boats live at a time.
//
//  The manager owns its visualizations: each tick it updates them and
//  deletes those whose activity ran out; the render pass draws them.
//  Every draw of chance (the pick of a description, and the
//  visualizations' own starts, walks, routes and sound spacing) comes from
//  a generator of the manager's own, not the game's.
//------------------------------------------------------------------------------
#include "scholix/economy/observerclient.h"
#include "scholix/economy/productvisualizationdescription.h"
#include "scholix/flow/productvisualization.h"
#include "util/xfixedarray.h"
#include "util/xarray.h"

class VisualizationManager : public ObserverClient {
public:
    // At most this many trains and boats live at a time, over all product
    // types together.
    static const int MaxTrainViz = 5;
    static const int MaxWaterViz = 2;
    // At most this many visualizations of one product type: the target
    // grows with the root of the quantity, and a figure near the int
    // limit would otherwise ask for tens of thousands of models. The
    // level's towns stay far below it (the renaturation's animals reach
    // 75 at 100 %).
    static const int MaxVisualizations = 100;

    VisualizationManager();
    virtual ~VisualizationManager();
    static VisualizationManager* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    void Open();
    void Close();
    bool IsOpen() const { return this->isOpen; }
    // Once per game tick: advances the visualizations to the game clock.
    void Trigger();
    void Render();
    // The targets for the game time's current month.
    void Refresh();
    virtual void OnNewMonth(int month);

    // The number of visualizations the last new month asked for.
    int GetTarget(int productType) const;
    int GetNumVisualizations(int productType) const;
    ProductVisualization* GetVisualization(int productType, int index) const;
    // One more visualization of the product type, when a description
    // allows it and the type has fewer than MaxVisualizations.
    bool CreateVisualization(int productType);
    void RemoveVisualization(int productType, int index);
    int GetNumTrainViz() const { return this->numTrainViz; }
    int GetNumWaterViz() const { return this->numWaterViz; }
    // The visualizations' generator, for tests that compare runs.
    void SetRandomState(uint32_t s) { this->pickState = s; }
    uint32_t GetRandomState() const { return this->pickState; }

private:
    static VisualizationManager* Singleton;

    bool isOpen;
    xFixedArray<xArray<ProductVisualization*>> prodVisuals;
    xFixedArray<int> targets;
    int numTrainViz;
    int numWaterViz;
    // The visualizations are not saved, so a loaded game makes others
    // than the saved one had; they draw from a generator of their own so
    // that the game's (strikes, fires, events) runs on the same. Each
    // visualization draws from it through a reference.
    uint32_t pickState = 1;
};

#endif
