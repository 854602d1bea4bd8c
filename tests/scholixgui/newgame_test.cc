//------------------------------------------------------------------------------
//  The new-game window in the running game program: its widgets, the map
//  buttons by the enabled levels, picking and starting a level, the name
//  rule, back and Escape.
//------------------------------------------------------------------------------
#include "input/xinputclick.h"
#include "scholixgui/menufixture.h"
#include "scholixgui/xscholixnewgamewindow.h"
#include "gameutil/audioplayer.h"
#include "gameutil/preferences.h"
#include "gfx2/xgfxserver2.h"
#include "gfx2/gl/xd3d9server.h"
#include "gui/xguifont.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguilabel.h"
#include "gui/xguimessagebox.h"
#include "gui/xguislideshow.h"
#include "gui/xguitextentry.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitextview.h"
#include "scholix/flow/game.h"
#include <cmath>
#include <cstdlib>
#include <string>

namespace {
const char* const NotEnabled = "Dieses Level ist noch nicht freigeschaltet!";
} // namespace

class NewGameTest : public MenuRun {
protected:
    void SetUp() override
    {
        MenuRun::SetUp();
        App()->SetPlayerName("Anna");
        ASSERT_NO_FATAL_FAILURE(Enter(ScholixServer::SinglePlayer));
        ASSERT_TRUE(Window());
    }
    xScholixNewGameWindow* Window() { return Current<xScholixNewGameWindow>("xscholixnewgamewindow"); }
    std::string InfoText()
    {
        std::string text;
        xGuiTextView* view = Window()->GetInfoView();
        for (int i = 0; i < view->GetNumLines(); i++) text += std::string(view->GetLine(i)) + "\n";
        return text;
    }
    // The notice boxes shown over the window.
    std::vector<xGuiMessageBox*> Notices()
    {
        std::vector<xGuiMessageBox*> boxes;
        for (xGuiWidget* w : Windows("xguimessagebox")) {
            if (!static_cast<xGuiWindow*>(w)->IsClosing()) boxes.push_back(static_cast<xGuiMessageBox*>(w));
        }
        return boxes;
    }
    // The objects of a class at any depth below `parent`.
    static std::vector<xRoot*> AllOfClass(xRoot* parent, const char* className)
    {
        std::vector<xRoot*> found;
        for (xRoot* c = parent ? parent->GetHead() : nullptr; c; c = c->GetSucc()) {
            if (c->IsA(className)) found.push_back(c);
            const std::vector<xRoot*> below = AllOfClass(c, className);
            found.insert(found.end(), below.begin(), below.end());
        }
        return found;
    }
    // Empties the name entry as a player would: click, backspace over it,
    // Return.
    void ClearName()
    {
        xGuiTextEntry* entry = Window()->GetNameEntry();
        ASSERT_NO_FATAL_FAILURE(Click(entry));
        for (int i = 0; i < 30; i++) {
            for (int type : {xInputEvent::KeyDown, xInputEvent::KeyUp}) Event(xInputEvent::Keyboard, type, BackspaceCode(), 0, 0);
        }
        ASSERT_TRUE(Frames(1));
        ASSERT_NO_FATAL_FAILURE(Key("return"));
        ASSERT_STREQ("", entry->GetText());
    }
    static int BackspaceCode() { return xtest::KeyCode("bs"); }
    // Names of 23 characters: each in one of the widest characters of the
    // code page (in the game's font "@" is wider than "W" and "M"), and a
    // company's name with an umlaut.
    static std::vector<std::string> FullNames()
    {
        std::vector<std::string> names;
        for (char c : {'@', 'W', 'M', '\xc6', '\x8c', '\x89', '\x97', '\xd6'}) names.push_back(std::string(23, c));
        names.push_back("WALDMEISTER UND M\xd6WE AG");
        return names;
    }

