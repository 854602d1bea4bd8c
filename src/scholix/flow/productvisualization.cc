//------------------------------------------------------------------------------
//  ProductVisualization
//------------------------------------------------------------------------------
#include "scholix/flow/productvisualization.h"
#include "scholix/economy/gametime.h"
#include "scholix/world/terrain.h"
#include "scholix/world/gridcoordinate.h"
#include "gameutil/audioobject.h"
#include "gameutil/audioplayer.h"

ProductVisualization::ProductVisualization(const ProductVisualizationDescription& desc, uint32_t& randState)
    : activity(StartActivity), rowStep(4), colStep(4), description(desc), timeOfArrival(0.0), started(false),
      realPositionQueue(0, 16), audioObject(0), nextSoundTime(0.0), hasSound(false), soundTimerStarted(false),
      randState(randState)
{
    // Direction d maps to the offset (rows[d], cols[d]): 0 is row -1, 1 is column +1, 2 is row +1,
    // 3 is column -1. The subclasses visit the four neighbours in this order through RowStep and
    // ColStep.
    static const int rows[4] = {-1, 0, 1, 0};
    static const int cols[4] = {0, 1, 0, -1};
    for (int d = 0; d < 4; d++) {
        this->rowStep[d] = rows[d];
        this->colStep[d] = cols[d];
    }
    // Update asserts its time is never before timeOfArrival, so the start is stamped with the same
    // clock Update is given. Without a GameTime the stamp falls back to zero.
    this->timeOfArrival = GameTime::HasInstance() ? GameTime::Instance()->GetSystemTime() : 0.0;

    xString path("/resource/");
    path.Append(desc.GetResourceName());
    this->gfxObject.SetResource(path.Get(), false);

    if (!desc.GetSound().IsEmpty()) {
        this->audioObject = new AudioObject;
        this->audioObject->SetSoundName(desc.GetSound().Get());
        // Without an audio player (a run without sound) nothing could
        // ever play.
        this->hasSound = AudioPlayer::HasInstance() && this->audioObject->Load();
        // audioObject is non-null exactly when hasSound is set. The destructor depends on this
        // pairing and asserts it.
        if (!this->hasSound) {
            delete this->audioObject;
            this->audioObject = 0;
        }
    }
}

ProductVisualization::~ProductVisualization()
{
    if (this->hasSound) {
        x_assert(this->audioObject);
        this->audioObject->Stop();
        delete this->audioObject;
        this->audioObject = 0;
    }
    x_assert(0 == this->audioObject);
}

int ProductVisualization::Draw()
{
    // The walks in these files make their random choices through this call, which advances
    // randState with x_rand.
    return x_rand(this->randState);
}

void ProductVisualization::Update(double t)
{
    x_assert2(t >= this->timeOfArrival, "time >= this->timeOfArrival");
    bool startTick = false;
    // The start position is computed on the first update rather than in the constructor. When
    // there is no start, the activity drops to 0 and the manager removes the visualization after
    // this call.
    if (!this->started) {
        if (!this->ComputeStartPosition()) {
            this->activity = 0;
            return;
        }
        this->started = true;
        startTick = true;
    }
    // A new entry is taken on the first tick, and afterwards whenever the duration of the last
    // applied entry has passed since timeOfArrival. For example, with an arrival at 10.0 and a
    // duration of 2.5, the next entry is applied at the first update where t is at least 12.5.
    if (startTick || (this->gfxObject.GetDuration() <= (t - this->timeOfArrival))) {
        if ((this->realPositionQueue.Size() > 0) || this->ComputeWay()) {
            // A way that ended the walk may still have queued its last
            // step; the manager removes the visualization afterwards.
            if (this->realPositionQueue.Size() > 0) {
                this->ApplyNextPosition();
                this->timeOfArrival = t;
            } else {
                this->activity = 0;
            }
        } else {
            this->activity = 0;
        }
    }
    // Sound plays only while the visualization stays active. The first active tick only arms the
    // timer, so nothing sounds right at the start.
    if (this->hasSound && (this->activity > 0)) {
        if (!this->soundTimerStarted) {
            this->SetNextSoundTime(t);
            this->soundTimerStarted = true;
        } else if (!this->audioObject->IsPlaying() && (t > this->nextSoundTime)) {
            // The sound starts where the model currently stands, so it follows the moving
            // visualization.
            this->audioObject->SetPosition(this->gfxObject.GetPosition());
            this->audioObject->Start();
            this->SetNextSoundTime(t);
        }
    }
}

void ProductVisualization::Render()
{
    // Until the start position has been applied, gfxObject has no place on the map, so nothing is
    // drawn.
    if (!this->started) return;
    if (GameTime::HasInstance()) this->gfxObject.SetTime(GameTime::Instance()->GetSystemTime());
    this->gfxObject.Render();
}

void ProductVisualization::AddPosition(const PositionEntry& e)
{
    this->realPositionQueue.Append(e);
}

void ProductVisualization::ApplyNextPosition()
{
    x_assert(this->realPositionQueue.Size() > 0);
    // The entry is copied rather than referenced because it is erased from the queue at the end of
    // this method.
    const PositionEntry e = this->realPositionQueue[0];
    transform44& end = this->gfxObject.GetEndTransform();
    // Matrix entries, which come from LookAtEntry, carry translation and rotation. The others
    // carry a position, Euler angles and an optional pivot. The pivot is reset when absent, so a
    // turn's pivot does not carry over into a following straight entry.
    if (e.isMatrix) {
        this->gfxObject.MoveTo(e.matrix.GetTranslation());
        end.SetQuat(e.matrix.GetQuaternion());
    } else {
        this->gfxObject.MoveTo(e.position);
        end.SetEuler(e.euler);
        const vector3 pivot = e.hasPivot ? e.pivot : vector3();
        end.SetRotatePivot(pivot);
        end.SetRotatePivotTranslation(-pivot);
    }
    end.SetDirty();
    // Update compares this duration with the time since arrival to decide when the next entry is
    // due.
    this->gfxObject.SetDuration(e.duration);
    this->realPositionQueue.Erase(0);
}

void ProductVisualization::SkipToLastPosition()
{
    x_assert(this->realPositionQueue.Size() > 0);
    while (this->realPositionQueue.Size() > 1) this->realPositionQueue.Erase(0);
    // Only the newest queued entry is applied, so the model appears at the end of the queued steps
    // without showing the steps before it.
    this->ApplyNextPosition();
}

void ProductVisualization::SetNextSoundTime(double t)
{
    // The pause is 60 seconds plus 0 to 29.997 seconds. For example, Draw() % 10000 = 5000 gives t
    // + 75.
    this->nextSoundTime = t + 60.0 + (double)(this->Draw() % 10000) * 0.003;
}

ProductVisualization::PositionEntry ProductVisualization::LookAtEntry(const vector3& from, const vector3& to,
                                                                      const vector3& at, float duration)
{
    PositionEntry e;
    e.isMatrix = true;
    e.matrix.SetTranslation(to);
    // The rotation is taken with the translation at `to`, looking at `from` with +Y as up. The
    // translation is then replaced by `at`, so entries placed anywhere along the segment share one
    // heading.
    e.matrix.LookAt(from, vector3(0.0f, 1.0f, 0.0f));
    e.matrix.SetTranslation(at);
    e.duration = duration;
    return e;
}

vector3 ProductVisualization::TileCentre(const GridCoordinate& tile)
{
    Terrain* terrain = Terrain::HasInstance() ? Terrain::Instance() : 0;
    x_assert(terrain != 0);
    return terrain->TileToPosition(tile);
}
