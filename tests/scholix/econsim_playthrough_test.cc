//------------------------------------------------------------------------------
//  econsim --playthrough: every level saved through the application server
//  at a day, loaded into a fresh game and run on prints the same days as
//  the run that went on without the reload.
//------------------------------------------------------------------------------
#include "scholix/econsimrun.h"
#include <gtest/gtest.h>

using namespace econsimtest;

TEST(EconsimPlaythrough, ReloadedGameRunsOnAsTheSavedOne)
{
    for (const char* level : {"testlevel_0", "testlevel_1", "testlevel_2", "testlevel_3", "testlevel_4"}) {
        SCOPED_TRACE(level);
        SimRun r = Econsim({"--playthrough", level, "200", "60", "--reload"});
        EXPECT_EQ(0, r.status) << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(200u + 1u + 140u + 1u, lines.size());
        EXPECT_EQ("reload at day 60", lines[200]);
        EXPECT_EQ(lines[60], lines[201]) << "the first day after the reload";
        EXPECT_EQ("identical after the reload", lines.back());
        // The flow is in the line.
        EXPECT_NE(std::string::npos, lines[0].find(" | events ")) << lines[0];
        EXPECT_NE(std::string::npos, lines[0].find(" | archived ")) << lines[0];
    }
}

TEST(EconsimPlaythrough, UsageErrors)
{
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--playthrough", "testlevel_0", "10"},
                                               {"--playthrough", "testlevel_0", "10", "11"},
                                               {"--playthrough", "../x", "10", "5"}}) {
        EXPECT_EQ(2, Econsim(args).status);
    }
}
