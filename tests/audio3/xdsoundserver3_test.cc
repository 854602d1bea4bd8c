//------------------------------------------------------------------------------
//  The sounding back end on the recording device: a silent server, loading
//  and sharing resources, the kind of stream by extension, tracks, volumes
//  by category, positional sounds and their distance, stream refreshes and
//  what a closed server leaves behind.
//------------------------------------------------------------------------------
#include "audio3/audiofixture.h"
#include "audio3/dsutil.h"
#include "audio3/fakeaudio.h"
#include "audio3/xaudio3package.h"
#include "audio3/xdsound3.h"
#include "audio3/xdsoundresource.h"
#include "audio3/xdsoundserver3.h"
#include "audio3/xdsoundvolume.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "resource/xresourcepackage.h"
#include "resource/xresourceserver.h"
#include "support/xtestsupport.h"
#include <cmath>

namespace {

// A 16-bit PCM file at 22050 Hz with the given channel count and data size in bytes.
std::string Wave(int channels, int bytes)
{
    const int align = channels * 2;
    std::string data;
    // Byte values cycle through 1 to 200, so no data byte is zero.
    for (int i = 0; i < bytes; i++) data += (char)(1 + i % 200);
    return Riff(Chunk("fmt ", FmtBody(1, channels, 22050, 22050 * align, align, 16)) + Chunk("data", data));
}

std::string Ogg(int frames)
{
    // Mono 22050 Hz sine at half amplitude, `frames` samples long.
    return EncodeOgg(1, 22050, frames, [](int i, int) { return 0.5f * (float)std::sin(i * 0.1); });
}

class DSoundTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        x_addresourcepackage(ks);
        x_addaudio3package(ks);
        rs = static_cast<xResourceServer*>(ks->New("xresourceserver", "/sys/servers/resource"));
        server = static_cast<xDSoundServer3*>(ks->New("xdsoundserver3", "/sys/servers/audio"));
        // The clock is stopped at 10 s, so scene times and stream refreshes depend only on the
        // times a test sets.
        time = xTimeServer::Instance();
        time->StopTime();
        time->SetTime(10.0);
    }
    void TearDown() override
    {
        // Sounds made by Sound are released before the server and the resource server.
        for (xDSound3* s : made) s->Release();
        server->Release();
        rs->Release();
        AudioTest::TearDown();
    }
    // A loaded sound of a file below home; ambient unless placed.
    xDSound3* Sound(const std::string& file, int category = 0, bool ambient = true, int tracks = 5)
    {
        xDSound3* s = static_cast<xDSound3*>(server->NewSound());
        made.push_back(s);
        s->SetFilename(file.c_str());
        s->SetAmbient(ambient);
        s->SetCategory(category);
        s->SetNumTracks(tracks);
        return s;
    }
    FakeAudio::Source& Src(xDSound3* s)
    {
        // Uses the streaming sound if there is one, otherwise the static one. The buffer is chosen
        // by play index, with 0 when the sound is not playing.
        CSound* ds = s->GetSoundResource()->GetStreamingSound();
        if (!ds) ds = s->GetSoundResource()->GetSound();
        return fake.sources[ds->GetBuffer(s->GetPlayIndex() < 0 ? 0 : s->GetPlayIndex())];
    }
    void Frame(const std::function<void()>& f = [] {})
    {
        // One frame: a scene at the current clock time with the listener, the given calls, and
        // EndScene, where pending changes reach the device.
        ASSERT_TRUE(server->BeginScene(time->GetTime()));
        server->UpdateListener(listener);
        f();
        server->EndScene();
    }

    FakeAudio fake;
    xResourceServer* rs = nullptr;
    xDSoundServer3* server = nullptr;
    xTimeServer* time = nullptr;
    xAudioListener listener;
    std::vector<xDSound3*> made;
};

