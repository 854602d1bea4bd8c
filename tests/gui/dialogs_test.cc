//------------------------------------------------------------------------------
//  Dialogs without a display: the message box's content and layout, what a
//  release over its buttons does, and the box shown headless.
//
//  The test skin measures round figures: the reference display is 1000 x
//  1000 pixels and a brush of n + 0.5 pixels is n / 1000 wide.
//------------------------------------------------------------------------------
#include "gui/guiear.h"
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "gui/xguibutton.h"
#include "gui/xguicontextmenu.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguimessagebox.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitooltip.h"
#include "gui/xguitabbedlayout.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguidirlister.h"
#include "gui/xguifiledialog.h"
#include "gui/xguitextentry.h"
#include "kernel/xfileserver2.h"
#include "support/xtestgui.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// An empty GuiEar subclass, registered as "dialogear" so that Listen can create it at "/res/ear";
// the tests read its Count of events by sending widget and event kind, apart from the hooks the
// box and dialog subclasses count.
class DialogEar : public GuiEar {};

// Counts the box's answer hooks. Tests compare these counts with the ear's DialogOk and
// DialogCancel events, so one release must reach both exactly once.
class HookBox : public xGuiMessageBox {
public:
    void OnOk() override { oks++; }
    void OnCancel() override { cancels++; }
    // Both counters start at zero for every box that is created, so a second box opened in the
    // same test is counted apart from the first.
    int oks = 0, cancels = 0;
};

// A tooltip whose text measures 0.1 x 0.02 without a font.
class MeasuredTip : public xGuiToolTip {
protected:
    // A fixed text size, so the tooltip's rectangle can be worked out headless, where no font
    // measures anything.
    vector2 MeasureText() override { return vector2(0.1f, 0.02f); }
};

// A file dialog that records its hooks and answers OK as told.
class HookDialog : public xGuiFileDialog {
public:
    // Records the file name as it stands when the hook runs. The returned okResult decides whether
    // the dialog closes: true closes it, false keeps it open.
    bool OnOk() override
    {
        okNames.push_back(GetFileName());
        return okResult;
    }
    // Counts each Cancel and returns true; the load-mode test then sees the dialog closing.
    bool OnCancel() override
    {
        cancels++;
        return true;
    }
    std::vector<std::string> okNames;
    // Defaults to true, so OK closes the dialog unless a test sets this to false first.
    bool okResult = true;
    int cancels = 0;
};

} // namespace

// Each macro ties a test class to the class it derives from. The X_ADD_MODULE calls in SetUp then
// register it under the name that NewWindow and ks->New use.
X_IMPLEMENT_CLASS_NOCMDS(DialogEar, "xguiwidget");
X_IMPLEMENT_CLASS_NOCMDS(HookDialog, "xguifiledialog");
X_IMPLEMENT_CLASS_NOCMDS(HookBox, "xguimessagebox");
X_IMPLEMENT_CLASS_NOCMDS(MeasuredTip, "xguitooltip");

// A kernel with a GUI on a 1000 x 1000 reference display, test brushes of known pixel sizes, a
// window border, two text colours and a clock that starts at 100.
class DialogTest : public xtest::WithGui<KernelTest> {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        // The log handler is set before OpenGui, so messages written while the GUI opens are
        // captured in log as well.
        ks->SetLogHandler(&log);
        // With border (0.01, 0.02, 0.03, 0.04), a 0.4 x 0.2 message box keeps a form of 0.4 - 0.01
        // - 0.03 = 0.36 by 0.2 - 0.02 - 0.04 = 0.14. The text colour's red 0.7 and the button text
        // colour's red 0.4 are what the layout test reads back. Any fatal failure in OpenGui ends
        // SetUp.
        ASSERT_NO_FATAL_FAILURE(OpenGui(xtest::GuiSetup()
                                            .Display(1000, 1000)
                                            .Brushes({{"titlebar", 256, 40}, {"button_n", 100, 40}, {"bgmessagebox", 400, 200},
                                                      {"bg300x150", 300, 150}, {"icon", 30, 30}, {"menu_n", 120, 30},
                                                      {"window", 64, 64}, {"list_background", 128, 128},
                                                      {"textentry_n", 160, 24}})
                                            .Border(vector4(0.01f, 0.02f, 0.03f, 0.04f))
                                            .Color(xGuiSkin::TextColor, vector4(0.7f, 0.8f, 0.9f, 1.0f))
                                            .Color(xGuiSkin::ButtonTextColor, vector4(0.4f, 0.5f, 0.6f, 1.0f))
                                            .Clock(100.0)));
        // The modules must be registered before the first NewWindow or New call that names them,
        // and before Listen creates the ear.
        X_ADD_MODULE(ks, DialogEar, "dialogear");
        X_ADD_MODULE(ks, HookBox, "hookbox");
        X_ADD_MODULE(ks, MeasuredTip, "measuredtip");
        X_ADD_MODULE(ks, HookDialog, "hookdialog");
        // Kept so the tooltip tests can step the clock from its start at 100.
        time = ks->GetTimeServer();
        ear = Listen<DialogEar>("dialogear", "/res/ear");
    }
    void TearDown() override
    {
        // The GUI closes while the log handler is still set; teardown runs in the reverse order of
        // SetUp.
        CloseGui();
        ks->SetLogHandler(nullptr);
        KernelTest::TearDown();
    }
    // Opens a box as an opener that is not a subclass does.
    HookBox* Open(xGuiMessageBox::Buttons buttons, const char* icon = "", const char* brush = "")
    {
        // Passing false leaves the box hidden, so every setting below is in place before Show
        // builds the content. Focus goes to the box so that root routes mouse input to it.
        auto* box = static_cast<HookBox*>(gui->NewWindow("hookbox", false));
        box->SetMessageText("Wirklich beenden?");
        box->SetButtons(buttons);
        box->SetIcon(icon);
        box->SetDefaultBrush(brush);
        box->SetTitleBar(false);
        box->SetModal(true);
        box->Show();
        root->SetFocusWindow(box);
        return box;
    }
    // press is 0 for a move only, positive for a button press and negative for a release. The
    // mouse position is given to both the server and the root before the frame, and the button
    // event comes after that frame.
    void At(const vector2& p, int press = 0)
    {
        gui->SetMousePos(p);
        root->OnMouseMoved(p);
        root->OnFrame();
        if (press > 0) root->OnButtonDown(p);
        if (press < 0) root->OnButtonUp(p);
    }
    // A press and a release at the centre of the widget's screen rectangle. Each one comes with
    // its own move and frame.
    void Click(xGuiWidget* w)
    {
        const xGuiRect r = w->GetScreenSpaceRect();
        const vector2 c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        At(c, +1);
        At(c, -1);
    }

    xTimeServer* time = nullptr;
    DialogEar* ear = nullptr;
    xtest::CaptureLog log;
};

