//------------------------------------------------------------------------------
//  Residence
//------------------------------------------------------------------------------
#include "scholix/buildings/residence.h"
#include "kernel/xkernelserver.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/buildings/structureregistry.h"
#include <algorithm>
#include <vector>
#include "buildings/kindtext.h"

X_IMPLEMENT_CLASS(Residence, "provider");

void Residence::SetResidentCount(int v)
{
    x_assert(v >= 0);
    // The living space bounds the count, as the command's range check does; EconomyChanged runs
    // before the new value is stored.
    x_assert(v <= GetLivingSpace());
    EconomyChanged();
    this->residentCount = v;
}

void Residence::SetRequiredLivingQuality(int lq)
{
    x_assert(lq >= 0);
    this->requiredLivingQuality = lq;
}

int Residence::GetLivingQuality() const
{
    // The stored value is only the sum of nearby influences; the game master's residence bonus is
    // added on every read.
    return this->livingQuality + GameMaster::Instance()->GetResidenceQuality();
}

void Residence::UpdateLivingQuality()
{
    // Rebuilt from 0 on each call rather than adjusted, so a building that has left the lists
    // since the last call no longer counts.
    EconomyChanged();
    this->livingQuality = 0;
    bool visitedSelf = false;
    StructureRegistry* registry = StructureRegistry::Instance();
    const InfluenceIndex& index = registry->GetInfluenceIndex();
    // Two paths give the same sum: a local index gathers only candidates near this position,
    // otherwise every Idle, Working or Dumb building in the registry is checked.
    if (index.Local(InfluenceIndex::LivingQuality, this->GetPosition())) {
        // Whole numbers: the order of the buildings in reach does not matter.
        static std::vector<InfluenceIndex::Candidate> near;
        // One vector is kept across calls to keep its capacity, and it is cleared first so that
        // earlier candidates do not count twice.
        near.clear();
        index.Gather(InfluenceIndex::LivingQuality, this->GetPosition(), near);
        for (const InfluenceIndex::Candidate& c : near) {
            Building* other = c.building;
            const int state = other->GetState();
            if ((Idle != state) && (Working != state) && (Dumb != state)) continue;
            float range = other->GetLivingQualityInfluenceRange();
            float d = (this->GetPosition() - other->GetPosition()).Length();
            // Strictly inside the range: a building of range 3 at distance 3 adds nothing, and at
            // 2.9 it adds its full influence.
            if (range > d) this->livingQuality += other->GetLivingQualityInfluence();
        }
        const int state = this->GetState();
        visitedSelf = index.Contains(this) && ((Idle == state) || (Working == state) || (Dumb == state));
    } else {
        static const int states[] = {Idle, Working, Dumb};
        for (int s : states) {
            for (int i = 0; i < registry->CountBuildingsByState(s); i++) {
                Building* other = registry->GetBuildingByState(s, i);
                float range = other->GetLivingQualityInfluenceRange();
                x_assert(range >= 0.0f);
                // Set whether or not the range reaches, because at distance 0 the loop has already
                // added this residence's own influence when its range is positive.
                if (other == this) visitedSelf = true;
                float d = (this->GetPosition() - other->GetPosition()).Length();
                if (range > d) this->livingQuality += other->GetLivingQualityInfluence();
            }
        }
    }
    // A residence that is not in those lists (a preview being placed, say)
    // still counts its own influence, once.
    if (!visitedSelf && (this->GetLivingQualityInfluenceRange() > 0.0f)) {
        this->livingQuality += this->GetLivingQualityInfluence();
    }
}

void Residence::RecomputeInfluences()
{
    Provider::RecomputeInfluences();
    // Only Working and Idle residences recompute, while Dumb ones keep their last value even
    // though the sums do count Dumb buildings.
    if ((Working == this->GetState()) || (Idle == this->GetState())) this->UpdateLivingQuality();
}

int Residence::ComputeProvidedAmount()
{
    const int residents = this->GetResidentCount();
    if (0 == residents) {
        this->providedAmount = 0;
        return 0;
    }
    // In single precision, as the provider's amount: 5 residents at 0.9
    // make 4.5 and round to 5, where the product in double stays below.
    int w = (int)std::floor((float)residents * this->GetProductivity() + 0.5f);
    // Clamped to 1..residents: 3 residents at 0.1 give 0.8, which floors to 0 and is raised to 1,
    // and 4 residents at 1.5 give 6.5, which floors to 6 and is cut to 4.
    this->providedAmount = X_MAX(1, X_MIN(w, residents));
    return this->providedAmount;
}

xString Residence::GetOutputInfoLine()
{
    // The provider's text comes first, followed by a line such as "* occupants 3/8" and the living
    // quality, with the residence's own influence shown as the bonus; every label goes through
    // kind::L.
    xString line = Provider::GetOutputInfoLine();
    line.Append("* ");
    line.Append(kind::L("occupants"));
    line.Append(" ");
    line.AppendInt(this->GetResidentCount());
    line.Append("/");
    line.AppendInt(this->GetLivingSpace());
    line.Append("\n* ");
    line.Append(kind::L("living quality"));
    line.Append(" ");
    line.AppendInt(this->GetLivingQuality());
    line.Append(" (");
    line.Append(kind::L("bonus"));
    line.Append(" ");
    line.AppendInt(this->GetLivingQualityInfluence());
    line.Append(")\n");
    return line;
}

xString Residence::GetDowngradeInfo(vector4& color)
{
    xString text = Provider::GetDowngradeInfo(color);
    // Adds a line only for the two residence reasons; any other code leaves the provider's text as
    // it is.
    if (LowLivingQuality == this->reasonCode) {
        text.Append("\n * ");
        text.Append(kind::L("low living quality"));
    } else if (NotEnoughInhabitants == this->reasonCode) {
        text.Append("\n * ");
        text.Append(kind::L("not enought inhabitants"));
    }
    return text;
}
