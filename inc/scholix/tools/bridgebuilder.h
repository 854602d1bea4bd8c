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

    // The placement state as the interactive cycle sets it.
    void SetBuildActive(bool b) { this->buildActive = b; }
    // The previewed bridge, or null.
    void SetPreviewBridge(Bridge* b);
    Structure* GetPreviewBridge() const { return this->previewBridge.get_unsafe(); }
    // The construction costs of the previewed bridge; 0 without one.
    int GetPreviewCosts() const;
    // Why the bridge cannot be placed: 0 none, 1 no build area, 2 not
    // enough money, 3 blocked, 4 too long.
    void SetBridgeError(int code);
    int GetBridgeError() const { return this->bridgeError; }

private:
    xRef<Structure> previewBridge;
    int bridgeError;
    bool buildActive;
    int bridgeCounter;
};

#endif
