#include "audio3/xdsoundvolume.h"
#include <cmath>

int x_soundlevel(float effectiveVolume)
{
    // The negated test also takes NaN as silence.
    if (!(effectiveVolume > 0.0f)) return X_SOUND_SILENCE_MB;
    if (effectiveVolume > 1.0f) effectiveVolume = 1.0f;
    // Each step rounded to a float on its own, as the tuned levels were.
    volatile float scaled = 0.6f * effectiveVolume;
    volatile float shifted = scaled + 0.4f;
    volatile float level = shifted * 10000.0f;
    volatile float offset = level - 10000.0f;
    return static_cast<int>(offset);
}

float x_soundgain(int millibels)
{
    if (millibels <= X_SOUND_SILENCE_MB) return 0.0f;
    return std::pow(10.0f, static_cast<float>(millibels) / 2000.0f);
}
