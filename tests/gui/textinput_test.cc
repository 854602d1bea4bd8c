//------------------------------------------------------------------------------
//  Text input and lists without a display: the text and address entries,
//  the text view's scrolling, slider, selection and wheel, the command
//  entry and the text table. Input is given to the widgets as the GUI
//  server routes it; the events posted are recorded in order.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguicmdentry.h"
#include "gui/xguitextentry.h"
#include "gui/xguitexttable.h"
#include "script/xscriptpackage.h"
#include "gui/xguitextview.h"
#include "input/xinputpackage.h"
#include "input/xinputserver.h"
#include "support/xtestgui.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <string>
#include <vector>

namespace {

// Records every event it is sent as a (widget, type) pair in arrival order. For an Action from a
// text entry it also copies the entry's text at that moment, because later SetText calls in a test
// would otherwise hide what was submitted.
class Listener : public xGuiWidget {
public:
    void OnEvent(const xGuiEvent& e) override
    {
        events.push_back({e.GetWidget(), e.GetType()});
        // The widget is checked for null before IsA, and the static_cast on the next line relies
        // on the IsA test having passed.
        if ((xGuiEvent::Action == e.GetType()) && e.GetWidget() && e.GetWidget()->IsA("xguitextentry")) {
            actionTexts.push_back(static_cast<xGuiTextEntry*>(e.GetWidget())->GetText());
        }
    }
    // The types one widget posted, in the order posted. The result is empty if it posted nothing,
    // which the tests use to show that no events were posted.
    std::vector<int> Types(xGuiWidget* w) const
    {
        std::vector<int> t;
        for (auto& e : events) {
            if (e.first == w) t.push_back(e.second);
        }
        return t;
    }
    // Counts the pairs that match both the widget and the type. Other widgets' events with the
    // same type are not counted.
    int Count(xGuiWidget* w, int type) const
    {
        int n = 0;
        for (auto& e : events) n += (e.first == w && e.second == type) ? 1 : 0;
        return n;
    }
    std::vector<std::pair<xGuiWidget*, int>> events;
    std::vector<std::string> actionTexts;
};

} // namespace

// Declares Listener as a kernel class below "xguiwidget", so ks->New can create it by class name
// once AddListener has added the module.
X_IMPLEMENT_CLASS_NOCMDS(Listener, "xguiwidget");

// Must run before Listen("testlistener", ...) in SetUp, since the class is created by this name.
static void AddListener(xKernelServer* ks)
{
    X_ADD_MODULE(ks, Listener, "testlistener");
}

namespace {

// Key codes as OnKeyDown receives them. Tests compute letters and digits as KeyA + n and Digit0 +
// n, so these values serve as the bases of consecutive runs.
enum { Bs = 4, Tab = 5, Return = 6, Ctrl = 8, End = 16, Home = 17, Left = 18, Up = 19, Right = 20, Down = 21,
       Insert = 26, Delete = 27, Digit0 = 29, KeyA = 39 };

// A kernel with the GUI on a 1000 x 1000 display, one brush and a clock at 100. A shown desk
// window under the root holds the focus. Widgets are made under the desk, so presses and moves
// given to the root reach them as the GUI server would route them.
class TextInputTest : public xtest::WithGui<KernelTest> {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        // Captures log output so tests can look for messages with log.Has.
        ks->SetLogHandler(&log);
        // The slider measures itself by its up arrow: 0.03 wide.
        ASSERT_NO_FATAL_FAILURE(OpenGui(xtest::GuiSetup().Display(1000, 1000).Brushes({{"arrowup_n", 30, 30}}).Clock(100.0)));
        AddListener(ks);
        listener = Listen<Listener>("testlistener", "/res/listener");
        // The desk has to be shown and made the focus window, or input routed through the root
        // would not reach its children.
        desk = static_cast<xGuiWindow*>(ks->New("xguiwindow", "/res/gui/root/desk"));
        desk->Show();
        root->SetFocusWindow(desk);
    }
    // The GUI is closed first. Then comes the input server, if a test created one, and the log
    // handler is detached before the kernel goes down.
    void TearDown() override
    {
        CloseGui();
        // Lookup gives null when the test made no input server, so only the wheel test's server is
        // released here.
        if (xRoot* i = ks->Lookup("/sys/servers/input")) i->Release();
        ks->SetLogHandler(nullptr);
        KernelTest::TearDown();
    }
    // Creates a widget of class cls under the desk and sets its rect. The static_cast requires cls
    // to name T or a class derived from it.
    template <class T> T* Make(const char* cls, const std::string& name, xGuiRect r)
    {
        T* w = static_cast<T*>(ks->New(cls, ("/res/gui/root/desk/" + name).c_str()));
        w->SetRect(r);
        return w;
    }
    // The mouse to p, as the GUI server routes a move; a press when asked.
    void Mouse(float x, float y, bool press = false)
    {
        // The server's mouse position is set before the root handles the move, so a widget that
        // reads the position from the server sees the same point. A press and its release happen
        // at p with no frame between them.
        const vector2 p(x, y);
        gui->SetMousePos(p);
        root->OnMouseMoved(p);
        if (press) {
            root->OnButtonDown(p);
            root->OnButtonUp(p);
        }
    }
    void Type(xGuiWidget* w, const char* text)
    {
        // Characters go through unsigned char, so bytes above 127 reach OnChar as positive values.
        // An empty string types nothing.
        for (const unsigned char* c = (const unsigned char*)text; *c; c++) w->OnChar(*c);
    }

