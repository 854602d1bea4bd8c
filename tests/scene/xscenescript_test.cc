//------------------------------------------------------------------------------
//  A transform node saved and loaded back through the xscript program.
//------------------------------------------------------------------------------
#include "support/xtestprocess.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

TEST(SceneScript, ATransformNodeSavesInBaseToDerivedOrderAndLoadsBack)
{
    xtest::TempDir tmp;
    xtest::RunOptions options;
    options.tempHome = true;
    options.mergeOutput = true;
    options.env = {"TMPDIR=" + tmp.Path()};
    xtest::RunResult r = xtest::Run({X_HOME_DIR "/bin/linux/xscript", X_TEST_DATA_DIR "/scene/transformnode.tcl"}, options);
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("euler 90.0 0.0 0.0\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("position 1.0 2.0 3.0\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("priority -127\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("box 1.0 2.0 3.0 0.5 0.5 0.5\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("animator anim loop\n")) << r.out;

    std::ifstream in(tmp.File("a.n2"));
    std::stringstream text;
    text << in.rdbuf();
    const std::string expected = ".setrenderpri -127\n"
                                 ".setlocalbox 1.000000 2.000000 3.000000 0.500000 0.500000 0.500000\n"
                                 ".addanimator \"anim\"\n"
                                 ".setposition 1.000000 2.000000 3.000000\n"
                                 ".seteuler 90.000000 0.000000 0.000000\n"
                                 ".setscale 2.000000 2.000000 2.000000\n"
                                 ".setscalepivot 1.000000 0.000000 0.000000\n"
                                 "new xtransformnode child\n";
    EXPECT_NE(std::string::npos, text.str().find(expected)) << text.str();
    EXPECT_NE(std::string::npos, text.str().find(".setchannel \"time\"\n\t.setlooptype \"loop\"\n")) << text.str();

    // The rotation is saved in the mode set last, and only in that one.
    const std::string quat = xtest::ReadFile(tmp.File("b.n2"));
    EXPECT_NE(std::string::npos, quat.find(".setquat 0.000000 0.500000 0.000000 0.750000\n")) << quat;
    EXPECT_EQ(std::string::npos, quat.find(".seteuler")) << quat;
    const std::string euler = xtest::ReadFile(tmp.File("c.n2"));
    EXPECT_NE(std::string::npos, euler.find(".seteuler 0.000000 90.000000 0.000000\n")) << euler;
    EXPECT_EQ(std::string::npos, euler.find(".setquat")) << euler;
}
