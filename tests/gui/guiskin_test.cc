//------------------------------------------------------------------------------
//  Skins, brushes, labels and buttons without a display: skin records and
//  their commands, brush resolution (growth, emptied tables, the other
//  skin), the click sound through an audio server double, the button's
//  click rules and the text label's settings.
//------------------------------------------------------------------------------
#include "gui/guiear.h"
#include "kernel/kernelfixture.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "audio3/xaudio3package.h"
#include "audio3/xaudioserver3.h"
#include "audio3/xsound3.h"
#include "gui/xguibrush.h"
#include "gui/xguibutton.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguicheckbuttongroup.h"
#include "gui/xguievent.h"
#include "gui/xguiresource.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "resource/xresourcepackage.h"
#include "resource/xresourceserver.h"
#include "support/xtestgui.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <functional>
#include <string>
#include <vector>

namespace {

// Makes plain sound objects and counts what is started.
class RecordingAudioServer : public xAudioServer3 {
public:
    // Tests skins, brushes, buttons and text labels with the GUI opened headless.
    // RecordingAudioServer stands in for the audio back end: it makes plain sound resources and
    // records the volume of each started sound in a static vector that SetUp clears, so tests
    // count clicks through it. EventEar counts GUI events per widget once GuiButtonTest registers
    // it as a listener. GuiSkinTest creates the user and system skins, installs them and captures
    // the log for the messages tests look for. GuiButtonTest adds a focused window holding one
    // button, plus a helper that runs a frame, a press or a release at a mouse position.
    xSound3* NewSound() override
    {
        return static_cast<xSound3*>(
            xResourceServer::Instance()->NewResource("xsound3", nullptr, xResource::SoundInstance));
    }
    void StartSound(xSound3* s) override
    {
        // The base call runs first and the volume is read afterwards, so the record holds the
        // volume in effect when the sound starts.
        xAudioServer3::StartSound(s);
        started.push_back(s->GetVolume());
    }
    static std::vector<float> started;
};
std::vector<float> RecordingAudioServer::started;

class EventEar : public GuiEar {};

} // namespace

X_IMPLEMENT_CLASS_NOCMDS(RecordingAudioServer, "xaudioserver3");
X_IMPLEMENT_CLASS_NOCMDS(EventEar, "xguiwidget");

class GuiSkinTest : public xtest::WithGui<KernelTest> {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        // The log handler is set before anything else is created, so messages from opening the GUI
        // are captured as well.
        ks->SetLogHandler(&log);
        ks->AddPackage(x_addresourcepackage);
        ks->AddPackage(x_addaudio3package);
        X_ADD_MODULE(ks, RecordingAudioServer, "recordingaudioserver");
        ks->New("xresourceserver", "/sys/servers/resource");
        // ASSERT_NO_FATAL_FAILURE stops SetUp if OpenGui asserted, because an assertion inside a
        // helper returns only from that helper.
        ASSERT_NO_FATAL_FAILURE(OpenGui());
        X_ADD_MODULE(ks, EventEar, "eventear");
        user = gui->NewSkin("user");
        system = gui->NewSkin("system");
        gui->SetSkin(user);
        gui->SetSystemSkin(system);
        // The recorded volumes are static, so they must be cleared for each test.
        RecordingAudioServer::started.clear();
    }
    void TearDown() override
    {
        CloseGui();
        // Only some tests create the audio server, so it is released only when present.
        if (xRoot* a = ks->Lookup("/sys/servers/audio")) a->Release();
        // The handler points into this fixture, so it is removed before the kernel is torn down.
        ks->SetLogHandler(nullptr);
        KernelTest::TearDown();
    }
    xGuiSkin* user = nullptr;
    xGuiSkin* system = nullptr;
    xtest::CaptureLog log;
};

