//------------------------------------------------------------------------------
//  xddstool: DDS files from images or patterns.
//------------------------------------------------------------------------------
#include "tools/xddstool.h"
#include "gfx2/xddsimage.h"
#include <stb/stb_image.h>
#include <stb/stb_dxt.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Every argument error appends or returns this text.
const char* const Usage =
    "usage: xddstool [-in image] [-pattern gradient|checker] [-size WxH] [-format name] [-mips] [-cube]"
    " [-truncate n] out.dds\n";

// Appends the file in 64 KiB pieces. It fails only on open or read errors, so an empty file
// succeeds with no data; Run rejects that case separately.
bool ReadFile(const char* path, std::vector<uint8_t>& data)
{
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) data.insert(data.end(), buf, buf + n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// Builds an opaque RGBA8 image. "checker" alternates 8-pixel white and black squares: pixel (9,0)
// lies in square (1,0), whose odd sum gives black. Any other name is a gradient with red rising
// along x and green along y to 255. For a width of 64, x=32 gives 32*255/63 = 129.
std::vector<uint8_t> Pattern(const std::string& name, int w, int h)
{
    std::vector<uint8_t> p((size_t)w * h * 4);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint8_t* px = &p[((size_t)y * w + x) * 4];
            if ("checker" == name) {
                uint8_t v = (((x / 8) + (y / 8)) & 1) ? 0 : 255;
                px[0] = px[1] = px[2] = v;
            } else {
                px[0] = (uint8_t)(w > 1 ? x * 255 / (w - 1) : 0);
                px[1] = (uint8_t)(h > 1 ? y * 255 / (h - 1) : 0);
                px[2] = 0;
            }
            px[3] = 255;
        }
    }
    return p;
}

// RGB per cube face, indexed by face number 0 to 5.
const uint8_t FaceColors[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};

// Keeps the top bits of each channel. For R5G6B5, pixel (255,128,0) gives 31<<11 | 32<<5 = 0xFC00.
// A1R5G5B5 sets the top bit when alpha is at least 128. Every other format falls through to the
// 4-4-4-4 layout.
uint16_t Pack(const uint8_t* px, int format)
{
    switch (format) {
    case xTexture2::R5G6B5: return (uint16_t)(((px[0] >> 3) << 11) | ((px[1] >> 2) << 5) | (px[2] >> 3));
    case xTexture2::A1R5G5B5:
        return (uint16_t)(((px[3] >= 128) << 15) | ((px[0] >> 3) << 10) | ((px[1] >> 3) << 5) | (px[2] >> 3));
    default: return (uint16_t)(((px[3] >> 4) << 12) | ((px[0] >> 4) << 8) | ((px[1] >> 4) << 4) | (px[2] >> 4));
    }
}

} // namespace

// Halves each side, never below 1, by averaging 2x2 boxes. Past an odd edge, samples clamp to the
// last row or column. A 3x1 image becomes 1x1 from pixels 0 and 1, each counted twice.
std::vector<uint8_t> xDdsTool::Downsample(const std::vector<uint8_t>& rgba, int w, int h)
{
    int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
    std::vector<uint8_t> out((size_t)nw * nh * 4);
    for (int y = 0; y < nh; y++) {
        for (int x = 0; x < nw; x++) {
            for (int c = 0; c < 4; c++) {
                int sum = 0;
                for (int dy = 0; dy < 2; dy++) {
                    for (int dx = 0; dx < 2; dx++) {
                        int sx = x * 2 + dx < w ? x * 2 + dx : w - 1;
                        int sy = y * 2 + dy < h ? y * 2 + dy : h - 1;
                        sum += rgba[((size_t)sy * w + sx) * 4 + c];
                    }
                }
                // Adding 2 rounds to nearest: samples 1,2,2,2 give 9/4 = 2.
                out[((size_t)y * nw + x) * 4 + c] = (uint8_t)((sum + 2) / 4);
            }
        }
    }
    return out;
}