    xtest::CaptureLog log;
    xGuiWindow* desk = nullptr;
    Listener* listener = nullptr;
};

//------------------------------------------------------------------------------
//  Text entries

class TextEntryTest : public TextInputTest {
protected:
    // The entry spans x 0.1 to 0.5 and y 0.1 to 0.15. Mouse(0.3, 0.12) lands inside it, and (0.8,
    // 0.8) lands outside.
    void SetUp() override
    {
        TextInputTest::SetUp();
        entry = Make<xGuiTextEntry>("xguitextentry", "entry", {0.1f, 0.1f, 0.5f, 0.15f});
    }
    xGuiTextEntry* entry = nullptr;
};

TEST_F(TextEntryTest, ClickTypeAndReturnGiveTheTextAndOneAction)
{
    // A new entry allows 48 by default.
    EXPECT_EQ(48, entry->GetMaxLength());
    entry->SetText("x");
    // Keys and characters before activation are not taken.
    EXPECT_FALSE(entry->OnKeyDown(Bs));
    // The "q" is dropped as well: after the click the cursor is at 1, the end of "x", and
    // Backspace then leaves room for "abc" alone.
    Type(entry, "q");
    Mouse(0.3f, 0.12f, true);
    EXPECT_TRUE(entry->IsActive());
    EXPECT_EQ(1, entry->GetLineEditor()->GetCursorPos());
    // The press is not the entry's: the base posts no ButtonDown for it.
    EXPECT_EQ(0, listener->Count(entry, xGuiEvent::ButtonDown));
    // A Render clears the just-activated state. Without it, the Return below would be ignored (see
    // the next test).
    entry->Render();
    entry->OnKeyDown(Bs);
    Type(entry, "abc");
    // A letter key is not handled as a key; its character arrives through OnChar.
    EXPECT_FALSE(entry->OnKeyDown(KeyA));
    EXPECT_TRUE(entry->OnKeyDown(Return));
    EXPECT_FALSE(entry->IsActive());
    EXPECT_STREQ("abc", entry->GetText());
    EXPECT_EQ(1, listener->Count(entry, xGuiEvent::Action));
    EXPECT_EQ(std::vector<std::string>{"abc"}, listener->actionTexts);
    // The label's commands edit the same text.
    xtest::Call(entry, "settext").S("Florantis").Run();
    EXPECT_STREQ("Florantis", xtest::Call(entry, "gettext").Run().Out()->GetS());
}

// Each row gives a key, the characters typed after it, and the text and cursor expected. The first
// Insert switches to overwriting: "ad" with the cursor at 1 and "xy" typed gives "axy", with x
// replacing d and y added at the end.
TEST_F(TextEntryTest, KeysEditAtTheCursor)
{
    entry->SetText("abcd");
    entry->SetActive(true);
    struct Step { int key; const char* typed; const char* text; int cursor; };
    const Step steps[] = {
        {Home, "", "abcd", 0}, {Right, "", "abcd", 1}, {Delete, "", "acd", 1}, {End, "", "acd", 3},
        {Left, "", "acd", 2},  {Bs, "", "ad", 1},      {Insert, "xy", "axy", 3}, {Insert, "z", "axyz", 4},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(entry->OnKeyDown(s.key)) << s.key;
        Type(entry, s.typed);
        EXPECT_STREQ(s.text, entry->GetText()) << s.key;
        EXPECT_EQ(s.cursor, entry->GetLineEditor()->GetCursorPos()) << s.key;
    }
    // Editing keys post no events at all.
    EXPECT_TRUE(listener->Types(entry).empty());
}

TEST_F(TextEntryTest, ReturnRightAfterActivationKeepsEditingUntilARender)
{
    entry->SetActive(true);
    // Return right after activation is not taken, and editing goes on.
    EXPECT_FALSE(entry->OnKeyDown(Return));
    EXPECT_TRUE(entry->IsActive());
    entry->Render();
    EXPECT_FALSE(entry->IsJustActivated());
    EXPECT_TRUE(entry->OnKeyDown(Return));
    EXPECT_FALSE(entry->IsActive());
    // SetActive(false) ends without the empty text or an action.
    entry->SetEmptyText("Player");
    entry->SetActive(true);
    entry->SetActive(false);
    EXPECT_STREQ("", entry->GetText());
    EXPECT_EQ(1u, listener->Types(entry).size());
}

