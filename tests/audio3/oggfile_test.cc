/*
 * Tests COggFile on Ogg Vorbis files built by EncodeOgg. It covers the 16-bit PCM format the file
 * reports, the lines logged on open, frame-aligned reads to the end of the data, Reset, clamping
 * of overloud samples and the messages of broken streams. Each test writes its file with PutHome
 * and reads it back through OpenFile in CWaveFile2::READ mode, checking log, the base fixture's
 * captured log text.
 */
#include "audio3/audiofixture.h"
#include "audio3/dsutil.h"
#include <cmath>
#include <functional>

namespace {

// A 440 Hz sine sampled at 22050 Hz. The channel index c shifts the phase by c radians, so the two
// stereo channels differ.
float Sine(int i, int c, float amp)
{
    return amp * (float)std::sin(2.0 * M_PI * 440.0 * i / 22050.0 + c);
}

class OggTest : public AudioTest {};

TEST_F(OggTest, MonoFormatAndLog)
{
    std::string name = PutHome("mono.ogg", EncodeOgg(1, 22050, 4000, [](int i, int c) { return Sine(i, c, 0.5f); }));
    COggFile ogg;
    ASSERT_EQ(xSoundResult::Ok, ogg.OpenFile(name.c_str(), CWaveFile2::READ));
    const xWaveFormat* f = ogg.GetFormat();
    EXPECT_EQ(X_WAVE_PCM, f->formatTag);
    EXPECT_EQ(1, f->channels);
    EXPECT_EQ(22050u, f->samplesPerSec);
    // Decoded output is 16-bit, so one channel gives a block of 2 bytes and 22050 * 2 = 44100
    // bytes a second.
    EXPECT_EQ(2, f->blockAlign);
    EXPECT_EQ(44100u, f->avgBytesPerSec);
    EXPECT_EQ(16, f->bitsPerSample);
    EXPECT_TRUE(log.Has("COggFile::Open:TITLE=test tone\n")) << log.text;
    EXPECT_TRUE(log.Has("COggFile::Open:\nBitstream is 1 channel, 22050Hz\n"));
    EXPECT_TRUE(log.Has("COggFile::Open:Encoded by: "));
    // A mode other than READ is refused.
    EXPECT_EQ(xSoundResult::NotImplemented, ogg.OpenFile(name.c_str(), 2));
}

TEST_F(OggTest, StereoReadsFramesThenShortReadThenNothingAndResets)
{
    std::string name = PutHome("st.ogg", EncodeOgg(2, 22050, 5000, [](int i, int c) { return Sine(i, c, 0.5f); }));
    COggFile ogg;
    ASSERT_EQ(xSoundResult::Ok, ogg.OpenFile(name.c_str(), CWaveFile2::READ));
    std::vector<char> first(4096), buf(4096);
    // 4096 bytes are 1024 stereo frames; odd byte counts give whole frames.
    EXPECT_EQ(4096, ogg.Read(first.data(), 4096));
    // 4095 bytes hold 1023 whole 4-byte frames, so 4092 come back.
    EXPECT_EQ(4092, ogg.Read(buf.data(), 4095));
    std::vector<int16_t> s = Samples(std::string(first.data(), 4096));
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs((int)v));
    // Amplitude 0.5 peaks near 16383; the range leaves room for lossy coding.
    EXPECT_GT(peak, 14000);
    EXPECT_LT(peak, 19000);
    int total = 4096 + 4092;
    int n;
    while ((n = ogg.Read(buf.data(), 4096)) == 4096) total += n;
    // 5000 frames in all: the last read is short and ends the data.
    EXPECT_EQ(5000 * 4, total + n);
    EXPECT_TRUE(ogg.IsEndOfData());
    // Once at the end of data, a read returns 0.
    EXPECT_EQ(0, ogg.Read(buf.data(), 4096));

    ASSERT_EQ(xSoundResult::Ok, ogg.Reset());
    EXPECT_FALSE(ogg.IsEndOfData());
    ASSERT_EQ(4096, ogg.Read(buf.data(), 4096));
    // After Reset, the first read repeats the very first bytes.
    EXPECT_EQ(first, buf);
    ogg.Close();
}

TEST_F(OggTest, OvershootingSamplesAreClampedAndLoggedOncePerTake)
{
    std::string name = PutHome("loud.ogg", EncodeOgg(1, 22050, 4096, [](int i, int c) { return Sine(i, c, 1.5f); }));
    COggFile ogg;
    ASSERT_EQ(xSoundResult::Ok, ogg.OpenFile(name.c_str(), CWaveFile2::READ));
    // Clears the open's log lines, so only clipping messages from the read are counted.
    log.text.clear();
    std::vector<char> buf(8192);
    ASSERT_EQ(8192, ogg.Read(buf.data(), 8192));
    std::vector<int16_t> s = Samples(std::string(buf.data(), buf.size()));
    int high = 0, low = 0;
    for (int16_t v : s) {
        high += v == 32767;
        low += v == -32768;
    }
    // Amplitude 1.5 drives many samples past full scale, and they land on 32767 or -32768.
    EXPECT_GT(high, 100);
    EXPECT_GT(low, 100);
    // One line per decoder take, not per clamped sample.
    int lines = 0;
    // p++ steps past each match so the next find doesn't return it again.
    for (size_t p = 0; (p = log.text.find("Clipping in frame ", p)) != std::string::npos; p++) lines++;
    EXPECT_GE(lines, 1);
    EXPECT_LT(lines, 20);
}

TEST_F(OggTest, BrokenStreamsFailTheOpenWithTheirMessage)
{
    std::string good = EncodeOgg(1, 22050, 2000, [](int i, int c) { return Sine(i, c, 0.5f); });
    std::string notVorbis = good;
    // The identification packet's "vorbis" signature.
    notVorbis.replace(notVorbis.find("vorbis"), 6, "sorbiv");
    std::string badComment = good;
    // Corrupts the second "vorbis" signature, the one after the identification packet's, which the
    // case list calls the comment header.
    badComment.replace(badComment.find("vorbis", badComment.find("vorbis") + 6), 6, "xxxxxx");
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "COggFile::Open:Input does not appear to be an Ogg bitstream.\n"},
        {"wave", std::string("RIFF....WAVE") + std::string(5000, 'x'), "does not appear to be an Ogg bitstream"},
        {"not vorbis", notVorbis, "COggFile::Open:This Ogg bitstream does not contain Vorbis audio data.\n"},
        {"cut in the headers", good.substr(0, 100), "COggFile::Open:End of file before finding all Vorbis headers!\n"},
        {"bad comment header", badComment, "COggFile::Open:Corrupt secondary header.  Exiting.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.text.clear();
        std::string name = PutHome("bad.ogg", c.bytes);
        COggFile ogg;
        EXPECT_EQ(xSoundResult::InvalidArg, ogg.OpenFile(name.c_str(), CWaveFile2::READ));
        EXPECT_TRUE(log.Has(c.message)) << log.text;
        char buf[64];
        // After a failed open, Read returns 0.
        EXPECT_EQ(0, ogg.Read(buf, 64));
    }
    COggFile ogg;
    // A missing file is refused with the same code.
    EXPECT_EQ(xSoundResult::InvalidArg, ogg.OpenFile("home:nosuch.ogg", CWaveFile2::READ));
}

} // namespace
