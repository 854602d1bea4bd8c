//------------------------------------------------------------------------------
//  DDS files, device textures, render targets and the cursor image. The
//  fixtures below tests/data/texture were made by xddstool (see the README
//  there).
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "gfx2/gl/xd3d9texture.h"
#include "platform/display/xosgl.h"
#include "gfx2/xddsimage.h"
#include "file/xxpkfileserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xlefileio.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include <epoxy/gl.h>
#include <cstdlib>
#include <sys/stat.h>
#include <functional>
#include <string>

namespace {

// Builds the path of a fixture from the texture folder under X_TEST_DATA_DIR; the file is not
// checked for existence here.
std::string Fixture(const char* name)
{
    return std::string(X_TEST_DATA_DIR) + "/texture/" + name;
}

// Returns the whole fixture as raw bytes. The file is read in 4096-byte chunks until fread returns
// 0.
std::string ReadFixture(const char* name)
{
    std::string s;
    FILE* f = fopen(Fixture(name).c_str(), "rb");
    // A file that cannot be opened gives an empty string. Callers ASSERT_FALSE on empty, which
    // also catches an empty file.
    if (!f) return s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

// A 2D DDS file of 8 x 4 A8R8G8B8 pixels with two levels, open to breakage.
std::string SmallDds(const std::function<void(std::string&)>& breakIt = nullptr)
{
    // Builds the image in memory and has xDdsWrite serialize it. Every test offset therefore
    // points into a file the reader itself must accept.
    xDdsImage img;
    img.type = xTexture2::TEXTURE_2D;
    img.format = xTexture2::A8R8G8B8;
    img.width = 8;
    img.height = 4;
    img.numMips = 2;
    img.numFaces = 1;
    // Level 0 is 8 x 4 = 32 pixels and level 1 is 4 x 2 = 8 pixels, at 4 bytes each: (32 + 8) * 4
    // = 160 bytes, all set to 0x40.
    img.data.assign((8 * 4 + 4 * 2) * 4, 0x40);
    std::string s = xDdsWrite(img);
    // breakIt works on the serialized bytes, so each case changes the file exactly as the reader
    // will see it.
    if (breakIt) breakIt(s);
    return s;
}

// Overwrites four bytes at the given file offset with v in little-endian order. The string keeps
// its length because the replacement is also four bytes.
void Put32(std::string& s, size_t at, uint32_t v)
{
    uchar b[4];
    x_storeu32le(b, v);
    s.replace(at, 4, (const char*)b, 4);
}

// xDdsRead reports failure through its return value and puts the reason in why.
bool Read(const std::string& s, xDdsImage& img, std::string& why)
{
    return xDdsRead((const uint8_t*)s.data(), s.size(), img, why);
}

} // namespace

TEST(DdsReader, RefusesEveryBrokenHeaderAndShortData)
{
    xDdsImage img;
    std::string why;
    // The unbroken file must load first, so each case below fails only because of its one change.
    ASSERT_TRUE(Read(SmallDds(), img, why)) << why;
    EXPECT_EQ(2, img.numMips);
    // Level 1 starts right after level 0: 8 * 4 pixels * 4 bytes = 128.
    EXPECT_EQ(img.LevelOffset(0, 1), (size_t)8 * 4 * 4);

    // The offsets in the cases follow the DDS header layout: the magic at 0, the header size at 4,
    // height and width at 12 and 16, the level count at 28, the pixel format from 76 and the
    // second caps word at 112. An 8 x 4 image has only 4 levels (8x4, 4x2, 2x1, 1x1), so 5 levels
    // must be refused.
    const struct {
        const char* what;
        std::function<void(std::string&)> breakIt;
    } cases[] = {
        {"no magic", [](std::string& s) { s[0] = 'X'; }},
        {"header only in part", [](std::string& s) { s.resize(100); }},
        {"header size", [](std::string& s) { Put32(s, 4, 100); }},
        {"pixel format size", [](std::string& s) { Put32(s, 76, 0); }},
        {"zero width", [](std::string& s) { Put32(s, 16, 0); }},
        {"huge height", [](std::string& s) { Put32(s, 12, 0x7fffffff); }},
        {"more levels than the size has", [](std::string& s) { Put32(s, 28, 5); }},
        {"unknown four-character code", [](std::string& s) { Put32(s, 80, 4); Put32(s, 84, 0x31545844 + 0x10000); }},
        {"unknown bit masks", [](std::string& s) { Put32(s, 92, 0xff); }},
        {"cube with five faces", [](std::string& s) { Put32(s, 112, 0x200 | 0x7c00); }},
        {"cube of 8 x 4", [](std::string& s) { Put32(s, 112, 0x200 | 0xfc00); }},
        {"palette missing", [](std::string& s) { Put32(s, 80, 0x20); Put32(s, 88, 8); s.resize(128 + 40); }},
        {"last level one byte short", [](std::string& s) { s.resize(s.size() - 1); }},
        {"level count large enough to wrap sizes", [](std::string& s) { Put32(s, 16, 16384); Put32(s, 12, 16384); Put32(s, 28, 15); }},
    };
    // Each case rebuilds a fresh valid file and breaks it once. A refusal must also come with a
    // non-empty reason.
    for (const auto& c : cases) {
        EXPECT_FALSE(Read(SmallDds(c.breakIt), img, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(DdsReader, ConvertsFormatsWithoutATextureFormatOfTheirOwn)
{
    std::string why;
    xDdsImage img;
    // X1R5G5B5 white-ish red: 0x7c00 becomes 5-6-5 red 0xf800.
    std::string x1 = SmallDds([](std::string& s) {
        // One level only, with 16 bits per pixel and the three 5-bit masks of X1R5G5B5. The flags
        // word is set to 0x40.
        Put32(s, 28, 1);
        Put32(s, 88, 16);
        Put32(s, 92, 0x7c00);
        Put32(s, 96, 0x3e0);
        Put32(s, 100, 0x1f);
        Put32(s, 80, 0x40);
        // Cuts the file back to the 128-byte header and then appends 32 pixels, one for each texel
        // of the single 8 x 4 level.
        s.resize(128);
        // The bytes 00 7c read little-endian are 0x7c00, which is all five red bits set.
        for (int i = 0; i < 32; i++) s += std::string("\x00\x7c", 2);
    });
    ASSERT_TRUE(Read(x1, img, why)) << why;
    EXPECT_EQ(xTexture2::R5G6B5, img.format);
    // The converted texel is rebuilt little-endian from its first two bytes. Full 5-bit red maps
    // to full 5-bit red in 5-6-5, 0xf800.
    EXPECT_EQ(0xf800, img.data[0] | (img.data[1] << 8));

    // Palette entries are red, green, blue, flags; index 1 is (10, 20, 30).
    std::string p8 = SmallDds([](std::string& s) {
        // Same flags value and 8 bits per pixel as the "palette missing" case, but this time the
        // palette is really present.
        Put32(s, 28, 1);
        Put32(s, 80, 0x20);
        Put32(s, 88, 8);
        s.resize(128);
        // The palette has 256 entries of 4 bytes. Entry 1 starts at byte 4.
        std::string pal(1024, '\0');
        pal[4] = 10, pal[5] = 20, pal[6] = 30;
        // 32 bytes of index 1 follow, one per texel of the 8 x 4 level.
        s += pal + std::string(32, '\1');
    });
    ASSERT_TRUE(Read(p8, img, why)) << why;
    EXPECT_TRUE(img.paletted);
    EXPECT_EQ(xTexture2::A8R8G8B8, img.format);
    // The output is in BGRA byte order, so blue 30 comes first and red 10 third.
    EXPECT_EQ(30, img.data[0]);
    EXPECT_EQ(20, img.data[1]);
    EXPECT_EQ(10, img.data[2]);
    // Alpha comes out 255 even though the palette's fourth byte is 0. That byte is not used as
    // alpha.
    EXPECT_EQ(255, img.data[3]);
}

TEST(DdsReader, ByteSizesFollowTheFormula)
{
    const struct {
        xTexture2::Type type;
        xTexture2::Format format;
        int w, h, d, mips, bytes;
    } cases[] = {
        {xTexture2::TEXTURE_2D, xTexture2::A8R8G8B8, 256, 256, 1, 9, 349524},
        {xTexture2::TEXTURE_2D, xTexture2::A8R8G8B8, 256, 256, 1, 1, 262144},
        {xTexture2::TEXTURE_2D, xTexture2::DXT1, 64, 64, 1, 7, (4096 + 1365) / 2},
        {xTexture2::TEXTURE_2D, xTexture2::DXT5, 64, 64, 1, 1, 4096},
        {xTexture2::TEXTURE_CUBE, xTexture2::R5G6B5, 16, 16, 1, 1, 16 * 16 * 6 * 2},
        {xTexture2::TEXTURE_3D, xTexture2::A32B32G32R32F, 8, 8, 7, 2, (448 + 64) * 16},
        {xTexture2::TEXTURE_2D, xTexture2::A16B16G16R16F, 4, 4, 1, 1, 128},
        {xTexture2::TEXTURE_2D, xTexture2::NOFORMAT, 4, 4, 1, 1, 0},
    };
    // The format name is streamed with a failure so the failing row can be found.
    for (const auto& c : cases) {
        EXPECT_EQ(c.bytes, xD3D9Texture::ComputeByteSize(c.type, c.format, c.w, c.h, c.d, c.mips))
            << xTexture2::FormatToString(c.format);
    }
}

//------------------------------------------------------------------------------
class TextureTest : public GlTest {
protected:
    void SetUp() override
    {
        // Opening the display follows the base set-up, so every test here starts with a live
        // device.
        GlTest::SetUp();
        Open();
        // The tests' llvmpipe would decode every compressed texture; these
        // tests look at both forms.
        gfx->SetSoftwareRenderer(false);
    }
    void TearDown() override
    {
        // The compressed-upload switch is static. Restoring it keeps one test's setting from
        // leaking into the next.
        xD3D9Texture::SetCompressedUploadAllowed(true);
        GlTest::TearDown();
    }
    // The resource name and the file path are separate, so one file can be loaded several times
    // under different names. The cast assumes the server makes xD3D9Texture objects.
    xD3D9Texture* LoadFile(const char* resource, const std::string& path)
    {
        xTexture2* t = gfx->NewTexture(resource);
        t->SetFilename(path.c_str());
        EXPECT_TRUE(t->Load());
        return static_cast<xD3D9Texture*>(t);
    }
    // The BGRA bytes of a pixel of level 0.
    std::vector<int> Texel(xTexture2* t, int x, int y, int face = -1)
    {
        xTexture2::LockInfo info;
        // A negative face means a plain 2D lock. Otherwise face 0..5 of a cube is locked, always
        // at level 0.
        bool ok = face < 0 ? t->Lock(xTexture2::ReadOnly, 0, info) : t->LockCubeFace(xTexture2::ReadOnly, face, 0, info);
        // A failed lock gives an empty vector, so comparisons fail instead of reading through a
        // bad pointer.
        if (!ok) return {};
        // Assumes 4 bytes per texel, and uses the pitch because rows may be padded.
        const uint8_t* p = (const uint8_t*)info.surfPointer + y * info.surfPitch + x * 4;
        std::vector<int> v(p, p + 4);
        // Unlocks the same face and level that was locked.
        if (face < 0) t->Unlock(0); else t->UnlockCubeFace(face, 0);
        return v;
    }
};

TEST_F(TextureTest, Dxt1KeepsItsSevenLevelsAndDecodesAlikeOnBothPaths)
{
    std::vector<uint8_t> paths[2];
    // Pass 0 forbids compressed upload, so the data is decoded. Pass 1 allows it. Each pass stores
    // its top level in paths[pass].
    for (int compressed = 0; compressed < 2; compressed++) {
        xD3D9Texture::SetCompressedUploadAllowed(0 != compressed);
        xD3D9Texture* t = LoadFile("dxt1", Fixture("dxt1_64.dds"));
        EXPECT_EQ(xTexture2::DXT1, t->GetFormat());
        EXPECT_EQ(7, t->GetNumMipLevels());
        EXPECT_EQ(xTexture2::TEXTURE_2D, t->GetType());
        EXPECT_EQ(64, t->GetWidth());
        ASSERT_TRUE(t->ReadTopLevel(paths[compressed]));
        // Compressed data cannot be locked.
        xTexture2::LockInfo info;
        // Locking fails on both passes. The decoded texture still reports DXT1 as its format.
        EXPECT_FALSE(t->Lock(xTexture2::ReadOnly, 0, info));
        t->Release();
    }
    // The generated gradient: red = 255 x / 63, green = 255 y / 63. One step
    // of the 5-bit channels is 8; the block fit may stray a step further.
    for (int xy : {0, 9, 31, 50, 63}) {
        for (int p = 0; p < 2; p++) {
            // Samples the anti-diagonal, with x = 63 - xy and row y = xy. For xy = 9, x = 54 gives
            // an expected 255 * 54 / 63 = 218 in byte 0 and 255 * 9 / 63 = 36 in byte 1.
            const uint8_t* px = &paths[p][((size_t)xy * 64 + (63 - xy)) * 4];
            // A tolerance of 16 is two steps of a 5-bit channel.
            EXPECT_NEAR(255 * (63 - xy) / 63, px[0], 16) << xy;
            EXPECT_NEAR(255 * xy / 63, px[1], 16) << xy;
            EXPECT_EQ(255, px[3]);
        }
        for (int c = 0; c < 4; c++) {
            size_t i = ((size_t)xy * 64 + (63 - xy)) * 4 + c;
            // The decoded and the compressed paths may differ by at most 1 in any channel.
            EXPECT_NEAR(paths[0][i], paths[1][i], 1) << "texel " << xy << " channel " << c;
        }
    }
}

// The graphics server's choice (the low graphics set turns compressed
// textures off): a DXT file loads compressed only while it is on and the
// device draws with a graphics card, and a texture loaded before a change
// keeps its form.
TEST_F(TextureTest, TheServerDecidesWhetherCompressedTexturesStayCompressed)
{
    // Without S3TC support a compressed upload cannot be checked, so the test is skipped.
    if (!epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc")) GTEST_SKIP() << "no S3TC in this context";
    // Asks GL whether level 0 is stored compressed. The result stays -1 if the query wrote
    // nothing, and the texture binding is cleared again afterwards.
    auto storedCompressed = [](xD3D9Texture* t) {
        GLint compressed = -1;
        glBindTexture(GL_TEXTURE_2D, t->GetGlTexture());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
        glBindTexture(GL_TEXTURE_2D, 0);
        return compressed;
    };
    // The server setting must start out on; otherwise "before" would not be a compressed load.
    ASSERT_TRUE(gfx->GetCompressedTextures());
    xD3D9Texture* before = LoadFile("dxt1-before", Fixture("dxt1_64.dds"));
    gfx->SetCompressedTextures(false);
    xD3D9Texture* decoded = LoadFile("dxt1-decoded", Fixture("dxt1_64.dds"));
    gfx->SetCompressedTextures(true);
    xD3D9Texture* again = LoadFile("dxt1-again", Fixture("dxt1_64.dds"));
    // With the software renderer on, the next load is decoded even though the compressed setting
    // is on again.
    gfx->SetSoftwareRenderer(true);
    xD3D9Texture* software = LoadFile("dxt1-software", Fixture("dxt1_64.dds"));
    // Each texture keeps the form it was loaded in, whatever the setting is now.
    EXPECT_EQ(GL_TRUE, storedCompressed(before));
    EXPECT_EQ(GL_FALSE, storedCompressed(decoded));
    EXPECT_EQ(GL_TRUE, storedCompressed(again));
    EXPECT_EQ(GL_FALSE, storedCompressed(software));
    // Decoded, it keeps what it says of itself.
    EXPECT_EQ(xTexture2::DXT1, decoded->GetFormat());
    EXPECT_EQ(7, decoded->GetNumMipLevels());
    for (xD3D9Texture* t : {before, decoded, again, software}) t->Release();
}

// Mesa's renderers that draw with the processor, by the names they give;
// a graphics card's driver is none.
TEST(SoftwareRenderer, KnownByItsName)
{
    struct Case {
        const char* name;
        bool software;
    };
    static const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
        {nullptr, false},
    };
    // A null name must be handled and counts as not software. It is printed as "(null)" in the
    // failure message.
    for (const Case& c : cases) EXPECT_EQ(c.software, xOsGlIsSoftwareRenderer(c.name)) << (c.name ? c.name : "(null)");
}

TEST_F(TextureTest, CubeFacesComeInTheirOrder)
{
    xD3D9Texture* t = LoadFile("cube", Fixture("cube_16.dds"));
    EXPECT_EQ(xTexture2::TEXTURE_CUBE, t->GetType());
    EXPECT_EQ(xTexture2::A8R8G8B8, t->GetFormat());
    EXPECT_EQ(1, t->GetNumMipLevels());
    // BGRA of red, green, blue, yellow, magenta, cyan.
    const std::vector<int> faces[6] = {{0, 0, 255, 255}, {0, 255, 0, 255},   {255, 0, 0, 255},
                                       {0, 255, 255, 255}, {255, 0, 255, 255}, {255, 255, 0, 255}};
    // Texel (5, 7) of each face must match the face's colour in BGRA, in face index order 0 to 5.
    for (int f = 0; f < 6; f++) EXPECT_EQ(faces[f], Texel(t, 5, 7, f)) << f;
    // 16 * 16 texels * 6 faces * 4 bytes = 6144.
    EXPECT_EQ(16 * 16 * 6 * 4, t->GetByteSize());
    t->Release();
}

TEST_F(TextureTest, PngWithAlphaGetsAFullChainFromADiskFileAndAnArchive)
{
    xtest::TempDir home;
    std::string png = ReadFixture("alpha.png");
    ASSERT_FALSE(png.empty());
    // The image is copied under stage/pack in the temporary home before the pack is mounted.
    mkdir(home.File("stage").c_str(), 0700);
    mkdir(home.File("stage/pack").c_str(), 0700);
    xtest::WriteFile(home.File("stage/pack/alpha.png"), png);
    ASSERT_NO_FATAL_FAILURE(MountPack(home.Path()));

    // The same image is loaded once by disk path and once by the "home:" name through the mounted
    // pack.
    const std::string sources[] = {Fixture("alpha.png"), "home:pack/alpha.png"};
    for (const std::string& src : sources) {
        xD3D9Texture* t = LoadFile(src.c_str(), src);
        EXPECT_EQ(xTexture2::A8R8G8B8, t->GetFormat()) << src;
        EXPECT_EQ(32, t->GetWidth());
        EXPECT_EQ(16, t->GetHeight());
        // A 32 x 16 image has 6 levels: 32x16, 16x8, 8x4, 4x2, 2x1, 1x1.
        EXPECT_EQ(6, t->GetNumMipLevels());
        // Red 8 x, green 128, blue 0, alpha 255 - 16 y, as BGRA.
        EXPECT_EQ((std::vector<int>{0, 128, 40, 255 - 48}), Texel(t, 5, 3)) << src;
        // The loaded object must be of the class registered as "xd3d9texture".
        EXPECT_EQ(ks->FindClass("xd3d9texture"), t->GetClass());
        t->Release();
    }
    // A DDS made from the same image keeps its single level; the extension
    // is compared as written, so under ".DDS" it gets a chain.
    xD3D9Texture* d = LoadFile("fromdds", Fixture("fromimage.dds"));
    // The same pixels loaded from .dds keep the single level stored in the file.
    EXPECT_EQ(1, d->GetNumMipLevels());
    EXPECT_EQ((std::vector<int>{0, 128, 40, 255 - 48}), Texel(d, 5, 3));
    d->Release();
    std::string dds = ReadFixture("fromimage.dds");
    ASSERT_FALSE(dds.empty());
    xtest::WriteFile(home.File("upper.DDS"), dds);
    d = LoadFile("upper", home.File("upper.DDS"));
    // The same bytes named upper.DDS get the full 6-level chain.
    EXPECT_EQ(6, d->GetNumMipLevels());
    d->Release();
}

TEST_F(TextureTest, BrokenAndMissingFilesEndWithTheFileNamed)
{
    // X_EXPECT_FATAL matches a regular expression, so ".*" covers the temporary directory part of
    // the path.
    X_EXPECT_FATAL(LoadFile("t", Fixture("truncated.dds")),
                   "Failed to obtain image info for file '.*truncated.dds'!");
    xtest::TempDir dir;
    xtest::WriteFile(dir.File("junk.png"), "not an image at all");
    // A file of text and an empty file both fail while reading image info, not while opening.
    X_EXPECT_FATAL(LoadFile("j", dir.File("junk.png")), "Failed to obtain image info for file '.*junk.png'!");
    xtest::WriteFile(dir.File("empty.tga"), "");
    X_EXPECT_FATAL(LoadFile("e", dir.File("empty.tga")), "Failed to obtain image info for file '.*empty.tga'!");
    // A missing file fails earlier, at opening, with a message of its own. The brackets are
    // escaped because they are regex metacharacters.
    X_EXPECT_FATAL(LoadFile("m", dir.File("missing.dds")),
                   "LoadD3DXFile\\(\\): Failed to open texture file '.*missing.dds'!");
}

TEST_F(TextureTest, RenderTargetIsClearedReadBackAndLeftForTheBackBuffer)
{
    xTexture2* rt = gfx->NewRenderTarget("rt", 512, 256, xTexture2::A8R8G8B8, xTexture2::RenderTargetColor);
    ASSERT_TRUE(rt);
    EXPECT_TRUE(rt->IsValid());
    // 512 * 256 * 4 = 524288 bytes.
    EXPECT_EQ(512 * 256 * 4, rt->GetByteSize());
    // Asked again, the loaded target is the same.
    xTexture2* again = gfx->NewRenderTarget("rt", 16, 16, xTexture2::R32F, xTexture2::RenderTargetColor);
    // A second request under the same name returns the loaded target and ignores the new size and
    // format.
    EXPECT_EQ(rt, again);
    EXPECT_EQ(512, again->GetWidth());
    // The extra reference from the second request is released, so the count is 1 again before
    // binding.
    again->Release();

    gfx->SetRenderTarget(rt);
    // Binding the target gives the server one more reference, which is dropped again when nullptr
    // is bound.
    EXPECT_EQ(2, rt->GetRefCount());
    ASSERT_TRUE(gfx->BeginScene());
    // Clear colour (1, 0.5, 0, 0.25) appears as BGRA bytes {0, 127, 255, 63}: 0.5 * 255 = 127.5
    // and 0.25 * 255 = 63.75, with the fractions dropped.
    gfx->Clear(xGfxServer2::ColorBuffer, 1.0f, 0.5f, 0.0f, 0.25f, 1.0f, 0);
    gfx->EndScene();
    EXPECT_EQ((std::vector<int>{0, 127, 255, 63}), Texel(rt, 511, 255));

    gfx->SetRenderTarget(nullptr);
    EXPECT_EQ(1, rt->GetRefCount());
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(xGfxServer2::ColorBuffer, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0);
    gfx->EndScene();
    uint8_t px[4];
    // After unbinding, the clear reaches the window's back buffer, which is blue at (700, 500).
    // The target keeps its earlier contents at (0, 0).
    ASSERT_TRUE(gfx->ReadBackBufferPixel(700, 500, px));
    EXPECT_EQ(255, px[2]);
    EXPECT_EQ((std::vector<int>{0, 127, 255, 63}), Texel(rt, 0, 0));

    // Unloading the bound target gives the back buffer back.
    gfx->SetRenderTarget(rt);
    rt->Unload();
    EXPECT_EQ(nullptr, gfx->GetRenderTarget());
    EXPECT_EQ(0, rt->GetByteSize());
    rt->Release();

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // One texel over the GL limit fails and leaves no resource named "big" behind.
    EXPECT_EQ(nullptr, gfx->NewRenderTarget("big", maxSize + 1, 16, xTexture2::A8R8G8B8, xTexture2::RenderTargetColor));
    EXPECT_EQ(nullptr, rs->FindResource("big", xResource::Texture));
    // A width of 70000 is refused as well.
    EXPECT_EQ(nullptr, gfx->NewRenderTarget("wide", 70000, 16, xTexture2::A8R8G8B8, xTexture2::RenderTargetColor));
    X_EXPECT_FATAL(gfx->NewRenderTarget("p8", 16, 16, xTexture2::P8, xTexture2::RenderTargetColor),
                   "xD3D9Texture: invalid render target pixel format!");
    // The usage must include a render-target flag; Dynamic alone is fatal.
    X_EXPECT_FATAL(gfx->NewRenderTarget("none", 16, 16, xTexture2::A8R8G8B8, xTexture2::Dynamic),
                   "0 != \\(usageFlags & \\(xTexture2::RenderTargetColor");
}

TEST_F(TextureTest, TargetWithoutDepthDrawsWithTheDepthBoundBefore)
{
    xD3D9Texture* withDepth = static_cast<xD3D9Texture*>(gfx->NewRenderTarget(
        "d", 64, 64, xTexture2::X8R8G8B8, xTexture2::RenderTargetColor | xTexture2::RenderTargetDepth));
    xD3D9Texture* colorOnly = static_cast<xD3D9Texture*>(
        gfx->NewRenderTarget("c", 64, 64, xTexture2::A16B16G16R16F, xTexture2::RenderTargetColor));
    ASSERT_TRUE(withDepth && colorOnly);
    EXPECT_TRUE(withDepth->HasDepthStencil());
    EXPECT_FALSE(colorOnly->HasDepthStencil());
    gfx->SetRenderTarget(withDepth);
    // The colour-only target is bound right after the one with depth.
    gfx->SetRenderTarget(colorOnly);
    GLint attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &attached);
    // The depth attachment still holds the depth of the earlier target, and the framebuffer must
    // be complete.
    EXPECT_EQ((GLint)withDepth->GetDepthStencil(), attached);
    EXPECT_EQ(GL_FRAMEBUFFER_COMPLETE, (int)glCheckFramebufferStatus(GL_FRAMEBUFFER));
    gfx->SetRenderTarget(nullptr);
    withDepth->Release();
    colorOnly->Release();
}

namespace {
// A render target whose reload can be made to fail.
class FailingTexture : public xD3D9Texture {
public:
    // While fail is set, every reload fails without creating anything; otherwise the normal load
    // runs.
    bool LoadResource() override { return fail ? false : xD3D9Texture::LoadResource(); }
    bool fail = false;
};
} // namespace
X_IMPLEMENT_CLASS_NOCMDS(FailingTexture, "xd3d9texture");

TEST_F(TextureTest, ResetRecreatesTargetsAndDynamicTexturesOnly)
{
    // Registers FailingTexture under the class name "failingtexture", which NewResource uses
    // below.
    X_ADD_MODULE(ks, FailingTexture, "failingtexture");
    xTexture2* dyn = gfx->NewTexture("dyn");
    dyn->SetType(xTexture2::TEXTURE_2D);
    dyn->SetWidth(8);
    dyn->SetHeight(8);
    dyn->SetFormat(xTexture2::A8R8G8B8);
    dyn->SetUsage(xTexture2::CreateEmpty | xTexture2::Dynamic);
    ASSERT_TRUE(dyn->Load());
    // A texture created empty stays in the Empty state even though Load succeeded.
    EXPECT_EQ(xResource::Empty, dyn->GetState());
    xTexture2::LockInfo info;
    ASSERT_TRUE(dyn->Lock(xTexture2::WriteOnly, 0, info));
    // The pitch is 8 texels * 4 bytes = 32, with no padding.
    EXPECT_EQ(32, info.surfPitch);
    // 32 * 8 bytes fills all eight rows.
    memset(info.surfPointer, 0x77, 32 * 8);
    dyn->Unlock(0);
    EXPECT_EQ((std::vector<int>{0x77, 0x77, 0x77, 0x77}), Texel(dyn, 3, 3));

    xD3D9Texture* file = LoadFile("file", Fixture("alpha.png"));
    uint32_t fileName = file->GetGlTexture();
    xTexture2* rt = gfx->NewRenderTarget("rt", 32, 32, xTexture2::R16F, xTexture2::RenderTargetColor);
    ASSERT_TRUE(rt);
    FailingTexture* failing = static_cast<FailingTexture*>(rs->NewResource("failingtexture", "f", xResource::Texture));
    failing->SetType(xTexture2::TEXTURE_2D);
    failing->SetWidth(4);
    failing->SetHeight(4);
    failing->SetFormat(xTexture2::A8R8G8B8);
    failing->SetUsage(xTexture2::RenderTargetColor);
    ASSERT_TRUE(failing->Load());
    // Set only after the first load succeeded, so only the reload after device loss fails.
    failing->fail = true;

    // The loss takes effect at the next BeginScene, when the device is reset.
    gfx->SimulateDeviceLoss(0, 0);
    ASSERT_TRUE(gfx->BeginScene());
    gfx->EndScene();
    EXPECT_EQ(xResource::Empty, dyn->GetState());
    // The dynamic texture is recreated but its contents are not restored, so it reads back zeros.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), Texel(dyn, 3, 3));
    EXPECT_TRUE(file->IsValid());
    // The file texture is not recreated: its GL texture name is unchanged.
    EXPECT_EQ(fileName, file->GetGlTexture());
    EXPECT_TRUE(rt->IsValid());
    EXPECT_TRUE(static_cast<xD3D9Texture*>(rt)->HasColorSurface());
    // A reload that fails leaves the target unloaded with a byte size of 0.
    EXPECT_TRUE(failing->IsUnloaded());
    EXPECT_EQ(0, failing->GetByteSize());
    for (xTexture2* t : {dyn, (xTexture2*)file, rt, (xTexture2*)failing}) t->Release();
}

TEST_F(TextureTest, LocksCheckTheTypeAndCubesMustBeSquare)
{
    xD3D9Texture* cube = LoadFile("cube", Fixture("cube_16.dds"));
    xTexture2::LockInfo info;
    // A 2D lock on a cube is fatal. A cube-face lock on a 2D texture is fatal too, as below.
    X_EXPECT_FATAL(cube->Lock(xTexture2::ReadOnly, 0, info), "TEXTURE_2D");
    // A level the texture does not have fails quietly.
    EXPECT_FALSE(cube->LockCubeFace(xTexture2::ReadOnly, 0, 1, info));
    cube->Release();
    xTexture2* png = LoadFile("png", Fixture("alpha.png"));
    X_EXPECT_FATAL(png->LockCubeFace(xTexture2::ReadOnly, 0, 0, info), "TEXTURE_CUBE");
    png->Release();

    xTexture2* t = gfx->NewTexture("flat");
    t->SetType(xTexture2::TEXTURE_CUBE);
    t->SetWidth(8);
    t->SetHeight(4);
    t->SetFormat(xTexture2::A8R8G8B8);
    t->SetUsage(xTexture2::CreateEmpty);
    // A cube must be square, so an 8 x 4 cube fails its assertion on Load.
    X_EXPECT_FATAL(t->Load(), "this->GetWidth\\(\\) == this->GetHeight\\(\\)");
    t->Release();
}

TEST_F(TextureTest, CursorImageComesFromTheSharedTextureWithItsHotspot)
{
    std::string path = Fixture("alpha.png");
    {
        xMouseCursor a, b;
        a.SetFilename(path.c_str());
        b.SetFilename(path.c_str());
        a.SetHotspotX(15);
        a.SetHotspotY(15);
        ASSERT_TRUE(a.Load());
        ASSERT_TRUE(b.Load());
        // Two cursors with the same file name share one texture.
        EXPECT_EQ(a.GetTexture(), b.GetTexture());
        // The server keeps its own copy of the cursor, which outlives a and b at the end of the
        // block.
        gfx->SetMouseCursor(a);
    }
    // The server's copy keeps the texture alive.
    xTexture2* tex = gfx->GetMouseCursor().GetTexture();
    ASSERT_TRUE(tex);
    EXPECT_TRUE(tex->IsValid());
    // After a and b are destroyed, only the server's copy holds the texture.
    EXPECT_EQ(1, tex->GetRefCount());

    gfx->SetCursorVisibility(xGfxServer2::CustomCursor);
    // The cursor image is built during a frame, so one frame has to be drawn first.
    ASSERT_TRUE(gfx->BeginScene());
    gfx->EndScene();
    const xCursorImage& image = gfx->GetCursorImage();
    EXPECT_EQ(32, image.width);
    EXPECT_EQ(16, image.height);
    EXPECT_EQ(15, image.hotspotX);
    EXPECT_EQ(15, image.hotspotY);
    ASSERT_EQ((size_t)32 * 16 * 4, image.rgba.size());
    // RGBA of pixel (5, 3).
    const uint8_t* px = &image.rgba[(3 * 32 + 5) * 4];
    // The cursor image is RGBA, so red 40 comes first, unlike the BGRA texels above.
    EXPECT_EQ((std::vector<int>{40, 128, 0, 255 - 48}), std::vector<int>(px, px + 4));
    EXPECT_TRUE(gfx->IsDeviceCursorShown());

    // A cursor whose texture is not loaded yet is loaded at one frame and
    // shown from the next.
    xMouseCursor c;
    // c gets no hotspot, so the image shows hotspot 0 once the new cursor appears.
    c.SetFilename(Fixture("cube_16.dds").c_str());
    gfx->SetMouseCursor(c);
    ASSERT_TRUE(gfx->BeginScene());
    gfx->EndScene();
    // After the first frame the old 32-wide image is still shown, and the cursor is marked dirty.
    EXPECT_EQ(32, gfx->GetCursorImage().width);
    EXPECT_TRUE(gfx->IsCursorDirty());
    ASSERT_TRUE(gfx->BeginScene());
    gfx->EndScene();
    // The next frame shows the 16-wide cube image.
    EXPECT_EQ(16, gfx->GetCursorImage().width);
    EXPECT_EQ(0, gfx->GetCursorImage().hotspotX);
}

TEST_F(TextureTest, CompoundFilesGiveRawPixelsAndEmbeddedDdsImages)
{
    xtest::TempDir dir;
    // 7 bytes of something else, 2 x 2 X8R8G8B8 pixels whose unused byte is
    // 0, then a whole DDS file.
    std::string dds = ReadFixture("fromimage.dds");
    ASSERT_FALSE(dds.empty());
    // Four pixels of four bytes each. The fourth pixel is 13 23 33 00.
    std::string raw("\x10\x20\x30\x00\x11\x21\x31\x00\x12\x22\x32\x00\x13\x23\x33\x00", 16);
    // The layout is 7 bytes of "0123456", the raw pixels at offsets 7..22, and the DDS file from
    // offset 23.
    xtest::WriteFile(dir.File("pack.bin"), "0123456" + raw + dds);
    xFile* file = ks->GetFileServer()->NewFileObject();
    ASSERT_TRUE(file->Open(dir.File("pack.bin").c_str(), "rb"));

    xTexture2* r = gfx->NewTexture("raw");
    r->SetType(xTexture2::TEXTURE_2D);
    r->SetWidth(2);
    r->SetHeight(2);
    r->SetFormat(xTexture2::X8R8G8B8);
    r->SetUsage(xTexture2::CreateFromRawCompoundFile);
    r->SetCompoundFile(file);
    // Raw data begins at offset 7 and is 16 bytes long, exactly 2 x 2 * 4.
    r->SetCompoundFileData(7, 16);
    ASSERT_TRUE(r->Load());
    EXPECT_TRUE(r->IsValid());
    // X8R8G8B8 samples alpha 1.
    EXPECT_EQ((std::vector<int>{0x13, 0x23, 0x33, 255}), Texel(r, 1, 1));

    xTexture2* d = gfx->NewTexture("embedded");
    d->SetUsage(xTexture2::CreateFromDDSCompoundFile);
    d->SetCompoundFile(file);
    // The embedded DDS starts at offset 23, right after the raw pixels.
    d->SetCompoundFileData(23, (int)dds.size());
    ASSERT_TRUE(d->Load());
    EXPECT_EQ(32, d->GetWidth());
    EXPECT_EQ(xTexture2::A8R8G8B8, d->GetFormat());
    EXPECT_EQ((std::vector<int>{0, 128, 40, 255 - 48}), Texel(d, 5, 3));

    // Offset 24 starts one byte into the DDS, so the next load fails. The new offset only takes
    // effect on reload, hence the Unload.
    d->SetCompoundFileData(24, (int)dds.size() - 1);
    d->Unload();
    X_EXPECT_FATAL(d->Load(), "LoadFromDDSCompoundFile\\(\\): Failed to load 2D texture!");
    r->Release();
    d->Release();
    file->Release();
}
