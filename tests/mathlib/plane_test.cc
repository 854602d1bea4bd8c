//------------------------------------------------------------------------------
//  Tests of plane and line3.
//------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include "mathlib/plane.h"
#include "mathlib/line.h"

namespace {

TEST(Plane, SetThroughThreePoints)
{
    plane ground;
    ground.Set(vector3(0, 0, 0), vector3(1, 0, 0), vector3(0, 0, 1));
    EXPECT_EQ(vector3(0, 1, 0), ground.GetNormal());
    EXPECT_EQ(0.0f, ground.d);

    // The plane y = 2 from points given in the same winding: the normal is
    // unit length and d places the plane.
    plane p(vector3(3, 2, -1), vector3(7, 2, -1), vector3(3, 2, 5));
    EXPECT_FLOAT_EQ(1.0f, p.b);
    EXPECT_FLOAT_EQ(-2.0f, p.d);
    EXPECT_FLOAT_EQ(3.0f, p.Distance(vector3(9, 5, 9)));
}

TEST(Plane, IntersectLine)
{
    const plane ground(vector3(0, 0, 0), vector3(1, 0, 0), vector3(0, 0, 1));
    float t = -1.0f;
    EXPECT_TRUE(ground.Intersect(line3(vector3(2, 5, 1), vector3(2, -5, 1)), t));
    EXPECT_FLOAT_EQ(0.5f, t);
    EXPECT_TRUE(ground.Intersect(line3(vector3(0, 2, 0), vector3(4, 1, 0)), t));
    EXPECT_FLOAT_EQ(2.0f, t);
    EXPECT_EQ(vector3(8, 0, 0), line3(vector3(0, 2, 0), vector3(4, 1, 0)).PointAt(t));
}

// A direction whose component along the normal lies within -0.0001..0.0001
// counts as parallel; t is left alone.
TEST(Plane, IntersectParallelLine)
{
    const plane ground(vector3(0, 0, 0), vector3(1, 0, 0), vector3(0, 0, 1));
    struct Case { float dy; bool hits; };
    const Case cases[] = {
        { 0.0f, false }, { 0.00005f, false }, { -0.00009f, false }, { 0.0002f, true }, { -0.0002f, true },
    };
    for (const Case& c : cases) {
        float t = 42.0f;
        line3 l;
        l.b = vector3(0, 1, 0);
        l.m = vector3(1, c.dy, 0);
        EXPECT_EQ(c.hits, ground.Intersect(l, t)) << c.dy;
        if (!c.hits) {
            EXPECT_EQ(42.0f, t);
        }
    }
}

TEST(Line3, PointsAndDistance)
{
    line3 l(vector3(1, 0, 0), vector3(1, 0, 4));
    EXPECT_EQ(vector3(1, 0, 0), l.Start());
    EXPECT_EQ(vector3(1, 0, 4), l.End());
    EXPECT_FLOAT_EQ(4.0f, l.Length());
    EXPECT_FLOAT_EQ(0.5f, l.ClosestPoint(vector3(3, 0, 2)));
    EXPECT_FLOAT_EQ(2.0f, l.Distance(vector3(3, 0, 2)));
}

} // namespace
