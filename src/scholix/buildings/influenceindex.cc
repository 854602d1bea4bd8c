//------------------------------------------------------------------------------
//  InfluenceIndex
//------------------------------------------------------------------------------
#include "scholix/buildings/influenceindex.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/waterprovider.h"
#include "base/xtypes.h"
#include <algorithm>
#include <cmath>

namespace {

// World units per bucket side: the widest reach of the shipped buildings,
// so that a query looks at three buckets across.
const float kCell = 40.0f;
// Positions beyond this are not bucketed (their cell would not fit the key);
// no terrain comes near it.
const float kFarthest = 1.0e9f;

}

bool InfluenceIndex::PlaceIsBounded(const vector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && (std::fabs(p.x) < kFarthest) &&
           (std::fabs(p.z) < kFarthest);
}

long long InfluenceIndex::CellOf(float v)
{
    return (long long)std::floor((double)v / (double)kCell);
}

// Whether the building belongs to the layer, and how far it reaches. The
// tests mirror those of the sums: what they skip is left out here, what
// they could add at any distance is unbounded.
bool InfluenceIndex::Reach(const Building* b, Layer layer, float& reach, bool& unbounded)
{
    unbounded = false;
    reach = 0.0f;
    switch (layer) {
    case Productivity: {
        const float influence = b->GetProductivityInfluence();
        const float r = b->GetProductivityInfluenceRange();
        if ((0.0f == influence) || (0.0f == r)) return false;
        // (r - d) / r is above 0 for every distance when r is negative; an
        // infinite or undefined range gives no number above 0 at all.
        if (r < 0.0f) {
            unbounded = true;
            return true;
        }
        if (!std::isfinite(r)) return false;
        reach = r;
        return true;
    }
    case LivingQuality: {
        const float r = b->GetLivingQualityInfluenceRange();
        if ((0 == b->GetLivingQualityInfluence()) || !(r > 0.0f)) return false;
        if (std::isinf(r)) {
            unbounded = true;
            return true;
        }
        reach = r;
        return true;
    }
    case WaterProducer: {
        const WaterProvider* w = dynamic_cast<const WaterProvider*>(b);
        if (0 == w) return false;
        const float r = w->GetWaterProducerInfluenceRange();
        if (!(r > 0.0f) || !std::isfinite(r)) return false;
        reach = r;
        return true;
    }
    default: break;
    }
    return false;
}

void InfluenceIndex::File(Entry& e)
{
    const vector3& p = e.building->GetPosition();
    const bool bounded = PlaceIsBounded(p);
    e.place = p;
    e.reach = 0.0f;
    for (int l = 0; l < NumLayers; l++) {
        float reach;
        bool unbounded;
        if (!Reach(e.building, (Layer)l, reach, unbounded)) continue;
        LayerData& layer = this->layers[l];
        layer.members++;
        if (unbounded || !bounded) {
            e.unbounded[l] = true;
            e.reach = -1.0f;
            layer.unbounded++;
            continue;
        }
        e.cell[l] = CellKey(CellOf(p.x), CellOf(p.z));
        layer.buckets[e.cell[l]].push_back(Candidate{e.building, e.serial});
        layer.maxReach = std::max(layer.maxReach, reach);
        if (e.reach >= 0.0f) e.reach = std::max(e.reach, reach);
    }
    if (bounded) {
        e.targetCell = CellKey(CellOf(p.x), CellOf(p.z));
        this->targets.buckets[e.targetCell].push_back(Candidate{e.building, e.serial});
    } else {
        this->unboundedTargets++;
    }
}

namespace {
void Drop(std::unordered_map<long long, std::vector<InfluenceIndex::Candidate>>& buckets, long long cell,
          const Building* b)
{
    auto it = buckets.find(cell);
    x_assert(it != buckets.end());
    std::vector<InfluenceIndex::Candidate>& bucket = it->second;
    for (size_t i = 0; i < bucket.size(); i++) {
        if (bucket[i].building == b) {
            bucket[i] = bucket.back();
            bucket.pop_back();
            break;
        }
    }
    if (bucket.empty()) buckets.erase(it);
}
}