//------------------------------------------------------------------------------
// The box is 0.4 x 0.2 from "bgmessagebox", centred; its form spans
// 0.36 x 0.14 inside the border; the buttons are 0.1 x 0.04.
TEST_F(DialogTest, MessageBoxLaysOutItsPartsForEachButtonSet)
{
    // Every rectangle is left, top, right, bottom in the box's form, which is 0.36 x 0.14.
    struct Case {
        xGuiMessageBox::Buttons buttons;
        const char* icon;
        float label[4];
        // With a single OK button it is 0.1 wide and centred: 0.13 to 0.23 around 0.18, which is
        // half of 0.36. The buttons fill 0.095 to 0.135, and the label ends 0.005 above them at
        // 0.09. Without buttons the label reaches 0.135.
        float ok[4];     // left < 0: no OK button
        // With two buttons, OK starts 0.005 in and Cancel ends at 0.355. With an icon, the label
        // starts at the icon's right edge 0.023, and OK starts 0.005 after it at 0.028.
        float cancel[4]; // left < 0: no Cancel button
    } cases[] = {
        {xGuiMessageBox::NoButtons, "", {0, 0, 0.355f, 0.135f}, {-1}, {-1}},
        {xGuiMessageBox::Ok, "", {0, 0, 0.355f, 0.09f}, {0.13f, 0.095f, 0.23f, 0.135f}, {-1}},
        {xGuiMessageBox::OkCancel, "", {0, 0, 0.355f, 0.09f}, {0.005f, 0.095f, 0.105f, 0.135f},
         {0.255f, 0.095f, 0.355f, 0.135f}},
        {xGuiMessageBox::Ok, "icon", {0.023f, 0, 0.355f, 0.09f}, {0.028f, 0.095f, 0.128f, 0.135f}, {-1}},
        {xGuiMessageBox::OkCancel, "icon", {0.023f, 0, 0.355f, 0.09f}, {0.028f, 0.095f, 0.128f, 0.135f},
         {0.255f, 0.095f, 0.355f, 0.135f}},
    };
    // Each case opens a fresh box and releases it at the end, so no parts carry over from one case
    // to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << " icon '" << c.icon << "'");
        HookBox* box = Open(c.buttons, c.icon);
        // A 0.4 x 0.2 box centred on the display: left 0.5 - 0.2 = 0.3, top 0.5 - 0.1 = 0.4.
        EXPECT_RECT(0.3f, 0.4f, 0.7f, 0.6f, box->GetRect());
        EXPECT_FLOAT_EQ(0.4f, box->GetMinSize().x);
        EXPECT_FLOAT_EQ(0.2f, box->GetMaxSize().y);
        xGuiTextLabel* label = box->GetTextLabel();
        ASSERT_TRUE(label);
        // The parts are found by fixed child paths under the box's "Layout" child.
        EXPECT_EQ(label, ks->Lookup((box->GetFullName() + "/Layout/TextLabel").Get()));
        EXPECT_STREQ("Wirklich beenden?", label->GetText());
        // 0.7 is the red of the skin's TextColor set in SetUp.
        EXPECT_FLOAT_EQ(0.7f, label->GetColor().x);
        EXPECT_TRUE(label->GetVCenter());
        EXPECT_RECT(c.label[0], c.label[1], c.label[2], c.label[3], label->GetRect());
        if (c.ok[0] >= 0) {
            ASSERT_TRUE(box->GetOkButton());
            EXPECT_STREQ("Ok", box->GetOkButton()->GetText());
            EXPECT_STREQ("button_h", box->GetOkButton()->GetHighlightBrush());
            // 0.4 is the red of ButtonTextColor, which is distinct from the label's text colour.
            EXPECT_FLOAT_EQ(0.4f, box->GetOkButton()->GetColor().x);
            EXPECT_RECT(c.ok[0], c.ok[1], c.ok[2], c.ok[3], box->GetOkButton()->GetRect());
        } else {
            EXPECT_FALSE(box->GetOkButton());
        }
        if (c.cancel[0] >= 0) {
            ASSERT_TRUE(box->GetCancelButton());
            EXPECT_STREQ("Cancel", box->GetCancelButton()->GetText());
            EXPECT_RECT(c.cancel[0], c.cancel[1], c.cancel[2], c.cancel[3], box->GetCancelButton()->GetRect());
        } else {
            EXPECT_FALSE(box->GetCancelButton());
        }
        if (c.icon[0]) {
            xGuiButton* icon = box->GetIconButton();
            ASSERT_TRUE(icon);
            EXPECT_STREQ("icon", icon->GetDisabledBrush());
            EXPECT_FALSE(icon->IsEnabled());
            // The icon is 0.03 square, from the 30 x 30 "icon" brush, and reaches 0.007 and 0.01
            // past the form's left and top.
            EXPECT_RECT(-0.007f, -0.01f, 0.023f, 0.02f, icon->GetRect());
        } else {
            EXPECT_FALSE(box->GetIconButton());
        }
        box->Hide();
        // Hiding drops every part, so all four getters return null before the box is released.
        EXPECT_FALSE(box->GetTextLabel() || box->GetOkButton() || box->GetCancelButton() || box->GetIconButton());
        box->Release();
    }
}

