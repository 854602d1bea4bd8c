//------------------------------------------------------------------------------
//  The texture browser over a pool of fake textures, and the category
//  browser over a temporary folder tree, on the offscreen device with the
//  shipped skin, driven by injected mouse input. Screenshots land in the
//  screenshot folder; nothing compares them.
//------------------------------------------------------------------------------
#include "gui/guiear.h"
#include "gui/shippedgui.h"
#include "gui/xguicategorybrowser.h"
#include "gui/xguitexbrowserwindow.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "platform/display/xoswindow.h"
#include "support/xtestsupport.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// Adds nothing to GuiEar; it is registered under its own module name so SetUp can create it at
// "/res/ear" by name, and the tests read its recorded events through the base's members and Count.
class BrowserEar : public GuiEar {};

// A texture that only describes itself: the browser never draws it here.
class FakeTexture : public xTexture2 {
public:
    // Returns whatever Set stored, so the browser's "Memory Size" line comes from the given byte
    // count: the test expects 1536000 bytes to read "1536.0 kByte" and 2048 to read "2.0 kByte".
    int GetByteSize() override { return byteSize; }
    // Fills the fields the info panel reads through the base's setters; usage, width, height and
    // mip count are narrowed to ushort, so values above 65535 wrap.
    void Set(Type t, Format f, int usage, int w, int h, int mips, int bytes)
    {
        this->SetType(t);
        this->SetFormat(f);
        this->SetUsage((ushort)usage);
        this->SetWidth((ushort)w);
        this->SetHeight((ushort)h);
        this->numMipLevels = (ushort)mips;
        byteSize = bytes;
    }
    int byteSize = 0;
};
} // namespace

// Both classes are declared with their base class names; the module names that ks->New takes are
// added separately by AddBrowserTestClasses.
X_IMPLEMENT_CLASS_NOCMDS(BrowserEar, "xguiwidget");
X_IMPLEMENT_CLASS_NOCMDS(FakeTexture, "xtexture2");

static void AddBrowserTestClasses(xKernelServer* ks)
{
    X_ADD_MODULE(ks, BrowserEar, "browserear");
    X_ADD_MODULE(ks, FakeTexture, "faketexture");
}

namespace {

class BrowserTest : public ShippedGuiTest {
protected:
    // The test modules must be added before the ear can be created by name, and the ear is
    // registered so every event the GUI server posts reaches it; the screenshot folder is created
    // because Screenshot writes into it.
    void SetUp() override
    {
        ShippedGuiTest::SetUp();
        AddBrowserTestClasses(ks);
        gui->SetRootWindow("RootWindow");
        StopClock();
        ear = static_cast<BrowserEar*>(ks->New("browserear", "/res/ear"));
        gui->RegisterEventListener(ear);
        std::filesystem::create_directories(X_SCREENSHOT_DIR);
    }
    void TearDown() override
    {
        // Releasing "/res" removes the ear, every fake texture under "/res/pool" and any empty
        // pool in one step, before the base tears the GUI down.
        if (xRoot* r = ks->Lookup("/res")) r->Release();
        ShippedGuiTest::TearDown();
    }
    // A click on line i of a list.
    void ClickLine(xGuiTextView* view, int i)
    {
        // Aims at 30% of the width and the middle of line i, counted from the view's top with no
        // scrolling: top 0.1, line height 0.02 and i = 2 give y = 0.1 + 2.5 * 0.02 = 0.15. An
        // index of -1 from IndexOf puts the click half a line above the view.
        const xGuiRect r = view->GetScreenSpaceRect();
        const float h = view->GetLineHeight();
        Click(r.left + 0.3f * r.Width(), r.top + (i + 0.5f) * h);
    }
    static std::vector<std::string> Lines(xGuiTextView* view)
    {
        std::vector<std::string> lines;
        // Keeps the view's own order; the category test sorts the result because it does not rely
        // on the listing order.
        for (int i = 0; i < view->GetNumLines(); i++) lines.push_back(view->GetLine(i));
        return lines;
    }
    static int IndexOf(xGuiTextView* view, const std::string& line)
    {
        // Returns the first line that matches exactly, or -1 if none does.
        for (int i = 0; i < view->GetNumLines(); i++) {
            if (line == view->GetLine(i)) return i;
        }
        return -1;
    }
    FakeTexture* Fake(const char* name)
    {
        // Each fake is a child of "/res/pool", so creation order decides the paging order the
        // texture test expects: target is page 1, grass page 2, odd page 3.
        return static_cast<FakeTexture*>(ks->New("faketexture", (std::string("/res/pool/") + name).c_str()));
    }

