//------------------------------------------------------------------------------
//  The message archive through script lines: its two lists with repeated
//  names, reading the newest message, names the event table lacks, the
//  archive list window. The event window is a recording stand-in
//  registered as "xeventwindow".
//------------------------------------------------------------------------------
#include "script/tclfixture.h"
#include "support/xtestgui.h"
#include "gui/xguiserver.h"
#include "gui/xguitextview.h"
#include "scholix/flow/archivemanager.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/eventview.h"
#include "scholix/scholixpackage.h"
#include "scholixgui/scholixguipackage.h"
#include "scholixgui/xarchivewindow.h"
#include <string>
#include <vector>

namespace {

// Keeps the event it was given and what was shown, in order.
class RecordingEventWindow : public xGuiClientWindow, public EventView {
public:
    // Stores its own copy of the event, so the later checks on name and type read the window's
    // member and not the event table.
    void SetEvent(const Event& e) override { event = e; }
    void SetBuilding(Building* b) override { building = b; }
    void OnShow() override
    {
        // Records the name of the event set at the moment of showing, so the list gets one entry
        // per show, in order.
        shownNames.push_back(event.GetName().Get());
        xGuiClientWindow::OnShow();
    }
    Event event;
    Building* building = nullptr;
    // Static so that it collects from every instance the GUI creates; it outlives each test, which
    // is why SetUp and the cases clear it.
    static std::vector<std::string> shownNames;
};
std::vector<std::string> RecordingEventWindow::shownNames;

} // namespace

// Declares the recording window with "xguiclientwindow" as its parent class and no script
// commands; it is reachable by the archive only after RegisterEventWindow adds it as
// "xeventwindow".
X_IMPLEMENT_CLASS_NOCMDS(RecordingEventWindow, "xguiclientwindow");

class ArchiveTest : public xtest::WithGui<TclTest> {
protected:
    void SetUp() override
    {
        TclTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenGui(xtest::GuiSetup().Package(x_addscholixpackage)));
        // The game windows this test needs, without the real event window:
        // a recording one stands in for it.
        X_ADD_MODULE(ks, xArchiveWindow, "xarchivewindow");
        // The static list would otherwise carry names over from the previous test.
        RecordingEventWindow::shownNames.clear();
        // Three table events a, b and c, all of type Landwirtschaft, the type the window test
        // checks later.
        auto* events = static_cast<EventManager*>(ks->New("eventmanager", "/game/game/event"));
        for (const char* name : {"a", "b", "c"}) {
            Event e;
            e.SetName(xString(name));
            e.SetType(Event::Landwirtschaft);
            events->AddEvent(e);
        }
        archive = static_cast<ArchiveManager*>(ks->New("archivemanager", "/game/game/archive"));
        archive->Open();
    }
    void TearDown() override
    {
        // Releasing the /game subtree drops the event table and archive made here, so the next
        // SetUp can create them again at the same paths.
        if (xRoot* o = ks->Lookup("/game")) o->Release();
        CloseGui();
        TclTest::TearDown();
    }
    // Only some tests call this, so one test can check what happens when no "xeventwindow" class
    // exists.
    void RegisterEventWindow() { X_ADD_MODULE(ks, RecordingEventWindow, "xeventwindow"); }
    // Formats both lists as "[incoming] [archived]" from the script results, e.g. "[a] [zzz]"; a
    // name with a space shows braced, as a list element.
    std::string Lists()
    {
        return "[" + Eval("/game/game/archive.getincomingevents") + "] [" +
               Eval("/game/game/archive.getarchivedevents") + "]";
    }
    ArchiveManager* archive = nullptr;
};

TEST_F(ArchiveTest, ListsKeepRepeatedNamesAndTheirOrder)
{
    // A fresh archive has no incoming message and both lists are empty.
    EXPECT_EQ("false", Eval("/game/game/archive.hasincomingevent"));
    EXPECT_EQ("[] []", Lists());
    struct Step {
        const char* line;
        const char* lists;
    } steps[] = {
        {"addincoming a", "[a] []"},
        {"addincoming b", "[a b] []"},
        {"addincoming a", "[a b a] []"},
        {"remincoming a", "[b a] []"},              // the first match only
        {"remincoming zzz", "[b a] []"},            // no error
        {"moveeventtoarchive zzz", "[b a] [zzz]"},  // archived all the same
        {"moveeventtoarchive a", "[b] [zzz a]"},
        {"moveeventtoarchive a", "[b] [zzz a a]"},
        {"addincoming {two words}", "[b {two words}] [zzz a a]"},
    };
    // Each step runs one archive command and then compares both lists; SCOPED_TRACE names the
    // command that failed.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line);
        Eval(std::string("/game/game/archive.") + s.line);
        EXPECT_EQ(s.lists, Lists());
    }
    EXPECT_EQ("true", Eval("/game/game/archive.hasincomingevent"));
    // The C++ side agrees with the script: b and "two words" remain incoming.
    EXPECT_EQ(2, archive->GetIncomingEvents().Size());
}

