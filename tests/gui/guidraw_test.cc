//------------------------------------------------------------------------------
//  The GUI server's drawing on the offscreen device: quads of a test widget
//  batched into draw calls, the screen transform and text, checked with
//  counters and a few read-back pixels.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "support/xtestgui.h"
#include "gui/xguiserver.h"
#include "gui/xguiresource.h"
#include "gui/xguiskin.h"
#include "support/xtestsupport.h"
#include "gui/xguiwindow.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "resource/xfont2.h"
#include "resource/xtexture2.h"
#include <algorithm>
#include <vector>

struct GuiDrawQuad {
    xGuiRect rect;
    vector4 color;
    int texture;
};

// Queues its quads every time it is drawn.
class GuiDrawQuadWidget : public xGuiWidget {
public:
    bool Render() override
    {
        if (!this->IsShown()) return false;
        for (const GuiDrawQuad& q : quads) {
            xGuiServer::Instance()->DrawTexture(q.rect, xGuiRect(0.0f, 0.0f, 1.0f, 1.0f), q.color, textures[q.texture]);
        }
        if (!text.empty()) {
            if (font) xGfxServer2::Instance()->SetFont(font);
            xGuiServer::Instance()->DrawText(text.c_str(), vector4(1, 1, 1, 1), textRect, textFlags);
        }
        return true;
    }
    static std::vector<GuiDrawQuad> quads;
    static std::vector<xTexture2*> textures;
    static std::string text;
    // The text's rectangle, its flags and the font it is drawn in (the
    // current one when null).
    static xGuiRect textRect;
    static int textFlags;
    static xFont2* font;
};
std::vector<GuiDrawQuad> GuiDrawQuadWidget::quads;
std::vector<xTexture2*> GuiDrawQuadWidget::textures;
std::string GuiDrawQuadWidget::text;
xGuiRect GuiDrawQuadWidget::textRect;
int GuiDrawQuadWidget::textFlags = 0;
xFont2* GuiDrawQuadWidget::font = nullptr;

X_IMPLEMENT_CLASS_NOCMDS(GuiDrawQuadWidget, "xguiwidget");

static void AddQuadWidget(xKernelServer* ks)
{
    X_ADD_MODULE(ks, GuiDrawQuadWidget, "testquadwidget");
}

namespace {

class GuiDrawTest : public xtest::WithGui<GlTest> {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ASSERT_TRUE(ks->GetFileServer()->SetAssign("shaders", shadersDir.c_str()));
        Open();
        ASSERT_NO_FATAL_FAILURE(OpenGui(xtest::GuiSetup().RootPath("/gui")));
        AddQuadWidget(ks);
        xGuiWidget* w = static_cast<xGuiWidget*>(ks->New("testquadwidget", "/gui/root/quads"));
        w->Show();
        GuiDrawQuadWidget::textures = {MakeTexture("white", 0xffffffffu), MakeTexture("green", 0xff00ff00u)};
        GuiDrawQuadWidget::quads.clear();
        GuiDrawQuadWidget::text.clear();
        GuiDrawQuadWidget::textRect = xGuiRect(0, 0, 1, 1);
        GuiDrawQuadWidget::textFlags = 0;
        GuiDrawQuadWidget::font = nullptr;
    }
    void TearDown() override
    {
        GuiDrawQuadWidget::quads.clear();
        for (xTexture2* t : GuiDrawQuadWidget::textures) t->Release();
        GuiDrawQuadWidget::textures.clear();
        WithGui::TearDown();
    }
    xTexture2* MakeTexture(const char* name, uint32_t argb)
    {
        xTexture2* tex = gfx->NewTexture(name);
        tex->SetType(xTexture2::TEXTURE_2D);
        tex->SetWidth(4);
        tex->SetHeight(4);
        tex->SetFormat(xTexture2::A8R8G8B8);
        tex->SetUsage(xTexture2::CreateEmpty | xTexture2::Dynamic);
        EXPECT_TRUE(tex->Load());
        xTexture2::LockInfo info;
        EXPECT_TRUE(tex->Lock(xTexture2::WriteOnly, 0, info));
        for (int y = 0; y < 4; y++) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<char*>(info.surfPointer) + y * info.surfPitch);
            for (int x = 0; x < 4; x++) row[x] = argb;
        }
        tex->Unlock(0);
        return tex;
    }
    // One frame of the GUI on a black back buffer; the draw calls it made.
    int Frame()
    {
        EXPECT_TRUE(gfx->BeginScene());
        gfx->Clear(xGfxServer2::AllBuffers, 0, 0, 0, 1, 1, 0);
        const int calls = gfx->GetFrameDrawCalls();
        gui->Render();
        const int made = gfx->GetFrameDrawCalls() - calls;
        gfx->EndScene();
        return made;
    }
    std::string shadersDir = X_HOME_DIR "/data/shaders";
};

