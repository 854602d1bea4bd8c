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
#include "gui/xguipackage.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitooltip.h"
#include "gui/xguitabbedlayout.h"
#include "gui/xguicheckbutton.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <string>
#include <vector>

namespace {

class DialogEar : public GuiEar {};

class HookBox : public xGuiMessageBox {
public:
    void OnOk() override { oks++; }
    void OnCancel() override { cancels++; }
    int oks = 0, cancels = 0;
};

// A tooltip whose text measures 0.1 x 0.02 without a font.
class MeasuredTip : public xGuiToolTip {
protected:
    vector2 MeasureText() override { return vector2(0.1f, 0.02f); }
};

} // namespace

X_IMPLEMENT_CLASS_NOCMDS(DialogEar, "xguiwidget");
X_IMPLEMENT_CLASS_NOCMDS(HookBox, "xguimessagebox");
X_IMPLEMENT_CLASS_NOCMDS(MeasuredTip, "xguitooltip");

class DialogTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->SetLogHandler(&log);
        ks->AddPackage(x_addguipackage);
        X_ADD_MODULE(ks, DialogEar, "dialogear");
        X_ADD_MODULE(ks, HookBox, "hookbox");
        X_ADD_MODULE(ks, MeasuredTip, "measuredtip");
        gui = static_cast<xGuiServer*>(ks->New("xguiserver", "/sys/servers/gui"));
        ASSERT_TRUE(gui->Open());
        gui->SetDisplaySize(vector2(1000.0f, 1000.0f));
        root = static_cast<xGuiWindow*>(ks->New("xguiwindow", "/res/gui/root"));
        gui->SetRootWindow("root");
        skin = gui->NewSkin("test");
        const vector4 white(1, 1, 1, 1);
        struct {
            const char* name;
            float w, h;
        } brushes[] = {
            {"titlebar", 256, 40}, {"button_n", 100, 40},     {"bgmessagebox", 400, 200},
            {"bg300x150", 300, 150}, {"icon", 30, 30}, {"menu_n", 120, 30}, {"window", 64, 64},
        };
        for (auto& b : brushes) ASSERT_TRUE(skin->AddBrush(b.name, "white", 0, 0, b.w + 0.5f, b.h + 0.5f, white));
        skin->SetWindowBorder(vector4(0.01f, 0.02f, 0.03f, 0.04f));
        skin->SetColor(xGuiSkin::TextColor, vector4(0.7f, 0.8f, 0.9f, 1.0f));
        skin->SetColor(xGuiSkin::ButtonTextColor, vector4(0.4f, 0.5f, 0.6f, 1.0f));
        gui->SetSkin(skin);
        time = ks->GetTimeServer();
        time->StopTime();
        time->SetTime(100.0);
        ear = static_cast<DialogEar*>(ks->New("dialogear", "/res/ear"));
        gui->RegisterEventListener(ear);
    }
    void TearDown() override
    {
        if (gui) gui->Release();
        if (xRoot* r = ks->Lookup("/res")) r->Release();
        ks->SetLogHandler(nullptr);
        KernelTest::TearDown();
    }
    // Opens a box as an opener that is not a subclass does.
    HookBox* Open(xGuiMessageBox::Buttons buttons, const char* icon = "", const char* brush = "")
    {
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
    void At(const vector2& p, int press = 0)
    {
        gui->SetMousePos(p);
        root->OnMouseMoved(p);
        root->OnFrame();
        if (press > 0) root->OnButtonDown(p);
        if (press < 0) root->OnButtonUp(p);
    }
    void Click(xGuiWidget* w)
    {
        const xGuiRect r = w->GetScreenSpaceRect();
        const vector2 c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        At(c, +1);
        At(c, -1);
    }

    xGuiServer* gui = nullptr;
    xGuiWindow* root = nullptr;
    xGuiSkin* skin = nullptr;
    xTimeServer* time = nullptr;
    DialogEar* ear = nullptr;
    xtest::CaptureLog log;
};