    // Types a name of full length into the cleared entry and checks that it
    // stands whole in the field with the cursor behind it, the field inside
    // the panel under its label, clear of the info text.
    void ExpectFullNameFits(const std::string& name)
    {
        xScholixNewGameWindow* w = Window();
        SCOPED_TRACE(name);
        xGuiTextEntry* entry = w->GetNameEntry();
        entry->SetText("");
        ASSERT_NO_FATAL_FAILURE(Click(entry));
        ASSERT_NO_FATAL_FAILURE(Type(name.c_str()));
        ASSERT_EQ(name, entry->GetText());
        EXPECT_STREQ("", w->GetHint());
        // The last Render placed the cursor behind the last character.
        const xGuiRect r = entry->GetScreenSpaceRect();
        const xGuiRect c = entry->GetCursorRect();
        const float text = entry->GetTextExtent().x;
        EXPECT_GT(c.left, r.left + text) << "the cursor behind the name";
        EXPECT_LE(c.right, r.right - entry->GetTextBorder().x + 1e-5f) << "the cursor inside the field";
        EXPECT_LE(text, r.Width() - 2.0f * entry->GetTextBorder().x) << "the name inside the field";
        const xGuiRect panel = w->GetInfoBackground()->GetScreenSpaceRect();
        EXPECT_TRUE(panel.left <= r.left && r.right <= panel.right && panel.top <= r.top && r.bottom <= panel.bottom)
            << "the field inside the panel";
        EXPECT_GE(r.top, w->GetNameLabel()->GetScreenSpaceRect().bottom) << "under its label";
        EXPECT_LE(r.bottom, w->GetInfoView()->GetScreenSpaceRect().top) << "above the info text";
    }

    // The field's inside within its frame, in pixels (left, top and one
    // past right and bottom), read from the drawn field without the
    // texts: from its middle outwards along the middle row and column to
    // the first pixel that differs from the middle, which lies where the
    // field's edge is.
    void FrameInside(int inside[4])
    {
        xGuiTextEntry* entry = Window()->GetNameEntry();
        xGfxServer2* gfx = xGfxServer2::Instance();
        xD3D9Server* device = dynamic_cast<xD3D9Server*>(gfx);
        ASSERT_TRUE(device);
        const int W = gfx->GetDisplayMode().GetWidth(), H = gfx->GetDisplayMode().GetHeight();
        // The window stands once it has faded in (half a second).
        ASSERT_TRUE(Frames(60));
        gui->SetTextLog(true, true);
        const bool ran = Frames(1);
        gui->SetTextLog(false, false);
        ASSERT_TRUE(ran);
        const xGuiRect r = entry->GetScreenSpaceRect();
        const int cx = (int)((r.left + r.right) * 0.5f * W), cy = (int)((r.top + r.bottom) * 0.5f * H);
        uint8_t middle[4], p[4];
        ASSERT_TRUE(device->ReadBackBufferPixel(cx, cy, middle));
        auto plain = [&](int x, int y) {
            EXPECT_TRUE(device->ReadBackBufferPixel(x, y, p));
            for (int c = 0; c < 3; c++) {
                if (std::abs((int)p[c] - (int)middle[c]) > 16) return false;
            }
            return true;
        };
        int& left = inside[0];
        int& top = inside[1];
        int& right = inside[2];
        int& bottom = inside[3];
        for (left = cx; left > 0 && plain(left - 1, cy);) left--;
        for (right = cx + 1; right < W && plain(right, cy);) right++;
        for (top = cy; top > 0 && plain(cx, top - 1);) top--;
        for (bottom = cy + 1; bottom < H && plain(cx, bottom);) bottom++;
        // The frame is where the field ends (stretched with the field, it
        // is wider at the sides).
        EXPECT_NEAR(r.left * W, left, 8.0f) << "the frame on the left";
        EXPECT_NEAR(r.right * W, right, 8.0f) << "the frame on the right";
        EXPECT_NEAR(r.top * H, top, 2.5f) << "the frame above";
        EXPECT_NEAR(r.bottom * H, bottom, 2.5f) << "the frame below";
    }

    // A name with tails and umlauts, one of full length in the widest
    // character, and capitals with a ring, accents and a cedilla beside
    // tails.
    static std::vector<std::string> TallNames()
    {
        return {"J\xf6rg M\xfc\xdfigg\xe4nger", std::string(23, '@'), "\xc5\xc7\xc0\xca\xd6 gjpqy \xe7\xb8"};
    }

