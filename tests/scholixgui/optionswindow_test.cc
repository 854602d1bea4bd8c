//------------------------------------------------------------------------------
//  The options window over a running game: the stored options in its
//  widgets, OK storing them (volumes truncated) with the sticky restart
//  notice, the music preview, and Cancel and Escape putting back what the
//  stored options say.
//------------------------------------------------------------------------------
#include "ingamefixture.h"
#include "audio3/xaudioserver3.h"
#include "gameutil/audioplayer.h"
#include "gameutil/preferences.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguicheckbuttongroup2.h"
#include "gui/xguievent.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguimessagebox.h"
#include "gui/xguislider2.h"
#include "scholixgui/xscholixoptionswindow.h"

// Tests of the options window, opened as a modal window over a running game and driven through the
// fixture's click, escape and frame helpers. SetUp writes a known set of stored options before
// each test: graphics set 2, music on, effect volume 80, music volume 50. This fixes both the
// widgets' starting state and what Cancel and Escape must put back. The helpers find the window's
// check-button and slider groups by name, move a slider as a drag would, read the audio server's
// live category volume, and look up any open message box as the restart notice.
class OptionsWindowTest : public InGameTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first so a game is running. The stored values written after it
        // replace whatever an earlier test left, and every expectation below on indices 2 and 1 or
        // on volumes 80 and 50 rests on them.
        InGameTest::SetUp();
        prefs = Preferences::Instance();
        prefs->SetInt("GraphicsSet", 2);
        prefs->SetInt("MusicEnabled", 1);
        prefs->SetInt("EffectVolume", 80);
        prefs->SetInt("MusicVolume", 50);
    }
    xScholixOptionsWindow* Open()
    {
        // Each call makes a new window through the GUI server, so a test can open the window again
        // after one has closed, as the restart-notice test does.
        return static_cast<xScholixOptionsWindow*>(gui->NewWindow("xscholixoptionswindow", true));
    }
    xGuiCheckButtonGroup2* Group(xRoot* w, const char* name)
    {
        return static_cast<xGuiCheckButtonGroup2*>(Find(w, name));
    }
    xGuiHoriSliderGroup* Slider(xRoot* w, const char* name) { return static_cast<xGuiHoriSliderGroup*>(Find(w, name)); }
    // The knob moved to `v`, as a drag would leave it.
    void Drag(xGuiHoriSliderGroup* group, float v)
    {
        // Setting the value alone does not tell the window anything. The posted SliderChanged
        // event from the inner slider is what makes the window preview the volume, which the test
        // checks right after the drag.
        group->SetValue(v);
        gui->PutEvent(xGuiEvent(group->GetSlider(), xGuiEvent::SliderChanged));
    }
    // The audio server's live volume for a category, as a fraction. The tests use category 1 for
    // music and 0 for effects, so a stored 50 reads 0.5.
    float Volume(int category) { return xAudioServer3::Instance()->GetCategoryVolume(category); }
    // The restart notice, when one is open.
    xGuiMessageBox* Notice() { return static_cast<xGuiMessageBox*>(Window("xguimessagebox")); }
    // Shared preferences singleton, kept from SetUp; tests read back the integers the window
    // stored in it.
    Preferences* prefs = nullptr;
};