// When Return ends editing with nothing typed, the empty text is put in before the Action is
// posted, so the listener already sees "Player".
TEST_F(TextEntryTest, EmptyTextIsPutBackBeforeTheAction)
{
    xtest::Call(entry, "setemptytext").S("Player").Run();
    EXPECT_STREQ("Player", xtest::Call(entry, "getemptytext").Run().Out()->GetS());
    entry->SetActive(true);
    entry->Render();
    entry->OnKeyDown(Return);
    EXPECT_STREQ("Player", entry->GetText());
    EXPECT_EQ(std::vector<std::string>{"Player"}, listener->actionTexts);
}

TEST_F(TextEntryTest, PressOutsideAndHidingEndEditing)
{
    // A press outside an inactive entry does nothing.
    Mouse(0.8f, 0.8f, true);
    EXPECT_FALSE(entry->IsActive());
    Mouse(0.3f, 0.12f, true);
    Type(entry, "ab");
    // The cursor is moved to 0, so the press that follows can show that it does not move the
    // cursor.
    entry->GetLineEditor()->CursorHome();
    // Inside an active entry the press leaves the cursor alone.
    Mouse(0.3f, 0.12f, true);
    EXPECT_EQ(0, entry->GetLineEditor()->GetCursorPos());
    Mouse(0.8f, 0.8f, true);
    EXPECT_FALSE(entry->IsActive());
    EXPECT_EQ(1, listener->Count(entry, xGuiEvent::Action));
    entry->SetActive(true);
    // Hiding an active entry ends editing with an Action, unlike SetActive(false). That makes two
    // Actions in total.
    entry->Hide();
    EXPECT_FALSE(entry->IsActive());
    EXPECT_EQ(2, listener->Count(entry, xGuiEvent::Action));
    EXPECT_EQ(0, listener->Count(entry, xGuiEvent::ButtonDown));
}

TEST_F(TextEntryTest, MaximumLengthIsCheckedAndEmptiesTheText)
{
    entry->SetText("abc");
    // Each of these is refused and names the maximum length. 1 and 65537 are refused while 4 is
    // taken, and the text stays "abc" after each refusal.
    for (int bad : {-5, 0, 1, 65537, 2000000000}) {
        EXPECT_NE(std::string::npos, xtest::Call(entry, "setmaxlength").I(bad).Refuse().find("maximum length"))
            << bad;
    }
    EXPECT_STREQ("abc", entry->GetText());
    xtest::Call(entry, "setmaxlength").I(4).Run();
    EXPECT_EQ(4, xtest::Call(entry, "getmaxlength").Run().Out()->GetI());
    // Taking a new maximum empties the text, even though "abc" would fit.
    EXPECT_STREQ("", entry->GetText());
    entry->SetActive(true);
    Type(entry, "abcdef");
    // A maximum of 4 holds three characters: "abcdef" gives "abc".
    EXPECT_STREQ("abc", entry->GetText());
    xtest::Call(entry, "setactive").B(false).Run();
    EXPECT_FALSE(xtest::Call(entry, "getactive").Run().Out()->GetB());
    xtest::Call(entry, "setcursorbrush").S("cursor").Run();
    EXPECT_STREQ("cursor", xtest::Call(entry, "getcursorbrush").Run().Out()->GetS());
}

// A character the entry does not take shows as refused for a moment: the
// player sees why the name stops growing.
TEST_F(TextEntryTest, ARefusedCharacterIsShownForAMoment)
{
    // One character typed into a maximum of 4. A full line refuses at its end. Inside a full line
    // the character goes in and the last one falls off, so "abc" with the cursor at 1 gives "axb",
    // yet the refusal is still shown. A control character is neither taken nor shown as refused.
    struct Case {
        const char* what;
        bool fileNames;
        const char* before;  // the text before, the cursor at its end
        int left;            // cursor moves to the left before typing
        unsigned char ch;
        const char* after;
        bool refused;
    } const cases[] = {
        {"taken", false, "ab", 0, 'c', "abc", false},
        {"at the end of a full line", false, "abc", 0, 'd', "abc", true},
        {"inside a full line", false, "abc", 2, 'x', "axb", true},
        {"a control character", false, "ab", 0, 7, "ab", false},
        {"a full stop in a file name", true, "ab", 0, '.', "ab", true},
        {"a blank starting a file name", true, "", 0, ' ', "", true},
    };
    // ShowsRefusal is measured on this clock, so the test moves it by hand.
    xTimeServer* time = ks->GetTimeServer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        entry->SetMaxLength(4);
        entry->SetFileNameMode(c.fileNames);
        entry->SetText(c.before);
        // Ending and then starting editing gives each case a fresh activation, with the cursor at
        // the end of the text set.
        entry->SetActive(false);
        entry->SetActive(true);
        for (int i = 0; i < c.left; i++) entry->OnKeyDown(Left);
        // The clock is moved 10 s ahead so that a refusal left by the previous case has run out
        // before the check.
        time->SetTime(time->GetTime() + 10.0);
        EXPECT_FALSE(entry->ShowsRefusal());
        entry->OnChar(c.ch);
        EXPECT_STREQ(c.after, entry->GetText());
        EXPECT_EQ(c.refused, entry->ShowsRefusal());
        // Together with the next steps this shows the refusal lasts longer than 0.9 and less than
        // 1.1 times RefusalTime.
        time->SetTime(time->GetTime() + xGuiTextEntry::RefusalTime * 0.9);
        EXPECT_EQ(c.refused, entry->ShowsRefusal());
        time->SetTime(time->GetTime() + xGuiTextEntry::RefusalTime * 0.2);
        EXPECT_FALSE(entry->ShowsRefusal());
    }
}