    // Types the name into the cleared field and checks that its glyphs,
    // as drawn, and the glyphs of every character the field takes, laid
    // out where the field lays out its text, stand inside the frame and
    // inside the rectangle that clips the field's text.
    void ExpectGlyphsInsideTheFrame(const std::string& name)
    {
        SCOPED_TRACE(name);
        xScholixNewGameWindow* w = Window();
        xGuiTextEntry* entry = w->GetNameEntry();
        entry->SetText("");
        ASSERT_NO_FATAL_FAILURE(Click(entry));
        ASSERT_NO_FATAL_FAILURE(Type(name.c_str()));
        ASSERT_EQ(name, entry->GetText());
        // Without its cursor.
        ASSERT_NO_FATAL_FAILURE(Key("return"));
        int frame[4] = {0, 0, 0, 0};
        ASSERT_NO_FATAL_FAILURE(FrameInside(frame));
        const float W = (float)xGfxServer2::Instance()->GetDisplayMode().GetWidth();
        const float H = (float)xGfxServer2::Instance()->GetDisplayMode().GetHeight();
        auto inside = [&](const xGuiRect& ink, const xGuiRect& clip, const char* what, bool across) {
            EXPECT_GE(std::lround(ink.top * H), frame[1]) << what << ": the glyphs reach into the frame above";
            EXPECT_LE(std::lround(ink.bottom * H), frame[3]) << what << ": the glyphs reach into the frame below";
            if (across) {
                EXPECT_GE(std::lround(ink.left * W), frame[0]) << what << ": the glyphs reach into the frame";
                EXPECT_LE(std::lround(ink.right * W), frame[2]) << what << ": the glyphs reach into the frame";
            }
            EXPECT_GE(ink.top, clip.top - 1e-6f) << what << ": cut above";
            EXPECT_LE(ink.bottom, clip.bottom + 1e-6f) << what << ": cut below";
            EXPECT_GE(ink.left, clip.left - 1e-6f) << what << ": cut on the left";
            EXPECT_LE(ink.right, clip.right + 1e-6f) << what << ": cut on the right";
        };
        gui->SetTextLog(true, false);
        const bool ran = Frames(1);
        gui->SetTextLog(false, false);
        ASSERT_TRUE(ran);
        int drawn = 0;
        for (const xGuiServer::DrawnText& t : gui->GetTextLog()) {
            if (t.widget != entry->GetFullName()) continue;
            ASSERT_TRUE(t.inked);
            drawn++;
            inside(t.ink, t.clip, "the name", true);
        }
        EXPECT_EQ(1, drawn);
        // Every character the field takes, in its font where it draws.
        std::string taken;
        for (int c = 32; c < 256; c++) {
            if (entry->TakesChar((uchar)c)) taken += (char)c;
        }
        ASSERT_EQ(224u, taken.size());
        const vector2& tb = entry->GetTextBorder();
        const xGuiRect r = entry->GetScreenSpaceRect();
        const float rect[4] = {r.left + tb.x, r.top + tb.y, r.right - tb.x, r.bottom - tb.y};
        const xGuiTextMeasure measure("test", entry, entry->GetFont());
        ASSERT_TRUE(measure.IsValid());
        float ink[4], clip[4];
        const int flags = xGfxServer2::Left | xGfxServer2::VCenter;
        ASSERT_TRUE(xGfxServer2::Instance()->GetTextInkBox(taken.c_str(), rect, flags, ink, clip));
        // Only the rows count: the line of all of them is wider than any
        // name.
        inside(xGuiRect(clip[0], ink[1], clip[2], ink[3]), xGuiRect(clip[0], clip[1], clip[2], clip[3]),
               "every character the field takes", false);
    }
};

// At 800 x 600, as a fail-safe start opens the game.
class NewGameSmallTest : public NewGameTest {
protected:
    NewGameSmallTest() { args = {"-failsave"}; }
};

