//------------------------------------------------------------------------------
//  DDS images: reader, DXT decoder, writer.
//------------------------------------------------------------------------------
#include "gfx2/xddsimage.h"
#include "kernel/xlefileio.h"
#include <cstring>

namespace {

// Header layout (offsets from the start of the file).
enum {
    // 128 bytes are the four-byte "DDS " tag plus the 124-byte header that xDdsRead checks at
    // OffSize; the pixel format block inside it must be 32 bytes long.
    HeaderSize = 128,
    OffSize = 4, OffFlags = 8, OffHeight = 12, OffWidth = 16, OffPitch = 20, OffDepth = 24, OffMips = 28,
    OffPfSize = 76, OffPfFlags = 80, OffFourCC = 84, OffBitCount = 88, OffRMask = 92, OffGMask = 96,
    OffBMask = 100, OffAMask = 104, OffCaps = 108, OffCaps2 = 112,
};
enum {
    FlagCaps = 0x1, FlagHeight = 0x2, FlagWidth = 0x4, FlagPitch = 0x8, FlagPixelFormat = 0x1000,
    FlagMipCount = 0x20000, FlagLinearSize = 0x80000,
    PfAlphaPixels = 0x1, PfFourCC = 0x4, PfPalette8 = 0x20, PfRgb = 0x40,
    CapsComplex = 0x8, CapsTexture = 0x1000, CapsMipmap = 0x400000,
    Caps2Cube = 0x200, Caps2AllFaces = 0xfc00, Caps2Volume = 0x200000,
};
// The largest side the engine's 16-bit sizes and the GL layer accept.
const int MaxSide = 16384;

// Packs four characters with the first in the low byte, the same order U32 reads from the file, so
// a code read from a header compares equal to FourCC of its text.
uint32_t FourCC(const char* s)
{
    return (uint32_t)(uchar)s[0] | ((uint32_t)(uchar)s[1] << 8) | ((uint32_t)(uchar)s[2] << 16) |
           ((uint32_t)(uchar)s[3] << 24);
}

uint32_t U32(const uint8_t* p)
{
    return x_loadu32le(p);
}

uint16_t U16(const uint8_t* p)
{
    // Little-endian, like U32: byte 0 is the low half.
    return (uint16_t)(p[0] | (p[1] << 8));
}

// The raw layout of the file's pixels before any conversion.
enum RawLayout { RawSame, RawRgb24, RawX1R5G5B5, RawP8 };

// Maps the header's pixel format to a texture format plus the raw layout its bytes have in the
// file. A four-character code is tried first, then palette, then RGB; RGB needs an exact match of
// bit count and all four masks. On failure, why holds the reason.
bool PixelFormat(const uint8_t* h, xTexture2::Format& f, RawLayout& raw, std::string& why)
{
    raw = RawSame;
    uint32_t flags = U32(h + OffPfFlags);
    if (flags & PfFourCC) {
        uint32_t cc = U32(h + OffFourCC);
        static const struct {
            uint32_t code;
            xTexture2::Format format;
        } codes[] = {
            {FourCC("DXT1"), xTexture2::DXT1}, {FourCC("DXT2"), xTexture2::DXT2}, {FourCC("DXT3"), xTexture2::DXT3},
            {FourCC("DXT4"), xTexture2::DXT4}, {FourCC("DXT5"), xTexture2::DXT5}, {111, xTexture2::R16F},
            {112, xTexture2::G16R16F}, {113, xTexture2::A16B16G16R16F}, {114, xTexture2::R32F},
            {115, xTexture2::G32R32F}, {116, xTexture2::A32B32G32R32F},
        };
        for (const auto& c : codes) {
            if (c.code == cc) {
                f = c.format;
                return true;
            }
        }
        why = "unknown four-character code";
        return false;
    }
    uint32_t bits = U32(h + OffBitCount);
    if (flags & PfPalette8) {
        if (8 != bits) {
            why = "palette image without 8 bits per pixel";
            return false;
        }
        // The palette is expanded while reading, so the image itself is plain A8R8G8B8 and only
        // the file is paletted.
        f = xTexture2::A8R8G8B8;
        raw = RawP8;
        return true;
    }
    if (flags & PfRgb) {
        uint32_t r = U32(h + OffRMask), g = U32(h + OffGMask), b = U32(h + OffBMask);
        // Without PfAlphaPixels the alpha mask is treated as 0, so a 32-bit file with a stray
        // alpha mask still matches X8R8G8B8.
        uint32_t a = (flags & PfAlphaPixels) ? U32(h + OffAMask) : 0;
        static const struct {
            uint32_t bits, r, g, b, a;
            xTexture2::Format format;
            RawLayout raw;
        } masks[] = {
            {32, 0xff0000, 0xff00, 0xff, 0xff000000, xTexture2::A8R8G8B8, RawSame},
            {32, 0xff0000, 0xff00, 0xff, 0, xTexture2::X8R8G8B8, RawSame},
            {24, 0xff0000, 0xff00, 0xff, 0, xTexture2::X8R8G8B8, RawRgb24},
            {16, 0xf800, 0x7e0, 0x1f, 0, xTexture2::R5G6B5, RawSame},
            {16, 0x7c00, 0x3e0, 0x1f, 0x8000, xTexture2::A1R5G5B5, RawSame},
            {16, 0x7c00, 0x3e0, 0x1f, 0, xTexture2::R5G6B5, RawX1R5G5B5},
            {16, 0xf00, 0xf0, 0xf, 0xf000, xTexture2::A4R4G4B4, RawSame},
        };
        for (const auto& m : masks) {
            if (m.bits == bits && m.r == r && m.g == g && m.b == b && m.a == a) {
                f = m.format;
                raw = m.raw;
                return true;
            }
        }
    }
    why = "unsupported pixel format";
    return false;
}

// Bytes one level takes in the file, which can differ from its size in the image: a 4 by 4 RGB24
// level is 48 bytes in the file but 64 bytes as X8R8G8B8.
size_t RawLevelSize(RawLayout raw, xTexture2::Format f, int w, int h)
{
    switch (raw) {
    case RawRgb24: return (size_t)w * h * 3;
    case RawX1R5G5B5: return (size_t)w * h * 2;
    case RawP8: return (size_t)w * h;
    default: return xDdsLevelSize(f, w, h);
    }
}

// Converts one level from the file's layout into the image's.
void ConvertLevel(RawLayout raw, const uint8_t* src, int w, int h, const uint8_t* palette, uint8_t* dst)
{
    // dst must hold the level in the image layout: 4 bytes per pixel for RGB24 and palette, 2
    // bytes for X1R5G5B5.
    size_t n = (size_t)w * h;
    for (size_t i = 0; i < n; i++) {
        switch (raw) {
        case RawRgb24:
            // The three bytes keep their order and a fourth byte of 255 is added, giving X8R8G8B8
            // from 24-bit data.
            dst[i * 4 + 0] = src[i * 3 + 0];
            dst[i * 4 + 1] = src[i * 3 + 1];
            dst[i * 4 + 2] = src[i * 3 + 2];
            dst[i * 4 + 3] = 0xff;
            break;
        case RawX1R5G5B5: {
            uint16_t p = U16(src + i * 2);
            uint16_t g5 = (p >> 5) & 31;
            // Red moves from bit 10 to bit 11, blue stays, the top bit is dropped, and green grows
            // from 5 to 6 bits by repeating its top bit: g5 = 31 gives 63 and g5 = 16 gives 33.
            uint16_t q = (uint16_t)((((p >> 10) & 31) << 11) | (((g5 << 1) | (g5 >> 4)) << 5) | (p & 31));
            // The converted pixel is stored little-endian, like the file.
            dst[i * 2] = (uint8_t)(q & 0xff);
            dst[i * 2 + 1] = (uint8_t)(q >> 8);
            break;
        }
        case RawP8: {
            // Palette entries are red, green, blue, flags; the image is BGRA.
            const uint8_t* e = palette + src[i] * 4;
            dst[i * 4 + 0] = e[2];
            dst[i * 4 + 1] = e[1];
            dst[i * 4 + 2] = e[0];
            dst[i * 4 + 3] = 0xff;
            break;
        }
        default: break;
        }
    }
}

void Expand565(uint16_t c, uint8_t rgb[3])
{
    // Repeating the high bits in the low bits spreads each channel over 0..255: r = 31 gives 248 |
    // 7 = 255 and 0 stays 0.
    uint8_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    rgb[0] = (uint8_t)((r << 3) | (r >> 2));
    rgb[1] = (uint8_t)((g << 2) | (g >> 4));
    rgb[2] = (uint8_t)((b << 3) | (b >> 2));
}

// The 16 colours of a colour block as RGBA (alpha 255, or 0 for DXT1's
// transparent entry).
void DecodeColorBlock(const uint8_t* b, bool dxt1, uint8_t out[16][4])
{
    uint16_t c0 = U16(b), c1 = U16(b + 2);
    uint8_t pal[4][4];
    Expand565(c0, pal[0]);
    Expand565(c1, pal[1]);
    pal[0][3] = pal[1][3] = pal[2][3] = pal[3][3] = 255;
    for (int k = 0; k < 3; k++) {
        // Non-DXT1 colour blocks always use four colours; DXT1 uses four only when c0 > c1.
        // Four-colour mode adds two thirds points: red 255 and 0 give 170 and 85. Otherwise the
        // third colour is the midpoint and the fourth is black.
        if (c0 > c1 || !dxt1) {
            pal[2][k] = (uint8_t)((2 * pal[0][k] + pal[1][k]) / 3);
            pal[3][k] = (uint8_t)((pal[0][k] + 2 * pal[1][k]) / 3);
        } else {
            pal[2][k] = (uint8_t)((pal[0][k] + pal[1][k]) / 2);
            pal[3][k] = 0;
        }
    }
    // Only DXT1 in three-colour mode makes index 3 transparent.
    if (dxt1 && c0 <= c1) pal[3][3] = 0;
    for (int i = 0; i < 16; i++) {
        // Each texel has a 2-bit index; row i / 4 is byte 4 + row and the first texel of a row
        // sits in the lowest two bits.
        int idx = (b[4 + i / 4] >> ((i % 4) * 2)) & 3;
        memcpy(out[i], pal[idx], 4);
    }
}

} // namespace

