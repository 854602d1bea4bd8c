#ifndef SCHOLIX_STREET_H
#define SCHOLIX_STREET_H
//------------------------------------------------------------------------------
//  Street (class "street"): a lane that joins the street network. Its
//  neighbours are street pieces on the four tiles around it that are not
//  being torn down.
//------------------------------------------------------------------------------
#include "scholix/network/lane.h"

class Street : public Lane {
public:
    Street();
    virtual void UpdateShape() override;
};

#endif
