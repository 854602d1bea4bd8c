#ifndef SCHOLIX_WRECKINGBALL_H
#define SCHOLIX_WRECKINGBALL_H
//------------------------------------------------------------------------------
//  WreckingBall (class "wreckingball"): the demolition tool. While started
//  it tears down the structures the player sweeps it over; street and
//  track pieces leave their networks at once.
//------------------------------------------------------------------------------
#include "scholix/structurebuilder.h"

class xClass;

class WreckingBall : public StructureBuilder {
public:
    WreckingBall();
    virtual ~WreckingBall();

    // True while the tool is started.
    virtual bool BuildActive() override;

private:
    xClass* buildingClass;
    xClass* renaConsumerClass;
    vector3 cursorPosition;
    bool wreckingActive;
};

#endif
