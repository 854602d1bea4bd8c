//------------------------------------------------------------------------------
//  The demo scenes of the special nodes through the viewer: chosen pixels
//  of the last frame.
//------------------------------------------------------------------------------
#include "support/xtestprocess.h"
#include "support/xtestsupport.h"
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

// The viewer's clear colour (0.5, 0.6, 0.8).
bool IsClear(const Rgb& c)
{
    return std::abs(c.r - 127) <= 1 && std::abs(c.g - 153) <= 1 && std::abs(c.b - 204) <= 1;
}

class DemoShot {
public:
    // Renders the demo for the frames (time 0.04 s a frame) seen from eye.
    DemoShot(const std::string& demo, int frames, const std::string& eye = "0,5,20")
    {
        const std::string shot = tmp.File("shot.bmp");
        xtest::RunOptions options;
        options.tempHome = true;
        options.mergeOutput = true;
        options.env = { "TMPDIR=" + tmp.Path() };
        xtest::RunResult r = xtest::Run({ X_HOME_DIR "/bin/linux/xsceneview", "--frames", std::to_string(frames), "--eye",
                                          eye, "--shot", shot, X_HOME_DIR "/export/gfxlib/demo/" + demo },
                                        options);
        EXPECT_EQ(0, r.status) << r.out;
        EXPECT_EQ(std::string::npos, r.out.find("rror")) << r.out;
        out = r.out;
        bmp = xtest::ReadFile(shot);
    }
    // The pixel at x, y (top row 0) of the 800 x 600 frame.
    Rgb At(int x, int y) const
    {
        if (bmp.size() < 54) return { -1, -1, -1 };
        uint32_t off, w;
        int32_t h;
        memcpy(&off, bmp.data() + 10, 4);
        memcpy(&w, bmp.data() + 18, 4);
        memcpy(&h, bmp.data() + 22, 4);
        const int rowBytes = (int)((w * 3 + 3) & ~3u);
        const int row = h > 0 ? h - 1 - y : y;
        const size_t at = off + (size_t)row * rowBytes + (size_t)x * 3;
        if (at + 3 > bmp.size()) return { -1, -1, -1 };
        const auto* p = reinterpret_cast<const unsigned char*>(bmp.data() + at);
        return { p[2], p[1], p[0] };
    }
    // Whether any pixel of the box differs from the clear colour.
    bool Drawn(int x0, int y0, int x1, int y1) const
    {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                if (!IsClear(At(x, y))) return true;
        return false;
    }

    xtest::TempDir tmp;
    std::string out;
    std::string bmp;
};

TEST(NodeDemos, TheMorphWidensWhenItsSecondTargetHasTheWeight)
{
    // The first frame only loads. At 0.04 s the base grid, 2 units wide,
    // has nearly all the weight; at 1.52 s the twice as wide
    // target has nearly all the weight. 1.5 units right of the centre lies
    // about 37 pixels right of the middle of the frame.
    DemoShot base("morph.x2", 2);
    DemoShot wide("morph.x2", 39);
    EXPECT_FALSE(IsClear(base.At(400, 300)));
    EXPECT_TRUE(IsClear(base.At(437, 300)));
    EXPECT_FALSE(IsClear(wide.At(437, 300)));
}

TEST(NodeDemos, TheLevelOfDetailFollowsTheViewersDistance)
{
    DemoShot near("lod.x2", 2, "0,5,20");
    DemoShot far("lod.x2", 2, "0,5,40");
    DemoShot beyond("lod.x2", 2, "0,5,120");
    // The textured cube's checker is orange and cream; the far one plain.
    const Rgb n = near.At(400, 300), f = far.At(400, 300);
    EXPECT_FALSE(IsClear(n));
    EXPECT_GT(n.r - n.b, 40);
    EXPECT_FALSE(IsClear(f));
    EXPECT_LT(std::abs(f.r - f.b), 10);
    EXPECT_FALSE(beyond.Drawn(390, 290, 410, 310));
}

TEST(NodeDemos, PlantAndGrassAreDrawn)
{
    // The plant leans with the wind (+x): its top stands right of its
    // foot.
    DemoShot plant("plant.x2", 20);
    EXPECT_TRUE(plant.Drawn(395, 280, 405, 298));
    EXPECT_TRUE(plant.Drawn(410, 250, 430, 256));
    EXPECT_FALSE(plant.Drawn(370, 250, 390, 256));
    DemoShot grass("grass.x2", 2);
    EXPECT_TRUE(grass.Drawn(370, 290, 430, 310));
}

}  // namespace