    BrowserEar* ear = nullptr;
};

TEST_F(BrowserTest, TextureBrowserPagesThroughThePoolAndDescribesEachTexture)
{
    FakeTexture* target = Fake("target");
    target->Set(xTexture2::TEXTURE_2D, xTexture2::A8R8G8B8, xTexture2::RenderTargetColor | xTexture2::Dynamic, 800,
                480, 1, 1536000);
    FakeTexture* file = Fake("grass");
    file->Set(xTexture2::TEXTURE_CUBE, xTexture2::DXT5, xTexture2::CreateFromDDSCompoundFile, 64, 32, 7, 2048);
    file->SetFilename("textures:grass.dds");
    FakeTexture* odd = Fake("odd");
    odd->Set((xTexture2::Type)9, (xTexture2::Format)40, 0, 1, 1, 1, 0);

    auto* w = static_cast<xGuiTexBrowserWindow*>(ks->New("xguitexbrowserwindow", "/gui/RootWindow/texbrowser"));
    ASSERT_TRUE(w);
    w->SetTexturePool("/res/pool");
    w->Show();
    // Paged without drawing: the fake textures have nothing to draw.
    auto press = [&](xGuiButton* b) { gui->PutEvent(xGuiEvent(b, xGuiEvent::ButtonUp)); };
    EXPECT_STREQ("Texture Browser (1 / 3)", w->GetTitle());
    EXPECT_EQ(target, w->GetTexView()->GetTexture());
    EXPECT_EQ((std::vector<std::string>{"Name:\t\ttarget", "Flags:\t\tRenderTarget Dynamic ", "Type:\t\t2D",
                                        "Format:\t\tA8R8G8B8 (32-bit, 8 bit alpha)",
                                        "Dimension:\t800 x 480, 1 mip levels", "Memory Size:\t1536.0 kByte"}),
              Lines(w->GetInfoField()));
    // Prev on the first page keeps the same texture and title.
    press(w->GetPrevButton());
    EXPECT_EQ(target, w->GetCurrentTexture());
    EXPECT_STREQ("Texture Browser (1 / 3)", w->GetTitle());

    press(w->GetNextButton());
    EXPECT_STREQ("Texture Browser (2 / 3)", w->GetTitle());
    EXPECT_EQ((std::vector<std::string>{"Filename:\ttextures:grass.dds", "Flags:\t\tFromCompoundFile ",
                                        "Type:\t\tCube", "Format:\t\tDXT5 (compressed with interpolated alpha)",
                                        "Dimension:\t64 x 32, 7 mip levels", "Memory Size:\t2.0 kByte"}),
              Lines(w->GetInfoField()));
    // The second press from page 2 finds nothing beyond page 3 and stays there, so paging does not
    // wrap.
    press(w->GetNextButton());
    press(w->GetNextButton());
    EXPECT_STREQ("Texture Browser (3 / 3)", w->GetTitle());
    EXPECT_EQ(odd, w->GetCurrentTexture());
    const std::vector<std::string> oddLines = Lines(w->GetInfoField());
    ASSERT_EQ(6u, oddLines.size());
    EXPECT_EQ("Flags:\t\tnone", oddLines[1]);
    EXPECT_EQ("Type:\t\tUnknown???", oddLines[2]);
    EXPECT_EQ("Format:\t\tUnknown!", oddLines[3]);
    press(w->GetPrevButton());
    EXPECT_EQ(file, w->GetCurrentTexture());
    w->Hide();
}

TEST_F(BrowserTest, TextureBrowserWithoutTexturesSaysSo)
{
    // An empty xroot serves as a pool with no textures; the browser then shows "0 / 0", "No
    // Texture!" and a null texture.
    ks->New("xroot", "/res/emptypool");
    auto* w = static_cast<xGuiTexBrowserWindow*>(ks->New("xguitexbrowserwindow", "/gui/RootWindow/texbrowser"));
    w->SetTexturePool("/res/emptypool");
    w->Show();
    Frame();
    EXPECT_STREQ("Texture Browser (0 / 0)", w->GetTitle());
    EXPECT_EQ(std::vector<std::string>{"No Texture!"}, Lines(w->GetInfoField()));
    ClickOn(w->GetNextButton());
    EXPECT_EQ(nullptr, w->GetCurrentTexture());
    EXPECT_EQ(nullptr, w->GetTexView()->GetTexture());
}

TEST_F(BrowserTest, TextureBrowserShowsTheLoadedTextures)
{
    // Real textures in the real pool, drawn.
    std::vector<xTexture2*> made;
    // Two 64 x 64 opaque gradients: k = 0 puts x * 4 in bits 16..23 and k = 1 puts it in bits
    // 0..7, with y * 4 in bits 8..15; x = 63 gives 252, so each channel fits its byte. Rows are
    // reached through surfPitch, which may be larger than 64 * 4.
    for (int k = 0; k < 2; k++) {
        xTexture2* tex = gfx->NewTexture(k ? "browse_b" : "browse_a");
        ASSERT_TRUE(tex);
        tex->SetType(xTexture2::TEXTURE_2D);
        tex->SetWidth(64);
        tex->SetHeight(64);
        tex->SetFormat(xTexture2::A8R8G8B8);
        tex->SetUsage(xTexture2::CreateEmpty | xTexture2::Dynamic);
        ASSERT_TRUE(tex->Load());
        xTexture2::LockInfo info;
        ASSERT_TRUE(tex->Lock(xTexture2::WriteOnly, 0, info));
        for (int y = 0; y < 64; y++) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<char*>(info.surfPointer) + y * info.surfPitch);
            for (int x = 0; x < 64; x++) row[x] = 0xff000000u | (uint32_t)(x * 4) << (k ? 0 : 16) | (uint32_t)(y * 4) << 8;
        }
        tex->Unlock(0);
        made.push_back(tex);
    }
    auto* w = static_cast<xGuiTexBrowserWindow*>(gui->NewWindow("xguitexbrowserwindow", true));
    ASSERT_TRUE(w);
    Frame();
    ASSERT_TRUE(w->GetCurrentTexture());
    // Only the start of the title is checked, so any number of pages after the slash is accepted.
    EXPECT_EQ(0, std::string(w->GetTitle()).find("Texture Browser (1 / "));
    EXPECT_RECT(0, 0, 0.4f, 0.6f, w->GetRect());
    // The info field ends at a quarter of the form's height.
    const xGuiRect form = w->GetFormLayout()->GetScreenSpaceRect();
    EXPECT_NEAR(form.top + 0.25f * form.Height(), w->GetInfoField()->GetScreenSpaceRect().bottom, 1e-3f);
    ClickOn(w->GetNextButton());
    EXPECT_EQ(0, std::string(w->GetTitle()).find("Texture Browser (2 / "));
    for (int i = 0; i < 6; i++) Frame();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/texbrowser.bmp"));
    // The view draws its texture unfaded and leaves the fade colour as it
    // found it.
    xGuiTextureView* view = w->GetTexView();
    // Render is called inside a scene with a half-grey, quarter-alpha global colour set, to check
    // that the view leaves that colour unchanged.
    ASSERT_TRUE(gfx->BeginScene());
    const vector4 fade(0.5f, 0.5f, 0.5f, 0.25f);
    gui->SetGlobalColor(fade);
    EXPECT_TRUE(view->Render());
    EXPECT_EQ(fade, gui->GetGlobalColor());
    gfx->EndScene();
    w->Hide();
    for (xTexture2* t : made) t->Release();
}

