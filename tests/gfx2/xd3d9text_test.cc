//------------------------------------------------------------------------------
//  Fonts and text on the OpenGL device: face choice, heights, extents, word
//  wrapping, queued text with its shadow, immediate text and its flags, the
//  current font over unloads, display toggles and device loss.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include <algorithm>
#include <cmath>
#include "gfx2/gl/xd3d9font.h"
#include "support/xtestsupport.h"
#include <epoxy/gl.h>
#include <sys/stat.h>
#include <climits>
#include <fstream>
#include <sstream>

namespace {

const vector4 White(1.0f, 1.0f, 1.0f, 1.0f);

// The bounding box of the pixels whose red channel is above a threshold.
struct Ink {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1, count = 0;
};

// The RGBA bytes of a region of the bound target (rows from the top).
std::vector<uint8_t> ReadRegion(int x, int y, int w, int h)
{
    std::vector<uint8_t> px((size_t)w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, GlReadRow(y, h), w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    if (GlReadingWindow()) {
        const size_t row = (size_t)w * 4;
        for (int i = 0; i < h / 2; i++) {
            std::swap_ranges(px.begin() + row * i, px.begin() + row * (i + 1), px.begin() + row * (h - 1 - i));
        }
    }
    return px;
}

Ink FindInk(int x, int y, int w, int h, int threshold = 100)
{
    std::vector<uint8_t> px = ReadRegion(x, y, w, h);
    Ink ink;
    for (int j = 0; j < h; j++) {
        for (int i = 0; i < w; i++) {
            if (px[((size_t)j * w + i) * 4] > threshold) {
                ink.x0 = std::min(ink.x0, x + i);
                ink.y0 = std::min(ink.y0, y + j);
                ink.x1 = std::max(ink.x1, x + i);
                ink.y1 = std::max(ink.y1, y + j);
                ink.count++;
            }
        }
    }
    return ink;
}

std::string ReadSystemFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

xFontDesc Desc(int height, int weight = 2, bool italic = false, const char* face = "Arial")
{
    xFontDesc d;
    d.SetHeight(height);
    d.SetWeight(weight);
    d.SetItalic(italic);
    d.SetTypeFace(face);
    return d;
}

class TextTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Open());
    }
    // A frame on black with the draws of f; the target stays bound to read.
    template <class F>
    void Frame(F f)
    {
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(xGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
        f();
        gfx->EndScene();
    }
    xD3D9Font* LoadFont(const char* name, const xFontDesc& desc)
    {
        xFont2* f = gfx->NewFont(name, desc);
        EXPECT_TRUE(f->Load()) << name;
        fonts.push_back(f);
        return static_cast<xD3D9Font*>(f);
    }
    void TearDown() override
    {
        for (xFont2* f : fonts) f->Release();
        GlTest::TearDown();
    }
    float Width(const char* text) { return gfx->GetTextExtent(text).x * 800.0f; }
    std::vector<xFont2*> fonts;
};

} // namespace

TEST_F(TextTest, DefaultFontIsLiberationSansSixteenHighAndCurrent)
{
    xFont2* def = gfx->GetDefaultFont();
    ASSERT_TRUE(def);
    EXPECT_EQ(def, gfx->GetFont());
    EXPECT_EQ(ks->FindClass("xd3d9font"), def->GetClass());
    EXPECT_STREQ("Default", def->GetResourceName());
    EXPECT_EQ(xResource::Font, def->GetResourceType());
    xD3D9Font* font = static_cast<xD3D9Font*>(def);
    EXPECT_EQ(16, font->GetHeight());
    EXPECT_NE(std::string::npos, std::string(font->GetFaceFile()).find("LiberationSans-Bold"))
        << font->GetFaceFile();
    // NewFont shares the pooled font and copies the description into it.
    xFont2* again = gfx->NewFont("Default", Desc(16, 3));
    EXPECT_EQ(def, again);
    EXPECT_EQ(16, again->GetFontDesc().GetHeight());
    again->Release();
}

