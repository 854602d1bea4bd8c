//------------------------------------------------------------------------------
//  The console: its switches, the queued text of the log view and the
//  watchers, the key handler with the edit line and the history, and typed
//  lines that fail without ending the program.
//------------------------------------------------------------------------------
#include "support/xtestsupport.h"
#include "misc/consolefixture.h"
#include "support/xtclrun.h"
#include "kernel/xenv.h"

// Every queued text starts at x = -1, one line below the other.
static void ExpectLines(const std::vector<RecordingGfxServer::Text>& got, const std::vector<std::string>& texts,
                        int numLines, const vector4& color)
{
    ASSERT_EQ(texts.size(), got.size());
    float y = -1.0f;
    for (size_t i = 0; i < texts.size(); i++) {
        EXPECT_EQ(texts[i], got[i].text) << i;
        EXPECT_EQ(-1.0f, got[i].x) << i;
        EXPECT_FLOAT_EQ(y, got[i].y) << i;
        EXPECT_EQ(color.x, got[i].color.x);
        EXPECT_EQ(color.y, got[i].color.y);
        EXPECT_EQ(color.z, got[i].color.z);
        EXPECT_EQ(color.w, got[i].color.w);
        // The y step is 2 / numLines, so with 37 lines the second text sits at y = -1 + 2/37,
        // about -0.946, and the third at about -0.892.
        y += 2.0f / (float)numLines;
    }
}

// Log lines and the edit line are drawn in ConsoleColor; WatchColor is for the watcher list, which
// is drawn only while the console is closed.
static const vector4 ConsoleColor(1.0f, 0.9f, 0.5f, 1.0f);
static const vector4 WatchColor(0.43f, 0.69f, 1.0f, 1.0f);

TEST_F(ConsoleTest, CommandsSwitchConsoleAndWatchers)
{
    // Closed first, so each case's expected state follows only from the commands above it.
    con->Close();
    struct {
        const char* line;
        bool open;
        bool watching;
    } cases[] = {
        {"/sys/servers/console.open", true, false},
        {"/sys/servers/console.close", false, false},
        {"/sys/servers/console.toggle", true, false},
        {"/sys/servers/console.watch gfx*", true, true},
        {"/sys/servers/console.toggle", false, true},
        {"/sys/servers/console.unwatch", false, false},
    };
    // The cases run in order on one console, so each row depends on the rows before it. The second
    // toggle closes what the first opened, and watching survives that toggle until unwatch ends
    // it.
    for (const auto& c : cases) {
        std::string result;
        EXPECT_TRUE(xtest::RunTcl(tcl, c.line, &result)) << c.line << " -> " << result;
        EXPECT_EQ(c.open, con->IsOpen()) << c.line;
        EXPECT_EQ(c.watching, con->IsWatching()) << c.line;
    }
    // Unwatch stops the watching but keeps the last pattern.
    EXPECT_STREQ("gfx*", con->GetWatchPattern());
}