TEST_F(GuiSkinTest, FreshSkinDefaultsAndTheRecordsBrushesMake)
{
    EXPECT_EQ(0, user->GetNumBrushes());
    EXPECT_EQ(std::string("GuiDefault"), xtest::Call(user, "getwindowfont").Run().Out()->GetS());
    EXPECT_EQ(std::string("GuiSmall"), xtest::Call(user, "getbuttonfont").Run().Out()->GetS());
    EXPECT_EQ(std::string("GuiSmall"), xtest::Call(user, "getlabelfont").Run().Out()->GetS());
    xtest::Call inactive(user, "getinactivewindowcolor");
    inactive.Run();
    EXPECT_FLOAT_EQ(0.8f, inactive.Out()->GetF());
    const vector4& text = user->GetColor(xGuiSkin::TextColor);
    EXPECT_EQ(0.0f, text.x);
    EXPECT_EQ(1.0f, text.w);
    EXPECT_EQ(1.0f, user->GetActiveWindowColor().x);

    // Prefix and postfix as they stand when the brush is added.
    xtest::Call(user, "settextureprefix").S("gui/").Run();
    xtest::Call(user, "settexturepostfix").S(".dds").Run();
    // The arguments are name, texture, x, y, width, height and four colour components. The
    // rectangle becomes 10,20 to 10+16, 20+8 = 26,28.
    xtest::Call(user, "addbrush").S("close_n").S("close").F(10).F(20).F(16).F(8).F(1).F(1).F(1).F(1).Run();
    // Changing the postfix after the add leaves close_n's texture name as it was.
    xtest::Call(user, "settexturepostfix").S(".png").Run();
    xGuiResource* close = user->FindBrush("close_n");
    ASSERT_TRUE(close);
    EXPECT_STREQ("gui/close.dds", close->texName.Get());
    EXPECT_EQ(10.0f, close->pixelRect.left);
    EXPECT_EQ(20.0f, close->pixelRect.top);
    EXPECT_EQ(26.0f, close->pixelRect.right);
    EXPECT_EQ(28.0f, close->pixelRect.bottom);
    EXPECT_FALSE(close->renderTarget);
    // Brush names are case-sensitive.
    EXPECT_EQ(nullptr, user->FindBrush("Close_n"));

    // A dynamic brush gets a render target of the given size, a white colour and no texture name.
    xtest::Call(user, "adddynamicbrush").S("canvas").I(256).I(128).Run();
    xGuiResource* canvas = user->FindBrush("canvas");
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->renderTarget);
    EXPECT_EQ(256.0f, canvas->pixelRect.right);
    EXPECT_EQ(128.0f, canvas->pixelRect.bottom);
    EXPECT_EQ(1.0f, canvas->color.x);
    EXPECT_TRUE(canvas->texName.IsEmpty());

    // Half a texel in at the left and top, v from the bottom.
    const xGuiRect uv = xGuiResource::ComputeUvRect(xGuiRect(0, 0, 64, 32), 256, 128);
    // Worked through: the left is 0.5/256, the right 64/256 = 0.25, the top 1 − 32/128 = 0.75 and
    // the bottom 1 − 0.5/128.
    EXPECT_FLOAT_EQ(0.5f / 256, uv.left);
    EXPECT_FLOAT_EQ(0.25f, uv.right);
    EXPECT_FLOAT_EQ(0.75f, uv.top);
    EXPECT_FLOAT_EQ(1.0f - 0.5f / 128, uv.bottom);

    // Brush sizes come from the records, headless too.
    const vector2 size = gui->ComputeScreenSpaceBrushSize("close_n");
    // The 16×8 record comes out as 15.5 by 7.5 pixels, half a pixel less in each direction,
    // divided by the 1024×768 display.
    EXPECT_FLOAT_EQ(15.5f / 1024, size.x);
    EXPECT_FLOAT_EQ(7.5f / 768, size.y);
}

