#ifndef SCHOLIX_RESEARCHESTABLISHMENT_H
#define SCHOLIX_RESEARCHESTABLISHMENT_H
//------------------------------------------------------------------------------
//  ResearchEstablishment (class "researchestablishment"): the laboratory of
//  one knowledge area. It stands first in the registry's priority list, so
//  it is triggered ahead of the other buildings.
//------------------------------------------------------------------------------
#include "scholix/buildings/consumer.h"

class ResearchEstablishment : public Consumer {
public:
    // No knowledge area.
    static const int NoArea = 6;

    ResearchEstablishment() : researchArea(NoArea) {}
    virtual bool SaveCmds(xPersistServer* ps) override;
    virtual bool CopyTemplateValues(const Building& t) override;
    virtual int GetPriority() override { return 2; }

    void SetResearchArea(int v) { this->researchArea = v; }
    int GetResearchArea() const { return this->researchArea; }

private:
    int researchArea;
};

#endif