TEST_F(ConsoleTest, LogViewShowsNewestLinesAboveTheEditLine)
{
    // Display height, lines on screen, lines logged.
    struct {
        // numLines is the number of text lines the console is expected to fit into that display
        // height.
        int height;
        int numLines;
        int logged;
    } cases[] = {{600, 37, 5}, {600, 37, 100}, {768, 48, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        SCOPED_TRACE(c.logged);
        // Each case gets its own log handler so lines from earlier cases do not show. The
        // fixture's handler is put back at the end of the loop body.
        ConsoleLog fresh;
        ks->SetLogHandler(&fresh);
        NewConsole();
        SetDisplayHeight(c.height);
        for (int i = 0; i < c.logged; i++) x_printf("line %d\n", i);
        // Typing "ab" and then left leaves the cursor between the letters, which the edit line
        // shows as a bar: "/> a|b".
        Type("ab<left>");
        int shown = std::min(c.logged, c.numLines - 3);
        std::vector<std::string> expected;
        for (int i = c.logged - shown; i < c.logged; i++) expected.push_back("line " + std::to_string(i));
        expected.push_back("/> a|b");
        ExpectLines(Render(), expected, c.numLines, ConsoleColor);
        ks->SetLogHandler(&log);
    }
}

TEST_F(ConsoleTest, ScrollingStopsAtTheOldestKeptLineAndAtZero)
{
    // The log keeps 255 lines: "line 45" to "line 299".
    for (int i = 0; i < 300; i++) x_printf("line %d\n", i);
    // With n = 37 rows, 34 log lines and the edit line are queued, which makes n - 2 = 35 texts.
    const int n = 37;
    Type("<ctrl><up><up>");
    std::vector<RecordingGfxServer::Text> view = Render();
    ASSERT_EQ((size_t)n - 2, view.size());
    EXPECT_EQ("line " + std::to_string(300 - (n - 3) - 2), view.front().text);
    EXPECT_EQ("line 297", view[n - 4].text);

    for (int i = 0; i < 300; i++) Type("<up>");
    view = Render();
    // The 255 kept lines minus the 34 shown give the largest offset, 221, where the oldest kept
    // line is at the top.
    EXPECT_EQ(255 - n + 3, con->GetScrollOffset());
    EXPECT_EQ("line 45", view.front().text);
    ASSERT_EQ((size_t)n - 2, view.size());
    // One more up at the limit leaves the view where it was.
    Type("<up>");
    EXPECT_EQ("line 45", Render().front().text);

    // Scrolling down as far as it goes returns to offset 0, with the newest line just above the
    // edit line again.
    for (int i = 0; i < 300; i++) Type("<down>");
    Render();
    EXPECT_EQ(0, con->GetScrollOffset());
    view = Render();
    EXPECT_EQ("line 299", view[n - 4].text);
    // Released, control no longer scrolls: up recalls the history.
    Type("</ctrl><up>");
    EXPECT_EQ(0, con->GetScrollOffset());
}

TEST_F(ConsoleTest, WatchersListMatchingEnvironmentValues)
{
    // Closed, Render draws the watcher list instead of the console.
    con->Close();
    con->Watch("*");
    // The kernel's own values live there; moved away, nothing is drawn.
    xRoot* vars = ks->Lookup("/sys/var");
    vars->SetName("elsewhere");
    EXPECT_TRUE(Render().empty());
    vars->SetName("var");
    con->Watch("gfx*");

    // Creates an environment value under /sys/var, the place the watcher list is taken from.
    auto env = [&](const char* name) { return static_cast<xEnv*>(ks->New("xenv", (std::string("/sys/var/") + name).c_str())); };
    env("gfxFps")->SetF(59.5f);
    env("audioVolume")->SetI(7);
    env("gfxFrames")->SetI(1234);
    env("gfxWire")->SetB(true);
    ks->New("xroot", "/sys/var/gfxFolder");
    env("gfxMode")->SetS("window %s");
    env("gfxClear")->SetF4({0.0f, 0.5f, 1.0f, 0.25f});
    env("gfxTarget")->SetO(ks->GetRoot());
    env("gfxNothing");
    // gfxFolder is a plain xroot and audioVolume does not match "gfx*", so neither is listed. The
    // other entries follow creation order, floats print with six decimals, and "window %s" comes
    // out unchanged.
    ExpectLines(Render(),
                {"gfxFps: 59.500000\n", "gfxFrames: 1234\n", "gfxWire: true\n", "gfxMode: window %s\n",
                 "gfxClear: 0.000000 0.500000 1.000000 0.250000\n", "gfxTarget: <unknown data type>\n",
                 "gfxNothing: <unknown data type>\n"},
                37, WatchColor);

    // "?" stands for one character here, so only audioVolume matches.
    con->Watch("audio?olume");
    ExpectLines(Render(), {"audioVolume: 7\n"}, 37, WatchColor);
    // The open console is drawn instead.
    con->Open();
    // The last queued text is the empty edit line with its cursor bar.
    EXPECT_EQ("/> |", Render().back().text);
    con->Close();
    con->Unwatch();
    // With the console closed and no pattern, nothing is queued.
    EXPECT_TRUE(Render().empty());
}

TEST_F(ConsoleTest, NoLineBufferDrawsNothing)
{
    // Without a line buffer from the log handler, Render queues no text at all, not even the edit
    // line.
    log.withBuffer = false;
    EXPECT_TRUE(Render().empty());
}

TEST_F(ConsoleTest, EditingKeys)
{
    struct {
        const char* keys;
        const char* line;
        int cursor;
    } cases[] = {
        {"abc<left><left>X", "aXbc", 2},
        {"abc<home>XY", "XYabc", 2},
        {"abc<ins><left>XYZ", "abXYZ", 5},
        {"abc<ins><home>X<ins>Y", "XYbc", 2},
        {"abc<bs>", "ab", 2},
        {"abc<home><bs>", "abc", 0},
        {"abc<home><del>", "bc", 0},
        {"abc<del>", "abc", 3},
        {"abc<home><left>", "abc", 0},
        {"abc<home><end><right>", "abc", 3},
        {"one two  three<ctrl><left>", "one two  three", 9},
        {"one two  three<ctrl><left><left>", "one two  three", 4},
        {"one two  three<ctrl><left><left><left><left>", "one two  three", 0},
        {"one two  three<home><ctrl><right>", "one two  three", 4},
        {"one two  three<home><ctrl><right><right><right>", "one two  three", 14},
        {"ab<ctrl></ctrl><left>", "ab", 1},
        {"\xE4\xF6\xFC", "\xE4\xF6\xFC", 3},
    };
    // Each case starts on a new console, so the cursor and the insert mode do not carry over.
    // <ins> switches to overwriting: in "abc<ins><left>XYZ", X replaces c and Y, Z are appended,
    // giving abXYZ with the cursor at 5.
    for (const auto& c : cases) {
        NewConsole();
        // With control held, left jumps to the start of the word before the cursor and right to
        // the start of the next word or to the end. In "one two  three", left goes from 14 to 9,
        // then 4, then 0, where it stays.
        Type(c.keys);
        EXPECT_STREQ(c.line, con->GetEditLine()) << c.keys;
        EXPECT_EQ(c.cursor, con->GetCursor()) << c.keys;
    }
}

TEST_F(ConsoleTest, EditLineHoldsAtMost511Characters)
{
    // Of the 600 characters typed, the line keeps 511 and drops the rest.
    Type(std::string(600, 'x'));
    EXPECT_EQ(std::string(511, 'x'), con->GetEditLine());
    EXPECT_EQ(511, con->GetCursor());
    // Inserting pushes the last character out.
    Type("<home><right>y");
    EXPECT_EQ("x" + std::string("y") + std::string(509, 'x'), con->GetEditLine());
    // Overwriting at the limit changes nothing.
    Type("<end><ins>z");
    EXPECT_EQ(511u, strlen(con->GetEditLine()));
    EXPECT_EQ('x', con->GetEditLine()[510]);
    EXPECT_EQ(511, con->GetCursor());
}

TEST_F(ConsoleTest, HistoryRecall)
{
    // Two lines are run. History position 0 is the edit line and position 1 the newest entry.
    Type("set a 1<ret>set b 2<ret>");
    struct {
        const char* key;
        const char* line;
        int pos;
    } steps[] = {
        {"<up>", "set b 2", 1},  {"<up>", "set a 1", 2}, {"<up>", "set a 1", 2},
        {"<down>", "set b 2", 1}, {"<down>", "", 0},      {"<down>", "", 0},
    };
    // Up stops at the oldest entry, position 2, and down stops at position 0, whose line is empty.
    // Each recall puts the cursor at the end of the line.
    for (const auto& s : steps) {
        Type(s.key);
        EXPECT_STREQ(s.line, con->GetEditLine()) << s.key;
        EXPECT_EQ((int)strlen(s.line), con->GetCursor());
        EXPECT_EQ(s.pos, con->GetHistoryPos());
    }
    // Executing goes back to the current line.
    Type("<up><up><ret><up>");
    EXPECT_STREQ("set a 1", con->GetEditLine());
    EXPECT_EQ(3, con->GetNumHistoryLines());
}

TEST_F(ConsoleTest, LongLinesComeBackWhole)
{
    // A 200-character line, to check that it is kept and rerun whole.
    const std::string line = "set v " + std::string(194, 'a');
    Type(line + "<ret>");
    ASSERT_EQ(1, con->GetNumHistoryLines());
    EXPECT_EQ(line, con->GetHistoryLine(1));
    Type("<up>");
    EXPECT_EQ(line, con->GetEditLine());
    // Run again, it is the whole line that runs.
    log.text.clear();
    Type("<ret>");
    // The log gets the echoed prompt and line, then set's result, which is the 194 a's.
    EXPECT_EQ("/> " + line + "\n" + std::string(194, 'a') + "\n", log.text);

    // The ring keeps the newest 256.
    for (int i = 0; i < 300; i++) Type("set n " + std::to_string(i) + "<ret>");
    // The 300 further lines overflow the 256-entry ring. The newest 256 are "set n 44" to "set n
    // 299", so "set n 44" is at position 256 and up stops there.
    EXPECT_EQ(256, con->GetNumHistoryLines());
    EXPECT_STREQ("set n 44", con->GetHistoryLine(256));
    for (int i = 0; i < 300; i++) Type("<up>");
    EXPECT_STREQ("set n 44", con->GetEditLine());
}

TEST_F(ConsoleTest, ExecutingLogsPromptLineAndResult)
{
    Type("psel<ret>");
    // psel prints the working object's path, here "/", after the echoed prompt and line.
    EXPECT_EQ("/> psel\n/\n", log.text);
    EXPECT_STREQ("psel", con->GetHistoryLine(1));
    EXPECT_STREQ("", con->GetEditLine());

    // An empty line logs the prompt only and leaves the history alone.
    log.text.clear();
    Type("<ret>");
    EXPECT_EQ("/> \n", log.text);
    EXPECT_EQ(1, con->GetNumHistoryLines());

    // Typed text is never a format.
    log.text.clear();
    Type("set t {%s %n %d}<ret>");
    EXPECT_EQ("/> set t {%s %n %d}\n%s %n %d\n", log.text);

    // The prompt is that of the working object before the line ran.
    log.text.clear();
    // The second echo shows "/sys>" because sel had already changed the working object.
    Type("sel /sys<ret>psel<ret>");
    EXPECT_EQ("/> sel /sys\n/sys\n/sys> psel\n/sys\n", log.text);
}

TEST_F(ConsoleTest, FailingLinesAreLoggedAndTheProgramGoesOn)
{
    struct {
        const char* line;
        const char* logged;
    } cases[] = {
        {"nosuchcommand 1 2", "nosuchcommand"},
        {"sel /sys/servers/variable", "/sys/servers/variable"},
        {"getfloatvariable nosuch", "nosuch"},
        {"expr {1/0}", "divide by zero"},
        {"/sys/servers/console.watch", "watch"},
    };
    // Failing on error is on before the first line and must still be on after each failing line.
    ASSERT_TRUE(tcl->GetFailOnError());
    for (const auto& c : cases) {
        log.text.clear();
        Type(std::string(c.line) + "<ret>");
        EXPECT_NE(std::string::npos, log.text.find(std::string("> ") + c.line + "\n")) << log.text;
        // This search starts at the echo's newline, so the expected text must come from the error
        // message, not from the echoed line.
        EXPECT_NE(std::string::npos, log.text.find(c.logged, log.text.find('\n'))) << log.text;
        EXPECT_TRUE(tcl->GetFailOnError()) << c.line;
    }
    // Failing lines enter the history too. Counted from the newest of the five, position 3 is the
    // third line.
    EXPECT_STREQ("getfloatvariable nosuch", con->GetHistoryLine(3));
}

// What a line prints and its result reach the view once: "puts" returns
// the text it printed, and a failure's message is logged by the script
// server already.
TEST_F(ConsoleTest, EachLineAndItsOutputAreLoggedOnce)
{
    // 200 characters, to check that a long printed text and result are logged whole.
    const std::string longText(200, 'w');
    const struct {
        std::string line;
        std::string logged;
    } cases[] = {
        {"puts hallo", "/> puts hallo\nhallo\n"},
        {"puts " + longText, "/> puts " + longText + "\n" + longText + "\n"},
        // Printed text that is not the result, and a result equal to an
        // older line, are both shown.
        {"puts eins; set b zwei", "/> puts eins; set b zwei\neins\nzwei\n"},
        {"set c eins", "/> set c eins\neins\n"},
        {"puts drei; set d eins", "/> puts drei; set d eins\ndrei\neins\n"},
    };
    for (const auto& c : cases) {
        log.text.clear();
        Type(c.line + "<ret>");
        EXPECT_EQ(c.logged, log.text) << c.line;
    }
    log.text.clear();
    Type("nosuchcommand<ret>");
    // The error message is logged once by the script server, so together with the echo the name
    // appears twice.
    EXPECT_EQ(2u, xtest::CountOf(log.text, "nosuchcommand")) << "the echo and one message: " << log.text;
}

TEST_F(ConsoleTest, OnlyKeysOfTheSetAreConsumedWhileOpen)
{
    // Flags come back one per event, in order. The first six events are consumed by the open
    // console and the rest are left, among them escape, F1, a newline character and the mouse
    // events.
    const std::vector<ConsoleTest::Ev> events = {
        {xInputEvent::KeyDown, K_A},    {xInputEvent::KeyUp, K_A},      {xInputEvent::Char, 'a'},
        {xInputEvent::KeyDown, K_UP},   {xInputEvent::KeyUp, K_CTRL},   {xInputEvent::KeyDown, 83},
        {xInputEvent::KeyDown, K_ESC},  {xInputEvent::KeyUp, K_TAB},    {xInputEvent::KeyDown, K_F1},
        {xInputEvent::KeyDown, 28},     {xInputEvent::KeyDown, 65},     {xInputEvent::KeyDown, 84},
        {xInputEvent::Char, 10},        {xInputEvent::MouseMove, 0},    {xInputEvent::ButtonDown, 0},
    };
    const std::vector<int> consumed = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(consumed, Frame(events));

    // Closed, the console takes nothing and its line stays.
    Type("<home>");
    // After closing, every event of the same frame is left unconsumed and the edit line stays
    // empty.
    con->Close();
    EXPECT_EQ(std::vector<int>(events.size(), 0), Frame(events));
    EXPECT_STREQ("", con->GetEditLine());
    con->Open();
    // Reopened, typing reaches the edit line again.
    Type("q");
    EXPECT_STREQ("q", con->GetEditLine());
}
