#ifndef GAMEUTIL_INTERPOLATEDGFXOBJECT_H
#define GAMEUTIL_INTERPOLATEDGFXOBJECT_H
//------------------------------------------------------------------------------
//  InterpolatedGfxObject: a GfxObject that glides from a start to an end
//  transform over a duration, measured in the object's own time. Each
//  render places it at the fraction (time - start time) / duration of the
//  way, held between 0 and 1: a clock behind the start leaves it at the
//  start, a duration of 0 or less puts it at the end at once.
//
//  The owner writes the end transform's rotation, rotate pivot and pivot
//  translation and the duration directly, and moves the end with MoveTo,
//  which starts the next leg from the previous end (not from the point
//  reached so far).
//------------------------------------------------------------------------------
#include "gameutil/gfxobject.h"

class InterpolatedGfxObject : public GfxObject {
public:
    InterpolatedGfxObject();

    // The end becomes the start, the object's time the start time, and p
    // the end's position.
    void MoveTo(const vector3& p);
    void SetDuration(double d) { this->duration = d; }
    double GetDuration() const { return this->duration; }
    double GetStartTime() const { return this->startTime; }
    transform44& GetStartTransform() { return this->startTransform; }
    transform44& GetEndTransform() { return this->endTransform; }

    // The fraction of the way at the object's time, 0..1.
    float GetFraction() const;
    // Places the object by the fraction, then GfxObject::Render.
    void Render();

private:
    transform44 startTransform;
    transform44 endTransform;
    double duration;
    double startTime;
};

#endif