TEST_F(GuiDrawTest, QuadsBatchUntilTextureOrVisibleColourChanges)
{
    const xGuiRect r(0.1f, 0.1f, 0.2f, 0.2f);
    struct Case {
        const char* what;
        std::vector<GuiDrawQuad> quads;
        int flushes;
    } cases[] = {
        {"nothing queued", {}, 0},
        {"colours 0.0005 apart share a batch",
         {{r, vector4(1, 1, 1, 1), 0}, {r, vector4(0.9995f, 1, 1, 1), 0}}, 1},
        {"another texture starts a batch",
         {{r, vector4(1, 1, 1, 1), 0}, {r, vector4(0.9995f, 1, 1, 1), 0}, {r, vector4(1, 1, 1, 1), 1}}, 2},
        {"a colour 0.01 apart starts a batch", {{r, vector4(1, 1, 1, 1), 0}, {r, vector4(1, 1, 1, 0.99f), 0}}, 2},
        {"back to the first texture", {{r, vector4(1, 1, 1, 1), 0}, {r, vector4(1, 1, 1, 1), 1},
                                       {r, vector4(1, 1, 1, 1), 0}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuiDrawQuadWidget::quads = c.quads;
        EXPECT_EQ(c.flushes, Frame());
        EXPECT_EQ((int)c.quads.size(), gui->GetFrameQuads());
        EXPECT_EQ(c.flushes, gui->GetFrameFlushes());
    }
}

TEST_F(GuiDrawTest, OpenMakesBothFonts)
{
    for (const char* name : {"GuiDefault", "GuiSmall"}) {
        xResource* font = rs->FindResource(name, xResource::Font);
        ASSERT_TRUE(font) << name;
        EXPECT_TRUE(font->IsLoaded() || font->Load()) << name;
    }
}

TEST_F(GuiDrawTest, FullBufferFlushes)
{
    // More quads than the dynamic mesh holds: every full buffer is drawn.
    const int perBuffer = (xDynamicMesh::NumVertices - 1) / 6;
    GuiDrawQuadWidget::quads.assign(perBuffer + 10, GuiDrawQuad{xGuiRect(0.4f, 0.4f, 0.41f, 0.41f), vector4(1, 1, 1, 1), 0});
    EXPECT_EQ(2, Frame());
    EXPECT_EQ(perBuffer + 10, gui->GetFrameQuads());
}

TEST_F(GuiDrawTest, UnitQuadCoversTheCornerPixelsAndColourModulates)
{
    GuiDrawQuadWidget::quads = {{xGuiRect(0, 0, 1, 1), vector4(1, 0.5f, 1, 1), 0}};
    gui->SetGlobalColor(vector4(1, 1, 0, 1));
    Frame();
    // The window replaces the global colour while it draws (white without
    // a skin), so only the quad's colour is left.
    for (auto xy : std::vector<std::pair<int, int>>{{0, 0}, {799, 0}, {0, 599}, {799, 599}}) {
        std::vector<int> p = RgbAt(xy.first, xy.second);
        EXPECT_EQ(255, p[0]) << xy.first << "," << xy.second;
        EXPECT_NEAR(128, p[1], 2);
        EXPECT_EQ(255, p[2]);
    }
}

TEST_F(GuiDrawTest, QuadLandsWhereTheScreenRectangleSays)
{
    // Left half green texture at the top, white quarter at the bottom right.
    GuiDrawQuadWidget::quads = {{xGuiRect(0, 0, 0.5f, 0.5f), vector4(1, 1, 1, 1), 1},
                         {xGuiRect(0.75f, 0.75f, 1, 1), vector4(1, 1, 1, 0.5f), 0}};
    EXPECT_EQ(2, Frame());
    EXPECT_EQ((std::vector<int>{0, 255, 0}), RgbAt(100, 100));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), RgbAt(500, 100));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), RgbAt(100, 500));
    std::vector<int> half = RgbAt(700, 550);
    for (int c : half) EXPECT_NEAR(128, c, 2);
}