// Block formats emit one 4x4 block per step, 8 bytes for DXT1 and 16 for DXT3 and DXT5. Other
// formats emit pixels row by row.
std::vector<uint8_t> xDdsTool::Encode(int format, const std::vector<uint8_t>& rgba, int w, int h)
{
    std::vector<uint8_t> out;
    xTexture2::Format f = (xTexture2::Format)format;
    if (xTexture2::DXT1 == f || xTexture2::DXT3 == f || xTexture2::DXT5 == f) {
        for (int by = 0; by < (h + 3) / 4; by++) {
            for (int bx = 0; bx < (w + 3) / 4; bx++) {
                // Pixels outside the image repeat the edge.
                uint8_t block[64];
                for (int i = 0; i < 16; i++) {
                    int x = bx * 4 + i % 4, y = by * 4 + i / 4;
                    if (x >= w) x = w - 1;
                    if (y >= h) y = h - 1;
                    memcpy(block + i * 4, &rgba[((size_t)y * w + x) * 4], 4);
                }
                uint8_t dst[16];
                if (xTexture2::DXT3 == f) {
                    for (int i = 0; i < 8; i++) {
                        // DXT3 alpha is 4 bits per pixel, two pixels per byte with the earlier one
                        // in the low nibble. Those 8 bytes precede a colour block compressed
                        // without alpha.
                        dst[i] = (uint8_t)((block[(i * 2) * 4 + 3] >> 4) | ((block[(i * 2 + 1) * 4 + 3] >> 4) << 4));
                    }
                    stb_compress_dxt_block(dst + 8, block, 0, STB_DXT_HIGHQUAL);
                } else {
                    stb_compress_dxt_block(dst, block, xTexture2::DXT5 == f, STB_DXT_HIGHQUAL);
                }
                out.insert(out.end(), dst, dst + (xTexture2::DXT1 == f ? 8 : 16));
            }
        }
        return out;
    }
    size_t n = (size_t)w * h;
    for (size_t i = 0; i < n; i++) {
        const uint8_t* px = &rgba[i * 4];
        if (xTexture2::A8R8G8B8 == f || xTexture2::X8R8G8B8 == f) {
            // Stored as B,G,R,A; X8R8G8B8 writes 255 into the fourth byte.
            uint8_t b[4] = {px[2], px[1], px[0], (uint8_t)(xTexture2::A8R8G8B8 == f ? px[3] : 255)};
            out.insert(out.end(), b, b + 4);
        } else {
            uint16_t v = Pack(px, f);
            // Low byte first.
            out.push_back((uint8_t)(v & 0xff));
            out.push_back((uint8_t)(v >> 8));
        }
    }
    return out;
}