void InfluenceIndex::Unfile(Entry& e)
{
    for (int l = 0; l < NumLayers; l++) {
        LayerData& layer = this->layers[l];
        if (e.unbounded[l]) {
            e.unbounded[l] = false;
            layer.unbounded--;
            layer.members--;
        } else if (kNone != e.cell[l]) {
            Drop(layer.buckets, e.cell[l], e.building);
            e.cell[l] = kNone;
            layer.members--;
        }
        // The widest reach is kept while the layer has members: a query
        // then looks a little farther than needed, never less far.
        if (0 == layer.members) layer.maxReach = 0.0f;
    }
    if (kNone != e.targetCell) {
        Drop(this->targets.buckets, e.targetCell, e.building);
        e.targetCell = kNone;
    } else {
        this->unboundedTargets--;
    }
}

void InfluenceIndex::MarkAround(const Entry& e)
{
    if (this->allStale) return;
    this->stale.insert(e.building);
    if (0.0f == e.reach) return;
    if ((e.reach < 0.0f) || !PlaceIsBounded(e.place)) {
        this->allStale = true;
        return;
    }
    this->scratch.clear();
    Collect(this->targets, e.place, (double)e.reach * 1.001 + 1.0, this->scratch);
    for (const Candidate& c : this->scratch) this->stale.insert(c.building);
}

void InfluenceIndex::Insert(Building* b, unsigned serial)
{
    x_assert(b != 0);
    x_assert(0 == this->entries.count(b));
    Entry& e = this->entries[b];
    e.building = b;
    e.serial = serial;
    this->File(e);
    this->MarkAround(e);
}

void InfluenceIndex::Remove(const Structure* s)
{
    auto it = this->entries.find(s);
    if (it == this->entries.end()) return;
    this->MarkAround(it->second);
    this->Unfile(it->second);
    this->entries.erase(it);
    this->stale.erase(s);
}

void InfluenceIndex::Forget(const Structure* s)
{
    if (!this->Contains(s)) return;
    this->allStale = true;
    this->Remove(s);
}

void InfluenceIndex::Update(const Structure* s)
{
    auto it = this->entries.find(s);
    if (it == this->entries.end()) return;
    this->MarkAround(it->second);
    this->Unfile(it->second);
    this->File(it->second);
    this->MarkAround(it->second);
}

void InfluenceIndex::StateChanged(const Structure* s)
{
    auto it = this->entries.find(s);
    if (it != this->entries.end()) this->MarkAround(it->second);
}

bool InfluenceIndex::NeedsRecompute(const Structure* s) const
{
    if (this->allStale) return true;
    auto it = this->entries.find(s);
    return (it == this->entries.end()) || (kNone == it->second.targetCell) || (this->stale.count(s) != 0);
}

void InfluenceIndex::ClearStale()
{
    this->allStale = false;
    this->stale.clear();
}

bool InfluenceIndex::Local(Layer layer, const vector3& p) const
{
    return (0 == this->layers[layer].unbounded) && PlaceIsBounded(p);
}

void InfluenceIndex::Gather(Layer which, const vector3& p, std::vector<Candidate>& out) const
{
    x_assert(Local(which, p));
    const LayerData& layer = this->layers[which];
    if (0 == layer.members) return;
    // A little more than the widest reach, for the rounding of the
    // distances the callers compute.
    Collect(layer, p, (double)layer.maxReach * 1.001 + 1.0, out);
}

void InfluenceIndex::Collect(const LayerData& layer, const vector3& p, double reach, std::vector<Candidate>& out)
{
    const double fx0 = std::floor(((double)p.x - reach) / kCell);
    const double fx1 = std::floor(((double)p.x + reach) / kCell);
    const double fz0 = std::floor(((double)p.z - reach) / kCell);
    const double fz1 = std::floor(((double)p.z + reach) / kCell);
    // Counted in double: a reach of any float size stays a number here.
    const double cells = (fx1 - fx0 + 1.0) * (fz1 - fz0 + 1.0);
    if (!(cells <= (double)layer.buckets.size())) {
        // A reach wider than the town: every bucket is as cheap.
        for (const auto& bucket : layer.buckets) out.insert(out.end(), bucket.second.begin(), bucket.second.end());
        return;
    }
    const long long x0 = (long long)fx0, x1 = (long long)fx1, z0 = (long long)fz0, z1 = (long long)fz1;
    for (long long cx = x0; cx <= x1; cx++) {
        for (long long cz = z0; cz <= z1; cz++) {
            auto it = layer.buckets.find(CellKey(cx, cz));
            if (it != layer.buckets.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        }
    }
}
