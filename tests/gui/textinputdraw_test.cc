//------------------------------------------------------------------------------
//  Text input on the offscreen device: keys, text and clicks injected into
//  the window reach a text entry through the input and GUI servers; the
//  cursor box is measured in the real font; a text view breaks long texts
//  at its width. Screenshots of entries, a list and the command entry land
//  in the screenshot folder; nothing compares them.
//------------------------------------------------------------------------------
#include "gui/shippedgui.h"
#include "gui/xguicmdentry.h"
#include "gui/xguievent.h"
#include "gui/xguipackage.h"
#include "gui/xguiserver.h"
#include "gui/xguitextentry.h"
#include "gui/xguitextview.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "platform/display/xoswindow.h"
#include "resource/xfont2.h"
#include "resource/xresourceserver.h"
#include "script/xscriptpackage.h"
#include "script/xtclserver.h"
#include "support/xtestkernel.h"
#include <SDL2/SDL.h>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class Recorder : public xGuiWidget {
public:
    void OnEvent(const xGuiEvent& e) override
    {
        if (xGuiEvent::Action == e.GetType()) actions++;
    }
    int actions = 0;
};

} // namespace

X_IMPLEMENT_CLASS_NOCMDS(Recorder, "xguiwidget");

static void AddRecorder(xKernelServer* ks)
{
    X_ADD_MODULE(ks, Recorder, "testrecorder");
}

namespace {

class TextDrawTest : public ShippedGuiTest {
protected:
    void SetUp() override
    {
        ShippedGuiTest::SetUp();
        AddRecorder(ks);
        gui->SetRootWindow("RootWindow");
        StopClock();
        recorder = Listen<Recorder>("testrecorder", "/res/recorder");
        desk = static_cast<xGuiWindow*>(gui->NewWindow("xguiwindow", true));
        desk->SetRect({0.05f, 0.05f, 0.95f, 0.95f});
        desk->SetDefaultBrush("window");
        std::filesystem::create_directories(X_SCREENSHOT_DIR);
    }
    template <class T> T* Make(const char* cls, const std::string& name, xGuiRect r)
    {
        T* w = static_cast<T*>(ks->New(cls, (std::string(desk->GetFullName().Get()) + "/" + name).c_str()));
        w->SetRect(r);
        return w;
    }
    void Key(int sym)
    {
        xOsInjectKey(WindowId(), sym, true, false);
        xOsInjectKey(WindowId(), sym, false, false);
    }
    // A click at a screen position (800 x 600 pixels).
    void Click(float x, float y)
    {
        const int px = (int)(x * 800.0f), py = (int)(y * 600.0f);
        xOsInjectMouseMove(WindowId(), px, py);
        Frame();
        xOsInjectButton(WindowId(), 0, true, px, py);
        xOsInjectButton(WindowId(), 0, false, px, py);
        Frame();
    }
    xFont2* Font(const char* name) { return static_cast<xFont2*>(rs->FindResource(name, xResource::Font)); }

