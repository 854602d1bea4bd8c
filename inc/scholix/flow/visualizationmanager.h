#ifndef SCHOLIX_VISUALIZATIONMANAGER_H
#define SCHOLIX_VISUALIZATIONMANAGER_H
//------------------------------------------------------------------------------
//  VisualizationManager (class "visualizationmanager", one instance,
//  "/game/game/visualization"): peoples the level with moving product
//  visualizations (lorries, trains, planes, boats, animals) whose number
//  follows the economy. Once a month, as an observer client, it works out
//  a target number per product type from the quantity produced so far in
//  the statistics period (for the renaturation product from the
//  renaturation percentage); Refresh does the same after a saved game was
//  loaded.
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
//  This version keeps the targets, the lists of live visualizations per
//  product type (each as the description it was made from) and the live
//  track and water counts, and counts the game's calls. The random picks
//  come from a generator of the manager's own, not the game's. The visualizations
//  do not move, end their trips or draw yet: that comes with the world
//  view.
//------------------------------------------------------------------------------
#include "scholix/flow/observerclient.h"
#include "scholix/flow/productvisualizationdescription.h"
#include "util/xfixedarray.h"
#include "util/xarray.h"

class VisualizationManager : public ObserverClient {
public:
    // At most this many trains and boats live at a time, over all product
    // types together.
    static const int MaxTrainViz = 5;
    static const int MaxWaterViz = 2;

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
    // The description the visualization was made from.
    const ProductVisualizationDescription& GetVisualization(int productType, int index) const;
    // One more visualization of the product type, when a description
    // allows it.
    bool CreateVisualization(int productType);
    void RemoveVisualization(int productType, int index);
    int GetNumTrainViz() const { return this->numTrainViz; }
    int GetNumWaterViz() const { return this->numWaterViz; }

    // How often the game called each operation since construction.
    struct Calls {
        Calls() : open(0), close(0), trigger(0), render(0), refresh(0), newMonth(0) {}
        int open, close, trigger, render, refresh, newMonth;
    };
    const Calls& GetCalls() const { return this->calls; }

private:
    static VisualizationManager* Singleton;

    bool isOpen;
    xFixedArray<xArray<ProductVisualizationDescription>> prodVisuals;
    xFixedArray<int> targets;
    int numTrainViz;
    int numWaterViz;
    Calls calls;
    // The visualizations are not saved, so a loaded game makes others
    // than the saved one had; they draw from a generator of their own so
    // that the game's (strikes, fires, events) runs on the same.
    uint32_t pickState = 1;
};

#endif