TEST_F(ArchiveTest, ReadingTheNewestMessageArchivesItAndOpensItsWindow)
{
    RegisterEventWindow();
    struct Case {
        const char* incoming;
        const char* lists;
        const char* shown;
    } cases[] = {
        {"a b c", "[a b] [c]", "c"},
        // The newest name is c; the first c goes.
        {"c a c", "[a c] [c]", "c"},
        {"", "[] []", ""},
    };
    // Per case, the names are added in order, then the newest (last added) is taken: its first
    // match leaves incoming, it is archived and its window is shown. For "c a c" the first c goes,
    // giving [a c] [c]; when nothing is incoming, nothing is shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incoming);
        Eval(std::string("foreach n {") + c.incoming + "} {/game/game/archive.addincoming $n}");
        RecordingEventWindow::shownNames.clear();
        Eval("/game/game/archive.openincomingwindow");
        EXPECT_EQ(c.lists, Lists());
        std::string shown;
        for (const std::string& n : RecordingEventWindow::shownNames) shown += n;
        EXPECT_EQ(c.shown, shown);
        // A new archive at the same path makes every case start from empty lists.
        archive->Release();
        archive = static_cast<ArchiveManager*>(ks->New("archivemanager", "/game/game/archive"));
    }
    // The window took a copy of the event and is shown in front.
    Eval("/game/game/archive.openeventwindow b");
    auto* w = static_cast<RecordingEventWindow*>(gui->FindWindowByClass("xeventwindow", nullptr));
    while (xGuiWidget* next = gui->FindWindowByClass("xeventwindow", w)) w = static_cast<RecordingEventWindow*>(next);
    EXPECT_EQ("b", std::string(w->event.GetName().Get()));
    EXPECT_EQ(Event::Landwirtschaft, w->event.GetType());
    EXPECT_TRUE(w->IsShown());
    // Opening by name sets no building.
    EXPECT_EQ(nullptr, w->building);
}

TEST_F(ArchiveTest, ANameTheTableLacksOpensNothingButIsStillArchived)
{
    RegisterEventWindow();
    // A name missing from the event table only logs; no window is made.
    Eval("/game/game/archive.openeventwindow ghost");
    EXPECT_TRUE(log.Has("no event 'ghost'")) << log.text;
    // Even without a table entry, opening the incoming window still archives the name.
    Eval("/game/game/archive.addincoming ghost; /game/game/archive.openincomingwindow");
    EXPECT_EQ("[] [ghost]", Lists());
    EXPECT_TRUE(RecordingEventWindow::shownNames.empty());
    // Not even a hidden window of the class was created.
    EXPECT_EQ(nullptr, gui->FindWindowByClass("xeventwindow", nullptr));
}

TEST_F(ArchiveTest, WithoutEventWindowsOrGuiTheMessageIsArchivedAndLogged)
{
    // No "xeventwindow" class (a tool without the game windows).
    Eval("/game/game/archive.addincoming a; /game/game/archive.openincomingwindow");
    EXPECT_EQ("[] [a]", Lists());
    EXPECT_TRUE(log.Has("no window class 'xeventwindow'")) << log.text;
    RegisterEventWindow();
    // With the class now registered but the server closed, both commands take the no-server path
    // and only log.
    gui->Close();
    Eval("/game/game/archive.addincoming b; /game/game/archive.openincomingwindow");
    Eval("/game/game/archive.openarchivebrowser");
    EXPECT_EQ("[] [a b]", Lists());
    EXPECT_TRUE(log.Has("no open GUI server, the message 'b' not shown")) << log.text;
    EXPECT_TRUE(log.Has("no open GUI server, the archive not shown")) << log.text;
    EXPECT_TRUE(RecordingEventWindow::shownNames.empty());
}

TEST_F(ArchiveTest, ArchiveWindowListsWhatWasArchivedWhenShown)
{
    RegisterEventWindow();
    // c is archived before a, and that order is what the browser lists.
    Eval("foreach n {c a} {/game/game/archive.moveeventtoarchive $n}; /game/game/archive.openarchivebrowser");
    auto* w = static_cast<xArchiveWindow*>(gui->FindWindowByClass("xarchivewindow", nullptr));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->IsShown());
    EXPECT_TRUE(w->IsModal());
    EXPECT_STREQ("Archiv", w->GetTitle());
    // Exactly these three flags are set, and no others.
    EXPECT_EQ(xGuiClientWindow::Movable | xGuiClientWindow::Resizable | xGuiClientWindow::TitleBar,
              w->GetWindowFlags());
    xGuiTextView* view = w->GetTextView();
    ASSERT_TRUE(view);
    ASSERT_EQ(2, view->GetNumLines());
    EXPECT_STREQ("c", view->GetLine(0));
    EXPECT_STREQ("a", view->GetLine(1));
    // Archived later: seen only when shown again.
    Eval("/game/game/archive.moveeventtoarchive b");
    // The view is filled when the window is shown, so b is missing until the next Show.
    EXPECT_EQ(2, view->GetNumLines());

    // "Anzeigen" without a selection does nothing; with one it opens that
    // event's window.
    w->ShowSelected();
    EXPECT_TRUE(RecordingEventWindow::shownNames.empty());
    view->SetSelectionIndex(1);
    w->ShowSelected();
    EXPECT_EQ(std::vector<std::string>{"a"}, RecordingEventWindow::shownNames);

    w->Hide();
    // Hiding destroys the text view; showing builds a new one from the current archive: c, a, b.
    EXPECT_EQ(nullptr, w->GetTextView());
    w->Show();
    EXPECT_EQ(3, w->GetTextView()->GetNumLines());
}
