//------------------------------------------------------------------------------
//  The volume law: levels from effective volumes, gains from levels.
//------------------------------------------------------------------------------
#include "audio3/xdsoundvolume.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

TEST(SoundVolume, LevelsFollowTheLaw)
{
    struct {
        float volume;
        int level;
    } cases[] = {
        {1.0f, 0},
        {0.5f, -2999},
        {0.001f, -5994},
        {0.0f, -10000},
        {-0.5f, -10000},
        {std::numeric_limits<float>::quiet_NaN(), -10000},
        // Above full volume is full volume, never amplification.
        {1.5f, 0},
        {1.0f * 2.0f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.level, x_soundlevel(c.volume)) << c.volume;
    }
    // The product of category and sound volume is rounded to a float first.
    EXPECT_EQ(x_soundlevel(0.5f), x_soundlevel(1.0f * 0.5f));
    EXPECT_EQ(-10000, x_soundlevel(0.0f * 1.0f));
}

TEST(SoundVolume, GainsOfLevels)
{
    EXPECT_EQ(1.0f, x_soundgain(0));
    EXPECT_EQ(0.0f, x_soundgain(-10000));
    EXPECT_NEAR(0.1f, x_soundgain(-2000), 1e-6);
    EXPECT_NEAR(std::pow(10.0f, -5994.0f / 2000.0f), x_soundgain(-5994), 1e-7);
    EXPECT_GT(x_soundgain(-5994), 0.0f);
}
