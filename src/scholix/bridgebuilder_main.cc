//------------------------------------------------------------------------------
//  BridgeBuilder
//------------------------------------------------------------------------------
#include "scholix/bridgebuilder.h"
#include "kernel/xkernelserver.h"
#include "scholix/bridge.h"
#include "scholix/structurefactory.h"

X_IMPLEMENT_CLASS_NOCMDS(BridgeBuilder, "structurebuilder");

BridgeBuilder::BridgeBuilder() : buildActive(false), bridgeCounter(0) {}

BridgeBuilder::~BridgeBuilder() {}

bool BridgeBuilder::BuildActive()
{
    return this->buildActive;
}

// The requested name goes through FreeName with the prefix "bridge" and the builder's counter
// before the factory sees it. When the factory fails the call returns 0; only a bridge that was
// created is given the builder's terrain.
Bridge* BridgeBuilder::CreateBridge(const xString& templateName, const xString& name)
{
    const xString free = this->FreeName(name.Get(), "bridge", this->bridgeCounter);
    Bridge* b = this->GetStructureFactory()->CreateBridge(templateName, free, this->GetRootNode());
    if (0 == b) return 0;
    b->SetTerrain(this->GetTerrain());
    return b;
}
