//------------------------------------------------------------------------------
//  The form layout, client windows, check buttons with their groups and the
//  slider, without a display: rectangles after layouts, input given to the
//  root window as the GUI server routes it, the events posted.
//
//  The test skin measures round figures: the reference display is 1000 x
//  1000 pixels and a brush of n + 0.5 pixels is n / 1000 wide.
//------------------------------------------------------------------------------
#include "gui/guiear.h"
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "gui/xguibutton.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguicheckbuttongroup.h"
#include "gui/xguicheckbuttongroup2.h"
#include "gui/xguiclientwindow.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguislider2.h"
#include "support/xtestgui.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <string>
#include <vector>

namespace {

// The anonymous namespace keeps this Ear subclass local to this file, so its registration below
// names a class of this file's own.
class Ear : public GuiEar {};

} // namespace

// Registers Ear as a kernel class deriving from xguiwidget, so X_ADD_MODULE in SetUp can make it
// known as "ear" before Listen creates one.
X_IMPLEMENT_CLASS_NOCMDS(Ear, "xguiwidget");

// Every test in the file runs on this fixture: a kernel with a captured log, a GUI opened on the
// test skin, and an Ear collecting the events posted.
class GuiFormTest : public xtest::WithGui<KernelTest> {
protected:
    // Order matters: the kernel comes first, the log handler is set before the GUI opens so its
    // messages are captured, and the Ear class is added before Listen creates one.
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->SetLogHandler(&log);
        // Brushes are name, width, height in pixels, so "titlebar" is 0.04 tall and "button_n" 0.1
        // x 0.04. Border is left, top, right, bottom: the client window tests find the form 0.01
        // in from the left, 0.02 below the title and 0.03 in from the right.
        ASSERT_NO_FATAL_FAILURE(OpenGui(xtest::GuiSetup()
                    .Display(1000, 1000)
                    .Brushes({{"titlebar", 256, 40}, {"close_n", 20, 20}, {"size_n", 16, 16}, {"button_n", 100, 40},
                              {"wide_n", 150, 30}, {"arrowup_n", 30, 30}})
                    .Border(vector4(0.01f, 0.02f, 0.03f, 0.04f))
                    .Color(xGuiSkin::TitleTextColor, vector4(0.1f, 0.2f, 0.3f, 1.0f))
                    .Color(xGuiSkin::ButtonTextColor, vector4(0.4f, 0.5f, 0.6f, 1.0f))
                    .Clock(100.0)));
        X_ADD_MODULE(ks, Ear, "ear");
        // The time server's clock starts at 100.0, and the fade test sets it against that.
        time = ks->GetTimeServer();
        ear = Listen<Ear>("ear", "/res/ear");
    }
    // Teardown is SetUp reversed: the GUI closes, and the handler pointing at this fixture's log
    // is removed before the kernel goes down.
    void TearDown() override
    {
        CloseGui();
        ks->SetLogHandler(nullptr);
        KernelTest::TearDown();
    }
    // The static_cast is unchecked, so cls must name class T or one derived from it. The path
    // places the widget in the tree, and the default rectangle spans its whole parent.
    template <class T> T* Make(const char* cls, const char* path, xGuiRect r = {0, 0, 1, 1})
    {
        T* w = static_cast<T*>(ks->New(cls, path));
        w->SetRect(r);
        return w;
    }
    // A shown, focused window spanning the screen, for widgets to live in.
    xGuiWindow* Desk()
    {
        // Under /res/gui/root the window becomes a child of the root window, which routes input to
        // it once it has the focus.
        auto* w = Make<xGuiWindow>("xguiwindow", "/res/gui/root/desk");
        w->Show();
        root->SetFocusWindow(w);
        return w;
    }
    // The mouse to p (the GUI server's position and a move), then a press
    // (+1) or release (-1) there; a frame follows.
    void At(float x, float y, int press = 0)
    {
        const vector2 p(x, y);
        gui->SetMousePos(p);
        root->OnMouseMoved(p);
        root->OnFrame();
        if (press > 0) root->OnButtonDown(p);
        if (press < 0) root->OnButtonUp(p);
    }
    void Click(float x, float y)
    {
        At(x, y, +1);
        At(x, y, -1);
    }
    // Screen space, so the result can go straight into At even for parts nested inside sliders,
    // rows or windows.
    static vector2 Centre(xGuiWidget* w)
    {
        const xGuiRect r = w->GetScreenSpaceRect();
        return vector2((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    int Events(xGuiWidget* w, int type) const { return ear->Count(w, type); }

    xTimeServer* time = nullptr;
    Ear* ear = nullptr;
    xtest::CaptureLog log;
};

//------------------------------------------------------------------------------
//  Form layout

class FormLayoutTest : public GuiFormTest {
protected:
    // The desk spans the screen, so the form's rectangle is also its screen rectangle.
    void SetUp() override
    {
        GuiFormTest::SetUp();
        Desk();
        form = Make<xGuiFormLayout>("xguiformlayout", "/res/gui/root/desk/form");
    }
    // Children are made by path under the form, so each name may be used once per test; a second
    // call with the same name would address the same place.
    xGuiWidget* Child(const char* name, xGuiRect r = {0, 0, 1, 1})
    {
        return Make<xGuiWidget>("xguiwidget", (std::string("/res/gui/root/desk/form/") + name).c_str(), r);
    }
    // The script commands, as a script line gives them.
    int Form(xGuiWidget* w, const char* edge, float v)
    {
        return xtest::Call(form, "attachform").O(w).S(edge).F(v).Run().Out()->GetI();
    }
    int Pos(xGuiWidget* w, const char* edge, float v)
    {
        return xtest::Call(form, "attachpos").O(w).S(edge).F(v).Run().Out()->GetI();
    }
    int Beside(xGuiWidget* w, const char* edge, xGuiWidget* other, float v)
    {
        return xtest::Call(form, "attachwidget").O(w).S(edge).O(other).F(v).Run().Out()->GetI();
    }
    // The "setrect" script command takes left, right, top and bottom in that order, so the helper
    // reorders its arguments.
    void SetFormRect(float l, float t, float r, float b)
    {
        xtest::Call(form, "setrect").F(l).F(r).F(t).F(b).Run();
    }
    xGuiFormLayout* form = nullptr;
};

TEST_F(FormLayoutTest, FormAndPositionRecordsWithTheSizeLimits)
{
    xGuiWidget* a = Child("a");
    // Form records hold a distance from the form's own edge: with the form 0.5 wide, right 0.1
    // puts a's right edge at 0.4, and bottom 0.05 puts its bottom at 0.45.
    EXPECT_EQ(0, Form(a, "left", 0.1f));
    EXPECT_EQ(1, Form(a, "right", 0.1f));
    EXPECT_EQ(2, Form(a, "bottom", 0.05f));
    // Fixed size: the top record moves the bottom with it.
    xGuiWidget* fixed = Child("fixed");
    // Equal minimum and maximum fix the size at 0.1 x 0.05, so the top record at 0.02 also puts
    // the bottom at 0.07.
    fixed->SetMinSize(vector2(0.1f, 0.05f));
    fixed->SetMaxSize(vector2(0.1f, 0.05f));
    Form(fixed, "top", 0.02f);
    // Positions are fractions of the form's width (0.5 here).
    xGuiWidget* p = Child("p");
    Pos(p, "left", 0.25f);
    Pos(p, "right", 0.75f);
    // Attaching lays nothing out.
    EXPECT_RECT(0, 0, 1, 1, a->GetRect());

    // The form is 0.5 x 0.5, so p's positions 0.25 and 0.75 land at 0.125 and 0.375. Edges without
    // a record keep their old values, such as a's top at 0 and p's top and bottom at 0 and 1.
    SetFormRect(0.2f, 0.1f, 0.7f, 0.6f);
    EXPECT_RECT(0.2f, 0.1f, 0.7f, 0.6f, form->GetRect());
    EXPECT_RECT(0.1f, 0.0f, 0.4f, 0.45f, a->GetRect());
    EXPECT_RECT(0.0f, 0.02f, 1.0f, 0.07f, fixed->GetRect());
    EXPECT_RECT(0.125f, 0.0f, 0.375f, 1.0f, p->GetRect());

    // A right record that makes a fixed-size child too narrow moves its left.
    fixed->SetRect({0.0f, 0.0f, 0.1f, 0.05f});
    Form(fixed, "right", 0.0f);
    // The form is now 0.4 wide. fixed's right lands on 0.4 and its left is pulled to 0.3 to keep
    // the width of 0.1. p lands at 0.1 .. 0.3.
    SetFormRect(0.0f, 0.0f, 0.4f, 0.4f);
    EXPECT_RECT(0.3f, 0.02f, 0.4f, 0.07f, fixed->GetRect());
    EXPECT_RECT(0.1f, 0.0f, 0.3f, 1.0f, p->GetRect());
}

TEST_F(FormLayoutTest, CentresAreForPositionRecordsOnly)
{
    xGuiWidget* c = Child("c", {0.0f, 0.0f, 0.1f, 0.2f});
    xGuiWidget* other = Child("other", {0.0f, 0.5f, 0.2f, 0.6f});
    // With the form 1.0 x 0.8, c's centre goes to 0.5 across and 0.25 x 0.8 = 0.2 down. Its 0.1 x
    // 0.2 size is kept, giving 0.45 .. 0.55 and 0.1 .. 0.3.
    form->AttachPos(c, xGuiFormLayout::HCenter, 0.5f);
    form->AttachPos(c, xGuiFormLayout::VCenter, 0.25f);
    // In form and widget records the centres change nothing, not even by
    // the size limits.
    xGuiWidget* still = Child("still", {0.05f, 0.05f, 0.15f, 0.15f});
    still->SetMinSize(vector2(0.3f, 0.3f));
    form->AttachForm(still, xGuiFormLayout::HCenter, 0.3f);
    form->AttachWidget(still, xGuiFormLayout::VCenter, other, 0.1f);
    form->SetRect({0.0f, 0.0f, 1.0f, 0.8f});
    EXPECT_RECT(0.45f, 0.1f, 0.55f, 0.3f, c->GetRect());
    EXPECT_RECT(0.05f, 0.05f, 0.15f, 0.15f, still->GetRect());

    // The centre clamp keeps the centre: a child below its minimum width
    // grows to both sides.
    c->SetMinSize(vector2(0.3f, 0.0f));
    // Same centre 0.5, width raised to the 0.3 minimum: 0.35 .. 0.65.
    form->SetRect({0.0f, 0.0f, 1.0f, 0.8f});
    EXPECT_RECT(0.35f, 0.1f, 0.65f, 0.3f, c->GetRect());
}

TEST_F(FormLayoutTest, WidgetRecordsFollowTheOthersPlaceWhateverTheirOrder)
{
    // Both orders must give the same rectangles, so the widget record is added before and after
    // b's own records. Fresh names per pass keep the first pass's widgets, which still exist, out
    // of the way.
    for (bool widgetFirst : {true, false}) {
        SCOPED_TRACE(widgetFirst ? "widget record first" : "widget record last");
        form->ClearAttachments();
        xGuiWidget* b = Child(widgetFirst ? "b1" : "b2");
        xGuiWidget* a = Child(widgetFirst ? "a1" : "a2");
        if (widgetFirst) Beside(a, "top", b, 0.01f);
        Form(b, "top", 0.1f);
        Pos(b, "bottom", 0.6f);
        if (!widgetFirst) Beside(a, "top", b, 0.01f);
        SetFormRect(0.0f, 0.0f, 1.0f, 0.5f);
        // b's bottom is 0.6 of the 0.5 height, so 0.3. a's top is 0.01 below it, at 0.31.
        EXPECT_RECT(0.0f, 0.1f, 1.0f, 0.3f, b->GetRect());
        EXPECT_NEAR(0.31f, a->GetRect().top, 1e-6f);
    }
    // The other three edges face the other widget's opposite side.
    xGuiWidget* o = Child("o", {0.4f, 0.4f, 0.6f, 0.6f});
    xGuiWidget* l = Child("l"), *r = Child("r"), *above = Child("above");
    // o spans 0.4 .. 0.6 each way: l's left goes to o's right plus 0.02 = 0.62, r's right to o's
    // left minus 0.02 = 0.38, and above's bottom to o's top minus 0.02 = 0.38.
    Beside(l, "left", o, 0.02f);
    Beside(r, "right", o, 0.02f);
    Beside(above, "bottom", o, 0.02f);
    SetFormRect(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(0.62f, l->GetRect().left, 1e-6f);
    EXPECT_NEAR(0.38f, r->GetRect().right, 1e-6f);
    EXPECT_NEAR(0.38f, above->GetRect().bottom, 1e-6f);
}

TEST_F(FormLayoutTest, HiddenFormsStoreClearedFormsLeaveAlone)
{
    xGuiWidget* a = Child("a");
    Form(a, "left", 0.1f);
    // While hidden, setting the rectangle only stores it and lays nothing out; the explicit
    // UpdateLayout below applies the record all the same.
    form->Hide();
    SetFormRect(0.0f, 0.0f, 0.5f, 0.5f);
    EXPECT_RECT(0.0f, 0.0f, 0.5f, 0.5f, form->GetRect());
    EXPECT_RECT(0, 0, 1, 1, a->GetRect());
    // An explicit layout still places them.
    form->UpdateLayout(form->GetRect());
    EXPECT_NEAR(0.1f, a->GetRect().left, 1e-6f);

    form->Show();
    // With no records, a layout leaves a's rectangle exactly as set.
    form->ClearAttachments();
    EXPECT_EQ(0, form->GetNumAttachments());
    a->SetRect({0.2f, 0.2f, 0.3f, 0.3f});
    SetFormRect(0.0f, 0.0f, 0.8f, 0.8f);
    form->UpdateLayout(form->GetRect());
    EXPECT_RECT(0.2f, 0.2f, 0.3f, 0.3f, a->GetRect());
    // The indices start again from 0.
    EXPECT_EQ(0, Form(a, "left", 0.1f));
}

TEST_F(FormLayoutTest, ScriptLinesWithBadEdgesOrObjectsAttachNothing)
{
    xGuiWidget* a = Child("a");
    // A plain xroot, present in the kernel tree but not a widget, for the non-widget cases.
    xRoot* plain = ks->New("xroot", "/res/plain");
    struct Case {
        xRoot* widget;
        const char* edge;
        const char* message;
    } cases[] = {
        {a, "Top", "xGuiFormLayout: invalid Edge type string 'Top'"},
        {a, "hcenter", "invalid Edge type string 'hcenter'"},
        {a, "", "invalid Edge type string ''"},
        {plain, "top", "'plain' is no widget"},
        {nullptr, "top", "no widget given"},
    };
    // Edge strings are case sensitive, the centres are refused by script even though AttachPos
    // accepts them from C++, and both attachform and attachpos are tried per case. No case may add
    // a record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        EXPECT_NE(std::string::npos,
                  xtest::Call(form, "attachform").O(c.widget).S(c.edge).F(0.1f).Refuse().find(c.message));
        EXPECT_NE(std::string::npos, xtest::Call(form, "attachpos").O(c.widget).S(c.edge).F(0.1f).Refuse().find(c.message));
    }
    EXPECT_NE(std::string::npos,
              xtest::Call(form, "attachwidget").O(a).S("top").O(plain).F(0.1f).Refuse().find("'plain' is no widget"));
    EXPECT_EQ(0, form->GetNumAttachments());
}

TEST_F(FormLayoutTest, RecordsOfReleasedWidgetsAreSkipped)
{
    xGuiWidget* a = Child("a");
    xGuiWidget* gone = Child("gone");
    xGuiWidget* b = Child("b");
    // gone has a record of its own and is the reference of a's left record; after its release both
    // records are skipped, so a's left stays 0 while its top record still applies.
    Form(gone, "left", 0.2f);
    Beside(a, "left", gone, 0.1f);
    Form(a, "top", 0.05f);
    const int last = Form(b, "left", 0.3f);
    gone->Release();
    SetFormRect(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_RECT(0.0f, 0.05f, 1.0f, 1.0f, a->GetRect());
    EXPECT_NEAR(0.3f, b->GetRect().left, 1e-6f);
    // The records keep their places: later indices stay valid.
    EXPECT_EQ(last + 1, form->GetNumAttachments());
    // A second layout walks the same records, dead ones included, and must still pass.
    SetFormRect(0.0f, 0.0f, 1.0f, 1.0f);
}

//------------------------------------------------------------------------------
//  Client window

class ClientWindowTest : public GuiFormTest {
protected:
    // NewWindow with false leaves the window unshown, so Open shows it, lays it out and gives it
    // the focus itself. Flags default to all the parts the tests below expect (title bar, close
    // and size buttons).
    xGuiClientWindow* Open(int flags = 15)
    {
        auto* w = static_cast<xGuiClientWindow*>(gui->NewWindow("xguiclientwindow", false));
        w->SetWindowFlags(flags);
        w->Show();
        w->UpdateLayout(w->GetRect());
        root->SetFocusWindow(w);
        return w;
    }
};

TEST_F(ClientWindowTest, PartsAreBuiltAndPlacedFromTheSkin)
{
    xGuiClientWindow* w = Open();
    EXPECT_FLOAT_EQ(0.04f, w->GetTitleHeight());
    // The window's minimum size, which the resize test runs into when shrinking to 0.2 x 0.08.
    EXPECT_NEAR(0.2f, w->GetMinSize().x, 1e-6f);
    EXPECT_NEAR(0.08f, w->GetMinSize().y, 1e-6f);
    xGuiTextButton* bar = w->GetTitleBar();
    ASSERT_TRUE(bar && w->GetCloseButton() && w->GetSizeButton() && w->GetFormLayout());
    EXPECT_EQ(bar, ks->Lookup((w->GetFullName() + "/TitleBar").Get()));
    EXPECT_EQ(w->GetFormLayout(), ks->Lookup((w->GetFullName() + "/Layout").Get()));
    EXPECT_STREQ("NoTitle", bar->GetText());
    EXPECT_STREQ("titlebar", bar->GetPressedBrush());
    EXPECT_FLOAT_EQ(0.1f, bar->GetColor().x);
    EXPECT_EQ(0.0f, bar->GetPressedOffset().y);
    EXPECT_TRUE(bar->IsSticky());
    EXPECT_TRUE(w->GetSizeButton()->IsSticky());
    EXPECT_STREQ("close_h", w->GetCloseButton()->GetHighlightBrush());

    // The window is 0.5 x 0.5.
    EXPECT_RECT(0.0f, 0.0f, 0.5f, 0.04f, bar->GetRect());
    EXPECT_RECT(0.475f, 0.01f, 0.495f, 0.03f, w->GetCloseButton()->GetRect());
    EXPECT_RECT(0.484f, 0.484f, 0.5f, 0.5f, w->GetSizeButton()->GetRect());
    EXPECT_RECT(0.01f, 0.06f, 0.47f, 0.444f, w->GetFormLayout()->GetRect());

    // A window's own border wins over the skin's.
    w->SetClientBorder(vector4(0, 0, 0, 0));
    // Setting the same rectangle again re-places the parts; with a zero border the form spans 0 ..
    // 0.5 and runs from the title down to the size button's top at 0.484.
    w->SetRect(w->GetRect());
    EXPECT_RECT(0.0f, 0.04f, 0.5f, 0.484f, w->GetFormLayout()->GetRect());
}

TEST_F(ClientWindowTest, WithoutFlagsTheFormStartsAtTheTopBorder)
{
    xGuiClientWindow* w = Open(0);
    EXPECT_FALSE(w->GetTitleBar() || w->GetCloseButton() || w->GetSizeButton());
    // The title height is still reported, but with no title bar the form starts at the top border
    // 0.02 and, with no size button, ends 0.04 above the bottom at 0.46.
    EXPECT_FLOAT_EQ(0.04f, w->GetTitleHeight());
    EXPECT_RECT(0.01f, 0.02f, 0.47f, 0.46f, w->GetFormLayout()->GetRect());
}

TEST_F(ClientWindowTest, ShownWithoutContentItsPartsStayInsideIt)
{
    // Shown straight away (a script's window, or one that closes itself at
    // once for want of its content), nobody calls UpdateLayout: the parts
    // must still be placed for the window's rectangle, not left at their
    // default size across the screen.
    auto* bare = static_cast<xGuiClientWindow*>(gui->NewWindow("xguiclientwindow", true));
    // The same placement Open gets after its explicit UpdateLayout.
    EXPECT_RECT(0.0f, 0.0f, 0.5f, 0.04f, bare->GetTitleBar()->GetRect());
    EXPECT_RECT(0.475f, 0.01f, 0.495f, 0.03f, bare->GetCloseButton()->GetRect());
    EXPECT_RECT(0.484f, 0.484f, 0.5f, 0.5f, bare->GetSizeButton()->GetRect());
    EXPECT_RECT(0.01f, 0.06f, 0.47f, 0.444f, bare->GetFormLayout()->GetRect());

    // A rectangle set before showing is the one laid out, and closing at
    // once leaves the parts where they are for the fade-out.
    auto* sized = static_cast<xGuiClientWindow*>(gui->NewWindow("xguiclientwindow", false));
    sized->SetWindowFlags(xGuiClientWindow::TitleBar | xGuiClientWindow::Movable);
    sized->SetClientBorder(vector4(0, 0, 0, 0));
    sized->SetRect({0.2f, 0.2f, 0.5f, 0.4f});
    sized->Show();
    sized->Close();
    // For the 0.3 x 0.2 window with zero border and no size button, the form runs from the title
    // at 0.04 to the bottom at 0.2.
    EXPECT_RECT(0.0f, 0.0f, 0.3f, 0.04f, sized->GetTitleBar()->GetRect());
    EXPECT_RECT(0.0f, 0.04f, 0.3f, 0.2f, sized->GetFormLayout()->GetRect());
}

TEST_F(ClientWindowTest, TitleBarDragStaysOnScreen)
{
    xGuiClientWindow* w = Open();
    // The title bar of the window at 0.1 .. 0.6 covers 0.1 .. 0.14 on screen, so the press at 0.12
    // lands on it. Moving (-0.05, +0.05) shifts the window to 0.05 .. 0.55 and 0.15 .. 0.65.
    At(0.3f, 0.12f, +1);
    EXPECT_TRUE(w->IsMoving());
    At(0.25f, 0.17f);
    EXPECT_RECT(0.05f, 0.15f, 0.55f, 0.65f, w->GetRect());
    // Past the left and the bottom edge: the window stops there, its size
    // kept.
    At(0.1f, 0.6f);
    EXPECT_RECT(0.0f, 0.5f, 0.5f, 1.0f, w->GetRect());
    At(0.9f, 0.0f);
    EXPECT_RECT(0.5f, 0.0f, 1.0f, 0.5f, w->GetRect());
    // The parts went along.
    EXPECT_RECT(0.01f, 0.06f, 0.47f, 0.444f, w->GetFormLayout()->GetRect());
    // After the release, moves no longer carry the window.
    At(0.9f, 0.0f, -1);
    EXPECT_FALSE(w->IsMoving());
    At(0.5f, 0.5f);
    EXPECT_RECT(0.5f, 0.0f, 1.0f, 0.5f, w->GetRect());

    // Not movable: a press on the title bar does nothing.
    xtest::Call(w, "setmovable").B(false).Run();
    // The window is now at 0.5 .. 1.0, 0 .. 0.5, so 0.7, 0.02 lies on its title bar.
    At(0.7f, 0.02f, +1);
    EXPECT_FALSE(w->IsMoving());
}

TEST_F(ClientWindowTest, ResizeKeepsTheMinimumAndCutsAtTheScreenEdge)
{
    xGuiClientWindow* w = Open();
    // The size button of the window at 0.1 .. 0.6 covers 0.584 .. 0.6 on screen. A move of (+0.1,
    // +0.05) gives a 0.6 x 0.55 window whose form ends at 0.6 - 0.03 = 0.57 and 0.55 - 0.056 =
    // 0.494.
    At(0.592f, 0.592f, +1);
    ASSERT_TRUE(w->IsResizing());
    At(0.692f, 0.642f);
    EXPECT_RECT(0.1f, 0.1f, 0.7f, 0.65f, w->GetRect());
    EXPECT_RECT(0.01f, 0.06f, 0.57f, 0.494f, w->GetFormLayout()->GetRect());
    // Pulling far inward stops at the 0.2 x 0.08 minimum, giving 0.3 and 0.18. Pulling past the
    // screen stops the corner at 1.0.
    At(0.15f, 0.12f);
    EXPECT_RECT(0.1f, 0.1f, 0.3f, 0.18f, w->GetRect());
    At(1.5f, 1.5f);
    EXPECT_RECT(0.1f, 0.1f, 1.0f, 1.0f, w->GetRect());
    At(1.5f, 1.5f, -1);
    EXPECT_FALSE(w->IsResizing());

    // Near the right edge the cut wins over the minimum.
    w->SetRect({0.9f, 0.1f, 0.95f, 0.3f});
    // The size button now covers 0.934 .. 0.95 and 0.284 .. 0.3. Moving to 0.5, 0.5 asks for a
    // right edge of 0.508, below the minimum width that would reach 1.1. The screen edge cuts it
    // at 1.0, while the bottom follows to 0.508.
    At(0.942f, 0.292f, +1);
    ASSERT_TRUE(w->IsResizing());
    At(0.5f, 0.5f);
    EXPECT_RECT(0.9f, 0.1f, 1.0f, 0.508f, w->GetRect());
    At(0.5f, 0.5f, -1);
}

TEST_F(ClientWindowTest, SizeButtonLeftAfterResizingWasSwitchedOffDoesNothing)
{
    xGuiClientWindow* w = Open();
    // The size button built at showing remains, but presses on it start no resize.
    xtest::Call(w, "setresizable").B(false).Run();
    ASSERT_TRUE(w->GetSizeButton());
    At(0.592f, 0.592f, +1);
    EXPECT_FALSE(w->IsResizing());
    At(0.8f, 0.8f);
    At(0.8f, 0.8f, -1);
    // The rectangle Open gives every new window, unchanged by the press and move.
    EXPECT_RECT(0.1f, 0.1f, 0.6f, 0.6f, w->GetRect());
    // The next showing has no size button.
    w->Hide();
    w->Show();
    EXPECT_FALSE(w->GetSizeButton());
}

TEST_F(ClientWindowTest, CloseButtonDismissesAfterTheFade)
{
    xGuiClientWindow* w = Open();
    const vector2 c = Centre(w->GetCloseButton());
    // Clicking starts the closing fade. With the clock starting at 100, the window is not yet
    // dismissed at 0.19 s and is dismissed at 0.21 s; the GUI server's Trigger then removes it
    // from the tree.
    Click(c.x, c.y);
    EXPECT_TRUE(w->IsClosing());
    time->SetTime(100.19);
    root->OnFrame();
    EXPECT_FALSE(w->IsDismissed());
    time->SetTime(100.21);
    root->OnFrame();
    EXPECT_TRUE(w->IsDismissed());
    gui->Trigger();
    EXPECT_EQ(nullptr, ks->Lookup("/res/gui/root/window0"));
}

TEST_F(ClientWindowTest, ShowingAgainBuildsNewPartsAndTheTitleFollows)
{
    xGuiClientWindow* w = Open();
    xtest::Call(w, "settitle").S("Erste").Run();
    EXPECT_STREQ("Erste", w->GetTitleBar()->GetText());
    // xRefs are kept to see whether the old parts are released on hiding, and a content widget is
    // placed in the form to see that it goes with them.
    xRef<xGuiTextButton> oldBar(w->GetTitleBar());
    xRef<xGuiFormLayout> oldForm(w->GetFormLayout());
    ks->New("xguiwidget", (w->GetFullName() + "/Layout/content").Get());
    w->Hide();
    EXPECT_FALSE(oldBar.isvalid() || oldForm.isvalid());
    EXPECT_EQ(nullptr, ks->Lookup((w->GetFullName() + "/Layout/content").Get()));
    // Hidden, only the stored title changes.
    w->SetTitle("Zweite");
    // The script getter reads back the title stored while hidden, before any title bar exists to
    // carry it.
    EXPECT_STREQ("Zweite", xtest::Call(w, "gettitle").Run().Out()->GetS());
    w->Show();
    ASSERT_TRUE(w->GetTitleBar());
    EXPECT_STREQ("TitleBar", w->GetTitleBar()->GetName());
    EXPECT_STREQ("Zweite", w->GetTitleBar()->GetText());
    EXPECT_EQ(nullptr, ks->Lookup((w->GetFullName() + "/Layout/content").Get()));
}

TEST_F(ClientWindowTest, WithoutASkinTheWindowShowsBareLoggingOnce)
{
    // Without a skin, both windows still show, bare, with the "window" brush and no children.
    // Reshowing b adds no parts either.
    gui->SetSkin(nullptr);
    xGuiClientWindow* a = Open();
    xGuiClientWindow* b = Open();
    EXPECT_TRUE(a->IsShown());
    EXPECT_STREQ("window", a->GetDefaultBrush());
    EXPECT_EQ(nullptr, a->GetHead());
    b->SetRect({0.2f, 0.2f, 0.4f, 0.4f});
    b->Hide();
    b->Show();
    EXPECT_EQ(nullptr, b->GetHead());
    size_t n = 0;
    // Counts every occurrence of the message; advancing past each hit finds the next. The check
    // demands at most one for all showings.
    for (size_t at = 0; (at = log.text.find("no current skin", at)) != std::string::npos; at++) n++;
    EXPECT_GE(1u, n);
}

//------------------------------------------------------------------------------
//  Check buttons and groups

TEST_F(GuiFormTest, CheckButtonTogglesOnPressesWhileHighlighted)
{
    Desk();
    // The button spans 0.1 .. 0.2 on the desk, which spans the screen, so 0.15, 0.15 is its
    // middle.
    auto* b = Make<xGuiCheckButton>("xguicheckbutton", "/res/gui/root/desk/b", {0.1f, 0.1f, 0.2f, 0.2f});
    // No mouse move yet: no highlight, a press does nothing.
    EXPECT_FALSE(b->OnButtonDown(vector2(0.15f, 0.15f)));
    EXPECT_FALSE(b->GetState());
    At(0.15f, 0.15f, +1);
    EXPECT_TRUE(b->GetState());
    // Action comes before ButtonDown.
    std::vector<int> own;
    for (auto& e : ear->events) {
        if (e.first == b) own.push_back(e.second);
    }
    EXPECT_EQ((std::vector<int>{xGuiEvent::Action, xGuiEvent::ButtonDown}), own);
    At(0.15f, 0.15f, -1);
    // A second press switches it off again, posting a second Action. Setting the state by script
    // posts none.
    At(0.15f, 0.15f, +1);
    EXPECT_FALSE(b->GetState());
    EXPECT_EQ(2, Events(b, xGuiEvent::Action));
    EXPECT_FALSE(xtest::Call(b, "getstate").Run().Out()->GetB());
    xtest::Call(b, "setstate").B(true).Run();
    EXPECT_TRUE(b->GetState());
    EXPECT_EQ(2, Events(b, xGuiEvent::Action));

    // Under a modal box of another window the move does not highlight it,
    // and the press does nothing.
    auto* box = Make<xGuiWindow>("xguiwindow", "/res/gui/root/box", {0.6f, 0.6f, 0.9f, 0.9f});
    box->SetModal(true);
    box->Show();
    root->SetFocusWindow(box);
    b->OnMouseMoved(vector2(0.15f, 0.15f));
    EXPECT_FALSE(b->IsHighlighted());
    EXPECT_FALSE(b->OnButtonDown(vector2(0.15f, 0.15f)));
    EXPECT_TRUE(b->GetState());
}

TEST_F(GuiFormTest, RadioGroupSwitchesOnlyTheClickedChild)
{
    Desk();
    auto* group = Make<xGuiCheckButtonGroup>("xguicheckbuttongroup", "/res/gui/root/desk/g", {0.1f, 0.1f, 0.5f, 0.2f});
    xGuiCheckButton* b[3];
    for (int i = 0; i < 3; i++) {
        const std::string path = "/res/gui/root/desk/g/b" + std::to_string(i);
        // Children are placed relative to the group at 0.1 .. 0.5, so b1 covers 0.2 .. 0.28 on
        // screen and the press at 0.25 hits it. The rightmost child ends at 0.38.
        b[i] = Make<xGuiCheckButton>("xguicheckbutton", path.c_str(), {0.1f * i, 0.0f, 0.1f * i + 0.08f, 0.1f});
    }
    // Read before any child is on, the index is -1.
    EXPECT_EQ(-1, xtest::Call(group, "getonbuttonindex").Run().Out()->GetI());
    // Two children on at once show that the click leaves only the clicked one on.
    b[0]->SetState(true);
    b[2]->SetState(true);
    At(0.25f, 0.15f, +1);
    EXPECT_FALSE(b[0]->GetState());
    EXPECT_TRUE(b[1]->GetState());
    EXPECT_FALSE(b[2]->GetState());
    // The child's action, then the group's; the child's own press does
    // not run.
    std::vector<std::pair<xGuiWidget*, int>> actions;
    for (auto& e : ear->events) {
        if (e.second == xGuiEvent::Action) actions.push_back(e);
    }
    EXPECT_EQ((std::vector<std::pair<xGuiWidget*, int>>{{b[1], xGuiEvent::Action}, {group, xGuiEvent::Action}}),
              actions);
    EXPECT_EQ(0, Events(b[1], xGuiEvent::ButtonDown));
    EXPECT_EQ(1, group->GetOnButtonIndex());
    // A press beside every child is not the group's.
    At(0.45f, 0.15f, +1);
    EXPECT_EQ(1, group->GetOnButtonIndex());

    xtest::Call(group, "setonbuttonindex").I(2).Run();
    EXPECT_EQ(2, group->GetOnButtonIndex());
    // Valid indices are 0 .. 2 for three children; both out-of-range values are refused with the
    // index left at 2.
    for (int bad : {3, -1}) {
        EXPECT_NE(std::string::npos, xtest::Call(group, "setonbuttonindex").I(bad).Refuse().find(
                                         "xGuiCheckButtonGroup: invalid check button index " + std::to_string(bad)));
        EXPECT_EQ(2, group->GetOnButtonIndex());
    }
}

class OptionRowTest : public GuiFormTest {
protected:
    void SetUp() override
    {
        GuiFormTest::SetUp();
        Desk();
        row = Make<xGuiCheckButtonGroup2>("xguicheckbuttongroup2", "/res/gui/root/desk/row");
        // Options are added while hidden; buttons are only built when the row is shown.
        row->Hide();
        for (const char* o : {"low", "medium", "high"}) row->AddOption(o);
        // The command carries the word "forbidden", so a search of the log tells whether a click
        // ran it.
        row->SetCommand("error forbidden");
    }
    void ShowRow()
    {
        // Shown first, then given a rectangle 0.31 wide and 0.04 high.
        row->Show();
        row->SetRect({0.1f, 0.2f, 0.41f, 0.24f});
    }
    xGuiCheckButtonGroup2* row = nullptr;
};

TEST_F(OptionRowTest, ButtonsStandInARowOfTheBrushSize)
{
    // Two tooltips for three options: the third button's is empty.
    row->AddTooltip("a");
    row->AddTooltip("b");
    ShowRow();
    // Each button takes the 100 x 40 "button_n" size, 0.1 x 0.04, with a 0.005 gap between, so the
    // lefts are 0, 0.105 and 0.21 and the minimum width is 3 x 0.1 + 2 x 0.005 = 0.31.
    EXPECT_NEAR(0.31f, row->GetMinSize().x, 1e-6f);
    EXPECT_NEAR(0.04f, row->GetMaxSize().y, 1e-6f);
    ASSERT_EQ(3, row->GetNumButtons());
    const float lefts[3] = {0.0f, 0.105f, 0.21f};
    for (int i = 0; i < 3; i++) {
        xGuiCheckButton* b = row->GetButton(i);
        SCOPED_TRACE(b->GetText());
        EXPECT_EQ(("Button" + std::to_string(i)), b->GetName());
        EXPECT_RECT(lefts[i], 0.0f, lefts[i] + 0.1f, 0.04f, b->GetRect());
        EXPECT_STREQ("GuiSmall", b->GetFont());
        EXPECT_STREQ("button_p", b->GetPressedBrush());
        EXPECT_FLOAT_EQ(0.4f, b->GetColor().x);
        EXPECT_TRUE(b->IsGroupControlled());
        EXPECT_EQ(0 == i, b->GetState());
    }
    EXPECT_STREQ("b", row->GetButton(1)->GetTooltip());
    EXPECT_STREQ("", row->GetButton(2)->GetTooltip());

    // The test calls UpdateButtons after setting the index before it checks the states.
    row->SetOnButtonIndex(2);
    row->UpdateButtons();
    EXPECT_FALSE(row->GetButton(0)->GetState() || row->GetButton(1)->GetState());
    EXPECT_TRUE(row->GetButton(2)->GetState());
}

TEST_F(OptionRowTest, ClickingAnOptionMakesItCurrentAndPostsOneAction)
{
    ShowRow();
    // Centre of the third button in screen space: the row's left 0.1 plus 0.21 .. 0.31.
    const vector2 third = Centre(row->GetButton(2));
    At(third.x, third.y, +1);
    EXPECT_EQ(2, row->GetOnButtonIndex());
    EXPECT_TRUE(row->GetButton(2)->GetState());
    EXPECT_FALSE(row->GetButton(0)->GetState());
    // One Action from the row, and the row's command is not run, as the log shows.
    EXPECT_EQ(1, Events(row, xGuiEvent::Action));
    EXPECT_FALSE(log.Has("forbidden"));
    // Only the button under the mouse is highlighted.
    EXPECT_TRUE(row->GetButton(2)->IsHighlighted());
    EXPECT_FALSE(row->GetButton(1)->IsHighlighted());
    // The current one again: it stays on, the row still tells.
    At(third.x, third.y, -1);
    // Pressing the current option again keeps it on and still posts an Action, the second.
    At(third.x, third.y, +1);
    EXPECT_TRUE(row->GetButton(2)->GetState());
    EXPECT_EQ(2, Events(row, xGuiEvent::Action));

    // Shown again, the positions are still the options'.
    row->Hide();
    ShowRow();
    ASSERT_EQ(3, row->GetNumButtons());
    const vector2 first = Centre(row->GetButton(0));
    // After hiding and showing again, the first button still stands for option 0.
    At(first.x, first.y, +1);
    EXPECT_EQ(0, row->GetOnButtonIndex());
    EXPECT_EQ(3, Events(row, xGuiEvent::Action));
}

TEST_F(OptionRowTest, StoredIndexOutsideTheOptionsIsClamped)
{
    // Index 7 of three options is clamped to the last, 2, with a log message; -3 is clamped to 0.
    row->SetOnButtonIndex(7);
    ShowRow();
    EXPECT_EQ(2, row->GetOnButtonIndex());
    EXPECT_TRUE(row->GetButton(2)->GetState());
    EXPECT_TRUE(log.Has("option 7 does not exist"));
    row->SetOnButtonIndex(-3);
    row->UpdateButtons();
    EXPECT_EQ(0, row->GetOnButtonIndex());
    EXPECT_TRUE(row->GetButton(0)->GetState());
}

TEST_F(OptionRowTest, ShowingWithoutOptionsOrSkinFailsTheScriptLine)
{
    auto* empty = Make<xGuiCheckButtonGroup2>("xguicheckbuttongroup2", "/res/gui/root/desk/empty");
    empty->Hide();
    // Showing a row without options is refused and leaves it hidden.
    EXPECT_NE(std::string::npos, xtest::Call(empty, "show").Refuse().find("no options"));
    EXPECT_FALSE(empty->IsShown());
    // A window holding such a row is refused as well.
    auto* win = Make<xGuiWindow>("xguiwindow", "/res/gui/root/win");
    auto* inner = Make<xGuiCheckButtonGroup2>("xguicheckbuttongroup2", "/res/gui/root/win/row");
    (void)inner;
    // Showing the window refuses the whole window because of the row inside it.
    EXPECT_NE(std::string::npos, xtest::Call(win, "show").Refuse().find("no options"));
    gui->SetSkin(nullptr);
    EXPECT_NE(std::string::npos, xtest::Call(row, "show").Refuse().find("no current skin"));
    // Refused for lack of a skin, the row has no buttons built.
    EXPECT_EQ(0, row->GetNumButtons());
}

//------------------------------------------------------------------------------
//  Slider

class SliderTest : public GuiFormTest {
protected:
    void SetUp() override
    {
        GuiFormTest::SetUp();
        Desk();
        // The slider is 0.03 wide and 0.5 tall, vertical by default. It is hidden until each test
        // sets its sizes, and the events are cleared so counts start here.
        slider = Make<xGuiSlider2>("xguislider2", "/res/gui/root/desk/s", {0.1f, 0.1f, 0.13f, 0.6f});
        slider->Hide();
        ear->events.clear();
    }
    // Shown with its first frame run.
    void ShowSlider(float overall, float visible, float value)
    {
        slider->SetOverallSize(overall);
        slider->SetVisibleSize(visible);
        slider->SetCurValue(value);
        slider->Show();
        root->OnFrame();
    }
    int Changes() const { return Events(slider, xGuiEvent::SliderChanged); }
    xGuiSlider2* slider = nullptr;
};

TEST_F(SliderTest, PartsAndKnobOfAVerticalSlider)
{
    EXPECT_EQ(10.0f, slider->GetOverallSize());
    EXPECT_EQ(1.0f, slider->GetVisibleSize());
    EXPECT_EQ(0.0f, slider->GetCurValue());
    EXPECT_TRUE(slider->IsLayoutPending());
    EXPECT_FALSE(slider->IsA("xguiformlayout"));
    xClass* cl = ks->FindClass("xguislider2");
    EXPECT_TRUE(cl->IsA(ks->FindClass("xguiwidget")));
    EXPECT_EQ(nullptr, cl->FindCmdByName("attachform"));

    // The 30-pixel arrows are 0.03 each, leaving a 0.44 track from 0.03 to 0.47. The knob takes
    // visible / overall = 2/10 of it, 0.088, and starts 4/10 along, at 0.03 + 0.176 = 0.206.
    ShowSlider(10.0f, 2.0f, 4.0f);
    EXPECT_FALSE(slider->IsLayoutPending());
    EXPECT_STREQ("sliderbg", slider->GetDefaultBrush());
    EXPECT_NEAR(0.03f, slider->GetArrowSize().y, 1e-6f);
    EXPECT_RECT(0.0f, 0.0f, 0.03f, 0.03f, slider->GetNegButton()->GetRect());
    EXPECT_RECT(0.0f, 0.47f, 0.03f, 0.5f, slider->GetPosButton()->GetRect());
    EXPECT_STREQ("arrowdown_p", slider->GetPosButton()->GetPressedBrush());
    EXPECT_STREQ("sliderknobvert_n", slider->GetKnob()->GetDefaultBrush());
    EXPECT_STREQ("", slider->GetNegArea()->GetDefaultBrush());
    // a = 0.06, track 0.88: 0.412 .. 0.588 of the height.
    EXPECT_RECT(0.0f, 0.206f, 0.03f, 0.294f, slider->GetKnob()->GetRect());
    EXPECT_RECT(0.0f, 0.03f, 0.03f, 0.206f, slider->GetNegArea()->GetRect());
    EXPECT_RECT(0.0f, 0.294f, 0.03f, 0.47f, slider->GetPosArea()->GetRect());
    EXPECT_EQ(1, Changes());

    // Hidden, the parts go; shown again, new ones.
    xRef<xGuiButton> oldKnob(slider->GetKnob());
    slider->Hide();
    EXPECT_FALSE(oldKnob.isvalid());
    EXPECT_EQ(nullptr, slider->GetHead());
    EXPECT_EQ(0, slider->GetNumAttachments());
    slider->Show();
    EXPECT_STREQ("Knob", slider->GetKnob()->GetName());

    // A script cannot show one without a GUI server to measure it.
    slider->Hide();
    // The GUI server is released and the fixture's pointer cleared, so "show" has no server to
    // measure the slider and is refused.
    gui->Release();
    gui = nullptr;
    EXPECT_NE(std::string::npos, xtest::Call(slider, "show").Refuse().find("no GUI server"));
}

TEST_F(SliderTest, HorizontalSliderMeasuresItsArrowsByTheUpArrow)
{
    // Now 0.5 wide and 0.03 tall. The arrows measure 0.03 from the 30 x 30 "arrowup_n" brush, so
    // the minimum width is two arrows, 0.06, and the knob takes the same 0.206 .. 0.294 along the
    // width.
    slider->SetRect({0.1f, 0.1f, 0.6f, 0.13f});
    slider->SetHorizontal(true);
    ShowSlider(10.0f, 2.0f, 4.0f);
    EXPECT_RECT(0.0f, 0.0f, 0.03f, 0.03f, slider->GetNegButton()->GetRect());
    EXPECT_RECT(0.47f, 0.0f, 0.5f, 0.03f, slider->GetPosButton()->GetRect());
    EXPECT_RECT(0.206f, 0.0f, 0.294f, 0.03f, slider->GetKnob()->GetRect());
    EXPECT_STREQ("arrowleft_n", slider->GetNegButton()->GetDefaultBrush());
    EXPECT_NEAR(0.06f, slider->GetMinSize().x, 1e-6f);
}

TEST_F(SliderTest, TheValueIsPulledBackSoThatTheKnobFits)
{
    struct Case {
        // The largest value is overall minus visible: 9 is pulled back to 8, putting the knob at
        // 0.03 + 0.8 x 0.44 = 0.382. With visible equal to overall the knob fills the track. A
        // negative value is kept, with the knob drawn at the track's start.
        float overall, visible, value, after, knobTop, knobBottom;
    } cases[] = {
        {10.0f, 2.0f, 9.0f, 8.0f, 0.382f, 0.47f},
        {10.0f, 10.0f, 0.0f, 0.0f, 0.03f, 0.47f},
        {10.0f, 2.0f, -3.0f, -3.0f, 0.03f, 0.118f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        slider->Hide();
        ShowSlider(c.overall, c.visible, c.value);
        EXPECT_NEAR(c.after, slider->GetCurValue(), 1e-5f);
        EXPECT_NEAR(c.knobTop, slider->GetKnob()->GetRect().top, 1e-5f);
        EXPECT_NEAR(c.knobBottom, slider->GetKnob()->GetRect().bottom, 1e-5f);
    }
    // The knob fills the track: stepping up leaves the value at 0.
    slider->Hide();
    ShowSlider(10.0f, 10.0f, 0.0f);
    slider->Increment(1.0f);
    EXPECT_EQ(0.0f, slider->GetCurValue());
}

TEST_F(SliderTest, ArrowsStepOnTheClickAndAreasPageOnThePress)
{
    // The positive arrow steps on release, not on press: 7.5 + 1 is pulled back to the largest
    // value 8, and the negative arrow then steps back to 7.
    ShowSlider(10.0f, 2.0f, 7.5f);
    const vector2 pos = Centre(slider->GetPosButton());
    At(pos.x, pos.y, +1);
    EXPECT_EQ(7.5f, slider->GetCurValue());
    At(pos.x, pos.y, -1);
    EXPECT_EQ(8.0f, slider->GetCurValue());
    const vector2 neg = Centre(slider->GetNegButton());
    Click(neg.x, neg.y);
    EXPECT_EQ(7.0f, slider->GetCurValue());

    slider->SetCurValue(3.0f);
    root->OnFrame();
    const int before = Changes();
    // The areas page by the visible size on the press: 3 to 1, then 1 to 0, where the lower bound
    // stops it, each posting a change. The positive area then goes from 0 to 2.
    for (float expected : {1.0f, 0.0f}) {
        const vector2 area = Centre(slider->GetNegArea());
        At(area.x, area.y, +1);
        EXPECT_EQ(expected, slider->GetCurValue());
        At(area.x, area.y, -1);
    }
    EXPECT_EQ(before + 2, Changes());
    const vector2 area = Centre(slider->GetPosArea());
    At(area.x, area.y, +1);
    EXPECT_EQ(2.0f, slider->GetCurValue());
}

TEST_F(SliderTest, DraggingFollowsTheTrackAndARightPressPutsItBack)
{
    ShowSlider(10.0f, 2.0f, 4.0f);
    const vector2 k = Centre(slider->GetKnob());
    At(k.x, k.y, +1);
    ASSERT_TRUE(slider->IsDragging());
    // The track is 0.5 - 2 x 0.03 = 0.44 long: a quarter of it is 2.5.
    At(k.x, k.y + 0.11f);
    EXPECT_NEAR(6.5f, slider->GetCurValue(), 1e-5f);
    // The whole track adds the whole range, then the end clamps.
    At(k.x, k.y + 0.44f);
    EXPECT_NEAR(8.0f, slider->GetCurValue(), 1e-5f);
    At(k.x, k.y - 0.44f);
    EXPECT_NEAR(0.0f, slider->GetCurValue(), 1e-5f);
    At(k.x, k.y + 0.088f);
    EXPECT_NEAR(6.0f, slider->GetCurValue(), 1e-5f);
    // A right press anywhere cancels the drag.
    root->OnRButtonDown(vector2(0.5f, 0.5f));
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_NEAR(4.0f, slider->GetCurValue(), 1e-5f);
    At(k.x, k.y + 0.2f);
    EXPECT_NEAR(4.0f, slider->GetCurValue(), 1e-5f);

    // A left release anywhere ends it and keeps the value.
    At(k.x, k.y, +1);
    ASSERT_TRUE(slider->IsDragging());
    EXPECT_NEAR(4.0f, slider->GetCurValue(), 1e-5f);
    // 0.044 is a tenth of the track, +1, so the value 5 is kept when the release away from the
    // knob ends the drag.
    At(k.x, k.y + 0.044f);
    // (The release is away from the knob.)
    root->OnButtonUp(vector2(0.9f, 0.9f));
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_NEAR(5.0f, slider->GetCurValue(), 1e-5f);
}

TEST_F(SliderTest, EveryKnobPlacementPostsSliderChanged)
{
    ShowSlider(10.0f, 2.0f, 4.0f);
    EXPECT_EQ(1, Changes());
    // Each SetRect places the knob again and posts one more change, even with the rectangle
    // unchanged.
    slider->SetRect(slider->GetRect());
    slider->SetRect(slider->GetRect());
    EXPECT_EQ(3, Changes());
    slider->Increment(1.0f);
    EXPECT_EQ(4, Changes());
    // Hidden, a step waits for the next showing's frame.
    slider->Hide();
    // While hidden the value changes, 5 - 2 = 3, but nothing is posted until the frame after the
    // next showing. A second frame posts nothing more.
    slider->Decrement(2.0f);
    EXPECT_EQ(4, Changes());
    EXPECT_EQ(3.0f, slider->GetCurValue());
    slider->Show();
    root->OnFrame();
    EXPECT_EQ(5, Changes());
    root->OnFrame();
    EXPECT_EQ(5, Changes());
}

TEST_F(SliderTest, SnappingRoundsToTheNearestIncrement)
{
    slider->SetSnapToIncrement(true);
    slider->SetIncrement(1.0f);
    ShowSlider(10.0f, 2.0f, 4.0f);
    const vector2 k = Centre(slider->GetKnob());
    At(k.x, k.y, +1);
    // 0.044 is one unit of the range: +0.6 gives 4.6, rounded to 5; +0.4 gives 4.4, rounded back
    // to 4.
    At(k.x, k.y + 0.044f * 0.6f);
    EXPECT_NEAR(5.0f, slider->GetCurValue(), 1e-5f);
    At(k.x, k.y + 0.044f * 0.4f);
    EXPECT_NEAR(4.0f, slider->GetCurValue(), 1e-5f);
    At(k.x, k.y, -1);
    // Stepping with a zero increment is a fatal error whose message contains "increment > 0".
    slider->SetIncrement(0.0f);
    X_EXPECT_FATAL(slider->Increment(1.0f), "increment > 0");
}