TEST_F(TextTest, TypeFaceWeightAndItalicChooseTheFace)
{
    struct {
        const char* face;
        int weight;
        bool italic;
        const char* file;
    } cases[] = {
        {"Arial", 2, false, "LiberationSans-Regular"},
        {"Arial", 3, false, "LiberationSans-Bold."},
        {"Arial", 4, false, "LiberationSans-Bold."},
        {"Arial", 0, false, "LiberationSans-Regular"},
        {"Arial", 2, true, "LiberationSans-Italic"},
        {"Arial", 3, true, "LiberationSans-BoldItalic"},
        // Weights outside 0..4 leave the weight to the lookup.
        {"Arial", 9, false, "LiberationSans-Regular"},
        {"Liberation Mono", 2, false, "LiberationMono-Regular"},
    };
    int i = 0;
    for (const auto& c : cases) {
        std::string name = "face" + std::to_string(i++);
        xD3D9Font* f = LoadFont(name.c_str(), Desc(16, c.weight, c.italic, c.face));
        EXPECT_NE(std::string::npos, std::string(f->GetFaceFile()).find(c.file))
            << c.face << " " << c.weight << " " << c.italic << ": " << f->GetFaceFile();
    }
}

TEST_F(TextTest, FontFileIsReadThroughTheFileServer)
{
    std::string mono = ReadSystemFile("/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf");
    ASSERT_FALSE(mono.empty());
    xtest::TempDir home;
    mkdir(home.File("stage").c_str(), 0700);
    mkdir(home.File("stage/pack").c_str(), 0700);
    xtest::WriteFile(home.File("stage/pack/mono.ttf"), mono);
    xtest::WriteFile(home.File("stage/pack/broken.ttf"), "not a font at all");
    ASSERT_NO_FATAL_FAILURE(MountPack(home.Path()));

    xFontDesc d = Desc(16, 2, false, "Liberation Mono");
    d.SetFontFile("home:pack/mono.ttf");
    xD3D9Font* f = LoadFont("fromfile", d);
    EXPECT_STREQ("home:pack/mono.ttf", f->GetFaceFile());
    gfx->SetFont(f);
    EXPECT_FLOAT_EQ(Width("iii"), Width("MMM"));

    // A file that is missing, broken or of another family leaves the
    // choice to the system's faces.
    struct {
        const char* file;
        const char* face;
        const char* message;
    } fallbacks[] = {
        {"home:pack/none.ttf", "Liberation Mono", "could not read the font file 'home:pack/none.ttf'"},
        {"home:pack/broken.ttf", "Liberation Mono", "'home:pack/broken.ttf' holds no face 'Liberation Mono'"},
        {"home:pack/mono.ttf", "Arial", "'home:pack/mono.ttf' holds no face 'Arial'"},
    };
    int i = 0;
    for (const auto& c : fallbacks) {
        xFontDesc fd = Desc(16, 2, false, c.face);
        fd.SetFontFile(c.file);
        xD3D9Font* g = LoadFont(("fallback" + std::to_string(i++)).c_str(), fd);
        EXPECT_TRUE(log.Has(c.message)) << c.message;
        EXPECT_EQ('/', g->GetFaceFile()[0]) << g->GetFaceFile();
    }
}

