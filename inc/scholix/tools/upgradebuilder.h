#ifndef SCHOLIX_UPGRADEBUILDER_H
#define SCHOLIX_UPGRADEBUILDER_H
//------------------------------------------------------------------------------
//  UpgradeBuilder (class "upgradebuilder"): the tool the player never
//  holds. It replaces residences by better or worse ones and grows
//  renaturation areas into their successors. A residence waiting for its
//  downgrade is kept here; after a load the pending one is found again
//  from the residences' states.
//------------------------------------------------------------------------------
#include "scholix/tools/structurebuilder.h"
#include <vector>

class Residence;
class ReNaConsumer;
class Building;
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

    //--------------------------------------------------------------------------
    //  the daily and per-frame work
public:
    // Once per game day: upgrades a residence, marks one for its downgrade,
    // grows a renaturation area.
    void Update();
    // Every frame: forgets a finished upgrade, carries out a due downgrade.
    virtual void Trigger() override;

    // The rules, public so that each can be checked on its own.
    bool CanUpgradeResidence(Residence* v);
    // 0 none, 1 living quality too low, 2 too few inhabitants.
    int GetDowngradeReason(Residence* v);
    void DetectResidenceUpgrade();
    void DetectResidenceDowngrade();
    void UpgradeResidence();
    void DowngradeResidence();
    void FinishUpgrade();
    ReNaConsumer* FindReNaConsumerToUpgrade();
    ReNaConsumer* PickReNaConsumer(ReNaConsumer* candidate, ReNaConsumer* best);
    void UpgradeReNaConsumer(ReNaConsumer* area);
    // A new building of that template or specialization below the root
    // node, named "building<n>", on the terrain and registered.
    Building* CreateBuildingByType(const xString& type);

private:
    // The residence template that the key names by specialization.
    Residence* SuccessorTemplate(const xString& key);
    // A key's successor template and whether the tech tree allows it.
    // A search over the residences asks the same few keys for every
    // residence and changes neither the templates nor the tech tree, so it
    // remembers the answers while it runs (each key's first answer is
    // worked out as always).
    struct Successor {
        xString key;
        Residence* residence = nullptr;
        bool enabled = false;
    };
    // Valid until the next look-up: a copy would copy the key, which
    // allocates, for every residence every day.
    const Successor& LookUpSuccessor(const xString& key);
    class SearchScope;
    std::vector<Successor> successors;
    Successor lookedUp;
    bool successorsKept = false;
    // A new structure of the key's template (asserted of class cl) in the
    // old one's place, area, position and orientation, in the build state.
    Building* Replace(Building* old, const xString& key, xClass* cl, const char* classCheck);
};

#endif