// The widgets at their places of the 1024 x 768 layout; the name entry
// on its own line under its label, holding the stored name and at most 23
// characters; the greeting in the info view under it and spoken.
TEST_F(NewGameTest, ShowsItsWidgetsAtTheirPlaces)
{
    xScholixNewGameWindow* w = Window();
    EXPECT_STREQ("bgnewgamescreen", w->GetDefaultBrush());
    EXPECT_FALSE(w->HasTitleBar());
    EXPECT_TRUE(RectIs(0, 0, 1, 1, w->GetRect()));
    for (const char* name : {"infotextbg", "PlayerNameLabel", "PlayerNameEntry", "infotextview", "mapButton0",
                             "mapButton4", "slideshow", "StartButton", "BackButton"}) {
        xGuiWidget* child = Widget(w, name);
        ASSERT_TRUE(child) << name;
        EXPECT_EQ(static_cast<xRoot*>(w), child->GetParent()) << name;
        EXPECT_TRUE(child->IsShown()) << name;
    }
    const vector2 bg = gui->ComputeScreenSpaceBrushSize("narratorbg");
    EXPECT_STREQ("narratorbg", w->GetInfoBackground()->GetDefaultBrush());
    const xGuiRect br = w->GetInfoBackground()->GetRect();
    EXPECT_TRUE(RectIs(75 / 1024.0f, 110 / 768.0f, 75 / 1024.0f + bg.x, br.bottom, br));

    xGuiTextLabel* label = w->GetNameLabel();
    EXPECT_STREQ("Firmenname:", label->GetText());
    const xGuiRect lr = label->GetRect();
    EXPECT_NEAR(85 / 1024.0f, lr.left, 1e-5f);
    EXPECT_NEAR(125 / 768.0f, lr.top, 1e-5f);
    EXPECT_GT(lr.Width(), 0.0f);
    xGuiTextEntry* entry = w->GetNameEntry();
    EXPECT_STREQ("Anna", entry->GetText());
    const xGuiRect er = entry->GetRect();
    EXPECT_NEAR(lr.left, er.left + entry->GetTextBorder().x, 1e-5f) << "the name in line with its label";
    EXPECT_GE(er.top, lr.bottom);

    // The info view under the entry, as wide as before; the panel
    // reaches down as far as the view moved.
    const xGuiRect vr = w->GetInfoView()->GetRect();
    EXPECT_GE(vr.top, er.bottom);
    EXPECT_TRUE(RectIs(80 / 1024.0f, vr.top, 420 / 1024.0f, 420 / 768.0f, vr));
    EXPECT_NEAR(110 / 768.0f + bg.y + (vr.top - 150 / 768.0f), br.bottom, 1e-5f);
    EXPECT_NE(std::string::npos, InfoText().find("Willkommen")) << InfoText();
    // Broken for the view's width: more than one line.
    EXPECT_GT(w->GetInfoView()->GetNumLines(), 1);

    const vector2 icon = gui->ComputeScreenSpaceBrushSize("mapicon_n");
    const float centres[5][2] = {{730, 220}, {725, 165}, {530, 160}, {850, 200}, {700, 147}};
    for (int i = 0; i < 5; i++) {
        xGuiCheckButton* b = w->GetMapButton(i);
        ASSERT_TRUE(b);
        EXPECT_STREQ(("mapButton" + std::to_string(i)).c_str(), b->GetName());
        const xGuiRect r = b->GetRect();
        EXPECT_NEAR(centres[i][0] / 1024.0f, (r.left + r.right) * 0.5f, 1e-5f) << i;
        EXPECT_NEAR(centres[i][1] / 768.0f, (r.top + r.bottom) * 0.5f, 1e-5f) << i;
        EXPECT_NEAR(icon.x, r.Width(), 1e-5f);
        EXPECT_STREQ("mapicon_d", b->GetDisabledBrush());
    }
    xGuiSlideShow* show = w->GetSlideShow();
    EXPECT_TRUE(RectIs(75 / 1024.0f, 453 / 768.0f, 412 / 1024.0f, 690 / 768.0f, show->GetRect()));
    EXPECT_EQ(5, show->GetNumPictures());
    ASSERT_TRUE(w->Find("currentslide"));

    const vector2 large = gui->ComputeScreenSpaceBrushSize("buttonlarge_n");
    xGuiTextButton* start = w->GetStartButton();
    EXPECT_STREQ("Neues Spiel", start->GetText());
    EXPECT_TRUE(RectIs(1 - 2.2f * large.x, 1 - 1.1f * large.y, 1 - 1.2f * large.x, 1 - 0.1f * large.y,
                       start->GetRect()));
    EXPECT_FALSE(start->IsEnabled());
    EXPECT_STREQ("Bitte w\xe4hle ein Level auf der Karte!", start->GetTooltip());
    EXPECT_STREQ("Zur\xfc" "ck", w->GetBackButton()->GetText());
    EXPECT_TRUE(RectIs(1 - 1.1f * large.x, 1 - 1.1f * large.y, 1 - 0.1f * large.x, 1 - 0.1f * large.y,
                       w->GetBackButton()->GetRect()));
    EXPECT_TRUE(AudioPlayer::Instance()->IsFilePlaying("sound:speech/neuesspiel.wav"));

    // Typed into the entry: the 24th character and after are not taken.
    ASSERT_NO_FATAL_FAILURE(ClearName());
    ASSERT_NO_FATAL_FAILURE(Click(entry));
    ASSERT_NO_FATAL_FAILURE(Type("abcdefghijklmnopqrstuvwxyz0123"));
    EXPECT_STREQ("abcdefghijklmnopqrstuvw", entry->GetText());
}

// Only level 0 enabled: it blinks, the others take no clicks and say so in
// their tooltip; the start button starts nothing.
TEST_F(NewGameTest, WithOnlyLevelZeroItBlinksAndTheOthersAreDisabled)
{
    xScholixNewGameWindow* w = Window();
    EXPECT_TRUE(w->GetMapButton(0)->IsEnabled());
    EXPECT_TRUE(w->GetMapButton(0)->GetBlinking());
    EXPECT_STREQ("Savanne", w->GetMapButton(0)->GetTooltip());
    for (int i = 1; i < 5; i++) {
        EXPECT_FALSE(w->GetMapButton(i)->IsEnabled()) << i;
        EXPECT_FALSE(w->GetMapButton(i)->GetBlinking()) << i;
        EXPECT_STREQ(NotEnabled, w->GetMapButton(i)->GetTooltip()) << i;
    }
    ASSERT_NO_FATAL_FAILURE(Click(w->GetMapButton(2)));
    EXPECT_FALSE(w->GetMapButton(2)->GetState());
    EXPECT_EQ(-1, w->GetSelectedLevel());
    ASSERT_NO_FATAL_FAILURE(Click(w->GetStartButton()));
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(ScholixServer::SinglePlayer, App()->GetState());
    EXPECT_EQ(w, Window());
}

