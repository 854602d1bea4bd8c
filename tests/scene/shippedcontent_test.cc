//------------------------------------------------------------------------------
//  The shipped world content: every file the data names exists (in both
//  texture sets, power of two, the low set at half size), no template,
//  terrain or resource model still draws a stand-in box, each level opens in the viewer with
//  every template's object files loaded beside it, and all content stays
//  within its size budget.
//------------------------------------------------------------------------------
#include "support/xtestsupport.h"
#include "support/xtestprocess.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kHome = X_HOME_DIR;

std::vector<std::string> Files(const std::string& dir, const std::string& ext)
{
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(kHome + "/" + dir)) {
        if (e.is_regular_file() && (ext.empty() || e.path().extension() == ext)) out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The top-level object files: templates, the resource root, the levels and
// their terrains.
std::vector<std::string> Roots()
{
    std::vector<std::string> roots = Files("data/buildings", ".x");
    roots.push_back(kHome + "/data/resource.x");
    for (const auto& e : fs::directory_iterator(kHome + "/levels")) {
        if (e.is_regular_file()) roots.push_back(e.path().string());
    }
    for (const std::string& t : Files("levels/terrains", ".x")) roots.push_back(t);
    return roots;
}

// Every "assign:path" an object file names, with the files it reaches
// followed in turn; shaders are the engine's own and not followed.
struct Names {
    std::set<std::string> meshes, textures, objects, missing;
    std::vector<std::string> standins;  // objects still drawing "meshes:standin/"

    void Walk(const std::string& file)
    {
        const std::string text = xtest::ReadFile(file);
        static const std::regex name("\"(meshes|textures|home|levels|data):([^\"]+)\"");
        for (std::sregex_iterator i(text.begin(), text.end(), name), end; i != end; ++i) {
            const std::string assign = (*i)[1], path = (*i)[2];
            if ("textures" == assign) {
                textures.insert(path);
                continue;
            }
            std::string real;
            if ("meshes" == assign) {
                real = kHome + "/export/meshes/" + path;
                if (0 == path.rfind("standin/", 0)) standins.push_back(file + " -> " + path);
            } else if ("home" == assign) {
                real = kHome + "/" + path;
            } else {
                real = kHome + "/" + assign + "/" + path;
            }
            if (!fs::is_regular_file(real)) {
                missing.insert(file + " -> " + assign + ":" + path);
                continue;
            }
            const std::string ext = fs::path(real).extension().string();
            if (".n2" == ext || ".x" == ext || ".x2" == ext) {
                if (objects.insert(real).second) Walk(real);
            } else {
                meshes.insert(real);
            }
        }
    }
};

Names WalkShipped()
{
    Names n;
    for (const std::string& root : Roots()) n.Walk(root);
    return n;
}

bool DdsSize(const std::string& path, uint32_t& w, uint32_t& h)
{
    const std::string d = xtest::ReadFile(path);
    if (d.size() < 128 || d.compare(0, 4, "DDS ") != 0) return false;
    auto u32 = [&](size_t o) { return (uint32_t)(uint8_t)d[o] | ((uint32_t)(uint8_t)d[o + 1] << 8) |
                                      ((uint32_t)(uint8_t)d[o + 2] << 16) | ((uint32_t)(uint8_t)d[o + 3] << 24); };
    h = u32(12);
    w = u32(16);
    return true;
}

bool PowerOfTwo(uint32_t v) { return v && 0 == (v & (v - 1)); }

} // namespace

TEST(ShippedContent, EveryNamedFileExistsAndNothingDrawsAStandIn)
{
    const Names n = WalkShipped();
    EXPECT_TRUE(n.missing.empty()) << [&] {
        std::string s;
        for (const auto& m : n.missing) s += m + "\n";
        return s;
    }();
    EXPECT_TRUE(n.standins.empty()) << n.standins.size() << " stand-ins, first: "
                                    << (n.standins.empty() ? "" : n.standins.front());
    // Every template's visual, its four at most, and the five terrains.
    EXPECT_GT(n.objects.size(), 80u);
    EXPECT_FALSE(n.textures.empty());
}

