//------------------------------------------------------------------------------
//  xddstool: what it writes reads back through the DDS reader.
//------------------------------------------------------------------------------
#include "tools/xddstool.h"
#include "gfx2/xddsimage.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// args is taken by value, so &a[0] points into strings that live through the Run call. The output
// is not cleared, so each caller passes a fresh string.
int RunDdsTool(std::vector<std::string> args, std::string& output)
{
    args.insert(args.begin(), "xddstool");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    return xDdsTool::Run((int)argv.size(), argv.data(), output);
}

// Reads the whole file into memory and hands it to the DDS reader. A missing file gives empty data
// and the reader's verdict, and the reader's reason is dropped.
bool ReadBack(const std::string& path, xDdsImage& img)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string why;
    return xDdsRead(data.data(), data.size(), img, why);
}

} // namespace

TEST(DdsTool, EveryFormatReadsBackWithItsLevelsAndPixels)
{
    xtest::TempDir dir;
    // The gradient's top right pixel is red 255, green 0, blue 0, alpha 255.
    const struct {
        const char* format;
        xTexture2::Format expected;
        std::vector<uint8_t> topRight;
    } cases[] = {
        {"A8R8G8B8", xTexture2::A8R8G8B8, {0, 0, 255, 255}},
        {"X8R8G8B8", xTexture2::X8R8G8B8, {0, 0, 255, 255}},
        {"R5G6B5", xTexture2::R5G6B5, {0x00, 0xf8}},
        {"A1R5G5B5", xTexture2::A1R5G5B5, {0x00, 0xfc}},
        {"A4R4G4B4", xTexture2::A4R4G4B4, {0x00, 0xff}},
    };
    for (const auto& c : cases) {
        std::string out, path = dir.File(std::string(c.format) + ".dds");
        // A 16x8 image with -mips has 5 levels: 16x8, 8x4, 4x2, 2x1, 1x1.
        ASSERT_EQ(0, RunDdsTool({"-format", c.format, "-mips", "-size", "16x8", path}, out)) << out;
        xDdsImage img;
        ASSERT_TRUE(ReadBack(path, img)) << c.format;
        EXPECT_EQ(c.expected, img.format);
        EXPECT_EQ(5, img.numMips);
        // The byte count of the expected pixel is the format's pixel size: 4 for the 32-bit
        // formats and 2 for the 16-bit ones. For R5G6B5, full red is 0xf800, stored low byte first
        // as 00 f8. For A1R5G5B5, alpha and red give 0x8000 | 0x7c00 = 0xfc00. For A4R4G4B4, they
        // give 0xf000 | 0x0f00 = 0xff00.
        size_t bpp = c.topRight.size();
        // Pixel 15 of the top level is the last one of its first row, since the row is 16 pixels
        // wide.
        EXPECT_EQ(c.topRight, std::vector<uint8_t>(img.data.begin() + 15 * bpp, img.data.begin() + 16 * bpp))
            << c.format;
    }
    // Compressed cubes: decode a face's top level.
    for (const char* f : {"DXT1", "DXT3", "DXT5"}) {
        std::string out, path = dir.File(std::string(f) + ".dds");
        // Cubes must be square: 8x4 is refused in the next test.
        ASSERT_EQ(0, RunDdsTool({"-format", f, "-cube", "-size", "16x16", path}, out)) << out;
        xDdsImage img;
        ASSERT_TRUE(ReadBack(path, img)) << f;
        EXPECT_EQ(xTexture2::TEXTURE_CUBE, img.type);
        std::vector<uint8_t> rgba(16 * 16 * 4);
        // Face 2 (+Y) is blue all over.
        xDdsDecode(img.format, img.data.data() + img.LevelOffset(2, 0), 16, 16, rgba.data());
        // Pixels 0, 8 and 255 are the first pixel, the middle of the first row and the last of the
        // 256 in a 16x16 face.
        for (int px : {0, 8, 255}) {
            EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}),
                      std::vector<uint8_t>(rgba.begin() + px * 4, rgba.begin() + px * 4 + 4))
                << f << " pixel " << px;
        }
    }
}

TEST(DdsTool, RefusesBadArgumentsAndUnreadableImages)
{
    xtest::TempDir dir;
    xtest::WriteFile(dir.File("junk.png"), "junk");
    // The lines cover no words, an unknown format, a zero width, an unknown pattern, a non-square
    // cube, an input that is no image, a missing input, an unknown option and an unwritable
    // output. Each gives status 1, not 2, and some message.
    const std::vector<std::string> cases[] = {
        {},
        {"-format", "P8", dir.File("a.dds")},
        {"-size", "0x4", dir.File("a.dds")},
        {"-pattern", "waves", dir.File("a.dds")},
        {"-cube", "-size", "8x4", dir.File("a.dds")},
        {"-in", dir.File("junk.png"), dir.File("a.dds")},
        {"-in", dir.File("missing.png"), dir.File("a.dds")},
        {"-bogus", dir.File("a.dds")},
        {dir.File("no/such/folder/a.dds")},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(1, RunDdsTool(c, out)) << (c.empty() ? "" : c[0]);
        EXPECT_FALSE(out.empty());
    }
}