//------------------------------------------------------------------------------
// The box is 0.4 x 0.2 from "bgmessagebox", centred; its form spans
// 0.36 x 0.14 inside the border; the buttons are 0.1 x 0.04.
TEST_F(DialogTest, MessageBoxLaysOutItsPartsForEachButtonSet)
{
    struct Case {
        xGuiMessageBox::Buttons buttons;
        const char* icon;
        float label[4];
        float ok[4];     // left < 0: no OK button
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
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << " icon '" << c.icon << "'");
        HookBox* box = Open(c.buttons, c.icon);
        EXPECT_RECT(0.3f, 0.4f, 0.7f, 0.6f, box->GetRect());
        EXPECT_FLOAT_EQ(0.4f, box->GetMinSize().x);
        EXPECT_FLOAT_EQ(0.2f, box->GetMaxSize().y);
        xGuiTextLabel* label = box->GetTextLabel();
        ASSERT_TRUE(label);
        EXPECT_EQ(label, ks->Lookup((box->GetFullName() + "/Layout/TextLabel").Get()));
        EXPECT_STREQ("Wirklich beenden?", label->GetText());
        EXPECT_FLOAT_EQ(0.7f, label->GetColor().x);
        EXPECT_TRUE(label->GetVCenter());
        EXPECT_RECT(c.label[0], c.label[1], c.label[2], c.label[3], label->GetRect());
        if (c.ok[0] >= 0) {
            ASSERT_TRUE(box->GetOkButton());
            EXPECT_STREQ("Ok", box->GetOkButton()->GetText());
            EXPECT_STREQ("button_h", box->GetOkButton()->GetHighlightBrush());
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
            EXPECT_RECT(-0.007f, -0.01f, 0.023f, 0.02f, icon->GetRect());
        } else {
            EXPECT_FALSE(box->GetIconButton());
        }
        box->Hide();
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
    EXPECT_RECT(0.35f, 0.425f, 0.65f, 0.575f, small->GetRect());

    // Shown again, the content is built afresh under the same names.
    small->Hide();
    small->Show();
    ASSERT_TRUE(small->GetOkButton());
    EXPECT_EQ(small->GetOkButton(), ks->Lookup((small->GetFullName() + "/Layout/OkButton").Get()));
}

TEST_F(DialogTest, ReleasingOverOkOrCancelAnswersOnce)
{
    HookBox* box = Open(xGuiMessageBox::OkCancel);
    Click(box->GetTextLabel());
    EXPECT_EQ(0, box->oks + box->cancels);
    EXPECT_EQ(0, ear->Count(box, xGuiEvent::DialogOk) + ear->Count(box, xGuiEvent::DialogCancel));

    Click(box->GetOkButton());
    EXPECT_EQ(1, box->oks);
    EXPECT_EQ(0, box->cancels);
    EXPECT_EQ(1, ear->Count(box, xGuiEvent::DialogOk));
    EXPECT_EQ(0, ear->Count(box, xGuiEvent::DialogCancel));

    HookBox* other = Open(xGuiMessageBox::OkCancel);
    Click(other->GetCancelButton());
    EXPECT_EQ(0, other->oks);
    EXPECT_EQ(1, other->cancels);
    EXPECT_EQ(1, ear->Count(other, xGuiEvent::DialogCancel));
    EXPECT_EQ(0, ear->Count(other, xGuiEvent::DialogOk));
}

TEST_F(DialogTest, HeadlessMessageBoxBuildsNoPartsButAnswers)
{
    gui->SetSkin(nullptr);
    HookBox* box = Open(xGuiMessageBox::OkCancel);
    EXPECT_FALSE(box->GetTextLabel() || box->GetOkButton() || box->GetCancelButton());
    EXPECT_STREQ("Wirklich beenden?", box->GetMessageText());
    box->PressCancel();
    EXPECT_EQ(1, box->cancels);
    EXPECT_EQ(1, ear->Count(box, xGuiEvent::DialogCancel));
}

