#ifndef SCHOLIX_FIREDEPARTMENT_H
#define SCHOLIX_FIREDEPARTMENT_H
//------------------------------------------------------------------------------
//  FireDepartment (class "firedepartment"): a consumer that, on each day it
//  works fully supplied, fights every fire of the level (a large building
//  burns longer) and keeps the buildings around it from catching fire.
//  Its aura shows the range it protects.
//------------------------------------------------------------------------------
#include "scholix/consumer.h"

class FireDepartment : public Consumer {
public:
    // Buildings at most this far away do not catch fire.
    static constexpr float ProtectionRange = 150.0f;
    // A burning building of one tile loses this many fire points a day.
    static const int ExtinguishPoints = 1000;

    FireDepartment();
    virtual xString GetIdleInfo(vector4& color) override;
    virtual int ProduceProducts() override;
    virtual xString GetWorkingInfo(vector4& color);

private:
    void FightFires(int state);
    // "* Needs 2 Arbeiter, 1 Strom and 1 Wasser".
    xString NeedsLine();
};

#endif