// A proposal gives way to the first character taken or to Backspace and
// Delete; a refused or a control character leaves it, a cursor key keeps
// the text for editing, and setting a text ends it.
TEST_F(TextEntryTest, AProposalGivesWayToTheFirstTyping)
{
    // The entry starts as the proposal "Anna". key is pressed before typed, and stillProposal
    // tells whether the proposal should remain afterwards.
    struct Case {
        int key;  // pressed first, 0 for none
        const char* typed;
        const char* after;
        bool stillProposal;
    } const cases[] = {
        {0, "x", "x", false},
        {Bs, "", "", false},
        {Delete, "", "", false},
        {Home, "x", "xAnna", false},
        {0, ":", "Anna", true},    // a file name cannot hold it
        {0, "\x07", "Anna", true}, // a control character
        {Return, "", "Anna", true},
    };
    // File name mode makes ':' a refused character.
    entry->SetFileNameMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " " + c.typed);
        entry->SetText("Anna");
        entry->SetProposal(true);
        entry->SetActive(false);
        entry->SetActive(true);
        // The Render clears the just-activated state, so the Return case really ends editing
        // instead of being swallowed.
        entry->Render();
        if (c.key) entry->OnKeyDown(c.key);
        Type(entry, c.typed);
        EXPECT_STREQ(c.after, entry->GetText());
        EXPECT_EQ(c.stillProposal, entry->IsProposal());
    }
    // SetText ends a proposal even when it was set just before.
    entry->SetProposal(true);
    entry->SetText("Bert");
    EXPECT_FALSE(entry->IsProposal());
}

TEST_F(TextEntryTest, FileNameModeAndHiddenText)
{
    entry->SetFileNameMode(true);
    entry->SetActive(true);
    // In file name mode the blank, the full stop and the slash are dropped, leaving "abc".
    Type(entry, " a.b/c");
    EXPECT_STREQ("abc", entry->GetText());
    entry->SetHideText(true);
    // Hidden text shows one '#' for each character.
    EXPECT_STREQ("###", entry->GetDisplayText().Get());
}

TEST_F(TextInputTest, AddressEntryTakesDigitsAndFullStopsOnly)
{
    auto* ip = Make<xGuiTextEntry>("xguiipaddressentry", "ip", {0.1f, 0.1f, 0.5f, 0.15f});
    EXPECT_TRUE(ip->IsA("xguitextentry"));
    // An inactive address entry takes nothing.
    Type(ip, "1");
    EXPECT_STREQ("", ip->GetText());
    ip->SetActive(true);
    // Only digits and full stops are kept: "1a.2 3" gives "1.23".
    Type(ip, "1a.2 3");
    EXPECT_STREQ("1.23", ip->GetText());
}

//------------------------------------------------------------------------------
//  Text view

class ViewTest : public TextInputTest {
protected:
    // The view is 0.1 high with 0.025 lines, so it shows 4 lines. Hide then Show gives it a fresh
    // slider, as the scrolling test shows. The listener is then cleared so tests count only their
    // own events.
    void SetUp() override
    {
        TextInputTest::SetUp();
        view = Make<xGuiTextView>("xguitextview", "view", {0.2f, 0.2f, 0.6f, 0.3f});
        view->SetLineHeight(0.025f);
        view->Hide();
        view->Show();
        listener->events.clear();
    }
    void Fill(int n)
    {
        view->BeginAppend();
        for (int i = 0; i < n; i++) view->AppendLine(("line " + std::to_string(i)).c_str());
        view->EndAppend();
    }
    // Safe to call when the view has no slider.
    bool SliderShown() { return view->GetSlider() && view->GetSlider()->IsShown(); }
    xGuiTextView* view = nullptr;
};

