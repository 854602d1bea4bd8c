//------------------------------------------------------------------------------
//  The simulator's modes, run as a program: the yearly dump and the
//  scenario of player actions.
//------------------------------------------------------------------------------
#include "econsimrun.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using econsimtest::Econsim;
using econsimtest::Lines;
using econsimtest::SimRun;

namespace {

// The blocks of a yearly dump: the header, text and figures lines of each.
struct Block {
    std::string header;
    std::string text;
    std::string figures;
};

std::vector<Block> Blocks(const std::string& out)
{
    std::vector<Block> blocks;
    std::vector<std::string> lines = Lines(out);
    for (size_t i = 0; i + 2 < lines.size(); i++) {
        if (0 != lines[i].find("snapshot ")) continue;
        blocks.push_back({lines[i], lines[i + 1], lines[i + 2]});
        i += 2;
    }
    return blocks;
}

int Attribute(const std::string& text, int index)
{
    const size_t open = text.find("attributes(");
    std::istringstream in(text.substr(open + 11));
    int v = 0;
    for (int i = 0; i <= index; i++) {
        in >> v;
        in.ignore(1);
    }
    return v;
}

std::string Levels()
{
    return X_TEST_DATA_DIR "/levels";
}

std::string Scenario(const char* name)
{
    return std::string(X_TEST_DATA_DIR "/scenario/") + name;
}

}

// Two years of the first level: the first frame's snapshot and one at each
// new year, each dated the day it was stored.
TEST(EconsimModes, YearlyDumpHasABlockPerStoredSnapshot)
{
    SimRun r = Econsim({"testlevel_0", "672", "--yearly"});
    ASSERT_EQ(0, r.status) << r.err;
    std::vector<Block> blocks = Blocks(r.out);
    ASSERT_EQ(3u, blocks.size()) << r.out;
    EXPECT_EQ(9u, Lines(r.out).size()) << r.out;
    const char* dates[] = {"date(1)", "date(337)", "date(673)"};
    const std::regex figures("people (\\d+) \\| living space (\\d+) \\| workplaces (\\d+) \\| workers (\\d+) \\| "
                             "money (-?\\d+) \\| score (\\d+) \\| renaturation (\\d+)%");
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(blocks[i].header);
        EXPECT_EQ(0u, blocks[i].header.find("snapshot " + std::to_string(i + 1) + " | "));
        EXPECT_EQ(0u, blocks[i].text.find("text attributes("));
        EXPECT_NE(std::string::npos, blocks[i].text.find(dates[i])) << blocks[i].text;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(blocks[i].figures, m, figures)) << blocks[i].figures;
        EXPECT_EQ(Attribute(blocks[i].text, 0), std::stoi(m[1]));
        EXPECT_EQ(Attribute(blocks[i].text, 17), std::stoi(m[5]));
        EXPECT_GT(std::stoi(m[1]), 0);
    }
}

// A residence north of the main street, joined to it by four street
// pieces, built on day 1 before the first frame: the first snapshot holds
// what it paid. The lines the game refuses are printed in their day, and
// the run goes on to its end.
TEST(EconsimModes, ScenarioBuildsPaysAndRefusesLines)
{
    SimRun r = Econsim({"--levels", Levels(), "--scenario", Scenario("joined.txt"), "--yearly", "scenariotown", "20"});
    ASSERT_EQ(0, r.status) << r.err;
    std::vector<Block> blocks = Blocks(r.out);
    ASSERT_EQ(1u, blocks.size()) << r.out;
    const std::string& text = blocks[0].text;
    const int buildingCosts = Attribute(text, 21);
    const int laneCosts = Attribute(text, 22);
    EXPECT_GT(buildingCosts, 0);
    EXPECT_GT(laneCosts, 0);
    EXPECT_EQ(0, laneCosts % 4);
    EXPECT_EQ(3000, Attribute(text, 17) + buildingCosts + laneCosts);
    // The level's 43 street pieces and 5 residences, and the new ones.
    EXPECT_EQ(47, Attribute(text, 11));
    EXPECT_EQ(6, Attribute(text, 4));

    const char* refused[] = {
        "day 2 | refused: 2 build wohnhaus_01 north 18 16 | area blocked",
        "day 2 | refused: 2 street strasse 0 0 | no build area",
        "day 2 | refused: 2 street strasse 20 5 | area blocked",
        "day 3 | refused: 3 build nosuch north 14 2 | there is no building template 'nosuch'",
        "day 3 | refused: 3 build wohnhaus_01 up 14 2 | the orientation must be north, east, south or west",
        "day 3 | refused: 3 build wohnhaus_01 north 39 39 | the area does not lie on the terrain",
        "day 3 | refused: 3 build spedition north 12 2 | not enough money",
        "day 3 | refused: 3 wage 101 | the wage must be from 0 to 100",
    };
    std::vector<std::string> printed;
    for (const std::string& line : Lines(r.out)) {
        if (std::string::npos != line.find("refused")) printed.push_back(line);
    }
    ASSERT_EQ(8u, printed.size()) << r.out;
    for (int i = 0; i < 8; i++) EXPECT_EQ(0u, printed[i].find(refused[i])) << printed[i];
}

