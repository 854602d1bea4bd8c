//------------------------------------------------------------------------------
//  The audio player over the sounding back end and the shipped sound table,
//  heard through OpenAL Soft's wave output: frames in the game's order on a
//  locked clock, the written file loud where sounds play and silent where
//  none does.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xtimeserver.h"
#include "audio3/xaudio3package.h"
#include "audio3/xdsoundserver3.h"
#include "audio3/xsound3.h"
#include "gameutil/gameutilpackage.h"
#include "gameutil/audioplayer.h"
#include "resource/xresourcepackage.h"
#include "resource/xresourceserver.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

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
        // The output is chosen when the first device opens, so before it.
        conf = dir.File("alsoft.conf");
        wav = dir.File("out.wav");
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
        start = std::chrono::steady_clock::now();
        player = static_cast<AudioPlayer*>(ks->New("audioplayer", "/game/audioplayer"));
        ASSERT_TRUE(player->Open());
        time = xTimeServer::Instance();
        time->LockDeltaT(0.125);
    }
    void TearDown() override
    {
        unsetenv("ALSOFT_CONF");
        setenv("ALSOFT_DRIVERS", "null", 1);
        ks->SetLogHandler(nullptr);
        KernelTest::TearDown();
    }
    // Seconds since the output opened.
    double Now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
    // One frame in the game's order on the locked clock.
    void Frame()
    {
        time->Trigger();
        const double t = time->GetTime();
        ASSERT_TRUE(server->BeginScene(t));
        server->UpdateListener(listener);
        player->SetTime(t);
        player->Trigger();
        server->EndScene();
    }
    // Frames every 0.125 s of real time until `until` seconds since the
    // output opened.
    void RealFrames(double until)
    {
        for (double next = Now(); next < until; next += 0.125) {
            const double wait = next - Now();
            if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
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

    xtest::TempDir dir;
    xtest::CaptureLog log;
    std::string conf, wav;
    xRoot* rs = nullptr;
    xAudioServer3* server = nullptr;
    AudioPlayer* player = nullptr;
    xTimeServer* time = nullptr;
    xAudioListener listener;
    std::chrono::steady_clock::time_point start;
};

TEST_F(AudioPlayerWaveTest, TheGameSoundsAreHeardWhenTheyPlay)
{
    RealFrames(0.5);
    xtest::Call(player, "start").S("BuildRoad").Run();
    const double requested = Now();
    xSound3* road = player->FindSound("BuildRoad");
    EXPECT_FALSE(road->IsPlaying());   // from the next Trigger only
    Frame();
    EXPECT_TRUE(road->IsPlaying());
    RealFrames(2.0);
    xtest::Call(player, "startfile").S("sound:speech/neuesspiel.wav").Run();
    const double speech = Now();
    RealFrames(speech + 3.0);
    EXPECT_EQ(1, player->GetNumFileSounds());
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
    // The output mixes a little ahead of the clock: boundaries keep 0.1 s.
    silent(0.0, requested - 0.1);
    // The levels follow the table's volumes: BuildRoad 90 % (half the
    // amplitude), the speech at full, Song1 70 % (an eighth), on top of the
    // loudness scheme of the files (effects -24 dBFS, speech -20, music -26,
    // the song beginning softly).
    loud(requested, requested + 0.5, 500.0);       // BuildRoad, 0.6 s fading out
    silent(requested + 0.9, speech - 0.1);
    loud(speech, speech + 1.7, 2000.0);            // the speech: 3.3 s with a pause
    loud(speech + 2.2, speech + 3.2, 2000.0);
    silent(speech + 3.8, songStart - 0.1);               // then nothing until Song1
    loud(songStart + 0.1, stopped - 0.1, 60.0);    // Song1, restarted on its schedule
    silent(stopped + 0.3, stopped + 0.7);
}

} // namespace