    Recorder* recorder = nullptr;
    xGuiWindow* desk = nullptr;
};

TEST_F(TextDrawTest, InjectedClickTextAndReturnEditTheEntry)
{
    auto* entry = Make<xGuiTextEntry>("xguitextentry", "name", {0.1f, 0.1f, 0.5f, 0.15f});
    entry->SetDefaultBrush("textentry_n");
    entry->SetPressedBrush("textentry_p");
    entry->SetCursorBrush("textcursor");
    entry->SetColor(vector4(0, 0, 0, 1));
    entry->SetAlignment(xGuiTextLabel::AlignLeft);
    Frame();
    Click(0.3f, 0.175f);
    ASSERT_TRUE(entry->IsActive());
    xOsInjectText(WindowId(), "abc");
    xOsInjectText(WindowId(), "\xC3\xA4");
    Frame();
    // Typed text arrives as the engine's single bytes: "ä" is 228.
    EXPECT_STREQ("abc\xe4", entry->GetText());
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/textentry_active.bmp"));
    Key(SDLK_BACKSPACE);
    Key(SDLK_RETURN);
    Frame();
    EXPECT_FALSE(entry->IsActive());
    EXPECT_STREQ("abc", entry->GetText());
    EXPECT_EQ(1, recorder->actions);
    // The address entry drops what is no digit or full stop.
    auto* ip = Make<xGuiTextEntry>("xguiipaddressentry", "ip", {0.1f, 0.2f, 0.5f, 0.25f});
    ip->SetDefaultBrush("textentry_n");
    ip->SetPressedBrush("textentry_p");
    ip->SetColor(vector4(0, 0, 0, 1));
    Click(0.3f, 0.25f);
    xOsInjectText(WindowId(), "1a.2 3");
    Frame();
    EXPECT_STREQ("1.23", ip->GetText());
    Frame();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/textentries.bmp"));
}

// A full entry refuses the next character visibly: its text turns red
// for a moment, then back to its colour.
TEST_F(TextDrawTest, AFullEntryShowsTheRefusedCharacterInRed)
{
    auto* entry = Make<xGuiTextEntry>("xguitextentry", "name", {0.1f, 0.1f, 0.5f, 0.15f});
    entry->SetDefaultBrush("textentry_n");
    entry->SetPressedBrush("textentry_p");
    entry->SetCursorBrush("textcursor");
    entry->SetColor(vector4(0, 0, 0, 1));
    entry->SetAlignment(xGuiTextLabel::AlignLeft);
    entry->SetMaxLength(6);
    Frame();
    Click(0.3f, 0.175f);
    ASSERT_TRUE(entry->IsActive());
    const xGuiRect r = entry->GetScreenSpaceRect();
    auto red = [&]() {
        int n = 0;
        for (int y = (int)(r.top * 600.0f); y < (int)(r.bottom * 600.0f); y++) {
            for (int x = (int)(r.left * 800.0f); x < (int)(r.right * 800.0f); x++) {
                uint8_t p[4];
                EXPECT_TRUE(gfx->ReadBackBufferPixel(x, y, p));
                if (p[0] > 180 && p[1] < 100 && p[2] < 100) n++;
            }
        }
        return n;
    };
    xOsInjectText(WindowId(), "HHHHH");
    Frame();
    EXPECT_STREQ("HHHHH", entry->GetText());
    EXPECT_EQ(0, red()) << "the text as typed";
    xOsInjectText(WindowId(), "H");
    Frame();
    EXPECT_STREQ("HHHHH", entry->GetText());
    EXPECT_GT(red(), 20) << "the refused character";
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/textentry_refused.bmp"));
    for (int i = 0; i < 12; i++) Frame();
    EXPECT_EQ(0, red()) << "a moment later";
}

TEST_F(TextDrawTest, HiddenTextPlacesTheCursorBoxAfterTheHashes)
{
    auto* entry = Make<xGuiTextEntry>("xguitextentry", "password", {0.1f, 0.1f, 0.5f, 0.15f});
    entry->SetDefaultBrush("textentry_n");
    entry->SetPressedBrush("textentry_p");
    entry->SetCursorBrush("textcursor");
    entry->SetHideText(true);
    entry->SetAlignment(xGuiTextLabel::AlignRight);
    entry->SetText("abc");
    entry->SetActive(true);
    entry->GetLineEditor()->SetCursorPos(2);
    Frame();
    xFont2* font = Font(entry->GetFont());
    ASSERT_TRUE(font);
    gfx->SetFont(font);
    const vector2 two = gfx->GetTextExtent("##");
    const vector2 one = gfx->GetTextExtent("#");
    ASSERT_GT(two.x, 0.0f);
    const xGuiRect text = entry->GetTextRect(false);
    const xGuiRect box = entry->GetCursorRect();
    // From the left edge although the text is right-aligned.
    EXPECT_NEAR(text.left + two.x, box.left, 1e-5f);
    EXPECT_NEAR(one.x, box.right - box.left, 1e-5f);
    EXPECT_NEAR((text.top + text.bottom) / 2, (box.top + box.bottom) / 2, 1e-5f);
    // At the end the box is as wide as a blank.
    entry->GetLineEditor()->CursorEnd();
    Frame();
    EXPECT_NEAR(gfx->GetTextExtent(" ").x, entry->GetCursorRect().right - entry->GetCursorRect().left, 1e-5f);
}

TEST_F(TextDrawTest, ViewMeasuresItsFontAndBreaksTextsAtItsWidth)
{
    auto* view = Make<xGuiTextView>("xguitextview", "list", {0.1f, 0.3f, 0.3f, 0.6f});
    view->SetDefaultBrush("list_background");
    view->SetHighlightBrush("list_selection");
    view->SetSelectionEnabled(true);
    view->SetSelectionIndex(2);
    view->Hide();
    view->Show();
    xFont2* small = Font("GuiSmall");
    ASSERT_TRUE(small);
    gfx->SetFont(small);
    EXPECT_EQ(gfx->GetTextExtent("X").y, view->GetLineHeight());
    view->BeginAppend();
    for (int i = 0; i < 30; i++) view->AppendLine(("Zeile " + std::to_string(i)).c_str());
    view->EndAppend();
    Frame();
    ASSERT_TRUE(view->GetSlider());
    EXPECT_TRUE(view->GetSlider()->IsShown());
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/textview.bmp"));

    // Broken at blanks for the width less the borders.
    const xString message("Die Baeckerei in der Hauptstrasse hat heute keine Arbeiter und schliesst bald");
    xString broken;
    view->BreakText(message, broken);
    xArray<xString> lines(0, 4);
    broken.Tokenize("\n", lines);
    ASSERT_GT(lines.Size(), 1);
    std::string joined;
    for (int i = 0; i < lines.Size(); i++) {
        gfx->SetFont(small);
        EXPECT_LE(gfx->GetTextExtent(lines[i].Get()).x, 0.2f - 2 * view->GetBorder() + 1e-5f) << lines[i].Get();
        joined += (i ? " " : "") + std::string(lines[i].Get());
    }
    EXPECT_EQ(std::string(message.Get()), joined);

    // A font no one has is logged, and the view draws no lines.
    // (Named before the rectangle: setting one measures the font.)
    auto* bad = static_cast<xGuiTextView*>(ks->New("xguitextview", (std::string(desk->GetFullName().Get()) + "/bad").c_str()));
    xtest::Call(bad, "setfont").S("NoSuchFont").Run();
    bad->SetRect({0.5f, 0.3f, 0.7f, 0.6f});
    bad->AppendLine("x");
    Frame();
    EXPECT_TRUE(log.Has("xGuiTextView bad: Unknown font 'NoSuchFont'!"));
    EXPECT_EQ(0, bad->GetNumVisibleLines());
}

// The dots of capitals (Ä, Ö, Ü) rise above the font's line: they show in
// every line. A top inset keeps the first line off the view's top edge,
// and the lines below it are counted and picked from there.
TEST_F(TextDrawTest, TheDotsOfCapitalsShowAndTheFirstLineKeepsItsInset)
{
    auto* view = Make<xGuiTextView>("xguitextview", "names", {0.1f, 0.3f, 0.4f, 0.6f});
    view->SetDefaultBrush("list_background");
    view->SetTextColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    view->SetSelectionEnabled(true);
    view->Hide();
    view->Show();
    const float h = view->GetLineHeight();
    ASSERT_GT(h, 0.0f);
    const int before = view->GetNumVisibleLines();
    view->SetTopInset(h * 0.5f);
    EXPECT_EQ((int)((view->GetRect().Height() - h * 0.5f) / h), view->GetNumVisibleLines());
    EXPECT_LE(view->GetNumVisibleLines(), before);
    for (int i = 0; i < 3; i++) view->AppendLine("\xc4\xd6\xdc");
    Frame();
    const xGuiRect r = view->GetScreenSpaceRect();
    // Bright pixels of the 800 x 600 back buffer in rows [from, to).
    auto bright = [&](int from, int to) {
        int n = 0;
        for (int y = from; y < to; y++) {
            // Right of the brush's round corner.
            for (int x = (int)(r.left * 800.0f) + 6; x < (int)(r.left * 800.0f) + 60; x++) {
                uint8_t p[4];
                EXPECT_TRUE(gfx->ReadBackBufferPixel(x, y, p));
                if (p[0] > 150 && p[1] > 150 && p[2] > 150) n++;
            }
        }
        return n;
    };
    // The 14-pixel GuiSmall puts the dots two rows above the line's cell,
    // where the line above has only its descent.
    ASSERT_EQ(14, (int)std::lround(h * 600.0f));
    const int top = (int)std::lround(r.top * 600.0f), inset = 7;
    for (int line = 0; line < 2; line++) {
        const int cellTop = top + inset + line * 14;
        EXPECT_GT(bright(cellTop - 2, cellTop), 0) << "the dots above line " << line;
    }
    // (Below the brush's light rim.)
    EXPECT_EQ(0, bright(top + 3, top + inset - 2)) << "the inset stays clear";

    // A press half a line into the inset picks the first line, one a line
    // and a half below the top the second.
    Click(0.2f, r.top + h * 0.25f);
    EXPECT_EQ(0, view->GetSelectionIndex());
    Click(0.2f, r.top + h * 1.6f);
    EXPECT_EQ(1, view->GetSelectionIndex());
}

// Bright lines over a bright picture (the ticker over the world) get a dark
// rim; without an outline the view draws nothing darker than its text.
TEST_F(TextDrawTest, AnOutlinedViewDrawsADarkRimAroundItsLines)
{
    auto* view = Make<xGuiTextView>("xguitextview", "ticker", {0.1f, 0.1f, 0.6f, 0.2f});
    view->Hide();
    view->Show();
    view->AppendColoredLine("Wir haben die ersten Brote verkauft!", vector4(0.0f, 1.0f, 0.0f, 1.0f));
    const xGuiRect r = view->GetScreenSpaceRect();
    const int left = (int)(r.left * 800.0f), top = (int)(r.top * 600.0f) - 2;
    const int bottom = top + (int)(view->GetLineHeight() * 600.0f) + 4;
    // Pixels of the 800 x 600 back buffer around the line: dark ones, and
    // ones of the text's green.
    auto count = [&](int& dark, int& green) {
        dark = green = 0;
        for (int y = top; y < bottom; y++) {
            for (int x = left; x < left + 120; x++) {
                uint8_t p[4];
                ASSERT_TRUE(gfx->ReadBackBufferPixel(x, y, p));
                if (p[0] < 30 && p[1] < 30 && p[2] < 30) dark++;
                if (p[1] > 200 && p[0] < 80) green++;
            }
        }
    };
    int dark = 0, green = 0;
    Frame();
    count(dark, green);
    EXPECT_GT(green, 20);
    EXPECT_EQ(0, dark);
    view->SetTextOutline(vector4(0.0f, 0.0f, 0.0f, 1.0f));
    Frame();
    count(dark, green);
    EXPECT_GT(green, 20) << "the text stays on top";
    EXPECT_GT(dark, green / 2);
}

TEST_F(TextDrawTest, CommandEntryShowsTheLogAndTheInputLine)
{
    auto* entry = Make<xGuiCmdEntry>("xguicmdentry", "console", {0.0f, 0.4f, 0.9f, 0.85f});
    entry->SetDefaultBrush("list_background");
    entry->Hide();
    entry->Show();
    desk->OnObtainFocus();
    x_printf("Florantis bereit\n");
    xOsInjectText(WindowId(), "puts hallo");
    Frame();
    Frame();
    ASSERT_GT(entry->GetNumLines(), 0);
    EXPECT_NE(std::string::npos, std::string(entry->GetLine(entry->GetNumLines() - 1)).find("puts hallo|"));
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/cmdentry.bmp"));
}

} // namespace
