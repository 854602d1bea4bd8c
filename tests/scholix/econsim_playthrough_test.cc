//------------------------------------------------------------------------------
//  econsim --playthrough: every level played with its tasks answered,
//  saved through the application server on a day with open and solved
//  tasks, loaded into a fresh game in another process and run on, prints
//  the same days as the run that went on without the reload; and the
//  answers, with the level's renaturation played, carry it to its end.
//------------------------------------------------------------------------------
#include "scholix/econsimrun.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace econsimtest;

namespace {

const char* const kDays = "1000";

// The player's renaturation of the level, which its end needs.
std::string RenaturationPlay(const std::string& level)
{
    return std::string(X_HOME_DIR "/content/scenarios/renaturation/") + level + ".txt";
}

// The day a line is about ("day 12 | ..."), or 0 for another line.
int DayOf(const std::string& line)
{
    if (line.compare(0, 4, "day ") != 0) return 0;
    return atoi(line.c_str() + 4);
}

// The day named by the line starting with the prefix, or 0.
int DayAfter(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& l : lines) {
        if (l.compare(0, prefix.size(), prefix) == 0) return atoi(l.c_str() + prefix.size());
    }
    return 0;
}

// The day lines after that day (the end line included).
std::vector<std::string> DaysAfter(const std::vector<std::string>& lines, int day)
{
    std::vector<std::string> after;
    for (const std::string& l : lines) {
        if (DayOf(l) > day) after.push_back(l);
    }
    return after;
}

// The text of a field of the day line ("... | tasks a:x b:y | ..."), empty
// for an empty field.
std::string Field(const std::string& line, const std::string& name)
{
    const std::string key = " | " + name;
    const size_t start = line.find(key);
    if (std::string::npos == start) return "";
    const size_t from = start + key.size();
    const std::string field = line.substr(from, line.find(" | ", from) - from);
    return field.empty() ? field : field.substr(1);
}

// Tasks are waiting on a building and one was solved after a failed
// attempt (its event fired positive with one attempt).
bool OpenAndSolvedTasks(const std::string& line)
{
    return !Field(line, "tasks").empty() && (std::string::npos != Field(line, "events").find(",Positive,1)"));
}

bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& l : lines) {
        if (std::string::npos != l.find(text)) return true;
    }
    return false;
}

} // namespace

class EconsimPlaythrough : public testing::TestWithParam<const char*> {};

