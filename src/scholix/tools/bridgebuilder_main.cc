//------------------------------------------------------------------------------
//  BridgeBuilder
//------------------------------------------------------------------------------
#include "scholix/tools/bridgebuilder.h"
#include "kernel/xkernelserver.h"
#include "scholix/network/bridge.h"
#include "scholix/buildings/structurefactory.h"

X_IMPLEMENT_CLASS_NOCMDS(BridgeBuilder, "structurebuilder");

BridgeBuilder::BridgeBuilder() : bridgeError(0), buildActive(false), bridgeCounter(0) {}

void BridgeBuilder::SetPreviewBridge(Bridge* b)
{
    if (b) this->previewBridge.Set(b);
    else this->previewBridge.Invalidate();
}

int BridgeBuilder::GetPreviewCosts() const
{
    return this->previewBridge.isvalid() ? this->previewBridge.get_unsafe()->GetConstructionCosts() : 0;
}

void BridgeBuilder::SetBridgeError(int code)
{
    x_assert((code >= 0) && (code <= 4));
    this->bridgeError = code;
}

BridgeBuilder::~BridgeBuilder() {}

bool BridgeBuilder::BuildActive()
{
    return this->buildActive;
}

void BridgeBuilder::StartBuild(const xString& templateName)
{
    const xString name = this->NextFreeName("bridge", this->bridgeCounter);
    Bridge* b = this->GetStructureFactory()->CreateBridge(templateName, name, this->GetRootNode());
    x_assert(b != 0);
    b->SetTerrain(this->GetTerrain());
    this->previewBridge.Set(b);
    this->buildActive = true;
}

void BridgeBuilder::CancelBuild()
{
    this->buildActive = false;
    if (this->previewBridge.isvalid()) this->previewBridge->Release();
    this->previewBridge.Invalidate();
}

Bridge* BridgeBuilder::CreateBridge(const xString& templateName, const xString& name)
{
    const xString free = this->FreeName(name.Get(), "bridge", this->bridgeCounter);
    Bridge* b = this->GetStructureFactory()->CreateBridge(templateName, free, this->GetRootNode());
    if (0 == b) return 0;
    b->SetTerrain(this->GetTerrain());
    return b;
}
