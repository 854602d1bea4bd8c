//------------------------------------------------------------------------------
//  The shipped GUI script on the offscreen device: gui.tcl makes both
//  skins from the generated skin scripts, every brush of
//  content/skin/brushes.txt resolves in its skin and its atlas loads, every
//  font finds its face file, the click decodes. Then screenshots of labels
//  and buttons in every state, in both skins (not compared).
//------------------------------------------------------------------------------
#include "gui/shippedgui.h"
#include "audio3/dsutil.h"
#include "gfx2/gl/xd3d9font.h"
#include "gui/xguibutton.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguicheckbuttongroup2.h"
#include "gui/xguiclientwindow.h"
#include "gui/xguiformlayout.h"
#include "gui/xguislider2.h"
#include "gui/xguipackage.h"
#include "gui/xguiresource.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "resource/xfont2.h"
#include "resource/xresourceserver.h"
#include "resource/xtexture2.h"
#include "script/xscriptpackage.h"
#include "script/xtclserver.h"
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <cstring>

namespace {

// Checks the shipped GUI setup from end to end. The brush list file is read into skin and
// brush-name pairs, each pair must resolve in its named skin, and the number of pairs must equal
// the brushes both skins hold. ExpandRanges and ReadBrushList turn the list's compact notation
// into those pairs. GuiScriptTest only adds skin lookup by name on top of the ShippedGuiTest
// fixture, whose ks, gui, rs, gfx and log the tests use. GuiScreenshotTest freezes the time server
// in SetUp so blinks and fades render at set instants, builds widget trees through Make, and draws
// one presented frame per Frame call before pixels are sampled or a screenshot is written.
struct ListedBrush {
    std::string skin;
    std::string name;
};

// Expands only the first {a..b} range, once for each integer from a to b inclusive, and recurses
// on every result so later ranges expand too: "f{1..2}_{3..4}" gives f1_3, f1_4, f2_3, f2_4. A
// name without a range comes back alone, and a range whose start exceeds its end yields no names
// at all.
std::vector<std::string> ExpandRanges(const std::string& name)
{
    static const std::regex range(R"(\{(\d+)\.\.(\d+)\})");
    std::smatch m;
    if (!std::regex_search(name, m, range)) return {name};
    std::vector<std::string> out;
    for (int i = std::stoi(m[1]); i <= std::stoi(m[2]); i++) {
        for (const std::string& s : ExpandRanges(m.prefix().str() + std::to_string(i) + m.suffix().str())) {
            out.push_back(s);
        }
    }
    return out;
}

// The brushes the list names, skin by skin, families expanded.
std::vector<ListedBrush> ReadBrushList(const std::string& path)
{
    std::vector<ListedBrush> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with # are skipped. A file that cannot be opened reads as
        // no lines, so the function returns an empty list rather than failing.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        // Only the first four words are positional; the drawing and size words are read to move
        // past them and are not used. Without a states= word the states default to nhp.
        std::string skins, name, drawing, size, kv, states = "nhp";
        words >> skins >> name >> drawing >> size;
        while (words >> kv) {
            // Any later states= word on the same line overrides an earlier one.
            if (kv.rfind("states=", 0) == 0) states = kv.substr(7);
        }
        std::vector<std::string> skinList;
        // The word both stands for the two skins; any other first word is taken as the name of a
        // single skin.
        if (skins == "both") skinList = {"system", "user"};
        else skinList = {skins};
        for (const std::string& base : ExpandRanges(name)) {
            std::vector<std::string> names;
            // A name ending in _* is a family: the star is replaced by each state letter in turn,
            // so button_* with the default states gives button_n, button_h and button_p.
            if (base.size() > 2 && base.compare(base.size() - 2, 2, "_*") == 0) {
                for (char s : states) names.push_back(base.substr(0, base.size() - 1) + s);
            } else {
                names.push_back(base);
            }
            // Pairs are emitted range value by range value, then skin by skin, so a line marked
            // both yields each name once per skin.
            for (const std::string& skin : skinList) {
                for (const std::string& n : names) out.push_back({skin, n});
            }
        }
    }
    return out;
}

