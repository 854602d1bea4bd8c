#ifndef SCHOLIX_RENACONSUMER_H
#define SCHOLIX_RENACONSUMER_H
//------------------------------------------------------------------------------
//  ReNaConsumer (class "renaconsumer"): a renaturation area. Each stage
//  names the next as its upgrade template; the upgrade tool grows an area
//  when enough areas of its kind border it and the pool holds the points
//  the next stage still needs. A fully grown area (no upgrade) rests in
//  state dumb. Areas need no street and cannot burn.
//------------------------------------------------------------------------------
#include "scholix/buildings/consumer.h"

class ReNaConsumer : public Consumer {
public:
    // Below this influence productivity an area cannot grow.
    static constexpr float MinInfluenceProductivity = -0.05f;

    ReNaConsumer();
    virtual bool SaveCmds(xPersistServer* ps) override;
    virtual bool CopyTemplateValues(const Building& t) override;
    virtual xString GetBuildInfo(vector4& color) override;
    virtual xString GetDumbInfo(vector4&) override { return xString(); }
    virtual xString GetIdleInfo(vector4&) override { return xString(); }
    virtual xString GetStatusInfoLine(vector4& color) override;
    virtual int ComputeWorkState() override;
    virtual void RecomputeInfluences() override;

    void SetNumConsumedPoints(int num);
    int GetNumConsumedPoints() const { return this->numConsumedPoints; }
    void SetNumPointsForUpgrade(int num);
    int GetNumPointsForUpgrade() const { return this->numPointsForUpgrade; }
    void SetNumNeighborsForUpgrade(int numNeeded);
    int GetNumNeighborsForUpgrade() const { return this->numNeighborsForUpgrade; }
    int GetNumNeighbors() const { return this->numNeighbors; }
    bool HasUpgrade() const { return !this->GetUpgrade().IsEmpty(); }

private:
    int numPointsForUpgrade;
    int numConsumedPoints;
    int numNeighbors;
    int numNeighborsForUpgrade;
};

#endif
