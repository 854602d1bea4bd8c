//------------------------------------------------------------------------------
//  The shipped levels, run by the headless simulator: each town holds when
//  the player does nothing for a year, each level's growth scenario of
//  content/scenarios/ beats the passive run in its second year, and no
//  level ends before the player has answered its tasks and met its
//  renaturation goal.
//------------------------------------------------------------------------------
#include "econsimrun.h"
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

using econsimtest::Econsim;
using econsimtest::SimRun;

namespace {

const char* const kLevels[] = {"testlevel_0", "testlevel_1", "testlevel_2", "testlevel_3", "testlevel_4"};

// The figures of one stored snapshot, read from its text.
struct Snapshot {
    int people;
    int money;
    int salesRevenue;
};

std::vector<Snapshot> Snapshots(const std::string& out)
{
    std::vector<Snapshot> result;
    const std::regex text("^text attributes\\(([-0-9|]*)\\)");
    for (const std::string& line : econsimtest::Lines(out)) {
        std::smatch m;
        if (!std::regex_search(line, m, text)) continue;
        std::vector<int> attributes;
        std::string list = m[1];
        for (size_t start = 0;;) {
            size_t bar = list.find('|', start);
            attributes.push_back(std::stoi(list.substr(start, bar - start)));
            if (std::string::npos == bar) break;
            start = bar + 1;
        }
        EXPECT_EQ(27u, attributes.size()) << line;
        if (attributes.size() != 27u) continue;
        result.push_back({attributes[0], attributes[17], attributes[18]});
    }
    return result;
}

std::vector<Snapshot> YearlyRun(const std::vector<std::string>& args)
{
    SimRun r = Econsim(args);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(std::string::npos, r.out.find("refused")) << r.out;
    return Snapshots(r.out);
}

}

// Left alone for a game year, a level keeps at least half its people (and
// some), has money left, and its market sold something in that year.
TEST(Levels, EveryLevelHoldsAYearWithoutThePlayer)
{
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        std::vector<Snapshot> s = YearlyRun({"--yearly", level, "336"});
        // The first frame's snapshot and the new year's.
        ASSERT_EQ(2u, s.size());
        const Snapshot& start = s.front();
        const Snapshot& year = s.back();
        EXPECT_GT(start.people, 0);
        EXPECT_GT(year.people, 0);
        EXPECT_GE(2 * year.people, start.people);
        EXPECT_GT(year.money, 0);
        EXPECT_GT(year.salesRevenue, 0);
    }
}

// The scenario's few residences, farms and streets and its better wage
// give more people and more sales in the second year than doing nothing.
TEST(Levels, EveryGrowthScenarioBeatsThePassiveRun)
{
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        const std::string scenario = std::string(X_HOME_DIR "/content/scenarios/") + level + ".txt";
        std::vector<Snapshot> passive = YearlyRun({"--yearly", level, "672"});
        std::vector<Snapshot> growth = YearlyRun({"--yearly", "--scenario", scenario, level, "672"});
        ASSERT_EQ(3u, passive.size());
        ASSERT_EQ(3u, growth.size());
        EXPECT_GT(growth.back().people, passive.back().people);
        EXPECT_GT(growth.back().salesRevenue, passive.back().salesRevenue);
        EXPECT_GT(growth.back().money, 0);
    }
}

// The end of a level waits for answered tasks: a player who answers none
// sees no end-of-level box in two years, whichever select set is drawn.
TEST(Levels, NoLevelEndsWithoutThePlayer)
{
    for (const char* level : kLevels) {
        for (const char* set : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(level) + " set " + set);
            SimRun r = Econsim({"--forcetaskset", set, level, "672"});
            EXPECT_EQ(0, r.status) << r.err;
            EXPECT_EQ(672u, econsimtest::Lines(r.out).size());
            EXPECT_EQ(std::string::npos, r.out.find("box: Gl\xc3\xbc" "ckwunsch, du hast dieses Level geschafft!"));
        }
    }
}

// A level ends won only once its goal is met: the renaturation gauge full
// and no contaminated patch left. The player of each case answers every
// task; the shipped renaturation play (content/scenarios/renaturation/)
// builds a second area beside the level's own and wrecks the patches. With
// only its area the gauge fills but the patches stay, with only the
// wrecking nothing grows: in neither case does the level end, long after
// the days on which its tasks are done. With both it ends, the gauge full.
TEST(Levels, NoLevelEndsWonBeforeItsRenaturationGoalIsMet)
{
    struct Case {
        const char* keep;  // the scenario lines kept ("" all)
        bool gaugeFull;    // the gauge is full at the last day
        bool ends;
    } cases[] = {
        {" build ", true, false},
        {" wreck ", false, false},
        {"", true, true},
    };
    xtest::TempDir dir;
    for (const char* level : kLevels) {
        const std::string shipped =
            xtest::ReadFile(std::string(X_HOME_DIR "/content/scenarios/renaturation/") + level + ".txt");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(level) + " with the lines of '" + c.keep + "'");
            std::string scenario;
            for (const std::string& line : econsimtest::Lines(shipped)) {
                if ((line[0] != '#') && (line.find(c.keep) != std::string::npos)) scenario += line + "\n";
            }
            ASSERT_FALSE(scenario.empty());
            xtest::WriteFile(dir.File("s.txt"), scenario);
            SimRun r = Econsim({"--playthrough", level, "700", "700", "--scenario", dir.File("s.txt")});
            ASSERT_EQ(0, r.status) << r.err;
            EXPECT_EQ(std::string::npos, r.out.find("refused")) << r.out;
            const std::vector<std::string> lines = econsimtest::Lines(r.out);
            ASSERT_GE(lines.size(), 2u);
            const bool ended = (0 == lines.back().find("day ")) &&
                               (std::string::npos != lines.back().find(" | end of level"));
            EXPECT_EQ(c.ends, ended) << lines.back();
            // The last day's line (before the end or the save line).
            const std::string& last = lines[lines.size() - 2];
            EXPECT_EQ(c.gaugeFull, std::string::npos != last.find(" | rena 100 | ")) << last;
        }
    }
}
