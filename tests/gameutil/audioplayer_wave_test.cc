//------------------------------------------------------------------------------
//  The audio player over the sounding back end and the shipped sound table,
//  heard through OpenAL Soft's wave output: frames in the game's order on a
//  locked clock, the written file loud where sounds play and silent where
//  none does.
//
//  Times are read from the output's own clock (what it has mixed and
//  written), not from the wall clock: on a busy machine the mixer falls
//  behind and catches up, and a wall-clock time would not say where in the
//  file a sound begins.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xtimeserver.h"
#include "audio3/xaudio3package.h"
#include "audio3/xdsoundserver3.h"
#include "audio3/xsound3.h"
#include "audio3/xdsound3.h"
#include "audio3/xdsoundresource.h"
#include "audio3/dsutil.h"
#include "platform/audio/xosaudio.h"
#include "gameutil/gameutilpackage.h"
#include "gameutil/audioplayer.h"
#include "resource/xresourcepackage.h"
#include "resource/xresourceserver.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <AL/alc.h>
#include <AL/alext.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// RMS of both channels of each 50 ms window of a 16-bit stereo wave file.
std::vector<double> Windows(const std::string& bytes)
{
    std::vector<double> w;
    const size_t data = bytes.find("data");
    if (data == std::string::npos || bytes.size() < 44) return w;
    const uint32_t rate = (uint8_t)bytes[24] | ((uint8_t)bytes[25] << 8) | ((uint8_t)bytes[26] << 16);
    const size_t perWindow = rate / 20 * 2;
    const unsigned char* p = (const unsigned char*)bytes.data() + data + 8;
    const size_t samples = (bytes.size() - data - 8) / 2;
    for (size_t s = 0; s + perWindow <= samples; s += perWindow) {
        double sum = 0.0;
        for (size_t i = s; i < s + perWindow; i++) {
            const double v = (int16_t)(uint16_t)(p[2 * i] | (p[2 * i + 1] << 8));
            sum += v * v;
        }
        w.push_back(std::sqrt(sum / perWindow));
    }
    return w;
}

class AudioPlayerWaveTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        // OpenAL Soft reads its configuration once, when the program's first
        // device opens: every test of the suite writes the same file.
        conf = suiteDir->File("alsoft.conf");
        wav = suiteDir->File("out.wav");
        xtest::WriteFile(conf, "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\n[wave]\nfile = " +
                                   wav + "\n");
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        ks->SetLogHandler(&log);
        x_addresourcepackage(ks);
        x_addaudio3package(ks);
        ks->AddPackage(x_addgameutilpackage);
        xFileServer2* fs = xFileServer2::Instance();
        ASSERT_TRUE(fs->SetAssign("data", (std::string(X_HOME_DIR) + "/data/").c_str()));
        ASSERT_TRUE(fs->SetAssign("sound", (std::string(X_HOME_DIR) + "/data/sounds/").c_str()));
        rs = ks->New("xresourceserver", "/sys/servers/resource");
        server = static_cast<xAudioServer3*>(ks->New("xdsoundserver3", "/sys/servers/audio"));
        ASSERT_TRUE(server->Open());
        ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
        ASSERT_TRUE(device && alcIsExtensionPresent(device, "ALC_SOFT_device_clock"));
        getClock = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
        ASSERT_TRUE(getClock);
        player = static_cast<AudioPlayer*>(ks->New("audioplayer", "/game/audioplayer"));
        ASSERT_TRUE(player->Open());
        time = xTimeServer::Instance();
        time->LockDeltaT(0.125);
    }
    static void SetUpTestSuite() { suiteDir = new xtest::TempDir; }
    static void TearDownTestSuite()
    {
        delete suiteDir;
        suiteDir = nullptr;
    }
    void TearDown() override
    {
        unsetenv("ALSOFT_CONF");
        setenv("ALSOFT_DRIVERS", "null", 1);
        ks->SetLogHandler(nullptr);
        KernelTest::TearDown();
    }
    // Seconds of sound the output has mixed and written since it opened:
    // where in the file a sound started now would begin.
    double Now() const
    {
        ALCint64SOFT ns = 0;
        getClock(alcGetContextsDevice(alcGetCurrentContext()), ALC_DEVICE_CLOCK_SOFT, 1, &ns);
        return (double)ns * 1e-9;
    }
    // One frame in the game's order on the locked clock; `inside` runs
    // between the player's trigger and the scene's end, where a slow frame
    // spends its time.
    void Frame(const std::function<void()>& inside = nullptr)
    {
        time->Trigger();
        const double t = time->GetTime();
        ASSERT_TRUE(server->BeginScene(t));
        server->UpdateListener(listener);
        player->SetTime(t);
        player->Trigger();
        if (inside) inside();
        server->EndScene();
    }
    // Frames every 0.125 s of the output's time until `until`, as the
    // game's frames come at the pace of the sound it hears.
    void RealFrames(double until)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (double next = Now(); next < until; next += 0.125) {
            while (Now() < next) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the output stopped at " << Now() << " s";
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            Frame();
        }
    }
    // Frames as fast as they go until Song1 is requested; the game time of
    // that step.
    double FramesUntilSong1IsRequested(double limit)
    {
        const int song = player->FindSoundIndex("Song1");
        while (time->GetTime() < limit) {
            Frame();
            if (player->IsStartRequested(song)) return time->GetTime();
        }
        return -1.0;
    }

    // Loud and silent windows of the written file.
    void ExpectLoud(const std::vector<double>& w, double from, double to, double peak)
    {
        double sum = 0.0, most = 0.0;
        int n = 0;
        for (int i = (int)std::ceil(from * 20); i < (int)std::floor(to * 20) && i < (int)w.size(); i++, n++) {
            sum += w[i];
            most = std::max(most, w[i]);
        }
        ASSERT_GT(n, 0) << from << " to " << to << " s";
        EXPECT_GT(most, peak) << from << " to " << to << " s";
        EXPECT_GT(sum / n, peak / 4) << from << " to " << to << " s";
    }

    static xtest::TempDir* suiteDir;
    xtest::CaptureLog log;
    std::string conf, wav;
    xRoot* rs = nullptr;
    xAudioServer3* server = nullptr;
    AudioPlayer* player = nullptr;
    xTimeServer* time = nullptr;
    xAudioListener listener;
    LPALCGETINTEGER64VSOFT getClock = nullptr;
};