TEST_F(TextTest, HeightIsTheScaledDescriptionHeightAtLeastTheMinimum)
{
    struct {
        int height;
        float scale;
        int cell;
    } cases[] = {
        {8, 1.0f, 12}, {12, 1.0f, 12}, {13, 1.0f, 13}, {16, 1.0f, 16},
        {16, 1.5f, 24}, {9, 1.5f, 13}, {7, 1.5f, 12}, {30, 1.0f, 30},
    };
    int i = 0;
    for (const auto& c : cases) {
        gfx->SetFontScale(c.scale);
        xD3D9Font* f = LoadFont(("h" + std::to_string(i++)).c_str(), Desc(c.height));
        EXPECT_EQ(c.cell, f->GetHeight()) << c.height << " x " << c.scale;
        gfx->SetFont(f);
        EXPECT_FLOAT_EQ((float)c.cell, gfx->GetTextExtent("X").y * 600.0f);
        // The glyphs fill the cell: capital top to descender bottom is most
        // of it, and nothing leaves it.
        const float rect[4] = {0.0f, 0.0f, 0.5f, 0.5f};
        Frame([&] { gfx->DrawTextImmediate("Hg", White, rect, 0); });
        Ink ink = FindInk(0, 0, 100, 60);
        EXPECT_GE(ink.y0, 0);
        EXPECT_LT(ink.y1, c.cell) << c.cell;
        EXPECT_GE(ink.y1 - ink.y0 + 1, (int)(0.7f * (float)c.cell)) << c.cell;
    }
}

TEST_F(TextTest, TextExtentsCountTrailingBlanksAndMapTheCodePage)
{
    EXPECT_GT(Width("abc "), Width("abc"));
    EXPECT_GT(Width("\xF6"), 0.0f);
    EXPECT_FLOAT_EQ(Width("o"), Width("\xF6"));
    EXPECT_FLOAT_EQ(Width("A"), Width("\xC4"));
    EXPECT_FLOAT_EQ(0.0f, Width(""));
    EXPECT_FLOAT_EQ(16.0f / 600.0f, gfx->GetTextExtent("").y);
    // Line feeds make lines; the widest line counts, wherever it stands.
    EXPECT_FLOAT_EQ(48.0f / 600.0f, gfx->GetTextExtent("a\nbb\nc").y);
    for (const char* text : {"Strom und Wasser\nab", "ab\nStrom und Wasser", "ab\nStrom und Wasser\n"}) {
        EXPECT_FLOAT_EQ(Width("Strom und Wasser"), Width(text)) << text;
    }
    EXPECT_FLOAT_EQ(Width("ab  "), Width("ab  \na"));
    // Control characters take no room.
    EXPECT_FLOAT_EQ(Width("ab"), Width("a\x01" "b"));

    gfx->SetFont(nullptr);
    EXPECT_EQ(vector2(0.0f, 0.0f), gfx->GetTextExtent("abc"));
    // No font, nothing drawn.
    const float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Frame([&] { gfx->DrawTextImmediate("abc", White, rect, 0); });
    EXPECT_EQ(0, FindInk(0, 0, 100, 40).count);
}

TEST_F(TextTest, BreakLinesBreaksAtTheLastBlankThatFits)
{
    const float eps = 0.5f / 800.0f;
    struct {
        const char* text;
        const char* fits;
        const char* result;
        bool logs;
    } cases[] = {
        {"a bb ccc", "a bb", "a bb\nccc", false},
        {"aa bb cc dd", "aa bb", "aa bb\ncc dd", false},
        {"a bb ccc", "a bb ccc", "a bb ccc", false},
        // A lone word too wide stays as it is.
        {"abcdefghijkl", "abc", "abcdefghijkl", true},
        // Manual line feeds count as breaks of the measured lines.
        {"aaa\nbbb ccc", "bbb", "aaa\nbbb\nccc", false},
        {"aaaa bb", "aaaa", "aaaa\nbb", false},
        // A word too wide after a break is cut behind it.
        {"a bbbbbbbbbb c", "a b", "a\nbbbbbbbbbb\nc", true},
    };
    for (const auto& c : cases) {
        log.text.clear();
        const float rect[4] = {0.1f, 0.0f, 0.1f + gfx->GetTextExtent(c.fits).x + eps, 1.0f};
        xString result;
        gfx->BreakLines(xString(c.text), rect, result);
        EXPECT_STREQ(c.result, result.Get()) << c.text;
        EXPECT_EQ(c.logs, log.Has("xGfxServer2::BreakLines(): found a part in the text that don't fit into one line. "
                                  "Please insert a new line manual!\n                             Text: '"))
            << c.text;
    }
}