TEST_F(GuiSkinTest, ScriptLinesThatWouldBreakTheSkinFailAndChangeNothing)
{
    xtest::Call(user, "addbrush").S("a").S("t").F(0).F(0).F(4).F(4).F(1).F(1).F(1).F(1).Run();
    struct Case {
        xRoot* target;
        const char* cmd;
        std::function<void(xtest::Call&)> args;
        const char* says;
    } cases[] = {
        {user, "addbrush", [](xtest::Call& c) { c.S("a").S("u").F(0).F(0).F(1).F(1).F(1).F(1).F(1).F(1); },
         "already exists"},
        {user, "adddynamicbrush", [](xtest::Call& c) { c.S("a").I(4).I(4); }, "already exists"},
        {user, "adddynamicbrush", [](xtest::Call& c) { c.S("z").I(0).I(4); }, "width"},
        {gui, "newskin", [](xtest::Call& c) { c.S("user"); }, "already exists"},
        {gui, "setskin", [&](xtest::Call& c) { c.O(root); }, "no skin"},
        {gui, "setsystemskin", [&](xtest::Call& c) { c.O(root); }, "no skin"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        xtest::Call call(c.target, c.cmd);
        c.args(call);
        // Refuse returns the error text, and the check only needs the listed phrase somewhere
        // inside it.
        EXPECT_NE(std::string::npos, call.Refuse().find(c.says));
    }
    EXPECT_EQ(1, user->GetNumBrushes());
    EXPECT_STREQ("t", user->FindBrush("a")->texName.Get());
    EXPECT_EQ(user, gui->GetSkin());
    EXPECT_EQ(system, gui->GetSystemSkin());
}

TEST_F(GuiSkinTest, ResolvedBrushesSurviveGrowthAndResolveAgainAfterBeginBrushes)
{
    user->AddBrush("first", "t", 0, 0, 4, 4, vector4(1, 1, 1, 1));
    xGuiBrush brush;
    brush.SetName("first");
    xGuiResource* before = brush.GetGuiResource();
    ASSERT_TRUE(before);
    // 300 more records push the table past 256 entries. The pointer resolved before the growth
    // must still be the one FindBrush returns.
    for (int i = 0; i < 300; i++) {
        user->AddBrush(("b" + std::to_string(i)).c_str(), "t", 0, 0, 4, 4, vector4(1, 1, 1, 1));
    }
    // The table grew past 256 records: the resolved record did not move.
    EXPECT_TRUE(brush.IsLoaded());
    EXPECT_EQ(before, brush.GetGuiResource());
    EXPECT_EQ(before, user->FindBrush("first"));
    for (int i = 0; i < 300; i++) EXPECT_TRUE(user->FindBrush(("b" + std::to_string(i)).c_str()));

    // beginbrushes empties the table, so the brush loses its record and logs that it cannot
    // resolve. It picks up a new record of the same name on its next request.
    xtest::Call(user, "beginbrushes").Run();
    EXPECT_EQ(nullptr, user->FindBrush("first"));
    EXPECT_FALSE(brush.IsLoaded());
    EXPECT_EQ(nullptr, brush.GetGuiResource());
    EXPECT_TRUE(log.Has("could not resolve brush 'first'"));
    user->AddBrush("first", "other", 0, 0, 8, 8, vector4(1, 1, 1, 1));
    xGuiResource* after = brush.GetGuiResource();
    ASSERT_TRUE(after);
    EXPECT_STREQ("other", after->texName.Get());

    // A skin that dies takes its records along: the brush resolves anew.
    xGuiSkin* other = gui->NewSkin("other");
    other->AddBrush("first", "third", 0, 0, 2, 2, vector4(1, 1, 1, 1));
    // The other skin is installed before user is released, so the brush still has a skin to
    // resolve in. user is set to null so no later code uses the released skin.
    gui->SetSkin(other);
    user->Release();
    user = nullptr;
    EXPECT_STREQ("third", brush.GetGuiResource()->texName.Get());
}

TEST_F(GuiSkinTest, SystemOnlyBrushResolvesWithoutSwitchingRootWindows)
{
    system->AddBrush("dragbox", "sys", 0, 0, 4, 4, vector4(1, 1, 1, 1));
    xGuiWindow* sysRoot = gui->GetSystemRootWindow();
    ASSERT_FALSE(sysRoot->IsShown());
    xGuiBrush brush;
    brush.SetName("dragbox");
    // A name that only the system skin has resolves there as a fallback. This neither shows the
    // system root window nor changes the current skin.
    xGuiResource* r = brush.GetGuiResource();
    ASSERT_TRUE(r);
    EXPECT_STREQ("sys", r->texName.Get());
    EXPECT_FALSE(sysRoot->IsShown());
    EXPECT_EQ(root, gui->GetRootWindowPointer());
    EXPECT_EQ(user, gui->GetSkin());

    // While the system GUI is on, the user skin is the other one.
    user->AddBrush("bgmain", "usr", 0, 0, 4, 4, vector4(1, 1, 1, 1));
    // togglesystemgui makes the system skin current and the system root window the root. A
    // user-only brush still resolves, from the user skin, without switching back.
    xtest::Call(gui, "togglesystemgui").Run();
    EXPECT_EQ(system, gui->GetSkin());
    EXPECT_EQ(sysRoot, gui->GetRootWindowPointer());
    EXPECT_TRUE(sysRoot->IsShown());
    brush.SetName("bgmain");
    EXPECT_STREQ("usr", brush.GetGuiResource()->texName.Get());
    EXPECT_EQ(system, gui->GetSkin());
    xtest::Call(gui, "togglesystemgui").Run();
    EXPECT_EQ(user, gui->GetSkin());
    EXPECT_EQ(root, gui->GetRootWindowPointer());
}

TEST_F(GuiSkinTest, ClickSoundIsMadeOnceAndOnlyButtonClickIsKnown)
{
    // Without an audio back end nothing is made, and nothing fails.
    EXPECT_EQ(0.0f, xtest::Call(user, "getsoundvolume").S("ButtonClick").Run().Out()->GetF());
    // The recording server is created at /sys/servers/audio. Until setsound is given a file, no
    // sound exists and the volume answers 0.
    auto* audio = static_cast<RecordingAudioServer*>(ks->New("recordingaudioserver", "/sys/servers/audio"));
    ASSERT_TRUE(audio->Open());
    EXPECT_EQ(0.0f, xtest::Call(user, "getsoundvolume").S("ButtonClick").Run().Out()->GetF());
    EXPECT_EQ(nullptr, user->GetSound(xGuiSkin::ButtonClick));

    // A file that is not there: logged, silence.
    xtest::Call(user, "setsound").S("ButtonClick").S("home:nosuch.wav").Run();
    EXPECT_EQ(0.0f, xtest::Call(user, "getsoundvolume").S("ButtonClick").Run().Out()->GetF());
    EXPECT_TRUE(log.Has("could not load sound file 'home:nosuch.wav'"));
    // home must point at the source tree for the shipped click file to load.
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("home", X_HOME_DIR "/"));
    xtest::Call(user, "setsound").S("ButtonClick").S("home:data/sounds/gui/click.wav").Run();
    EXPECT_EQ(std::string("home:data/sounds/gui/click.wav"),
              xtest::Call(user, "getsound").S("ButtonClick").Run().Out()->GetS());
    EXPECT_EQ(1.0f, xtest::Call(user, "getsoundvolume").S("ButtonClick").Run().Out()->GetF());
    xSound3* click = user->GetSound(xGuiSkin::ButtonClick);
    ASSERT_TRUE(click);
    EXPECT_TRUE(click->GetAmbient());
    EXPECT_EQ(5, click->GetNumTracks());
    EXPECT_EQ(10, click->GetPriority());
    // 0.5 is the volume that both clicks started below must report.
    xtest::Call(user, "setsoundvolume").S("ButtonClick").F(0.5f).Run();
    // A later file name keeps the sound already made.
    xtest::Call(user, "setsound").S("ButtonClick").S("sound:gui/other.wav").Run();
    EXPECT_EQ(click, user->GetSound(xGuiSkin::ButtonClick));

    // Other names address nothing: logged, no change, empty answers.
    xtest::Call(user, "setsound").S("buttonclick").S("x.wav").Run();
    EXPECT_TRUE(log.Has("unknown GUI sound 'buttonclick'"));
    EXPECT_EQ(std::string(""), xtest::Call(user, "getsound").S("Click").Run().Out()->GetS());
    EXPECT_EQ(0.0f, xtest::Call(user, "getsoundvolume").S("Click").Run().Out()->GetF());

    // The click plays with the volume set, inside an audio frame or in one
    // of its own; not once the audio server is closed.
    ASSERT_TRUE(audio->BeginScene(0.0));
    // There are three plays. The first is inside the scene. The second is outside it and opens and
    // closes a frame of its own, so IsInScene is false afterwards. The third comes after Close and
    // starts nothing, so two volumes of 0.5 result.
    gui->PlaySound(xGuiSkin::ButtonClick);
    audio->EndScene();
    gui->PlaySound(xGuiSkin::ButtonClick);
    EXPECT_FALSE(audio->IsInScene());
    audio->Close();
    gui->PlaySound(xGuiSkin::ButtonClick);
    EXPECT_EQ((std::vector<float>{0.5f, 0.5f}), RecordingAudioServer::started);
}

