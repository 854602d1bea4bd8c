//------------------------------------------------------------------------------
//  Streams on the recording device: the ring's first fill, refills that
//  follow the play position, the end of a stream's data (wave and Ogg), an
//  empty looping stream and a source that ran dry.
//------------------------------------------------------------------------------
#include "audio3/audiofixture.h"
#include "audio3/dsutil.h"
#include "audio3/fakeaudio.h"
#include "support/xtestsupport.h"
#include <cmath>
#include <memory>

namespace {

const int Block = 4096;
const int Blocks = 4;

std::string Wave(int channels, const std::string& data)
{
    const int align = channels * 2;
    return Riff(Chunk("fmt ", FmtBody(1, channels, 22050, 22050 * align, align, 16)) + Chunk("data", data));
}

// Bytes that never repeat within a block, so a misplaced byte shows.
std::string Pattern(int n)
{
    std::string s;
    for (int i = 0; i < n; i++) s += (char)(1 + (i * 7 + i / 251) % 250);
    return s;
}

class StreamTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        ASSERT_EQ(xDsResult::Ok, manager.Initialize(22050));
    }
    void TearDown() override
    {
        stream.reset();
        AudioTest::TearDown();
    }
    CStreamingSound* MakeWave(const std::string& file, uint32_t flags = X_DSFLAG_CTRLVOLUME)
    {
        CStreamingSound* s = nullptr;
        EXPECT_EQ(xDsResult::Ok, manager.CreateStreaming(&s, PutHome("s.wav", file).c_str(), flags, Blocks, Block));
        stream.reset(s);
        return s;
    }
    CStreamingSound* MakeOgg(const std::string& file)
    {
        CStreamingSound* s = nullptr;
        EXPECT_EQ(xDsResult::Ok,
                  manager.CreateStreamingOgg(&s, PutHome("s.ogg", file).c_str(), X_DSFLAG_CTRLVOLUME, Blocks, Block));
        stream.reset(s);
        return s;
    }
    // Starts the stream as the back end does.
    void Start(bool looped)
    {
        ASSERT_EQ(xDsResult::Ok, stream->Reset());
        ASSERT_EQ(xDsResult::Ok, stream->FillBuffer(looped));
        int index = -1;
        ASSERT_EQ(xDsResult::Ok, stream->Play(0, looped, &index));
        EXPECT_EQ(0, index);
    }
    uint32_t Source() { return stream->GetBuffer(0); }
    // Plays n bytes and refills every block that played, one per refill as
    // the server's refreshes do. Returns the bytes played.
    std::string PlayAndRefill(int n, bool looped, int step = 1024)
    {
        std::string out;
        for (int done = 0; done < n && stream->IsAnyPlaying(); done += step) {
            out += fake.PlayBytes(Source(), std::min(step, n - done));
            while (stream->IsAnyPlaying() && stream->NeedsRefill()) stream->RefillBlock(looped);
        }
        return out;
    }
    // The bytes queued on the source, in play order.
    std::string Queued()
    {
        std::string s;
        for (uint32_t b : fake.sources[Source()].queue) s.append(fake.buffers[b].data.begin(), fake.buffers[b].data.end());
        return s;
    }

    FakeAudio fake;
    CSoundManager manager;
    std::unique_ptr<CStreamingSound> stream;
};

TEST_F(StreamTest, LoopingStreamShorterThanItsRingRepeatsIt)
{
    const std::string data = Pattern(1000);
    MakeWave(Wave(1, data));
    Start(true);
    EXPECT_FALSE(fake.sources[Source()].looping);   // the queue never loops
    std::string expected;
    while ((int)expected.size() < Blocks * Block) expected += data;
    EXPECT_EQ(expected.substr(0, Blocks * Block), Queued());
    // Refills go on with the data where the ring stopped.
    const std::string played = PlayAndRefill(3 * Blocks * Block, true);
    while (expected.size() < played.size()) expected += data;
    EXPECT_EQ(expected.substr(0, played.size()), played);
    EXPECT_TRUE(stream->IsAnyPlaying());
    EXPECT_FALSE(stream->IsFillingSilence());
}

TEST_F(StreamTest, StreamsStopOnceTheirDataHasPlayed)
{
    // The data ends inside the second block; silence follows and the stream
    // stops in the first refill that finds the play progress at the end of
    // the data, so every byte of data plays. A positional stereo stream is
    // mixed down and counts its progress in the reader's bytes.
    struct Case { const char* what; int channels; uint32_t flags; bool ogg; };
    const Case cases[] = {
        {"wave", 1, X_DSFLAG_CTRLVOLUME, false},
        {"positional stereo wave", 2, X_DSFLAG_CTRLVOLUME | X_DSFLAG_CTRL3D, false},
        {"ogg", 1, X_DSFLAG_CTRLVOLUME, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ogg) {
            MakeOgg(EncodeOgg(1, 22050, 3000, [](int i, int) { return 0.5f * (float)std::sin(i * 0.1); }));
        } else {
            MakeWave(Wave(c.channels, Pattern(6000)), c.flags);
        }
        Start(false);
        const int64_t dataBytes = stream->GetDataBytes();
        if (c.ogg) {
            EXPECT_GT(dataBytes, Block);
        } else {
            EXPECT_EQ(6000, dataBytes);
        }
        // The whole sound fits the ring: the reader is done at the first fill.
        EXPECT_TRUE(stream->IsFillingSilence());
        const int perDevice = c.channels == 2 && (c.flags & X_DSFLAG_CTRL3D) ? 2 : 1;
        const int deviceBlock = Block / perDevice;

        // The first block's refill finds data still to play.
        std::string played = fake.PlayBytes(Source(), deviceBlock);
        ASSERT_TRUE(stream->NeedsRefill());
        stream->RefillBlock(false);
        EXPECT_TRUE(stream->IsAnyPlaying());
        EXPECT_EQ(Block, stream->GetPlayProgress());

        // The refill after the data's end stops it, with blocks still queued.
        played += fake.PlayBytes(Source(), deviceBlock);
        stream->RefillBlock(false);
        EXPECT_GE(stream->GetPlayProgress(), dataBytes);
        EXPECT_FALSE(stream->IsAnyPlaying());
        EXPECT_FALSE(fake.sources[Source()].playing);
        EXPECT_GE((int64_t)played.size() * perDevice, dataBytes);
    }
}