TEST_F(TextTest, QueuedTextHasItsShadowOnePixelRightAndDown)
{
    gfx->QueueText("Hallo", White, -1.0f, -1.0f);
    gfx->QueueText("Hallo", White, -0.75f, -0.5f);
    // A line feed in queued text draws nothing.
    gfx->QueueText("Hal\nlo", White, 0.0f, -1.0f);
    EXPECT_EQ(3, gfx->GetNumQueuedText());
    int batches = gfx->GetTextSprite()->GetNumFlushes();
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(xGfxServer2::AllBuffers, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0);
    gfx->DrawQueuedText();
    gfx->EndScene();
    EXPECT_EQ(0, gfx->GetNumQueuedText());
    // Every text and shadow in one batch.
    EXPECT_EQ(batches + 1, gfx->GetTextSprite()->GetNumFlushes());
    EXPECT_EQ(nullptr, gfx->GetMesh());

    const int w = 60, h = 24;
    std::vector<uint8_t> px = ReadRegion(0, 0, w, h);
    auto at = [&](int x, int y) { return &px[((size_t)y * w + x) * 4]; };
    auto isWhite = [](const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; };
    auto isBlack = [](const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; };
    int whites = 0, blacks = 0;
    for (int y = 0; y + 1 < h; y++) {
        for (int x = 0; x + 1 < w; x++) {
            if (isWhite(at(x, y))) {
                whites++;
                // Where the text covers fully, its shadow covers fully one
                // pixel right and down: no blue shows there.
                const uint8_t* d = at(x + 1, y + 1);
                EXPECT_TRUE(d[0] == d[1] && d[1] == d[2]) << x << "," << y;
            }
            if (y > 0 && x > 0 && isBlack(at(x, y))) {
                blacks++;
                EXPECT_TRUE(isWhite(at(x - 1, y - 1))) << x << "," << y;
            }
        }
    }
    EXPECT_GT(whites, 20);
    EXPECT_GE(blacks, 3);

    // The text at -1, -1 starts at pixel 0, 0; the one at -0.75, -0.5 at
    // 100, 150; the one with the line feed is the same text.
    Ink a = FindInk(0, 0, w, h, 254);
    Ink b = FindInk(100, 150, w, h, 254);
    Ink c = FindInk(400, 0, w, h, 254);
    EXPECT_LE(a.x0, 2);
    EXPECT_LE(a.y0, 4);
    EXPECT_EQ(a.x0 + 100, b.x0);
    EXPECT_EQ(a.y0 + 150, b.y0);
    EXPECT_EQ(a.x1 + 100, b.x1);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.x1 + 400, c.x1);
    EXPECT_EQ(a.count, c.count);
}