TEST_F(ViewTest, ScrollingKeepsTheLastPageAndTheSliderFollows)
{
    ASSERT_EQ(4, view->GetNumVisibleLines());
    ASSERT_TRUE(view->GetSlider());
    EXPECT_STREQ("Slider", view->GetSlider()->GetName());
    Fill(10);
    view->OnFrame();
    EXPECT_TRUE(SliderShown());
    // Attached at the right edge, the slider's own width.
    const xGuiRect sr = view->GetSlider()->GetRect();
    // The slider is 0.03 wide, taken from the 30-pixel up arrow on the 1000-pixel display. It sits
    // at the right edge of the 0.4-wide view (0.37 to 0.4) and spans its 0.1 height.
    EXPECT_NEAR(0.37f, sr.left, 1e-5f);
    EXPECT_NEAR(0.4f, sr.right, 1e-5f);
    EXPECT_NEAR(0.1f, sr.bottom, 1e-5f);
    // Scrolling by 3 stops at 6, which is 10 lines minus 4 visible, so the last page stays full.
    const int expected[] = {3, 6, 6};
    for (int e : expected) {
        view->ScrollDown(3);
        EXPECT_EQ(e, view->GetFirstVisibleLine());
    }
    EXPECT_EQ(6.0f, view->GetSlider()->GetCurValue());
    EXPECT_EQ(10.0f, view->GetSlider()->GetOverallSize());
    EXPECT_EQ(4.0f, view->GetSlider()->GetVisibleSize());
    // Scrolling up by 7 from 6 stops at 0.
    view->ScrollUp(7);
    EXPECT_EQ(0, view->GetFirstVisibleLine());
    Fill(3);
    view->OnFrame();
    // Three lines fit in four rows, so the slider hides and scrolling does nothing.
    EXPECT_FALSE(SliderShown());
    view->ScrollDown(1);
    EXPECT_EQ(0, view->GetFirstVisibleLine());
    // Hidden, the slider goes; shown again, a new one.
    view->Hide();
    EXPECT_EQ(nullptr, view->GetSlider());
    EXPECT_EQ(nullptr, view->GetHead());
}

TEST_F(ViewTest, AChildSliderOfAnotherClassLeavesTheViewWithoutOne)
{
    view->Hide();
    // A child named "Slider" of another class is created before Show, when the view looks for its
    // slider.
    ks->New("xguiwidget", "/res/gui/root/desk/view/Slider");
    view->Show();
    EXPECT_EQ(nullptr, view->GetSlider());
    EXPECT_TRUE(log.Has("'Slider' is no slider"));
    Fill(10);
    view->ScrollDown(2);
    view->OnFrame();
    // Without a slider, the view still scrolls.
    EXPECT_EQ(2, view->GetFirstVisibleLine());
}

TEST_F(ViewTest, RefillWithFewerLinesKeepsAPlaceThatExists)
{
    Fill(20);
    view->ScrollDown(15);
    EXPECT_EQ(15, view->GetFirstVisibleLine());
    // The same lines again keep the place.
    Fill(20);
    EXPECT_EQ(15, view->GetFirstVisibleLine());
    Fill(17);
    // The place is cut to the last full page: 17 lines minus 4 visible gives 13.
    EXPECT_EQ(13, view->GetFirstVisibleLine());
    Fill(3);
    view->OnFrame();
    EXPECT_EQ(0, view->GetFirstVisibleLine());
    EXPECT_FALSE(SliderShown());
}

TEST_F(ViewTest, PressSelectsTheLineUnderTheMouse)
{
    view->SetSelectionEnabled(true);
    Fill(10);
    view->ScrollDown(4);
    // 2.5 line heights below the top of first visible line 4.
    Mouse(0.3f, 0.2f + 2.5f * 0.025f, true);
    EXPECT_EQ(6, view->GetSelectionIndex());
    std::vector<int> types = listener->Types(view);
    ASSERT_FALSE(types.empty());
    // The selection change is posted before the button events.
    EXPECT_EQ(xGuiEvent::SelectionChanged, types[0]);
    // Beyond the last line nothing changes; the base still takes the press.
    Fill(6);
    view->SetFirstVisibleLine(4);
    listener->events.clear();
    // With six lines, index 6 is past the last line: the selection stays and only the button
    // events come.
    Mouse(0.3f, 0.2f + 2.5f * 0.025f, true);
    EXPECT_EQ(6, view->GetSelectionIndex());
    EXPECT_EQ((std::vector<int>{xGuiEvent::ButtonDown, xGuiEvent::ButtonUp}), listener->Types(view));
}

TEST_F(ViewTest, DoubleClickSelectsTwiceThenPostsTheDoubleClick)
{
    view->SetSelectionEnabled(true);
    Fill(3);
    // The two presses are 0.1 s apart on the same line.
    gui->SetTime(100.0);
    Mouse(0.3f, 0.21f, true);
    gui->SetTime(100.1);
    Mouse(0.3f, 0.21f, true);
    std::vector<int> selections;
    // Types below SelectionChanged, which include the button events, are dropped here.
    for (int t : listener->Types(view)) {
        if (t >= xGuiEvent::SelectionChanged) selections.push_back(t);
    }
    EXPECT_EQ((std::vector<int>{xGuiEvent::SelectionChanged, xGuiEvent::SelectionChanged,
                                xGuiEvent::SelectionDblClicked}),
              selections);
}

