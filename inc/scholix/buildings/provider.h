#ifndef SCHOLIX_PROVIDER_H
#define SCHOLIX_PROVIDER_H
//------------------------------------------------------------------------------
//  Provider (class "provider"): makes its outgoing product available each
//  day in an amount that follows its productivity (a wind turbine's power;
//  the base of residences and water providers). The amount replaces the
//  stock-out: a provider keeps nothing beyond the day. It does not wait for
//  a complete supply: missing workers, power or water lower its
//  productivity instead.
//------------------------------------------------------------------------------
#include "scholix/buildings/building.h"

class Provider : public Building {
public:
    Provider() : providedAmount(0) {}

    virtual xString GetExtraInfoLine() override { return xString(); }
    virtual xString GetInputInfoLine() override;
    virtual xString GetOutputInfoLine() override;
    virtual xString GetProductivityInfoLine() override;
    virtual xString GetTitleLine() override;
    virtual int ProduceProducts() override;
    virtual bool Producing() override { return true; }
    // Today's amount, productivity × batch rounded half up; stored.
    virtual int ComputeProvidedAmount();

    int GetProvidedAmount() const { return this->providedAmount; }

protected:
    int providedAmount;
};

#endif
