//------------------------------------------------------------------------------
//  The game's video player: placement, drawing through the graphics server
//  on the offscreen device, the end of a video, the stop keys, restarts,
//  dialog-box mode and the cursor, files that do not play, and the sound
//  on OpenAL's null output.
//------------------------------------------------------------------------------
#include "video/videofixture.h"
#include "audio3/xaudio3package.h"
#include "audio3/xaudioserver3.h"
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "platform/audio/xosaudio.h"
#include "platform/audio/xosaudiostream.h"
#include "video/xdshowserver.h"
#include <cstdlib>
#include <thread>

namespace {

const int Down = xInputEvent::KeyDown;
const int Up = xInputEvent::KeyUp;

TEST(DShowPlacement, CentredAtOwnSizeOrFillingTheDisplay)
{
    struct Case {
        int w, h;
        bool scaling;
        int x, y, rw, rh;
    } cases[] = {
        {640, 480, false, 192, 144, 640, 480},
        {320, 240, false, 352, 264, 320, 240},
        {640, 480, true, 0, 0, 1024, 768},
        {320, 240, true, 0, 0, 1024, 768},
        // Odd differences round toward zero; a larger video hangs over.
        {321, 241, false, 351, 263, 321, 241},
        {1280, 960, false, -128, -96, 1280, 960},
    };
    for (const Case& c : cases) {
        xVideoRect r = xDShowServer::ComputePlacement(1024, 768, c.w, c.h, c.scaling);
        EXPECT_EQ(c.x, r.x) << c.w << "x" << c.h << " " << c.scaling;
        EXPECT_EQ(c.y, r.y) << c.w << "x" << c.h << " " << c.scaling;
        EXPECT_EQ(c.rw, r.w);
        EXPECT_EQ(c.rh, r.h);
    }
}

class DShowServerTest : public VideoGlTest {
protected:
    void SetUp() override
    {
        VideoGlTest::SetUp();
        video = static_cast<xDShowServer*>(ks->New("xdshowserver", "/sys/servers/video"));
        ASSERT_TRUE(video);
        ASSERT_TRUE(video->Open());
        clip = MakeVideo("clip.avi");
    }
    void TearDown() override
    {
        if (video) video->Release();
        VideoGlTest::TearDown();
    }
    void Step(std::initializer_list<std::pair<int, int>> keys = {})
    {
        Frame([this] { video->Trigger(); }, keys);
    }
    bool PlayLine(const std::string& file)
    {
        return xtest::Call(video, "playfile").S(file.c_str()).Run().Out()->GetB();
    }
    bool Playing() { return xtest::Call(video, "isplaying").Run().Out()->GetB(); }

