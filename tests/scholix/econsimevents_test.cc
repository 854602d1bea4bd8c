//------------------------------------------------------------------------------
//  econsim --events, run as a program over the shipped levels: each of
//  their select task sets loads, switches on its own events and totals the
//  knowledge; a set beyond the level's count and broken arguments fail.
//------------------------------------------------------------------------------
#include "scholix/econsimrun.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using EventsRun = econsimtest::SimRun;

EventsRun EconsimEvents(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"--events"};
    all.insert(all.end(), args.begin(), args.end());
    return econsimtest::Econsim(all);
}

bool Has(const std::string& text, const std::string& part)
{
    return std::string::npos != text.find(part);
}

}

TEST(EconsimEvents, EachSelectSetOfLevelZeroLoads)
{
    // The first events of each select set, and the Direkt event that
    // waits for a task of the first set.
    const struct {
        const char* set;
        const char* waiting;
        const char* inactive;
        bool praise;
    } cases[] = {
        {"1", "\"10 Trockenzeit\" Waiting", "\"12 Reiche Ernte\" Inactive", true},
        {"2", "\"12 Reiche Ernte\" Waiting", "\"14 Unruhe in der Baeckerei\" Inactive", false},
        {"3", "\"14 Unruhe in der Baeckerei\" Waiting", "\"10 Trockenzeit\" Inactive", false},
    };
    for (const auto& c : cases) {
        EventsRun run = EconsimEvents({"testlevel_0", "--forcetaskset", c.set});
        ASSERT_EQ(0, run.status) << c.set << run.err;
        EXPECT_TRUE(Has(run.out, "event 0 \"1 Willkommen in der Savanne\" | type TaskableDirect | number 1"));
        EXPECT_TRUE(Has(run.out, "  pre audio \"speech/ev01_willkommen\""));
        EXPECT_TRUE(Has(run.out, std::string("states (select task set ") + c.set + ")")) << run.out;
        EXPECT_TRUE(Has(run.out, "\"1 Willkommen in der Savanne\" Waiting")) << c.set;
        EXPECT_TRUE(Has(run.out, c.waiting)) << c.set;
        EXPECT_TRUE(Has(run.out, c.inactive)) << c.set;
        EXPECT_TRUE(Has(run.out, c.praise ? "\"Lob der UN\" Waiting" : "\"Lob der UN\" Inactive")) << c.set;
        EXPECT_TRUE(Has(run.out, "knowledge HumanFlorantis ")) << c.set;
    }

    EventsRun drawn = EconsimEvents({"testlevel_0"});
    EXPECT_EQ(0, drawn.status) << drawn.err;
    EXPECT_TRUE(Has(drawn.out, "states (select task set drawn)"));

    // The option is the player's: a set the level lacks fails the load.
    EventsRun beyond = EconsimEvents({"testlevel_0", "--forcetaskset", "4"});
    EXPECT_EQ(1, beyond.status);
    EXPECT_TRUE(Has(beyond.err, "the forced select task set 4 does not exist (level 0 has 3)")) << beyond.err;
}

// Levels 1 to 4: the level set, with the opening and the end of the
// level, and each select set load together; the other sets' events and the
// other levels' stay off. The Direkt praise waits for a task of level 0
// and so is off in every other level.
TEST(EconsimEvents, EachSelectSetOfTheLaterLevelsLoads)
{
    const struct {
        const char* level;
        const char* opening;
        const char* end;
        const char* sets[3];  // the first event of each select set
    } cases[] = {
        {"testlevel_1", "\"101 Willkommen am Mittelmeer\"", "\"109 Das Mittelmeer blueht\"",
         {"\"110 Duerresommer\"", "\"112 Waldbrandgefahr\"", "\"114 Kraeutermarkt\""}},
        {"testlevel_2", "\"201 Willkommen in der Tundra\"", "\"209 Die Tundra lebt\"",
         {"\"210 Schneesturm\"", "\"212 Tauwetter\"", "\"214 Rentiere\""}},
        {"testlevel_3", "\"301 Willkommen in den Tropen\"", "\"309 Die Tropen leben\"",
         {"\"310 Hochwasser\"", "\"312 Streik auf der Plantage\"", "\"314 Fairer Handel\""}},
        {"testlevel_4", "\"401 Willkommen in Europa\"", "\"409 Europa blueht\"",
         {"\"410 Hochwasser an der Elbe\"", "\"412 Streik in der Spedition\"", "\"414 Schulprojekt\""}},
    };
    for (const auto& c : cases) {
        for (int set = 1; set <= 3; set++) {
            SCOPED_TRACE(std::string(c.level) + " set " + std::to_string(set));
            EventsRun run = EconsimEvents({c.level, "--forcetaskset", std::to_string(set)});
            ASSERT_EQ(0, run.status) << run.err;
            const std::string states = run.out.substr(run.out.find("states (select task set"));
            EXPECT_TRUE(Has(states, std::string(c.opening) + " Waiting"));
            EXPECT_TRUE(Has(states, std::string(c.end) + " Waiting"));
            for (int other = 1; other <= 3; other++) {
                EXPECT_TRUE(Has(states, std::string(c.sets[other - 1]) + (other == set ? " Waiting" : " Inactive")))
                    << other;
            }
            EXPECT_TRUE(Has(states, "\"1 Willkommen in der Savanne\" Inactive"));
            EXPECT_TRUE(Has(states, "\"Lob der UN\" Inactive"));
            // Four tasks of the level set and the select set's task.
            EXPECT_TRUE(Has(states, "knowledge Renaturierung 30"));
            EXPECT_TRUE(Has(states, "knowledge Landwirtschaft 10"));
        }
    }
}

TEST(EconsimEvents, RefusesBrokenArguments)
{
    const std::vector<std::vector<std::string>> cases = {
        {}, {"testlevel_0", "--forcetaskset"}, {"testlevel_0", "--forcetaskset", "x"},
        {"testlevel_0", "--forcetaskset", "-1"}, {"../levels/testlevel_0"}, {"testlevel_0", "extra"},
    };
    for (const auto& args : cases) {
        EventsRun run = EconsimEvents(args);
        EXPECT_EQ(2, run.status) << (args.empty() ? "" : args.back());
    }
}
