/*
 * Checks CWaveFile2, the wave reader, against fixture files and RIFF files built in memory. The
 * fixture class adds two helpers: one drains a reader, the other returns the converted 16-bit
 * reference tone. Each test opens a file, checks the reported format and converted size, then
 * reads. The tests require that a read fills the whole request, with zero bytes after the data.
 * The read after that returns 0 and sets end of data, and Reset rewinds. Every input encoding
 * comes out as 16-bit samples. Bad headers fail Open with InvalidArg and leave the object
 * reusable, while unsupported tags and missing files are fatal.
 */
#include "audio3/audiofixture.h"
#include "audio3/dsutil.h"
#include <cstdlib>

namespace {

class WaveTest : public AudioTest {
protected:
    // The whole converted data of a file, read in requests of `chunk`
    // bytes until one returns 0.
    std::string ReadAll(CWaveFile2& w, int chunk = 32768)
    {
        std::string out;
        std::vector<char> buf((size_t)chunk);
        int n;
        while ((n = w.Read(buf.data(), chunk)) > 0) out.append(buf.data(), (size_t)n);
        return out;
    }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT needs a void function, so a failed
    // Open still goes on to ReadAll.
    std::string Tone16()
    {
        CWaveFile2 w;
        EXPECT_EQ(xSoundResult::Ok, w.Open(Fixture("tone16.wav").c_str(), CWaveFile2::READ));
        return ReadAll(w);
    }
};

TEST_F(WaveTest, StereoPcmDeliversWholeBlocksThenSilenceThenEndOfData)
{
    CWaveFile2 w;
    ASSERT_EQ(xSoundResult::Ok, w.Open(Fixture("stereo40000.wav").c_str(), CWaveFile2::READ));
    const xWaveFormat* f = w.GetFormat();
    EXPECT_EQ(X_WAVE_PCM, f->formatTag);
    EXPECT_EQ(2, f->channels);
    EXPECT_EQ(22050u, f->samplesPerSec);
    // 4 bytes per frame is 2 channels of 2 bytes, and 88200 is 22050 frames a second times 4.
    EXPECT_EQ(4, f->blockAlign);
    EXPECT_EQ(16, f->bitsPerSample);
    EXPECT_EQ(88200u, f->avgBytesPerSec);
    EXPECT_EQ(0, f->extraSize);
    EXPECT_EQ(40000, w.GetSize());

    // The samples start after 44 header bytes: 12 for the RIFF header, 8 + 16 for the fmt chunk
    // and 8 for the data chunk header.
    std::string raw = xtest::ReadFile(Fixture("stereo40000.wav")).substr(44);
    // Filled with 'x' so the zero padding checked below is shown to come from Read.
    std::vector<char> buf(32768, 'x');
    ASSERT_EQ(32768, w.Read(buf.data(), 32768));
    EXPECT_EQ(raw.substr(0, 32768), std::string(buf.data(), 32768));
    ASSERT_EQ(32768, w.Read(buf.data(), 32768));
    // The second request holds the last 40000 - 32768 = 7232 data bytes, and the other 25536 of
    // its 32768 bytes are zeros.
    EXPECT_EQ(raw.substr(32768), std::string(buf.data(), 7232));
    EXPECT_EQ(std::string(25536, '\0'), std::string(buf.data() + 7232, 25536));
    // The padded read does not yet set end of data; only the following read that returns 0 does.
    EXPECT_FALSE(w.IsEndOfData());
    EXPECT_EQ(0, w.Read(buf.data(), 32768));
    EXPECT_TRUE(w.IsEndOfData());
    // Once at the end, further reads keep returning 0.
    EXPECT_EQ(0, w.Read(buf.data(), 32768));

    // Rewinds to the first sample and clears the end-of-data flag.
    w.Reset();
    EXPECT_FALSE(w.IsEndOfData());
    // A request smaller than a block returns exactly what was asked, not a whole block.
    ASSERT_EQ(100, w.Read(buf.data(), 100));
    EXPECT_EQ(raw.substr(0, 100), std::string(buf.data(), 100));
    // Small requests go on inside the converted block.
    ASSERT_EQ(100, w.Read(buf.data(), 100));
    EXPECT_EQ(raw.substr(100, 100), std::string(buf.data(), 100));
    w.Close();
}

TEST_F(WaveTest, DataIsRoundedDownToBlocksAndOddChunksArePadded)
{
    // An odd-sized chunk (and its pad byte) before a data chunk of 10
    // bytes: two whole stereo frames.
    std::string data = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a";
    // The LIST body "abc" is 3 bytes, so the reader must skip its pad byte to find the data chunk.
    std::string name = PutHome("odd.wav", Riff(Chunk("fmt ", FmtBody(1, 2, 8000, 32000, 4, 16)) +
                                              Chunk("LIST", "abc") + Chunk("data", data)));
    CWaveFile2 w;
    ASSERT_EQ(xSoundResult::Ok, w.Open(name.c_str(), CWaveFile2::READ)) << w.GetError();
    // 10 bytes with a 4-byte block alignment give 8: the trailing 2 bytes, less than a frame, are
    // dropped.
    EXPECT_EQ(8, w.GetSize());
    char buf[16];
    // A 16-byte request gets the 8 data bytes followed by 8 zero bytes.
    ASSERT_EQ(16, w.Read(buf, 16));
    EXPECT_EQ(data.substr(0, 8) + std::string(8, '\0'), std::string(buf, 16));
}

// Every decoded fixture is the same 440 Hz tone as the 16-bit one, within
// what its encoding loses.
TEST_F(WaveTest, EveryDecoderGivesTheSixteenBitTone)
{
    // 800 samples, then the block's silence.
    std::vector<int16_t> ref = Samples(Tone16());
    // The whole 16-bit stream arrives as one 32768-byte request, which is 16384 samples.
    ASSERT_EQ(16384u, ref.size());
    ref.resize(800);
    struct Case {
        const char* file;
        int tag;
        int tolerance;
        // Bytes of 16-bit output that hold decoded samples: 800 samples × 2 bytes, or for ADPCM
        // the whole samples of both blocks × 2 bytes.
        int convertedSize;
    } cases[] = {
        {"tone8.wav", 1, 512, 1600},
        {"tone24.wav", 1, 4, 1600},
        {"tone32.wav", 1, 4, 1600},
        {"tonefloat.wav", 3, 4, 1600},
        {"tonealaw.wav", 6, 600, 1600},
        {"tonemulaw.wav", 7, 600, 1600},
        // Two blocks of 505 and 500 samples each.
        {"toneima.wav", 0x11, 1500, 2 * 505 * 2},
        {"tonems.wav", 2, 1500, 2 * 500 * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CWaveFile2 w;
        ASSERT_EQ(xSoundResult::Ok, w.Open(Fixture(c.file).c_str(), CWaveFile2::READ)) << w.GetError();
        // GetInputFormat keeps the file's own tag, while GetFormat describes the converted output:
        // 16-bit mono, since 16000 bytes a second at 2 bytes a frame is 8000 Hz.
        EXPECT_EQ(c.tag, w.GetInputFormat().formatTag);
        EXPECT_EQ(16, w.GetFormat()->bitsPerSample);
        EXPECT_EQ(2, w.GetFormat()->blockAlign);
        EXPECT_EQ(16000u, w.GetFormat()->avgBytesPerSec);
        EXPECT_EQ(c.convertedSize, w.GetSize());
        std::vector<int16_t> got = Samples(ReadAll(w));
        ASSERT_GE(got.size(), ref.size());
        int worst = 0;
        // Only the first 800 samples are compared, so the ADPCM cases, which decode 1010 or 1000,
        // are judged on the tone alone.
        for (size_t i = 0; i < ref.size(); i++) worst = std::max(worst, std::abs(got[i] - ref[i]));
        EXPECT_LE(worst, c.tolerance);
        // The block's silence behind the data is 0 in the 16-bit output,
        // also for 8-bit input.
        for (size_t i = (size_t)c.convertedSize / 2; i < got.size(); i++) ASSERT_EQ(0, got[i]) << i;
    }
}

TEST_F(WaveTest, EightBitSamplesAreCentredAndWidened)
{
    std::string name = PutHome("b8.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 8000, 1, 8)) +
                                             Chunk("data", std::string("\x00\x80\xff\x7f", 4))));
    CWaveFile2 w;
    ASSERT_EQ(xSoundResult::Ok, w.Open(name.c_str(), CWaveFile2::READ));
    EXPECT_EQ(8, w.GetSize());
    char buf[8];
    ASSERT_EQ(8, w.Read(buf, 8));
    // Unsigned bytes are centred on 0x80 and shifted up 8 bits: 0x00 → -32768, 0x80 → 0, 0xff →
    // 127 × 256 = 32512, 0x7f → -256.
    EXPECT_EQ((std::vector<int16_t>{-32768, 0, 32512, -256}), Samples(std::string(buf, 8)));
}

TEST_F(WaveTest, FloatSamplesAreTruncatedAndClamped)
{
    std::string data;
    for (float x : {0.5f, -0.5f, 1.5f, -2.0f, 0.99999f}) {
        uint32_t bits;
        memcpy(&bits, &x, 4);
        data += Le32(bits);
    }
    // The trailing Le16(0) is the extra-size field that a float format carries.
    std::string name = PutHome("f.wav", Riff(Chunk("fmt ", FmtBody(3, 1, 8000, 32000, 4, 32) + Le16(0)) +
                                            Chunk("data", data)));
    CWaveFile2 w;
    ASSERT_EQ(xSoundResult::Ok, w.Open(name.c_str(), CWaveFile2::READ)) << w.GetError();
    char buf[10];
    ASSERT_EQ(10, w.Read(buf, 10));
    // Samples are scaled by 32767 and truncated: 0.5 → 16383.5 → 16383, and 0.99999 → 32766.67 →
    // 32766. 1.5 and -2.0 clamp to 32767 and -32768.
    EXPECT_EQ((std::vector<int16_t>{16383, -16383, 32767, -32768, 32766}), Samples(std::string(buf, 10)));
}

TEST_F(WaveTest, MalformedFilesFailTheOpen)
{
    const std::string fmt = Chunk("fmt ", FmtBody(1, 1, 8000, 16000, 2, 16));
    const std::string data = Chunk("data", std::string(8, '\x11'));
    std::string good = Riff(fmt + data);
    std::string hugeRiff = good;
    // Offset 4 is the RIFF size field; 1000 claims more bytes than the file holds.
    hugeRiff.replace(4, 4, Le32(1000));
    std::string hugeData = good;
    // Offset 40 is the data chunk's size field (12 + 8 + 16 + 4); 9 claims one byte beyond the 8
    // present.
    hugeData.replace(40, 4, Le32(9));
    // IMA and MS ADPCM headers with 256-byte blocks of 4-bit mono samples, to be followed by their
    // extra fields.
    const std::string imaFmt = FmtBody(0x11, 1, 8000, 4000, 256, 4);
    const std::string msFmt = FmtBody(2, 1, 8000, 4000, 256, 4);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 8)},
        {"RIFF beyond the file", hugeRiff},
        {"truncated inside the data", good.substr(0, good.size() - 3)},
        {"data chunk beyond the RIFF chunk", hugeData},
        {"no fmt", Riff(data)},
        {"no data", Riff(fmt)},
        {"short fmt", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16000, 2, 16).substr(0, 14)) + data)},
        {"zero channels", Riff(Chunk("fmt ", FmtBody(1, 0, 8000, 16000, 2, 16)) + data)},
        {"zero rate", Riff(Chunk("fmt ", FmtBody(1, 1, 0, 16000, 2, 16)) + data)},
        {"zero byte rate", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 0, 2, 16)) + data)},
        {"zero alignment", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16000, 0, 16)) + data)},
        {"zero bits", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16000, 2, 0)) + data)},
        {"12-bit PCM", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16000, 2, 12)) + data)},
        {"PCM alignment wrong", Riff(Chunk("fmt ", FmtBody(1, 2, 8000, 16000, 2, 16)) + data)},
        {"no extra size", Riff(Chunk("fmt ", FmtBody(6, 1, 8000, 8000, 1, 8)) + data)},
        {"extra beyond the chunk", Riff(Chunk("fmt ", imaFmt + Le16(2)) + data)},
        {"too many extra bytes", Riff(Chunk("fmt ", imaFmt + Le16(2000) + std::string(2000, '\0')) + data)},
        {"IMA samples per block wrong", Riff(Chunk("fmt ", imaFmt + Le16(2) + Le16(500)) + data)},
        {"MS coefficients missing", Riff(Chunk("fmt ", msFmt + Le16(4) + Le16(500) + Le16(7)) + data)},
        {"MS samples per block wrong", Riff(Chunk("fmt ", msFmt + Le16(8) + Le16(499) + Le16(1) + Le32(256)) + data)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = PutHome("bad.wav", c.bytes);
        CWaveFile2 w;
        // Each bad file must give InvalidArg and an error text, and leave the reader closed.
        EXPECT_EQ(xSoundResult::InvalidArg, w.Open(name.c_str(), CWaveFile2::READ));
        EXPECT_NE(std::string(), w.GetError());
        EXPECT_FALSE(w.IsOpen());
        // The object is fresh again and opens a good file.
        std::string goodName = PutHome("good.wav", good);
        // Opening a good file with the same object shows the failed Open left no state behind.
        EXPECT_EQ(xSoundResult::Ok, w.Open(goodName.c_str(), CWaveFile2::READ));
        EXPECT_EQ(8, w.GetSize());
    }
}