TEST_F(GuiDrawTest, TextFlushesPendingQuads)
{
    GuiDrawQuadWidget::quads = {{xGuiRect(0, 0, 0.1f, 0.1f), vector4(1, 1, 1, 1), 0}};
    GuiDrawQuadWidget::text = "Hallo";
    Frame();
    // The quad went out before the text: a flush of its own.
    EXPECT_EQ(1, gui->GetFrameFlushes());
    EXPECT_EQ((std::vector<int>{255, 255, 255}), RgbAt(10, 10));
}

// The text log measures a text before it is drawn (or in place of drawing
// it): a text that wraps, the first one of a font that has not loaded yet,
// is logged with its lines, whether the texts show or are hidden.
TEST_F(GuiDrawTest, TheTextLogWrapsTheFirstTextOfAFontThatHasNotLoaded)
{
    xFontDesc desc;
    desc.SetHeight(16);
    desc.SetTypeFace("Arial");
    xFont2* ruler = gfx->NewFont("TextLogRuler", desc);
    ASSERT_TRUE(ruler->Load());
    gfx->SetFont(ruler);
    const vector2 first = gfx->GetTextExtent("Hallo Welt,");
    const vector2 second = gfx->GetTextExtent("hier bin ich");
    const float whole = gfx->GetTextExtent("Hallo Welt, hier bin ich").x;
    GuiDrawQuadWidget::text = "Hallo Welt, hier bin ich";
    // Room for either half but not for the whole line.
    const float width = std::max(first.x, second.x) + 0.01f;
    ASSERT_LT(width, whole);
    ASSERT_GT(gfx->GetTextExtent("Hallo Welt, hier").x, width);
    GuiDrawQuadWidget::textRect = xGuiRect(0.1f, 0.1f, 0.1f + width, 0.5f);
    GuiDrawQuadWidget::textFlags = xGfxServer2::WordBreak;
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "texts hidden" : "texts shown");
        xFont2* font = gfx->NewFont(hidden ? "TextLogHidden" : "TextLogShown", desc);
        ASSERT_FALSE(font->IsLoaded());
        GuiDrawQuadWidget::font = font;
        gui->SetTextLog(true, hidden);
        Frame();
        gui->SetTextLog(false, false);
        EXPECT_TRUE(font->IsLoaded());
        ASSERT_EQ(1u, gui->GetTextLog().size());
        const xGuiServer::DrawnText& t = gui->GetTextLog()[0];
        EXPECT_STREQ("Hallo Welt, hier bin ich", t.text.Get());
        // Two lines: the box of the wider one, as high as both.
        EXPECT_FLOAT_EQ(0.1f, t.extent.left);
        EXPECT_FLOAT_EQ(0.1f, t.extent.top);
        EXPECT_NEAR(std::max(first.x, second.x), t.extent.right - t.extent.left, 1e-5f);
        EXPECT_NEAR(first.y + second.y, t.extent.bottom - t.extent.top, 1e-5f);
        ASSERT_TRUE(t.inked);
        EXPECT_GT(t.ink.bottom - t.ink.top, first.y);
        GuiDrawQuadWidget::font = nullptr;
        gfx->SetFont(ruler);
        font->Release();
    }
    ruler->Release();
}

