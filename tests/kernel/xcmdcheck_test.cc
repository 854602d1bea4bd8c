//------------------------------------------------------------------------------
//  The refusal of a number outside its range, as a saved game's or a
//  level's line meets it: the value and the bounds as a reader knows them.
//------------------------------------------------------------------------------
#include "kernel/xcmdcheck.h"
#include "kernel/xcmdproto.h"
#include <gtest/gtest.h>
#include <cfloat>
#include <cstdint>
#include <limits>

TEST(CmdRange, TheRefusalNamesTheValueAndTheBoundsAsNumbersAreWritten)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value, lo, hi;
        const char* message;
    } cases[] = {
        // Whole numbers, however large, in full.
        {1073741824.0, 0, 1000000, "quantity 1073741824 is outside 0..1000000"},
        {-1000001, -1000000, 1000000, "quantity -1000001 is outside -1000000..1000000"},
        {INT32_MIN, 0, INT32_MAX, "quantity -2147483648 is outside 0..2147483647"},
        {9007199254740991.0, 0, 1, "quantity 9007199254740991 is outside 0..1"},
        {-0.0, 1, 28, "quantity 0 is outside 1..28"},
        // Fractions as fractions, their whole part in full.
        {0.25, 1, 28, "quantity 0.25 is outside 1..28"},
        {-0.5, 0, 1, "quantity -0.5 is outside 0..1"},
        {1073741824.5, 0, 1073741824, "quantity 1073741824.5 is outside 0..1073741824"},
        // As a float argument holds them: the digits given, not the float's.
        {0.1f, 0.25f, 4, "quantity 0.1 is outside 0.25..4"},
        {123456.7f, 0, 1000, "quantity 123456.7 is outside 0..1000"},
        {1e-7, 1, 2, "quantity 1e-07 is outside 1..2"},
        // Past 2^53, where a double holds no longer every whole number.
        {1e30, 0, 3600, "quantity 1e+30 is outside 0..3600"},
        {-1, FLT_MIN, FLT_MAX, "quantity -1 is outside 1.17549e-38..3.40282e+38"},
        {-1e31, -1e30, 1e30, "quantity -1e+31 is outside -1e+30..1e+30"},
        // Not numbers at all.
        {nan, 0, 1, "quantity nan is outside 0..1"},
        {inf, 0, 1, "quantity inf is outside 0..1"},
        {-inf, 0, 1, "quantity -inf is outside 0..1"},
    };
    xCmdProtoNative proto("v_test_f", 'TEST', nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        xCmd cmd(&proto);
        EXPECT_FALSE(x_cmdrange(&cmd, c.value, c.lo, c.hi, "quantity"));
        EXPECT_TRUE(cmd.Failed());
        EXPECT_STREQ(c.message, cmd.GetError());
    }
    // The bounds themselves are inside.
    for (double v : {-1000000.0, 1000000.0}) {
        xCmd cmd(&proto);
        EXPECT_TRUE(x_cmdrange(&cmd, v, -1000000, 1000000, "quantity"));
        EXPECT_FALSE(cmd.Failed());
    }
}
