#ifndef SCHOLIX_BRIDGEBUILDER_H
#define SCHOLIX_BRIDGEBUILDER_H
//------------------------------------------------------------------------------
//  BridgeBuilder (class "bridgebuilder"): the tool that places one bridge
//  over water below the infrastructure's bridges node; the level and
//  saved-game commands create their bridges through it.
//------------------------------------------------------------------------------
#include "scholix/tools/structurebuilder.h"
#include "scholix/buildings/structure.h"

class Bridge;

class BridgeBuilder : public StructureBuilder {
public:
    BridgeBuilder();
    virtual ~BridgeBuilder();

    // True while a bridge is being placed.
    virtual bool BuildActive() override;
    // A bridge of that template below the root node on the terrain, named
    // as wanted or "bridge<n>" with the next free number when the name is
    // taken; null when the factory has no bridge template of that name.
    Bridge* CreateBridge(const xString& templateName, const xString& name);

    // Starts the tool: a preview bridge of that template below the root
    // node, named "bridge<n>".
    virtual void StartBuild(const xString& templateName) override;
    // Ends the tool and releases the preview bridge.
    virtual void CancelBuild() override;
    // Builds the previewed bridge over its run, when valid and paid for,
    // and joins it to the networks at its ends; the tool ends.
    virtual void Build() override;
    // Whether the found run may be built with the money there is; every
    // frame, so a change of money shows at once.
    virtual void UpdatePreview() override;
    // Searches the run of water through the cursor tile, along the
    // preferred axis first; only when the tile or the axis key changed.
    virtual void CheckBuildArea() override;
    // The base handling, then the rotate key switches the preferred axis.
    virtual void HandleInput() override;
    virtual void Render() override;

    // 0: the column axis (x) is tried first, 1: the row axis (z).
    int GetAlignment() const { return this->alignment; }
    bool IsPositionValid() const { return this->positionValid; }
    const GridCoordinate& GetStartTile() const { return this->startTile; }
    const GridCoordinate& GetEndTile() const { return this->endTile; }
    // The construction costs of the previewed bridge; 0 without one.
    int GetBridgeCosts() const { return this->GetPreviewCosts(); }

    // The previewed bridge, or null.
    Structure* GetPreviewBridge() const { return this->previewBridge.get_unsafe(); }
    // The construction costs of the previewed bridge; 0 without one.
    int GetPreviewCosts() const;
    // Why the bridge cannot be placed: 0 none, 1 no build area, 2 not
    // enough money, 3 blocked, 4 too long; the check sets it, tests of
    // the cursor texts may too.
    void SetBridgeError(int code);
    int GetBridgeError() const { return this->bridgeError; }

private:
    // A free buildable water tile; one with a structure sets code 3.
    bool IsWater(const GridCoordinate& c);
    // A buildable grass or agrar tile.
    bool IsLand(const GridCoordinate& c);
    // The last water tile from the cursor tile in that direction, and
    // whether land lies beyond it.
    GridCoordinate ScanWater(int dz, int dx, bool& landBeyond);
    // Scans both directions of an axis (0 columns, 1 rows); false with code
    // 4 when the run is longer than MaxLength.
    bool TestAxis(int axis, GridCoordinate& minusEnd, GridCoordinate& plusEnd, bool& landAtBothEnds);
    // Forgets the last evaluation, so the next frame searches afresh.
    void ForgetEvaluation();

    enum { MaxLength = 10 };

    int alignment;
    int lastAlignment;
    GridCoordinate lastCursorTile;
    GridCoordinate startTile;
    GridCoordinate endTile;
    int orientationChoice;
    xRef<Structure> previewBridge;
    int bridgeError;
    bool buildActive;
    int bridgeCounter;
    bool positionValid;
};

#endif