TEST_F(BrowserTest, CategoryBrowserListsCategoriesAndTheirFiles)
{
    // Three sub-folders, one of them empty, plus a loose file at the top, which must not appear
    // among the categories.
    xtest::TempDir dir;
    for (const char* d : {"houses", "empty", "trees"}) std::filesystem::create_directories(dir.File(d));
    for (const char* f : {"houses/barn.n2", "houses/mill.n2", "trees/oak.n2", "loose.n2"}) std::ofstream(dir.File(f)) << "x";

    auto* root = ks->Lookup("/gui/RootWindow");
    // With the root window as the current object, the relative name "cats" makes the browser a
    // child of it; PopCwd restores the previous current object.
    ks->PushCwd(root);
    auto* b = static_cast<xGuiCategoryBrowser*>(ks->New("xguicategorybrowser", "cats"));
    ks->PopCwd();
    EXPECT_STREQ("home:export/gfxlib", b->GetDirectory());
    b->SetDirectory(dir.Path().c_str());
    b->SetRect(xGuiRect(0.1f, 0.1f, 0.7f, 0.6f));
    b->Show();
    Frame();
    // The layout is redone from the browser's own rectangle and a frame run, so the listers have
    // screen rectangles: with a width of 0.6 the category list ends at 0.1 + 0.295 * 0.6 = 0.277
    // and the file list starts at 0.283.
    b->UpdateLayout(b->GetRect());
    Frame();
    xGuiDirLister* cats = b->GetCatLister();
    xGuiDirLister* files = b->GetFileLister();
    ASSERT_TRUE(cats && files);
    EXPECT_TRUE(cats->GetSelectionEnabled());
    EXPECT_STREQ("GuiSmall", cats->GetFont());
    // Categories are the sub-folders only; nothing selected, no files.
    std::vector<std::string> names = Lines(cats);
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"empty", "houses", "trees"}), names);
    EXPECT_EQ("", std::string(b->GetSelectedPath().Get()));
    EXPECT_NEAR(0.1f + 0.295f * 0.6f, cats->GetScreenSpaceRect().right, 1e-3f);
    EXPECT_NEAR(0.1f + 0.305f * 0.6f, files->GetScreenSpaceRect().left, 1e-3f);

    ClickLine(cats, IndexOf(cats, "houses"));
    Frame();
    EXPECT_EQ(dir.Path() + "/houses", files->GetDirectory());
    names = Lines(files);
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"barn.n2", "mill.n2"}), names);
    // Cleared so that only the events from the file click are counted below.
    ear->events.clear();
    const int mill = IndexOf(files, "mill.n2");
    ClickLine(files, mill);
    EXPECT_EQ(dir.Path() + "/houses/mill.n2", std::string(b->GetSelectedPath().Get()));
    // The file list's selection is posted again naming the browser.
    EXPECT_EQ(1, ear->Count(b, xGuiEvent::SelectionChanged));
    EXPECT_EQ(1, ear->Count(files, xGuiEvent::SelectionChanged));
    for (int i = 0; i < 6; i++) Frame();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/categorybrowser.bmp"));

    // Choosing the empty category leaves the file list empty and clears the selected path.
    ClickLine(cats, IndexOf(cats, "empty"));
    Frame();
    EXPECT_EQ(0, files->GetNumLines());
    EXPECT_EQ("", std::string(b->GetSelectedPath().Get()));
    ClickLine(cats, IndexOf(cats, "trees"));
    Frame();
    EXPECT_EQ(std::vector<std::string>{"oak.n2"}, Lines(files));

    // Hiding removes the listers: both the pointer and the object at its path are gone, and the
    // selection is cleared.
    b->Hide();
    EXPECT_EQ(nullptr, b->GetCatLister());
    EXPECT_EQ(nullptr, ks->Lookup("/gui/RootWindow/cats/CatLister"));
    EXPECT_EQ("", std::string(b->GetSelectedPath().Get()));
}

} // namespace
