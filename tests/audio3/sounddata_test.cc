// The shipped sound table against the shipped sound files.
#include "audio3/audiofixture.h"
#include "audio3/dsutil.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

// Splits on commas only, with no quote handling. getline yields no empty last cell, so "a,b,"
// gives two cells, not three.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ',')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// A CSV file with quoted cells (doubled quotes, separators and line breaks
// inside quotes), as the event table needs.
std::vector<std::vector<std::string>> ReadQuotedCsv(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Drops a UTF-8 byte order mark at the start.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    // Starts with one open row so the first cell has a row to go into.
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote adds one literal quote and a lone quote ends the
            // quoting.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') cell += text[++i];
            else if (c == '"') quoted = false;
            else cell += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(cell);
            cell.clear();
        } else if (c == '\n') {
            rows.back().push_back(cell);
            cell.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            cell += c;
        }
    }
    // Keeps the last cell when the text doesn't end in a newline. For "a,b\n" the row after the
    // newline is empty, so nothing is added and the row is removed.
    if (!cell.empty() || !rows.back().empty()) rows.back().push_back(cell);
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

std::string Trim(const std::string& s)
{
    // Strips spaces, tabs, line breaks and double quotes at both ends; text made only of these
    // gives an empty string.
    size_t b = s.find_first_not_of(" \t\r\n\""), e = s.find_last_not_of(" \t\r\n\"");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Every voice-over the event table names: the three voice-over columns and
// the "audio=" statements of the action columns.
std::set<std::string> EventVoiceovers()
{
    auto rows = ReadQuotedCsv(std::string(X_HOME_DIR) + "/content/tables/eventsdata.csv");
    std::set<std::string> names;
    if (rows.empty()) return names;
    const auto& header = rows[0];
    std::vector<size_t> voice, action;
    for (size_t c = 0; c < header.size(); c++) {
        const std::string& h = header[c];
        // Columns are found by header name, so their order in the file doesn't matter.
        if (h == "Vorher Voiceover" || h == "Danach Positiv Voiceover" || h == "Danach Negativ Voiceover")
            voice.push_back(c);
        if (h == "Preactions" || h == "Positive Effects" || h == "Negative Effects") action.push_back(c);
    }
    // Exactly three voice-over and three action columns must match.
    EXPECT_EQ(3u, voice.size());
    EXPECT_EQ(3u, action.size());
    for (size_t r = 1; r < rows.size(); r++) {
        const auto& row = rows[r];
        for (size_t c : voice)
            if (c < row.size() && !Trim(row[c]).empty()) names.insert(Trim(row[c]));
        for (size_t c : action) {
            if (c >= row.size()) continue;
            std::stringstream ss(row[c]);
            std::string statement;
            // Action cells are split on ';'. A statement whose trimmed key is audio adds its
            // trimmed value, so " audio = x " adds x.
            while (std::getline(ss, statement, ';')) {
                size_t eq = statement.find('=');
                if (eq != std::string::npos && Trim(statement.substr(0, eq)) == "audio")
                    names.insert(Trim(statement.substr(eq + 1)));
            }
        }
    }
    return names;
}

// Loudness as the content generators measure it: the RMS of the 50 ms
// windows above -50 dBFS, and the peak, both in dBFS.
struct Loudness {
    // activeSum is the sum of squares over active windows, active their sample count, and peak the
    // largest magnitude seen.
    double activeSum = 0.0, peak = 0.0;
    long active = 0;
    std::vector<double> window;
    size_t windowSize;
    // A window is a twentieth of the given rate: 22050 gives 1102 samples.
    explicit Loudness(unsigned rate) : windowSize(rate / 20) {}
    void Add(const char* bytes, int n)
    {
        // Reads n bytes as 16-bit samples; an odd last byte is ignored.
        const auto* s = reinterpret_cast<const int16_t*>(bytes);
        for (int i = 0; i < n / 2; i++) {
            double x = s[i] / 32767.0;
            peak = std::max(peak, std::fabs(x));
            window.push_back(x);
            if (window.size() == windowSize) Flush();
        }
    }
    void Flush()
    {
        double sum = 0.0;
        for (double x : window) sum += x * x;
        // -50 dBFS is an RMS of about 0.00316. Quieter windows, and an empty one, add to neither
        // total.
        if (!window.empty() && std::sqrt(sum / window.size()) > std::pow(10.0, -50.0 / 20.0)) {
            // Summing squares rather than window RMS values weighs every active sample equally in
            // the final RMS.
            activeSum += sum;
            active += (long)window.size();
        }
        window.clear();
    }
    // -200 dB stands for no signal, in place of negative infinity.
    static double Db(double x) { return x > 0.0 ? 20.0 * std::log10(x) : -200.0; }
    double RmsDb()
    {
        // Measures the partial last window too, so trailing samples count.
        Flush();
        return active ? Db(std::sqrt(activeSum / active)) : -200.0;
    }
    double PeakDb() const { return Db(peak); }
};

// The loudness scheme of content/README.md: per kind the target loudness and
// the peak ceiling. Vorbis and IMA ADPCM move both a little.
struct Scheme {
    double target, ceiling;
};
// Target RMS and peak ceiling in dBFS for each kind named in the table.
const std::map<std::string, Scheme> kScheme = {
    {"speech", {-20.0, -3.0}}, {"effect", {-24.0, -6.0}}, {"music", {-26.0, -8.0}}};

void ExpectInScheme(const std::string& kind, Loudness& l)
{
    const Scheme& s = kScheme.at(kind);
    double rms = l.RmsDb();
    // One dB of slack is allowed over both the ceiling and the target.
    EXPECT_LE(l.PeakDb(), s.ceiling + 1.0) << kind << ": peaks above the ceiling startle";
    EXPECT_LE(rms, s.target + 1.0) << kind;
    // Peak-limited sounds may stay a little under their target, never far.
    EXPECT_GE(rms, s.target - 6.0) << kind << ": too quiet, or silent";
}

class SoundData : public AudioTest {};

TEST_F(SoundData, EveryRowNamesAFileThatDecodesAsItsFlagsSay)
{
    // Makes "sound:" paths resolve to data/sounds under the home directory.
    ASSERT_TRUE(fs->SetAssign("sound", (std::string(X_HOME_DIR) + "/data/sounds/").c_str()));
    auto rows = ReadCsv(std::string(X_HOME_DIR) + "/content/tables/sound.csv");
    ASSERT_GT(rows.size(), 1u);
    const std::vector<std::string> header = rows[0];
    ASSERT_EQ("Name", header[0]);
    ASSERT_EQ("File", header[11]);
    std::set<std::string> names;
    for (size_t r = 1; r < rows.size(); r++) {
        const auto& row = rows[r];
        // Every row must have 12 cells. Since ReadCsv drops an empty last cell, an empty File
        // column fails here.
        ASSERT_EQ(12u, row.size()) << r;
        SCOPED_TRACE(row[0]);
        names.insert(row[0]);
        // Columns 1 and 2 hold "ja" for ambient and for streamed rows.
        bool ambient = row[1] == "ja", stream = row[2] == "ja";
        EXPECT_TRUE(row[6] == "effect" || row[6] == "music");
        std::string file = "sound:" + row[11];
        bool ogg = file.size() > 4 && file.substr(file.size() - 4) == ".ogg";
        EXPECT_TRUE(!ogg || stream) << "Ogg only on streamed rows";
        const xWaveFormat* f;
        std::vector<char> buf(32768);
        long total = 0;
        int n;
        std::unique_ptr<Loudness> loudness;
        if (ogg) {
            COggFile o;
            ASSERT_EQ(xSoundResult::Ok, o.OpenFile(file.c_str(), CWaveFile2::READ));
            f = o.GetFormat();
            // Only ambient sounds may be stereo.
            if (!ambient) { EXPECT_EQ(1, f->channels); }
            // Samples are interleaved, so the rate times the channel count keeps each window at 50
            // ms.
            loudness = std::make_unique<Loudness>(f->samplesPerSec * f->channels);
            while ((n = o.Read(buf.data(), 32768)) > 0) {
                total += n;
                loudness->Add(buf.data(), n);
            }
            EXPECT_TRUE(o.IsEndOfData());
            // For Song1, column 9 must match the decoded length in seconds, bytes over the byte
            // rate, within one second.
            if (row[0] == "Song1") { EXPECT_NEAR(std::stod(row[9]), (double)total / f->avgBytesPerSec, 1.0); }
        } else {
            CWaveFile2 w;
            ASSERT_EQ(xSoundResult::Ok, w.Open(file.c_str(), CWaveFile2::READ)) << w.GetError();
            // The coding is checked on the input format, and the rate and channels on the decoded
            // format.
            EXPECT_EQ(X_WAVE_PCM, w.GetInputFormat().formatTag);
            EXPECT_EQ(16, w.GetInputFormat().bitsPerSample);
            EXPECT_EQ(22050u, w.GetFormat()->samplesPerSec);
            if (!ambient) { EXPECT_EQ(1, w.GetFormat()->channels); }
            loudness = std::make_unique<Loudness>(w.GetFormat()->samplesPerSec * w.GetFormat()->channels);
            while ((n = w.Read(buf.data(), 32768)) > 0) {
                total += n;
                loudness->Add(buf.data(), n);
            }
            // At least GetSize bytes must decode, and the reader must then be at the end of its
            // data.
            EXPECT_GE(total, w.GetSize());
            EXPECT_TRUE(w.IsEndOfData());
        }
        EXPECT_GT(total, 0);
        ExpectInScheme(row[6], *loudness);
    }
    for (const char* name : {"MainTheme", "Ambient1", "Song1", "BuildRoad", "BuildTrack", "BuildingProfit",
                             "BuildingTask", "Message", "Mail", "Attention", "TestEffect", "ProductBread",
                             "ProductCheese", "ProductCow", "ProductFruit", "ProductGrain", "ProductHerbs",
                             "ProductMedicine", "ProductSausage", "ProductSwine"})
        EXPECT_TRUE(names.count(name)) << name;
    auto visuals = ReadCsv(std::string(X_HOME_DIR) + "/content/tables/productvisuals.csv");
    // Rows from index 2 on are read. A non-empty column 8 must name a sound in the table.
    for (size_t r = 2; r < visuals.size(); r++)
        if (visuals[r].size() > 8 && !visuals[r][8].empty()) { EXPECT_TRUE(names.count(visuals[r][8])) << visuals[r][8]; }
}

TEST_F(SoundData, EveryVoiceoverIsSpokenImaAdpcmThatDecodesToItsEnd)
{
    ASSERT_TRUE(fs->SetAssign("sound", (std::string(X_HOME_DIR) + "/data/sounds/").c_str()));
    std::set<std::string> names = EventVoiceovers();
    ASSERT_FALSE(names.empty());
    // The new-game voice-over is checked alongside the names from the event table.
    names.insert("speech/neuesspiel");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string file = "sound:" + name + ".wav";
        CWaveFile2 w;
        ASSERT_EQ(xSoundResult::Ok, w.Open(file.c_str(), CWaveFile2::READ)) << w.GetError();
        EXPECT_EQ(X_WAVE_IMAADPCM, w.GetInputFormat().formatTag);
        EXPECT_EQ(1, w.GetFormat()->channels);
        EXPECT_TRUE(w.GetFormat()->samplesPerSec == 22050u || w.GetFormat()->samplesPerSec == 11025u);
        std::vector<char> buf(32768);
        long total = 0;
        int n, peak = 0;
        Loudness loudness(w.GetFormat()->samplesPerSec);
        while ((n = w.Read(buf.data(), 32768)) > 0) {
            total += n;
            loudness.Add(buf.data(), n);
            const auto* s = reinterpret_cast<const int16_t*>(buf.data());
            // The raw peak is kept apart from Loudness for the 4000 floor below.
            for (int i = 0; i < n / 2; i++) peak = std::max(peak, std::abs((int)s[i]));
        }
        EXPECT_GE(total, w.GetSize());
        EXPECT_TRUE(w.IsEndOfData());
        // At least half a second, and not the silent placeholder.
        EXPECT_GT(w.GetSize(), (long)w.GetFormat()->avgBytesPerSec / 2);
        EXPECT_GT(peak, 4000);
        // Speech all through, not one loud click: the active part is long
        // and at the speech level.
        EXPECT_GT(loudness.active, (long)w.GetFormat()->samplesPerSec / 2);
        ExpectInScheme("speech", loudness);
    }
}

} // namespace
