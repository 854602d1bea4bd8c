#ifndef X_DDSIMAGE_H
#define X_DDSIMAGE_H
//------------------------------------------------------------------------------
//  DDS images: a validating reader, the block decoder of the DXT formats
//  and a writer (for the texture tool).
//
//  The reader checks every size and count of the header against the data
//  before it touches the pixels, so a broken file is refused, never read
//  past. Pixels keep the byte order of the file except where the texture
//  has no matching format: 24-bit RGB becomes X8R8G8B8, X1R5G5B5 becomes
//  R5G6B5 and paletted pixels become A8R8G8B8.
//------------------------------------------------------------------------------
#include "resource/xtexture2.h"
#include <cstdint>
#include <string>
#include <vector>

struct xDdsImage {
    xTexture2::Type type = xTexture2::TEXTURE_NOTYPE;
    // The pixel format of the data below.
    xTexture2::Format format = xTexture2::NOFORMAT;
    // The file held palette indices (expanded in the data).
    bool paletted = false;
    int width = 0;
    int height = 0;
    int numMips = 0;
    // 6 for a cube (in the order +X, -X, +Y, -Y, +Z, -Z), else 1.
    int numFaces = 0;
    // Face after face, each with its levels from the largest down.
    std::vector<uint8_t> data;

    // Where a level of a face starts in data, and its size in bytes.
    size_t LevelOffset(int face, int level) const;
    size_t LevelSize(int level) const;
    int LevelWidth(int level) const;
    int LevelHeight(int level) const;
};

// The bytes of one level of w x h in a format (blocks of 4 x 4 for DXT);
// 0 for a format without a size.
size_t xDdsLevelSize(xTexture2::Format format, int w, int h);
// The most levels an image of w x h can have.
int xDdsMaxMips(int w, int h);

// Reads a DDS file from memory. False with the reason when the file is
// not a DDS file this reader knows or its data is short. A volume image is
// reported by its type alone (no data).
bool xDdsRead(const uint8_t* buf, size_t size, xDdsImage& image, std::string& why);

// Decodes a DXT1-DXT5 level of w x h into RGBA bytes (w x h x 4). DXT2 and
// DXT4 decode as DXT3 and DXT5.
void xDdsDecode(xTexture2::Format format, const uint8_t* src, int w, int h, uint8_t* rgba);

// The bytes of a DDS file holding the image (2D or cube; X8R8G8B8,
// A8R8G8B8, R5G6B5, A1R5G5B5, A4R4G4B4, DXT1, DXT3, DXT5).
std::string xDdsWrite(const xDdsImage& image);

#endif
