//------------------------------------------------------------------------------
//  One world scale: the shipped terrains (and the test fixtures that stand
//  for shipped levels) have 10-unit tiles, and every world distance in the
//  shipped data lies in the range docs/worldscale.md allows for it; the
//  shipped water tower crowds a neighbour one tile away and leaves one two
//  tiles away alone.
//------------------------------------------------------------------------------
#include "scholix/tickfixture.h"
#include "scholix/buildings/firedepartment.h"
#include "scholix/buildings/waterprovider.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kHome(X_HOME_DIR);

std::vector<std::string> Files(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.is_regular_file() && e.path().extension() == extension) files.push_back(e.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The arguments of every line of an object script that runs the command
// (".name a b c"), quotes removed.
std::vector<std::vector<std::string>> Commands(const std::string& path, const std::string& name)
{
    std::vector<std::vector<std::string>> result;
    std::istringstream in(xtest::ReadFile(path));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command != "." + name) continue;
        std::vector<std::string> args;
        for (std::string w; words >> w;) {
            w.erase(std::remove(w.begin(), w.end(), '"'), w.end());
            args.push_back(w);
        }
        result.push_back(args);
    }
    return result;
}

// A CSV source of content/tables: the rows below the title row (and below
// the description row where the table has one), each cell by its title.
std::vector<std::map<std::string, std::string>> CsvRows(const std::string& table, int skippedRows)
{
    auto split = [](const std::string& line) {
        std::vector<std::string> cells(1);
        bool quoted = false;
        for (char c : line) {
            if ('"' == c) quoted = !quoted;
            else if (',' == c && !quoted) cells.emplace_back();
            else if ('\r' != c) cells.back() += c;
        }
        return cells;
    };
    std::istringstream in(xtest::ReadFile(kHome + "/content/tables/" + table + ".csv"));
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> titles = split(line);
    for (int i = 0; i < skippedRows; i++) std::getline(in, line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> cells = split(line);
        std::map<std::string, std::string> row;
        for (size_t c = 0; c < titles.size() && c < cells.size(); c++) row[titles[c]] = cells[c];
        rows.push_back(row);
    }
    return rows;
}

// What the world-scale table allows for a value: [min, max], and 0 as
// "none" where zeroMeansNone is set. A range left over from a smaller
// scale shows as a value above 0 but below min.
struct Allowed {
    float min;
    float max;
    bool zeroMeansNone;
    bool Holds(float v) const { return (zeroMeansNone && 0.0f == v) || (v >= min && v <= max); }
};

// Tile height and width of a terrain file's set-up line.
bool TileSizes(const std::string& path, int& rows, int& columns, float& height, float& width)
{
    auto setup = Commands(path, "setup");
    if (setup.size() != 1 || setup[0].size() != 4) return false;
    rows = std::stoi(setup[0][0]);
    columns = std::stoi(setup[0][1]);
    height = std::stof(setup[0][2]);
    width = std::stof(setup[0][3]);
    return true;
}

const char* const kTerrainFolders[] = {"/levels/terrains", "/tests/data/levels/terrains", "/tests/data/terrain"};

} // namespace

TEST(WorldScale, EveryTerrainHasTenUnitTiles)
{
    int terrains = 0;
    for (const char* folder : kTerrainFolders) {
        for (const std::string& path : Files(kHome + folder, ".x")) {
            SCOPED_TRACE(path);
            int rows = 0, columns = 0;
            float height = 0.0f, width = 0.0f;
            ASSERT_TRUE(TileSizes(path, rows, columns, height, width));
            EXPECT_EQ(10.0f, height);
            EXPECT_EQ(10.0f, width);
            terrains++;
        }
    }
    EXPECT_EQ(10, terrains);
}

// The look-at point of every level lies on the ground inside its terrain.
TEST(WorldScale, LevelsLookAtTheirTerrain)
{
    std::vector<std::pair<std::string, std::string>> levels;  // level file, its folder
    for (const char* folder : {"/levels", "/tests/data/levels"}) {
        for (const auto& e : std::filesystem::directory_iterator(kHome + folder)) {
            if (e.is_regular_file() && e.path().extension().empty()) levels.push_back({e.path().string(), kHome + folder});
        }
    }
    std::sort(levels.begin(), levels.end());
    int looks = 0;
    for (const auto& level : levels) {
        SCOPED_TRACE(level.first);
        auto terrain = Commands(level.first, "setlevelfilename");
        ASSERT_EQ(1u, terrain.size());
        const std::string prefix = "levels:";
        ASSERT_EQ(0u, terrain[0][0].find(prefix));
        int rows = 0, columns = 0;
        float height = 0.0f, width = 0.0f;
        ASSERT_TRUE(TileSizes(level.second + "/" + terrain[0][0].substr(prefix.size()), rows, columns, height, width));
        for (const auto& at : Commands(level.first, "lookat")) {
            ASSERT_EQ(3u, at.size());
            EXPECT_LE(std::abs(std::stof(at[0])), columns * width / 2.0f);
            EXPECT_EQ(0.0f, std::stof(at[1]));
            EXPECT_LE(std::abs(std::stof(at[2])), rows * height / 2.0f);
            looks++;
        }
    }
    EXPECT_EQ(8, looks);
}