// The next level to play blinks: the last enabled one before a disabled
// one, and level 4 while the outro has not been seen.
TEST_F(NewGameTest, TheNextLevelToPlayBlinks)
{
    struct Case {
        int enable;
        bool outroSeen;
        int blinks;
    };
    const Case cases[] = {
        {1, false, 1}, {3, false, 3}, {4, false, 4}, {4, true, 1}, {2, true, -1}, {2, false, 4},
    };
    xScholixNewGameWindow* w = Window();
    for (const Case& c : cases) {
        App()->EnableLevel(c.enable);
        WriteOutroSeen(c.outroSeen);
        w->UpdateLevelButtons();
        std::string what = "level " + std::to_string(c.enable) + (c.outroSeen ? ", seen" : "");
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(i == c.blinks, w->GetMapButton(i)->GetBlinking()) << what << ": button " << i;
        }
    }
    EXPECT_STREQ("Europa", w->GetMapButton(4)->GetTooltip());
}

// Picking level 0: start enabled without its hint, the level's pictures
// and description; start then loads exactly that level with the typed
// name stored.
TEST_F(NewGameTest, PickingALevelAndStartingIt)
{
    xScholixNewGameWindow* w = Window();
    ASSERT_NO_FATAL_FAILURE(ClearName());
    ASSERT_NO_FATAL_FAILURE(Click(w->GetNameEntry()));
    ASSERT_NO_FATAL_FAILURE(Type("Bert"));
    ASSERT_NO_FATAL_FAILURE(Key("return"));
    ASSERT_NO_FATAL_FAILURE(Click(w->GetMapButton(0)));
    EXPECT_EQ(0, w->GetSelectedLevel());
    EXPECT_TRUE(w->GetMapButton(0)->GetState());
    EXPECT_FALSE(w->GetMapButton(0)->GetBlinking());
    EXPECT_TRUE(w->GetStartButton()->IsEnabled());
    EXPECT_STREQ("", w->GetStartButton()->GetTooltip());
    EXPECT_EQ(3, w->GetSlideShow()->GetNumPictures());
    EXPECT_NE(std::string::npos, InfoText().find("Savanne:")) << InfoText();
    // The show starts over: the level's first picture fades in.
    xGuiWidget* slide = static_cast<xGuiWidget*>(w->Find("nextslide"));
    ASSERT_TRUE(slide);
    EXPECT_STREQ("slide_level0_1", slide->GetDefaultBrush());

    ASSERT_NO_FATAL_FAILURE(Click(w->GetStartButton()));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    EXPECT_TRUE(Game::Instance()->IsOpen());
    EXPECT_STREQ("Bert", Preferences::Instance()->GetString("PlayerName"));
}

// A level whose file is missing or damaged does not start: after the
// loading screen the player is back in the new-game window and reads the
// load's one German box.
TEST_F(NewGameTest, ALevelThatDoesNotLoadShowsTheGamesBoxOverTheWindow)
{
    xtest::TempDir damaged;
    xtest::WriteFile(damaged.File("testlevel_1"), std::string("\x89$\x01\x00 kaputt", 11));
    App()->EnableLevel(1);
    struct Case {
        const char* what;
        std::string levels;
    } cases[] = {
        {"a missing file", X_TEST_DATA_DIR "/app/levels/"},
        {"a damaged file", damaged.Path() + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ks->GetFileServer()->SetAssign("levels", c.levels.c_str()));
        xScholixNewGameWindow* w = Window();
        ASSERT_TRUE(w);
        w->UpdateLevelButtons();
        ASSERT_NO_FATAL_FAILURE(Click(w->GetMapButton(1)));
        EXPECT_EQ(1, w->GetSelectedLevel());
        EXPECT_NE(std::string::npos, InfoText().find("Mittelmeer:")) << InfoText();
        ASSERT_NO_FATAL_FAILURE(Click(w->GetStartButton()));
        ASSERT_TRUE(Frames(3));
        EXPECT_EQ(ScholixServer::SinglePlayer, App()->GetState());
        ASSERT_TRUE(Window());
        EXPECT_FALSE(Window()->IsClosing());
        EXPECT_STREQ("Anna", Window()->GetNameEntry()->GetText());
        std::vector<xGuiMessageBox*> notices = Notices();
        ASSERT_EQ(1u, notices.size());
        EXPECT_STREQ("Das Level konnte nicht geladen werden.", notices[0]->GetMessageText());
        ASSERT_NO_FATAL_FAILURE(Click(notices[0]->GetOkButton()));
        ASSERT_TRUE(Frames(30));
        EXPECT_TRUE(Notices().empty());
    }
}