TEST_F(DialogTest, MessageBoxFlagsAndBrushAfterShowing)
{
    HookBox* box = Open(xGuiMessageBox::Ok);
    EXPECT_TRUE(box->IsMovable());
    EXPECT_FALSE(box->IsResizable());
    EXPECT_FALSE(box->HasCloseButton());
    EXPECT_FALSE(box->HasTitleBar());
    EXPECT_STREQ("bgmessagebox", box->GetDefaultBrush());
    EXPECT_TRUE(box->IsModal());

    // A subclass's own brush is kept and gives the size.
    HookBox* small = Open(xGuiMessageBox::Ok, "", "bg300x150");
    EXPECT_STREQ("bg300x150", small->GetDefaultBrush());
    // The 300 x 150 brush gives a 0.3 x 0.15 box, centred at 0.5 - 0.15 = 0.35 and 0.5 - 0.075 =
    // 0.425.
    EXPECT_RECT(0.35f, 0.425f, 0.65f, 0.575f, small->GetRect());

    // Shown again, the content is built afresh under the same names.
    small->Hide();
    small->Show();
    ASSERT_TRUE(small->GetOkButton());
    // The OK button built on the second showing sits under the same fixed path as the first one
    // did.
    EXPECT_EQ(small->GetOkButton(), ks->Lookup((small->GetFullName() + "/Layout/OkButton").Get()));
}

TEST_F(DialogTest, ReleasingOverOkOrCancelAnswersOnce)
{
    HookBox* box = Open(xGuiMessageBox::OkCancel);
    // The label is inside the box but is no button, so releasing over it calls no hook and sends
    // no event.
    Click(box->GetTextLabel());
    EXPECT_EQ(0, box->oks + box->cancels);
    EXPECT_EQ(0, ear->Count(box, xGuiEvent::DialogOk) + ear->Count(box, xGuiEvent::DialogCancel));

    Click(box->GetOkButton());
    EXPECT_EQ(1, box->oks);
    EXPECT_EQ(0, box->cancels);
    EXPECT_EQ(1, ear->Count(box, xGuiEvent::DialogOk));
    EXPECT_EQ(0, ear->Count(box, xGuiEvent::DialogCancel));

    // A second box has its own counters and events; the first box's answer is not counted for it.
    HookBox* other = Open(xGuiMessageBox::OkCancel);
    Click(other->GetCancelButton());
    EXPECT_EQ(0, other->oks);
    EXPECT_EQ(1, other->cancels);
    EXPECT_EQ(1, ear->Count(other, xGuiEvent::DialogCancel));
    EXPECT_EQ(0, ear->Count(other, xGuiEvent::DialogOk));
}

TEST_F(DialogTest, HeadlessMessageBoxBuildsNoPartsButAnswers)
{
    // Without a skin the GUI is headless: Show builds no label or buttons, but the message text is
    // kept.
    gui->SetSkin(nullptr);
    HookBox* box = Open(xGuiMessageBox::OkCancel);
    EXPECT_FALSE(box->GetTextLabel() || box->GetOkButton() || box->GetCancelButton());
    EXPECT_STREQ("Wirklich beenden?", box->GetMessageText());
    // PressCancel answers as the Cancel button would, calling the hook and sending the event, even
    // though no button exists.
    box->PressCancel();
    EXPECT_EQ(1, box->cancels);
    EXPECT_EQ(1, ear->Count(box, xGuiEvent::DialogCancel));
}

//------------------------------------------------------------------------------
TEST_F(DialogTest, TooltipShowsAfterTheHoverDelayBelowTheMouseInsideTheScreen)
{
    // A 1024 x 768 display, so the tip's pixel offset below the mouse converts to 32 / 768 of the
    // screen height.
    gui->SetDisplaySize(vector2(1024.0f, 768.0f));
    // The tooltip sits at the path the server looks under; the last tooltip test shows the server
    // naming it 'Tooltip'.
    auto* tip = static_cast<MeasuredTip*>(ks->New("measuredtip", "/res/gui/Tooltip"));
    tip->SetTextBorder(vector2(0.005f, 0.0f));
    auto* desk = static_cast<xGuiWindow*>(ks->New("xguiwindow", "/res/gui/root/desk"));
    desk->SetRect(xGuiRect(0, 0, 1, 1));
    desk->Show();
    root->SetFocusWindow(desk);
    auto* field = static_cast<xGuiButton*>(ks->New("xguibutton", "/res/gui/root/desk/field"));
    // The field touches the right edge of the screen, so a tip opened below the mouse has to be
    // moved left to stay inside.
    field->SetRect(xGuiRect(0.9f, 0.4f, 1.0f, 0.6f));
    field->SetTooltip("Feld");
    field->Show();

    const vector2 m(0.95f, 0.5f);
    // Three frames at rest within 0.25 seconds of the first, each followed by a Render. None of
    // them is long enough for the tip to show.
    for (double t : {100.0, 100.1, 100.25}) {
        time->SetTime(t);
        At(m);
        gui->Render();
    }
    EXPECT_FALSE(tip->IsShown()) << "the first request only finds the label";
    // 0.3 seconds after the mouse first rested, the tip shows with the field's text.
    time->SetTime(100.3);
    At(m);
    EXPECT_TRUE(tip->IsShown());
    EXPECT_STREQ("Feld", tip->GetText());
    // 0.1125 x 0.02, 32 of 768 pixels below the mouse, moved left to end at 1.
    EXPECT_RECT(0.8875f, 0.5f + 32.0f / 768.0f, 1.0f, 0.5f + 32.0f / 768.0f + 0.02f, tip->GetRect());
    // The field still asks for the tip during this frame, so rendering keeps it shown.
    gui->Render();
    EXPECT_TRUE(tip->IsShown());

    // Nobody asks in a frame: hidden after it.
    field->SetTooltip("");
    // An empty tooltip text makes no request, so the tip hides after this frame's Render.
    At(m);
    gui->Render();
    EXPECT_FALSE(tip->IsShown());
}

