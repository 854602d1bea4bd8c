#ifndef SCHOLIX_UPGRADEBUILDER_H
#define SCHOLIX_UPGRADEBUILDER_H
//------------------------------------------------------------------------------
//  UpgradeBuilder (class "upgradebuilder"): the tool the player never
//  holds. It replaces residences by better or worse ones and grows
//  renaturation areas into their successors. A residence waiting for its
//  downgrade is kept here; after a load the pending one is found again
//  from the residences' states.
//------------------------------------------------------------------------------
#include "scholix/structurebuilder.h"

class Residence;
class xClass;

class UpgradeBuilder : public StructureBuilder {
public:
    UpgradeBuilder();
    virtual ~UpgradeBuilder();

    bool UpgradeOfResidenceDetected() const { return this->upgradedResidence.isvalid(); }
    bool DowngradeOfResidenceDetected() const { return this->downgradeResidence.isvalid(); }
    Residence* GetUpgradedResidence() const { return this->upgradedResidence.get_unsafe(); }
    Residence* GetDowngradeResidence() const { return this->downgradeResidence.get_unsafe(); }
    // Makes the first registered residence in the downgrade state the
    // pending downgrade; nothing when none is downgrading.
    void FindPendingDowngrade();

private:
    xRef<Residence> upgradedResidence;
    xRef<Residence> downgradeResidence;
    xClass* buildingClass;
    xClass* residenceClass;
    xClass* renaConsumerClass;
    int buildingCounter;
};

#endif
