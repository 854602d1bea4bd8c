#ifndef SCHOLIX_FIREDEPARTMENT_H
#define SCHOLIX_FIREDEPARTMENT_H
//------------------------------------------------------------------------------
//  FireDepartment (class "firedepartment"): a consumer that, on each day it
//  works fully supplied, fights every fire of the level (a large building
//  burns longer) and keeps the buildings around it from catching fire.
//  Its aura shows the range it protects.
//------------------------------------------------------------------------------
#include "scholix/buildings/consumer.h"
#include "util/xarray.h"
#include <vector>

class FireDepartment : public Consumer {
public:
    // One day's production pass of the whole town, during which the fire
    // departments share their work: a working department puts out fires
    // at its turn, as always, but the buildings it keeps from catching
    // fire are set when the sweep ends, each building once, looking only
    // at the departments near it. Nothing reads the fire points of a
    // building that does not burn during the pass, so the result is the
    // same as each department walking every building in turn.
    class Sweep {
    public:
        Sweep();
        ~Sweep();
        Sweep(const Sweep&) = delete;
        Sweep& operator=(const Sweep&) = delete;

    private:
        friend class FireDepartment;

        xArray<Building*> burning;
        // The departments that worked during the sweep.
        xArray<FireDepartment*> departments;
        unsigned long long serial;
        Sweep* previous;
    };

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
    // The burning buildings lose fire points now; the others are left to
    // the sweep.
    void FightFiresInSweep(Sweep* sweep);
    static Sweep* CurrentSweep;
    // The last sweep in which the department worked.
    unsigned long long sweepSerial = 0;
    // "* Needs 2 Arbeiter, 1 Strom and 1 Wasser".
    xString NeedsLine();
};

#endif