// Ranges in the building templates and the building table are world
// units, ground ranges count tiles; the fire department's aura shows the
// range it protects.
TEST(WorldScale, BuildingRangesAreInWorldUnits)
{
    const Allowed influence{10.0f, 100.0f, true};
    const struct {
        const char* command;
        Allowed allowed;
    } commands[] = {
        {"setlivingqualityinfluencerange", influence},
        {"setproductivityinfluencerange", influence},
        {"setaurarange", {0.0f, 200.0f, false}},
        {"setwaterproducerinfluencerange", influence},
        {"setwaterproducergroundrange", {0.0f, 5.0f, false}},
    };
    const std::vector<std::string> templates = Files(kHome + "/data/buildings", ".x");
    ASSERT_EQ(55u, templates.size());
    int auras = 0;
    for (const std::string& path : templates) {
        SCOPED_TRACE(path);
        for (const auto& c : commands) {
            for (const auto& args : Commands(path, c.command)) {
                ASSERT_EQ(1u, args.size());
                EXPECT_TRUE(c.allowed.Holds(std::stof(args[0]))) << c.command << " " << args[0];
            }
        }
        for (const auto& args : Commands(path, "setaurarange")) {
            const bool fireDepartment = !Commands(path, "setspecialization").empty() &&
                                        "Feuerwehr" == Commands(path, "setspecialization")[0][0];
            if (!fireDepartment) continue;
            EXPECT_EQ(FireDepartment::ProtectionRange, std::stof(args[0]));
            auras++;
        }
    }
    EXPECT_EQ(1, auras);

    for (const auto& row : CsvRows("buildings", 0)) {
        SCOPED_TRACE(row.at("Name"));
        for (const char* column : {"WQ-Radius", "Prod-Radius"}) {
            EXPECT_TRUE(influence.Holds(std::stof(row.at(column)))) << column << " " << row.at(column);
        }
    }
}

// Lane offsets and speeds of the product visuals, and the distances of
// the sounds.
TEST(WorldScale, VisualAndSoundDistancesAreInWorldUnits)
{
    const Allowed offset{0.0f, 2.5f, false};
    const Allowed speed{5.0f, 100.0f, false};
    int visuals = 0;
    for (const auto& row : CsvRows("productvisuals", 1)) {
        SCOPED_TRACE(row.at("ResourceName"));
        EXPECT_TRUE(offset.Holds(std::stof(row.at("Abstand")))) << row.at("Abstand");
        EXPECT_TRUE(speed.Holds(std::stof(row.at("Geschwindigkeit")))) << row.at("Geschwindigkeit");
        visuals++;
    }
    EXPECT_GT(visuals, 0);

    const Allowed maxDist{80.0f, 1000.0f, false};
    int sounds = 0;
    for (const auto& row : CsvRows("sound", 0)) {
        SCOPED_TRACE(row.at("Name"));
        const float minDist = std::stof(row.at("MinDist"));
        EXPECT_GE(minDist, 1.0f);
        EXPECT_LT(minDist, std::stof(row.at("MaxDist")));
        EXPECT_TRUE(maxDist.Holds(std::stof(row.at("MaxDist")))) << row.at("MaxDist");
        sounds++;
    }
    EXPECT_GT(sounds, 0);
}

// Two shipped water towers one tile (10 units) apart lower each other's
// influence productivity by 0.125; two tiles (20 units) apart they leave
// each other alone.
TEST_F(TickTest, ShippedWaterTowersCrowdEachOtherWithinTwoTiles)
{
    struct {
        const char* a;
        const char* b;
        int row;
        int columnA;
        int columnB;
        float distance;
        float each;
    } pairs[] = {
        {"near_a", "near_b", 0, 0, 1, 10.0f, -0.125f},
        {"far_a", "far_b", 9, 7, 9, 20.0f, 0.0f},
    };
    for (const auto& p : pairs) {
        Make("wasserturm", p.a, "working", p.row, p.columnA, p.row, p.columnA);
        Make("wasserturm", p.b, "working", p.row, p.columnB, p.row, p.columnB);
    }
    infra->UpdateAllInfluences();
    for (const auto& p : pairs) {
        for (const char* name : {p.a, p.b}) {
            SCOPED_TRACE(name);
            auto* tower = dynamic_cast<WaterProvider*>(infra->FindBuilding(xString(name)));
            ASSERT_TRUE(tower);
            EXPECT_FLOAT_EQ(20.0f, tower->GetWaterProducerInfluenceRange());
            EXPECT_FLOAT_EQ(p.distance, (infra->FindBuilding(xString(p.a))->GetPosition() -
                                         infra->FindBuilding(xString(p.b))->GetPosition())
                                            .Length());
            EXPECT_FLOAT_EQ(p.each, tower->GetWaterProducerInfluence());
            EXPECT_FLOAT_EQ(p.each, tower->GetInfluenceProductivity() - tower->GetBuildingInfluence());
        }
    }
}