// Adds skin lookup by name; SetUp and TearDown only forward to the shipped GUI fixture.
class GuiScriptTest : public ShippedGuiTest {
protected:
    void SetUp() override
    {
        ShippedGuiTest::SetUp();
    }
    void TearDown() override
    {
        ShippedGuiTest::TearDown();
    }
    // Skins live as kernel objects below the resource share. Whatever sits at that path is cast
    // without a type check, so callers assert the result before using it.
    xGuiSkin* Skin(const std::string& name)
    {
        return static_cast<xGuiSkin*>(ks->Lookup(("/sys/share/rsrc/skins/" + name).c_str()));
    }
};

// Opening the shipped GUI must have made the user skin current and the system skin the system
// skin, and must have created a root window whose rectangle reaches the bottom of the screen.
TEST_F(GuiScriptTest, OpenMakesBothSkinsEveryListedBrushFontsAndTheClick)
{
    xGuiSkin* system = Skin("system");
    xGuiSkin* user = Skin("user");
    ASSERT_TRUE(system && user);
    EXPECT_EQ(system, gui->GetSystemSkin());
    EXPECT_EQ(user, gui->GetSkin());
    xRoot* root = ks->Lookup("/gui/RootWindow");
    ASSERT_TRUE(root && root->IsA("xguiwindow"));
    EXPECT_EQ(1.0f, static_cast<xGuiWidget*>(root)->GetRect().bottom);

    const std::vector<ListedBrush> listed = ReadBrushList(X_HOME_DIR "/content/skin/brushes.txt");
    // The floor of 300 pairs catches a missing or truncated list file, which would otherwise pass
    // the loop below with nothing to check.
    ASSERT_GT(listed.size(), 300u);
    int total = 0;
    for (const ListedBrush& b : listed) {
        // Each pair must resolve in the skin the list assigns to it, not merely in either skin.
        xGuiResource* r = Skin(b.skin)->FindBrush(b.name.c_str());
        ASSERT_TRUE(r) << b.skin << " " << b.name;
        total++;
    }
    // The splash screen's "black" is a brush of the skin like any other:
    // no brush is added outside the list.
    ASSERT_TRUE(user->FindBrush("black"));
    // Comparing the pair count with the stored brushes fails on a duplicated list entry as well as
    // on a brush made outside the list. Each duplicate raises total, and each extra brush raises
    // the sum.
    EXPECT_EQ(total, system->GetNumBrushes() + user->GetNumBrushes());
    // Every atlas loads, and the brushes lie inside it.
    for (xGuiSkin* skin : {system, user}) {
        // Brushes are walked by index in both skins, so this also covers any brush the list does
        // not name.
        for (int i = 0; i < skin->GetNumBrushes(); i++) {
            xGuiResource* r = skin->GetBrushAt(i);
            xTexture2* tex = r->GetTexture();
            ASSERT_TRUE(tex) << r->name.Get();
            // Pixel rectangles are checked against the loaded texture size, so an atlas entry that
            // points past the image edge fails here.
            EXPECT_LE(r->pixelRect.right, tex->GetWidth()) << r->name.Get();
            EXPECT_LE(r->pixelRect.bottom, tex->GetHeight()) << r->name.Get();
        }
        skin->UnloadUntouchedBrushes();
    }
    EXPECT_EQ(std::string("home:data/sounds/gui/click.wav"), user->GetSoundFile(xGuiSkin::ButtonClick));
    EXPECT_EQ(std::string("home:data/sounds/gui/click.wav"), system->GetSoundFile(xGuiSkin::ButtonClick));

    // Each font is looked up by name and loaded only if it is not loaded yet, because the ||
    // short-circuits. Its face file must come from the Liberation families and must exist on disk.
    for (const char* name : {"GuiDefault", "GuiSmall", "FontLarge", "FontSmall", "FontVeryTiny", "FontTinyBold",
                             "FontTiny"}) {
        xResource* font = rs->FindResource(name, xResource::Font);
        ASSERT_TRUE(font) << name;
        ASSERT_TRUE(font->IsLoaded() || font->Load()) << name;
        const char* face = static_cast<xD3D9Font*>(font)->GetFaceFile();
        ASSERT_TRUE(face) << name;
        EXPECT_NE(std::string::npos, std::string(face).find("Liberation")) << name << ": " << face;
        EXPECT_TRUE(std::filesystem::exists(face)) << face;
    }

    CWaveFile2 click;
    // The click is opened directly as a wave file, so its header is checked independently of the
    // sound object the skin makes. A size above 1000 rules out an empty or header-only file.
    ASSERT_EQ(xSoundResult::Ok, click.Open("home:data/sounds/gui/click.wav", CWaveFile2::READ)) << click.GetError();
    EXPECT_EQ(1, click.GetInputFormat().formatTag);
    EXPECT_EQ(16, click.GetInputFormat().bitsPerSample);
    EXPECT_GT(click.GetSize(), 1000);
}

} // namespace