//------------------------------------------------------------------------------
TEST_F(DialogTest, TooltipShowsAfterTheHoverDelayBelowTheMouseInsideTheScreen)
{
    gui->SetDisplaySize(vector2(1024.0f, 768.0f));
    auto* tip = static_cast<MeasuredTip*>(ks->New("measuredtip", "/res/gui/Tooltip"));
    tip->SetTextBorder(vector2(0.005f, 0.0f));
    auto* desk = static_cast<xGuiWindow*>(ks->New("xguiwindow", "/res/gui/root/desk"));
    desk->SetRect(xGuiRect(0, 0, 1, 1));
    desk->Show();
    root->SetFocusWindow(desk);
    auto* field = static_cast<xGuiButton*>(ks->New("xguibutton", "/res/gui/root/desk/field"));
    field->SetRect(xGuiRect(0.9f, 0.4f, 1.0f, 0.6f));
    field->SetTooltip("Feld");
    field->Show();

    const vector2 m(0.95f, 0.5f);
    for (double t : {100.0, 100.1, 100.25}) {
        time->SetTime(t);
        At(m);
        gui->Render();
    }
    EXPECT_FALSE(tip->IsShown()) << "the first request only finds the label";
    time->SetTime(100.3);
    At(m);
    EXPECT_TRUE(tip->IsShown());
    EXPECT_STREQ("Feld", tip->GetText());
    // 0.1125 x 0.02, 32 of 768 pixels below the mouse, moved left to end at 1.
    EXPECT_RECT(0.8875f, 0.5f + 32.0f / 768.0f, 1.0f, 0.5f + 32.0f / 768.0f + 0.02f, tip->GetRect());
    gui->Render();
    EXPECT_TRUE(tip->IsShown());

    // Nobody asks in a frame: hidden after it.
    field->SetTooltip("");
    At(m);
    gui->Render();
    EXPECT_FALSE(tip->IsShown());
}

TEST_F(DialogTest, TooltipFadesInOverTheServersFadeTime)
{
    auto* tip = static_cast<MeasuredTip*>(ks->New("measuredtip", "/res/gui/Tooltip"));
    tip->Show();
    tip->UpdateFade();
    EXPECT_EQ(0.0f, tip->GetFadeColor().w) << "the first frame is transparent";
    tip->Render(); // records the show time, 100
    struct {
        double t;
        float alpha;
    } steps[] = {{100.0, 0.0f}, {100.075, 0.5f}, {100.15, 1.0f}, {100.3, 1.0f}};
    for (auto& s : steps) {
        time->SetTime(s.t);
        tip->UpdateFade();
        EXPECT_NEAR(s.alpha, tip->GetFadeColor().w, 1e-5f) << "at " << s.t;
        EXPECT_EQ(1.0f, tip->GetFadeColor().x);
    }
    // The global colour is restored after drawing.
    gui->SetGlobalColor(vector4(0.5f, 0.5f, 0.5f, 1.0f));
    tip->Render();
    EXPECT_EQ(0.5f, gui->GetGlobalColor().x);
}

TEST_F(DialogTest, ATooltipThatIsNoTextLabelIsIgnoredAndSaidOnce)
{
    ks->New("xguiwindow", "/res/gui/Tooltip");
    gui->ShowToolTip("Feld", vector4(0, 0, 0, 1));
    gui->ShowToolTip("Feld", vector4(0, 0, 0, 1));
    EXPECT_TRUE(log.Has("'Tooltip' is a 'xguiwindow'")) << log.text;
}

//------------------------------------------------------------------------------
class ContextMenuTest : public DialogTest {
protected:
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
        EXPECT_RECT(0.0f, 0.03f * i, 0.01f, 0.03f * (i + 1), btn->GetRect());
    }
    EXPECT_EQ(-1, menu->GetSelectedIndex());
}

