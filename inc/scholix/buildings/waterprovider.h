#ifndef SCHOLIX_WATERPROVIDER_H
#define SCHOLIX_WATERPROVIDER_H
//------------------------------------------------------------------------------
//  WaterProvider (class "waterprovider"): a provider of water. Its ground
//  productivity follows the ground in and around its footprint (water
//  counts most, stone not at all); water providers near each other lower
//  each other's productivity.
//------------------------------------------------------------------------------
#include "scholix/buildings/provider.h"

class WaterProvider : public Provider {
public:
    WaterProvider();
    virtual bool SaveCmds(xPersistServer* ps) override;
    virtual bool CopyTemplateValues(const Building& t) override;
    virtual void OnGridAreaChanged() override;
    virtual float GetInfluenceProductivity() override;
    virtual void RecomputeInfluences() override;
    // What the other water providers add to its productivity.
    virtual float GetWaterProducerInfluence() { return this->receivedInfluence; }
    // The influence productivity without the water providers' part.
    virtual float GetBuildingInfluence() { return Provider::GetInfluenceProductivity(); }

    void SetLowerGroundInfluenceLimit(float v);
    float GetLowerGroundInfluenceLimit() const { return this->lowerGroundInfluenceLimit; }
    void SetWaterProducerInfluence(float v)
    {
        this->influence = v;
        this->ReachChanged();
    }
    float GetWaterProducerInfluenceValue() const { return this->influence; }
    void SetWaterProducerInfluenceRange(float v);
    float GetWaterProducerInfluenceRange() const { return this->influenceRange; }
    void SetWaterProducerGroundRange(int v);
    int GetWaterProducerGroundRange() const { return this->groundRange; }

private:
    void UpdateGroundProductivity();
    void UpdateWaterProducerInfluence();

    float influenceRange;
    float influence;
    int groundRange;
    float receivedInfluence;
    float lowerGroundInfluenceLimit;
};

#endif