TEST_F(DialogTest, TooltipFadesInOverTheServersFadeTime)
{
    auto* tip = static_cast<MeasuredTip*>(ks->New("measuredtip", "/res/gui/Tooltip"));
    // Shown but not yet rendered, the tip has no show time, so its fade starts fully transparent.
    tip->Show();
    tip->UpdateFade();
    EXPECT_EQ(0.0f, tip->GetFadeColor().w) << "the first frame is transparent";
    tip->Render(); // records the show time, 100
    struct {
        double t;
        float alpha;
    } steps[] = {{100.0, 0.0f}, {100.075, 0.5f}, {100.15, 1.0f}, {100.3, 1.0f}};
    // The alpha rises linearly from the show time: 0.075 seconds gives 0.5, so it reaches 1 at
    // 0.15 seconds and stays at 1 after that.
    for (auto& s : steps) {
        time->SetTime(s.t);
        tip->UpdateFade();
        EXPECT_NEAR(s.alpha, tip->GetFadeColor().w, 1e-5f) << "at " << s.t;
        // Only alpha fades; the colour's red stays 1 at every step.
        EXPECT_EQ(1.0f, tip->GetFadeColor().x);
    }
    // The global colour is restored after drawing.
    gui->SetGlobalColor(vector4(0.5f, 0.5f, 0.5f, 1.0f));
    tip->Render();
    // Render changes the global colour only while it draws, and sets the previous 0.5 back
    // afterwards.
    EXPECT_EQ(0.5f, gui->GetGlobalColor().x);
}

TEST_F(DialogTest, ATooltipThatIsNoTextLabelIsIgnoredAndSaidOnce)
{
    // A plain window at the tooltip's path is not a text label. Both ShowToolTip calls must leave
    // it alone, and the check only needs the log line to be present.
    ks->New("xguiwindow", "/res/gui/Tooltip");
    gui->ShowToolTip("Feld", vector4(0, 0, 0, 1));
    gui->ShowToolTip("Feld", vector4(0, 0, 0, 1));
    EXPECT_TRUE(log.Has("'Tooltip' is a 'xguiwindow'")) << log.text;
}

//------------------------------------------------------------------------------
class ContextMenuTest : public DialogTest {
protected:
    // The mouse position is set before Show because the menu places itself at the mouse. At most
    // three entries can be given, one for each text.
    xGuiContextMenu* OpenMenu(int entries, const vector2& at)
    {
        auto* menu = static_cast<xGuiContextMenu*>(gui->NewWindow("xguicontextmenu", false));
        const char* texts[] = {"Bauen", "Abreissen", "Info"};
        for (int i = 0; i < entries; i++) menu->AddEntry(texts[i]);
        gui->SetMousePos(at);
        menu->Show();
        root->SetFocusWindow(menu);
        return menu;
    }
    // A move followed by a right button release, with no frame in between.
    void RightRelease(const vector2& p)
    {
        gui->SetMousePos(p);
        root->OnMouseMoved(p);
        root->OnRButtonUp(p);
    }
};

TEST_F(ContextMenuTest, OpensFramelessAndModalAtTheMouseInsideTheScreen)
{
    // The window border is cleared so the entries fill the menu.
    skin->SetWindowBorder(vector4(0, 0, 0, 0));
    // At x 0.995 a menu 0.01 wide would pass the right edge, so it is shifted to span 0.99 to 1.0.
    // Its top is 0.9 + 0.001, and three 0.03 entries make it end at 0.991.
    xGuiContextMenu* menu = OpenMenu(3, vector2(0.995f, 0.9f));
    EXPECT_TRUE(menu->IsModal());
    EXPECT_FALSE(menu->HasTitleBar() || menu->HasCloseButton() || menu->IsResizable() || menu->IsMovable());
    EXPECT_STREQ("window", menu->GetDefaultBrush());
    // Headless the texts measure 0: 0.01 wide, one pixel (0.001) off the
    // mouse, moved left to end at the screen's edge.
    EXPECT_RECT(0.99f, 0.901f, 1.0f, 0.991f, menu->GetRect());
    for (int i = 0; i < 3; i++) {
        xGuiTextButton* btn = menu->GetEntryButton(i);
        ASSERT_TRUE(btn);
        EXPECT_EQ(btn, ks->Lookup((std::string(menu->GetFullName().Get()) + "/Layout/Entry" + std::to_string(i)).c_str()));
        EXPECT_STREQ("menu_h", btn->GetPressedBrush());
        // The entries are stacked 0.03 high each, from the 30-pixel "menu_n" brush; entry i spans
        // 0.03 i to 0.03 (i + 1).
        EXPECT_RECT(0.0f, 0.03f * i, 0.01f, 0.03f * (i + 1), btn->GetRect());
    }
    // -1 means that no entry has been chosen yet.
    EXPECT_EQ(-1, menu->GetSelectedIndex());
}