// Each failed start closes the window it started from and opens a new one
// where the player sees it, with the pointer: after any number of them, one
// new-game window stands in the whole GUI (under every root, closing or
// not), and none once a level has started.
TEST_F(NewGameTest, FailedStartsLeaveOneWindow)
{
    App()->EnableLevel(1);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        xScholixNewGameWindow* w = Window();
        ASSERT_TRUE(w);
        w->UpdateLevelButtons();
        ASSERT_NO_FATAL_FAILURE(Click(w->GetMapButton(1)));
        ASSERT_NO_FATAL_FAILURE(Click(w->GetStartButton()));
        ASSERT_TRUE(Frames(3));
        ASSERT_EQ(ScholixServer::SinglePlayer, App()->GetState());
        std::vector<xGuiMessageBox*> notices = Notices();
        ASSERT_EQ(1u, notices.size());
        ASSERT_NO_FATAL_FAILURE(Click(notices[0]->GetOkButton()));
        ASSERT_TRUE(Frames(30));
        // The loading screen hid the pointer; the window shows it again.
        EXPECT_EQ(CursorManager::Default, App()->GetCursorManager().GetCurrent());
        EXPECT_EQ((std::vector<xRoot*>{Window()}), AllOfClass(ks->Lookup(gui->GetRootPath()), "xscholixnewgamewindow"));
    }
    ASSERT_NO_FATAL_FAILURE(Click(Window()->GetMapButton(0)));
    ASSERT_NO_FATAL_FAILURE(Click(Window()->GetStartButton()));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    ASSERT_TRUE(Frames(30));
    EXPECT_TRUE(AllOfClass(ks->Lookup(gui->GetRootPath()), "xscholixnewgamewindow").empty());
}

// A double click on an enabled map button starts its level at once; a
// single click right after the window opened (the GUI clock starts anew
// with each state) only picks it.
TEST_F(NewGameTest, ADoubleClickStartsTheLevel)
{
    Enter(ScholixServer::MainMenu);
    App()->SetState(ScholixServer::SinglePlayer);
    ASSERT_TRUE(FramesUntil(ScholixServer::SinglePlayer));
    xScholixNewGameWindow* w = Window();
    ASSERT_TRUE(w);
    ASSERT_NO_FATAL_FAILURE(Click(w->GetMapButton(0)));
    ASSERT_LT(gui->GetTime(), 0.2);
    ASSERT_TRUE(Frames(30));
    EXPECT_EQ(ScholixServer::SinglePlayer, App()->GetState());
    EXPECT_EQ(0, w->GetSelectedLevel());

    xGuiCheckButton* b = w->GetMapButton(0);
    const xGuiRect r = b->GetScreenSpaceRect();
    const float x = (r.left + r.right) * 0.5f, y = (r.top + r.bottom) * 0.5f;
    Event(xInputEvent::Mouse, xInputEvent::MouseMove, 0, x, y);
    ASSERT_TRUE(Frames(1));
    for (int i = 0; i < 2; i++) {
        for (int type : {xInputEvent::ButtonDown, xInputEvent::ButtonUp}) {
            Event(xInputEvent::Mouse, type, 0, x, y);
            ASSERT_TRUE(Frames(1));
        }
    }
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    EXPECT_TRUE(Game::Instance()->IsOpen());
    EXPECT_STREQ("Anna", Preferences::Instance()->GetString("PlayerName"));
}

