//------------------------------------------------------------------------------
//  The platform's shaping of joystick axes before the engine sees them.
//------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include "platform/input/xosjoystick.h"

TEST(JoystickShape, DeadZoneAndSaturation)
{
    const struct {
        int raw, shaped;
    } cases[] = {
        {0, 0},           {819, 0},         {-819, 0},       {-820, -1},        {32764, 32767},
        {32767, 32767},   {-32765, -32768}, {-32768, -32768}, {16792, 16384},   {-16792, -16384},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shaped, xOsShapeJoystickAxis(c.raw)) << c.raw;
    // Linear and rising between the two ends.
    int last = 0;
    for (int raw = 830; raw < 32764; raw += 97) {
        int v = xOsShapeJoystickAxis(raw);
        EXPECT_GT(v, last) << raw;
        last = v;
    }
}