// Compressed formats count whole 4 by 4 blocks, rounding up: a 5 by 3 DXT1 level is 2 by 1 blocks,
// 16 bytes; DXT2 to DXT5 take 16 bytes per block.
size_t xDdsLevelSize(xTexture2::Format f, int w, int h)
{
    size_t bw = (size_t)((w + 3) / 4), bh = (size_t)((h + 3) / 4);
    switch (f) {
    case xTexture2::DXT1: return bw * bh * 8;
    case xTexture2::DXT2:
    case xTexture2::DXT3:
    case xTexture2::DXT4:
    case xTexture2::DXT5: return bw * bh * 16;
    case xTexture2::NOFORMAT: return 0;
    default: return (size_t)w * h * xTexture2::GetBytesPerPixel(f);
    }
}

// Counts how often the larger side can be halved before it reaches 1, plus one: 256 by 64 gives 9
// levels, 1 by 1 gives 1.
int xDdsMaxMips(int w, int h)
{
    int m = w > h ? w : h;
    int n = 1;
    while (m > 1) {
        m >>= 1;
        n++;
    }
    return n;
}

int xDdsImage::LevelWidth(int level) const
{
    // Sides never drop below 1: a width of 256 at level 9 shifts to 0 and is clamped to 1.
    int w = this->width >> level;
    return w > 0 ? w : 1;
}

