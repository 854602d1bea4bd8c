#ifndef X_AXISFILTER_H
#define X_AXISFILTER_H
//------------------------------------------------------------------------------
//  xAxisFilter: a moving average over the last few samples of an axis. The
//  newest sample sits in front; the average is the sum times the weight, so
//  a filter that has not yet seen enough samples still averages the zeros
//  it started with.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

class xAxisFilter {
public:
    enum { MaxSamples = 8 };

    xAxisFilter(int numSamples, float weight) : numSamples(numSamples), weight(weight)
    {
        x_assert((numSamples > 0) && (numSamples <= MaxSamples));
        for (float& s : this->samples) s = 0.0f;
    }
    void Push(float v)
    {
        for (int i = this->numSamples - 1; i > 0; i--) this->samples[i] = this->samples[i - 1];
        this->samples[0] = v;
    }
    float GetNewest() const { return this->samples[0]; }
    float GetAverage() const
    {
        float sum = 0.0f;
        for (int i = 0; i < this->numSamples; i++) sum += this->samples[i];
        return sum * this->weight;
    }

private:
    int numSamples;
    float weight;
    float samples[MaxSamples];
};

#endif