TEST_F(ViewTest, KeysMoveTheSelectionOnlyUnderTheMouse)
{
    view->SetSelectionEnabled(true);
    Fill(10);
    // With the mouse outside the view, keys are not taken.
    Mouse(0.8f, 0.8f);
    EXPECT_FALSE(view->OnKeyDown(Down));
    Mouse(0.25f, 0.25f);
    // Up at the first line and down at the last post nothing.
    EXPECT_TRUE(view->OnKeyDown(Up));
    EXPECT_TRUE(listener->Types(view).empty());
    for (int i = 0; i < 9; i++) view->OnKeyDown(Down);
    EXPECT_EQ(9, view->GetSelectionIndex());
    EXPECT_EQ(6, view->GetFirstVisibleLine());
    EXPECT_EQ(9u, listener->Types(view).size());
    // Down at the last line is taken and posts nothing.
    EXPECT_TRUE(view->OnKeyDown(Down));
    EXPECT_EQ(9u, listener->Types(view).size());
    view->OnKeyDown(Up);
    EXPECT_EQ(8, view->GetSelectionIndex());
    EXPECT_EQ(5, view->GetFirstVisibleLine());
    // Without selection the keys are swallowed and change nothing.
    view->SetSelectionEnabled(false);
    EXPECT_TRUE(view->OnKeyDown(Up));
    EXPECT_EQ(8, view->GetSelectionIndex());
}

TEST_F(ViewTest, LettersJumpToTheFirstLineAtOrAfterTheLetter)
{
    view->SetSelectionEnabled(true);
    view->SetSelectByLetter(true);
    Mouse(0.25f, 0.25f);
    // No lines: nothing changes.
    EXPECT_TRUE(view->OnKeyDown(KeyA + 1));
    EXPECT_EQ(0, view->GetSelectionIndex());
    view->BeginAppend();
    for (const char* t : {"apple", "Banana", "cherry"}) view->AppendLine(t);
    view->EndAppend();
    // KeyA + 1 lands on "cherry" at index 2 rather than on "Banana", so the capital B is not
    // counted as at or after the letter.
    view->OnKeyDown(KeyA + 1);
    EXPECT_EQ(2, view->GetSelectionIndex());
    // A digit lands on index 0, since "apple" is at or after it.
    view->OnKeyDown(Digit0 + 3);
    EXPECT_EQ(0, view->GetSelectionIndex());
    // No line at or after "z".
    view->OnKeyDown(KeyA + 25);
    EXPECT_EQ(0, view->GetSelectionIndex());
    // Two events: one for each jump that changed the selection.
    EXPECT_EQ(2u, listener->Types(view).size());
}

TEST_F(ViewTest, WheelStatesScrollThreeLines)
{
    ks->AddPackage(x_addinputpackage);
    // This input server is released in TearDown.
    auto* input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
    input->BeginMap();
    ASSERT_TRUE(input->Map("keyb0:next.down", "ScrollUp"));
    ASSERT_TRUE(input->Map("keyb0:prior.down", "ScrollDown"));
    input->EndMap();
    // Posts one key-down and runs one frame. Input is triggered so the mapped state is set, the
    // view reads it in OnFrame, and then the events are flushed and input triggered again, so the
    // state is clear before the next frame.
    auto frame = [&](const char* key) {
        int code = 0;
        // The key's code is found by scanning the key names. The ASSERT on a miss returns from the
        // lambda only.
        for (int c = xInputServer::FirstKeyCode; c < xInputServer::FirstKeyCode + xInputServer::NumKeyNames; c++) {
            if (xInputServer::GetKeyName(c) && std::string(key) == xInputServer::GetKeyName(c)) code = c;
        }
        ASSERT_NE(0, code);
        xInputEvent* e = input->NewEvent();
        e->deviceId = xInputEvent::Keyboard;
        e->type = xInputEvent::KeyDown;
        e->code = code;
        input->LinkEvent(e);
        input->Trigger(100.0);
        view->OnFrame();
        input->FlushEvents();
        input->Trigger(100.0);
    };
    Fill(20);
    Mouse(0.25f, 0.25f);
    // "next" scrolls 20 lines down by three, and "prior" brings them back to 0.
    frame("next");
    EXPECT_EQ(3, view->GetFirstVisibleLine());
    frame("prior");
    EXPECT_EQ(0, view->GetFirstVisibleLine());
    // Not over the view: no scrolling.
    Mouse(0.8f, 0.8f);
    frame("next");
    EXPECT_EQ(0, view->GetFirstVisibleLine());
}

//------------------------------------------------------------------------------
//  Command entry

// Keeps the text and, as the program's log does, the ring of lines.
class InputTailLog : public xtest::CaptureLog {
public:
    // A va_list can be used only once, so a copy is taken for the line ring before the base
    // consumes the original. The copy is ended here.
    void Print(const char* fmt, va_list args) override
    {
        va_list copy;
        va_copy(copy, args);
        xtest::CaptureLog::Print(fmt, args);
        this->PutLineBuffer(fmt, copy);
        va_end(copy);
    }
};

