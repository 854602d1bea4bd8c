//------------------------------------------------------------------------------
//  The viewer on a shipped level with the product visualizations on: the
//  game's render pass draws each started visualization's model, looked up
//  below "/resource/" (a model that is missing there ends the program).
//------------------------------------------------------------------------------
#include "support/xtestsupport.h"
#include "support/xtestprocess.h"
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

// Returns n from the viewer's "rendered <frame>: n" line, or -1 when that frame printed none. The
// colon right after the frame number means frame 2 never matches a "rendered 20:" line.
int Rendered(const std::string& out, int frame)
{
    std::smatch m;
    const std::regex line("rendered " + std::to_string(frame) + ": ([0-9]+)\n");
    return std::regex_search(out, m, line) ? std::stoi(m[1]) : -1;
}

} // namespace

TEST(LevelVisuals, StartedVisualizationsAreDrawnWithTheirModels)
{
    xtest::TempDir tmp;
    const std::string each = tmp.File("each.tcl");
    // This script is passed as --each, and it prints the frame number and that variable's count.
    xtest::WriteFile(each, "puts \"rendered $frame: [/sys/var/ScholixRenderedObjects.geti]\"\n");
    // Runs the viewer on testlevel_0 for two frames. Beforehand it creates the given number of
    // Gemuese visualizations, triggers them and prints how many are live. It returns the merged
    // output.
    auto view = [&](int lorries) {
        std::string script = "/game/game.lookathomebuilding\n"
                             "new xenv /options/GraphicsSet\n"
                             "/options/GraphicsSet.seti 2\n";
        for (int i = 0; i < lorries; i++) script += "/game/game/visualization.createvisualization Gemuese\n";
        script += "/game/game/visualization.trigger\n"
                  "puts \"live [/game/game/visualization.getnumvisualizations Gemuese]\"\n";
        const std::string before = tmp.File("before.tcl");
        xtest::WriteFile(before, script);
        xtest::RunOptions options;
        options.tempHome = true;
        options.mergeOutput = true;
        // TMPDIR keeps the viewer's temporary files inside the test's own folder.
        options.env = {"TMPDIR=" + tmp.Path()};
        xtest::RunResult r = xtest::Run({X_HOME_DIR "/bin/linux/xsceneview", "--level", "testlevel_0", "--frames", "2",
                                         "--script", before, "--each", each},
                                        options);
        EXPECT_EQ(0, r.status) << r.out;
        return r.out;
    };
    const std::string none = view(0);
    const std::string four = view(4);
    EXPECT_NE(std::string::npos, four.find("live 4")) << four;
    EXPECT_GT(Rendered(none, 2), 0) << none;
    // Each started visualization adds exactly one drawn object. For example, if the empty run
    // draws 120 at frame 2, the run with four must draw 124.
    EXPECT_EQ(Rendered(none, 2) + 4, Rendered(four, 2)) << four;
}