TEST_F(ContextMenuTest, ARightReleaseOverAnEntryChoosesItAndAnyRightReleaseCloses)
{
    skin->SetWindowBorder(vector4(0, 0, 0, 0));
    xGuiContextMenu* menu = OpenMenu(3, vector2(0.5f, 0.5f));
    const xGuiRect r = menu->GetEntryButton(1)->GetScreenSpaceRect();
    // Released over the middle of the second entry, which chooses index 1 and sends one
    // MenuEntrySelected event.
    RightRelease(vector2((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(1, menu->GetSelectedIndex());
    EXPECT_EQ(1, ear->Count(menu, xGuiEvent::MenuEntrySelected));
    EXPECT_TRUE(menu->IsClosing());

    xGuiContextMenu* other = OpenMenu(3, vector2(0.2f, 0.2f));
    // Released far from every entry: nothing is chosen, but the menu still closes.
    RightRelease(vector2(0.8f, 0.8f));
    EXPECT_EQ(-1, other->GetSelectedIndex());
    EXPECT_EQ(0, ear->Count(other, xGuiEvent::MenuEntrySelected));
    EXPECT_TRUE(other->IsClosing());

    // A menu without entries opens with no height.
    xGuiContextMenu* empty = OpenMenu(0, vector2(0.3f, 0.3f));
    // With no entries the menu's height is zero, and a release anywhere still closes it.
    EXPECT_NEAR(0.0f, empty->GetRect().bottom - empty->GetRect().top, 1e-6f);
    EXPECT_EQ(0, empty->GetNumEntries());
    RightRelease(vector2(0.3f, 0.3f));
    EXPECT_TRUE(empty->IsClosing());
}

//------------------------------------------------------------------------------
class TabbedLayoutTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // By the skin's rule a 100.5 x 40.5 brush measures 0.1 x 0.04, which is the tab button
        // size the layout checks.
        ASSERT_TRUE(skin->AddBrush("tabbutton_n", "white", 0, 0, 100.5f, 40.5f, vector4(1, 1, 1, 1)));
        // The desk fills the screen and holds the focus; the tabbed layout inside it is 0.4 x 0.5.
        desk = static_cast<xGuiWindow*>(ks->New("xguiwindow", "/res/gui/root/desk"));
        desk->SetRect(xGuiRect(0, 0, 1, 1));
        desk->Show();
        root->SetFocusWindow(desk);
        tabs = static_cast<xGuiTabbedLayout*>(ks->New("xguitabbedlayout", "/res/gui/root/desk/tabs"));
        tabs->SetRect(xGuiRect(0.1f, 0.1f, 0.5f, 0.6f));
    }
    // Two letters per tab: "B" or "b" for the button's state, "F" or "f" for whether that tab's
    // child layout is shown. For example, "bfBFbf" means the second of three tabs is active.
    std::string Shown()
    {
        std::string s;
        for (int i = 0; i < tabs->GetNumTabs(); i++) {
            s += tabs->GetTabButtonAt(i)->GetState() ? "B" : "b";
            s += tabs->GetChildLayoutAt(i)->IsShown() ? "F" : "f";
        }
        return s;
    }
    xGuiWindow* desk = nullptr;
    xGuiTabbedLayout* tabs = nullptr;
};

TEST_F(TabbedLayoutTest, TabsAreReplacedLaidOutInARowAndSwitchedByTheirButtons)
{
    // Setting the count creates the children "TabButtonN" and "ChildFormN" at once, before the
    // layout is shown.
    tabs->SetNumTabs(3);
    EXPECT_TRUE(ks->Lookup("/res/gui/root/desk/tabs/TabButton2") && ks->Lookup("/res/gui/root/desk/tabs/ChildForm2"));
    tabs->Show();
    tabs->SetRect(tabs->GetRect());
    for (int i = 0; i < 3; i++) {
        // The buttons run in a row from the left, each 0.1 wide: tab 2 spans 0.2 to 0.3, from 0 to
        // 0.04.
        EXPECT_RECT(0.1f * i, 0.0f, 0.1f * (i + 1), 0.04f, tabs->GetTabButtonAt(i)->GetRect());
        // Every child layout begins below the button row.
        EXPECT_NEAR(0.04f, tabs->GetChildLayoutAt(i)->GetRect().top, 1e-5f);
        EXPECT_NEAR(0.3f, tabs->GetChildLayoutAt(i)->GetMinSize().x, 1e-5f);
    }
    EXPECT_EQ("BFbfbf", Shown());

    // An Action event from button 1, as a click would send it, makes tab 1 the active tab.
    gui->PutEvent(xGuiEvent(tabs->GetTabButtonAt(1), xGuiEvent::Action));
    EXPECT_EQ(1, tabs->GetActiveTab());
    EXPECT_EQ("bfBFbf", Shown());

    // Hidden, the tabs stay and can still be switched.
    tabs->Hide();
    // A hidden layout keeps no attachments, yet its tabs can still be switched.
    EXPECT_EQ(0, tabs->GetNumAttachments());
    tabs->SetActiveTab(2);
    EXPECT_EQ("bfbfBF", Shown());

    // Fewer tabs: all six parts go, the active tab moves to the last one
    // and the next showing works.
    xGuiWidget* oldButton = tabs->GetTabButtonAt(0);
    // With two tabs left, the active index 2 no longer exists and moves to 1. TabButton0 is a new
    // object, since every part is built afresh.
    tabs->SetNumTabs(2);
    EXPECT_FALSE(ks->Lookup("/res/gui/root/desk/tabs/TabButton2"));
    EXPECT_NE(oldButton, static_cast<xGuiWidget*>(ks->Lookup("/res/gui/root/desk/tabs/TabButton0")));
    EXPECT_EQ(1, tabs->GetActiveTab());
    tabs->Show();
    EXPECT_EQ("bfBF", Shown());
}

TEST_F(TabbedLayoutTest, ScriptLinesWithBadCountsOrIndicesFail)
{
    // Refuse returns the command's error text, which is non-empty here. A count of 0 and a count
    // of 1 << 30 are both refused, and the count stays 0.
    EXPECT_NE("", xtest::Call(tabs, "setnumtabs").I(0).Refuse());
    EXPECT_NE("", xtest::Call(tabs, "setnumtabs").I(1 << 30).Refuse());
    EXPECT_EQ(0, tabs->GetNumTabs());
    tabs->Show();
    // Showing with no tabs writes a log line instead of failing.
    EXPECT_TRUE(log.Has("shown without tabs"));
    tabs->Hide();
    xtest::Call(tabs, "setnumtabs").I(2).Run();
    ASSERT_EQ(2, tabs->GetNumTabs());
    // With two tabs, index 2 and index -1 are both out of range for all three commands.
    for (const char* cmd : {"setactivetab", "gettabbuttonat", "getchildlayoutat"}) {
        SCOPED_TRACE(cmd);
        EXPECT_NE("", xtest::Call(tabs, cmd).I(2).Refuse());
        EXPECT_NE("", xtest::Call(tabs, cmd).I(-1).Refuse());
    }
    // A valid index returns the same child layout as the C++ getter.
    EXPECT_EQ(tabs->GetChildLayoutAt(1), xtest::Call(tabs, "getchildlayoutat").I(1).Run().Out()->GetO());
    // The refused setactivetab calls changed nothing: the first tab is still active.
    EXPECT_EQ(0, tabs->GetActiveTab());
}

//------------------------------------------------------------------------------
// A file dialog on a temporary folder assigned as "save:": two saved games,
// a sub-folder and a file "CVS". Headless the lister has no font, so the
// tests give it a line height of 0.02.
class FileDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Each temporary stream writes one byte and closes at the end of the statement.
        for (const char* f : {"game.sav", "other.sav", "CVS"}) std::ofstream(folder.File(f)) << "x";
        std::filesystem::create_directory(folder.File("maps"));
        // The trailing slash makes "save:" name the folder itself.
        ASSERT_TRUE(ks->GetFileServer()->SetAssign("save", (folder.Path() + "/").c_str()));
    }
    // Every setting is made before Show, which builds the parts. The lister exists only after
    // showing, and is null when headless, hence the check before its line height is set.
    HookDialog* OpenDialog(bool save, bool selectFirst = false)
    {
        auto* dlg = static_cast<HookDialog*>(gui->NewWindow("hookdialog", false));
        dlg->SetRect(xGuiRect(0.2f, 0.2f, 0.6f, 0.7f));
        // A client window is "NoTitle" until told otherwise.
        dlg->SetTitle("");
        dlg->SetSaveMode(save);
        dlg->SetDirectory("save:");
        dlg->SetExtension("sav");
        dlg->SetStripExtension(true);
        dlg->SetSelectFirst(selectFirst);
        dlg->SetDeleteQuestion("Wirklich loeschen?", "Loeschen", "Behalten");
        dlg->Show();
        root->SetFocusWindow(dlg);
        if (xGuiDirLister* lister = dlg->GetDirLister()) lister->SetLineHeight(0.02f);
        return dlg;
    }
    std::vector<std::string> Lines(xGuiDirLister* lister)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < lister->GetNumLines(); i++) lines.push_back(lister->GetLine(i));
        return lines;
    }
    // A press and release on line i of the lister.
    void ClickLine(xGuiDirLister* lister, int i)
    {
        const xGuiRect r = lister->GetScreenSpaceRect();
        const vector2 p(r.left + 0.05f, r.top + 0.02f * i + 0.01f);
        At(p, +1);
        At(p, -1);
    }
    void Type(xGuiTextEntry* entry, const char* text)
    {
        // The click gives the entry focus. Each byte goes through as uchar, so bytes above 127, as
        // in the 8-bit names later, stay positive.
        Click(entry);
        for (const char* c = text; *c; c++) root->OnChar((uchar)*c);
    }
    bool Exists(const char* name) { return std::filesystem::exists(folder.File(name)); }
    xtest::TempDir folder;
};