TEST_F(DSoundTest, FailedOpenLeavesASilentServer)
{
    // The fake device refuses to open.
    fake.openSucceeds = false;
    EXPECT_FALSE(server->Open());
    // Open reports failure, yet the server counts as open and silent.
    EXPECT_TRUE(server->IsOpen());
    EXPECT_TRUE(server->IsSilent());
    // BeginScene succeeds but no scene begins, so the calls below reach no device and make no
    // sources.
    EXPECT_TRUE(server->BeginScene(1.0));
    EXPECT_FALSE(server->IsInScene());
    xSound3* s = server->NewSound();
    server->UpdateListener(listener);
    server->StartSound(s);
    server->StopSound(s);
    server->EndScene();
    EXPECT_TRUE(fake.sources.empty());
    // A sound to load finds no device: the resource's fatal error.
    s->SetFilename(PutHome("a.wav", Wave(1, 400)).c_str());
    // The expected message is a pattern, hence the escaped parentheses.
    X_EXPECT_FATAL(s->Load(), "xDSoundServer::LoadResource\\(\\): Creating static sound");
    s->Release();
    server->Close();
    EXPECT_FALSE(server->IsOpen());
}

TEST_F(DSoundTest, SoundsOfOneFileShareTheFirstLoadersResource)
{
    ASSERT_TRUE(server->Open());
    const std::string file = PutHome("a.wav", Wave(1, 400));
    // The first loader has 3 tracks and is ambient; the second asks for other settings.
    xDSound3* first = Sound(file, 0, true, 3);
    xDSound3* second = Sound(file, 0, false, 1);
    second->SetStreaming(true);
    second->SetLooping(true);
    ASSERT_TRUE(first->Load());
    ASSERT_TRUE(second->Load());
    // Both share one resource, made with the first loader's settings; the second's streaming,
    // looping and track count are ignored.
    EXPECT_EQ(first->GetSoundResource(), second->GetSoundResource());
    xDSoundResource* r = first->GetSoundResource();
    EXPECT_EQ(1, rs->GetNumResources(xResource::SoundResource));
    EXPECT_EQ(3, r->GetNumTracks());
    EXPECT_TRUE(r->GetAmbient());
    EXPECT_FALSE(r->GetStreaming());
    EXPECT_FALSE(r->GetLooping());
    ASSERT_TRUE(r->GetSound());
    // The static sound has one buffer per track.
    EXPECT_EQ(3, r->GetSound()->GetNumBuffers());
    EXPECT_EQ(nullptr, r->GetStreamingSound());
}

TEST_F(DSoundTest, FiveTracksPlayOnFiveSourcesAndTheSixthReusesOne)
{
    ASSERT_TRUE(server->Open());
    const std::string file = PutHome("a.wav", Wave(1, 400));
    std::vector<xDSound3*> sounds;
    for (int i = 0; i < 6; i++) {
        sounds.push_back(Sound(file));
        ASSERT_TRUE(sounds.back()->Load());
    }
    x_srand(77);
    const int expected = x_rand() % 5;
    // The seed is reset so that the server's random pick for the sixth sound is the one drawn
    // above.
    x_srand(77);
    Frame([&] {
        for (xDSound3* s : sounds) server->StartSound(s);
    });
    for (int i = 0; i < 5; i++) EXPECT_EQ(i, sounds[i]->GetPlayIndex());
    // All five sources are busy, so the sixth start reuses the randomly picked one.
    EXPECT_EQ(expected, sounds[5]->GetPlayIndex());
    // Six starts are logged, but only five sources exist.
    EXPECT_EQ(6u, fake.log.size());
    EXPECT_EQ(5u, fake.sources.size());
}

