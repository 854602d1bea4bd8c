#ifndef SCHOLIX_PLAYERFEEDBACK_H
#define SCHOLIX_PLAYERFEEDBACK_H
//------------------------------------------------------------------------------
//  PlayerFeedback: what the buildings and the placement tools tell the
//  player through the game flow's feedback manager, the one object that
//  implements it; it registers itself while it exists.
//------------------------------------------------------------------------------
#include "scholix/economy/soleinstance.h"

class Building;

class PlayerFeedback : public SoleInstance<PlayerFeedback> {
public:
    // A market sold a product of the type.
    virtual void ReportSale(Building* building, int productType) = 0;
    // Whether the placement hint was shown since a tool was started.
    virtual void SetHintShown(bool b) = 0;
};

#endif