class CmdEntryTest : public TextInputTest {
protected:
    // The Tcl server runs entered lines. The entry is created and focused while the working object
    // is /res/work, so the entry's prompt shows /res/work. The kernel's working object is then
    // cleared, and the entry keeps its own.
    void SetUp() override
    {
        TextInputTest::SetUp();
        ks->SetLogHandler(&tail);
        ks->AddPackage(x_addscriptpackage);
        script = ks->New("xtclserver", "/sys/servers/script");
        ks->New("xroot", "/res/work/alpha");
        ks->New("xroot", "/res/work/beta");
        ks->New("xroot", "/res/work/albert");
        ks->SetCwd(ks->Lookup("/res/work"));
        entry = Make<xGuiCmdEntry>("xguicmdentry", "cmd", {0.0f, 0.5f, 1.0f, 0.6f});
        entry->SetLineHeight(0.02f);
        entry->Hide();
        entry->Show();
        // Focus is what makes the entry show its prompt line (see the frames test).
        entry->OnObtainFocus();
        ks->SetCwd(nullptr);
    }
    void TearDown() override
    {
        // The script server is released before the GUI and kernel go down.
        if (script) script->Release();
        TextInputTest::TearDown();
    }
    std::string Line() { return entry->GetLineEditor().GetContent(); }
    bool Logged(const std::string& s) const { return tail.Has(s); }
    void Enter(const char* text)
    {
        Type(entry, text);
        entry->OnKeyDown(Return);
    }
    InputTailLog tail;
    xRoot* script = nullptr;
    xGuiCmdEntry* entry = nullptr;
};

TEST_F(CmdEntryTest, TabCyclesThroughTheChildrenOfTheWorkingObject)
{
    Type(entry, "sel al");
    // The two children matching "al" alternate, and the third Tab comes back to the first.
    const char* expected[] = {"sel alpha", "sel albert", "sel alpha"};
    for (const char* e : expected) {
        // Tab is left to the window as well.
        EXPECT_FALSE(entry->OnKeyDown(Tab));
        EXPECT_EQ(e, Line());
    }
    // No match keeps the prefix.
    entry->GetLineEditor().SetContent("");
    Type(entry, "sel zz");
    entry->OnKeyDown(Tab);
    EXPECT_EQ("sel zz", Line());
    // A path completes among the children of the object it names.
    entry->GetLineEditor().SetContent("");
    Type(entry, "sel /sys/ser");
    entry->OnKeyDown(Tab);
    // A path is completed among the children of the object it names. An unknown path leaves the
    // line as typed.
    EXPECT_EQ("sel /sys/servers", Line());
    entry->GetLineEditor().SetContent("");
    Type(entry, "sel /nowhere/x");
    entry->OnKeyDown(Tab);
    EXPECT_EQ("sel /nowhere/x", Line());
}

TEST_F(CmdEntryTest, SelectingMovesOnlyTheEntrysWorkingObject)
{
    xRoot* before = ks->GetCwd();
    Enter("sel /res/work/beta");
    EXPECT_EQ(ks->Lookup("/res/work/beta"), entry->GetCwd());
    // Only the entry's working object moves; the kernel's stays as it was.
    EXPECT_EQ(before, ks->GetCwd());
    EXPECT_TRUE(Logged("/res/work> sel /res/work/beta\n")) << tail.text;
    // The next completions look below the new working object.
    EXPECT_EQ(0, entry->GetTabComplete().GetNumCandidates());
    Enter("sel ..");
    Type(entry, "al");
    entry->OnKeyDown(Tab);
    // After "sel .." a bare word completes among the children of /res/work.
    EXPECT_EQ("alpha", Line());
}

TEST_F(CmdEntryTest, FailingLinesAndFormatsAreOnlyLogged)
{
    Enter("nosuchcommand 1 2");
    EXPECT_TRUE(Logged("nosuchcommand 1 2\n"));
    Enter("puts %s%n");
    // The line is logged as text and not used as a format, so "%s%n" shows literally.
    EXPECT_TRUE(Logged("> puts %s%n\n")) << tail.text;
    EXPECT_TRUE(Logged("%s%n\n"));
    Enter("return {ein Ergebnis}");
    EXPECT_TRUE(Logged("ein Ergebnis\n"));
    // Enter empties the line after running it.
    EXPECT_EQ("", Line());
    // The program goes on failing on script errors elsewhere.
    EXPECT_TRUE(static_cast<xScriptServer*>(script)->GetFailOnError());
}

TEST_F(CmdEntryTest, APrintedResultAndAnErrorAreLoggedOnce)
{
    const struct {
        const char* line;
        const char* logged;
    } cases[] = {
        {"puts hallo", "/res/work> puts hallo\nhallo\n"},
        {"set a hallo", "/res/work> set a hallo\nhallo\n"},
    };
    ks->SetCwd(ks->Lookup("/res/work"));
    for (const auto& c : cases) {
        tail.text.clear();
        Enter(c.line);
        EXPECT_EQ(c.logged, tail.text) << c.line;
    }
    tail.text.clear();
    Enter("nosuchcommand");
    // The failing line appears twice: once in the echo and once in one error message.
    EXPECT_EQ(2u, xtest::CountOf(tail.text, "nosuchcommand")) << "the echo and one message: " << tail.text;
}

