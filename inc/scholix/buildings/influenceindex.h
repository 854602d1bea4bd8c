#ifndef SCHOLIX_INFLUENCEINDEX_H
#define SCHOLIX_INFLUENCEINDEX_H
//------------------------------------------------------------------------------
//  InfluenceIndex: the registered buildings that reach others, in buckets
//  of a square grid over the ground plane, so that a building's influences
//  are summed over the buildings near it instead of over the whole town.
//
//  Three layers, one for each kind of reach: the productivity influence
//  (a building with an influence and a range), the living quality (a range
//  above 0 and an influence) and the water producers (a water provider with
//  a range above 0). A building is in a layer only when it can add
//  something there; buildings that reach nothing are known (for their
//  registration serial) but in no bucket.
//
//  Gather returns a superset of the buildings whose reach can cover a
//  point: the caller applies the exact test and orders the result by the
//  serial (the registry's list order), so that every sum adds the same
//  numbers in the same order as a walk over the registry's lists.
//
//  A reach the grid cannot bound (a negative productivity range, which
//  reaches every distance, an infinite living-quality range, a position
//  that is not finite or far outside any terrain) makes the layer not
//  local until that building leaves it; callers then walk the registry.
//
//  The index follows positions and influences through Update, which the
//  structure's setters call for registered buildings, and states through
//  StateChanged, which the registry calls.
//
//  It also knows which buildings' influences may have changed since they
//  were last brought up to date (NeedsRecompute): every change of a
//  registered building marks the building itself and every building within
//  its reach at its old and its new place; a change without a bound (a
//  reach or a place the grid cannot bound, a building released while
//  registered) marks all. ClearStale starts over once all marked ones were
//  recomputed. Buildings that are not registered are always marked.
//------------------------------------------------------------------------------
#include "mathlib/vector3.h"
#include <climits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Building;
class Structure;

class InfluenceIndex {
public:
    enum Layer { Productivity = 0, LivingQuality = 1, WaterProducer = 2, NumLayers = 3 };

    struct Candidate {
        Building* building;
        unsigned serial;
    };

    void Insert(Building* b, unsigned serial);
    void Remove(const Structure* s);
    // Files the building again after its position or one of its reaches
    // changed; does nothing for a structure that is not registered.
    void Update(const Structure* s);
    // The registered building changed its state.
    void StateChanged(const Structure* s);
    // The building is released while still registered.
    void Forget(const Structure* s);
    bool Contains(const Structure* s) const { return this->entries.count(s) != 0; }

    // True when the layer's buildings can be found by their place around p.
    bool Local(Layer layer, const vector3& p) const;
    // Appends every building of the layer whose reach may cover p.
    void Gather(Layer layer, const vector3& p, std::vector<Candidate>& out) const;

    // True when the building's influences may differ from what they were
    // when last recomputed.
    bool NeedsRecompute(const Structure* s) const;
    // Every building was recomputed.
    void ClearStale();

private:
    struct Entry {
        Building* building = nullptr;
        unsigned serial = 0;
        // the bucket of each layer, or kNone
        long long cell[NumLayers] = {kNone, kNone, kNone};
        bool unbounded[NumLayers] = {false, false, false};
        // As filed: the place, the widest reach of the layers it is in
        // (negative: no bound) and its bucket among all buildings.
        vector3 place;
        float reach = 0.0f;
        long long targetCell = kNone;
    };
    struct LayerData {
        std::unordered_map<long long, std::vector<Candidate>> buckets;
        float maxReach = 0.0f;
        int members = 0;
        int unbounded = 0;
    };
    static const long long kNone = LLONG_MIN;

    static bool Reach(const Building* b, Layer layer, float& reach, bool& unbounded);
    static bool PlaceIsBounded(const vector3& p);
    static long long CellKey(long long cx, long long cz)
    {
        return (long long)(((unsigned long long)cx << 32) ^ ((unsigned long long)cz & 0xffffffffULL));
    }
    static long long CellOf(float v);
    static void Collect(const LayerData& layer, const vector3& p, double reach, std::vector<Candidate>& out);
    void File(Entry& e);
    void Unfile(Entry& e);
    // Marks the entry and every registered building within its reach as
    // filed.
    void MarkAround(const Entry& e);

    std::unordered_map<const Structure*, Entry> entries;
    LayerData layers[NumLayers];
    // Every registered building with a bounded place, by place.
    LayerData targets;
    int unboundedTargets = 0;
    std::unordered_set<const Structure*> stale;
    bool allStale = true;
    std::vector<Candidate> scratch;
};

#endif
