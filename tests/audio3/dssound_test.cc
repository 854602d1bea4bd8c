/*
 * Tests the non-streamed sound path. Each case writes a PCM wave into the home directory and loads
 * it through CSoundManager::Create while a FakeAudio device records what the engine asks of it.
 * The checks then cover the device buffer, the sources and the order of plays. SetUp opens the
 * manager at 22050 Hz, and the fixture owns the last sound made: Make replaces any earlier sound,
 * and TearDown frees it. Src turns a track index into the fake's record of that track's source.
 */
#include "audio3/audiofixture.h"
#include "audio3/dsutil.h"
#include "audio3/fakeaudio.h"
#include "audio3/xdsoundvolume.h"
#include "support/xtestsupport.h"
#include <memory>

namespace {

// A PCM wave file of the given frames' bytes.
std::string Wave(int channels, int bits, const std::string& data)
{
    // Bytes per frame: 2 channels of 16 bits give 4. The same value sets the average byte rate of
    // 22050 frames a second.
    const int align = channels * bits / 8;
    // Format tag 1 is PCM, and the file holds only the fmt and data chunks.
    return Riff(Chunk("fmt ", FmtBody(1, channels, 22050, 22050 * align, align, bits)) + Chunk("data", data));
}

class SoundTest : public AudioTest {
protected:
    CSound* Make(const std::string& file, uint32_t flags, int buffers)
    {
        CSound* s = nullptr;
        EXPECT_EQ(xDsResult::Ok, manager.Create(&s, PutHome("s.wav", file).c_str(), flags, buffers));
        // Resetting frees any sound made earlier in the same test, so at most one sound is alive
        // at a time.
        sound.reset(s);
        return s;
    }
    // GetBuffer yields the source handle the fake keys its sources by. Since operator[] is used,
    // an unknown handle adds an empty Source record rather than failing.
    FakeAudio::Source& Src(int index) { return fake.sources[sound->GetBuffer(index)]; }

