//------------------------------------------------------------------------------
//  Windows below the GUI server's root window: creation and z-order, the
//  lookup by class, the mouse-over test, the tooltip of a frame, GUI events,
//  closing and the release of dismissed windows, the message box's buttons.
//------------------------------------------------------------------------------
#include "gui/guiear.h"
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "gui/xguiserver.h"
#include "gui/xguievent.h"
#include "gui/xguimessagebox.h"
#include "input/xinputpackage.h"
#include "input/xinputserver.h"
#include "support/xtestgui.h"
#include "support/xtestkernel.h"
#include "support/xtestinput.h"
#include "support/xtestsupport.h"
#include <functional>
#include <vector>

namespace {

// Keeps every GUI event it hears.
class RecordingListener : public GuiEar {};

// Counts its hooks.
class RecordingBox : public xGuiMessageBox {
public:
    void OnOk() override { oks++; }
    void OnCancel() override { cancels++; }
    int oks = 0, cancels = 0;
};

class DerivedClientWindow : public xGuiClientWindow {};

// Shows something while play goes on, as the narrator does: keys pass it.
class KeylessWindow : public xGuiWindow {
public:
    bool TakesKeys() const override { return false; }
};

// Releases itself when it hears an event, as a dialog does whose button
// starts a load, and looks whether it is still there afterwards.
class SelfReleasingListener : public xGuiWidget {
public:
    ~SelfReleasingListener() override { gone = true; }
    void OnEvent(const xGuiEvent&) override
    {
        this->Release();
        aliveAfterRelease = !gone;
    }
    static bool gone, aliveAfterRelease;
};
bool SelfReleasingListener::gone = false;
bool SelfReleasingListener::aliveAfterRelease = false;

} // namespace

X_IMPLEMENT_CLASS_NOCMDS(RecordingListener, "xguiwidget");
X_IMPLEMENT_CLASS_NOCMDS(RecordingBox, "xguimessagebox");
X_IMPLEMENT_CLASS_NOCMDS(DerivedClientWindow, "xguiclientwindow");
X_IMPLEMENT_CLASS_NOCMDS(KeylessWindow, "xguiwindow");
X_IMPLEMENT_CLASS_NOCMDS(SelfReleasingListener, "xguiwidget");

class GuiWindowsTest : public xtest::WithGui<KernelTest> {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenGui(xtest::GuiSetup().Package(x_addinputpackage).Clock(100.0)));
        X_ADD_MODULE(ks, RecordingListener, "recordinglistener");
        X_ADD_MODULE(ks, RecordingBox, "recordingbox");
        X_ADD_MODULE(ks, DerivedClientWindow, "derivedclientwindow");
        X_ADD_MODULE(ks, KeylessWindow, "keylesswindow");
        X_ADD_MODULE(ks, SelfReleasingListener, "selfreleasinglistener");
        time = ks->GetTimeServer();
    }
    std::vector<xRoot*> Children()
    {
        std::vector<xRoot*> list;
        for (xRoot* c = root->GetHead(); c; c = c->GetSucc()) list.push_back(c);
        return list;
    }
    xTimeServer* time = nullptr;
};

TEST_F(GuiWindowsTest, NewWindowsAreNamedInTurnAndComeToTheFront)
{
    xGuiWidget* a = gui->NewWindow("xguiclientwindow", true);
    xGuiWidget* b = gui->NewWindow("xguimessagebox", false);
    EXPECT_STREQ("window0", a->GetName());
    EXPECT_STREQ("window1", b->GetName());
    EXPECT_EQ(root, b->GetParent());
    EXPECT_TRUE(a->IsShown());
    // A hidden window still becomes the focus window, last in the list.
    EXPECT_FALSE(b->IsShown());
    EXPECT_TRUE(b->HasFocus());
    EXPECT_FALSE(a->HasFocus());
    EXPECT_EQ((std::vector<xRoot*>{a, b}), Children());

    // A background window goes behind its siblings and takes no focus.
    xGuiWidget* back = gui->NewWindow("xguiwindow", true);
    EXPECT_STREQ("window2", back->GetName());
    back->SetBackground(true);
    root->SetFocusWindow(static_cast<xGuiWindow*>(back));
    EXPECT_EQ(back, Children().back());
    root->SetFocusWindow(static_cast<xGuiWindow*>(a));
    EXPECT_EQ(a, Children().back());
    EXPECT_TRUE(a->HasFocus());

    // Without a root window the window goes below the GUI root.
    gui->SetRootWindow(nullptr);
    xGuiWidget* loose = gui->NewWindow("xguiwindow", false);
    EXPECT_EQ(ks->Lookup("/res/gui"), loose->GetParent());

    // Script lines make windows only of window classes, on an open server.
    gui->SetRootWindow("root");
    EXPECT_NE(std::string::npos, xtest::Call(gui, "newwindow").S("xguiwidget").B(true).Refuse().find("no window class"));
    EXPECT_NE(std::string::npos, xtest::Call(gui, "newwindow").S("nosuch").B(true).Refuse().find("nosuch"));
    xRoot* made = static_cast<xRoot*>(xtest::Call(gui, "newwindow").S("xguimessagebox").B(true).Run().Out()->GetO());
    EXPECT_STREQ("/res/gui/root/window4", made->GetFullName().Get());
    gui->Close();
    EXPECT_NE(std::string::npos, xtest::Call(gui, "newwindow").S("xguiwindow").B(true).Refuse().find("not open"));
}

