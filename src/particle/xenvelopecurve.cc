//------------------------------------------------------------------------------
//  EnvelopeCurve and Vector3EnvelopeCurve: the particle curves.
//------------------------------------------------------------------------------
#include "particle/xenvelopecurve.h"
#include "base/xtypes.h"
#include <cmath>

namespace {

// Which segment pos falls in and how far along it, 0..1. A last segment
// of no width (keyFramePos2 at 1) is only reached at 1, where the curve is
// its last key: dividing by its width would give 0/0.
template <class T>
T Segments(const T* k, float pos1, float pos2, float pos)
{
    // With keys 0, 1, 1, 0 and breaks at 0.2 and 0.8, pos 0.1 lies in the first segment and gives
    // 0 + (1 - 0) * (0.1 / 0.2) = 0.5.
    if (pos < pos1) return k[0] + (k[1] - k[0]) * (pos / pos1);
    // Same keys: pos 0.5 gives 1 + (1 - 1) * 0.5 = 1, the flat middle.
    if (pos < pos2) return k[1] + (k[2] - k[1]) * ((pos - pos1) / (pos2 - pos1));
    // Same keys: pos 0.9 gives width 0.2 and 1 + (0 - 1) * (0.1 / 0.2) = 0.5.
    const float width = 1.0f - pos2;
    // Written with ! so that a NaN pos2, whose width is NaN, also lands here and gives key 3.
    if (!(width > 0.0f)) return k[3];
    return k[2] + (k[3] - k[2]) * ((pos - pos2) / width);
}

}  // namespace

// Defaults: all keys zero, breaks at 0.2 and 0.8 and an amplitude of 0, so GetValue gives 0 at
// every position.
EnvelopeCurve::EnvelopeCurve() : EnvelopeCurve(0.0f, 0.0f, 0.0f, 0.0f, 0.2f, 0.8f, 0.0f, 0.0f, Sine) {}

EnvelopeCurve::EnvelopeCurve(float key0, float key1, float key2, float key3, float pos1, float pos2,
                             float freq, float amp, int modFunc)
{
    this->SetParameters(key0, key1, key2, key3, pos1, pos2, freq, amp, modFunc);
}

void EnvelopeCurve::SetParameters(float key0, float key1, float key2, float key3, float pos1, float pos2,
                                  float freq, float amp, int modFunc)
{
    this->keyFrameValues[0] = key0;
    this->keyFrameValues[1] = key1;
    this->keyFrameValues[2] = key2;
    this->keyFrameValues[3] = key3;
    this->keyFramePos1 = pos1;
    this->keyFramePos2 = pos2;
    this->frequency = freq;
    this->amplitude = amp;
    this->modulationFunc = modFunc;
}

float EnvelopeCurve::GetValue(float pos) const
{
    // Written so that a NaN position ends up at 0.
    if (!(pos >= 0.0f)) pos = 0.0f;
    // After both checks pos lies in 0..1, which Segments needs.
    if (pos > 1.0f) pos = 1.0f;
    float value = Segments(this->keyFrameValues, this->keyFramePos1, this->keyFramePos2, pos);
    // Only a positive amplitude adds the wave; zero or negative leaves the plain key curve.
    if (this->amplitude > 0.0f) {
        // The frequency counts full periods over the 0..1 span: with frequency 2, pos 0.25 gives
        // phase pi, half of the second period.
        const float phase = pos * this->frequency * 6.2831855f;
        // Any modulationFunc other than Sine gives cosine.
        value += this->amplitude * ((Sine == this->modulationFunc) ? std::sin(phase) : std::cos(phase));
    }
    return value;
}

float EnvelopeCurve::GetMaxPossibleValue() const
{
    // The largest key plus the amplitude bounds GetValue from above, since sine and cosine never
    // pass 1; keys 0, 3, 2, 1 with amplitude 0.5 give 3.5.
    float m = this->keyFrameValues[0];
    for (int i = 1; i < 4; i++) {
        if (this->keyFrameValues[i] > m) m = this->keyFrameValues[i];
    }
    return m + this->amplitude;
}

// Defaults to a constant (1, 1, 1) curve with breaks at 0.2 and 0.8.
Vector3EnvelopeCurve::Vector3EnvelopeCurve()
    : Vector3EnvelopeCurve(vector3(1.0f, 1.0f, 1.0f), vector3(1.0f, 1.0f, 1.0f), vector3(1.0f, 1.0f, 1.0f),
                           vector3(1.0f, 1.0f, 1.0f), 0.2f, 0.8f)
{
}

Vector3EnvelopeCurve::Vector3EnvelopeCurve(const vector3& key0, const vector3& key1, const vector3& key2,
                                           const vector3& key3, float pos1, float pos2)
{
    this->SetParameters(key0, key1, key2, key3, pos1, pos2);
}

void Vector3EnvelopeCurve::SetParameters(const vector3& key0, const vector3& key1, const vector3& key2,
                                         const vector3& key3, float pos1, float pos2)
{
    this->keyFrameValues[0] = key0;
    this->keyFrameValues[1] = key1;
    this->keyFrameValues[2] = key2;
    this->keyFrameValues[3] = key3;
    this->keyFramePos1 = pos1;
    this->keyFramePos2 = pos2;
}

vector3 Vector3EnvelopeCurve::GetValue(float pos) const
{
    // Unlike EnvelopeCurve::GetValue this does not clamp, so callers must pass a position in 0..1.
    x_assert(pos >= 0.0f && pos <= 1.0f);
    return Segments(this->keyFrameValues, this->keyFramePos1, this->keyFramePos2, pos);
}
