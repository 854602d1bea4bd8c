// The shipped sound table against the shipped sound files.
#include "audio3/audiofixture.h"
#include "audio3/dsutil.h"
#include <fstream>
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
            if (!ambient) EXPECT_EQ(1, f->channels);
            while ((n = o.Read(buf.data(), 32768)) > 0) total += n;
            EXPECT_TRUE(o.IsEndOfData());
            if (row[0] == "Song1") EXPECT_NEAR(std::stod(row[9]), (double)total / f->avgBytesPerSec, 1.0);
        } else {
            CWaveFile2 w;
            ASSERT_EQ(xSoundResult::Ok, w.Open(file.c_str(), CWaveFile2::READ)) << w.GetError();
            EXPECT_EQ(X_WAVE_PCM, w.GetInputFormat().formatTag);
            EXPECT_EQ(16, w.GetInputFormat().bitsPerSample);
            EXPECT_EQ(22050u, w.GetFormat()->samplesPerSec);
            if (!ambient) EXPECT_EQ(1, w.GetFormat()->channels);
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
        if (visuals[r].size() > 8 && !visuals[r][8].empty()) EXPECT_TRUE(names.count(visuals[r][8])) << visuals[r][8];
}

} // namespace