// The top-most window is kept between calls; every change of the children
// that can change it is seen: windows added at either end, shown, closed,
// hidden, moved to the front, released, taken away and sorted.
TEST_F(GuiWindowsTest, TheKeptTopMostWindowFollowsEveryChange)
{
    auto byWalk = [this]() -> xGuiWindow* {
        for (xRoot* c = root->GetTail(); c; c = c->GetPred())
            if (c->IsA("xguiwindow") && static_cast<xGuiWindow*>(c)->IsShown() &&
                !static_cast<xGuiWindow*>(c)->IsClosing())
                return static_cast<xGuiWindow*>(c);
        return nullptr;
    };
    auto make = [this](const char* name) { return static_cast<xGuiWindow*>(ks->New("xguiwindow", name)); };
    xGuiWindow* a = make("/res/gui/root/a");
    xGuiWindow* b = make("/res/gui/root/b");
    xGuiWidget* plain = static_cast<xGuiWidget*>(ks->New("xguiwidget", "/res/gui/root/plain"));
    EXPECT_EQ(nullptr, root->GetTopMostWindow());
    xGuiWindow* c = nullptr;
    xGuiWindow* d = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"show a", [&] { a->Show(); }},
        {"a hidden window added at the end", [&] { c = make("/res/gui/root/c"); }},
        {"show b", [&] { b->Show(); }},
        {"a plain widget shown at the end", [&] { plain->Remove(); root->AddTail(plain); }},
        {"hide b", [&] { b->Hide(); }},
        {"a to the front", [&] { root->SetFocusWindow(a); }},
        {"hidden c to the front", [&] { root->SetFocusWindow(c); }},
        {"show c", [&] { c->Show(); }},
        {"c released", [&] { c->Release(); }},
        {"hide a", [&] { a->Hide(); }},
        {"a shown window added at the head", [&] { d = make("/res/gui/loose"); d->Show(); d->Remove(); root->AddHead(d); }},
        {"show b, then sorted (a, b, d, plain)", [&] { b->Show(); root->Sort(); }},
        {"b taken away", [&] { b->Remove(); }},
        {"b back at the head", [&] { root->AddHead(b); }},
        {"d closing", [&] { d->Close(); }},
        {"d hidden", [&] { d->Hide(); }},
        {"b released", [&] { b->Release(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(byWalk(), root->GetTopMostWindow());
        // A second call answers the same from what it kept.
        EXPECT_EQ(byWalk(), root->GetTopMostWindow());
    }
    EXPECT_EQ(nullptr, root->GetTopMostWindow());
}

// Hidden windows made by script cost the same each, however many there are:
// four times the windows take about four times the steps, where looking
// past all hidden windows for each new one took sixteen times.
TEST_F(GuiWindowsTest, HiddenWindowsMadeByScriptCostLinearSteps)
{
    gui->NewWindow("xguiwindow", true);
    auto stepsFor = [this](int n) {
        const uint64_t before = xGuiWindow::GetTopMostSteps();
        for (int i = 0; i < n; i++) xtest::Call(gui, "newwindow").S("xguiwindow").B(false).Run();
        root->OnFrame();
        return xGuiWindow::GetTopMostSteps() - before;
    };
    const uint64_t small = stepsFor(500);
    const uint64_t large = stepsFor(2000);
    EXPECT_LT(large, 6 * small) << small << " steps for 500 windows, " << large << " for 2000 more";
}

TEST_F(GuiWindowsTest, FindWindowByClassMatchesSubclassesInChildOrder)
{
    xGuiWidget* plain = gui->NewWindow("xguiwindow", true);
    xGuiWidget* box = gui->NewWindow("xguimessagebox", true);
    xGuiWidget* client = gui->NewWindow("xguiclientwindow", true);
    xGuiWidget* derived = gui->NewWindow("derivedclientwindow", false);

    struct Case {
        const char* cls;
        xGuiWidget* after;
        xGuiWidget* found;
    } cases[] = {
        {"xguiwindow", nullptr, plain},     {"xguiwindow", derived, nullptr},
        {"xguiclientwindow", nullptr, box}, {"xguiclientwindow", box, client},
        {"xguiclientwindow", client, derived}, {"xguimessagebox", box, nullptr},
        {"derivedclientwindow", nullptr, derived}, {"xguiwidget", plain, box},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + (c.after ? std::string(" after ") + c.after->GetName() : ""));
        EXPECT_EQ(c.found, gui->FindWindowByClass(c.cls, c.after));
    }
    X_EXPECT_FATAL(gui->FindWindowByClass("nosuch", nullptr), "windowClass");

    gui->ReleaseWindowsOfClass("xguiclientwindow");
    EXPECT_EQ((std::vector<xRoot*>{plain}), Children());
    gui->SetRootWindow(nullptr);
    EXPECT_EQ(nullptr, gui->FindWindowByClass("xguiwindow", nullptr));
}