TEST_F(AudioPlayerWaveTest, TheGameSoundsAreHeardWhenTheyPlay)
{
    // A sound begins in the file between the output's time before the
    // frame that starts it and one mixing step after that frame.
    RealFrames(0.5);
    const double requested = Now();
    xtest::Call(player, "start").S("BuildRoad").Run();
    xSound3* road = player->FindSound("BuildRoad");
    EXPECT_FALSE(road->IsPlaying());   // from the next Trigger only
    Frame();
    EXPECT_TRUE(road->IsPlaying());
    const double roadStart = Now();
    RealFrames(2.0);
    const double speechRequested = Now();
    xtest::Call(player, "startfile").S("sound:speech/neuesspiel.wav").Run();
    Frame();
    const double speech = Now();
    RealFrames(speech + 2.5);
    EXPECT_EQ(1, player->GetNumFileSounds());   // kept while it plays (3.3 s)
    RealFrames(speech + 5.0);
    EXPECT_EQ(0, player->GetNumFileSounds());   // it ended and left

    // The scheduler from time 0: the step after the first one past 5 s
    // requests Song1, the next Trigger starts it.
    time->SetTime(0.0);
    player->SetTime(0.0);
    player->SetMusicEnabled(true);
    player->SetSchedulerEnabled(true);
    x_srand(99);
    const int pause = x_rand() % 40 + 40;
    x_srand(99);
    EXPECT_EQ(5.25, FramesUntilSong1IsRequested(10.0));
    xSound3* song = player->FindSound("Song1");
    EXPECT_FALSE(song->IsPlaying());
    const double songStart = Now();
    RealFrames(songStart + 1.0);
    EXPECT_TRUE(song->IsPlaying());
    // Again after its play time and the pause.
    const double next = player->GetNextSongTime();
    EXPECT_EQ(5.25 + pause + 180.0, next);
    EXPECT_EQ(next + 0.25, FramesUntilSong1IsRequested(400.0));
    Frame();
    EXPECT_TRUE(song->IsPlaying());
    player->StopAll();
    Frame();
    EXPECT_FALSE(song->IsPlaying());
    const double stopped = Now();
    RealFrames(stopped + 1.0);
    player->Close();
    server->Close();

    const std::vector<double> w = Windows(xtest::ReadFile(wav));
    ASSERT_GT(w.size(), (size_t)((stopped + 0.7) * 20));
    // Loud: sound in most windows (speech has pauses, effects fade);
    // silent: nothing at all.
    auto loud = [&](double from, double to, double peak) {
        double sum = 0.0, most = 0.0;
        int n = 0;
        for (int i = (int)std::ceil(from * 20); i < (int)std::floor(to * 20); i++, n++) {
            sum += w[i];
            most = std::max(most, w[i]);
        }
        ASSERT_GT(n, 0);
        EXPECT_GT(most, peak) << from << " to " << to << " s";
        EXPECT_GT(sum / n, peak / 4) << from << " to " << to << " s";
    };
    auto silent = [&](double from, double to) {
        for (int i = (int)std::ceil(from * 20); i < (int)std::floor(to * 20); i++) {
            EXPECT_LT(w[i], 10.0) << "window at " << i * 0.05 << " s";
        }
    };
    // Boundaries keep 0.1 s for the mixing steps.
    silent(0.0, requested - 0.1);
    // The levels follow the table's volumes: BuildRoad 90 % (half the
    // amplitude), the speech at full, Song1 70 % (an eighth), on top of the
    // loudness scheme of the files (effects -24 dBFS, speech -20, music -26,
    // the song beginning softly).
    loud(roadStart, roadStart + 0.5, 500.0);       // BuildRoad, 0.6 s fading out
    silent(roadStart + 0.9, speechRequested - 0.1);
    loud(speech, speech + 1.7, 2000.0);            // the speech: 3.3 s with a pause
    loud(speech + 2.2, speech + 3.2, 2000.0);
    silent(speech + 3.8, songStart - 0.1);               // then nothing until Song1
    loud(songStart + 0.1, stopped - 0.1, 60.0);    // Song1, restarted on its schedule
    silent(stopped + 0.3, stopped + 0.7);
}

