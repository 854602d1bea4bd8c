//------------------------------------------------------------------------------
//  UpgradeBuilder
//------------------------------------------------------------------------------
#include "scholix/tools/upgradebuilder.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/residence.h"
#include "scholix/buildings/structureregistry.h"

X_IMPLEMENT_CLASS_NOCMDS(UpgradeBuilder, "structurebuilder");

// All three classes must be known to the kernel; a missing one asserts here.
UpgradeBuilder::UpgradeBuilder() : buildingCounter(0)
{
    xKernelServer* ks = xKernelServer::Instance();
    this->buildingClass = ks->FindClass("building");
    x_assert(this->buildingClass != 0);
    this->residenceClass = ks->FindClass("residence");
    x_assert(this->residenceClass != 0);
    this->renaConsumerClass = ks->FindClass("renaconsumer");
    x_assert(this->renaConsumerClass != 0);
}

UpgradeBuilder::~UpgradeBuilder() {}

// Takes the first residence, in registry order, that is in the Downgrade state. If there is none,
// downgradeResidence is left as it was. Only a residence that is already downgrading is found, so
// Trigger can finish its replacement.
void UpgradeBuilder::FindPendingDowngrade()
{
    StructureRegistry* registry = this->GetRegistry();
    const int n = registry->CountBuildingsByClass(this->residenceClass);
    for (int i = 0; i < n; i++) {
        Building* residence = registry->GetBuildingByClass(this->residenceClass, i);
        x_assert(residence != 0);
        if (Structure::Downgrade == residence->GetState()) {
            this->downgradeResidence = static_cast<Residence*>(residence);
            return;
        }
    }
}
