// The shipped sound table against the shipped sound files.
#include "audio3/audiofixture.h"
#include "audio3/dsutil.h"
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace {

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
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (quoted) {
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
    if (!cell.empty() || !rows.back().empty()) rows.back().push_back(cell);
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

std::string Trim(const std::string& s)
{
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
        if (h == "Vorher Voiceover" || h == "Danach Positiv Voiceover" || h == "Danach Negativ Voiceover")
            voice.push_back(c);
        if (h == "Preactions" || h == "Positive Effects" || h == "Negative Effects") action.push_back(c);
    }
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
            while (std::getline(ss, statement, ';')) {
                size_t eq = statement.find('=');
                if (eq != std::string::npos && Trim(statement.substr(0, eq)) == "audio")
                    names.insert(Trim(statement.substr(eq + 1)));
            }
        }
    }
    return names;
}

class SoundData : public AudioTest {};

TEST_F(SoundData, EveryRowNamesAFileThatDecodesAsItsFlagsSay)
{
    ASSERT_TRUE(fs->SetAssign("sound", (std::string(X_HOME_DIR) + "/data/sounds/").c_str()));
    auto rows = ReadCsv(std::string(X_HOME_DIR) + "/content/tables/sound.csv");
    ASSERT_GT(rows.size(), 1u);
    const std::vector<std::string> header = rows[0];
    ASSERT_EQ("Name", header[0]);
    ASSERT_EQ("File", header[11]);
    std::set<std::string> names;
    for (size_t r = 1; r < rows.size(); r++) {
        const auto& row = rows[r];
        ASSERT_EQ(12u, row.size()) << r;
        SCOPED_TRACE(row[0]);
        names.insert(row[0]);
        bool ambient = row[1] == "ja", stream = row[2] == "ja";
        EXPECT_TRUE(row[6] == "effect" || row[6] == "music");
        std::string file = "sound:" + row[11];
        bool ogg = file.size() > 4 && file.substr(file.size() - 4) == ".ogg";
        EXPECT_TRUE(!ogg || stream) << "Ogg only on streamed rows";
        const xWaveFormat* f;
        std::vector<char> buf(32768);
        long total = 0;
        int n;
        if (ogg) {
            COggFile o;
            ASSERT_EQ(xSoundResult::Ok, o.OpenFile(file.c_str(), CWaveFile2::READ));
            f = o.GetFormat();
            if (!ambient) { EXPECT_EQ(1, f->channels); }
            while ((n = o.Read(buf.data(), 32768)) > 0) total += n;
            EXPECT_TRUE(o.IsEndOfData());
            if (row[0] == "Song1") { EXPECT_NEAR(std::stod(row[9]), (double)total / f->avgBytesPerSec, 1.0); }
        } else {
            CWaveFile2 w;
            ASSERT_EQ(xSoundResult::Ok, w.Open(file.c_str(), CWaveFile2::READ)) << w.GetError();
            EXPECT_EQ(X_WAVE_PCM, w.GetInputFormat().formatTag);
            EXPECT_EQ(16, w.GetInputFormat().bitsPerSample);
            EXPECT_EQ(22050u, w.GetFormat()->samplesPerSec);
            if (!ambient) { EXPECT_EQ(1, w.GetFormat()->channels); }
            while ((n = w.Read(buf.data(), 32768)) > 0) total += n;
            EXPECT_GE(total, w.GetSize());
            EXPECT_TRUE(w.IsEndOfData());
        }
        EXPECT_GT(total, 0);
    }
    for (const char* name : {"MainTheme", "Ambient1", "Song1", "BuildRoad", "BuildTrack", "BuildingProfit",
                             "BuildingTask", "Message", "Mail", "Attention", "TestEffect", "ProductBread",
                             "ProductCheese", "ProductCow", "ProductFruit", "ProductGrain", "ProductHerbs",
                             "ProductMedicine", "ProductSausage", "ProductSwine"})
        EXPECT_TRUE(names.count(name)) << name;
    auto visuals = ReadCsv(std::string(X_HOME_DIR) + "/content/tables/productvisuals.csv");
    for (size_t r = 2; r < visuals.size(); r++)
        if (visuals[r].size() > 8 && !visuals[r][8].empty()) { EXPECT_TRUE(names.count(visuals[r][8])) << visuals[r][8]; }
}

TEST_F(SoundData, EveryVoiceoverIsSpokenImaAdpcmThatDecodesToItsEnd)
{
    ASSERT_TRUE(fs->SetAssign("sound", (std::string(X_HOME_DIR) + "/data/sounds/").c_str()));
    std::set<std::string> names = EventVoiceovers();
    ASSERT_FALSE(names.empty());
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
        while ((n = w.Read(buf.data(), 32768)) > 0) {
            total += n;
            const auto* s = reinterpret_cast<const int16_t*>(buf.data());
            for (int i = 0; i < n / 2; i++) peak = std::max(peak, std::abs((int)s[i]));
        }
        EXPECT_GE(total, w.GetSize());
        EXPECT_TRUE(w.IsEndOfData());
        // At least half a second, and not the silent placeholder.
        EXPECT_GT(w.GetSize(), (long)w.GetFormat()->avgBytesPerSec / 2);
        EXPECT_GT(peak, 4000);
    }
}

} // namespace