int xDdsImage::LevelHeight(int level) const
{
    int h = this->height >> level;
    return h > 0 ? h : 1;
}

size_t xDdsImage::LevelSize(int level) const
{
    return xDdsLevelSize(this->format, this->LevelWidth(level), this->LevelHeight(level));
}

// Pixel data is stored face by face, each face holding all its mip levels in order. The result is
// face times the size of one whole face plus the levels before level. With face equal to numFaces
// and level 0 it gives the total size, which xDdsRead uses to size data.
size_t xDdsImage::LevelOffset(int face, int level) const
{
    size_t faceSize = 0, inFace = 0;
    for (int l = 0; l < this->numMips; l++) {
        if (l < level) inFace += this->LevelSize(l);
        faceSize += this->LevelSize(l);
    }
    return (size_t)face * faceSize + inFace;
}

bool xDdsRead(const uint8_t* buf, size_t size, xDdsImage& img, std::string& why)
{
    // Resets img so nothing from an earlier image remains; on failure the fields set before the
    // failing check stay filled.
    img = xDdsImage();
    if (!buf || size < HeaderSize || 0 != memcmp(buf, "DDS ", 4)) {
        why = "no DDS header";
        return false;
    }
    if (124 != U32(buf + OffSize) || 32 != U32(buf + OffPfSize)) {
        why = "broken header sizes";
        return false;
    }
    uint32_t flags = U32(buf + OffFlags);
    uint32_t caps2 = U32(buf + OffCaps2);
    uint32_t w = U32(buf + OffWidth), h = U32(buf + OffHeight);
    // Both sides are checked against MaxSide before they are cast to int.
    if (w < 1 || h < 1 || w > (uint32_t)MaxSide || h > (uint32_t)MaxSide) {
        why = "image size out of range";
        return false;
    }
    img.width = (int)w;
    img.height = (int)h;
    // A volume texture returns at once with only type, width and height set: no format, mip count
    // or pixel data are read.
    if (caps2 & Caps2Volume) {
        img.type = xTexture2::TEXTURE_3D;
        return true;
    }
    RawLayout raw;
    if (!PixelFormat(buf, img.format, raw, why)) return false;
    img.paletted = (RawP8 == raw);
    // The stored count is used only when FlagMipCount is set, and a stored 0 counts as one level.
    uint32_t mips = (flags & FlagMipCount) ? U32(buf + OffMips) : 1;
    if (0 == mips) mips = 1;
    // For example a 4 by 4 image allows at most 3 levels (4, 2, 1).
    if (mips > (uint32_t)xDdsMaxMips(img.width, img.height)) {
        why = "more mip levels than the size allows";
        return false;
    }
    img.numMips = (int)mips;
    if (caps2 & Caps2Cube) {
        // A cube needs every face bit and square sides; a cube with only some faces is refused,
        // not read in part.
        if (Caps2AllFaces != (caps2 & Caps2AllFaces) || w != h) {
            why = "cube without six square faces";
            return false;
        }
        img.type = xTexture2::TEXTURE_CUBE;
        img.numFaces = 6;
    } else {
        img.type = xTexture2::TEXTURE_2D;
        img.numFaces = 1;
    }
    size_t pos = HeaderSize;
    const uint8_t* palette = 0;
    if (img.paletted) {
        // pos is HeaderSize here and size is at least that, so size - pos cannot wrap.
        if (size - pos < 1024) {
            why = "palette cut short";
            return false;
        }
        palette = buf + pos;
        pos += 1024;
    }
    // All sizes are known now: check the whole data before reading any.
    size_t need = 0;
    for (int l = 0; l < img.numMips; l++) {
        need += RawLevelSize(raw, img.format, img.LevelWidth(l), img.LevelHeight(l));
    }
    need *= (size_t)img.numFaces;
    // Comparing against size - pos rather than pos + need keeps the test free of an addition that
    // could wrap.
    if (size - pos < need) {
        why = "pixel data cut short";
        return false;
    }
    // The buffer takes the image layout size, which can be larger than the file data, as with
    // RGB24 expanded to 4 bytes per pixel.
    img.data.resize(img.LevelOffset(img.numFaces, 0));
    for (int f = 0; f < img.numFaces; f++) {
        for (int l = 0; l < img.numMips; l++) {
            size_t n = RawLevelSize(raw, img.format, img.LevelWidth(l), img.LevelHeight(l));
            uint8_t* dst = img.data.data() + img.LevelOffset(f, l);
            if (RawSame == raw) {
                memcpy(dst, buf + pos, n);
            } else {
                ConvertLevel(raw, buf + pos, img.LevelWidth(l), img.LevelHeight(l), palette, dst);
            }
            // pos advances by the file's size of the level, not the image's.
            pos += n;
        }
    }
    return true;
}