TEST_F(OptionsWindowTest, ShowsTheStoredOptionsAndOkStoresTruncatedVolumes)
{
    xScholixOptionsWindow* w = Open();
    xRef<xRoot> ref(w);
    EXPECT_TRUE(w->IsModal());
    EXPECT_STREQ("Optionen", w->GetTitle());
    // The window's width must match its background brush in screen units, and a centre of 0.5 on
    // both axes means it is centred on the screen.
    const vector2 size = gui->ComputeScreenSpaceBrushSize("bg550x300");
    EXPECT_NEAR(0.5f, 0.5f * (w->GetRect().left + w->GetRect().right), 1e-5f);
    EXPECT_NEAR(0.5f, 0.5f * (w->GetRect().top + w->GetRect().bottom), 1e-5f);
    EXPECT_NEAR(size.x, w->GetRect().Width(), 1e-5f);
    // A title bar without brushes, taller than the skin's.
    ASSERT_TRUE(w->GetTitleBar());
    EXPECT_STREQ("", w->GetTitleBar()->GetDefaultBrush());
    EXPECT_NEAR(gui->ComputeScreenSpaceBrushSize("titlebar").y + 0.01f, w->GetTitleBar()->GetRect().Height(), 1e-5f);
    // Standing on the window's panel, the title is written in the panel's text colour.
    const vector4 text = gui->GetSkin()->GetColor(xGuiSkin::TextColor);
    const vector4 title = w->GetTitleBar()->GetColor();
    // Components are compared exactly because the title colour is expected to be the skin's colour
    // taken over unchanged, not a computed one.
    EXPECT_TRUE(text.x == title.x && text.y == title.y && text.z == title.z && text.w == title.w);
    for (const char* name : {"GfxDetailLabel", "MusicLabel", "GfxDetailButtons", "MusicButtons", "MusicVolume",
                             "EffectVolume", "TestEffectsButton", "OkButton", "CancelButton"}) {
        EXPECT_TRUE(Find(w, name)) << name;
    }
    xGuiCheckButtonGroup2* detail = Group(w, "GfxDetailButtons");
    ASSERT_EQ(3, detail->GetNumButtons());
    EXPECT_STREQ("Aufl\xf6" "sung 800x600, normale Texturen, Effekte aus, Schatten aus", detail->GetButton(0)->GetTooltip());
    // The button index equals the stored integer: GraphicsSet 2 turns on button 2, and
    // MusicEnabled 1 turns on button 1 of the music group.
    EXPECT_EQ(2, detail->GetOnButtonIndex());
    EXPECT_EQ(1, Group(w, "MusicButtons")->GetOnButtonIndex());
    EXPECT_FLOAT_EQ(80.0f, Slider(w, "EffectVolume")->GetValue());
    EXPECT_FLOAT_EQ(50.0f, Slider(w, "MusicVolume")->GetValue());
    EXPECT_TRUE(w->GetValuesLoaded());

    // A drag previews at once and without truncation: 37.9 on the 0 to 100 slider becomes 0.379 on
    // the music category before OK is pressed.
    Drag(Slider(w, "MusicVolume"), 37.9f);
    EXPECT_NEAR(0.379f, Volume(1), 1e-5f);
    Drag(Slider(w, "EffectVolume"), 12.2f);
    // On OK the slider values are stored as integers cut toward zero, so 37.9 stores 37 and 12.2
    // stores 12. The audio server is then set from the stored integers (0.37 and 0.12), replacing
    // the preview.
    ClickNamed(w, "OkButton");
    EXPECT_TRUE(w->IsClosing());
    EXPECT_EQ(37, prefs->GetInt("MusicVolume"));
    EXPECT_EQ(12, prefs->GetInt("EffectVolume"));
    EXPECT_EQ(2, prefs->GetInt("GraphicsSet"));
    EXPECT_FLOAT_EQ(0.37f, Volume(1));
    EXPECT_FLOAT_EQ(0.12f, Volume(0));
    // The graphics set did not change: no notice.
    EXPECT_FALSE(Notice());
    // The notice flag is static on the window class, so it is checked without an open window.
    EXPECT_FALSE(xScholixOptionsWindow::IsRestartNoticeDue());
    // The reference taken at opening lets the test wait until the closing window is actually
    // destroyed.
    ASSERT_TRUE(UntilGone(ref));
}

TEST_F(OptionsWindowTest, TheRestartNoticeComesWithEveryOkOnceTheGraphicsSetChanged)
{
    // The display width is taken before the change to show that storing graphics set 0 does not
    // switch the display now. The change waits for a restart, which is why a notice appears.
    const int width = xGfxServer2::Instance()->GetDisplayMode().GetWidth();
    xScholixOptionsWindow* w = Open();
    ClickNamed(Find(w, "GfxDetailButtons"), "Button0");
    EXPECT_EQ(0, Group(w, "GfxDetailButtons")->GetOnButtonIndex());
    ClickNamed(w, "OkButton");
    EXPECT_EQ(0, prefs->GetInt("GraphicsSet"));
    EXPECT_EQ(width, xGfxServer2::Instance()->GetDisplayMode().GetWidth());
    // The first round sees the notice after the change. The second sees it after reopening the
    // window and pressing OK with nothing changed, because the due state outlives the window.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        xGuiMessageBox* notice = Notice();
        ASSERT_TRUE(notice);
        EXPECT_STREQ("Die \xc4" "nderungen werden erst nach einem Neustart des Spiels wirksam!", notice->GetMessageText());
        EXPECT_STREQ("bg300x150", notice->GetDefaultBrush());
        EXPECT_EQ(xGuiMessageBox::Ok, notice->GetButtons());
        EXPECT_FALSE(notice->HasTitleBar());
        EXPECT_TRUE(notice->IsModal());
        ClickNamed(notice, "OkButton");
        // Each notice must be gone before the next round calls Notice(), or the old box would be
        // found again.
        ASSERT_TRUE(UntilGone(xRef<xRoot>(notice)));
        // Opened again and confirmed unchanged, the notice comes again.
        if (0 == round) ClickNamed(Open(), "OkButton");
    }
}

