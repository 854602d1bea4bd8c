//------------------------------------------------------------------------------
//  Tests of bbox3.
//------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include "mathexpect.h"
#include <cmath>
#include "mathlib/bbox.h"

namespace {

const float kTol = 1e-5f;


bbox3 Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    bbox3 b;
    b.Set(vector3(x0, y0, z0), vector3(x1, y1, z1));
    return b;
}

// A camera at the origin looking down -z with a 90 degree field of view,
// near 1 and far 100: at distance d in front the view spans -d..d in x and y.
class ClipStatus : public ::testing::Test {
protected:
    ClipStatus() { viewProj.PerspFovRh((float) (X_PI / 2), 1.0f, 1.0f, 100.0f); }
    matrix44 viewProj;
};

TEST_F(ClipStatus, Table)
{
    struct Case { const char* what; bbox3 box; bbox3::ClipStatus expected; };
    const Case cases[] = {
        { "in front, inside", Box(-1, -1, -11, 1, 1, -9), bbox3::Inside },
        { "straddling the left plane", Box(-12, -1, -11, -8, 1, -9), bbox3::Clipped },
        { "wholly left", Box(-30, -1, -11, -20, 1, -9), bbox3::Outside },
        // Some corners are also above the top plane, some are not; all share
        // the left plane.
        { "wholly left, partly above", Box(-30, -1, -11, -20, 30, -9), bbox3::Outside },
        { "wholly left and above", Box(-30, 20, -11, -20, 30, -9), bbox3::Outside },
        { "beyond the far plane", Box(-1, -1, -300, 1, 1, -200), bbox3::Outside },
        { "straddling the far plane", Box(-1, -1, -150, 1, 1, -50), bbox3::Clipped },
        { "around the camera", Box(-1, -1, -5, 1, 1, 5), bbox3::Clipped },
        // The corners behind the camera are beyond left, bottom and near,
        // those in front beyond none: no plane is common to all.
        { "mostly behind the camera", Box(-1, -1, -2, 1, 1, 50), bbox3::Clipped },
        { "wholly behind the camera", Box(-1, -1, 5, 1, 1, 8), bbox3::Outside },
        // The near test is z >= -w, not z >= 0: just behind the near plane
        // still counts as visible.
        { "just behind the near plane", Box(-0.1f, -0.1f, -0.9f, 0.1f, 0.1f, -0.8f), bbox3::Inside },
        { "the whole view inside the box", Box(-1000, -1000, -1000, 1000, 1000, 1000), bbox3::Clipped },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.box.GetClipStatus(viewProj)) << c.what;
}

TEST_F(ClipStatus, ValuesAndViewTransform)
{
    EXPECT_EQ(0, bbox3::Outside);
    EXPECT_EQ(1, bbox3::Inside);
    EXPECT_EQ(2, bbox3::Clipped);

    // The same box seen from a camera turned around (looking down +z) is
    // behind it; with the view in front of the projection it is inside.
    matrix44 camera;
    camera.RotateY((float) X_PI);
    matrix44 view = camera;
    view.InvertAffine();
    bbox3 box = Box(-1, -1, 9, 1, 1, 11);
    EXPECT_EQ(bbox3::Outside, box.GetClipStatus(viewProj));
    EXPECT_EQ(bbox3::Inside, box.GetClipStatus(view * viewProj));
}

TEST(BBox3, ResetForExtend)
{
    bbox3 b;
    b.ResetForExtend();
    EXPECT_GT(b.vmin.x, b.vmax.x);
    EXPECT_GT(b.vmin.y, b.vmax.y);
    EXPECT_GT(b.vmin.z, b.vmax.z);
    EXPECT_EQ(vector3(1000000, 1000000, 1000000), b.vmin);
    EXPECT_EQ(vector3(-1000000, -1000000, -1000000), b.vmax);

    // The first point defines the box, the next ones grow it.
    b.Extend(vector3(1, 2, 3));
    EXPECT_EQ(vector3(1, 2, 3), b.vmin);
    EXPECT_EQ(vector3(1, 2, 3), b.vmax);
    b.Extend(-1.0f, 5.0f, 3.0f);
    EXPECT_EQ(vector3(-1, 2, 3), b.vmin);
    EXPECT_EQ(vector3(1, 5, 3), b.vmax);
    b.Extend(Box(0, 0, -4, 0, 0, 9));
    EXPECT_EQ(vector3(-1, 0, -4), b.vmin);
    EXPECT_EQ(vector3(1, 5, 9), b.vmax);
}

TEST(BBox3, CenterExtentsAndBoxTransform)
{
    bbox3 b;
    EXPECT_EQ(vector3(0, 0, 0), b.vmin);
    EXPECT_EQ(vector3(0, 0, 0), b.vmax);
    b.SetCenterExtents(vector3(2, 4, 7), vector3(1, 2, 4));
    EXPECT_EQ(vector3(1, 2, 3), b.vmin);
    EXPECT_EQ(vector3(3, 6, 11), b.vmax);
    EXPECT_EQ(vector3(2, 4, 7), b.GetCenter());

    // The unit cube centred at the origin maps onto the box.
    matrix44 m = b.GetBoxTransform();
    ExpectVec3(b.vmax, vector3(0.5f, 0.5f, 0.5f) * m, kTol);
    ExpectVec3(b.vmin, vector3(-0.5f, -0.5f, -0.5f) * m, kTol);
    EXPECT_EQ(vector4(0, 0, 0, 1), vector4(m.m[0][3], m.m[1][3], m.m[2][3], m.m[3][3]));
}

TEST(BBox3, TransformTakesTheBoxAroundTheCorners)
{
    bbox3 b = Box(-1, -1, -1, 1, 1, 1);
    matrix44 m;
    m.RotateY((float) (X_PI / 4));
    m.Translate(vector3(10, 0, 0));
    b.Transform(m);
    const float r = std::sqrt(2.0f);
    ExpectVec3(vector3(10 - r, -1, -r), b.vmin, kTol);
    ExpectVec3(vector3(10 + r, 1, r), b.vmax, kTol);
}

// The minimum sides compare strictly, the maximum sides not.
TEST(BBox3, ContainsTouchingFaces)
{
    bbox3 node = Box(0, 0, 0, 10, 10, 10);
    EXPECT_TRUE(node.Contains(Box(1, 1, 1, 9, 9, 9)));
    EXPECT_TRUE(node.Contains(Box(1, 1, 1, 10, 10, 10)));
    EXPECT_FALSE(node.Contains(Box(0, 1, 1, 5, 5, 5)));
    EXPECT_FALSE(node.Contains(Box(1, 1, 0, 5, 5, 5)));
    EXPECT_FALSE(node.Contains(Box(1, 1, 1, 5, 10.5f, 5)));
    EXPECT_FALSE(node.Contains(node));
}

TEST(BBox3, CornerBits)
{
    bbox3 b = Box(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(vector3(4, 5, 6), b.GetCorner(0));
    EXPECT_EQ(vector3(1, 5, 6), b.GetCorner(1));
    EXPECT_EQ(vector3(4, 2, 6), b.GetCorner(2));
    EXPECT_EQ(vector3(4, 5, 3), b.GetCorner(4));
    EXPECT_EQ(vector3(1, 2, 3), b.GetCorner(7));
}

} // namespace