// The wrecking ball's work: a residence torn down for its wrecking costs,
// the renaturation area for nothing; a structure already going, an empty
// tile and one off the terrain refused.
TEST(EconsimModes, ScenarioWrecksPaysAndRefusesLines)
{
    xtest::TempDir dir;
    xtest::WriteFile(dir.File("s.txt"), "1 wreck 18 16\n1 wreck 18 17\n1 wreck 10 10\n1 wreck 45 3\n1 wreck 22 23\n");
    SimRun r = Econsim({"--levels", Levels(), "--scenario", dir.File("s.txt"), "--yearly", "scenariotown", "2"});
    ASSERT_EQ(0, r.status) << r.err;
    std::vector<Block> blocks = Blocks(r.out);
    ASSERT_EQ(1u, blocks.size()) << r.out;
    // The residence's wrecking costs, and nothing built.
    EXPECT_EQ(3000 - 80, Attribute(blocks[0].text, 17));
    const char* refused[] = {
        "day 1 | refused: 1 wreck 18 17 | the structure is being built or torn down",
        "day 1 | refused: 1 wreck 10 10 | nothing stands there",
        "day 1 | refused: 1 wreck 45 3 | the tile does not lie on the terrain",
    };
    std::vector<std::string> printed;
    for (const std::string& line : Lines(r.out)) {
        if (std::string::npos != line.find("refused")) printed.push_back(line);
    }
    ASSERT_EQ(3u, printed.size()) << r.out;
    for (int i = 0; i < 3; i++) EXPECT_EQ(refused[i], printed[i]);
}

// Joined by the street pieces, the new residence gets its supplies, works
// once it is built, and people move in beyond the 50 places of the old
// residences; without the pieces it never works.
TEST(EconsimModes, ScenarioStreetJoinsTheNetwork)
{
    const std::regex residents(".* \\| residents (\\d+).*");
    struct Case {
        const char* scenario;
        bool joined;
    } cases[] = {
        {"joined.txt", true},
        {"unjoined.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        SimRun r = Econsim({"--levels", Levels(), "--scenario", Scenario(c.scenario), "scenariotown", "28"});
        ASSERT_EQ(0, r.status) << r.err;
        int most = 0;
        for (const std::string& line : Lines(r.out)) {
            std::smatch m;
            if (std::regex_match(line, m, residents)) most = std::max(most, std::stoi(m[1]));
        }
        EXPECT_EQ(c.joined, most > 50) << r.out;
    }
}

// A scenario file that cannot be read, or a line of another form, stops
// the run before the level opens.
TEST(EconsimModes, MalformedScenariosAreRefused)
{
    xtest::TempDir dir;
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 wage 10\n", "s.txt:1: DAY must be a whole number of 1 or more"},
        {"# comment\n\n1 wage\n", "s.txt:3: a wage line is DAY wage N"},
        {"1 wage ten\n", "s.txt:1: a wage line"},
        {"1 build wohnhaus_01 north 1\n", "s.txt:1: a build line is"},
        {"1 street strasse 1 x\n", "s.txt:1: ROW and COL must be whole numbers"},
        {"1 track schiene 1\n", "s.txt:1: a track line is DAY track TEMPLATE ROW COL"},
        {"1 demolish haus1\n", "s.txt:1: the action must be build, street, track, wage or wreck"},
        {"1 wreck 18\n", "s.txt:1: a wreck line is DAY wreck ROW COL"},
        {"1 wreck 18 x\n", "s.txt:1: a wreck line is DAY wreck ROW COL"},
        {"x1 wage 10\n", "s.txt:1: DAY must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        xtest::WriteFile(dir.File("s.txt"), c.text);
        SimRun r = Econsim({"--levels", Levels(), "--scenario", dir.File("s.txt"), "scenariotown", "2"});
        EXPECT_EQ(2, r.status);
        EXPECT_NE(std::string::npos, r.err.find(c.error)) << r.err;
        EXPECT_EQ("", r.out);
    }
    SimRun r = Econsim({"--levels", Levels(), "--scenario", dir.File("none.txt"), "scenariotown", "2"});
    EXPECT_EQ(2, r.status);
    EXPECT_NE(std::string::npos, r.err.find("cannot read the scenario")) << r.err;
}

// The benchmark on towns of the sizes given: a line of figures for each,
// the digest of the economy the same in two runs, and sizes that are no
// whole neighbourhoods refused.
TEST(EconsimBench, ChosenTownsPrintTheirFiguresAndTheSameDigest)
{
    std::string digest;
    for (int run = 0; run < 2; run++) {
        SimRun r = Econsim({"--bench", "20", "40"});
        ASSERT_EQ(0, r.status) << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(2u, lines.size()) << r.out;
        const std::regex line("town of (20|40) buildings \\| 336 days \\| [0-9.]+ microseconds per building-day .*"
                              "digest ([0-9a-f]{8}) \\| level load [0-9.]+ ms \\| save [0-9.]+ ms \\| load [0-9.]+ ms "
                              "\\| load/save [0-9.]+ \\| finish one building [0-9.]+ ms \\| load per building x[0-9.]+ "
                              "\\| level load per building x[0-9.]+");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[1], m, line)) << lines[1];
        EXPECT_EQ("40", m[1].str());
        if (run > 0) {
            EXPECT_EQ(digest, m[2].str());
        }
        digest = m[2].str();
    }
    for (const char* bad : {"21", "0", "x"}) {
        SimRun r = Econsim({"--bench", bad});
        EXPECT_EQ(2, r.status) << bad;
        EXPECT_NE(std::string::npos, r.err.find("usage: econsim")) << bad;
    }
}