// Decodes a DXT level into w by h pixels of 4 bytes each, which rgba must hold. Blocks run left to
// right, top to bottom; in formats other than DXT1 each 16-byte block holds 8 bytes of alpha
// followed by the 8-byte colour block.
void xDdsDecode(xTexture2::Format f, const uint8_t* src, int w, int h, uint8_t* rgba)
{
    bool dxt1 = (xTexture2::DXT1 == f);
    bool explicitAlpha = (xTexture2::DXT2 == f || xTexture2::DXT3 == f);
    int blockSize = dxt1 ? 8 : 16;
    int bw = (w + 3) / 4, bh = (h + 3) / 4;
    for (int by = 0; by < bh; by++) {
        for (int bx = 0; bx < bw; bx++) {
            const uint8_t* b = src + ((size_t)by * bw + bx) * blockSize;
            uint8_t px[16][4];
            DecodeColorBlock(dxt1 ? b : b + 8, dxt1, px);
            if (explicitAlpha) {
                for (int i = 0; i < 16; i++) {
                    // DXT2 and DXT3 store 4 bits of alpha per texel, two per byte with the low
                    // nibble first; times 17 spreads them over 0..255, so 15 gives 255 and 8 gives
                    // 136.
                    int a = (b[i / 2] >> ((i % 2) * 4)) & 15;
                    px[i][3] = (uint8_t)(a * 17);
                }
            } else if (!dxt1) {
                int a0 = b[0], a1 = b[1];
                int pal[8] = {a0, a1};
                // With a0 > a1 the six inner entries lie at sevenths (a0 = 255 and a1 = 0 give 218
                // first); otherwise four lie at fifths and the last two are fixed at 0 and 255.
                for (int i = 1; i < 7; i++) {
                    if (a0 > a1) {
                        pal[i + 1] = ((7 - i) * a0 + i * a1) / 7;
                    } else if (i < 5) {
                        pal[i + 1] = ((5 - i) * a0 + i * a1) / 5;
                    }
                }
                if (a0 <= a1) {
                    pal[6] = 0;
                    pal[7] = 255;
                }
                uint64_t bits = 0;
                // Sixteen 3-bit alpha indices fill bytes 2 to 7 as one little-endian 48-bit
                // number; texel i uses bits 3i to 3i + 2.
                for (int i = 0; i < 6; i++) bits |= (uint64_t)b[2 + i] << (8 * i);
                for (int i = 0; i < 16; i++) px[i][3] = (uint8_t)pal[(bits >> (3 * i)) & 7];
            }
            for (int i = 0; i < 16; i++) {
                int x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Blocks past the image edge decode fully, but only texels inside w by h are
                // written: a width of 5 gives two block columns and the second writes only x = 4.
                if (x < w && y < h) memcpy(rgba + ((size_t)y * w + x) * 4, px[i], 4);
            }
        }
    }
}

