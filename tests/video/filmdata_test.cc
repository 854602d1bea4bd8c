//------------------------------------------------------------------------------
//  The shipped intro and outro through the decoder: the game's format, a
//  land that turns from grey-brown to green in the intro and stays green in
//  the outro, and a sound track that is heard (the intro's welcome above its
//  music) without a peak that startles.
//------------------------------------------------------------------------------
#include "platform/video/xosvideo.h"
#include "support/xtestsupport.h"
#include "video/stringreader.h"
#include <cmath>
#include <cstring>

namespace {

// How green a picture is: the mean of green over the mean of red (brown and
// grey stay at or below 1), and its mean saturation (max - min of a pixel), on a 64 x 48 scale.
struct Look {
    double green, saturation;
};

Look LookAt(xOsVideo& v)
{
    std::vector<uint8_t> px(64 * 48 * 4);
    EXPECT_TRUE(v.GetPicture(64, 48, true, px.data(), 64 * 4));
    double r = 0, g = 0, b = 0, sat = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        b += px[i];
        g += px[i + 1];
        r += px[i + 2];
        sat += std::max({px[i], px[i + 1], px[i + 2]}) - std::min({px[i], px[i + 1], px[i + 2]});
    }
    return {g / (r + 1.0), sat / (64 * 48)};
}

// dBFS of the RMS of samples [from, to) seconds, and of the peak.
double RmsDb(const std::vector<int16_t>& s, int rate, double from, double to)
{
    double sum = 0.0;
    size_t a = (size_t)(from * rate), e = std::min(s.size(), (size_t)(to * rate)), n = 0;
    for (size_t i = a; i < e; i++, n++) sum += (double)s[i] * s[i];
    return n && sum > 0 ? 20.0 * std::log10(std::sqrt(sum / n) / 32767.0) : -200.0;
}

TEST(ShippedFilms, TheLandTurnsGreenUnderAHeardSoundTrack)
{
    struct Case {
        const char* file;
        double seconds;
        double early, late;   // picture times compared
        bool turnsGreen;
    } cases[] = {
        {"intro.avi", 26.0, 2.0, 22.0, true},
        {"extro.avi", 22.0, 2.0, 18.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string why;
        auto v = xOsOpenVideo(std::make_unique<xtest::StringReader>(xtest::ReadFile(std::string(X_HOME_DIR) + "/data/avi/" + c.file)),
                              why);
        ASSERT_TRUE(v) << why;
        EXPECT_EQ(640, v->GetWidth());
        EXPECT_EQ(480, v->GetHeight());
        ASSERT_TRUE(v->HasSound());
        ASSERT_EQ(1, v->GetSoundChannels());
        const int rate = v->GetSoundRate();
        EXPECT_EQ(22050, rate);
        std::vector<int16_t> sound, part;
        ASSERT_TRUE(v->Advance(c.early, 0.0));
        const Look early = LookAt(*v);
        v->TakeSound(part);
        sound.insert(sound.end(), part.begin(), part.end());
        ASSERT_TRUE(v->Advance(c.late, 0.0));
        const Look late = LookAt(*v);
        v->Advance(c.seconds + 1.0, 0.0);
        EXPECT_TRUE(v->IsOver(c.seconds + 1.0));
        v->TakeSound(part);
        sound.insert(sound.end(), part.begin(), part.end());
        EXPECT_NEAR(c.seconds, (double)sound.size() / rate, 0.2);

        // Green land at the end of both; the intro starts dull and brownish.
        EXPECT_GT(late.green, 1.1) << late.green;
        if (c.turnsGreen) {
            EXPECT_LT(early.green, 1.0) << early.green;
            EXPECT_GT(late.saturation, early.saturation * 2.0) << early.saturation << " " << late.saturation;
        } else {
            EXPECT_GT(early.green, 1.1) << early.green;
        }

        // Heard all through, nothing past the speech's ceiling (-3 dBFS).
        double peak = 0.0;
        for (int16_t s : sound) peak = std::max(peak, std::fabs((double)s));
        EXPECT_LE(20.0 * std::log10(peak / 32767.0), -2.0);
        for (double t = 1.5; t + 1.0 < c.seconds - 2.5; t += 1.0) {
            EXPECT_GT(RmsDb(sound, rate, t, t + 1.0), -40.0) << "silent at " << t << " s";
        }
        if (c.turnsGreen) {
            // The welcome, from 3 to about 17 s, over the music ducked by
            // 8 dB, stands above the music alone after it.
            EXPECT_GT(RmsDb(sound, rate, 3.5, 16.0), RmsDb(sound, rate, 18.5, 23.5) + 1.0);
        }
    }
}

} // namespace