TEST_F(ContextMenuTest, ARightReleaseOverAnEntryChoosesItAndAnyRightReleaseCloses)
{
    skin->SetWindowBorder(vector4(0, 0, 0, 0));
    xGuiContextMenu* menu = OpenMenu(3, vector2(0.5f, 0.5f));
    const xGuiRect r = menu->GetEntryButton(1)->GetScreenSpaceRect();
    RightRelease(vector2((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(1, menu->GetSelectedIndex());
    EXPECT_EQ(1, ear->Count(menu, xGuiEvent::MenuEntrySelected));
    EXPECT_TRUE(menu->IsClosing());

    xGuiContextMenu* other = OpenMenu(3, vector2(0.2f, 0.2f));
    RightRelease(vector2(0.8f, 0.8f));
    EXPECT_EQ(-1, other->GetSelectedIndex());
    EXPECT_EQ(0, ear->Count(other, xGuiEvent::MenuEntrySelected));
    EXPECT_TRUE(other->IsClosing());

    // A menu without entries opens with no height.
    xGuiContextMenu* empty = OpenMenu(0, vector2(0.3f, 0.3f));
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
        ASSERT_TRUE(skin->AddBrush("tabbutton_n", "white", 0, 0, 100.5f, 40.5f, vector4(1, 1, 1, 1)));
        desk = static_cast<xGuiWindow*>(ks->New("xguiwindow", "/res/gui/root/desk"));
        desk->SetRect(xGuiRect(0, 0, 1, 1));
        desk->Show();
        root->SetFocusWindow(desk);
        tabs = static_cast<xGuiTabbedLayout*>(ks->New("xguitabbedlayout", "/res/gui/root/desk/tabs"));
        tabs->SetRect(xGuiRect(0.1f, 0.1f, 0.5f, 0.6f));
    }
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
    tabs->SetNumTabs(3);
    EXPECT_TRUE(ks->Lookup("/res/gui/root/desk/tabs/TabButton2") && ks->Lookup("/res/gui/root/desk/tabs/ChildForm2"));
    tabs->Show();
    tabs->SetRect(tabs->GetRect());
    for (int i = 0; i < 3; i++) {
        EXPECT_RECT(0.1f * i, 0.0f, 0.1f * (i + 1), 0.04f, tabs->GetTabButtonAt(i)->GetRect());
        EXPECT_NEAR(0.04f, tabs->GetChildLayoutAt(i)->GetRect().top, 1e-5f);
        EXPECT_NEAR(0.3f, tabs->GetChildLayoutAt(i)->GetMinSize().x, 1e-5f);
    }
    EXPECT_EQ("BFbfbf", Shown());

    gui->PutEvent(xGuiEvent(tabs->GetTabButtonAt(1), xGuiEvent::Action));
    EXPECT_EQ(1, tabs->GetActiveTab());
    EXPECT_EQ("bfBFbf", Shown());

    // Hidden, the tabs stay and can still be switched.
    tabs->Hide();
    EXPECT_EQ(0, tabs->GetNumAttachments());
    tabs->SetActiveTab(2);
    EXPECT_EQ("bfbfBF", Shown());

    // Fewer tabs: all six parts go, the active tab moves to the last one
    // and the next showing works.
    xGuiWidget* oldButton = tabs->GetTabButtonAt(0);
    tabs->SetNumTabs(2);
    EXPECT_FALSE(ks->Lookup("/res/gui/root/desk/tabs/TabButton2"));
    EXPECT_NE(oldButton, static_cast<xGuiWidget*>(ks->Lookup("/res/gui/root/desk/tabs/TabButton0")));
    EXPECT_EQ(1, tabs->GetActiveTab());
    tabs->Show();
    EXPECT_EQ("bfBF", Shown());
}

TEST_F(TabbedLayoutTest, ScriptLinesWithBadCountsOrIndicesFail)
{
    EXPECT_NE("", xtest::Call(tabs, "setnumtabs").I(0).Refuse());
    EXPECT_NE("", xtest::Call(tabs, "setnumtabs").I(1 << 30).Refuse());
    EXPECT_EQ(0, tabs->GetNumTabs());
    tabs->Show();
    EXPECT_TRUE(log.Has("shown without tabs"));
    tabs->Hide();
    xtest::Call(tabs, "setnumtabs").I(2).Run();
    ASSERT_EQ(2, tabs->GetNumTabs());
    for (const char* cmd : {"setactivetab", "gettabbuttonat", "getchildlayoutat"}) {
        SCOPED_TRACE(cmd);
        EXPECT_NE("", xtest::Call(tabs, cmd).I(2).Refuse());
        EXPECT_NE("", xtest::Call(tabs, cmd).I(-1).Refuse());
    }
    EXPECT_EQ(tabs->GetChildLayoutAt(1), xtest::Call(tabs, "getchildlayoutat").I(1).Run().Out()->GetO());
    EXPECT_EQ(0, tabs->GetActiveTab());
}
