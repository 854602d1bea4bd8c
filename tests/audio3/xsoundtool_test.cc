#include "audio3/audiofixture.h"
#include "support/xtestprocess.h"

namespace {

const std::string Tool = std::string(X_HOME_DIR) + "/bin/linux/xsoundtool";

TEST(SoundTool, InfoAndDecodeThroughTheReaders)
{
    std::string wav = std::string(X_TEST_DATA_DIR) + "/audio/stereo40000.wav";
    xtest::RunResult r = xtest::Run({Tool, "info", wav});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("channels 2 rate 22050 align 4 bytespersec 88200 size 40000\n", r.out);

    xtest::TempDir dir;
    std::string out = dir.File("out.raw");
    r = xtest::Run({Tool, "decode", wav, out, "--chunk", "30000"});
    EXPECT_EQ(0, r.status) << r.err;
    // 30000 of the first block, its 2768 left, then 7232 of data and
    // silence to the end of the block.
    EXPECT_EQ("read 30000\nread 30000\nread 5536\nread 0\n", r.out);
    std::string raw = xtest::ReadFile(wav).substr(44);
    std::string got = xtest::ReadFile(out);
    ASSERT_EQ(65536u, got.size());
    EXPECT_EQ(raw, got.substr(0, 40000));
}

TEST(SoundTool, FailuresGiveStatusAndMessage)
{
    xtest::TempDir dir;
    std::string bad = dir.File("bad.wav");
    xtest::WriteFile(bad, std::string("RIFF\x04\x00\x00\x00WAVE", 12));
    xtest::RunResult r = xtest::Run({Tool, "info", bad});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("no \"fmt \" chunk")) << r.err;
    std::string badOgg = dir.File("bad.ogg");
    xtest::WriteFile(badOgg, "not ogg");
    r = xtest::Run({Tool, "info", badOgg});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("does not appear to be an Ogg bitstream")) << r.err;
    EXPECT_EQ(2, xtest::Run({Tool, "decode", bad}).status);
    EXPECT_EQ(2, xtest::Run({Tool, "decode", bad, "x", "--chunk", "0"}).status);
}

} // namespace
