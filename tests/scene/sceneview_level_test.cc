//------------------------------------------------------------------------------
//  The viewer on a shipped level: the game's frame through the scene server
//  shows terrain and buildings where the camera looks, counts fewer objects
//  looking away from the town, draws the level renderer's debug boxes
//  while they are toggled on, and the contamination clouds until the level
//  is renatured.
//------------------------------------------------------------------------------
#include "support/xtestsupport.h"
#include "support/xtestprocess.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

namespace {

// A pixel of a 24- or 32-bit BMP file (row 0 at the top).
std::vector<int> Pixel(const std::string& bmp, int x, int y)
{
    auto u32 = [&](size_t o) { return (uint32_t)(uint8_t)bmp[o] | ((uint32_t)(uint8_t)bmp[o + 1] << 8) |
                                      ((uint32_t)(uint8_t)bmp[o + 2] << 16) | ((uint32_t)(uint8_t)bmp[o + 3] << 24); };
    if (bmp.size() < 54) return {};
    uint32_t offset = u32(10);
    int32_t w = (int32_t)u32(18), h = (int32_t)u32(22);
    int bpp = (uint8_t)bmp[28] / 8;
    size_t stride = ((size_t)w * bpp + 3) & ~(size_t)3;
    int row = h > 0 ? h - 1 - y : y;
    size_t at = offset + (size_t)row * stride + (size_t)x * bpp;
    if (at + 3 > bmp.size()) return {};
    return {(uint8_t)bmp[at + 2], (uint8_t)bmp[at + 1], (uint8_t)bmp[at]};
}

class LevelView : public ::testing::Test {
protected:
    // Runs the viewer on testlevel_0 for three frames with the script run
    // before the first frame and each.tcl after each; the output.
    std::string View(const std::string& script, const std::string& shot, std::vector<std::string> more = {})
    {
        const std::string before = tmp.File("before.tcl");
        xtest::WriteFile(before, script);
        const std::string each = tmp.File("each.tcl");
        xtest::WriteFile(each, "puts \"rendered $frame: [/sys/var/ScholixRenderedObjects.geti]\"\n" + eachExtra);
        xtest::RunOptions options;
        options.tempHome = true;
        options.mergeOutput = true;
        options.env = {"TMPDIR=" + tmp.Path()};
        std::vector<std::string> args = {X_HOME_DIR "/bin/linux/xsceneview", "--level", "testlevel_0", "--frames",
                                         "3", "--script", before, "--each", each, "--shot", shot};
        args.insert(args.end(), more.begin(), more.end());
        xtest::RunResult r = xtest::Run(args, options);
        EXPECT_EQ(0, r.status) << r.out;
        return r.out;
    }
    static int Rendered(const std::string& out, int frame)
    {
        std::smatch m;
        const std::regex line("rendered " + std::to_string(frame) + ": ([0-9]+)\n");
        return std::regex_search(out, m, line) ? std::stoi(m[1]) : -1;
    }

    xtest::TempDir tmp;
    std::string eachExtra;
};

} // namespace

TEST_F(LevelView, TheTownShowsWhereTheCameraLooksAndFallsAwayFromIt)
{
    // Renatured, without the contamination clouds: they drift with the
    // clock, so pixels under them differ from run to run.
    const std::vector<std::string> clearSky = {"--renaturation", "100"};
    const std::string shot = tmp.File("town.bmp");
    const std::string out = View("/game/game.lookathomebuilding\n", shot, clearSky);
    const int town = Rendered(out, 3);
    // The light, the terrain, ground pieces and buildings.
    EXPECT_GT(town, 20) << out;
    const std::string bmp = xtest::ReadFile(shot);
    const std::vector<int> clear = {127, 153, 204};
    // The home building stands in the middle; the ground fills the bottom.
    EXPECT_NE(clear, Pixel(bmp, 400, 300));
    EXPECT_NE(clear, Pixel(bmp, 400, 590));
    EXPECT_NE(clear, Pixel(bmp, 10, 590));

    const std::string away = View("", tmp.File("away.bmp"), {"--eye", "3000,100,3000", "--look", "3100,0,3100"});
    EXPECT_LT(Rendered(away, 3), town) << away;
    EXPECT_EQ(clear, Pixel(xtest::ReadFile(tmp.File("away.bmp")), 400, 300));

    // Toggled on, the boxes tint the view; toggled off again after the
    // second frame, the third frame is the plain view.
    const std::string boxes = tmp.File("boxes.bmp");
    View("/game/game.lookathomebuilding\n/game/game/infrastructure/levelrenderer.toggledebug\n", boxes, clearSky);
    EXPECT_NE(Pixel(bmp, 400, 590), Pixel(xtest::ReadFile(boxes), 400, 590));
    eachExtra = "if {$frame < 3} { /game/game/infrastructure/levelrenderer.toggledebug }\n";
    const std::string again = tmp.File("again.bmp");
    View("/game/game.lookathomebuilding\n", again, clearSky);
    EXPECT_EQ(Pixel(bmp, 400, 590), Pixel(xtest::ReadFile(again), 400, 590));
}