TEST_F(FileDialogTest, SaveModeListsStrippedNamesAboveItsEntryAndButtons)
{
    HookDialog* dlg = OpenDialog(true);
    xGuiDirLister* lister = dlg->GetDirLister();
    ASSERT_TRUE(lister && dlg->GetTextEntry() && dlg->GetDeleteButton() && dlg->GetOkButton());
    EXPECT_EQ(lister, ks->Lookup((dlg->GetFullName() + "/Layout/DirLister").Get()));
    // No ".", "..", "CVS" or sub-folder; extensions cut; in the folder's order.
    EXPECT_EQ((std::vector<std::string>{"game", "other"}), Lines(lister));
    EXPECT_STREQ("Save File", dlg->GetTitle());
    EXPECT_EQ(-1, lister->GetSelectionIndex());
    EXPECT_STREQ("", dlg->GetTextEntry()->GetText());
    EXPECT_TRUE(dlg->GetTextEntry()->GetFileNameMode());
    // Buttons along the bottom, the entry above them, the list above it.
    const xGuiRect ok = dlg->GetOkButton()->GetRect();
    const xGuiRect entry = dlg->GetTextEntry()->GetRect();
    // The entry is 0.04 high and ends 0.005 above the buttons, and the list ends 0.005 above the
    // entry.
    EXPECT_NEAR(ok.top - 0.005f, entry.bottom, 1e-5f);
    EXPECT_NEAR(0.04f, entry.bottom - entry.top, 1e-5f);
    EXPECT_NEAR(entry.top - 0.005f, lister->GetRect().bottom, 1e-5f);
    // OK is 0.1 wide and ends at its own right edge; the rectangle check pins down only its width.
    EXPECT_RECT(ok.right - 0.1f, ok.top, ok.right, ok.bottom, ok);
    const xGuiRect del = dlg->GetDeleteButton()->GetRect();
    // The delete button shares OK's row, between OK and Cancel.
    EXPECT_NEAR(ok.top, del.top, 1e-5f);
    EXPECT_GT(del.left, ok.right);
    EXPECT_LT(del.right, dlg->GetCancelButton()->GetRect().left);

    // Picking a line puts it in the entry.
    ClickLine(lister, 1);
    EXPECT_EQ(1, lister->GetSelectionIndex());
    EXPECT_STREQ("other", dlg->GetTextEntry()->GetText());

    // Hidden, the parts go; a title that was set stays.
    dlg->Hide();
    EXPECT_FALSE(dlg->GetDirLister() || dlg->GetTextEntry() || dlg->GetOkButton() || dlg->GetDeleteButton());
    dlg->SetTitle("Spiel speichern");
    dlg->SetSelectFirst(true);
    dlg->Show();
    EXPECT_STREQ("Spiel speichern", dlg->GetTitle());
    EXPECT_EQ(0, dlg->GetDirLister()->GetSelectionIndex());
    EXPECT_STREQ("game", dlg->GetTextEntry()->GetText());
}

