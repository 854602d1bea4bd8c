#ifndef SCHOLIX_BRIDGEBUILDER_H
#define SCHOLIX_BRIDGEBUILDER_H
//------------------------------------------------------------------------------
//  BridgeBuilder (class "bridgebuilder"): the tool that places one bridge
//  over water below the infrastructure's bridges node; the level and
//  saved-game commands create their bridges through it.
//------------------------------------------------------------------------------
#include "scholix/structurebuilder.h"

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

private:
    bool buildActive;
    int bridgeCounter;
};

#endif