TEST_F(CmdEntryTest, HistoryKeepsNonEmptyLinesAndStopsAtBothEnds)
{
    Enter("set a 1");
    // The empty line is not kept in the history.
    Enter("");
    Enter("set b 2");
    // The cursor stands one past the newest entry, at the history's size.
    EXPECT_EQ(2, entry->GetHistoryCursor());
    EXPECT_EQ(2, entry->GetHistorySize());
    struct Step { int key; const char* line; };
    // Up stops at the oldest line and Down stops at the newest. Each recalled line has 7
    // characters, and the cursor is put at its end.
    const Step steps[] = {{Up, "set b 2"}, {Up, "set a 1"}, {Up, "set a 1"}, {Down, "set b 2"}, {Down, "set b 2"}};
    for (const Step& s : steps) {
        EXPECT_TRUE(entry->OnKeyDown(s.key));
        EXPECT_EQ(s.line, Line());
        EXPECT_EQ(7, entry->GetLineEditor().GetCursorPos());
    }
}

TEST_F(CmdEntryTest, CtrlMovesByWordsWhileHeld)
{
    Type(entry, "ab cd");
    // Ctrl is not handled as a key, but the entry notes that it is held.
    EXPECT_FALSE(entry->OnKeyDown(Ctrl));
    entry->OnKeyDown(Left);
    // While Ctrl is held, Left jumps from 5 to the start of "cd" at 3. After the release it moves
    // by one.
    EXPECT_EQ(3, entry->GetLineEditor().GetCursorPos());
    entry->OnKeyUp(Ctrl);
    entry->OnKeyDown(Left);
    EXPECT_EQ(2, entry->GetLineEditor().GetCursorPos());
}

TEST_F(CmdEntryTest, FramesShowTheLogTailAndThePromptLine)
{
    // Ten lines are logged, more than the view can show.
    for (int i = 0; i < 10; i++) x_printf("log %d\n", i);
    Type(entry, "abc");
    entry->OnKeyDown(Left);
    entry->OnFrame();
    // Five lines: the newest four of the log, oldest on top, then the
    // input line with the cursor.
    ASSERT_EQ(5, entry->GetNumLines());
    EXPECT_STREQ("log 6", entry->GetLine(0));
    EXPECT_STREQ("log 9", entry->GetLine(3));
    EXPECT_STREQ("/res/work> ab|c", entry->GetLine(4));
    // Without focus no input line; a view of one line shows only it.
    entry->OnLoseFocus();
    entry->OnFrame();
    EXPECT_EQ(4, entry->GetNumLines());
    entry->OnObtainFocus();
    // A height of 0.025 holds one 0.02 line, which is the prompt alone.
    entry->SetRect({0.0f, 0.5f, 1.0f, 0.525f});
    entry->OnFrame();
    ASSERT_EQ(1, entry->GetNumLines());
    EXPECT_STREQ("/res/work> ab|c", entry->GetLine(0));
    // A huge view is cut to what the log can hold.
    entry->SetRect({0.0f, -1000.0f, 1.0f, 1000.0f});
    entry->OnFrame();
    EXPECT_LE(entry->GetNumLines(), 512);
}

//------------------------------------------------------------------------------
//  Text table

TEST_F(TextInputTest, TableColumnsShareTheInnerWidthAndRowsFixTheHeight)
{
    // The table is 0.405 wide. A 0.005 margin on each side leaves 0.395, which the columns share
    // by their fractions: 0.25 gives 0.09875. Hidden, the table takes its layout when shown.
    auto* table = Make<xGuiTextTable>("xguitexttable", "table", {0.1f, 0.2f, 0.505f, 0.5f});
    table->Hide();
    EXPECT_TRUE(table->IsA("xguiformlayout"));
    // Two columns and three rows, as the fatal calls for column 2 and row 3 confirm.
    table->SetSize(2, 3);
    table->SetColumn(0, vector4(1, 0, 0, 1), 0, 0.25f);
    table->SetColumn(1, vector4(0, 1, 0, 1), 2, 0.75f);
    table->SetCell(1, 2, "Summe");
    EXPECT_STREQ("Summe", table->GetCell(1, 2));
    EXPECT_STREQ("", table->GetCell(0, 0));
    float l0, r0, l1, r1;
    table->GetColumnSpan(0, l0, r0);
    table->GetColumnSpan(1, l1, r1);
    EXPECT_NEAR(0.105f, l0, 1e-6f);
    EXPECT_NEAR(0.105f + 0.09875f, l1, 1e-6f);
    EXPECT_NEAR(0.5f, r1, 1e-6f);
    table->SetLineHeight(0.02f);
    table->Show();
    // Three rows of 0.02 fix both the minimum and the maximum height at 0.06.
    EXPECT_NEAR(0.06f, table->GetMinSize().y, 1e-6f);
    EXPECT_NEAR(0.06f, table->GetMaxSize().y, 1e-6f);
    X_EXPECT_FATAL(table->SetCell(2, 0, "x"), "column");
    X_EXPECT_FATAL(table->GetCell(0, 3), "row");
}

} // namespace
