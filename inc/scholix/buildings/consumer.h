#ifndef SCHOLIX_CONSUMER_H
#define SCHOLIX_CONSUMER_H
//------------------------------------------------------------------------------
//  Consumer (class "consumer"): a building that only takes products (a
//  school, and the base of exporters, fire departments, research
//  establishments and renaturation areas). It produces nothing.
//------------------------------------------------------------------------------
#include "scholix/buildings/building.h"

class Consumer : public Building {
public:
    virtual xString GetExtraInfoLine() override { return xString(); }
    virtual xString GetTitleLine() override;
    virtual int ProduceProducts() override { return 0; }
};

#endif
