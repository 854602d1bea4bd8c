//------------------------------------------------------------------------------
//  WaterProvider
//------------------------------------------------------------------------------
#include "scholix/buildings/waterprovider.h"
#include "kernel/xkernelserver.h"
#include "scholix/world/ground.h"
#include "scholix/buildings/structureregistry.h"
#include <algorithm>
#include <vector>
#include "scholix/world/terrain.h"

X_IMPLEMENT_CLASS(WaterProvider, "provider");

// With these defaults, each neighbouring provider within 20 units lowers productivity by up to
// 0.25. The ground is sampled two cells around the footprint.
WaterProvider::WaterProvider()
    : influenceRange(20.0f), influence(-0.25f), groundRange(2), receivedInfluence(0.0f),
      lowerGroundInfluenceLimit(0.0f)
{
}

void WaterProvider::SetLowerGroundInfluenceLimit(float limit)
{
    x_assert(limit >= 0.0f && limit < 1.0f);
    this->lowerGroundInfluenceLimit = limit;
}

void WaterProvider::SetWaterProducerInfluenceRange(float range)
{
    x_assert(range >= 0.0f);
    this->influenceRange = range;
    // Every change of the range is reported through ReachChanged.
    this->ReachChanged();
}

void WaterProvider::SetWaterProducerGroundRange(int range)
{
    x_assert(range >= 0);
    this->groundRange = range;
}

float WaterProvider::GetInfluenceProductivity()
{
    // receivedInfluence is the sum that UpdateWaterProducerInfluence leaves. This value is only
    // current after RecomputeInfluences has run.
    return Provider::GetInfluenceProductivity() + this->receivedInfluence;
}

void WaterProvider::RecomputeInfluences()
{
    Provider::RecomputeInfluences();
    this->UpdateWaterProducerInfluence();
}

// The building's part recomputes the influences, water providers included.
void WaterProvider::OnGridAreaChanged()
{
    // The ground score is worked out after the base class has handled the change of area.
    Provider::OnGridAreaChanged();
    this->UpdateGroundProductivity();
}

// Scores every valid tile in the footprint grown by groundRange on each side. Tiles of other
// ground types are not counted, so they do not pull the average down. For example, with a limit of
// 0.2 and an average of 0.5, productivity is 0.2 + 0.5 * 0.8 = 0.6. Much water can raise the
// average, and so the result, above 1.
void WaterProvider::UpdateGroundProductivity()
{
    if (!this->HasTerrain()) return;
    Terrain* terrain = this->GetTerrain();
    float sum = 0.0f;
    int counted = 0;
    for (int z = this->GetFirstCell().GetZ() - this->groundRange; z <= this->GetLastCell().GetZ() + this->groundRange;
         z++) {
        for (int x = this->GetFirstCell().GetX() - this->groundRange;
             x <= this->GetLastCell().GetX() + this->groundRange; x++) {
            GridCoordinate c(z, x);
            // A tile off the terrain is skipped and left out of the count.
            if (!terrain->ValidIndex(c)) continue;
            switch (terrain->TileAt(c).GetGroundType()) {
                case Ground::Agrar: sum += 1.0f; break;
                case Ground::Grass: sum += 0.25f; break;
                case Ground::Water: sum += 1.5f; break;
                default: continue;
            }
            counted++;
        }
    }
    // When no tile counts, the average is 0 and the productivity equals the lower limit.
    float average = (counted > 0) ? sum / (float)counted : 0.0f;
    float limit = this->lowerGroundInfluenceLimit;
    float diff = 1.0f - limit;
    x_assert(diff > 0.0f);
    this->SetGroundProductivity(limit + average * diff);
}

// Each other provider of exactly this class adds influence * (r - d) / r while the distance d is
// below its own range r. For example, with range 20 and distance 5 that is -0.25 * 0.75 = -0.1875.
// The registry's influence index is used where it covers this position; elsewhere every building
// of the class is walked.
void WaterProvider::UpdateWaterProducerInfluence()
{
    this->receivedInfluence = 0.0f;
    StructureRegistry* registry = StructureRegistry::Instance();
    xClass* own = this->GetClass();
    const InfluenceIndex& index = registry->GetInfluenceIndex();
    if (index.Local(InfluenceIndex::WaterProducer, this->GetPosition())) {
        // The class list's order is the order of registration.
        static std::vector<InfluenceIndex::Candidate> near;
        // The vector is shared between calls and emptied before each gather.
        near.clear();
        index.Gather(InfluenceIndex::WaterProducer, this->GetPosition(), near);
        // Sorting by serial adds the terms in the same order as the loop over the class list
        // below. The floating-point sum is then the same whichever path runs.
        std::sort(near.begin(), near.end(),
                  [](const InfluenceIndex::Candidate& a, const InfluenceIndex::Candidate& b) {
                      return a.serial < b.serial;
                  });
        for (const InfluenceIndex::Candidate& c : near) {
            if ((c.building == this) || (c.building->GetClass() != own)) continue;
            WaterProvider* other = static_cast<WaterProvider*>(c.building);
            float r = other->influenceRange;
            float d = (this->GetPosition() - other->GetPosition()).Length();
            float w = (r - d) / r;
            if (w > 0.0f) this->receivedInfluence += other->influence * w;
        }
        return;
    }
    for (int i = 0; i < registry->CountBuildingsByClass(own); i++) {
        WaterProvider* other = static_cast<WaterProvider*>(registry->GetBuildingByClass(own, i));
        x_assert(other != 0);
        if (other == this) continue;
        float r = other->influenceRange;
        // A provider with no range reaches nobody. Skipping it also avoids dividing by zero below.
        if (r <= 0.0f) continue;
        float d = (this->GetPosition() - other->GetPosition()).Length();
        float w = (r - d) / r;
        if (w > 0.0f) this->receivedInfluence += other->influence * w;
    }
}