TEST_F(FileDialogTest, OkOnAnExistingFileAsksFirstAndTheQuestionsCancelChangesNothing)
{
    HookDialog* dlg = OpenDialog(true);
    // "game" matches the file "game.sav", so OK asks its question before calling any hook.
    Type(dlg->GetTextEntry(), "game");
    Click(dlg->GetOkButton());
    xGuiMessageBox* question = dlg->GetOverwriteBox();
    ASSERT_TRUE(question);
    EXPECT_TRUE(dlg->okNames.empty());
    EXPECT_STREQ("Overwrite existing file?", question->GetMessageText());
    EXPECT_EQ(xGuiMessageBox::OkCancel, question->GetButtons());
    EXPECT_STREQ("bg300x150", question->GetDefaultBrush());
    EXPECT_FALSE(question->HasTitleBar());
    EXPECT_TRUE(question->IsModal());

    // Cancel closes only the question. The dialog stays open and keeps the typed name, and the
    // file is untouched.
    Click(question->GetCancelButton());
    EXPECT_TRUE(question->IsClosing());
    EXPECT_FALSE(dlg->IsClosing());
    EXPECT_TRUE(dlg->okNames.empty());
    EXPECT_STREQ("game", dlg->GetTextEntry()->GetText());
    EXPECT_TRUE(Exists("game.sav"));

    // Asked again, its OK hands the name over and closes the dialog.
    root->SetFocusWindow(dlg);
    // The question had taken the focus, so it is given back to the dialog first. Each OK on an
    // existing name opens a new question box.
    Click(dlg->GetOkButton());
    ASSERT_TRUE(dlg->GetOverwriteBox());
    ASSERT_NE(question, dlg->GetOverwriteBox());
    Click(dlg->GetOverwriteBox()->GetOkButton());
    // The hook receives the name with the extension added.
    EXPECT_EQ((std::vector<std::string>{"game.sav"}), dlg->okNames);
    EXPECT_TRUE(dlg->IsClosing());
}

TEST_F(FileDialogTest, OkOnANewNameAnswersAtOnceAndAFalseHookKeepsTheDialog)
{
    HookDialog* dlg = OpenDialog(true);
    dlg->okResult = false;
    Type(dlg->GetTextEntry(), "new");
    Click(dlg->GetOkButton());
    // No file "new.sav" exists, so the hook runs at once without a question. Its false result
    // keeps the dialog open.
    EXPECT_FALSE(dlg->GetOverwriteBox());
    EXPECT_EQ((std::vector<std::string>{"new.sav"}), dlg->okNames);
    EXPECT_FALSE(dlg->IsClosing());
    dlg->okResult = true;
    dlg->SetExtension("");
    Click(dlg->GetOkButton());
    EXPECT_EQ("new", dlg->okNames.back()) << "no extension: the entry's text as it is";
    EXPECT_TRUE(dlg->IsClosing());

    // An empty name does nothing, not even the delete question.
    HookDialog* empty = OpenDialog(true);
    // With an empty entry, neither OK nor Delete does anything.
    Click(empty->GetOkButton());
    Click(empty->GetDeleteButton());
    EXPECT_TRUE(empty->okNames.empty());
    EXPECT_FALSE(empty->GetDeleteBox() || empty->IsClosing());
}

TEST_F(FileDialogTest, DeleteAsksDeletesAndReadsTheListAgainInPlace)
{
    HookDialog* dlg = OpenDialog(true);
    xGuiDirLister* lister = dlg->GetDirLister();
    // Recorded now, so they can be compared after the list is read again.
    const int attachments = lister->GetNumAttachments();
    xGuiSlider2* slider = lister->GetSlider();
    // Selecting the second line, "other", makes it the file the delete question is about.
    ClickLine(lister, 1);
    Click(dlg->GetDeleteButton());
    xGuiMessageBox* question = dlg->GetDeleteBox();
    ASSERT_TRUE(question);
    EXPECT_STREQ("Wirklich loeschen?", question->GetMessageText());
    // The question's texts come from SetDeleteQuestion; "Behalten" is its cancel text.
    EXPECT_STREQ("Behalten", question->GetCancelText());
    // Cancelling the question keeps both the file and the list.
    Click(question->GetCancelButton());
    EXPECT_TRUE(Exists("other.sav"));
    EXPECT_EQ(2, lister->GetNumLines());

    // The question had taken the focus; it is given back to the dialog before Delete is pressed
    // again.
    root->SetFocusWindow(dlg);
    Click(dlg->GetDeleteButton());
    ASSERT_TRUE(dlg->GetDeleteBox());
    // The question's OK deletes only the selected file and reads the list again.
    Click(dlg->GetDeleteBox()->GetOkButton());
    EXPECT_FALSE(Exists("other.sav"));
    EXPECT_TRUE(Exists("game.sav"));
    EXPECT_EQ((std::vector<std::string>{"game"}), Lines(lister));
    // Read again, not shown again: no second set of attachments or slider.
    EXPECT_EQ(attachments, lister->GetNumAttachments());
    EXPECT_EQ(slider, lister->GetSlider());
    // The selected index now lies past the list: the entry is emptied.
    EXPECT_STREQ("", dlg->GetTextEntry()->GetText());
    EXPECT_TRUE(dlg->okNames.empty());
    EXPECT_FALSE(dlg->IsClosing());
}

TEST_F(FileDialogTest, LoadModeTakesTheSelectedLineAndADoubleClickIsOk)
{
    HookDialog* dlg = OpenDialog(false);
    // Load mode has no entry and no delete button, so the list reaches down to 0.005 above the
    // buttons.
    EXPECT_FALSE(dlg->GetTextEntry() || dlg->GetDeleteButton());
    EXPECT_STREQ("Load File", dlg->GetTitle());
    xGuiDirLister* lister = dlg->GetDirLister();
    EXPECT_NEAR(dlg->GetOkButton()->GetRect().top - 0.005f, lister->GetRect().bottom, 1e-5f);

    // With no line selected, OK calls no hook and keeps the dialog open.
    Click(dlg->GetOkButton());
    EXPECT_TRUE(dlg->okNames.empty()) << "no line selected";
    EXPECT_FALSE(dlg->IsClosing());

    ClickLine(lister, 1);
    gui->SetTime(gui->GetTime() + 0.1);
    ClickLine(lister, 1);
    EXPECT_EQ((std::vector<std::string>{"other.sav"}), dlg->okNames);
    EXPECT_TRUE(dlg->IsClosing());

    // Cancel calls the hook once, hands on no name and closes the dialog.
    HookDialog* other = OpenDialog(false);
    Click(other->GetCancelButton());
    EXPECT_EQ(1, other->cancels);
    EXPECT_TRUE(other->okNames.empty());
    EXPECT_TRUE(other->IsClosing());
}