class GuiButtonTest : public GuiSkinTest {
protected:
    void SetUp() override
    {
        GuiSkinTest::SetUp();
        window = static_cast<xGuiWindow*>(ks->New("xguiwindow", "/res/gui/root/w"));
        window->SetRect({0.0f, 0.0f, 0.5f, 0.5f});
        window->Show();
        root->SetFocusWindow(window);
        button = static_cast<xGuiButton*>(ks->New("xguibutton", "/res/gui/root/w/b"));
        button->SetRect({0.1f, 0.1f, 0.2f, 0.2f});
        ear = static_cast<EventEar*>(ks->New("eventear", "/res/ear"));
        // The listener is registered with the server; TearDown unregisters it before releasing it.
        gui->RegisterEventListener(ear);
    }
    void TearDown() override
    {
        gui->UnregisterEventListener(ear);
        ear->Release();
        GuiSkinTest::TearDown();
    }
    // One frame with the mouse at p (per-frame highlight), then the press
    // or release when asked.
    void At(float x, float y, int press = 0)
    {
        gui->SetMousePos(vector2(x, y));
        root->OnFrame();
        if (press > 0) root->OnButtonDown(vector2(x, y));
        if (press < 0) root->OnButtonUp(vector2(x, y));
    }
    // The button's clicks are its Action events.
    int Actions() const { return ear->Count(button, xGuiEvent::Action); }
    xGuiWindow* window = nullptr;
    xGuiButton* button = nullptr;
    EventEar* ear = nullptr;
};

