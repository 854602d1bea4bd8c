#ifndef X_DDSTOOL_H
#define X_DDSTOOL_H
//------------------------------------------------------------------------------
//  xddstool: writes DDS textures (2D or cube, with or without a mip chain,
//  DXT1/3/5 or uncompressed) from a PNG, TGA, BMP or JPEG image or from a
//  generated pattern, for test fixtures and content.
//
//    xddstool [-in image] [-pattern gradient|checker] [-size WxH]
//             [-format name] [-mips] [-cube] [-truncate n] out.dds
//
//  Patterns: "gradient" runs red from 0 to 255 left to right and green top
//  to bottom (blue 0, alpha 255); "checker" alternates white and black
//  squares of 8 pixels. A cube tints its faces in their order +X, -X, +Y,
//  -Y, +Z, -Z: red, green, blue, yellow, magenta, cyan (a whole face of
//  that colour when no image is given). -truncate drops the last n bytes
//  (broken files for tests).
//------------------------------------------------------------------------------
#include <cstdint>
#include <string>
#include <vector>

class xDdsTool {
public:
    // Runs the tool; 0 on success, else 1 with the message in output.
    static int Run(int argc, char** argv, std::string& output);
    // Halves an RGBA image (box filter; a side of 1 stays 1).
    static std::vector<uint8_t> Downsample(const std::vector<uint8_t>& rgba, int w, int h);
    // Encodes an RGBA level in a pixel format (by its texture format value).
    static std::vector<uint8_t> Encode(int format, const std::vector<uint8_t>& rgba, int w, int h);
};

#endif