    xDShowServer* video = nullptr;
    std::string clip;
};

TEST_F(DShowServerTest, PlaysCentredAndEndsAfterTheLastPicture)
{
    EXPECT_EQ(video, ks->Lookup("/sys/servers/video"));
    ASSERT_TRUE(PlayLine(clip));
    EXPECT_EQ(352, video->GetPlacement().x);
    EXPECT_EQ(264, video->GetPlacement().y);
    // 25 frames of 0.04 s: one second in.
    for (int i = 0; i < 25; i++) Step();
    ASSERT_TRUE(Playing());
    EXPECT_TRUE(Near(502, 374, 255, 0, 0));
    EXPECT_TRUE(Near(522, 374, 0, 255, 0));
    EXPECT_TRUE(Near(502, 394, 0, 0, 255));
    EXPECT_TRUE(Near(522, 394, 255, 255, 0));
    EXPECT_TRUE(Near(356, 268, 255, 0, 0));
    EXPECT_TRUE(Near(668, 500, 255, 255, 0));
    EXPECT_TRUE(Near(350, 262, 0, 0, 0));
    EXPECT_TRUE(Near(674, 506, 0, 0, 0));
    // 50 pictures: the last one shows at 1.96 s, the video is over at 2 s.
    for (int i = 25; i < 49; i++) Step();
    EXPECT_TRUE(Playing());
    Step();
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(video->GetStream().IsOpen());
}

TEST_F(DShowServerTest, ScaledPictureFillsTheDisplay)
{
    video->SetEnableScaling(true);
    ASSERT_TRUE(video->PlayFile(clip.c_str()));
    Step();
    Step();
    EXPECT_TRUE(Near(2, 2, 255, 0, 0));
    EXPECT_TRUE(Near(1021, 2, 0, 255, 0));
    EXPECT_TRUE(Near(2, 765, 0, 0, 255));
    EXPECT_TRUE(Near(1021, 765, 255, 255, 0));
    // The quadrants meet at the centre.
    EXPECT_TRUE(Near(505, 377, 255, 0, 0));
    EXPECT_TRUE(Near(518, 377, 0, 255, 0));
    EXPECT_TRUE(Near(505, 390, 0, 0, 255));
    EXPECT_TRUE(Near(518, 390, 255, 255, 0));
}

TEST_F(DShowServerTest, StopKeysCountFromTheSecondTrigger)
{
    // Key-downs of esc and space stop from the second frame on; key-ups
    // and other keys never do.
    struct Case {
        int type, code;
        bool stops;
    } cases[] = {
        {Down, 13, true}, {Down, 12, true}, {Up, 13, false}, {Up, 12, false}, {Down, 14, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(video->PlayFile(clip.c_str()));
        Step({{c.type, c.code}});
        EXPECT_TRUE(video->IsPlaying()) << c.type << " " << c.code;
        Step({{c.type, c.code}});
        EXPECT_EQ(!c.stops, video->IsPlaying()) << c.type << " " << c.code;
        if (video->IsPlaying()) video->Stop();
    }
}

TEST_F(DShowServerTest, DialogBoxModeAndHiddenCursorWhilePlaying)
{
    gfx->SetCursorVisibility(xGfxServer2::CustomCursor);
    ASSERT_TRUE(video->PlayFile(clip.c_str()));
    EXPECT_TRUE(gfx->InDialogBoxMode());
    EXPECT_EQ(xGfxServer2::NoCursor, gfx->GetCursorVisibility());
    Step();
    Step({{Down, 12}});
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_FALSE(gfx->InDialogBoxMode());
    EXPECT_EQ(xGfxServer2::CustomCursor, gfx->GetCursorVisibility());
    // Closing stops a video that plays, with the same restoring.
    ASSERT_TRUE(video->PlayFile(clip.c_str()));
    xtest::Call(video, "close").Run();
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_FALSE(gfx->InDialogBoxMode());
    EXPECT_EQ(xGfxServer2::CustomCursor, gfx->GetCursorVisibility());
}

TEST_F(DShowServerTest, PlayFileWhilePlayingRestarts)
{
    TestVideo big;
    big.width = 640;
    big.height = 480;
    big.frames = 5;
    std::string second = MakeVideo("second.avi", big);
    ASSERT_TRUE(PlayLine(clip));
    for (int i = 0; i < 10; i++) Step();
    // The script line is taken while a video plays: the first stops, the
    // second starts from its beginning with its own placement.
    ASSERT_TRUE(PlayLine(second));
    EXPECT_TRUE(video->IsFirstFrame());
    EXPECT_STREQ(second.c_str(), video->GetFileName());
    EXPECT_EQ(192, video->GetPlacement().x);
    EXPECT_NEAR(0.0, video->GetStream().GetElapsed(), 1e-9);
    EXPECT_TRUE(gfx->InDialogBoxMode());
    // Its 5 pictures take 0.2 s.
    for (int i = 0; i < 4; i++) Step();
    EXPECT_TRUE(video->IsPlaying());
    Step();
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_FALSE(gfx->InDialogBoxMode());
    // The same file again, by the name the server keeps.
    ASSERT_TRUE(video->PlayFile(video->GetFileName()));
    EXPECT_STREQ(second.c_str(), video->GetFileName());
    ASSERT_TRUE(video->PlayFile(video->GetFileName()));
    EXPECT_STREQ(second.c_str(), video->GetFileName());
}

TEST_F(DShowServerTest, FilesThatDoNotPlayFailTypedLines)
{
    xtest::WriteFile(videoDir.File("garbage.avi"), std::string(5000, 'x'));
    std::string whole = xtest::ReadFile(clip);
    xtest::WriteFile(videoDir.File("cut.avi"), whole.substr(0, 600));
    for (const char* name : {"missing.avi", "garbage.avi", "cut.avi"}) {
        log.text.clear();
        EXPECT_FALSE(PlayLine(videoDir.File(name))) << name;
        EXPECT_TRUE(log.Has("xDShowServer::PlayFile(): could not render file '" + videoDir.File(name) + "'"))
            << log.text;
        EXPECT_FALSE(video->IsPlaying());
        EXPECT_FALSE(gfx->InDialogBoxMode());
    }
    // A video that plays is stopped by a later line that fails.
    ASSERT_TRUE(PlayLine(clip));
    EXPECT_FALSE(PlayLine(videoDir.File("missing.avi")));
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_FALSE(gfx->InDialogBoxMode());
    // Shipped videos are data: for C++ callers a broken one is fatal. The
    // device's threads forbid a plain fork.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    X_EXPECT_FATAL(video->PlayFile("data:avi/none.avi"), "could not render file '.*data/avi/none.avi'");
}

TEST_F(DShowServerTest, PlaysFromAnArchive)
{
    xtest::TempDir home;
    ASSERT_TRUE(xtest::MakeDirs(home.File("stage/pack")));
    xtest::WriteFile(home.File("stage/pack/clip.avi"), xtest::ReadFile(clip));
    ASSERT_NO_FATAL_FAILURE(MountPack(home.Path()));
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("shaders", X_HOME_DIR "/data/shaders"));
    // Only the archive holds it now.
    ASSERT_EQ(0, remove(home.File("stage/pack/clip.avi").c_str()));
    ASSERT_TRUE(video->PlayFile("home:pack/clip.avi"));
    for (int i = 0; i < 25; i++) Step();
    EXPECT_TRUE(Near(502, 374, 255, 0, 0));
    EXPECT_TRUE(Near(522, 394, 255, 255, 0));
    for (int i = 25; i < 50; i++) Step();
    EXPECT_FALSE(video->IsPlaying());
}

TEST_F(DShowServerTest, NothingPlaysWithoutAScene)
{
    gfx->CloseDisplay();
    EXPECT_FALSE(video->PlayFile(clip.c_str()));
    EXPECT_FALSE(video->IsPlaying());
}

TEST_F(DShowServerTest, SoundStreamsWhenAnAudioServerIsOpen)
{
    // Without an open audio server the picture plays alone.
    ASSERT_TRUE(video->PlayFile(clip.c_str()));
    Step();
    EXPECT_FALSE(video->GetStream().HasSoundStream());
    video->Stop();

    ks->AddPackage(x_addaudio3package);
    auto* audio = static_cast<xAudioServer3*>(ks->New("xaudioserver3", "/sys/servers/audio"));
    ASSERT_TRUE(audio->Open());
    ASSERT_TRUE(xOsGetAudio()->Open(44100));
    ASSERT_TRUE(video->PlayFile(clip.c_str()));
    for (int i = 0; i < 10; i++) Step();
    EXPECT_TRUE(video->GetStream().HasSoundStream());
    // 0.4 s in, with 0.3 s decoded ahead: 0.7 s of 22050 Hz mono, within a
    // frame of sound.
    EXPECT_NEAR(0.7 * 22050, (double)video->GetStream().GetSoundSamplesQueued(), 22050 / 25 + 1);
    video->Stop();
    xOsGetAudio()->Close();
    audio->Close();
    audio->Release();
}

TEST(AudioStream, QueuedBlocksPlayAndAreReclaimed)
{
    xtest::ScopedEnv drivers("ALSOFT_DRIVERS", "null");
    EXPECT_FALSE(xOsNewAudioStream(1, 22050)) << "no device open";
    ASSERT_TRUE(xOsGetAudio()->Open(22050));
    {
        std::unique_ptr<xOsAudioStream> stream = xOsNewAudioStream(1, 22050);
        ASSERT_TRUE(stream);
        EXPECT_FALSE(xOsNewAudioStream(3, 22050));
        std::vector<int16_t> block(1100, 1000);
        EXPECT_FALSE(stream->Queue(block.data(), 0));
        for (int i = 0; i < 3; i++) ASSERT_TRUE(stream->Queue(block.data(), (int)block.size()));
        EXPECT_EQ(3, stream->GetQueuedBlocks());
        stream->Play();
        EXPECT_TRUE(stream->IsPlaying());
        // 0.15 s of sound plays within a second; the blocks come back.
        for (int i = 0; i < 100 && stream->GetQueuedBlocks() > 0; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(0, stream->GetQueuedBlocks());
        EXPECT_FALSE(stream->IsPlaying());
        // A stream that ran dry plays again with what comes next.
        ASSERT_TRUE(stream->Queue(block.data(), (int)block.size()));
        stream->Play();
        EXPECT_TRUE(stream->IsPlaying());
        // Closing the device under a stream leaves it inert.
        xOsGetAudio()->Close();
        EXPECT_FALSE(stream->IsPlaying());
        EXPECT_FALSE(stream->Queue(block.data(), (int)block.size()));
    }
}

} // namespace

namespace {

class ShippedVideoTest : public DShowServerTest {};

TEST_F(ShippedVideoTest, TheGamesVideosPlayToTheirEnd)
{
    ks->AddPackage(x_addaudio3package);
    auto* audio = static_cast<xAudioServer3*>(ks->New("xaudioserver3", "/sys/servers/audio"));
    ASSERT_TRUE(audio->Open());
    ASSERT_TRUE(xOsGetAudio()->Open(44100));
    struct Case {
        const char* file;
        bool scaled;
        double minSeconds, maxSeconds;
    } cases[] = {
        {"data:avi/tarnholm.avi", false, 4.0, 6.0},
        {"data:avi/quennicklabs.avi", false, 4.0, 6.0},
        {"data:avi/intro.avi", true, 20.0, 40.0},
        {"data:avi/extro.avi", true, 20.0, 40.0},
    };
    ks->GetTimeServer()->LockDeltaT(0.5);
    for (const Case& c : cases) {
        video->SetEnableScaling(c.scaled);
        ASSERT_TRUE(video->PlayFile(c.file)) << c.file;
        EXPECT_EQ(c.scaled ? 0 : 192, video->GetPlacement().x) << c.file;
        EXPECT_EQ(c.scaled ? 768 : 480, video->GetPlacement().h) << c.file;
        double seconds = 0.0;
        bool sound = false;
        while (video->IsPlaying() && seconds < 60.0) {
            Step();
            seconds += 0.5;
            sound = sound || video->GetStream().HasSoundStream();
        }
        EXPECT_FALSE(video->IsPlaying()) << c.file;
        EXPECT_TRUE(sound) << c.file;
        EXPECT_GE(seconds, c.minSeconds) << c.file;
        EXPECT_LE(seconds, c.maxSeconds + 0.5) << c.file;
    }
    // A large step: the whole video is decoded in one frame, which ends it.
    ks->GetTimeServer()->LockDeltaT(100.0);
    ASSERT_TRUE(video->PlayFile("data:avi/intro.avi"));
    Step();
    EXPECT_FALSE(video->IsPlaying());
    xOsGetAudio()->Close();
    audio->Close();
    audio->Release();
}

} // namespace