TEST_F(GuiButtonTest, ClickFiresOnReleaseUnlessTheFrameCancelledIt)
{
    auto* audio = static_cast<RecordingAudioServer*>(ks->New("recordingaudioserver", "/sys/servers/audio"));
    ASSERT_TRUE(audio->Open());
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("home", X_HOME_DIR "/"));
    user->SetSoundFile(xGuiSkin::ButtonClick, "home:data/sounds/gui/click.wav");
    // A press at the button's centre leaves it pressed, sends one ButtonDown and starts the click
    // sound on the press itself.
    At(0.15f, 0.15f, +1);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(1, ear->Count(button, xGuiEvent::ButtonDown));
    // The click sounds on the press.
    EXPECT_EQ(1u, RecordingAudioServer::started.size());
    At(0.15f, 0.15f, -1);
    EXPECT_EQ(1, Actions());
    EXPECT_EQ(1, ear->Count(button, xGuiEvent::ButtonUp));

    // Press, a frame outside, back in, release: cancelled.
    At(0.15f, 0.15f, +1);
    // The frame outside clears the press. The later release over the button then fires no Action,
    // so the count stays 1.
    At(0.4f, 0.4f);
    EXPECT_FALSE(button->IsPressed());
    At(0.15f, 0.15f);
    At(0.15f, 0.15f, -1);
    EXPECT_EQ(1, Actions());

    // Sticky keeps the press wherever the mouse goes: one click.
    button->SetSticky(true);
    At(0.15f, 0.15f, +1);
    At(0.4f, 0.4f);
    EXPECT_TRUE(button->IsPressed());
    At(0.4f, 0.4f, -1);
    EXPECT_EQ(2, Actions());
    button->SetSticky(false);
    // Each of the three presses played the click, the cancelled one included, so three starts are
    // recorded.
    EXPECT_EQ(3u, RecordingAudioServer::started.size());
    audio->Close();
}

