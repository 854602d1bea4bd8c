//------------------------------------------------------------------------------
//  The animation tool: conversion both ways, counts, samples, broken input
//  and wrong command lines.
//------------------------------------------------------------------------------
#include "tools/xanimtool.h"
#include "anim2/xanimfile.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "support/xtestsupport.h"
#include <string>
#include <vector>

namespace {

// The groups fixture as it ships: the tests below expect 3 groups, 7 curves and 12 keys in it, and
// the round trip needs it to hold the text "key 7 7 7 7".
const std::string Groups = std::string(X_TEST_DATA_DIR) + "/anim/groups.xanim2";

// Puts the program name in front so the given words become argv[1] onward, and clears the output
// so only this call's text is compared. It returns the tool's status, which the tests read as 0
// for done, 1 for refused input and 2 for a wrong command line.
int RunTool(std::vector<std::string> args, std::string& output)
{
    args.insert(args.begin(), "xanimtool");
    // The pointers point into args, which is taken by value and outlives the Run call.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    output.clear();
    return xAnimTool::Run((int)argv.size(), argv.data(), output);
}

// Compares every group field, curve field and key of two loaded animations; a size mismatch ends
// the comparison before any index could run past the shorter side.
void ExpectSame(const xAnimFile::Data& a, const xAnimFile::Data& b)
{
    ASSERT_EQ(a.groups.size(), b.groups.size());
    for (size_t g = 0; g < a.groups.size(); g++) {
        const xAnimation::Group& x = a.groups[g];
        const xAnimation::Group& y = b.groups[g];
        EXPECT_EQ(x.startKey, y.startKey);
        EXPECT_EQ(x.numKeys, y.numKeys);
        EXPECT_EQ(x.keyStride, y.keyStride);
        EXPECT_EQ(x.keyTime, y.keyTime);
        EXPECT_EQ(x.loopType, y.loopType);
        ASSERT_EQ(x.GetNumCurves(), y.GetNumCurves());
        for (int c = 0; c < x.GetNumCurves(); c++) {
            EXPECT_EQ(x.curves[c].ipolType, y.curves[c].ipolType);
            EXPECT_EQ(x.curves[c].firstKeyIndex, y.curves[c].firstKeyIndex);
            EXPECT_EQ(x.curves[c].constValue, y.curves[c].constValue);
        }
    }
    ASSERT_EQ(a.keys.size(), b.keys.size());
    // Streaming k names the first key that differs.
    for (size_t k = 0; k < a.keys.size(); k++) EXPECT_EQ(a.keys[k], b.keys[k]) << k;
}

} // namespace

TEST(AnimToolTest, ConvertsToBinaryAndBackToTheSameAnimation)
{
    xtest::TempDir dir;
    xKernelServer ks;
    // Values no short decimal holds must come back bit for bit.
    std::string text = xtest::ReadFile(Groups);
    // The length 11 is that of "key 7 7 7 7", so that one line alone is replaced by another key of
    // four values, and the counts stay at 12 keys.
    text.replace(text.find("key 7 7 7 7"), 11, "key 0.1 3.14159274 -1e-7 123456.789");
    xtest::WriteFile(dir.File("in.xanim2"), text);
    std::string out;
    // The extensions pick the direction: text to binary here, binary to text on the next call.
    ASSERT_EQ(0, RunTool({dir.File("in.xanim2"), dir.File("a.xax2")}, out)) << out;
    EXPECT_EQ("wrote '" + dir.File("a.xax2") + "': groups 3 curves 7 keys 12\n", out);
    ASSERT_EQ(0, RunTool({dir.File("a.xax2"), dir.File("back.xanim2")}, out)) << out;
    // A second binary made from the text that came back: if it matches the first byte for byte,
    // the text round trip lost nothing the binary holds.
    ASSERT_EQ(0, RunTool({dir.File("back.xanim2"), dir.File("b.xax2")}, out)) << out;

    xAnimFile::Data original, binary, back;
    std::string error;
    ASSERT_TRUE(xAnimFile::Read(dir.File("in.xanim2").c_str(), original, error)) << error;
    ASSERT_TRUE(xAnimFile::Read(dir.File("a.xax2").c_str(), binary, error)) << error;
    ASSERT_TRUE(xAnimFile::Read(dir.File("back.xanim2").c_str(), back, error)) << error;
    ExpectSame(original, binary);
    ExpectSame(original, back);
    EXPECT_EQ(xtest::ReadFile(dir.File("a.xax2")), xtest::ReadFile(dir.File("b.xax2")));
}