TEST_F(TextTest, ImmediateTextFlagsPlaceAndClipTheText)
{
    // The rectangle is 200, 150 to 600, 450 in pixels.
    const float rect[4] = {0.25f, 0.25f, 0.75f, 0.75f};
    struct {
        int flags;
        int ink[4];
        int slack[4];
    } cases[] = {
        // x0, y0, x1, y1 of the ink of "Wg" and how far each may be from
        // it (-1: not checked). The cell is 16 high, "Wg" about 24 wide.
        {0, {200, 150, 0, 0}, {3, 4, -1, -1}},
        {xGfxServer2::Right, {0, 150, 599, 0}, {-1, 4, 3, -1}},
        {xGfxServer2::Bottom, {200, 0, 0, 449}, {3, -1, -1, 3}},
        {xGfxServer2::Center | xGfxServer2::VCenter, {387, 292, 412, 307}, {4, 4, 4, 4}},
        {xGfxServer2::Right | xGfxServer2::Bottom, {0, 0, 599, 449}, {-1, -1, 3, 3}},
    };
    for (const auto& c : cases) {
        Frame([&] { gfx->DrawTextImmediate("Wg", White, rect, c.flags); });
        Ink ink = FindInk(150, 100, 500, 400);
        const int got[4] = {ink.x0, ink.y0, ink.x1, ink.y1};
        for (int k = 0; k < 4; k++) {
            if (c.slack[k] >= 0) {
                EXPECT_NEAR(c.ink[k], got[k], c.slack[k]) << "flags " << c.flags << " edge " << k;
            }
        }
    }

    // Clipped to the rectangle unless NoClip.
    const float tiny[4] = {0.25f, 0.25f, 0.26f, 0.26f};
    Frame([&] { gfx->DrawTextImmediate("MMMM", White, tiny, 0); });
    Ink clipped = FindInk(150, 100, 200, 100, 0);
    EXPECT_GT(clipped.count, 0);
    EXPECT_GE(clipped.x0, 200);
    EXPECT_LE(clipped.x1, 207);
    EXPECT_LE(clipped.y1, 155);
    Frame([&] { gfx->DrawTextImmediate("MMMM", White, tiny, xGfxServer2::NoClip); });
    EXPECT_GT(FindInk(150, 100, 200, 100).x1, 240);

    // Tabs take room only when expanded.
    const float wide[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Frame([&] { gfx->DrawTextImmediate("a\tb", White, wide, 0); });
    Ink plain = FindInk(0, 0, 300, 30);
    Frame([&] { gfx->DrawTextImmediate("a\tb", White, wide, xGfxServer2::ExpandTabs); });
    Ink tabbed = FindInk(0, 0, 300, 30);
    EXPECT_GT(tabbed.x1, plain.x1 + 20);

    // WordBreak wraps through BreakLines into several lines.
    const float narrow[4] = {0.0f, 0.0f, 0.06f, 1.0f};
    Frame([&] { gfx->DrawTextImmediate("aaa bbb ccc", White, narrow, xGfxServer2::WordBreak); });
    Ink wrapped = FindInk(0, 0, 200, 100);
    EXPECT_GE(wrapped.y1, 32);
    EXPECT_LT(wrapped.x1, 48);
}

// GetTextInkBox says where DrawTextImmediate puts the glyphs and what
// clips them; and a rectangle as tall as a line clips none of the line's
// glyphs wherever a layout's sums of fractions put it (a hair above or
// below a pixel's edge): a "g" keeps its tail at every row.
TEST_F(TextTest, TheInkBoxIsWhereTheGlyphsLandAndALineTallRectangleCutsNone)
{
    const float rect[4] = {0.25f, 0.25f, 0.75f, 0.75f};
    float ink[4], clip[4];
    for (int flags : {0, xGfxServer2::Center | xGfxServer2::VCenter, xGfxServer2::Right | xGfxServer2::Bottom}) {
        SCOPED_TRACE(flags);
        ASSERT_TRUE(gfx->GetTextInkBox("Wg", rect, flags, ink, clip));
        Frame([&] { gfx->DrawTextImmediate("Wg", White, rect, flags); });
        const Ink drawn = FindInk(150, 100, 500, 400, 0);
        EXPECT_EQ(drawn.x0, std::lround(ink[0] * 800.0f));
        EXPECT_EQ(drawn.y0, std::lround(ink[1] * 600.0f));
        EXPECT_EQ(drawn.x1 + 1, std::lround(ink[2] * 800.0f));
        EXPECT_EQ(drawn.y1 + 1, std::lround(ink[3] * 600.0f));
        EXPECT_EQ(200, std::lround(clip[0] * 800.0f));
        EXPECT_EQ(150, std::lround(clip[1] * 600.0f));
        EXPECT_EQ(600, std::lround(clip[2] * 800.0f));
        EXPECT_EQ(450, std::lround(clip[3] * 600.0f));
    }
    // Unclipped, the display is the limit; blanks and an empty text show no
    // glyph.
    ASSERT_TRUE(gfx->GetTextInkBox("Wg", rect, xGfxServer2::NoClip, ink, clip));
    EXPECT_EQ(0.0f, clip[0]);
    EXPECT_EQ(1.0f, clip[3]);
    EXPECT_FALSE(gfx->GetTextInkBox("   ", rect, 0, ink, clip));
    EXPECT_FALSE(gfx->GetTextInkBox("", rect, 0, ink, clip));
    // The rows of a character set, from the top of the line's cell.
    const vector2 rows = gfx->GetGlyphRows("g");
    ASSERT_TRUE(gfx->GetTextInkBox("g", rect, 0, ink, clip));
    EXPECT_NEAR(ink[1] - 0.25f, rows.x, 1e-6f);
    EXPECT_NEAR(ink[3] - 0.25f, rows.y, 1e-6f);

    const float line = gfx->GetTextExtent("g").y;
    const int tail = std::lround((ink[3] - ink[1]) * 600.0f);
    int cut = 0;
    for (int i = 10; i < 95; i++) {
        // At hundredths of the display, where layouts often place a line:
        // in floats most of them lie a hair beside their pixel's edge.
        const float top = (float)i / 100.0f;
        const float r[4] = {0.25f, top, 0.75f, top + line};
        ASSERT_TRUE(gfx->GetTextInkBox("g", r, xGfxServer2::VCenter, ink, clip));
        Frame([&] { gfx->DrawTextImmediate("g", White, r, xGfxServer2::VCenter); });
        const int row = (int)(top * 600.0f);
        const Ink drawn = FindInk(190, row - 4, 40, 28, 0);
        if (drawn.y1 + 1 - drawn.y0 != tail || ink[3] > clip[3] || ink[1] < clip[1]) cut++;
    }
    EXPECT_EQ(0, cut);
}

TEST_F(TextTest, TextDrawingRestoresTheStateItChanges)
{
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    ASSERT_TRUE(gfx->BeginScene());
    glBindVertexArray(vao);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_DST_COLOR, GL_ONE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 2, 3, 4);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    glActiveTexture(GL_TEXTURE3);
    const float rect[4] = {0.0f, 0.0f, 0.5f, 0.5f};
    gfx->DrawTextImmediate("Hallo", White, rect, 0);
    GLint v = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &v);
    EXPECT_EQ((GLint)vao, v);
    gfx->QueueText("Welt", White, 0.0f, 0.0f);
    gfx->DrawQueuedText();
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &v);
    // The queued text unbinds the mesh first, which is the zero array.
    EXPECT_EQ(0, v);
    glGetIntegerv(GL_CURRENT_PROGRAM, &v);
    EXPECT_EQ(0, v);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(1, box[0]);
    EXPECT_EQ(4, box[3]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &v);
    EXPECT_EQ(GL_ONE, v);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &v);
    EXPECT_EQ(GL_DST_COLOR, v);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[1]);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &v);
    EXPECT_EQ(GL_TEXTURE3, v);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glDeleteVertexArrays(1, &vao);
    gfx->EndScene();

    // The text drew with its own states, whatever the caller had set.
    EXPECT_GT(FindInk(0, 0, 60, 20, 254).count, 10);
    EXPECT_EQ(0, xOsGlGetError());
}