TEST(ShippedContent, TexturesArePowersOfTwoWithTheLowSetAtHalfSize)
{
    const Names n = WalkShipped();
    for (const std::string& t : n.textures) {
        SCOPED_TRACE(t);
        const std::string high = kHome + "/export/textures/" + t, low = kHome + "/export/textures_low/" + t;
        ASSERT_TRUE(fs::is_regular_file(high));
        ASSERT_TRUE(fs::is_regular_file(low));
        if (fs::path(t).extension() != ".dds") continue;
        uint32_t hw = 0, hh = 0, lw = 0, lh = 0;
        ASSERT_TRUE(DdsSize(high, hw, hh));
        ASSERT_TRUE(DdsSize(low, lw, lh));
        EXPECT_TRUE(PowerOfTwo(hw) && PowerOfTwo(hh)) << hw << " x " << hh;
        EXPECT_EQ(std::max(1u, hw / 2), lw);
        EXPECT_EQ(std::max(1u, hh / 2), lh);
    }
}

TEST(ShippedContent, EachLevelOpensWithEveryWorldObjectLoaded)
{
    const Names n = WalkShipped();
    xtest::TempDir tmp;
    for (const std::string level : {"testlevel_0", "testlevel_1", "testlevel_2", "testlevel_3", "testlevel_4"}) {
        SCOPED_TRACE(level);
        std::vector<std::string> args = {kHome + "/bin/linux/xsceneview", "--level", level, "--frames", "2"};
        // Every object the templates and terrains reach loads into the
        // scene renderer beside the level (a missing texture ends the
        // program; a missing mesh is reported).
        for (const std::string& o : n.objects) {
            if (o.find("/export/meshes/") != std::string::npos) args.push_back(o);
        }
        xtest::RunOptions options;
        options.tempHome = true;
        options.mergeOutput = true;
        options.env = {"TMPDIR=" + tmp.Path()};
        const xtest::RunResult r = xtest::Run(args, options);
        EXPECT_EQ(0, r.status) << r.out;
        EXPECT_EQ(std::string::npos, r.out.find("could not")) << r.out;
        EXPECT_EQ(std::string::npos, r.out.find("Failed")) << r.out;
    }
}

TEST(ShippedContent, EveryEffectTheObjectsNameIsDrawnByTheRenderPath)
{
    // A material whose effect no sequence of the render path names is
    // silently not drawn.
    const std::string path = xtest::ReadFile(kHome + "/data/shaders/dx7_renderpath.xml");
    const Names n = WalkShipped();
    std::set<std::string> files = n.objects;
    for (const std::string& root : Roots()) files.insert(root);
    static const std::regex shader("\\.setshader \"colr\" \"([^\"]+)\"");
    std::set<std::string> effects;
    for (const std::string& f : files) {
        const std::string text = xtest::ReadFile(f);
        for (std::sregex_iterator i(text.begin(), text.end(), shader), end; i != end; ++i) effects.insert((*i)[1]);
    }
    EXPECT_TRUE(effects.count("shaders:cloud.fx"));
    for (const std::string& e : effects) {
        EXPECT_NE(std::string::npos, path.find("<Sequence shader=\"" + e + "\"/>")) << e;
        EXPECT_TRUE(fs::is_regular_file(kHome + "/data/shaders/" + e.substr(8))) << e;
    }
}

TEST(ShippedContent, AllContentOutputsStayUnderEightyMegabytes)
{
    uintmax_t total = 0;
    for (const std::string dir : {"export", "data"}) {
        for (const std::string& f : Files(dir, "")) total += fs::file_size(f);
    }
    EXPECT_LT(total, 80u * 1000u * 1000u) << total << " bytes in export/ and data/";
}

TEST(ShippedContent, EveryBuildingThatWorksHasAWorkingLook)
{
    // A working structure without a working visual is drawn tinted blue;
    // only contaminated areas, streets, tracks and bridge pieces never work.
    const std::regex cls("\\$class:(\\w+)\\$");
    const std::regex working("\\.setworkingrepresentation \"([^\"]*)\"");
    const std::set<std::string> never = {"contermination", "structure", "street", "track", "bridge"};
    int checked = 0;
    for (const std::string& file : Files("data/buildings", ".x")) {
        const std::string text = xtest::ReadFile(file);
        std::smatch c, w;
        ASSERT_TRUE(std::regex_search(text, c, cls)) << file;
        if (never.count(c[1])) continue;
        ASSERT_TRUE(std::regex_search(text, w, working)) << file;
        EXPECT_FALSE(w[1].str().empty()) << file;
        checked++;
    }
    EXPECT_GT(checked, 20);
}
