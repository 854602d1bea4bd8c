#ifndef SCHOLIX_RESIDENCE_H
#define SCHOLIX_RESIDENCE_H
//------------------------------------------------------------------------------
//  Residence (class "residence"): a provider that houses the population.
//  Its living space is the batch of its outgoing product, which must be
//  workers; the population sets its residents; each day it provides
//  workers following its residents and its productivity. Its living
//  quality, the game master's base value plus the influences around it,
//  decides whether it may be upgraded or is downgraded.
//------------------------------------------------------------------------------
#include "scholix/buildings/provider.h"

class Residence : public Provider {
public:
    enum DowngradeReason {
        NoReason = 0,
        LowLivingQuality = 1,
        NotEnoughInhabitants = 2,
    };

    Residence() : residentCount(0), livingQuality(1), requiredLivingQuality(0), reasonCode(NoReason) {}
    virtual bool SaveCmds(xPersistServer* ps) override;
    virtual bool CopyTemplateValues(const Building& t) override;
    virtual xString GetDowngradeInfo(vector4& color) override;
    virtual xString GetOutputInfoLine() override;
    virtual void RecomputeInfluences() override;
    virtual int ComputeProvidedAmount() override;

    // The product type of workers, a residence's only output.
    static const int WorkerType = 0;
    // The population and the upgrade search ask these of every residence
    // each day: inline, with their checks.
    int GetLivingSpace() const
    {
        x_assert(WorkerType == this->GetOutgoingProduct().GetType());
        return this->GetOutgoingProduct().GetQuantity();
    }
    void SetResidentCount(int v);
    int GetResidentCount() const
    {
        x_assert(residentCount >= 0);
        x_assert(residentCount <= GetLivingSpace());
        return this->residentCount;
    }
    int GetFreeSpace() const { return this->GetLivingSpace() - this->GetResidentCount(); }
    bool IsFull() const
    {
        x_assert(residentCount <= GetLivingSpace());
        return this->residentCount == this->GetLivingSpace();
    }
    // The influences around it plus the game master's base value.
    int GetLivingQuality() const;
    void UpdateLivingQuality();
    void SetRequiredLivingQuality(int v);
    int GetRequiredLivingQuality() const { return this->requiredLivingQuality; }
    void SetReasonCode(int v) { this->reasonCode = v; }
    int GetReasonCode() const { return this->reasonCode; }

private:
    int residentCount;
    int livingQuality;
    int requiredLivingQuality;
    int reasonCode;
};

#endif