TEST_F(LevelView, TheContaminationCloudsHangOverTheLevelUntilItIsRenatured)
{
    // The same view at the start and renatured: the clouds veil much of
    // the picture at 0 % and are gone at 100 %. They drift, so no single
    // pixel is compared: most of a grid of them must differ.
    const std::string dirty = tmp.File("dirty.bmp"), clean = tmp.File("clean.bmp"), clean2 = tmp.File("clean2.bmp");
    View("/game/game.lookathomebuilding\n", dirty, {"--renaturation", "0"});
    View("/game/game.lookathomebuilding\n", clean, {"--renaturation", "100"});
    View("/game/game.lookathomebuilding\n", clean2, {"--renaturation", "100"});
    const std::string a = xtest::ReadFile(dirty), b = xtest::ReadFile(clean), c = xtest::ReadFile(clean2);
    int veiled = 0, changed = 0;
    for (int y = 100; y < 600; y += 50) {
        for (int x = 40; x < 800; x += 80) {
            if (Pixel(a, x, y) != Pixel(b, x, y)) veiled++;
            if (Pixel(b, x, y) != Pixel(c, x, y)) changed++;
        }
    }
    EXPECT_GT(veiled, 30) << "of 100 pixels";
    // Renatured, nothing of them is left to drift.
    EXPECT_EQ(0, changed);
}

// A camera path: one frame a line, each frame's picture kept; a broken path
// is refused before anything is drawn, and a path needs a level.
TEST(LevelViewPath, EveryFrameFollowsItsLineAndIsKept)
{
    xtest::TempDir tmp;
    xtest::RunOptions options;
    options.tempHome = true;
    options.mergeOutput = true;
    options.env = {"TMPDIR=" + tmp.Path()};
    const std::string viewer = X_HOME_DIR "/bin/linux/xsceneview";
    const std::string path = tmp.File("camera.path");
    xtest::WriteFile(path, "# away, away, the town\n3000 100 3000 3100 0 3100\n\n"
                           "3000 100 3000  3100 0 3100\n170 150 210 0 0 10\n");
    const std::string shots = tmp.Path();
    xtest::RunResult r = xtest::Run({viewer, "--size", "320x240", "--level", "testlevel_0", "--frames", "9",
                                     "--path", path, "--shots", shots}, options);
    ASSERT_EQ(0, r.status) << r.out;
    const std::vector<int> clear = {127, 153, 204};
    EXPECT_EQ(clear, Pixel(xtest::ReadFile(tmp.File("00002.bmp")), 160, 120));
    EXPECT_NE(clear, Pixel(xtest::ReadFile(tmp.File("00003.bmp")), 160, 120));
    EXPECT_TRUE(xtest::ReadFile(tmp.File("00004.bmp")).empty()) << "three lines, three frames";

    struct Case {
        const char* content;
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {"1 2 3 4 5\n", {"--level", "testlevel_0"}, 1, "camera.path:1: not six numbers"},
        {"1 2 3 4 5 6 7\n", {"--level", "testlevel_0"}, 1, "camera.path:1: not six numbers"},
        {"# nothing\n", {"--level", "testlevel_0"}, 1, "has no frames"},
        {"1 2 3 4 5 6\n", {"some.x"}, 2, "usage"},
    };
    for (const Case& c : cases) {
        xtest::WriteFile(path, c.content);
        std::vector<std::string> args = {viewer, "--path", path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        xtest::RunResult bad = xtest::Run(args, options);
        EXPECT_EQ(c.status, bad.status) << c.content << bad.out;
        EXPECT_NE(std::string::npos, bad.out.find(c.message)) << bad.out;
    }
}