TEST_F(OptionsWindowTest, TheMusicSwitchIsHeardAtOnceAndTheTestButtonPlays)
{
    AudioPlayer* player = AudioPlayer::Instance();
    xScholixOptionsWindow* w = Open();
    // The static last music state follows the music buttons without OK; it is 1 on opening because
    // MusicEnabled is 1.
    EXPECT_EQ(1, xScholixOptionsWindow::GetLastMusicState());
    EXPECT_TRUE(player->IsSchedulerEnabled());
    xRoot* music = Find(w, "MusicButtons");
    // Button0 turns music off: the scheduler is disabled and a stop is requested at once, before
    // any OK.
    ClickNamed(music, "Button0");
    EXPECT_FALSE(player->IsSchedulerEnabled());
    EXPECT_TRUE(player->IsStopRequested());
    EXPECT_EQ(0, xScholixOptionsWindow::GetLastMusicState());
    ClickNamed(music, "Button1");
    EXPECT_TRUE(player->IsSchedulerEnabled());
    EXPECT_EQ(1, xScholixOptionsWindow::GetLastMusicState());
    // Nothing is stored by the preview.
    ClickNamed(music, "Button0");
    EXPECT_EQ(1, prefs->GetInt("MusicEnabled"));

    // The test button asks the player to start the sound found under the name TestEffect.
    ClickNamed(w, "TestEffectsButton");
    EXPECT_TRUE(player->IsStartRequested(player->FindSoundIndex("TestEffect")));

    // Closing puts the stored music back: in the game the scheduler, in
    // the main menu its theme.
    ClickNamed(w, "CancelButton");
    EXPECT_TRUE(player->IsSchedulerEnabled());
    // After switching to the main menu and letting one frame pass, the theme is shown not yet
    // requested. Any request seen after OK therefore comes from the window.
    App()->SetState(ScholixServer::MainMenu);
    ASSERT_TRUE(FramesUntil(ScholixServer::MainMenu));
    ASSERT_TRUE(Frames(1));
    const int theme = player->FindSoundIndex("MainTheme");
    ASSERT_FALSE(player->IsStartRequested(theme));
    // OK with music stored on, in the main menu, requests the main theme rather than enabling the
    // in-game scheduler.
    ClickNamed(Open(), "OkButton");
    EXPECT_TRUE(player->IsStartRequested(theme));
}

// Cancel and Escape store nothing, and what was previewed goes: the music
// and the volumes are again what the stored options say.
TEST_F(OptionsWindowTest, CancelAndEscapePutTheStoredMusicAndVolumesBack)
{
    AudioPlayer* player = AudioPlayer::Instance();
    // Both ways of leaving run against the same values stored by SetUp, so the second round also
    // shows that the first one stored nothing.
    for (bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "escape" : "cancel");
        xScholixOptionsWindow* w = Open();
        xRef<xRoot> ref(w);
        ClickNamed(Find(w, "MusicButtons"), "Button0");
        Drag(Slider(w, "MusicVolume"), 20.0f);
        Drag(Slider(w, "EffectVolume"), 90.0f);
        ClickNamed(Find(w, "GfxDetailButtons"), "Button1");
        // The preview is asserted to have taken effect, so the later checks measure a restore and
        // not an untouched state.
        ASSERT_FALSE(player->IsSchedulerEnabled());
        ASSERT_NEAR(0.2f, Volume(1), 1e-5f);
        if (byEscape) Escape();
        else ClickNamed(w, "CancelButton");
        EXPECT_TRUE(w->IsClosing());
        EXPECT_TRUE(player->IsSchedulerEnabled());
        // Restored from the stored 50 and 80, read back as 0.5 and 0.8.
        EXPECT_FLOAT_EQ(0.5f, Volume(1));
        EXPECT_FLOAT_EQ(0.8f, Volume(0));
        EXPECT_EQ(1, prefs->GetInt("MusicEnabled"));
        EXPECT_EQ(50, prefs->GetInt("MusicVolume"));
        EXPECT_EQ(80, prefs->GetInt("EffectVolume"));
        EXPECT_EQ(2, prefs->GetInt("GraphicsSet"));
        // A graphics choice that was changed but not confirmed brings no notice.
        EXPECT_FALSE(Notice());
        ASSERT_TRUE(UntilGone(ref));
    }
}