// Parses the options and builds the base image. For each face it encodes the whole mip chain into
// one buffer, then writes it. Every failure returns 1, and output is replaced rather than
// appended.
int xDdsTool::Run(int argc, char** argv, std::string& output)
{
    std::string in, pattern = "gradient", out;
    int w = 64, h = 64, truncate = 0;
    bool mips = false, cube = false;
    xTexture2::Format format = xTexture2::A8R8G8B8;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if ("-in" == a && hasValue) {
            in = argv[++i];
        } else if ("-pattern" == a && hasValue) {
            pattern = argv[++i];
            if ("gradient" != pattern && "checker" != pattern) {
                output = "xddstool: unknown pattern '" + pattern + "'\n";
                return 1;
            }
        } else if ("-size" == a && hasValue) {
            if (2 != sscanf(argv[++i], "%dx%d", &w, &h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
                output = "xddstool: bad size '" + std::string(argv[i]) + "'\n";
                return 1;
            }
        } else if ("-format" == a && hasValue) {
            static const xTexture2::Format allowed[] = {xTexture2::A8R8G8B8, xTexture2::X8R8G8B8,
                                                        xTexture2::R5G6B5,   xTexture2::A1R5G5B5,
                                                        xTexture2::A4R4G4B4, xTexture2::DXT1,
                                                        xTexture2::DXT3,     xTexture2::DXT5};
            std::string name = argv[++i];
            // A name matches only through FormatToString of one of the eight listed formats;
            // anything else stays NOFORMAT and is rejected.
            format = xTexture2::NOFORMAT;
            for (xTexture2::Format f : allowed) {
                if (name == xTexture2::FormatToString(f)) format = f;
            }
            if (xTexture2::NOFORMAT == format) {
                output = "xddstool: unsupported format '" + name + "'\n";
                return 1;
            }
        } else if ("-mips" == a) {
            mips = true;
        } else if ("-cube" == a) {
            cube = true;
        } else if ("-truncate" == a && hasValue) {
            // atoi gives 0 for text that is not a number, which means no truncation.
            truncate = atoi(argv[++i]);
        } else if ('-' != a[0] && out.empty()) {
            // Only the first non-option argument is taken; a second one is reported as unknown.
            out = a;
        } else {
            output = std::string("xddstool: unknown argument '") + a + "'\n" + Usage;
            return 1;
        }
    }
    if (out.empty()) {
        output = Usage;
        return 1;
    }
    std::vector<uint8_t> base;
    if (!in.empty()) {
        std::vector<uint8_t> file;
        int c = 0;
        stbi_uc* px = 0;
        if (ReadFile(in.c_str(), file) && !file.empty()) {
            // Asks for 4 channels, so base is RGBA8 whatever the file holds. The image's own size
            // overwrites w and h from -size.
            px = stbi_load_from_memory(file.data(), (int)file.size(), &w, &h, &c, 4);
        }
        if (!px || w > 16384 || h > 16384) {
            if (px) stbi_image_free(px);
            output = "xddstool: cannot read image '" + in + "'\n";
            return 1;
        }
        base.assign(px, px + (size_t)w * h * 4);
        stbi_image_free(px);
    }
    // Checked after loading, because an image replaces the requested size.
    if (cube && w != h) {
        output = "xddstool: cube faces must be square\n";
        return 1;
    }
    xDdsImage img;
    img.type = cube ? xTexture2::TEXTURE_CUBE : xTexture2::TEXTURE_2D;
    img.format = format;
    img.width = w;
    img.height = h;
    img.numMips = mips ? xDdsMaxMips(w, h) : 1;
    img.numFaces = cube ? 6 : 1;
    for (int f = 0; f < img.numFaces; f++) {
        // Each face starts from its own copy of the base or pattern.
        std::vector<uint8_t> level = in.empty() ? Pattern(pattern, w, h) : base;
        if (cube) {
            for (size_t i = 0; i < level.size(); i += 4) {
                for (int c = 0; c < 3; c++) {
                    // A pattern face becomes flat face colour. A loaded image is tinted instead:
                    // on face 1 (0,255,0), red 200 becomes 0 and green 200 stays 200*255/255 =
                    // 200.
                    level[i + c] = in.empty() ? FaceColors[f][c] : (uint8_t)(level[i + c] * FaceColors[f][c] / 255);
                }
            }
        }
        int lw = w, lh = h;
        for (int l = 0; l < img.numMips; l++) {
            std::vector<uint8_t> enc = Encode(format, level, lw, lh);
            img.data.insert(img.data.end(), enc.begin(), enc.end());
            // Downsampling runs only between levels, and lw and lh halve exactly as Downsample
            // does.
            if (l + 1 < img.numMips) {
                level = Downsample(level, lw, lh);
                lw = lw > 1 ? lw / 2 : 1;
                lh = lh > 1 ? lh / 2 : 1;
            }
        }
    }
    std::string bytes = xDdsWrite(img);
    // Drops truncate bytes from the end; a count larger than the file leaves it empty.
    if (truncate > 0) bytes.resize(bytes.size() > (size_t)truncate ? bytes.size() - truncate : 0);
    FILE* f = fopen(out.c_str(), "wb");
    // Success needs an open file, every byte written and a close without error.
    bool ok = f && bytes.size() == fwrite(bytes.data(), 1, bytes.size(), f);
    if (f && 0 != fclose(f)) ok = false;
    if (!ok) {
        output = "xddstool: cannot write '" + out + "'\n";
        return 1;
    }
    char msg[256];
    snprintf(msg, sizeof(msg), "xddstool: wrote %s (%d x %d, %s, %d levels%s)\n", out.c_str(), w, h,
             xTexture2::FormatToString(format), img.numMips, cube ? ", cube" : "");
    output = msg;
    return 0;
}