TEST_F(TextTest, CurrentFontOverUnloadDisplayToggleAndDeviceLoss)
{
    xFont2* def = gfx->GetDefaultFont();
    xD3D9Font* other = LoadFont("other", Desc(20));
    gfx->SetFont(other);
    other->Unload();
    EXPECT_EQ(nullptr, gfx->GetFont());
    // Without a current font immediate text draws nothing (see extents);
    // loading happens on use.
    gfx->SetFont(other);
    EXPECT_GT(Width("x"), 0.0f);
    EXPECT_TRUE(other->IsValid());

    // The toggle unloads every font; the default one comes back current.
    gfx->CloseDisplay();
    EXPECT_TRUE(def->IsUnloaded());
    EXPECT_EQ(nullptr, gfx->GetFont());
    ASSERT_TRUE(gfx->OpenDisplay());
    EXPECT_EQ(def, gfx->GetDefaultFont());
    EXPECT_EQ(def, gfx->GetFont());
    EXPECT_TRUE(def->IsValid());
    const float rect[4] = {0.0f, 0.0f, 0.5f, 0.5f};
    Frame([&] { gfx->DrawTextImmediate("Hallo", White, rect, 0); });
    EXPECT_GT(FindInk(0, 0, 80, 20).count, 10);
    // A font that is current at the toggle stays current.
    gfx->SetFont(other);
    ASSERT_TRUE(other->Load());
    gfx->CloseDisplay();
    gfx->SetFont(other);
    ASSERT_TRUE(gfx->OpenDisplay());
    EXPECT_EQ(other, gfx->GetFont());

    // Device loss discards the queued text; the text draws again after the
    // reset.
    gfx->SetFont(def);
    gfx->QueueText("Hallo", White, -1.0f, -1.0f);
    gfx->SimulateDeviceLoss(0, 1);
    EXPECT_FALSE(gfx->BeginScene());
    EXPECT_EQ(0, gfx->GetNumQueuedText());
    EXPECT_FALSE(gfx->GetTextSprite());
    // Measuring and wrapping work while the fonts are lost.
    EXPECT_EQ(xResource::Lost, def->GetState());
    xString wrapped;
    const float narrow[4] = {0.0f, 0.0f, 0.001f, 1.0f};
    gfx->BreakLines(xString("a b"), narrow, wrapped);
    EXPECT_STREQ("a\nb", wrapped.Get());
    ASSERT_TRUE(gfx->BeginScene());
    EXPECT_EQ(0, gfx->GetNumQueuedText());
    EXPECT_TRUE(gfx->GetTextSprite());
    EXPECT_TRUE(def->IsValid());
    gfx->Clear(xGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
    gfx->QueueText("Hallo", White, -1.0f, -1.0f);
    gfx->DrawQueuedText();
    gfx->EndScene();
    EXPECT_GT(FindInk(0, 0, 80, 20, 254).count, 10);
}

TEST_F(GlTest, DefaultFontThatCannotLoadIsFatal)
{
    // The child runs the test afresh: a forked one would inherit the
    // driver's threads half alive.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // No atlas holds glyphs of this height.
    gfx->SetMinFontHeight(100000);
    X_EXPECT_FATAL(Open(), "xD3D9Server: Failed to load default font!");
    // Another font of that height fails its load and draws nothing.
    xFont2* f = gfx->NewFont("huge", Desc(10));
    EXPECT_FALSE(f->Load());
    EXPECT_TRUE(f->IsUnloaded());
    EXPECT_TRUE(log.Has("D3DXCreateFont() failed!"));
    f->Release();
}

TEST_F(TextTest, AFontThatCannotBeMadeReportsOnceUntilItsDescriptionChanges)
{
    auto reports = [&] {
        size_t n = 0, at = 0;
        while (std::string::npos != (at = log.text.find("D3DXCreateFont() failed!", at))) {
            n++;
            at++;
        }
        return n;
    };
    // Taller than any atlas holds: every draw that asks for it fails, but
    // only the first failure reports (a box each frame on a real display).
    xFont2* f = gfx->NewFont("toohigh", Desc(100000));
    for (int i = 0; i < 3; i++) EXPECT_FALSE(f->Load());
    EXPECT_EQ(1u, reports());
    EXPECT_TRUE(log.Has("font 'toohigh'")) << log.text;
    // A new description is tried again, and succeeds.
    f->SetFontDesc(Desc(16));
    EXPECT_TRUE(f->Load());
    EXPECT_EQ(1u, reports());
    f->Release();
}