TEST_F(DSoundTest, StreamKindFollowsTheExtensionExactly)
{
    ASSERT_TRUE(server->Open());
    struct Case { const char* name; bool oggContent; bool ogg; };
    // Only ".ogg" and ".OGG" select the Ogg stream.
    const Case cases[] = {
        {"m1.ogg", true, true},
        {"m2.OGG", true, true},
        {"m3.Ogg", false, false},   // any other spelling is a wave stream
        {"m4.wav", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xDSound3* s = Sound(PutHome(c.name, c.oggContent ? Ogg(2000) : Wave(1, 2000)));
        s->SetStreaming(true);
        ASSERT_TRUE(s->Load());
        ASSERT_TRUE(s->GetSoundResource()->GetStreamingSound());
        EXPECT_EQ(c.ogg, s->GetSoundResource()->GetStreamingSound()->IsOgg());
    }
    // Ogg content under a ".Ogg" name is opened as a wave stream, and creating it fails fatally.
    xDSound3* wrong = Sound(PutHome("m5.Ogg", Ogg(2000)));
    wrong->SetStreaming(true);
    X_EXPECT_FATAL(wrong->Load(), "xDSoundServer::LoadResource\\(\\): Creating streaming sound '");
}

TEST_F(DSoundTest, VolumesFollowTheLawAndACategoryChangeReachesOnlyItsSounds)
{
    ASSERT_TRUE(server->Open());
    xDSound3* effect = Sound(PutHome("e.wav", Wave(1, 400)), 0);
    xDSound3* music = Sound(PutHome("m.wav", Wave(1, 400)), 1);
    xDSound3* loud = Sound(PutHome("l.wav", Wave(1, 400)), 0);
    effect->SetVolume(0.5f);
    loud->SetVolume(2.0f);   // above full: played at full, never amplified
    for (xDSound3* s : {effect, music, loud}) ASSERT_TRUE(s->Load());
    Frame([&] {
        for (xDSound3* s : {effect, music, loud}) server->StartSound(s);
    });
    // Half volume gives the gain of x_soundgain(-2999), while music at full volume and the loud
    // sound both get 1.
    EXPECT_FLOAT_EQ(x_soundgain(-2999), Src(effect).gain);
    EXPECT_FLOAT_EQ(1.0f, Src(music).gain);
    EXPECT_FLOAT_EQ(1.0f, Src(loud).gain);
    // The first frame clears the changed flags it applied.
    EXPECT_FALSE(server->IsCategoryChanged(0));
    EXPECT_FALSE(server->IsCategoryChanged(1));

    server->SetCategoryVolume(1, 0.5f);
    EXPECT_FLOAT_EQ(1.0f, Src(music).gain);   // not before the scene ends
    Frame();
    // Music at 1.0 in a category at 0.5 gets the same gain as the effect at 0.5 in a category at
    // 1.0.
    EXPECT_FLOAT_EQ(x_soundgain(-2999), Src(music).gain);
    EXPECT_FLOAT_EQ(x_soundgain(-2999), Src(effect).gain);
    EXPECT_FALSE(server->IsCategoryChanged(1));

    server->Mute();
    Frame();
    // Muted categories give gain 0 once a frame has passed.
    EXPECT_EQ(0.0f, Src(music).gain);
    EXPECT_EQ(0.0f, Src(loud).gain);
    server->Unmute();
    Frame();
    EXPECT_FLOAT_EQ(1.0f, Src(loud).gain);
}

TEST_F(DSoundTest, PositionalSoundIsSilentBeyondItsMaximumDistance)
{
    ASSERT_TRUE(server->Open());
    xDSound3* s = Sound(PutHome("p.wav", Wave(2, 800)), 0, false);
    s->SetLooping(true);
    s->SetMaxDist(100.0f);
    s->SetMinDist(5.0f);
    s->SetConeOutsideVolume(0.5f);
    matrix44 m;
    // The sound sits at z = 200 and the listener at the origin, twice the maximum distance of 100.
    m.SetTranslation(vector3(0.0f, 0.0f, 200.0f));
    s->SetTransform(m);
    ASSERT_TRUE(s->Load());
    listener.rolloffFactor = 2.0f;
    Frame([&] { server->StartSound(s); });
    FakeAudio::Source& src = Src(s);
    EXPECT_TRUE(src.positional);
    EXPECT_EQ(1, fake.buffers[src.buffer].channels);   // mixed down
    EXPECT_EQ(200.0f, src.params.position[2]);
    EXPECT_EQ(5.0f, src.params.minDistance);
    EXPECT_EQ(100.0f, src.params.maxDistance);
    EXPECT_EQ(2.0f, src.params.rolloff);
    // A cone outside volume of 0.5 maps by the same law as the volume.
    EXPECT_FLOAT_EQ(x_soundgain(-2999), src.params.outerGain);
    EXPECT_FALSE(s->Get3DPropsDirty());
    // Out of reach, the source plays at gain 0 but is not stopped.
    EXPECT_EQ(0.0f, src.gain);
    EXPECT_TRUE(s->IsPlaying());

    // The listener comes within reach: the sound is heard at its volume.
    listener.transform.SetTranslation(vector3(0.0f, 0.0f, 150.0f));
    // The listener at z = 150 is 50 from the sound, within the maximum.
    Frame();
    EXPECT_FLOAT_EQ(1.0f, src.gain);
    // A sound moved while it plays sounds on from where it started.
    m.SetTranslation(vector3(0.0f, 0.0f, 900.0f));
    s->SetTransform(m);
    Frame();
    EXPECT_FLOAT_EQ(1.0f, src.gain);
    // The device still holds the position the sound started at.
    EXPECT_EQ(200.0f, src.params.position[2]);
    // At z = 50 the listener is 150 away, beyond 100, so the sound is silent again.
    listener.transform.SetTranslation(vector3(0.0f, 0.0f, 50.0f));
    Frame();
    EXPECT_EQ(0.0f, src.gain);
    // The listener's position itself is sent to the device.
    EXPECT_EQ(50.0f, fake.listener[2]);
}

TEST_F(DSoundTest, StreamsGetOneBlockPerRefreshAtMostEveryFiftiethOfASecond)
{
    ASSERT_TRUE(server->Open());
    // Twenty stream blocks of data: more than the stream holds at once.
    xDSound3* s = Sound(PutHome("s.wav", Wave(2, 20 * xDSoundServer3::StreamBlockSize)));
    s->SetStreaming(true);
    ASSERT_TRUE(s->Load());
    time->SetTime(20.0);
    Frame([&] { server->StartSound(s); });
    CStreamingSound* stream = s->GetSoundResource()->GetStreamingSound();
    const uint32_t source = stream->GetBuffer(0);
    // The fake device consumes two blocks, leaving two buffers marked processed.
    fake.PlayBytes(source, 2 * xDSoundServer3::StreamBlockSize);
    EXPECT_EQ(2, fake.sources[source].processed);

    // Only 0.01 s after the last refresh, less than the 0.02 s interval, so nothing is refilled.
    time->SetTime(20.01);   // too soon
    Frame();
    EXPECT_EQ(2, fake.sources[source].processed);
    time->SetTime(20.05);
    Frame();
    // 0.05 s later, one refresh refills exactly one block, not both.
    EXPECT_EQ(1, fake.sources[source].processed);
    Frame();   // a clock that stood still refreshes every frame
    EXPECT_EQ(0, fake.sources[source].processed);
    // Play progress counts the two blocks consumed, in bytes.
    EXPECT_EQ(2 * xDSoundServer3::StreamBlockSize, stream->GetPlayProgress());
    EXPECT_TRUE(s->IsPlaying());

    Frame([&] { server->StopSound(s); });
    EXPECT_FALSE(s->IsPlaying());
    // A stopped sound holds no source index.
    EXPECT_EQ(-1, s->GetPlayIndex());
}

TEST_F(DSoundTest, ClosingUnloadsSoundsWhichThenDoNothing)
{
    ASSERT_TRUE(server->Open());
    xDSound3* a = Sound(PutHome("a.wav", Wave(1, 400)));
    xDSound3* b = Sound(PutHome("b.wav", Wave(1, 4 * xDSoundServer3::StreamBlockSize)));
    b->SetStreaming(true);
    ASSERT_TRUE(a->Load());
    ASSERT_TRUE(b->Load());
    Frame([&] {
        server->StartSound(a);
        server->StartSound(b);
    });
    EXPECT_TRUE(a->IsPlaying());
    // Close frees every device source and unloads all sound resources, including those of playing
    // sounds.
    server->Close();
    EXPECT_TRUE(fake.sources.empty());
    EXPECT_EQ(0, rs->GetNumResources(xResource::SoundResource));
    for (xDSound3* s : {a, b}) {
        EXPECT_FALSE(s->IsLoaded());
        EXPECT_EQ(-1, s->GetPlayIndex());
        EXPECT_FALSE(s->IsPlaying());
        // Update and Stop on an unloaded sound must be callable and do nothing.
        s->Update();
        s->Stop();
    }
    // The server's walks after Close must also be callable.
    server->StopAllSounds();
    server->UpdateAllSounds();
}

} // namespace