// Back, Escape, start and a double click need a name: an empty entry gets
// the stored one back and the notice shows; with a name, back and Escape
// return to the main menu.
TEST_F(NewGameTest, AnEmptyNameComesBackWithANotice)
{
    struct Case {
        const char* what;
        bool escape;
    };
    for (const Case& c : {Case{"back", false}, Case{"escape", true}}) {
        xScholixNewGameWindow* w = Window();
        ASSERT_TRUE(w) << c.what;
        ASSERT_NO_FATAL_FAILURE(ClearName());
        if (c.escape) ASSERT_NO_FATAL_FAILURE(Key("esc"));
        else ASSERT_NO_FATAL_FAILURE(Click(w->GetBackButton()));
        EXPECT_STREQ("Anna", w->GetNameEntry()->GetText()) << c.what;
        std::vector<xGuiMessageBox*> notices = Notices();
        ASSERT_EQ(1u, notices.size()) << c.what;
        EXPECT_STREQ("Bitte gib einen Firmennamen ein!", notices[0]->GetMessageText());
        EXPECT_EQ(xGuiMessageBox::Ok, notices[0]->GetButtons());
        EXPECT_TRUE(notices[0]->IsModal());
        EXPECT_STREQ("bg300x150", notices[0]->GetDefaultBrush());
        EXPECT_FALSE(w->IsClosing()) << c.what;
        ASSERT_NO_FATAL_FAILURE(Click(notices[0]->GetOkButton()));
        ASSERT_TRUE(Frames(30));
        EXPECT_TRUE(Notices().empty());

        // Now with the name back in place.
        if (c.escape) ASSERT_NO_FATAL_FAILURE(Key("esc"));
        else ASSERT_NO_FATAL_FAILURE(Click(w->GetBackButton()));
        EXPECT_TRUE(w->IsClosing()) << c.what;
        ASSERT_TRUE(FramesUntil(ScholixServer::MainMenu)) << c.what;
        EXPECT_STREQ("Anna", Preferences::Instance()->GetString("PlayerName"));
        Enter(ScholixServer::SinglePlayer);
    }
}

// The stored name stands as a proposal: a name typed after a click into
// the entry replaces it ("Bert", not "AnnaBert"); Backspace clears it; a
// cursor key first keeps it for editing. The name put back after an
// emptied entry is a proposal again.
TEST_F(NewGameTest, ATypedNameReplacesTheStoredOne)
{
    struct Case {
        const char* key;
        const char* typed;
        const char* name;
    } cases[] = {
        {nullptr, "Bert", "Bert"},
        {"bs", "Cem", "Cem"},
        {"end", "a", "Annaa"},
        {"left", "x", "Annxa"},
    };
    for (const Case& c : cases) {
        xScholixNewGameWindow* w = Window();
        xGuiTextEntry* entry = w->GetNameEntry();
        EXPECT_STREQ("Anna", entry->GetText()) << c.name;
        EXPECT_TRUE(entry->IsProposal()) << c.name;
        ASSERT_NO_FATAL_FAILURE(Click(entry));
        if (c.key) {
            ASSERT_NO_FATAL_FAILURE(Key(c.key));
        }
        ASSERT_NO_FATAL_FAILURE(Type(c.typed));
        EXPECT_STREQ(c.name, entry->GetText());
        EXPECT_FALSE(entry->IsProposal()) << c.name;
        // Back and in again: the window shows the stored name anew.
        ASSERT_NO_FATAL_FAILURE(Key("return"));
        ASSERT_NO_FATAL_FAILURE(Click(w->GetBackButton()));
        ASSERT_TRUE(FramesUntil(ScholixServer::MainMenu)) << c.name;
        EXPECT_STREQ(c.name, Preferences::Instance()->GetString("PlayerName"));
        App()->SetPlayerName("Anna");
        Enter(ScholixServer::SinglePlayer);
    }
    ASSERT_NO_FATAL_FAILURE(ClearName());
    ASSERT_NO_FATAL_FAILURE(Click(Window()->GetBackButton()));
    EXPECT_STREQ("Anna", Window()->GetNameEntry()->GetText());
    EXPECT_TRUE(Window()->GetNameEntry()->IsProposal());
}

// Hidden and shown again, the window builds every widget anew, each once.
TEST_F(NewGameTest, ShownAgainItBuildsItsWidgetsOnce)
{
    xScholixNewGameWindow* w = Window();
    w->Hide();
    EXPECT_FALSE(w->GetInfoView());
    EXPECT_FALSE(w->Find("currentslide"));
    w->Show();
    int widgets = 0;
    for (xRoot* c = w->GetHead(); c; c = c->GetSucc()) widgets += c->IsA("xguiwidget") ? 1 : 0;
    // Background, label, entry, view, five map buttons, the show and its
    // two slides, start, back, and the client form.
    EXPECT_EQ(15, widgets);
    EXPECT_TRUE(w->GetInfoView()->IsShown());
    EXPECT_NE(std::string::npos, InfoText().find("Willkommen"));
    EXPECT_EQ(5, w->GetSlideShow()->GetNumPictures());
}

