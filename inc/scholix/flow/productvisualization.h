#ifndef SCHOLIX_PRODUCTVISUALIZATION_H
#define SCHOLIX_PRODUCTVISUALIZATION_H
//------------------------------------------------------------------------------
//  ProductVisualization: one moving model in the level that shows a
//  product on its way (a lorry, a train, a plane, a boat, a herd), made
//  from a row of the product visualization table. It moves its model
//  through a queue of steps, sounds now and then, and ends when its
//  activity counter runs out; the visualization manager then deletes it.
//
//  Subclasses find the start of a trip (ComputeStartPosition) and the next
//  stretch of the way (ComputeWay) on the terrain grid. All times are
//  seconds of the game clock, which stands still while the game is paused.
//
//  Every draw of chance goes through the generator state handed in at
//  construction (the manager's own): visualizations are not saved, so the
//  game's own draws must not depend on them.
//------------------------------------------------------------------------------
#include "scholix/economy/productvisualizationdescription.h"
#include "gameutil/interpolatedgfxobject.h"
#include "mathlib/matrix.h"
#include "mathlib/vector.h"
#include "util/xarray.h"
#include "util/xfixedarray.h"
#include <cstdint>

class AudioObject;
class GridCoordinate;

class ProductVisualization {
public:
    // One step of the way: a target placement and the seconds it takes.
    struct PositionEntry {
        PositionEntry() : isMatrix(false), hasPivot(false), duration(0.0f) {}
        bool isMatrix;
        // With isMatrix: the rotation in the 3x3 block, the target in the
        // translation row.
        matrix44 matrix;
        // Without isMatrix: the target and euler angles (radians), turned
        // about the model's point `pivot` when hasPivot is set.
        vector3 position;
        vector3 euler;
        bool hasPivot;
        vector3 pivot;
        float duration;
    };

    // The activity a visualization starts with.
    static constexpr int StartActivity = 50;

    ProductVisualization(const ProductVisualizationDescription& desc, uint32_t& randState);
    virtual ~ProductVisualization();

    // One tick at the game clock t: starts the trip, takes the next step
    // when the current one is over, and sounds now and then.
    void Update(double t);
    // Draws the model at the game clock, once started.
    void Render();

    bool HasStarted() const { return this->started; }
    int GetActivity() const { return this->activity; }
    void SetActivity(int a) { this->activity = a; }
    const ProductVisualizationDescription& GetDescription() const { return this->description; }
    InterpolatedGfxObject& GetModel() { return this->gfxObject; }
    double GetTimeOfArrival() const { return this->timeOfArrival; }
    int GetNumQueued() const { return this->realPositionQueue.Size(); }
    const PositionEntry& GetQueued(int i) const { return this->realPositionQueue[i]; }
    AudioObject* GetAudioObject() const { return this->audioObject; }
    bool HasSound() const { return this->hasSound; }
    double GetNextSoundTime() const { return this->nextSoundTime; }

    void AddPosition(const PositionEntry& e);
    // Takes the oldest step off the queue and starts moving to it.
    void ApplyNextPosition();
    // Drops all queued steps but the newest and applies that one.
    void SkipToLastPosition();
    void SetNextSoundTime(double t);

    // The four grid directions: previous row, next column, next row,
    // previous column.
    int RowStep(int d) const { return this->rowStep[d]; }
    int ColStep(int d) const { return this->colStep[d]; }

    // The start of the trip; false when there is none.
    virtual bool ComputeStartPosition() = 0;
    // Queues the next stretch of the way (only after the start); false
    // when there is none.
    virtual bool ComputeWay() = 0;

protected:
    // A draw of the visualizations' own generator (0..32767).
    int Draw();
    // A matrix entry at `at` whose model faces along the way from `from`
    // to `to` (its +z axis pointing from `from` to `to`).
    static PositionEntry LookAtEntry(const vector3& from, const vector3& to, const vector3& at, float duration);
    // The centre of a tile; asserts the terrain.
    static vector3 TileCentre(const GridCoordinate& tile);

    int activity;

private:
    ProductVisualization(const ProductVisualization&) = delete;
    ProductVisualization& operator=(const ProductVisualization&) = delete;

    xFixedArray<int> rowStep;
    xFixedArray<int> colStep;
    InterpolatedGfxObject gfxObject;
    ProductVisualizationDescription description;
    double timeOfArrival;
    bool started;
    xArray<PositionEntry> realPositionQueue;
    AudioObject* audioObject;
    double nextSoundTime;
    bool hasSound;
    bool soundTimerStarted;
    uint32_t& randState;
};

#endif
