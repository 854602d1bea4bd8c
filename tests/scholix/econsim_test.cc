//------------------------------------------------------------------------------
//  The headless simulator, run as a program: the level names and day
//  counts it refuses, and a run that prints the same twice.
//------------------------------------------------------------------------------
#include "econsimrun.h"
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

using econsimtest::Econsim;
using econsimtest::Lines;
using econsimtest::SimRun;

// The level is outside input: only a plain name of a file in the levels
// folder runs; the day count is a whole number of 1 or more.
TEST(Econsim, RefusesLevelNamesAndDayCounts)
{
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"../levels/testlevel_0", "1"}, "refused level name"},
        {{"terrains/level_01.x", "1"}, "refused level name"},
        {{"levels:testlevel_0", "1"}, "refused level name"},
        {{"..", "1"}, "refused level name"},
        {{"", "1"}, "refused level name"},
        {{"nosuch", "1"}, "there is no level 'nosuch'"},
        {{"testlevel_0", "0"}, "DAYS"},
        {{"testlevel_0", "-3"}, "DAYS"},
        {{"testlevel_0", "2x"}, "DAYS"},
        {{"testlevel_0"}, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        SimRun r = Econsim(c.args);
        EXPECT_EQ(2, r.status);
        EXPECT_NE(std::string::npos, r.err.find(c.error)) << r.err;
        EXPECT_EQ("", r.out);
    }
}

// The first level's run: the same twice, and its town bootstraps: every
// residence, provider and producer works from the first week on, power
// and water meet the demand, the market sells in the first month, and the
// money of day 56 is above the start money.
TEST(Econsim, FirstLevelRunsTheSameAndItsTownBootstraps)
{
    SimRun first = Econsim({"testlevel_0", "56"});
    SimRun second = Econsim({"testlevel_0", "56"});
    ASSERT_EQ(0, first.status) << first.err;
    ASSERT_EQ(0, second.status) << second.err;
    EXPECT_EQ(first.out, second.out);
    std::vector<std::string> lines = Lines(first.out);
    ASSERT_EQ(56u, lines.size());
    EXPECT_EQ(0u, lines[0].find("day 1 | 1 Januar 2011 | money ")) << lines[0];

    const std::regex day("day (\\d+) \\| .* \\| money (-?\\d+) \\| power (\\d+)/(\\d+) \\| water (\\d+)/(\\d+) \\| "
                         "states .* working (\\d+) \\| residents (\\d+).*");
    bool sold = false;
    int money = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, day));
        const int d = std::stoi(m[1]);
        money = std::stoi(m[2]);
        EXPECT_GE(std::stoi(m[3]), std::stoi(m[4]));
        EXPECT_GE(std::stoi(m[5]), std::stoi(m[6]));
        // 5 residences, 3 wind turbines, 2 water towers, the nursery, 3
        // farms, the bakery, the market, the haulage firm, the fire
        // department, the renaturation area.
        if (d >= 7) {
            EXPECT_EQ(19, std::stoi(m[7]));
        }
        if (d <= 28 && line.find("verkauft") != std::string::npos) sold = true;
    }
    EXPECT_TRUE(sold);
    EXPECT_GT(money, 20000);
}

// A level that fails its load ends the run with status 1 and prints no day.
TEST(Econsim, LevelThatDoesNotLoadEndsTheRun)
{
    xtest::TempDir levels;
    xtest::WriteFile(levels.File("broken"), "# ---\n# $parser:xtclserver$ $class:gamestate$\n# ---\n.setwage -5\n");
    SimRun r = Econsim({"--levels", levels.Path(), "broken", "3"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("the level 'broken' does not load")) << r.err;
    EXPECT_EQ("", r.out);
}

// The daily figures of a small town, day by day: sales from the market's
// stock, supplies running out, running costs on their day. After a change
// of the economy that is meant, write the file anew:
//     bin/linux/econsim --levels tests/data/levels goldentown 30 >tests/data/levels/goldentown.golden
TEST(Econsim, GoldenRunOfASmallTown)
{
    SimRun r = Econsim({"--levels", X_TEST_DATA_DIR "/levels", "goldentown", "30"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(xtest::ReadFile(X_TEST_DATA_DIR "/levels/goldentown.golden"), r.out);
}

// The loss warnings come as boxes that the simulator answers with OK, as a
// player would; the paused game runs on once the box is gone, and after the
// third warning the game is over and the run ends early.
TEST(Econsim, AnswersLossWarningsAndStopsAtGameOver)
{
    SimRun r = Econsim({"--levels", X_TEST_DATA_DIR "/levels", "losingtown", "5000"});
    ASSERT_EQ(0, r.status) << r.err;
    std::vector<std::string> boxes;
    for (const std::string& line : Lines(r.out)) {
        size_t at = line.find(" | box: ");
        if (std::string::npos != at) boxes.push_back(line.substr(0, line.find(' ', 4)) + line.substr(at));
    }
    const std::vector<std::string> expected = {
        "day 1344 | box: Wenn wir so weitermachen, gehen wir bankrott! (OK)",
        "day 2352 | box: Wir müssen dringend etwas ändern, sonst sind wir sehr bald bankrott!!! (OK)",
        "day 3360 | box: Das war's! Wir müssen das Unternehmen schließen! (OK)",
    };
    EXPECT_EQ(expected, boxes);
    ASSERT_FALSE(Lines(r.out).empty());
    EXPECT_EQ("day 3361 | game over", Lines(r.out).back());
}
