//------------------------------------------------------------------------------
//  The demo scene export/gfxlib/demo/spin.x2 through the viewer: the curve
//  animator turns and bobs the cube and the uv animator scrolls its
//  texture over 50 frames.
//------------------------------------------------------------------------------
#include "support/xtestprocess.h"
#include "support/xtestsupport.h"
#include <cstdio>
#include <gtest/gtest.h>

TEST(SpinDemoTest, TheCubeTurnsAndScrolls)
{
    xtest::TempDir tmp;
    const std::string each = tmp.File("each.tcl");
    xtest::WriteFile(each, "set c /usr/view/spin/cube\n"
                           "if {$::frame == 1 || $::frame == 26 || $::frame == 50} {\n"
                           "  puts \"frame $::frame: [$c.getposition] | [$c.getquat] | [$c.getuvpos 0]\"\n"
                           "}\n");
    xtest::RunOptions options;
    options.tempHome = true;
    options.mergeOutput = true;
    options.env = {"TMPDIR=" + tmp.Path()};
    xtest::RunResult r = xtest::Run(
        {X_HOME_DIR "/bin/linux/xsceneview", "--frames", "50", "--each", each, X_HOME_DIR "/export/gfxlib/demo/spin.x2"},
        options);
    ASSERT_EQ(0, r.status) << r.out;
    // The step is 0.04 s: frame 26 is 1 s into the four-second loop, a
    // quarter turn about y at the top of the bob, the texture a quarter
    // across.
    EXPECT_NE(std::string::npos, r.out.find("frame 1: 0.0 0.0 0.0 | 0.0 0.0 0.0 1.0 | 0.0 0.0\n")) << r.out;
    size_t at = r.out.find("frame 26: ");
    ASSERT_NE(std::string::npos, at) << r.out;
    float px, py, pz, qx, qy, qz, qw, u, v;
    ASSERT_EQ(9, sscanf(r.out.c_str() + at, "frame 26: %f %f %f | %f %f %f %f | %f %f", &px, &py, &pz, &qx, &qy, &qz,
                        &qw, &u, &v))
        << r.out;
    EXPECT_NEAR(0.5f, py, 1e-5f);
    EXPECT_NEAR(0.70710677f, qy, 1e-5f);
    EXPECT_NEAR(0.70710677f, qw, 1e-5f);
    EXPECT_NEAR(0.25f, u, 1e-5f);
    EXPECT_NE(std::string::npos, r.out.find("frame 50: ")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Error")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Warning")) << r.out;
}

TEST(SpinDemoTest, TheGeneratorMakesTheCommittedAnimation)
{
    xtest::TempDir tmp;
    xtest::RunResult r = xtest::Run({"python3", X_HOME_DIR "/content/animgen", "--out", tmp.Path()});
    ASSERT_EQ(0, r.status) << r.out;
    const std::string made = xtest::ReadFile(tmp.File("test/cube_spin.xanim2"));
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(made, xtest::ReadFile(X_HOME_DIR "/export/meshes/test/cube_spin.xanim2"));
}