TEST_F(GuiDrawTest, NothingDrawnWithoutARootWindowOrOutsideRender)
{
    GuiDrawQuadWidget::quads = {{xGuiRect(0, 0, 1, 1), vector4(1, 1, 1, 1), 0}};
    // Outside Render a widget's drawing is dropped, not written anywhere.
    gui->DrawTexture(xGuiRect(0, 0, 1, 1), xGuiRect(0, 0, 1, 1), vector4(1, 1, 1, 1), GuiDrawQuadWidget::textures[0]);
    gui->SetRootWindow(nullptr);
    EXPECT_EQ(0, Frame());
    EXPECT_EQ((std::vector<int>{0, 0, 0}), RgbAt(400, 300));
}

} // namespace

namespace {

// A GUI effect of two passes: the first draws the quads at a quarter of
// their colour, the second adds another quarter and names no colour mask.
const char* TwoPassGuiEffect = R"(
include "shared.fxh";
float4 MatDiffuse = 1 1 1 1;
texture2d DiffMap0 { minfilter = point; magfilter = point; mipfilter = none; addressu = clamp; addressv = clamp; };
glsl vertex vs @{
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv0;
out vec2 uv;
void main() { uv = uv0; gl_Position = vec4(position, 1.0) * ModelViewProjection; }
}@
glsl fragment ps @{
in vec2 uv;
void main() { xColor = texture(DiffMap0, uv) * MatDiffuse * 0.25; }
}@
technique t0 {
    pass p0 {
        vertex = vs; fragment = ps; cullmode = none; zenable = false; zwriteenable = false;
        alphablendenable = true; srcblend = one; destblend = one; colorwriteenable = 15;
    }
    pass p1 { vertex = vs; fragment = ps; }
}
)";

class GuiTwoPassTest : public GuiDrawTest {
protected:
    void SetUp() override
    {
        // The GUI finds its effect as "shaders:gui.fx".
        xtest::WriteFile(effectDir.File("gui.fx"), TwoPassGuiEffect);
        // The server's shared parameters come from the same folder.
        for (const char* f : {"shared.fx", "shared.fxh"}) {
            xtest::WriteFile(effectDir.File(f), xtest::ReadFile(X_HOME_DIR "/data/shaders/" + std::string(f)));
        }
        shadersDir = effectDir.Path();
        GuiDrawTest::SetUp();
    }
};

TEST_F(GuiTwoPassTest, EveryPassDrawsTheQuads)
{
    GuiDrawQuadWidget::quads = {{xGuiRect(0, 0, 0.5f, 0.5f), vector4(1, 1, 1, 1), 0}};
    EXPECT_EQ(2, Frame());
    std::vector<int> p = RgbAt(100, 100);
    for (int c : p) EXPECT_NEAR(128, c, 3);
}

} // namespace