TEST_P(EconsimPlaythrough, ReloadInAnotherProcessRunsOnAsTheSavedGame)
{
    const std::string level = GetParam();
    // A first run finds a day with open tasks where one is solved already.
    const std::string rena = RenaturationPlay(level);
    const SimRun probe = Econsim({"--playthrough", level, kDays, kDays, "--scenario", rena});
    ASSERT_EQ(0, probe.status) << probe.err;
    const std::vector<std::string> probeLines = Lines(probe.out);
    int saveDay = 0;
    for (const std::string& l : probeLines) {
        if (DayOf(l) && OpenAndSolvedTasks(l)) {
            saveDay = DayOf(l);
            break;
        }
    }
    ASSERT_GT(saveDay, 0) << "no day with open and solved tasks:\n" << probe.out;

    // The answers: a failed attempt, then solved; every shipped task has
    // its page, so none goes to the event window; the level ends.
    EXPECT_TRUE(Contains(probeLines, " failed")) << probe.out;
    EXPECT_TRUE(Contains(probeLines, " solved")) << probe.out;
    EXPECT_FALSE(Contains(probeLines, " window ")) << probe.out;
    ASSERT_FALSE(probeLines.empty());
    EXPECT_EQ("day " + std::to_string(DayOf(probeLines.back())) + " | end of level", probeLines.back());

    const SimRun straight = Econsim({"--playthrough", level, kDays, std::to_string(saveDay), "--scenario", rena});
    const SimRun reloaded =
        Econsim({"--playthrough", level, kDays, std::to_string(saveDay), "--reload", "--scenario", rena});
    ASSERT_EQ(0, straight.status) << straight.err;
    ASSERT_EQ(0, reloaded.status) << reloaded.err;
    const std::vector<std::string> a = Lines(straight.out);
    const std::vector<std::string> b = Lines(reloaded.out);
    // The day of the save may move on to one whose state the saved game
    // keeps whole; it is the same in both runs.
    const int saved = DayAfter(a, "saved at day ");
    EXPECT_GE(saved, saveDay);
    EXPECT_EQ(saved, DayAfter(b, "saved at day "));
    EXPECT_EQ(saved, DayAfter(b, "reloaded at day "));
    EXPECT_EQ(0, DayAfter(a, "reloaded at day "));
    for (const std::string& l : a) {
        if (DayOf(l) == saved) {
            EXPECT_TRUE(OpenAndSolvedTasks(l)) << "saved on: " << l;
        }
    }
    const std::vector<std::string> afterA = DaysAfter(a, saved);
    const std::vector<std::string> afterB = DaysAfter(b, saved);
    ASSERT_GT(afterA.size(), 10u);
    ASSERT_EQ(afterA.size(), afterB.size());
    for (size_t i = 0; i < afterA.size(); i++) {
        ASSERT_EQ(afterA[i], afterB[i]) << "the first day that differs after the reload";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EconsimPlaythrough,
                         testing::Values("testlevel_0", "testlevel_1", "testlevel_2", "testlevel_3", "testlevel_4"));

// With wages far below the standard buildings strike: which one the die
// picks follows the order of the daily update and the game's generator,
// which a loaded game must hold as the saved one did. The cases: strikes
// picked after the save with the generator drawn on by the monthly
// visualizations before it; a strike that started on the 28th of a month
// saved; a town shrunk to nobody, whose population target is below 0,
// saved; idle and working buildings whose state changes came in another
// order than the town's.
TEST(EconsimPlaythroughStrikes, ReloadInAnotherProcessStrikesTheSameBuildings)
{
    struct {
        const char* level;
        const char* days;
        const char* saveDay;
        const char* scenario;
    } cases[] = {{"testlevel_1", "200", "89", "lowwage.txt"},
                 {"testlevel_0", "100", "60", "lowwage.txt"},
                 {"testlevel_2", "140", "130", "nowage.txt"},
                 {"testlevel_0", "120", "89", "nowage.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " saved on day " + c.saveDay);
        const std::string scenario = std::string(X_TEST_DATA_DIR "/scenario/") + c.scenario;
        const SimRun straight = Econsim({"--playthrough", c.level, c.days, c.saveDay, "--scenario", scenario});
        const SimRun reloaded =
            Econsim({"--playthrough", c.level, c.days, c.saveDay, "--reload", "--scenario", scenario});
        ASSERT_EQ(0, straight.status) << straight.err;
        ASSERT_EQ(0, reloaded.status) << reloaded.err;
        const std::vector<std::string> a = Lines(straight.out);
        const std::vector<std::string> b = Lines(reloaded.out);
        const int saved = DayAfter(a, "saved at day ");
        ASSERT_GT(saved, 0) << straight.out;
        EXPECT_EQ(saved, DayAfter(b, "reloaded at day "));
        const std::vector<std::string> afterA = DaysAfter(a, saved);
        const std::vector<std::string> afterB = DaysAfter(b, saved);
        std::set<std::string> strikes;
        for (const std::string& l : a) strikes.insert(Field(l, "strikes"));
        strikes.erase("");
        EXPECT_FALSE(strikes.empty()) << straight.out;
        ASSERT_EQ(afterA.size(), afterB.size());
        for (size_t i = 0; i < afterA.size(); i++) {
            ASSERT_EQ(afterA[i], afterB[i]) << "the first day that differs after the reload";
        }
    }
}

TEST(EconsimPlaythroughUsage, Errors)
{
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--playthrough", "testlevel_0", "10"},
                                               {"--playthrough", "testlevel_0", "10", "11"},
                                               {"--playthrough", "testlevel_0", "x", "1"},
                                               {"--playthrough", "../x", "10", "5"}}) {
        EXPECT_EQ(2, Econsim(args).status) << args[1] << " " << args[2];
    }
    EXPECT_EQ(2, Econsim({"--playthrough", "nolevel", "10", "5"}).status);
}