// A name of blanks only is no name: it is refused like the empty one.
TEST_F(NewGameTest, ANameOfBlanksIsRefusedLikeTheEmptyOne)
{
    xScholixNewGameWindow* w = Window();
    ASSERT_TRUE(w);
    for (const char* blank : {"   ", "\t", " \t "}) {
        SCOPED_TRACE(testing::PrintToString(blank));
        w->GetNameEntry()->SetText(blank);
        ASSERT_NO_FATAL_FAILURE(Click(w->GetBackButton()));
        EXPECT_STREQ("Anna", w->GetNameEntry()->GetText());
        std::vector<xGuiMessageBox*> notices = Notices();
        ASSERT_EQ(1u, notices.size());
        EXPECT_STREQ("Bitte gib einen Firmennamen ein!", notices[0]->GetMessageText());
        EXPECT_FALSE(w->IsClosing());
        ASSERT_NO_FATAL_FAILURE(Click(notices[0]->GetOkButton()));
        ASSERT_TRUE(Frames(30));
        EXPECT_TRUE(Notices().empty());
    }
    EXPECT_STREQ("Anna", Preferences::Instance()->GetString("PlayerName"));
}

// A name of full length in the widest characters the field takes stands
// whole in it with the cursor behind it, at 1024 x 768 and (below) at
// 800 x 600; a character more is refused, and a line above the info text
// says how long a name may be until the name changes.
TEST_F(NewGameTest, AFullNameFitsAndACharacterMoreIsSaid)
{
    xScholixNewGameWindow* w = Window();
    xGuiTextEntry* entry = w->GetNameEntry();
    const std::string hint = "Ein Name hat h\xf6" "chstens 23 Zeichen.";
    for (const std::string& name : FullNames()) ASSERT_NO_FATAL_FAILURE(ExpectFullNameFits(name));
    const std::string full = "12345678901234567890123";
    ASSERT_NO_FATAL_FAILURE(ExpectFullNameFits(full));

    const std::string welcome = InfoText();
    struct Case {
        const char* what;
        const char* key;
        const char* typed;
        std::string text;
        std::string hint;
    } cases[] = {
        {"a character more", nullptr, "4", full, hint},
        {"and another", nullptr, "5", full, hint},
        {"one deleted", "bs", nullptr, full.substr(0, 22), ""},
        {"filled again", nullptr, "x", full.substr(0, 22) + "x", ""},
        {"refused again", nullptr, "y", full.substr(0, 22) + "x", hint},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.key) {
            ASSERT_NO_FATAL_FAILURE(Key(k.key));
        }
        if (k.typed) {
            ASSERT_NO_FATAL_FAILURE(Type(k.typed));
        }
        ASSERT_TRUE(Frames(1));
        EXPECT_EQ(k.text, entry->GetText());
        EXPECT_EQ(k.hint, w->GetHint());
        // The hint in its own colour above the text that was there.
        xGuiTextView* view = w->GetInfoView();
        if (k.hint.empty()) {
            EXPECT_EQ(welcome, InfoText());
        } else {
            EXPECT_EQ(k.hint + "\n" + welcome, InfoText());
            EXPECT_NE(view->GetTextColor().y, view->GetLineColor(0).y);
        }
    }
    // A level's description keeps the hint above it.
    ASSERT_NO_FATAL_FAILURE(Click(w->GetMapButton(0)));
    EXPECT_EQ(0u, InfoText().find(hint + "\n")) << InfoText();
    EXPECT_GT(InfoText().size(), hint.size() + 20);
}

TEST_F(NewGameSmallTest, AFullNameFitsAt800x600)
{
    ASSERT_EQ(800, xGfxServer2::Instance()->GetDisplayMode().GetWidth());
    for (const std::string& name : FullNames()) ASSERT_NO_FATAL_FAILURE(ExpectFullNameFits(name));
}

// The name field is as tall as the characters it takes, with their
// accents and tails, and its frame: at 1024 x 768 and (below) at 800 x
// 600, a name with tails and umlauts, the names of full length, and
// capitals with rings, accents and a cedilla stand inside the frame, the
// rows drawn for the frame left clear.
TEST_F(NewGameTest, EveryGlyphStandsInsideTheNameFieldsFrame)
{
    for (const std::string& name : TallNames()) ASSERT_NO_FATAL_FAILURE(ExpectGlyphsInsideTheFrame(name));
}

TEST_F(NewGameSmallTest, EveryGlyphStandsInsideTheNameFieldsFrameAt800x600)
{
    ASSERT_EQ(800, xGfxServer2::Instance()->GetDisplayMode().GetWidth());
    for (const std::string& name : TallNames()) ASSERT_NO_FATAL_FAILURE(ExpectGlyphsInsideTheFrame(name));
}
