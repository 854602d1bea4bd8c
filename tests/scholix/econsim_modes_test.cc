//------------------------------------------------------------------------------
//  The simulator's modes, run as a program: the yearly dump.
//------------------------------------------------------------------------------
#include "econsimrun.h"
#include <gtest/gtest.h>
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