TEST_F(GuiWindowsTest, MouseOverGuiMeansInsideAShownForegroundWindow)
{
    auto* w = static_cast<xGuiWindow*>(gui->NewWindow("xguiwindow", true));
    w->SetRect(xGuiRect(0.2f, 0.2f, 0.4f, 0.4f));
    auto* hidden = static_cast<xGuiWindow*>(gui->NewWindow("xguiwindow", false));
    hidden->SetRect(xGuiRect(0.6f, 0.6f, 0.8f, 0.8f));
    auto* back = static_cast<xGuiWindow*>(gui->NewWindow("xguiwindow", true));
    back->SetBackground(true);
    back->SetRect(xGuiRect(0.0f, 0.8f, 1.0f, 1.0f));

    // The mouse follows the window mouse's moves and presses of the frame.
    auto* input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
    struct Case {
        float x, y;
        bool over;
    } cases[] = {
        {0.3f, 0.3f, true}, {0.2f, 0.4f, true}, // the borders count
        {0.41f, 0.3f, false}, {0.7f, 0.7f, false}, {0.5f, 0.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        xInputEvent* e = input->NewEvent();
        e->deviceId = 0x20000;
        e->type = 4;
        e->relX = c.x;
        e->relY = c.y;
        input->LinkEvent(e);
        // Another device's event is not the mouse.
        xInputEvent* key = input->NewEvent();
        key->deviceId = 0x10000;
        key->type = 4;
        input->LinkEvent(key);
        gui->Trigger();
        input->FlushEvents();
        EXPECT_FLOAT_EQ(c.x, gui->GetMousePos().x);
        EXPECT_EQ(c.over, gui->IsMouseOverGui());
        EXPECT_EQ(c.over, xtest::Call(gui, "ismouseovergui").Run().Out()->GetB());
    }
    // A modal top-most window takes the whole screen.
    auto* modal = static_cast<xGuiWindow*>(gui->NewWindow("xguiwindow", true));
    modal->SetRect(xGuiRect(0.0f, 0.0f, 0.1f, 0.1f));
    modal->SetModal(true);
    EXPECT_TRUE(gui->IsMouseOverGui());
    gui->SetRootWindow(nullptr);
    EXPECT_FALSE(gui->IsMouseOverGui());
    input->Release();
}

TEST_F(GuiWindowsTest, TooltipLastsForTheFramesThatAskForIt)
{
    EXPECT_EQ((double)0.2f, gui->GetToolTipDelay());
    EXPECT_NE(0.2, gui->GetToolTipDelay());
    gui->ShowToolTip("Feld", vector4(1.0f, 0.0f, 0.0f, 1.0f));
    gui->ShowToolTip("Markt", vector4(0.0f, 0.0f, 0.0f, 1.0f));
    gui->Render();
    EXPECT_TRUE(gui->IsToolTipShown());
    EXPECT_STREQ("Markt", gui->GetToolTipText());
    EXPECT_EQ(0.0f, gui->GetToolTipColor().x);
    // Nobody asks in the next frame: hidden.
    gui->Render();
    EXPECT_FALSE(gui->IsToolTipShown());
}

TEST_F(GuiWindowsTest, ListenersHearEveryEventOnceUntilTheyGo)
{
    auto* a = static_cast<RecordingListener*>(ks->New("recordinglistener", "/res/a"));
    auto* b = static_cast<RecordingListener*>(ks->New("recordinglistener", "/res/b"));
    gui->RegisterEventListener(a);
    gui->RegisterEventListener(a);
    gui->RegisterEventListener(b);
    gui->PutEvent(xGuiEvent(root, xGuiEvent::Action));
    EXPECT_EQ(1u, a->events.size());
    EXPECT_EQ(1u, b->events.size());
    EXPECT_EQ(root, a->events[0].first);
    EXPECT_EQ(xGuiEvent::Action, a->events[0].second);
    gui->UnregisterEventListener(a);
    b->Release();
    gui->Trigger();
    gui->PutEvent(xGuiEvent(root, xGuiEvent::Show));
    EXPECT_EQ(1u, a->events.size());
    X_EXPECT_FATAL(xGuiEvent(nullptr, xGuiEvent::Show), "o");
}

// A listener that releases itself inside its event lives until the event
// returns, then goes.
TEST_F(GuiWindowsTest, AListenerReleasedByItsOwnEventLivesUntilItReturns)
{
    SelfReleasingListener::gone = false;
    SelfReleasingListener::aliveAfterRelease = false;
    auto* l = static_cast<SelfReleasingListener*>(ks->New("selfreleasinglistener", "/res/l"));
    gui->RegisterEventListener(l);
    gui->PutEvent(xGuiEvent(root, xGuiEvent::Action));
    EXPECT_TRUE(SelfReleasingListener::aliveAfterRelease);
    EXPECT_TRUE(SelfReleasingListener::gone);
    EXPECT_EQ(nullptr, ks->Lookup("/res/l"));
}

TEST_F(GuiWindowsTest, ClosedWindowsFadeThenTheNextTriggerReleasesThem)
{
    auto* client = static_cast<xGuiClientWindow*>(gui->NewWindow("xguiclientwindow", true));
    xRef<xGuiWindow> ref(client);
    client->Close();
    time->SetTime(100.1);
    client->Close();  // does not restart the fade
    gui->Trigger();
    EXPECT_FALSE(client->IsDismissed());
    time->SetTime(100.21);
    gui->Trigger();   // past 0.2 s: dismissed in this frame's OnFrame
    EXPECT_TRUE(ref.isvalid());
    EXPECT_TRUE(client->IsDismissed());
    gui->Trigger();   // and released at the start of the next
    EXPECT_FALSE(ref.isvalid());

    // A plain window has no fade: the next frame dismisses it.
    auto* plain = static_cast<xGuiWindow*>(gui->NewWindow("xguiwindow", true));
    xRef<xGuiWindow> plainRef(plain);
    time->SetTime(101.0);
    plain->Close();
    time->SetTime(101.001);
    gui->Trigger();
    gui->Trigger();
    EXPECT_FALSE(plainRef.isvalid());
}

TEST_F(GuiWindowsTest, BlinkingEndsAfterItsTimeOfGuiClock)
{
    auto* w = static_cast<xGuiWindow*>(gui->NewWindow("xguiwindow", true));
    gui->SetTime(10.0);
    w->SetBlinking(true, 15.0);
    gui->SetTime(24.9);
    gui->Trigger();
    EXPECT_TRUE(w->GetBlinking());
    gui->SetTime(25.0);
    gui->Trigger();
    EXPECT_FALSE(w->GetBlinking());
    // 0 blinks until switched off; a negative time is refused.
    xtest::Call(w, "setblinking").B(true).F(0.0f).Run();
    gui->SetTime(1e6);
    gui->Trigger();
    EXPECT_TRUE(xtest::Call(w, "getblinking").Run().Out()->GetB());
    EXPECT_FALSE(xtest::Call(w, "setblinking").B(false).F(-1.0f).Refuse().empty());
    EXPECT_TRUE(w->GetBlinking());
}

TEST_F(GuiWindowsTest, ClientWindowFlagsAndItsKindStayingAlone)
{
    auto* c = static_cast<xGuiClientWindow*>(gui->NewWindow("xguiclientwindow", false));
    EXPECT_EQ(15, c->GetWindowFlags());
    EXPECT_STREQ("NoTitle", c->GetTitle());
    xtest::Call(c, "setresizable").B(false).Run();
    xtest::Call(c, "setclosebutton").B(false).Run();
    EXPECT_EQ(9, c->GetWindowFlags());
    EXPECT_TRUE(xtest::Call(c, "ismovable").Run().Out()->GetB());
    EXPECT_FALSE(xtest::Call(c, "hasclosebutton").Run().Out()->GetB());

    auto* twin = static_cast<xGuiClientWindow*>(gui->NewWindow("xguiclientwindow", true));
    auto* derived = static_cast<xGuiClientWindow*>(gui->NewWindow("derivedclientwindow", true));
    twin->DismissOtherInstances();
    EXPECT_TRUE(c->IsDismissed());
    EXPECT_FALSE(twin->IsDismissed());
    EXPECT_FALSE(derived->IsDismissed());

    // Shown, it listens to GUI events; hidden, no more.
    auto* listener = static_cast<RecordingListener*>(ks->New("recordinglistener", "/res/l"));
    gui->RegisterEventListener(listener);
    c->Show();
    EXPECT_STREQ("window", c->GetDefaultBrush());
    ASSERT_EQ(1u, listener->events.size());
    EXPECT_EQ(xGuiEvent::Show, listener->events[0].second);
    EXPECT_TRUE(c->IsFadeInPending());
}

TEST_F(GuiWindowsTest, MessageBoxButtonsCloseItAndTellTheListeners)
{
    auto* listener = static_cast<RecordingListener*>(ks->New("recordinglistener", "/res/l"));
    gui->RegisterEventListener(listener);
    auto* box = static_cast<RecordingBox*>(gui->NewWindow("recordingbox", false));
    EXPECT_EQ(xGuiMessageBox::Ok, box->GetButtons());
    EXPECT_STREQ("Ok", box->GetOkText());
    EXPECT_STREQ("Cancel", box->GetCancelText());
    box->SetMessageText("Wirklich?");
    box->SetIcon("icon_warning");
    box->SetTitleBar(false);
    box->SetModal(true);
    // Not shown yet: the buttons are not there.
    box->PressOk();
    EXPECT_EQ(0, box->oks);
    box->Show();
    EXPECT_STREQ("bgmessagebox", box->GetDefaultBrush());
    EXPECT_EQ(xGuiClientWindow::Movable, box->GetWindowFlags());
    listener->events.clear();

    // An OK-only box has no Cancel.
    box->PressCancel();
    EXPECT_EQ(0, box->cancels);
    EXPECT_FALSE(box->IsClosing());
    box->PressOk();
    EXPECT_EQ(1, box->oks);
    EXPECT_TRUE(box->IsClosing());
    ASSERT_EQ(1u, listener->events.size());
    EXPECT_EQ(box, listener->events[0].first);
    EXPECT_EQ(xGuiEvent::DialogOk, listener->events[0].second);
    xRef<xGuiWindow> ref(box);
    time->SetTime(101.0);
    gui->Trigger();
    gui->Trigger();
    EXPECT_FALSE(ref.isvalid());

    // Cancel of an OK-and-Cancel box; a box without buttons only closes
    // from code.
    auto* both = static_cast<RecordingBox*>(gui->NewWindow("recordingbox", false));
    both->SetButtons(xGuiMessageBox::OkCancel);
    both->Show();
    listener->events.clear();
    both->PressCancel();
    EXPECT_EQ(1, both->cancels);
    EXPECT_EQ(0, both->oks);
    EXPECT_TRUE(both->IsClosing());
    ASSERT_EQ(1u, listener->events.size());
    EXPECT_EQ(xGuiEvent::DialogCancel, listener->events[0].second);
    auto* none = static_cast<RecordingBox*>(gui->NewWindow("recordingbox", false));
    none->SetButtons(xGuiMessageBox::NoButtons);
    none->Show();
    none->PressOk();
    none->PressCancel();
    EXPECT_EQ(0, none->oks + none->cancels);
    EXPECT_FALSE(none->IsClosing());
}

namespace {
xGuiWindow* Win(xKernelServer* ks, const char* path, xGuiRect r)
{
    xGuiWindow* w = static_cast<xGuiWindow*>(ks->New("xguiwindow", path));
    w->SetRect(r);
    return w;
}
} // namespace

TEST_F(GuiWindowsTest, PressesBringWindowsToTheFrontAndPostInnermostFirst)
{
    RecordingListener* ear = static_cast<RecordingListener*>(ks->New("recordinglistener", "/res/ear"));
    gui->RegisterEventListener(ear);
    xGuiWindow* back = Win(ks, "/res/gui/root/back", {0.0f, 0.0f, 0.5f, 0.5f});
    xGuiWindow* front = Win(ks, "/res/gui/root/front", {0.4f, 0.4f, 0.9f, 0.9f});
    back->Show();
    front->Show();
    root->SetFocusWindow(front);
    xGuiWidget* inner = static_cast<xGuiWidget*>(ks->New("xguiwidget", "/res/gui/root/back/inner"));
    inner->SetRect({0.1f, 0.1f, 0.2f, 0.2f});
    ear->events.clear();

    // A press on the window behind brings it in front with the focus and
    // reaches it in the same call: the inner widget posts first.
    EXPECT_TRUE(root->OnButtonDown(vector2(0.15f, 0.15f)));
    EXPECT_EQ(back, root->GetTail());
    EXPECT_TRUE(back->HasFocus());
    EXPECT_FALSE(front->HasFocus());
    std::vector<std::pair<xGuiWidget*, int>> want = {{inner, xGuiEvent::ButtonDown}, {back, xGuiEvent::ButtonDown}};
    EXPECT_EQ(want, ear->events);

    // A modal top-most window swallows presses outside it, keys still reach it.
    front->SetModal(true);
    root->SetFocusWindow(front);
    ear->events.clear();
    EXPECT_TRUE(root->OnButtonDown(vector2(0.1f, 0.1f)));
    EXPECT_EQ(front, root->GetTail());
    EXPECT_TRUE(ear->events.empty());
    root->OnKeyDown(30);
    std::vector<std::pair<xGuiWidget*, int>> keys = {{front, xGuiEvent::KeyDown}};
    EXPECT_EQ(keys, ear->events);
    gui->UnregisterEventListener(ear);
    ear->Release();
}

TEST_F(GuiWindowsTest, AWindowThatTakesNoKeysLetsThemPassToTheWindowBehind)
{
    RecordingListener* ear = static_cast<RecordingListener*>(ks->New("recordinglistener", "/res/ear"));
    gui->RegisterEventListener(ear);
    xGuiWindow* back = Win(ks, "/res/gui/root/back", {0.0f, 0.0f, 0.5f, 0.5f});
    back->Show();
    xGuiWindow* front = static_cast<xGuiWindow*>(ks->New("keylesswindow", "/res/gui/root/front"));
    front->SetRect({0.4f, 0.4f, 0.9f, 0.9f});
    front->Show();
    root->SetFocusWindow(front);
    ear->events.clear();

    // In front and focused, it still has no keys: they and the Escape
    // command go to the window behind.
    EXPECT_EQ(front, root->GetTopMostWindow());
    EXPECT_TRUE(front->HasFocus());
    EXPECT_EQ(back, root->GetKeyWindow());
    EXPECT_TRUE(back->HasKeys());
    EXPECT_FALSE(front->HasKeys());
    root->OnKeyDown(30);
    root->OnKeyUp(30);
    root->OnChar('a');
    std::vector<std::pair<xGuiWidget*, int>> want = {
        {back, xGuiEvent::KeyDown}, {back, xGuiEvent::KeyUp}, {back, xGuiEvent::Char}};
    EXPECT_EQ(want, ear->events);
    back->SetEscapeCommand("back");
    EXPECT_TRUE(root->OnKeyDown(xGuiWindow::EscapeKey));

    // Presses still reach it where it lies.
    ear->events.clear();
    EXPECT_TRUE(root->OnButtonDown(vector2(0.8f, 0.8f)));
    want = {{front, xGuiEvent::ButtonDown}};
    EXPECT_EQ(want, ear->events);

    // With the window behind closing, no window has the keys.
    back->Close();
    EXPECT_EQ(nullptr, root->GetKeyWindow());
    gui->UnregisterEventListener(ear);
    ear->Release();
}

TEST_F(GuiWindowsTest, DoubleClicksNeedLessThanATwoTenthsGap)
{
    RecordingListener* ear = static_cast<RecordingListener*>(ks->New("recordinglistener", "/res/ear"));
    gui->RegisterEventListener(ear);
    struct Case {
        const char* path;
        double gap;
        bool doubled;
    } cases[] = {{"/res/gui/root/a", 0.1, true}, {"/res/gui/root/b", 0.2, false}, {"/res/gui/root/c", 0.0, false}};
    // From GUI time 0, so that the gaps are exact doubles.
    const double t = 0.0;
    for (const Case& c : cases) {
        xGuiWindow* w = Win(ks, c.path, {0.0f, 0.0f, 0.5f, 0.5f});
        w->Show();
        gui->SetTime(t);
        w->OnButtonDown(vector2(0.1f, 0.1f));
        gui->SetTime(t + c.gap);
        ear->events.clear();
        w->OnButtonDown(vector2(0.1f, 0.1f));
        bool doubled = false;
        for (auto& e : ear->events) doubled |= (e.second == xGuiEvent::DoubleClick);
        EXPECT_EQ(c.doubled, doubled) << c.gap;
        w->Hide();
    }
    gui->UnregisterEventListener(ear);
    ear->Release();
}

TEST_F(GuiWindowsTest, FadesFollowTheTimeServer)
{
    xGuiWindow* w = Win(ks, "/res/gui/root/w", {0.0f, 0.0f, 0.5f, 0.5f});
    w->SetFadeTimes(0.2, 0.2);
    w->Show();
    w->Render();
    EXPECT_EQ(0.0f, w->GetWindowColor().w); // invisible in the first frame
    time->SetTime(100.1);
    w->Render();
    EXPECT_NEAR(0.5f, w->GetWindowColor().w, 1e-4);
    time->SetTime(100.2);
    w->Render();
    EXPECT_EQ(1.0f, w->GetWindowColor().w);
    // The global colour is back after the window drew.
    EXPECT_EQ(1.0f, gui->GetGlobalColor().w);

    w->Close();
    time->SetTime(100.3);
    w->Close(); // a second Close does not restart the fade-out
    w->Render();
    EXPECT_NEAR(0.5f, w->GetWindowColor().w, 1e-4);
    // The clock going back restarts the fade-out from now.
    time->SetTime(50.0);
    w->OnFrame();
    EXPECT_FALSE(w->IsDismissed());
    time->SetTime(50.25);
    w->OnFrame();
    EXPECT_TRUE(w->IsDismissed());

    xGuiWindow* plain = Win(ks, "/res/gui/root/plain", {0.0f, 0.0f, 0.5f, 0.5f});
    plain->Show();
    plain->Render();
    EXPECT_EQ(1.0f, plain->GetWindowColor().w); // fade 0: visible at once
}

TEST_F(GuiWindowsTest, TriggerRoutesEveryEventAndEscapeFindsTheDeepestCommand)
{
    xInputServer* input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
    xGuiWindow* w = Win(ks, "/res/gui/root/w", {0.0f, 0.0f, 0.5f, 0.5f});
    w->Show();
    root->SetFocusWindow(w);
    RecordingListener* ear = static_cast<RecordingListener*>(ks->New("recordinglistener", "/res/ear"));
    gui->RegisterEventListener(ear);
    auto add = [&](int device, int type, int code, float x, float y) {
        xInputEvent* e = input->NewEvent();
        e->deviceId = device;
        e->type = type;
        e->code = code;
        e->relX = x;
        e->relY = y;
        e->flags = xInputEvent::Consumed; // consumed events are routed too
        input->LinkEvent(e);
    };
    add(xInputEvent::Mouse, xInputEvent::MouseMove, 0, 0.2f, 0.3f);
    add(xInputEvent::Mouse, xInputEvent::ButtonDown, 0, 0.2f, 0.3f);
    add(xInputEvent::Mouse, xInputEvent::ButtonUp, 1, 0.2f, 0.3f);
    add(xInputEvent::Keyboard, xInputEvent::Char, 0x141, 0, 0);
    gui->Trigger();
    EXPECT_FLOAT_EQ(0.3f, gui->GetMousePos().y);
    std::vector<int> types;
    for (auto& e : ear->events) {
        if (e.first == w) types.push_back(e.second);
    }
    EXPECT_EQ((std::vector<int>{xGuiEvent::ButtonDown, xGuiEvent::RButtonUp, xGuiEvent::Char}), types);

    // No escape command anywhere: Escape stays unhandled.
    EXPECT_FALSE(root->OnKeyDown(xGuiWindow::EscapeKey));
    root->SetEscapeCommand("outer");
    w->SetEscapeCommand("inner");
    // The innermost window with a command takes it (no script server here,
    // so only the result tells).
    EXPECT_TRUE(root->OnKeyDown(xGuiWindow::EscapeKey));
    gui->UnregisterEventListener(ear);
    ear->Release();
}

TEST_F(GuiWindowsTest, WidgetCommandStringsAndShowingTwiceFails)
{
    xRoot* w = ks->New("xguiwidget", "/res/gui/root/plain");
    xtest::Call(w, "setcommand").S("puts a").Run();
    EXPECT_EQ(std::string("puts a"), xtest::Call(w, "getcommand").Run().Out()->GetS());
    xtest::Call(w, "setframecommand").S("f").Run();
    EXPECT_EQ(std::string("f"), xtest::Call(w, "getframecommand").Run().Out()->GetS());
    xtest::Call(w, "settooltip").S("tip").Run();
    EXPECT_EQ(std::string("tip"), xtest::Call(w, "gettooltip").Run().Out()->GetS());
    xtest::Call(w, "setrect").F(0.1f).F(0.5f).F(0.2f).F(0.6f).Run();
    const xGuiRect& r = static_cast<xGuiWidget*>(w)->GetRect();
    EXPECT_EQ(0.1f, r.left);
    EXPECT_EQ(0.2f, r.top);
    EXPECT_EQ(0.5f, r.right);
    EXPECT_EQ(0.6f, r.bottom);
    // A widget is shown after construction: a second show would build
    // composite widgets' parts twice.
    EXPECT_NE(std::string::npos, xtest::Call(w, "show").Refuse().find("already shown"));
    xtest::Call(w, "hide").Run();
    xtest::Call(w, "show").Run();
}

namespace {
// Releases its victim when pressed or hidden, as a command string that
// deletes a window does.
class ReleasingWidget : public xGuiWidget {
public:
    bool OnButtonDown(const vector2& pos) override
    {
        const bool taken = xGuiWidget::OnButtonDown(pos);
        if (onPress && this->Inside(pos)) Drop();
        return taken;
    }
    void OnHide() override
    {
        xGuiWidget::OnHide();
        if (onHide) Drop();
    }
    void Drop()
    {
        xRoot* v = victim;
        victim = nullptr;
        if (v) v->Release();
    }
    xRoot* victim = nullptr;
    bool onPress = false;
    bool onHide = false;
};
} // namespace
X_IMPLEMENT_CLASS_NOCMDS(ReleasingWidget, "xguiwidget");

TEST_F(GuiWindowsTest, DismissedWindowIsGoneBeforeTheFramesInput)
{
    xInputServer* input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
    RecordingListener* ear = static_cast<RecordingListener*>(ks->New("recordinglistener", "/res/ear"));
    gui->RegisterEventListener(ear);
    xGuiWindow* below = Win(ks, "/res/gui/root/below", {0.0f, 0.0f, 0.5f, 0.5f});
    xGuiWindow* over = Win(ks, "/res/gui/root/over", {0.0f, 0.0f, 0.5f, 0.5f});
    below->Show();
    over->Show();
    root->SetFocusWindow(over);
    xRef<xGuiWindow> overRef(over);
    over->SetDismissed(true);
    xInputEvent* e = input->NewEvent();
    e->deviceId = xInputEvent::Mouse;
    e->type = xInputEvent::ButtonDown;
    e->code = 0;
    e->relX = e->relY = 0.25f;
    input->LinkEvent(e);
    ear->events.clear();
    gui->Trigger();
    // The press of the same frame reaches the window that was below.
    EXPECT_FALSE(overRef.isvalid());
    std::vector<std::pair<xGuiWidget*, int>> want = {{below, xGuiEvent::ButtonDown}};
    EXPECT_EQ(want, ear->events);
    gui->UnregisterEventListener(ear);
    ear->Release();
}

TEST_F(GuiWindowsTest, ReleasesDuringWalksEndTheWalkSafely)
{
    X_ADD_MODULE(ks, ReleasingWidget, "releasingwidget");
    // A button whose press deletes its own window, with a sibling after it.
    xGuiWindow* w = Win(ks, "/res/gui/root/w", {0.0f, 0.0f, 0.5f, 0.5f});
    w->Show();
    root->SetFocusWindow(w);
    auto* button = static_cast<ReleasingWidget*>(ks->New("releasingwidget", "/res/gui/root/w/a"));
    button->SetRect({0.0f, 0.0f, 0.1f, 0.1f});
    ks->New("xguiwidget", "/res/gui/root/w/b");
    xRef<xGuiWindow> wRef(w);
    button->victim = w;
    button->onPress = true;
    EXPECT_TRUE(root->OnButtonDown(vector2(0.05f, 0.05f)));
    EXPECT_FALSE(wRef.isvalid());
    EXPECT_EQ(nullptr, root->GetHead());

    // A hide command that deletes the next sibling while dismissed windows
    // are swept: the sweep stops there, the rest goes next frame.
    xGuiWindow* first = Win(ks, "/res/gui/root/first", {0.0f, 0.0f, 0.1f, 0.1f});
    xGuiWindow* second = Win(ks, "/res/gui/root/second", {0.0f, 0.0f, 0.1f, 0.1f});
    xGuiWindow* third = Win(ks, "/res/gui/root/third", {0.0f, 0.0f, 0.1f, 0.1f});
    auto* hider = static_cast<ReleasingWidget*>(ks->New("releasingwidget", "/res/gui/root/first/h"));
    for (xGuiWindow* x : {first, second, third}) x->Show();
    hider->victim = second;
    hider->onHide = true;
    xRef<xGuiWindow> firstRef(first), secondRef(second), thirdRef(third);
    first->SetDismissed(true);
    third->SetDismissed(true);
    gui->Trigger();
    EXPECT_FALSE(firstRef.isvalid());
    EXPECT_FALSE(secondRef.isvalid());
    gui->Trigger();
    EXPECT_FALSE(thirdRef.isvalid());

    // A hide command that releases the root window itself: the sweep
    // finishes over the windows it holds, then the root goes with them all.
    xGuiWindow* gone = Win(ks, "/res/gui/root/gone", {0.0f, 0.0f, 0.1f, 0.1f});
    xGuiWindow* after = Win(ks, "/res/gui/root/after", {0.0f, 0.0f, 0.1f, 0.1f});
    auto* rootHider = static_cast<ReleasingWidget*>(ks->New("releasingwidget", "/res/gui/root/gone/h"));
    for (xGuiWindow* x : {gone, after}) x->Show();
    rootHider->victim = root;
    rootHider->onHide = true;
    xRef<xGuiWindow> rootRef(root), goneRef(gone), afterRef(after);
    gone->SetDismissed(true);
    after->SetDismissed(true);
    gui->Trigger();
    EXPECT_FALSE(rootRef.isvalid());
    EXPECT_FALSE(goneRef.isvalid());
    EXPECT_FALSE(afterRef.isvalid());
    EXPECT_EQ(nullptr, gui->GetRootWindow());
    root = nullptr;
    gui->Trigger();
}

// The second press of a double click whose first press came before a
// window was shown (its first click opened the window) does not reach the
// window's controls: it was meant for what lay under the mouse before. A press is a double click's second when it
// comes less than half a second after the one before and at most four
// reference pixels from it.
TEST_F(GuiWindowsTest, ASecondPressMadeForWhatWasThereBeforeMissesANewWindow)
{
    xInputServer* input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
    RecordingListener* ear = static_cast<RecordingListener*>(ks->New("recordinglistener", "/res/ear"));
    gui->RegisterEventListener(ear);
    auto press = [&](double t, vector2 pos) {
        time->SetTime(t);
        for (int type : {xInputEvent::ButtonDown, xInputEvent::ButtonUp}) xtest::LinkMouseEvent(type, pos.x, pos.y);
        gui->Trigger();
        input->FlushEvents();
    };
    const vector2 at(0.3f, 0.3f);
    const float px = 1.0f / 1024.0f;
    struct Case {
        double gap;
        vector2 second;
        bool pressesTheButton;
    } cases[] = {
        {0.15, at, false},                             // a double click on the spot
        {0.45, at + vector2(3 * px, 3 * px), false},   // slow and a little moved
        {0.5, at, true},                               // half a second apart
        {0.15, at + vector2(6 * px, 0.0f), true},      // another place
        {0.0, at, false},                              // both in one slow frame
    };
    double t = 10.0;
    for (const Case& c : cases) {
        // The first press lands where nothing is; it opens the window.
        press(t, at);
        xGuiWindow* w = static_cast<xGuiWindow*>(gui->NewWindow("xguiwindow", false));
        w->SetRect({0.2f, 0.2f, 0.6f, 0.6f});
        ks->PushCwd(w);
        xGuiWidget* button = static_cast<xGuiWidget*>(ks->New("xguibutton", "answer"));
        ks->PopCwd();
        button->SetRect({0.05f, 0.05f, 0.2f, 0.2f});
        w->Show();
        ear->events.clear();
        press(t + c.gap, c.second);
        bool pressed = false, acted = false;
        for (auto& e : ear->events) {
            pressed |= (e.first == button) && (xGuiEvent::ButtonDown == e.second);
            acted |= (e.first == button) && (xGuiEvent::Action == e.second);
        }
        EXPECT_EQ(c.pressesTheButton, pressed) << c.gap;
        EXPECT_EQ(c.pressesTheButton, acted) << c.gap;
        // A third press soon after is the player's own, meant for the window.
        if (!c.pressesTheButton) {
            ear->events.clear();
            press(t + c.gap + 0.1, c.second);
            acted = false;
            for (auto& e : ear->events) acted |= (e.first == button) && (xGuiEvent::Action == e.second);
            EXPECT_TRUE(acted) << c.gap;
        }
        w->Release();
        t += 10.0;
    }
    gui->UnregisterEventListener(ear);
    ear->Release();
}
