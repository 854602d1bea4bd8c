#ifndef SCHOLIX_FARM_H
#define SCHOLIX_FARM_H
//------------------------------------------------------------------------------
//  Farm (class "farm"): a producer whose ground productivity follows the
//  share of agrarian ground among the usable tiles under it (agrarian and
//  grass; stone and water do not count). A farm on grass alone works at
//  the lower limit, on agrarian ground alone at 1.
//------------------------------------------------------------------------------
#include "scholix/buildings/producer.h"

class Farm : public Producer {
public:
    Farm() : lowerGroundInfluenceLimit(0.25f) {}
    virtual bool SaveCmds(xPersistServer* ps) override;
    virtual bool CopyTemplateValues(const Building& t) override;
    virtual void OnGridAreaChanged() override;

    // 0 (inclusive) to 1 (exclusive).
    void SetLowerGroundInfluenceLimit(float v);
    float GetLowerGroundInfluenceLimit() const { return this->lowerGroundInfluenceLimit; }

private:
    float lowerGroundInfluenceLimit;
};

#endif
