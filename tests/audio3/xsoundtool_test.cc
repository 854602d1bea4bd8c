#include "audio3/audiofixture.h"
#include "support/xtestprocess.h"
#include <cmath>
#include <cstdlib>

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

// Runs "play" with OpenAL Soft's wave output into a file of the temp
// folder; returns the loudness (RMS of both channels) of each 50 ms window
// of what was written from the first sound heard on (from the start of the
// file when nothing is heard), and the tool's printout in out.
//
// The windows start at the sound because the output's clock is not the
// tool's: the wave output writes in real time from when the device opens,
// and on a busy machine the tool's first frame, the mixer and the close of
// the device may each come late by a good part of a second. What is written
// between a start and a stop is exact, so the sound is measured from where
// it starts in the file; the runs last well beyond what is checked, so a
// late close does not cut it.
std::vector<double> PlayToWave(const std::vector<std::string>& args, std::string* out)
{
    xtest::TempDir dir;
    const std::string conf = dir.File("alsoft.conf");
    const std::string wav = dir.File("out.wav");
    xtest::WriteFile(conf, "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\n[wave]\nfile = " + wav + "\n");
    std::vector<std::string> argv = {Tool, "play"};
    argv.insert(argv.end(), args.begin(), args.end());
    xtest::RunOptions options;
    options.env = {"ALSOFT_CONF=" + conf, "ALSOFT_DRIVERS=wave"};
    xtest::RunResult r = xtest::Run(argv, options);
    EXPECT_EQ(0, r.status) << r.err;
    *out = r.out;
    const std::string bytes = xtest::ReadFile(wav);
    std::vector<double> windows;
    const size_t data = bytes.find("data");
    if (data == std::string::npos || bytes.size() < 44) {
        ADD_FAILURE() << "no wave output";
        return windows;
    }
    // Stereo 16-bit at the output's rate (22050, from the fmt chunk).
    const uint32_t rate = (uint8_t)bytes[24] | ((uint8_t)bytes[25] << 8) | ((uint8_t)bytes[26] << 16);
    EXPECT_EQ(22050u, rate);
    const std::vector<int16_t> s = Samples(bytes.substr(data + 8));
    // Silence is written as zeros with at most a little dither.
    size_t first = 0;
    while (first < s.size() && std::abs((int)s[first]) <= 100) first++;
    if (first == s.size()) first = 0;
    first &= ~(size_t)1;
    const size_t perWindow = rate / 20 * 2;
    for (size_t w = first; w + perWindow <= s.size(); w += perWindow) {
        double sum = 0.0;
        for (size_t i = w; i < w + perWindow; i++) sum += (double)s[i] * s[i];
        windows.push_back(std::sqrt(sum / perWindow));
    }
    return windows;
}

// Expects every 50 ms window from..to (seconds) loud or silent.
void ExpectWindows(const std::vector<double>& w, double from, double to, bool loud)
{
    for (int i = (int)std::lround(from * 20); i < (int)std::lround(to * 20) && i < (int)w.size(); i++) {
        if (loud) {
            EXPECT_GT(w[i], 2000.0) << "window at " << i * 0.05 << " s";
        } else {
            EXPECT_LT(w[i], 10.0) << "window at " << i * 0.05 << " s";
        }
    }
}

// The "playing" column of the printout, one value per 100 ms.
std::string PlayingColumn(const std::string& out)
{
    std::string column;
    for (size_t at = out.find("playing "); at != std::string::npos; at = out.find("playing ", at + 1))
        column += out[at + 8];
    return column;
}

std::string Tone(double seconds)
{
    std::string data;
    for (int i = 0; i < (int)(seconds * 22050); i++) data += Le16((int)(16000 * std::sin(i * 0.06)));
    return Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 44100, 2, 16)) + Chunk("data", data));
}

TEST(SoundTool, PlaysThroughTheAudioServerAsTheGameDoes)
{
    xtest::TempDir dir;
    const std::string effect = dir.File("effect.wav");
    xtest::WriteFile(effect, Tone(0.5));
    const std::string song = dir.File("song.ogg");
    xtest::WriteFile(song, EncodeOgg(1, 22050, 6615, [](int i, int) { return 0.5f * (float)std::sin(i * 0.06); }));
    std::string out;

    // An effect: loud for its 0.5 s, then silent; playing from the frame
    // that starts it until it has ended, then no longer.
    std::vector<double> w = PlayToWave({effect, "--seconds", "2"}, &out);
    ASSERT_GE(w.size(), 18u);
    ExpectWindows(w, 0.0, 0.5, true);
    ExpectWindows(w, 0.55, 0.9, false);
    EXPECT_EQ(0u, out.find("t 0.0 playing 1\n")) << out;
    const std::string playing = PlayingColumn(out);
    EXPECT_EQ(21u, playing.size()) << out;
    EXPECT_EQ(playing.find_last_of('1') + 1, playing.find('0')) << out;   // 1…1 0…0
    EXPECT_EQ('0', playing.back()) << out;
    const double plain = w[4] + w[5] + w[6];

    // Positional beyond its maximum distance: it plays, and nothing is heard.
    w = PlayToWave({effect, "--seconds", "1", "--at", "0,0,300", "--maxdist", "100", "--loop"}, &out);
    ASSERT_GE(w.size(), 10u);
    ExpectWindows(w, 0.0, 1.0, false);
    EXPECT_NE(std::string::npos, out.find("t 0.8 playing 1\n")) << out;

    // Within its reach it is heard, fainter with distance.
    w = PlayToWave({effect, "--seconds", "1.2", "--at", "0,0,20", "--maxdist", "100"}, &out);
    ASSERT_GE(w.size(), 10u);
    ExpectWindows(w, 0.0, 0.5, true);
    EXPECT_LT(w[4] + w[5] + w[6], 0.8 * plain);

    // A looping Ogg stream of 0.3 s, stopped at 2 s: heard without a gap
    // over its loop joins (at least two of them, whatever the output's
    // delays), then silent to the end.
    w = PlayToWave({song, "--stream", "--loop", "--category", "music", "--seconds", "3", "--stop", "2"}, &out);
    size_t heard = 1;
    while (heard < w.size() && w[heard] > 2000.0) heard++;
    std::string levels;
    for (double v : w) levels += std::to_string((int)v) + " ";
    EXPECT_GE(heard * 0.05, 0.65) << "heard until " << heard * 0.05 << " s: " << levels << "\n" << out;
    ASSERT_GE(w.size(), heard + 8) << "heard until " << heard * 0.05 << " s";
    ExpectWindows(w, (heard + 1) * 0.05, w.size() * 0.05, false);
    EXPECT_NE(std::string::npos, out.find("t 1.9 playing 1\n")) << out;
    EXPECT_NE(std::string::npos, out.find("t 2.0 playing 0\n")) << out;
}

TEST(SoundTool, PlayRefusesWrongArgumentsAndMissingFiles)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"x.wav", "--volume"}, {"x.wav", "--category", "Music"}, {"x.wav", "--at", "1,2"},
             {"x.wav", "--seconds", "-1"}, {"x.wav", "--bogus"}}) {
        std::vector<std::string> argv = {Tool, "play"};
        argv.insert(argv.end(), args.begin(), args.end());
        EXPECT_EQ(2, xtest::Run(argv).status) << args.back();
    }
    xtest::RunResult r = xtest::Run({Tool, "play", "/nonexistent/x.wav"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("cannot be read")) << r.err;
}

} // namespace