namespace {

// An uncompressed 32-bit TGA, rows from the top: `top` over the upper
// half, `bottom` below; colours as 0xAARRGGBB.
void WriteTga(const std::string& path, int w, int h, uint32_t top, uint32_t bottom)
{
    std::string data(18, '\0');
    data[2] = 2;
    data[12] = (char)(w & 0xff);
    data[13] = (char)(w >> 8);
    data[14] = (char)(h & 0xff);
    data[15] = (char)(h >> 8);
    data[16] = 32;
    data[17] = 0x28;  // origin top left, 8 alpha bits
    for (int y = 0; y < h; y++) {
        const uint32_t c = (y < h / 2) ? top : bottom;
        for (int x = 0; x < w; x++) {
            data += (char)(c & 0xff);
            data += (char)((c >> 8) & 0xff);
            data += (char)((c >> 16) & 0xff);
            data += (char)(c >> 24);
        }
    }
    xtest::WriteFile(path, data);
}

class GuiSkinDrawTest : public GuiDrawTest {
protected:
    void SetUp() override
    {
        GuiDrawTest::SetUp();
        WriteTga(effectDir.File("redtop.tga"), 8, 8, 0xffff0000u, 0xff00ff00u);
        WriteTga(effectDir.File("white.tga"), 4, 4, 0xffffffffu, 0xffffffffu);
        skin = gui->NewSkin("test");
        skin->SetTexturePrefix((effectDir.Path() + "/").c_str());
        skin->SetTexturePostfix(".tga");
        skin->AddBrush("redtop", "redtop", 0, 0, 8, 8, vector4(1, 1, 1, 1));
        skin->AddBrush("white", "white", 0, 0, 4, 4, vector4(1, 1, 1, 1));
        gui->SetSkin(skin);
    }
    xGuiSkin* skin = nullptr;
};

TEST_F(GuiSkinDrawTest, TextureTopIsDrawnOnTopAndUndrawnBrushesGiveTheirTextureBack)
{
    xGuiWidget* label = static_cast<xGuiWidget*>(ks->New("xguilabel", "/gui/root/label"));
    label->SetDefaultBrush("redtop");
    EXPECT_EQ(1, Frame());
    EXPECT_EQ((std::vector<int>{255, 0, 0}), RgbAt(400, 20));
    EXPECT_EQ((std::vector<int>{0, 255, 0}), RgbAt(400, 580));
    xGuiResource* res = skin->FindBrush("redtop");
    EXPECT_TRUE(res->IsValid());
    // Not drawn in the second frame: the texture goes at its end.
    label->Hide();
    Frame();
    EXPECT_FALSE(res->IsValid());
    label->Show();
    Frame();
    EXPECT_TRUE(res->IsValid());
}

TEST_F(GuiSkinDrawTest, WindowsDrawTheirBrushInTheSkinsActiveOrInactiveColour)
{
    skin->SetColor(xGuiSkin::ActiveWindowColor, vector4(1, 0, 0, 1));
    skin->SetColor(xGuiSkin::InactiveWindowColor, vector4(0, 0, 1, 1));
    xGuiWindow* root = gui->GetRootWindowPointer();
    xGuiWindow* back = static_cast<xGuiWindow*>(ks->New("xguiwindow", "/gui/root/back"));
    xGuiWindow* front = static_cast<xGuiWindow*>(ks->New("xguiwindow", "/gui/root/front"));
    back->SetRect({0.0f, 0.0f, 0.5f, 0.5f});
    front->SetRect({0.5f, 0.5f, 1.0f, 1.0f});
    for (xGuiWindow* w : {back, front}) {
        w->SetDefaultBrush("white");
        w->Show();
        root->SetFocusWindow(w);
    }
    Frame();
    EXPECT_EQ((std::vector<int>{0, 0, 255}), RgbAt(100, 100));
    EXPECT_EQ((std::vector<int>{255, 0, 0}), RgbAt(700, 500));
}

} // namespace

namespace {

TEST_F(GuiSkinDrawTest, MissingTextureIsLoggedOnceAndDrawsNothing)
{
    skin->AddBrush("missing", "nosuchfile", 0, 0, 8, 8, vector4(1, 1, 1, 1));
    xGuiWidget* label = static_cast<xGuiWidget*>(ks->New("xguilabel", "/gui/root/label"));
    label->SetDefaultBrush("missing");
    EXPECT_EQ(0, Frame());
    EXPECT_EQ(0, Frame());
    const std::string what = "could not load texture";
    size_t first = log.text.find(what);
    ASSERT_NE(std::string::npos, first) << log.text;
    EXPECT_EQ(std::string::npos, log.text.find(what, first + 1));
    // An unknown brush name: logged once too, nothing drawn.
    label->SetDefaultBrush("nosuchbrush");
    EXPECT_EQ(0, Frame());
    EXPECT_EQ(0, Frame());
    first = log.text.find("could not resolve brush 'nosuchbrush'");
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, log.text.find("could not resolve brush 'nosuchbrush'", first + 1));
}

} // namespace