TEST_F(StreamTest, OggStreamLongerThanItsRingPlaysToItsLastByte)
{
    // 20000 frames of mono: 40000 bytes over a ring of 16384.
    MakeOgg(EncodeOgg(1, 22050, 20000, [](int i, int) { return 0.5f * (float)std::sin(i * 0.05); }));
    Start(false);
    EXPECT_FALSE(stream->IsFillingSilence());
    const std::string played = PlayAndRefill(20 * Block, false);
    EXPECT_FALSE(stream->IsAnyPlaying());
    EXPECT_EQ(40000, stream->GetDataBytes());
    ASSERT_GE(played.size(), 40000u);
    // The last data decoded is not silence: the end of the data played.
    bool loud = false;
    for (size_t i = 36000; i < 40000; i++) loud |= played[i] != 0;
    EXPECT_TRUE(loud);
    EXPECT_LT(played.size(), 40000u + 2 * Block);
}

TEST_F(StreamTest, EmptyLoopingStreamEndsInsteadOfHanging)
{
    MakeWave(Wave(1, ""));
    Start(true);
    EXPECT_TRUE(stream->IsFillingSilence());
    EXPECT_EQ(std::string(Blocks * Block, '\0'), Queued());
    fake.PlayBytes(Source(), Block);
    stream->RefillBlock(true);
    EXPECT_FALSE(stream->IsAnyPlaying());
}

TEST_F(StreamTest, SourceThatRanDryStartsAgainWithFreshBlocks)
{
    // Frames came later than the ring lasts: the whole ring played and the
    // source stopped. A stopped source counts every queued block as played,
    // also the ones queued again, so the refill must stop after one pass
    // over the ring, looping or not, and start the source with the data
    // that follows.
    const std::string data = Pattern(12 * Block);
    for (bool looped : {false, true}) {
        SCOPED_TRACE(looped ? "looped" : "once");
        MakeWave(Wave(1, data));
        Start(looped);
        std::string played = fake.PlayBytes(Source(), Blocks * Block);
        EXPECT_FALSE(fake.sources[Source()].playing);
        EXPECT_TRUE(stream->IsAnyPlaying());
        ASSERT_TRUE(stream->NeedsRefill());
        fake.unqueues = 0;
        EXPECT_EQ(xDsResult::Ok, stream->RefillBlock(looped));
        EXPECT_EQ(Blocks, fake.unqueues);
        EXPECT_TRUE(fake.sources[Source()].playing);
        EXPECT_EQ(0, fake.GetProcessedBuffers(Source()));
        EXPECT_EQ(data.substr(Blocks * Block, Blocks * Block), Queued());
        EXPECT_EQ(Blocks * Block, stream->GetPlayProgress());
        played += PlayAndRefill(12 * Block, looped);
        const std::string expected = looped ? data + data.substr(0, 4 * Block) : data;
        EXPECT_EQ(expected, played.substr(0, expected.size()));
    }
}

TEST_F(StreamTest, ResetStartsOverAndStopEndsPlaying)
{
    const std::string data = Pattern(8 * Block);
    MakeWave(Wave(1, data));
    Start(false);
    PlayAndRefill(3 * Block, false);
    EXPECT_EQ(3 * Block, stream->GetPlayProgress());
    EXPECT_EQ(xDsResult::Ok, stream->Stop(0));
    EXPECT_FALSE(stream->IsAnyPlaying());
    Start(false);
    EXPECT_EQ(0, stream->GetPlayProgress());
    EXPECT_EQ(data.substr(0, Blocks * Block), Queued());
}

TEST_F(StreamTest, RefusedFiles)
{
    CStreamingSound* s = nullptr;
    const std::string notOgg = PutHome("w.ogg", Wave(1, Pattern(100)));
    EXPECT_EQ(xDsResult::InvalidArg, manager.CreateStreamingOgg(&s, notOgg.c_str(), 0, Blocks, Block));
    const std::string broken = PutHome("b.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 44100, 2, 16))));
    EXPECT_EQ(xDsResult::InvalidArg, manager.CreateStreaming(&s, broken.c_str(), 0, Blocks, Block));
    EXPECT_EQ(nullptr, s);
    const std::string good = PutHome("g.ogg", EncodeOgg(1, 22050, 100, [](int, int) { return 0.0f; }));
    fake.failBuffers = true;
    EXPECT_EQ(xDsResult::Fail, manager.CreateStreamingOgg(&s, good.c_str(), 0, Blocks, Block));
    EXPECT_TRUE(fake.sources.empty());
    const std::string wave = PutHome("g.wav", Wave(1, Pattern(100)));
    X_EXPECT_FATAL(manager.CreateStreaming(&s, wave.c_str(), 0, Blocks, Block), "CreateSoundBuffer");
    CSoundManager closed;
    EXPECT_EQ(xDsResult::NotInitialized, closed.CreateStreamingOgg(&s, good.c_str(), 0, Blocks, Block));
}

} // namespace