// Writes the header followed by data exactly as held, so data must already be in the image layout,
// face by face as LevelOffset lays it out. The pitch field holds the first level's size for
// compressed images and one row's bytes otherwise.
std::string xDdsWrite(const xDdsImage& img)
{
    uint8_t h[HeaderSize];
    memset(h, 0, sizeof(h));
    memcpy(h, "DDS ", 4);
    // This range test and the codes index below both need DXT1 to DXT5 to be consecutive in
    // Format.
    bool compressed = img.format >= xTexture2::DXT1 && img.format <= xTexture2::DXT5;
    uint32_t flags = FlagCaps | FlagHeight | FlagWidth | FlagPixelFormat;
    flags |= compressed ? FlagLinearSize : FlagPitch;
    if (img.numMips > 1) flags |= FlagMipCount;
    x_storeu32le(h + OffSize, 124);
    x_storeu32le(h + OffFlags, flags);
    x_storeu32le(h + OffHeight, (uint32_t)img.height);
    x_storeu32le(h + OffWidth, (uint32_t)img.width);
    x_storeu32le(h + OffPitch, compressed ? (uint32_t)img.LevelSize(0)
                                          : (uint32_t)(img.width * xTexture2::GetBytesPerPixel(img.format)));
    x_storeu32le(h + OffMips, (uint32_t)img.numMips);
    x_storeu32le(h + OffPfSize, 32);
    if (compressed) {
        static const char* const codes[] = {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};
        x_storeu32le(h + OffPfFlags, PfFourCC);
        x_storeu32le(h + OffFourCC, FourCC(codes[img.format - xTexture2::DXT1]));
    } else {
        static const struct {
            xTexture2::Format format;
            uint32_t bits, r, g, b, a;
        } masks[] = {
            {xTexture2::A8R8G8B8, 32, 0xff0000, 0xff00, 0xff, 0xff000000},
            {xTexture2::X8R8G8B8, 32, 0xff0000, 0xff00, 0xff, 0},
            {xTexture2::R5G6B5, 16, 0xf800, 0x7e0, 0x1f, 0},
            {xTexture2::A1R5G5B5, 16, 0x7c00, 0x3e0, 0x1f, 0x8000},
            {xTexture2::A4R4G4B4, 16, 0xf00, 0xf0, 0xf, 0xf000},
        };
        for (const auto& m : masks) {
            if (m.format != img.format) continue;
            x_storeu32le(h + OffPfFlags, PfRgb | (m.a ? PfAlphaPixels : 0));
            x_storeu32le(h + OffBitCount, m.bits);
            x_storeu32le(h + OffRMask, m.r);
            x_storeu32le(h + OffGMask, m.g);
            x_storeu32le(h + OffBMask, m.b);
            x_storeu32le(h + OffAMask, m.a);
        }
    }
    uint32_t caps = CapsTexture;
    if (img.numMips > 1) caps |= CapsComplex | CapsMipmap;
    if (xTexture2::TEXTURE_CUBE == img.type) caps |= CapsComplex;
    x_storeu32le(h + OffCaps, caps);
    // A cube gets every face bit, the same set xDdsRead requires when it reads one back.
    x_storeu32le(h + OffCaps2, xTexture2::TEXTURE_CUBE == img.type ? (Caps2Cube | Caps2AllFaces) : 0);
    std::string out((const char*)h, sizeof(h));
    out.append((const char*)img.data.data(), img.data.size());
    return out;
}
