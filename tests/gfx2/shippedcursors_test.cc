//------------------------------------------------------------------------------
//  The game's cursor pictures: each one 32 x 32 with alpha, in both texture
//  sets, and drawn where the program puts its hotspot.
//------------------------------------------------------------------------------
#include "gfx2/xddsimage.h"
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

TEST(ShippedCursors, EveryCursorIsA32PixelPictureCoveringItsHotspot)
{
    // The hotspots the application server sets for the six cursor types.
    struct {
        const char* name;
        int x, y;
    } cursors[] = {{"mouse_default", 0, 0}, {"mouse_wait", 15, 15}, {"mouse_down", 15, 31},
                   {"mouse_up", 15, 0},     {"mouse_left", 0, 15},  {"mouse_right", 31, 15}};
    for (const char* set : {"textures", "textures_low"}) {
        for (const auto& c : cursors) {
            const std::string path = std::string(X_HOME_DIR "/export/") + set + "/cursor/" + c.name + ".dds";
            SCOPED_TRACE(path);
            std::ifstream in(path, std::ios::binary);
            ASSERT_TRUE(in.good());
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            xDdsImage img;
            std::string why;
            ASSERT_TRUE(xDdsRead(bytes.data(), bytes.size(), img, why)) << why;
            EXPECT_EQ(32, img.width);
            EXPECT_EQ(32, img.height);
            ASSERT_EQ(xTexture2::A8R8G8B8, img.format);
            // Bytes B, G, R, A; the hotspot pixel is drawn, and where the
            // hotspot is a tip on the edge, the point facing it is clear.
            const uint8_t* px = img.data.data();
            EXPECT_GT(px[(c.y * 32 + c.x) * 4 + 3], 0);
            const bool tip = 0 == c.x || 0 == c.y || 31 == c.x || 31 == c.y;
            if (tip) {
                EXPECT_EQ(0, px[((31 - c.y) * 32 + (31 - c.x)) * 4 + 3]);
            }
        }
    }
}