    FakeAudio fake;
    CSoundManager manager;
    std::unique_ptr<CSound> sound;
    void SetUp() override
    {
        AudioTest::SetUp();
        ASSERT_EQ(xDsResult::Ok, manager.Initialize(22050));
    }
    void TearDown() override
    {
        // Releases the sound before AudioTest::TearDown runs, while the manager and fake device
        // members still exist.
        sound.reset();
        AudioTest::TearDown();
    }
};

// Short data is padded. GetBufferSize reports at least X_DS_MIN_BUFFER_SIZE, and the device buffer
// holds the data followed by silence up to the device size. For 100 mono bytes that is 150; 400
// bytes stay 400.
TEST_F(SoundTest, ShortSoundFillsMinimumBufferWithSilenceAfterItsData)
{
    // The reader delivers 16-bit samples, so the silence is 0.
    struct Case { int bits; int channels; int bytes; uint8_t silence; size_t deviceBytes; } cases[] = {
        {16, 1, 100, 0x00, 150},
        {16, 1, 150, 0x00, 150},
        // The device takes whole frames: 150 rounds up to 152 for 4-byte frames.
        {16, 2, 100, 0x00, 152},
        {16, 1, 400, 0x00, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.channels << " channels, " << c.bytes);
        std::string data;
        // A repeating pattern from 0x11 to 0x17 with no zero byte, so padding can't be mistaken
        // for data.
        for (int i = 0; i < c.bytes; i++) data += (char)(0x11 + i % 7);
        Make(Wave(c.channels, c.bits, data), X_DSFLAG_CTRLVOLUME, 1);
        EXPECT_EQ(c.bytes < X_DS_MIN_BUFFER_SIZE ? X_DS_MIN_BUFFER_SIZE : c.bytes, sound->GetBufferSize());
        const FakeAudio::Buffer& b = fake.buffers[Src(0).buffer];
        ASSERT_EQ(c.deviceBytes, b.data.size());
        EXPECT_EQ(data, std::string(b.data.begin(), b.data.begin() + c.bytes));
        // Every byte after the data must be the silence value; the failing index is printed.
        for (size_t i = c.bytes; i < b.data.size(); i++) ASSERT_EQ(c.silence, b.data[i]) << i;
        EXPECT_EQ(c.channels, b.channels);
        EXPECT_EQ(c.bits, b.bits);
    }
}

// Five tracks share one device buffer. With all five playing, a sixth Play restarts the track
// given by x_rand() % 5 instead of failing.
TEST_F(SoundTest, TracksShareOneBufferAndAFullSoundRestartsARandomOne)
{
    Make(Wave(1, 16, std::string(400, '\x10')), X_DSFLAG_CTRLVOLUME, 5);
    ASSERT_EQ(5, sound->GetNumBuffers());
    EXPECT_EQ(1u, fake.buffers.size());
    for (int i = 0; i < 5; i++) {
        int index = -1;
        ASSERT_EQ(xDsResult::Ok, sound->Play(0, false, &index));
        EXPECT_EQ(i, index);
        EXPECT_EQ(Src(0).buffer, Src(i).buffer);
    }
    EXPECT_TRUE(sound->IsAnyPlaying());

    // Seeding with the same value before the prediction and before Play lets the test compute the
    // index Play picks from the same first draw.
    x_srand(1234);
    const int expected = x_rand() % 5;
    x_srand(1234);
    int index = -1;
    ASSERT_EQ(xDsResult::Ok, sound->Play(0, false, &index));
    EXPECT_EQ(expected, index);
    // starts counts Play calls on the fake source, so 2 means the first play plus the restart.
    EXPECT_EQ(2, Src(index).starts);
    EXPECT_EQ(2, Src(index).rewinds);   // from its start again
    // The fake logs one entry per Play call: five first plays and one restart.
    EXPECT_EQ(6u, fake.log.size());

    // A stopped track is the free one, before any random pick.
    ASSERT_EQ(xDsResult::Ok, sound->Stop(3));
    EXPECT_FALSE(sound->IsPlaying(3));
    ASSERT_EQ(xDsResult::Ok, sound->Play(0, false, &index));
    EXPECT_EQ(3, index);

    EXPECT_EQ(xDsResult::Ok, sound->StopAll());
    EXPECT_FALSE(sound->IsAnyPlaying());
    // With nothing playing, the free-track search returns index 0.
    EXPECT_EQ(0, sound->GetFreeBuffer());
}

TEST_F(SoundTest, PlainAndPositionalPlays)
{
    // Positional data is mixed down to mono: (1000 + 3000) / 2 and (-2 + -4) / 2.
    const std::string stereo = Le16(1000) + Le16(3000) + Le16(-2) + Le16(-4);
    Make(Wave(2, 16, stereo + std::string(200, '\0')), X_DSFLAG_CTRLVOLUME | X_DSFLAG_CTRL3D, 2);
    const FakeAudio::Buffer& b = fake.buffers[Src(0).buffer];
    EXPECT_EQ(1, b.channels);
    // The first 4 device bytes are the two mixed-down mono samples.
    EXPECT_EQ(Le16(2000) + Le16(-3), std::string(b.data.begin(), b.data.begin() + 4));

    xOsSource3D p;
    p.position[2] = 5.0f;
    p.maxDistance = 40.0f;
    int index = -1;
    // Play3D takes the volume as its second argument. The source gain must match x_soundgain of
    // that volume.
    ASSERT_EQ(xDsResult::Ok, sound->Play3D(p, -2999, true, &index));
    EXPECT_TRUE(Src(index).positional);
    EXPECT_TRUE(Src(index).looping);
    EXPECT_EQ(5.0f, Src(index).params.position[2]);
    EXPECT_EQ(40.0f, Src(index).params.maxDistance);
    EXPECT_FLOAT_EQ(x_soundgain(-2999), Src(index).gain);

    // Track 0 is still looping, so the next free track is 1, and X_SOUND_SILENCE_MB gives it gain
    // 0.
    ASSERT_EQ(xDsResult::Ok, sound->Play(X_SOUND_SILENCE_MB, false, &index));
    EXPECT_EQ(1, index);
    EXPECT_TRUE(Src(1).plain);
    EXPECT_FALSE(Src(1).looping);
    EXPECT_EQ(0.0f, Src(1).gain);

    // Without volume control the volume is not applied.
    Make(Wave(1, 16, std::string(200, '\x01')), 0, 1);
    ASSERT_EQ(xDsResult::Ok, sound->Play(X_SOUND_SILENCE_MB, false, &index));
    // With flags 0 the gain stays at the fake's default of 1, even for the silent volume.
    EXPECT_EQ(1.0f, Src(0).gain);
}

// Each refused Create must leave no buffer or source behind on the fake device.
TEST_F(SoundTest, RefusedRequestsLeaveNothingOnTheDevice)
{
    CSound* s = nullptr;
    const std::string good = PutHome("g.wav", Wave(1, 16, std::string(200, '\0')));
    // A RIFF with a fmt chunk but no data chunk.
    const std::string broken = PutHome("b.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 44100, 2, 16))));
    EXPECT_EQ(xDsResult::InvalidArg, manager.Create(nullptr, good.c_str(), 0, 1));
    EXPECT_EQ(xDsResult::InvalidArg, manager.Create(&s, nullptr, 0, 1));
    // A count of zero buffers is refused like the null arguments.
    EXPECT_EQ(xDsResult::InvalidArg, manager.Create(&s, good.c_str(), 0, 0));
    EXPECT_EQ(xDsResult::InvalidArg, manager.Create(&s, broken.c_str(), 0, 1));
    // The broken file's name must appear in the log.
    EXPECT_TRUE(log.Has("b.wav")) << log.text;
    // Two sources are allowed and three requested, so the third CreateSource returns 0 and Create
    // fails.
    fake.sourceLimit = 2;
    EXPECT_EQ(xDsResult::Fail, manager.Create(&s, good.c_str(), 0, 3));
    EXPECT_EQ(nullptr, s);
    // Empty maps mean that whatever Create made before the failure was deleted again.
    EXPECT_TRUE(fake.buffers.empty());
    EXPECT_TRUE(fake.sources.empty());

    CSoundManager closed;
    // The device open fails, which leaves this manager uninitialized for the calls below.
    fake.openSucceeds = false;
    EXPECT_EQ(xDsResult::Fail, closed.Initialize(22050));
    EXPECT_EQ(xDsResult::NotInitialized, closed.Create(&s, good.c_str(), 0, 1));
    const float v[3] = {0, 0, 0};
    EXPECT_EQ(xDsResult::NotInitialized, closed.SetListener(v, v, v, v));
}

// Indices outside 0..1 get neutral answers: InvalidArg, false, or handle 0.
TEST_F(SoundTest, IndexChecks)
{
    Make(Wave(1, 16, std::string(200, '\0')), 0, 2);
    EXPECT_EQ(xDsResult::InvalidArg, sound->Stop(2));
    EXPECT_EQ(xDsResult::InvalidArg, sound->ResetBuffer(-1));
    EXPECT_FALSE(sound->IsPlaying(5));
    EXPECT_EQ(0u, sound->GetBuffer(2));
    bool restored = true;
    // On the fake device RestoreBuffer answers False and sets restored to false.
    EXPECT_EQ(xDsResult::False, sound->RestoreBuffer(0, &restored));
    EXPECT_FALSE(restored);
}

// A device that refuses buffer creation ends in a fatal error naming CreateSoundBuffer, not in a
// returned code.
TEST_F(SoundTest, DeviceRefusingTheBufferIsFatal)
{
    const std::string good = PutHome("g.wav", Wave(1, 16, std::string(200, '\0')));
    fake.failBuffers = true;
    CSound* s = nullptr;
    X_EXPECT_FATAL(manager.Create(&s, good.c_str(), 0, 1), "CreateSoundBuffer");
}

// The OpenAL layer itself on the null output.
TEST_F(AudioTest, OpenAlNullOutputPlaysAndStops)
{
    CSoundManager manager;
    ASSERT_EQ(xDsResult::Ok, manager.Initialize(22050));
    CSound* s = nullptr;
    // 88200 bytes of 16-bit stereo are one second at 22050 Hz.
    ASSERT_EQ(xDsResult::Ok, manager.Create(&s, PutHome("n.wav", Wave(2, 16, std::string(88200, '\x20'))).c_str(),
                                            X_DSFLAG_CTRLVOLUME, 2));
    std::unique_ptr<CSound> sound(s);
    int index = -1;
    ASSERT_EQ(xDsResult::Ok, sound->Play(0, false, &index));
    EXPECT_EQ(0, index);
    EXPECT_TRUE(sound->IsPlaying(0));
    ASSERT_EQ(xDsResult::Ok, sound->Play(-2999, true, &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(xDsResult::Ok, sound->StopAll());
    EXPECT_FALSE(sound->IsAnyPlaying());
    const float o[3] = {0, 0, 0}, f[3] = {0, 0, 1}, u[3] = {0, 1, 0};
    EXPECT_EQ(xDsResult::Ok, manager.SetListener(o, o, f, u));
}

} // namespace
