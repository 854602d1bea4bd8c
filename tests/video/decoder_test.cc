//------------------------------------------------------------------------------
//  The decoder layer on its own: pictures by time, the end, all the sound,
//  scaling, and readers that fail.
//------------------------------------------------------------------------------
#include "platform/video/xosvideo.h"
#include "video/videowriter.h"
#include "support/xtestsupport.h"
#include "video/stringreader.h"
#include <cstdio>

namespace {

using xtest::StringReader;

// Writes the default test video into a temp folder once per test and holds its bytes in memory, so
// each test opens it through a StringReader rather than a file.
class DecoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteTestVideo(dir.File("clip.avi"), TestVideo()));
        clip = xtest::ReadFile(dir.File("clip.avi"));
    }
    // A negative failAfter means the reader never fails; the decoder owns the reader, and on
    // failure returns null with a reason in why.
    std::unique_ptr<xOsVideo> Open(const std::string& bytes, std::string& why, int64_t failAfter = -1)
    {
        return xOsOpenVideo(std::unique_ptr<xOsVideoReader>(new StringReader(bytes, failAfter)), why);
    }
    xtest::TempDir dir;
    std::string clip;
};

TEST_F(DecoderTest, PicturesByTimeAllTheSoundAndTheEnd)
{
    std::string why;
    std::unique_ptr<xOsVideo> v = Open(clip, why);
    ASSERT_TRUE(v) << why;
    EXPECT_EQ(320, v->GetWidth());
    EXPECT_EQ(240, v->GetHeight());
    ASSERT_TRUE(v->HasSound());
    EXPECT_EQ(22050, v->GetSoundRate());
    EXPECT_EQ(1, v->GetSoundChannels());
    EXPECT_FALSE(v->HasPicture());
    // Advance returns true only when a newer picture became current; the first picture is due at
    // time 0.
    EXPECT_TRUE(v->Advance(0.0, 0.0));
    EXPECT_TRUE(v->HasPicture());
    // Nothing newer is due before 0.04 s.
    EXPECT_FALSE(v->Advance(0.039, 0.0));
    // 0.04 s is the second picture's time, one step at 25 pictures a second.
    EXPECT_TRUE(v->Advance(0.04, 0.0));
    EXPECT_FALSE(v->IsOver(1.99));
    // The total below is right only if TakeSound replaces part with the samples not yet taken; if
    // it kept old samples, the two takes would overlap and exceed 44100.
    std::vector<int16_t> sound, part;
    v->TakeSound(part);
    sound.insert(sound.end(), part.begin(), part.end());
    // 1.96 s is the last of 50 pictures (49 × 0.04), yet the video is not over at 1.99 s because
    // it runs to 2.0 s.
    v->Advance(1.96, 0.0);
    EXPECT_FALSE(v->IsOver(1.99));
    // Advancing well past the end decodes everything left, so the second TakeSound gets the rest
    // of the sound.
    v->Advance(5.0, 0.0);
    EXPECT_TRUE(v->IsOver(2.0));
    v->TakeSound(part);
    sound.insert(sound.end(), part.begin(), part.end());
    // Two seconds at 22050 Hz, every sample of the file.
    EXPECT_EQ(44100u, sound.size());
    // The last picture stays.
    EXPECT_TRUE(v->HasPicture());
}

TEST_F(DecoderTest, ScalingSmoothOrNearest)
{
    std::string why;
    std::unique_ptr<xOsVideo> v = Open(clip, why);
    ASSERT_TRUE(v) << why;
    // The row pitch is 32 bytes (8 pixels × 4); the 16 extra bytes filled with 7 catch any write
    // past 8 × 6 pixels.
    std::vector<uint8_t> px(8 * 6 * 4 + 16, 7);
    EXPECT_FALSE(v->GetPicture(8, 6, false, px.data(), 32)) << "no picture yet";
    v->Advance(0.0, 0.0);
    // A pitch of 16 is below the 32 bytes one row needs, so the call must fail.
    EXPECT_FALSE(v->GetPicture(8, 6, false, px.data(), 16)) << "pitch too small";
    ASSERT_TRUE(v->GetPicture(8, 6, false, px.data(), 32));
    // Blue, green, red, alpha: the corners of the four quadrants.
    auto bgra = [&px](int x, int y) { return std::vector<int>(px.begin() + y * 32 + x * 4, px.begin() + y * 32 + x * 4 + 4); };
    // Allows 40 per colour channel for lossy decoding, but alpha must be exactly 255.
    auto near = [](std::vector<int> c, int b, int g, int r) {
        return std::abs(c[0] - b) <= 40 && std::abs(c[1] - g) <= 40 && std::abs(c[2] - r) <= 40 && c[3] == 255;
    };
    // The four corners are red, green, blue and yellow, given in blue, green, red order.
    EXPECT_TRUE(near(bgra(0, 0), 0, 0, 255));
    EXPECT_TRUE(near(bgra(7, 0), 0, 255, 0));
    EXPECT_TRUE(near(bgra(0, 5), 255, 0, 0));
    EXPECT_TRUE(near(bgra(7, 5), 0, 255, 255));
    // Nothing is written past the picture.
    EXPECT_EQ(7, px[8 * 6 * 4]);
    // The other scaling mode is checked on one corner only.
    ASSERT_TRUE(v->GetPicture(8, 6, true, px.data(), 32));
    EXPECT_TRUE(near(bgra(0, 0), 0, 0, 255));
}

TEST_F(DecoderTest, BrokenInputsFailWithAReason)
{
    struct Case {
        const char* what;
        std::string bytes;
        int64_t failAfter;
    } cases[] = {
        {"empty", "", -1},
        {"garbage", std::string(4096, 'x'), -1},
        {"header only", clip.substr(0, 200), -1},
        {"cut before the first picture", clip.substr(0, 2000), -1},
        {"read error", clip, 100},
    };
    // Each broken input must fail to open and leave a non-empty reason; "read error" fails because
    // reads return -1 once position 100 is reached.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(Open(c.bytes, why, c.failAfter)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    std::string why;
    EXPECT_FALSE(xOsOpenVideo(nullptr, why));
    // Cut in the middle: what is there plays, and the end comes.
    std::unique_ptr<xOsVideo> v = Open(clip.substr(0, clip.size() / 2), why);
    ASSERT_TRUE(v) << why;
    v->Advance(10.0, 0.0);
    EXPECT_TRUE(v->HasPicture());
    EXPECT_TRUE(v->IsOver(10.0));
}

} // namespace