TEST(AnimToolTest, InfoAndSamples)
{
    xKernelServer ks;
    std::string out;
    // The same counts as the conversion summary, without the "wrote" part.
    ASSERT_EQ(0, RunTool({"--info", Groups}, out)) << out;
    EXPECT_EQ("groups 3 curves 7 keys 12\n", out);
    struct {
        const char* group;
        const char* curve;
        const char* time;
        const char* expected;
    } cases[] = {
        {"0", "0", "0.5", "5.000000 10.000000 15.000000 0.000000\n"},
        {"0", "1", "1", "0.000000 0.707107 0.000000 0.707107\n"},
        {"1", "0", "0.6", "7.000000 7.000000 7.000000 7.000000\n"},
        {"2", "2", "-3", "1.000000 2.000000 3.000000 1.000000\n"},
    };
    // The time -3 case shows that a time before the first key still samples instead of failing.
    for (const auto& c : cases) {
        ASSERT_EQ(0, RunTool({"--sample", Groups, c.group, c.curve, c.time}, out)) << out;
        EXPECT_EQ(c.expected, out) << c.group << " " << c.curve << " " << c.time;
    }
    // Group 3 is one past the three groups, so the tool refuses with status 1.
    EXPECT_EQ(1, RunTool({"--sample", Groups, "3", "0", "0"}, out));
    EXPECT_EQ("'" + Groups + "' has no group 3\n", out);
    // Group 1 has only curve 0.
    EXPECT_EQ(1, RunTool({"--sample", Groups, "1", "1", "0"}, out));
    EXPECT_EQ("group 1 of '" + Groups + "' has no curve 1\n", out);
}

TEST(AnimToolTest, BrokenInputFailsWithTheReadersMessage)
{
    xtest::TempDir dir;
    xKernelServer ks;
    std::string out;
    ASSERT_EQ(0, RunTool({Groups, dir.File("g.xax2")}, out)) << out;
    // The first key of group 0's first curve (header 12, groups 72, then the
    // curve's 2-byte type) patched to 11: its second key lies past the end.
    std::string bytes = xtest::ReadFile(dir.File("g.xax2"));
    // Byte 86 is 12 + 72 + 2: past the header and the group table, after the curve's type.
    bytes[12 + 72 + 2] = 11;
    xtest::WriteFile(dir.File("patched.xax2"), bytes);
    // Converting, --info and --sample all load the file the same way, so each fails with status 1
    // and the reader's own message.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{dir.File("patched.xax2"), dir.File("out.xanim2")},
          std::vector<std::string>{"--info", dir.File("patched.xax2")},
          std::vector<std::string>{"--sample", dir.File("patched.xax2"), "0", "0", "0"}}) {
        EXPECT_EQ(1, RunTool(args, out));
        EXPECT_EQ("xMemoryAnimation::LoadXax2(): File " + dir.File("patched.xax2") +
                      ": group 0 curve 0: curve keys 11 to 14 lie outside the 12 keys\n",
                  out);
    }
    // A failed conversion leaves no output file behind.
    EXPECT_FALSE(xKernelServer::Instance()->GetFileServer()->FileExists(dir.File("out.xanim2").c_str()));

    // Refusals name the file, also the first line's type.
    xtest::WriteFile(dir.File("type.xanim2"), "type xanim3\n");
    EXPECT_EQ(1, RunTool({"--info", dir.File("type.xanim2")}, out));
    EXPECT_EQ("xMemoryAnimation::LoadXanim2(): Invalid type xanim3, must be 'xanim2' in xanim2 file " +
                  dir.File("type.xanim2") + "\n",
              out);
    EXPECT_EQ(1, RunTool({dir.File("none.xanim2"), dir.File("x.xax2")}, out));
    EXPECT_EQ("xMemoryAnimation::LoadXanim2(): Could not open file " + dir.File("none.xanim2") + "\n", out);
    EXPECT_EQ(1, RunTool({Groups, dir.File("x.txt")}, out));
    EXPECT_EQ("'" + dir.File("x.txt") + "' is neither an xanim2 nor an xax2 file\n", out);
    // Only the phrase is checked, not the whole message.
    EXPECT_EQ(1, RunTool({Groups, dir.File("no/such/dir/x.xax2")}, out));
    EXPECT_NE(std::string::npos, out.find("could not write")) << out;
}

TEST(AnimToolTest, WrongCommandLinesShowTheUsage)
{
    xKernelServer ks;
    std::string out;
    // Missing words, one word too many, an option without its file, an unknown option, and
    // --sample with too few words, a non-numeric group, a fractional curve, a nan time or a time
    // with trailing letters each give status 2 and exactly the usage text.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"a.xanim2"}, {"a", "b", "c"}, {"--info"}, {"--frob", "a.xanim2"},
          {"--sample", "a.xanim2", "0", "0"}, {"--sample", "a.xanim2", "x", "0", "0"},
          {"--sample", "a.xanim2", "0", "1.5", "0"}, {"--sample", "a.xanim2", "0", "0", "nan"},
          {"--sample", "a.xanim2", "0", "0", "1s"}}) {
        EXPECT_EQ(2, RunTool(args, out)) << args.size();
        EXPECT_EQ(xAnimTool::Usage(), out);
    }
}