TEST_F(WaveTest, UnsupportedTagsAndMissingFilesAreFatal)
{
    // None of these tags has a decoder, and the fatal message names the file as given.
    for (int tag : {200, 0xFFFE, 0x55}) {
        SCOPED_TRACE(tag);
        std::string name =
            PutHome("tag.wav", Riff(Chunk("fmt ", FmtBody(tag, 1, 8000, 8000, 1, 8) + Le16(0)) + Chunk("data", "ab")));
        CWaveFile2 w;
        X_EXPECT_FATAL(w.Open(name.c_str(), CWaveFile2::READ), "File format of home:tag.wav unsupported !");
    }
    CWaveFile2 w;
    // A missing file is fatal too, not an error result.
    X_EXPECT_FATAL(w.Open("home:nosuch.wav", CWaveFile2::READ),
                   " CWaveFile2::GetWavFileInfo : Error opening file home:nosuch.wav");
}

TEST_F(WaveTest, ReadsFromAnArchive)
{
    xtest::TempDir stage;
    ASSERT_TRUE(xtest::MakeDirs(stage.Path() + "/snd"));
    xtest::WriteFile(stage.Path() + "/snd/tone.wav", xtest::ReadFile(Fixture("tone16.wav")));
    // Packs the staged snd directory into an archive below home and mounts it, so the path
    // home:snd/tone.wav resolves inside the archive.
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "snd", "home:snd.xpk", false));
    ASSERT_TRUE(fs->Mount("home:snd.xpk"));
    CWaveFile2 w;
    ASSERT_EQ(xSoundResult::Ok, w.Open("home:snd/tone.wav", CWaveFile2::READ)) << w.GetError();
    // Data read through the archive must equal the data converted from the plain fixture.
    EXPECT_EQ(Tone16(), ReadAll(w));
    w.Close();
    fs->ReleaseArchives("*.xpk");
}

} // namespace