xtest::TempDir* AudioPlayerWaveTest::suiteDir = nullptr;

// Ends the test program when a frame does not come back: a hung refill
// fails the test instead of holding up the whole run.
class Watchdog {
public:
    explicit Watchdog(int seconds)
        : thread([this, seconds] {
              std::unique_lock<std::mutex> lock(this->mutex);
              if (!this->done.wait_for(lock, std::chrono::seconds(seconds), [this] { return this->finished; })) {
                  fprintf(stderr, "the frame did not return within %d s\n", seconds);
                  _exit(3);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(this->mutex);
            this->finished = true;
        }
        this->done.notify_one();
        this->thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread thread;
};

TEST_F(AudioPlayerWaveTest, AFrameThatStallsLongerThanTheStreamRingLeavesTheAmbiencePlaying)
{
    // The ambience streams from a ring of about 3 s. A frame that stops the
    // main thread longer than that (a slow machine, a debugger) lets the
    // source run dry; the next refill must come back and start it again
    // with the data that follows, and the stream goes on for good.
    RealFrames(0.3);
    player->StartSound("Ambient1");
    Frame();
    xSound3* ambience = player->FindSound("Ambient1");
    ASSERT_TRUE(ambience->IsPlaying());
    RealFrames(Now() + 1.5);
    const uint32_t source =
        static_cast<xDSound3*>(ambience)->GetSoundResource()->GetStreamingSound()->GetBuffer(0);
    const size_t opened = log.text.size();
    bool ranDry = false;
    double stallEnd = 0.0;
    {
        Watchdog watchdog(30);
        Frame([&] {
            const double from = Now();
            while (Now() < from + 3.5) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ranDry = !xOsGetAudio()->IsPlaying(source);
        });
        stallEnd = Now();
    }
    EXPECT_TRUE(ranDry);
    EXPECT_TRUE(xOsGetAudio()->IsPlaying(source));
    EXPECT_TRUE(ambience->IsPlaying());
    // It plays on, and its file is not read again from its start before
    // the 20 s of the file have played.
    RealFrames(stallEnd + 2.0);
    EXPECT_TRUE(xOsGetAudio()->IsPlaying(source));
    EXPECT_EQ(std::string::npos, log.text.find("Bitstream is", opened));
    const double end = Now();
    player->StopAll();
    Frame();
    player->Close();
    server->Close();

    const std::vector<double> w = Windows(xtest::ReadFile(wav));
    ExpectLoud(w, stallEnd + 0.3, end - 0.2, 40.0);
}

} // namespace