TEST_F(GuiButtonTest, CheckButtonsClickButRadioGroupsDoNot)
{
    auto* audio = static_cast<RecordingAudioServer*>(ks->New("recordingaudioserver", "/sys/servers/audio"));
    ASSERT_TRUE(audio->Open());
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("home", X_HOME_DIR "/"));
    user->SetSoundFile(xGuiSkin::ButtonClick, "home:data/sounds/gui/click.wav");
    auto* check = static_cast<xGuiCheckButton*>(ks->New("xguicheckbutton", "/res/gui/root/w/check"));
    check->SetRect({0.3f, 0.1f, 0.4f, 0.2f});
    auto* group = static_cast<xGuiCheckButtonGroup*>(ks->New("xguicheckbuttongroup", "/res/gui/root/w/group"));
    group->SetRect({0.0f, 0.3f, 0.5f, 0.4f});
    auto* radio = static_cast<xGuiCheckButton*>(ks->New("xguicheckbutton", "/res/gui/root/w/group/a"));
    radio->SetRect({0.0f, 0.0f, 0.1f, 0.1f});
    // The mouse is moved through OnMouseMoved rather than through a frame.
    auto move = [&](float x, float y) {
        gui->SetMousePos(vector2(x, y));
        root->OnMouseMoved(vector2(x, y));
    };
    move(0.35f, 0.15f);
    // A check button flips its state on the press and plays the click.
    root->OnButtonDown(vector2(0.35f, 0.15f));
    EXPECT_TRUE(check->GetState());
    EXPECT_EQ(1u, RecordingAudioServer::started.size());
    move(0.05f, 0.35f);
    root->OnButtonDown(vector2(0.05f, 0.35f));
    EXPECT_TRUE(radio->GetState());
    EXPECT_EQ(1, ear->Count(group, xGuiEvent::Action));
    // A radio button inside a group changes its state and the group reports one Action, but no
    // further click is recorded.
    EXPECT_EQ(1u, RecordingAudioServer::started.size());
    audio->Close();
}

TEST_F(GuiButtonTest, UnfocusedWindowOrForeignModalBoxGetsNoClick)
{
    // The press of an unfocused window's button does nothing.
    window->OnLoseFocus();
    // OnButtonDown returns false for a button in an unfocused window, and neither the state nor
    // the event count changes.
    EXPECT_FALSE(button->OnButtonDown(vector2(0.15f, 0.15f)));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(0, ear->Count(button, xGuiEvent::ButtonDown));
    window->OnObtainFocus();

    // Pressed, then a modal box comes up on top: every frame clears it.
    At(0.15f, 0.15f, +1);
    ASSERT_TRUE(button->IsPressed());
    auto* box = static_cast<xGuiWindow*>(ks->New("xguiwindow", "/res/gui/root/box"));
    box->SetRect({0.6f, 0.6f, 0.9f, 0.9f});
    box->SetModal(true);
    box->Show();
    // The modal box takes the focus. The next frame clears both the press and the highlight of the
    // button below, and the release then yields no Action.
    root->SetFocusWindow(box);
    At(0.15f, 0.15f);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsHighlighted());
    At(0.15f, 0.15f, -1);
    EXPECT_EQ(0, Actions());
}