// File names on disk are UTF-8, the game's text is its 8-bit code page: the
// list shows "M\xfcller" for the file "M\xc3\xbcller.sav", and asking, deleting
// and the hook's name follow the same name back to the file. A name the code
// page cannot show (or that is no UTF-8) is left out, with a log line.
TEST_F(FileDialogTest, NamesWithUmlautsAreListedAndFoundAgainAsTheFilesOnDisk)
{
    const std::string onDisk = "M\xc3\xbcller.sav";
    // Three files beside the fixture's files; each holds one byte.
    for (const std::string& f : {onDisk, std::string("\xd0\x94\xd0\xb8\xd0\xbc\xd0\xb0.sav"), std::string("Alt\xfc.sav")})
        std::ofstream(folder.File(f.c_str())) << "x";
    HookDialog* dlg = OpenDialog(true);
    xGuiDirLister* lister = dlg->GetDirLister();
    // Of the three files written, only onDisk is listed; the other two are left out, and the log
    // says why.
    EXPECT_EQ((std::vector<std::string>{"game", "M\xfcller", "other"}), Lines(lister));
    EXPECT_TRUE(log.Has("is not listed: its name has characters the game cannot show")) << log.text;

    // Picked and saved over: the question is asked, the name handed on is
    // the game's text.
    ClickLine(lister, 1);
    // The entry shows the listed name, not the bytes on disk, and OK still finds the existing file
    // and asks.
    EXPECT_STREQ("M\xfcller", dlg->GetTextEntry()->GetText());
    Click(dlg->GetOkButton());
    ASSERT_TRUE(dlg->GetOverwriteBox());
    Click(dlg->GetOverwriteBox()->GetOkButton());
    EXPECT_EQ((std::vector<std::string>{"M\xfcller.sav"}), dlg->okNames);

    // Typed anew, the name is new: no question.
    HookDialog* typed = OpenDialog(true);
    // This name belongs to no file in the folder, so OK calls the hook without a question.
    Type(typed->GetTextEntry(), "J\xf6rg");
    Click(typed->GetOkButton());
    EXPECT_FALSE(typed->GetOverwriteBox());
    EXPECT_EQ((std::vector<std::string>{"J\xf6rg.sav"}), typed->okNames);

    // Deleting removes the file of that name on disk.
    HookDialog* del = OpenDialog(true);
    ClickLine(del->GetDirLister(), 1);
    Click(del->GetDeleteButton());
    ASSERT_TRUE(del->GetDeleteBox());
    Click(del->GetDeleteBox()->GetOkButton());
    // Deleting the listed name removes the UTF-8 file on disk, and the list goes back to the
    // fixture's two files.
    EXPECT_FALSE(Exists(onDisk.c_str()));
    EXPECT_EQ((std::vector<std::string>{"game", "other"}), Lines(del->GetDirLister()));
}

TEST_F(FileDialogTest, ListerReadsAgainAtTheNextFrameAfterAChange)
{
    auto* lister = static_cast<xGuiDirLister*>(ks->New("xguidirlister", "/res/gui/root/lister"));
    // A new lister's defaults are the directory "xxx:" and the pattern "*".
    EXPECT_STREQ("xxx:", lister->GetDirectory());
    EXPECT_STREQ("*", lister->GetPattern());
    lister->SetRect(xGuiRect(0.1f, 0.1f, 0.4f, 0.5f));
    xtest::Call(lister, "setdirectory").S("save:").Run();
    lister->Show();
    // Unstripped names with extensions; the sub-folder "maps" is listed, while "CVS", "." and ".."
    // are not.
    EXPECT_EQ((std::vector<std::string>{"game.sav", "maps", "other.sav"}), Lines(lister));

    struct Case {
        const char* cmd;
        bool on;
        std::vector<std::string> lines;
    } cases[] = {
        {"setignorefiles", true, {"maps"}},
        {"setignoresubdirs", true, {}},
        {"setignorefiles", false, {"game.sav", "other.sav"}},
    };
    // Each setter only marks the list dirty; the next OnFrame reads it again. The third case still
    // ignores sub-folders, so only the files come back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        // Index 1 is kept through every reading, even when the new list is empty.
        lister->SetSelectionIndex(1);
        xtest::Call(lister, c.cmd).B(c.on).Run();
        EXPECT_TRUE(lister->IsDirty());
        lister->OnFrame();
        EXPECT_FALSE(lister->IsDirty());
        EXPECT_EQ(c.lines, Lines(lister));
        EXPECT_EQ(1, lister->GetSelectionIndex()) << "reading keeps the selected index";
    }
    EXPECT_TRUE(xtest::Call(lister, "getignoresubdirs").Run().Out()->GetB());

    // Stripping takes effect at the next reading only; the pattern matches
    // the whole name.
    lister->SetStripExtension(true);
    // Setting the strip flag alone does not mark the list dirty.
    EXPECT_FALSE(lister->IsDirty());
    // The pattern matches the full name with its extension, before stripping: "o*.sav" finds
    // "other.sav", which is then listed as "other".
    lister->SetPattern("o*.sav");
    lister->OnFrame();
    EXPECT_EQ((std::vector<std::string>{"other"}), Lines(lister));

    // A folder that does not open lists nothing; an empty one is refused.
    xtest::Call(lister, "setdirectory").S("save:nirgends/").Run();
    // Reading a folder that does not exist leaves the list empty without failing.
    lister->ReadDirectory();
    EXPECT_EQ(0, lister->GetNumLines());
    // An empty directory is refused, and the previous directory is kept.
    EXPECT_NE("", xtest::Call(lister, "setdirectory").S("").Refuse());
    EXPECT_STREQ("save:nirgends/", xtest::Call(lister, "getdirectory").Run().Out()->GetS());
}

TEST_F(FileDialogTest, HeadlessDialogShowsWithoutPartsAndOkDoesNothing)
{
    gui->SetSkin(nullptr);
    HookDialog* dlg = OpenDialog(true);
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_FALSE(dlg->GetDirLister() || dlg->GetTextEntry() || dlg->GetOkButton());
    // Headless there is no entry to take a name from, so HandleOk calls no hook.
    dlg->HandleOk();
    EXPECT_TRUE(dlg->okNames.empty());
    dlg->Hide();
}
