#ifndef X_ENVELOPECURVE_H
#define X_ENVELOPECURVE_H
//------------------------------------------------------------------------------
//  EnvelopeCurve: a float function over the position 0..1 made of four key
//  values (at 0, keyFramePos1, keyFramePos2 and 1) joined by straight
//  segments, with an optional sine or cosine modulation on top. The
//  particle emitters sample their settings from these curves.
//
//  Vector3EnvelopeCurve: the same segments for three components, without
//  modulation (the particles' colour).
//------------------------------------------------------------------------------
#include "mathlib/vector.h"

class EnvelopeCurve {
public:
    enum ModulationFunc { Sine = 0, Cosine = 1 };

    EnvelopeCurve();
    EnvelopeCurve(float key0, float key1, float key2, float key3, float pos1, float pos2, float frequency,
                  float amplitude, int modulationFunc);
    void SetParameters(float key0, float key1, float key2, float key3, float pos1, float pos2, float frequency,
                       float amplitude, int modulationFunc);
    // The position is clamped to 0..1 (a NaN counts as 0).
    float GetValue(float pos) const;
    // The largest key value plus the amplitude.
    float GetMaxPossibleValue() const;

    float keyFrameValues[4];
    float keyFramePos1;
    float keyFramePos2;
    float frequency;
    float amplitude;
    // 0 Sine, any other value Cosine.
    int modulationFunc;
};

class Vector3EnvelopeCurve {
public:
    Vector3EnvelopeCurve();
    Vector3EnvelopeCurve(const vector3& key0, const vector3& key1, const vector3& key2, const vector3& key3,
                         float pos1, float pos2);
    void SetParameters(const vector3& key0, const vector3& key1, const vector3& key2, const vector3& key3,
                       float pos1, float pos2);
    // pos must lie in 0..1.
    vector3 GetValue(float pos) const;

    vector3 keyFrameValues[4];
    float keyFramePos1;
    float keyFramePos2;
};

#endif