TEST_F(GuiSkinTest, TextLabelDefaultsFlagsAndCommands)
{
    auto* label = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", "/res/gui/root/t"));
    EXPECT_STREQ("GuiDefault", label->GetFont());
    EXPECT_EQ(1.0f, label->GetColor().x);
    EXPECT_FLOAT_EQ(0.9f, label->GetBlinkColor().x);
    EXPECT_FLOAT_EQ(0.0015f, label->GetPressedOffset().y);
    EXPECT_EQ(4 | 32, label->GetTextFlags());
    label->SetRect({0.1f, 0.2f, 0.5f, 0.3f});
    // The text rectangle is inset 0.005 from each side, so 0.1 becomes 0.105 and 0.5 becomes
    // 0.495, while the top stays at 0.2. With true, the pressed offset of 0.0015 moves the left
    // and the top.
    const xGuiRect r = label->GetTextRect(false);
    EXPECT_FLOAT_EQ(0.105f, r.left);
    EXPECT_FLOAT_EQ(0.495f, r.right);
    EXPECT_FLOAT_EQ(0.2f, r.top);
    const xGuiRect p = label->GetTextRect(true);
    EXPECT_FLOAT_EQ(0.105f + 0.0015f, p.left);
    EXPECT_FLOAT_EQ(0.2f + 0.0015f, p.top);

    struct Align {
        const char* set;
        int flags;
    } aligns[] = {{"left", 8 | 32}, {"right", 16 | 32}, {"center", 4 | 32}};
    // Each alignment word must set the flag value listed for it and read back as the same word.
    for (const Align& a : aligns) {
        xtest::Call(label, "setalignment").S(a.set).Run();
        EXPECT_EQ(std::string(a.set), xtest::Call(label, "getalignment").Run().Out()->GetS());
        EXPECT_EQ(a.flags, label->GetTextFlags());
    }
    EXPECT_NE(std::string::npos,
              xtest::Call(label, "setalignment").S("Center").Refuse().find("Invalid align string 'Center'"));
    EXPECT_EQ(std::string("center"), xtest::Call(label, "getalignment").Run().Out()->GetS());
    label->SetAlignment(7);
    EXPECT_EQ(std::string("right"), xtest::Call(label, "getalignment").Run().Out()->GetS());
    label->SetClipping(false);
    label->SetWordBreak(true);
    label->SetVCenter(false);
    EXPECT_EQ(4 | 64 | 256, label->GetTextFlags());

    // setint writes the number as decimal text.
    xtest::Call(label, "setint").I(-42).Run();
    EXPECT_STREQ("-42", label->GetText());
    struct IntCase {
        const char* text;
        int value;
    } ints[] = {{"12 abc", 12}, {"abc", 0}, {"  -7x", -7}, {"", 0}, {"99999999999", 2147483647}};
    // getint reads a leading integer after any spaces and stops at the first non-digit. Text
    // without digits gives 0, and 99999999999 is clamped to 2147483647.
    for (const IntCase& c : ints) {
        label->SetText(c.text);
        EXPECT_EQ(c.value, xtest::Call(label, "getint").Run().Out()->GetI()) << c.text;
    }
    // Headless there is no font to measure with.
    EXPECT_EQ(0.0f, label->GetTextExtent().x);
}

TEST_F(GuiSkinTest, BlinkHalvesOfGuiTime)
{
    auto* label = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", "/res/gui/root/t"));
    label->SetBlinking(true, 0.0);
    struct Case {
        double t;
        bool brushLit;
        bool textLit;
    } cases[] = {{0.0, false, false}, {0.3, false, false}, {0.31, false, true}, {0.5, false, true},
                 {0.51, true, true},  {0.99, true, true},   {7.25, false, false}, {7.75, true, true}};
    // The table depends on the time within each second. The brush is lit above 0.5, and the text
    // takes the blink colour's 0.9 above 0.3. 7.25 and 7.75 repeat the quarter and three-quarter
    // points.
    for (const Case& c : cases) {
        gui->SetTime(c.t);
        EXPECT_EQ(c.brushLit, label->InBlinkLight(0.5)) << c.t;
        EXPECT_EQ(c.textLit ? 0.9f : 1.0f, label->GetDrawColor(false).x) << c.t;
        // Pressed text keeps its colour.
        EXPECT_EQ(1.0f, label->GetDrawColor(true).x) << c.t;
    }
}

TEST_F(GuiSkinTest, TooltipLabelIsFoundHiddenThenShowsTheAskedText)
{
    auto* tip = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", "/res/gui/Tooltip"));
    // The tooltip is the label at /res/gui/Tooltip, and a fresh label starts out shown.
    ASSERT_TRUE(tip->IsShown());
    // The first request finds the label and hides it.
    gui->ShowToolTip("Feld", vector4(1, 0, 0, 1));
    EXPECT_FALSE(tip->IsShown());
    gui->ShowToolTip("Markt", vector4(0, 0, 1, 1));
    EXPECT_TRUE(tip->IsShown());
    EXPECT_STREQ("Markt", tip->GetText());
    EXPECT_EQ(1.0f, tip->GetColor().z);
    // A frame drawn after a request keeps the tooltip; the next frame without a request hides it.
    gui->Render();
    EXPECT_TRUE(tip->IsShown());
    // Nobody asks in the next frame.
    gui->Render();
    EXPECT_FALSE(tip->IsShown());
}