namespace {

TEST_F(GuiScriptTest, TextExtentKeepsTheCurrentFontAndTheFirstFontFound)
{
    auto* label = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", "/gui/label"));
    label->SetText("Florantis");
    label->SetFont("FontLarge");
    xFont2* small = static_cast<xFont2*>(rs->FindResource("GuiSmall", xResource::Font));
    ASSERT_TRUE(small);
    gfx->SetFont(small);
    const vector2 large = label->GetTextExtent();
    EXPECT_EQ(small, gfx->GetFont());
    EXPECT_GT(large.x, 0.0f);
    // The font found first stays in use; the name only changes.
    label->SetFont("FontVeryTiny");
    EXPECT_STREQ("FontVeryTiny", label->GetFont());
    // The extent matches the earlier one even though the name now points to a smaller font,
    // because the label keeps the font it resolved first.
    EXPECT_EQ(large.x, label->GetTextExtent().x);
    auto* tiny = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", "/gui/tiny"));
    tiny->SetText("Florantis");
    tiny->SetFont("FontVeryTiny");
    // A fresh label that resolves FontVeryTiny on first use measures narrower. This shows the
    // unchanged extent above does not come from two fonts of equal size.
    EXPECT_LT(tiny->GetTextExtent().x, large.x);
    // An unknown font measures nothing and does not end the program.
    tiny->SetFont("NoSuchFont");
    auto* other = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", "/gui/other"));
    other->SetText("x");
    other->SetFont("NoSuchFont");
    EXPECT_EQ(0.0f, other->GetTextExtent().x);
    // The unknown name is reported through the log that the fixture captures.
    EXPECT_TRUE(log.Has("Unknown font 'NoSuchFont'"));
}

class GuiScreenshotTest : public GuiScriptTest {
protected:
    void SetUp() override
    {
        GuiScriptTest::SetUp();
        std::filesystem::create_directories(X_SCREENSHOT_DIR);
        time = ks->GetTimeServer();
        // With time stopped, the GUI sees 10 s until a test sets another value, so each frame of a
        // test draws a known instant.
        time->StopTime();
        time->SetTime(10.0);
    }
    // Creates a kernel object of class cls at path, casts it to T without a check and gives it its
    // rectangle. The class name and T must agree.
    template <class T> T* Make(const char* cls, const std::string& path, xGuiRect r)
    {
        T* w = static_cast<T*>(ks->New(cls, path.c_str()));
        w->SetRect(r);
        return w;
    }
    // An ASSERT failure here returns only from Frame, not from the calling test. The caller would
    // then go on to sample pixels of a scene that was never begun.
    void Frame()
    {
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(xGfxServer2::AllBuffers, 0.25f, 0.35f, 0.3f, 1, 1, 0);
        gui->Render();
        gfx->EndScene();
        // Screenshots read the presented image.
        gfx->PresentScene();
    }
    // A window of labels and buttons in every state below `root`; the
    // screen positions of the default and the disabled button.
    void StateWindow(xGuiWindow* root, const std::string& at)
    {
        // Every widget sits below at/states, so the later lookups rebuild their names from w.
        const std::string w = at + "/states";
        auto* win = Make<xGuiWindow>("xguiwindow", w, {0.1f, 0.1f, 0.9f, 0.9f});
        win->SetDefaultBrush("window");
        win->Show();
        root->SetFocusWindow(win);
        const char* names[4] = {"normal", "highlight", "pressed", "disabled"};
        for (int i = 0; i < 4; i++) {
            // Rows are 0.1 apart and 0.06 high, with row i starting at 0.05 + 0.1·i. The pressed
            // row, i = 2, therefore spans 0.25 to 0.31 inside the window.
            const float y = 0.05f + i * 0.1f;
            auto* tb = Make<xGuiTextButton>("xguitextbutton", w + "/tb_" + names[i], {0.05f, y, 0.3f, y + 0.06f});
            tb->SetDefaultBrush("button_n");
            tb->SetHighlightBrush("button_h");
            tb->SetPressedBrush("button_p");
            tb->SetDisabledBrush("button_d");
            tb->SetText(names[i]);
            // Sticky keeps a press alive when the mouse later moves to the highlight row, which is
            // why both pressed buttons are still pressed when the frame is drawn.
            tb->SetSticky(true);
            auto* b = Make<xGuiButton>("xguibutton", w + "/b_" + names[i], {0.35f, y, 0.38f, y + 0.04f});
            b->SetDefaultBrush("close_n");
            b->SetHighlightBrush("close_h");
            b->SetPressedBrush("close_p");
            // The close button has no disabled brush of its own, so its normal brush is reused.
            b->SetDisabledBrush("close_n");
            b->SetSticky(true);
            // Only the last row is disabled, and this happens before any input, so the presses
            // below never reach it.
            if (3 == i) {
                tb->Disable();
                b->Disable();
            }
        }
        auto* label = Make<xGuiLabel>("xguilabel", w + "/label", {0.45f, 0.05f, 0.75f, 0.25f});
        label->SetDefaultBrush("list_background");
        auto* text = Make<xGuiTextLabel>("xguitextlabel", w + "/text", {0.45f, 0.3f, 0.75f, 0.36f});
        text->SetDefaultBrush("textentry_n");
        text->SetText("Text label");
        text->SetColor(vector4(0, 0, 0, 1));
        auto* blink = Make<xGuiTextLabel>("xguitextlabel", w + "/blink", {0.45f, 0.4f, 0.75f, 0.46f});
        blink->SetDefaultBrush("textentry_n");
        blink->SetHighlightBrush("textentry_h");
        blink->SetText("Blinking");
        blink->SetColor(vector4(0, 0, 0, 1));
        blink->SetBlinkColor(vector4(0.8f, 0.2f, 0.2f, 1));
        blink->SetBlinking(true, 0.0);
        gui->SetTime(0.75);  // the lit half of the blink period

        // Pressed: a press on it; highlighted: the mouse over it afterwards.
        auto centre = [&](const char* n) {
            // Screen-space rectangles include the window's offset, so these centres hit the
            // buttons where the mouse sees them.
            xGuiRect r = static_cast<xGuiWidget*>(ks->Lookup((w + "/" + n).c_str()))->GetScreenSpaceRect();
            return vector2((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        };
        // Each press first runs one frame with the mouse over the button, so the button is
        // highlighted when the press arrives. Then the button-down is sent; no button-up follows.
        for (const char* n : {"tb_pressed", "b_pressed"}) {
            gui->SetMousePos(centre(n));
            root->OnFrame();
            root->OnButtonDown(centre(n));
        }
        // The highlight passes come last, so the mouse rests over the highlight buttons when the
        // frame is drawn while the sticky presses above persist.
        for (const char* n : {"tb_highlight", "b_highlight"}) {
            gui->SetMousePos(centre(n));
            root->OnFrame();
        }
        EXPECT_TRUE(static_cast<xGuiTextButton*>(ks->Lookup((w + "/tb_pressed").c_str()))->IsPressed());
        EXPECT_TRUE(static_cast<xGuiButton*>(ks->Lookup((w + "/b_highlight").c_str()))->IsHighlighted());
    }
    // A client window whose form holds an option row, two check buttons
    // and both sliders, laid out and past the sliders' first frame.
    xGuiClientWindow* FormWindow(xGuiWindow* root)
    {
        auto* w = static_cast<xGuiClientWindow*>(gui->NewWindow("xguiclientwindow", false));
        w->SetRect({0.1f, 0.1f, 0.8f, 0.8f});
        w->SetTitle("Einstellungen");
        w->Show();
        root->SetFocusWindow(w);
        xGuiFormLayout* form = w->GetFormLayout();
        // The form layout's full name is the parent path for the new children, so each child is
        // created inside the form.
        const std::string at = form->GetFullName().Get();
        auto* row = static_cast<xGuiCheckButtonGroup2*>(ks->New("xguicheckbuttongroup2", (at + "/row").c_str()));
        for (const char* o : {"niedrig", "mittel", "hoch"}) row->AddOption(o);
        // Index 1 selects the middle option, mittel. The pixel check later expects it to be the
        // only option drawn pressed.
        row->SetOnButtonIndex(1);
        row->OnShow();
        form->AttachForm(row, xGuiFormLayout::Left, 0.02f);
        form->AttachForm(row, xGuiFormLayout::Top, 0.02f);
        xGuiWidget* above = row;
        for (const char* name : {"Musik", "Sound"}) {
            auto* b = static_cast<xGuiCheckButton*>(ks->New("xguicheckbutton", (at + "/" + name).c_str()));
            b->SetDefaultBrush("button_n");
            b->SetPressedBrush("button_p");
            b->SetHighlightBrush("button_h");
            b->SetText(name);
            b->SetMinSize(vector2(0.15f, 0.04f));
            b->SetMaxSize(vector2(0.15f, 0.04f));
            // Only the first check button, the one directly under the row, starts checked; the
            // second starts unchecked.
            b->SetState(above == row);
            form->AttachForm(b, xGuiFormLayout::Left, 0.02f);
            // Each check button hangs 0.02 below the widget above it, so Musik follows the row and
            // Sound follows Musik.
            form->AttachWidget(b, xGuiFormLayout::Top, above, 0.02f);
            above = b;
        }
        auto* vert = static_cast<xGuiSlider2*>(ks->New("xguislider2", (at + "/vert").c_str()));
        vert->SetVisibleSize(3.0f);
        vert->SetCurValue(2.0f);
        vert->OnShow();
        form->AttachForm(vert, xGuiFormLayout::Right, 0.02f);
        form->AttachForm(vert, xGuiFormLayout::Top, 0.02f);
        form->AttachForm(vert, xGuiFormLayout::Bottom, 0.02f);
        auto* hori = static_cast<xGuiSlider2*>(ks->New("xguislider2", (at + "/hori").c_str()));
        hori->SetHorizontal(true);
        hori->SetVisibleSize(2.0f);
        hori->SetCurValue(6.0f);
        hori->OnShow();
        form->AttachForm(hori, xGuiFormLayout::Left, 0.02f);
        // Its right margin of 0.1, against the vertical slider's 0.02, keeps it clear of the
        // slider that runs down the right edge.
        form->AttachForm(hori, xGuiFormLayout::Right, 0.1f);
        form->AttachForm(hori, xGuiFormLayout::Bottom, 0.02f);
        w->UpdateLayout(w->GetRect());
        root->OnFrame();
        return w;
    }
    xTimeServer* time = nullptr;
};

TEST_F(GuiScreenshotTest, LabelsAndButtonsInEveryStateInBothSkins)
{
    gui->SetRootWindow("RootWindow");
    xGuiWindow* root = gui->GetRootWindowPointer();
    StateWindow(root, "/gui/RootWindow");
    Frame();
    // The pressed button is drawn in another colour than the normal one.
    const int y0 = (int)(600 * (0.1f + 0.05f + 0.03f)), y2 = (int)(600 * (0.1f + 0.25f + 0.03f));
    EXPECT_NE(RgbAt(120, y0), RgbAt(120, y2));
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/states_user.bmp"));

    ASSERT_TRUE(gui->ToggleSystemGui());
    StateWindow(gui->GetSystemRootWindow(), "/gui/SystemRootWindow");
    Frame();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/states_system.bmp"));
}

TEST_F(GuiScreenshotTest, FocusedInactiveAndFadingWindows)
{
    gui->SetRootWindow("RootWindow");
    xGuiWindow* root = gui->GetRootWindowPointer();
    const char* names[3] = {"inactive", "fading", "focused"};
    xGuiWindow* wins[3];
    for (int i = 0; i < 3; i++) {
        const float x = 0.05f + i * 0.25f, y = 0.1f + i * 0.15f;
        wins[i] = Make<xGuiWindow>("xguiwindow", std::string("/gui/RootWindow/") + names[i], {x, y, x + 0.4f, y + 0.4f});
        wins[i]->SetDefaultBrush("window");
        root->SetFocusWindow(wins[i]);
        wins[i]->Show();
    }
    // The fading one: half way through a fade-out of 0.2 s.
    Frame();
    // The window closes with a fade-out of 0.2 s at the stopped time of 10.0. Moving the clock to
    // 10.1 puts the fade half way, so its alpha should be 0.5.
    wins[1]->SetFadeTimes(0.0, 0.2);
    wins[1]->Close();
    time->SetTime(10.1);
    Frame();
    EXPECT_NEAR(0.5f, wins[1]->GetWindowColor().w, 0.01f);
    EXPECT_FALSE(wins[0]->HasFocus());
    EXPECT_TRUE(wins[2]->HasFocus());
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/windows.bmp"));
}

TEST_F(GuiScreenshotTest, ClientWindowWithOptionsCheckButtonsAndSliders)
{
    gui->SetRootWindow("RootWindow");
    for (const char* skin : {"user", "system"}) {
        SCOPED_TRACE(skin);
        xGuiWindow* root = gui->GetRootWindowPointer();
        xGuiClientWindow* w = FormWindow(root);
        auto* row = static_cast<xGuiCheckButtonGroup2*>(ks->Lookup((w->GetFullName() + "/Layout/row").Get()));
        ASSERT_EQ(3, row->GetNumButtons());
        // The fade-in starts at the first frame drawn.
        Frame();
        // The time moves a full second past the first frame, so the fade-in can advance before
        // pixels are sampled.
        time->SetTime(11.0);
        Frame();
        // The current option is drawn pressed, the others not.
        auto pixel = [&](xGuiWidget* b) {
            const xGuiRect r = b->GetScreenSpaceRect();
            // Samples a pixel 0.01 in from the button's left edge, at its vertical middle, on the
            // 800×600 frame.
            return RgbAt((int)(800 * (r.left + 0.01f)), (int)(600 * (r.top + r.bottom) / 2));
        };
        EXPECT_NE(pixel(row->GetButton(0)), pixel(row->GetButton(1)));
        // Buttons 0 and 2 are both unpressed and must match; button 1, the selected one, must
        // differ from them.
        EXPECT_EQ(pixel(row->GetButton(0)), pixel(row->GetButton(2)));
        EXPECT_TRUE(gfx->Screenshot((std::string(X_SCREENSHOT_DIR "/clientwindow_") + skin + ".bmp").c_str()));
        if (0 == strcmp(skin, "user")) {
            ASSERT_TRUE(gui->ToggleSystemGui());
        }
        // The time goes back to 10.0 so the second skin's window fades in from the same start as
        // the first.
        time->SetTime(10.0);
    }
}

} // namespace
