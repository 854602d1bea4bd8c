//------------------------------------------------------------------------------
//  The xscript program, end to end.
//------------------------------------------------------------------------------
#include "support/xtestprocess.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Outcome = xtest::RunResult;

// The user's folders of the run live in a temporary home; both outputs
// are read as one.
Outcome RunXScript(const std::string& arg)
{
    xtest::RunOptions options;
    options.tempHome = true;
    options.mergeOutput = true;
    return xtest::Run({X_HOME_DIR "/bin/linux/xscript", arg}, options);
}

} // namespace

TEST(XScript, RunsAScriptToItsEnd)
{
    Outcome o = RunXScript(X_TEST_DATA_DIR "/script/ok.tcl");
    EXPECT_EQ(0, o.status) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("xscript ok\nvalue 3\nhello world\n")) << o.out;
}

TEST(XScript, ATclErrorStopsTheScriptWithStatusOne)
{
    Outcome o = RunXScript(X_TEST_DATA_DIR "/script/fail.tcl");
    EXPECT_EQ(1, o.status) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("before\n")) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("*** Tcl error 'unknown command 'nosuchcommand'' in file")) << o.out;
    EXPECT_EQ(std::string::npos, o.out.find("after")) << o.out;
}

TEST(XScript, AMissingFileIsAnError)
{
    // By assign, through the file server.
    Outcome o = RunXScript("home:tests/data/script/missing.tcl");
    EXPECT_EQ(1, o.status) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("could not open tcl script 'home:tests/data/script/missing.tcl'"))
        << o.out;
}

TEST(XScript, ReachesTheVariableLocaleAndPreferenceServers)
{
    Outcome o = RunXScript(X_TEST_DATA_DIR "/script/servers.tcl");
    EXPECT_EQ(0, o.status) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("speed 2.5\npref 3\nlocale 1\n")) << o.out;
}

// The headless start-up makes the application server: a level starts.
TEST(XScript, StartsALevelThroughTheApplicationServer)
{
    Outcome o = RunXScript(X_TEST_DATA_DIR "/script/levelload.tcl");
    EXPECT_EQ(0, o.status) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("paused 1.0\nloaded levels:terrains/")) << o.out;
    EXPECT_EQ(std::string::npos, o.out.find("OnGameOpen")) << o.out;
}

// The headless start-up installs the archive file server: a script saves a
// game and loads it again over another level.
TEST(XScript, SavesAndLoadsAGame)
{
    Outcome o = RunXScript(X_TEST_DATA_DIR "/script/gamesave.tcl");
    ASSERT_EQ(0, o.status) << o.out;
    const std::string out = "\n" + o.out;
    auto value = [&](const char* key) {
        size_t at = out.find(std::string("\n") + key + " ");
        if (at == std::string::npos) return std::string();
        at += strlen(key) + 2;
        return out.substr(at, out.find('\n', at) - at);
    };
    EXPECT_NE("", value("saved")) << o.out;
    EXPECT_NE(value("saved"), value("other")) << o.out;
    EXPECT_EQ(value("saved"), value("loaded")) << o.out;
}
