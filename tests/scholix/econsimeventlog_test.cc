//------------------------------------------------------------------------------
//  econsim --eventlog: the first level's events with a forced task set,
//  line by line.
//------------------------------------------------------------------------------
#include "scholix/econsimrun.h"
#include <gtest/gtest.h>
#include <regex>

using econsimtest::Econsim;
using econsimtest::Lines;

TEST(EconsimEventLog, FirstLevelLogsTransitionsNarrationsTickerAndStateTheSameTwice)
{
    econsimtest::SimRun first = Econsim({"--eventlog", "--forcetaskset", "1", "testlevel_0", "120"});
    econsimtest::SimRun second = Econsim({"--eventlog", "--forcetaskset", "1", "testlevel_0", "120"});
    ASSERT_EQ(0, first.status) << first.err;
    // The locked clock starts at 0, so even the fire times of pending events
    // are the same.
    EXPECT_EQ(first.out, second.out);

    const std::regex started("day (\\d+) \\| month \\d+ \\| event .*: waiting -> pending");
    int starts = 0;
    bool welcomed = false, narrated = false, paid = false, stateShown = false;
    for (const std::string& line : Lines(first.out)) {
        std::smatch m;
        // The interval is one month: waiting events start only on the day
        // a month begins (days 28, 56, ... of the run).
        if (std::regex_search(line, m, started)) {
            starts++;
            EXPECT_EQ(0, std::stoi(m[1]) % 28) << line;
        }
        welcomed |= line.find("event 1 Willkommen in der Savanne: pending -> fired | result Positive") != std::string::npos;
        narrated |= line.find("narration: portrait_professor | Willkommen in der Savanne!") != std::string::npos;
        paid |= line.find("ticker 0: 1000 Geld erhalten.") != std::string::npos;
        stateShown |= line.find("state: fired(1 Willkommen in der Savanne,Positive,0)_") != std::string::npos;
    }
    EXPECT_GE(starts, 2);
    EXPECT_TRUE(welcomed && narrated && paid && stateShown) << first.out;
}

TEST(EconsimEventLog, RefusesABadTaskSetNumber)
{
    econsimtest::SimRun r = Econsim({"--eventlog", "--forcetaskset", "x", "testlevel_0", "3"});
    EXPECT_EQ(2, r.status);
    EXPECT_NE(std::string::npos, r.err.find("--forcetaskset takes a number")) << r.err;
}
