//------------------------------------------------------------------------------
//  Hostile script lines: every command of every class that the script
//  program registers (the engine's, graphics, resources, input, the GUI
//  toolkit, the world view helpers, the content bridge and the economy),
//  fed through Tcl with wrong types, missing objects, empty and overlong
//  strings, negative and huge numbers. The process must live, a refused
//  line must say why, and nothing outside the test's folder may change.
//------------------------------------------------------------------------------
#include "script/tclfixture.h"
#include "app/packages.h"
#include "kernel/xclass.h"
#include "kernel/xenv.h"
#include "kernel/xfileserver2.h"
#include "kernel/xtimeserver.h"
#include "variable/xvariableserver.h"
#include "gfx2/xgfxserver2.h"
#include "input/xinputserver.h"
#include "resource/xresourceserver.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/ticker.h"
#include "scholix/economy/observer.h"
#include "gameutil/audioplayer.h"
#include "gui/xguitextview.h"
#include "locale/xlocaleserver.h"
#include <dlfcn.h>
#include <link.h>
#include <tcl.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace fs = std::filesystem;

// Names of everything below `dir` (the folder itself when `recursive` is
// false: its entries only), with the sizes and times of files. A folder's
// own time is left out: a new or changed file shows by itself, and the
// checkout's top holds folders (.git, build) that other work beside the
// run writes to.
static std::map<std::string, std::string> Snapshot(const fs::path& dir, bool recursive)
{
    std::map<std::string, std::string> result;
    std::error_code ec;
    auto note = [&](const fs::directory_entry& e) {
        if (e.is_directory(ec)) {
            result[e.path().string()] = "dir";
            return;
        }
        result[e.path().string()] = std::to_string(e.file_size(ec)) + " " +
                                    std::to_string(e.last_write_time(ec).time_since_epoch().count());
    };
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            note(*it);
        }
    } else {
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            note(*it);
        }
    }
    return result;
}

// The OpenGL driver that the display loaded holds allocations until the
// process ends. Unloaded at shutdown, they would look leaked to the leak
// checker of the sanitizer build; loaded for good, they stay reachable.
static void KeepGlDriversLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* names) -> int {
            if (info->dlpi_name && strstr(info->dlpi_name, "_dri.so")) {
                static_cast<std::vector<std::string>*>(names)->push_back(info->dlpi_name);
            }
            return 0;
        },
        &drivers);
    for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

class HostileTest : public TclTest {
protected:
    void SetUp() override
    {
        // Relative file names of the lines land three levels down in the
        // test's folder, so that "../.." stays inside it too.
        startDir = fs::current_path();
        work = fs::path(userHome.Path()) / "w" / "a" / "b";
        fs::create_directories(work);
        fs::current_path(work);
        setenv("TMPDIR", userHome.Path().c_str(), 1);
        homeBefore = Snapshot(X_HOME_DIR "/data", true);
        topBefore = Snapshot(X_HOME_DIR, false);
        startBefore = Snapshot(startDir, false);

        TclTest::SetUp();
        x_addpackages(ks);
        // The servers a game has, so that their commands are reached.
        ks->ReplaceFileServer("xxpkfileserver");
        ASSERT_TRUE(ks->NewTyped("xvariableserver", "/sys/servers/variable"));
        ASSERT_TRUE(ks->NewTyped("xfileprefserver", "/sys/servers/pref"));
        for (const char* assign : {"home", "bin", "user", "temp"}) {
            ks->GetFileServer()->SetAssign(assign, userHome.Path().c_str());
        }
        // The shipped tables are read from the repository; the sweep's
        // lines name no file there, and the snapshot shows any write.
        ks->GetFileServer()->SetAssign("data", X_HOME_DIR "/data/");
        ks->GetFileServer()->SetAssign("levels", X_HOME_DIR "/levels/");
        auto* locale = static_cast<xLocaleServer*>(ks->NewTyped("xlocaleserver", "/sys/servers/locale"));
        ASSERT_TRUE(locale && locale->Open());
        locale->AddLocaleTable("data:tables/locale.xml");
        // The window and its device on the offscreen driver: never a real
        // screen, never a message box.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(ks->NewTyped("xresourceserver", "/sys/servers/resource"));
        ASSERT_TRUE(ks->NewTyped("xinputserver", "/sys/servers/input"));
        ASSERT_TRUE(ks->NewTyped("xd3d9server", "/sys/servers/gfx"));
        ASSERT_TRUE(ks->NewTyped("xkovalserver", "/sys/servers/koval"));
        // The economy's objects where the game keeps them, in the order
        // that their constructors look for one another.
        for (const auto& [cl, path] : std::vector<std::pair<const char*, const char*>>{
                 {"audioplayer", "/game/audioplayer"},
                 {"observer", "/game/game/observer"},
                 {"gametime", "/game/game/time"},
                 {"population", "/game/game/population"},
                 {"gamemaster", "/game/game/master"},
                 {"ticker", "/game/game/ticker"},
                 {"gamescore", "/game/game/score"},
                 {"xguitextview", "/gui/view"}}) {
            ASSERT_TRUE(ks->NewTyped(cl, path)) << cl;
        }
        ASSERT_TRUE(AudioPlayer::Instance()->Open());
        Observer::Instance()->Open();
        // The ticker shows its lines in the view, in a font of some height.
        auto* view = static_cast<xGuiTextView*>(ks->Lookup("/gui/view"));
        view->SetLineHeight(0.02f);
        Ticker::Instance()->SetTextView(view);
    }
    void TearDown() override
    {
        // The users of the servers before the servers.
        for (const char* path : {"/game", "/gui", "/hostile"}) {
            if (xRoot* o = ks->Lookup(path)) o->Release();
        }
        KeepGlDriversLoaded();
        if (xGfxServer2::HasInstance()) xGfxServer2::Instance()->Release();
        if (xInputServer::HasInstance()) xInputServer::Instance()->Release();
        if (xResourceServer::HasInstance()) xResourceServer::Instance()->Release();
        TclTest::TearDown();
        fs::current_path(startDir);
        EXPECT_EQ(homeBefore, Snapshot(X_HOME_DIR "/data", true));
        EXPECT_EQ(topBefore, Snapshot(X_HOME_DIR, false));
        EXPECT_EQ(startBefore, Snapshot(startDir, false));
    }

    // One frame of the game's loop, so that what a line left behind meets
    // the code that runs every frame.
    void Frame()
    {
        xTimeServer* time = ks->GetTimeServer();
        time->Trigger();
        ks->Trigger();
        if (xGfxServer2::HasInstance()) xGfxServer2::Instance()->Trigger();
        if (xInputServer::HasInstance()) xInputServer::Instance()->Trigger(time->GetTime());
        if (GameTime::HasInstance()) GameTime::Instance()->Trigger();
        if (Ticker::HasInstance()) Ticker::Instance()->Trigger();
        if (AudioPlayer::HasInstance()) AudioPlayer::Instance()->Trigger();
    }

    // One line of words, quoted for Tcl.
    static std::string Line(const std::vector<std::string>& words)
    {
        std::vector<const char*> argv;
        for (const auto& w : words) argv.push_back(w.c_str());
        char* merged = Tcl_Merge((int)argv.size(), argv.data());
        std::string line = merged;
        Tcl_Free(merged);
        return line;
    }

    // The object the commands of `cl` run on: an existing instance of the
    // class, else a new one in the test subtree; null when the class
    // allows no further instance (a server whose place a subclass holds).
    xRoot* InstanceOf(xClass* cl)
    {
        std::vector<xRoot*> todo{ks->GetRoot()};
        while (!todo.empty()) {
            xRoot* o = todo.back();
            todo.pop_back();
            if (o->GetClass() == cl) return o;
            for (xRoot* c = o->GetHead(); c; c = c->GetSucc()) todo.push_back(c);
        }
        return ks->NewNoFail(cl->GetName(), (std::string("/hostile/") + cl->GetName()).c_str());
    }

    xtest::TempUserHome userHome;
    fs::path startDir, work;
    std::map<std::string, std::string> homeBefore, topBefore, startBefore;
};

//------------------------------------------------------------------------------
//  Cases that ended the program before; each line must fail with the
//  message and leave the object as it was.

TEST_F(HostileTest, KnownCasesFailWithAMessage)
{
    const std::string longText(70000, 'x');
    // Chains of 129 levels of 500-character names below /t and /t/r, whose
    // deepest full names come close to what a string holds.
    const std::string name500(500, 'n');
    const std::string chain = "set n " + name500 + "; for {set i 0} {$i < 129} {incr i} {new xroot $n; sel $n}";
    const std::string chainBelowR = "new xroot /t/r; sel /t/r; set n " + name500 +
                                    "; for {set i 0} {$i < 129} {incr i} {new xroot $n; sel $n}";
    struct Case {
        std::string setup;
        std::string line;
        const char* error;
    } cases[] = {
        {"", "/.getsucc", "the root has no siblings"},
        {"", "/.getpred", "the root has no siblings"},
        {"", "/sys.getrelpath /nosuch", "Broken input args"},
        {"", "/sys.getrelpath null", "object is missing"},
        {"", "/sys.find :null:", "name is missing"},
        {"", "/sys.isa :null:", "class name is missing"},
        {"/sys/servers/file2.createfilenode twice", "/sys/servers/file2.createfilenode twice",
         "file node 'twice' exists"},
        {"", "/sys/servers/file2.createfilenode ../../servers", "is no plain object name"},
        {"new xenv /t/f; /t/f.setf 1.5", "/t/f.seti 1", "'f' holds type float, not int"},
        {"new xenv /t/v", "/t/v.geti", "'v' holds type void, not int"},
        {"new xenv /t/s; /t/s.sets a", "/t/s.getf4", "'s' holds type string, not float4"},
        {"/sys/servers/variable.setfloatvariable speed 2.5", "/sys/servers/variable.setintvariable speed 1",
         "variable 'speed' holds type float, not int"},
        {"", "/sys/servers/variable.getvariableat 5", "there is no variable at index 5 (1 declared)"},
        {"", "/sys/servers/variable.getfloatvariable nothing",
         "variable 'nothing' does not exist in the global variable context"},
        {"/sys/servers/variable.declarevariable a AAAA", "/sys/servers/variable.declarevariable b AAAA",
         "inconsistent variable declaration 'b'/'AAAA'"},
        {"", "/sys/servers/pref.readint key", "the preferences are not open"},
        {"", "/sys/servers/pref.close", "the preferences are not open"},
        {"", "/sys/servers/pref.open", "company and application name must be set first"},
        {"/sys/servers/pref.setcompanyname C; /sys/servers/pref.setapplicationname A; /sys/servers/pref.open",
         "/sys/servers/pref.writeint {} 1", "key is empty"},
        {"", "/sys/servers/time.lockdeltat -1", "lock step -1 is outside 0..3600"},
        {"", "/sys/servers/time.settime 1e30", "time 1e+30 is outside"},
        {"", "/sys/servers/time.waitdeltat 1e6", "wait step 1000000 is outside 0..3600"},
        {"new xfilenode /t/n", "/t/n.puts x", "no file is open"},
        {"new xfilenode /t/n", "/t/n.close", "no file is open"},
        {"new xroot /t/r", "/t/r.setname " + longText, "Broken input args"},
        {"new xroot /t/r", "/t/r.setname a/b", "is no plain object name"},
        {"", "/.setname x", "the root keeps its name"},
        {"", "/sys/servers.setname s", "'/sys/servers' is or holds a server"},
        {"new xroot /t/tree/kid; sel /t/tree", "/t/tree.clone c", "a clone of '/t/tree' can't be made inside it"},
        {"new xroot /t/tree; sel /t", "/t/tree.clone tree", "object '/t/tree' exists already"},
        {"sel /", "/sys/servers/time.clone t2", "is or holds a server"},
        {"new xroot /t/d/a; new xenv /t/d/b; /t/d/b.setname a; sel /", "/t/d.clone d2",
         "'/t/d/a' has a name that a clone can't repeat"},
        // A full name beyond the string limit would end the program in
        // every command that names the object (new, sel, psel, results).
        {"new xroot /t; sel /t; " + chain, "new xroot " + name500, ""},
        {chainBelowR, "/t/r.setname " + std::string(200, 'r'),
         "with that name a full name below '/t/r' would be longer than 64767 characters"},
        // A back buffer the device can't make would end the program when
        // the display opens.
        {"", "/sys/servers/gfx.setdisplaymode T windowed 0 0 8193 600 1", "size 8193 x 600 out of range"},
        // Servers and game managers are reached through their class or
        // path every frame: deleting one would end the program later.
        {"", "delete /game/game/time", "'/game/game/time' holds a server in use"},
        {"", "delete /game", "'/game' holds a server in use"},
        {"", "delete /sys/servers/gfx", "'/sys/servers/gfx' holds a server in use"},
        // Last: the assigns are gone for good.
        {"delete /sys/share/assigns", "/sys/servers/file2.setassign aa /b", "assign 'aa' was not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 80));
        if (!c.setup.empty()) Eval(c.setup);
        std::string error = Error(c.line);
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
        Eval("sel /; if {[exists /t]} {delete /t}");
    }

    // What the refused lines would have changed stands as it was.
    EXPECT_TRUE(log.Has("its full name would be longer than 64767 characters")) << log.text;
    // A C++ caller's New still ends the program, naming the reason.
    Eval("new xroot /t; sel /t; " + chain);
    X_EXPECT_FATAL(ks->New("xroot", name500.c_str()), "its full name would be longer than 64767 characters");
    Eval("sel /; delete /t");
    EXPECT_EQ("/sys/share/files/twice", Eval("/sys/share/files/twice.getfullname"));
    EXPECT_EQ(nullptr, ks->Lookup("/c"));
    EXPECT_EQ(nullptr, ks->Lookup("/tree"));
    EXPECT_EQ(nullptr, ks->Lookup("/t2"));
    xVariableServer* vs = xVariableServer::Instance();
    EXPECT_EQ(2.5f, vs->GetFloatVariable(vs->FindVariableHandleByName("speed")));
    EXPECT_EQ(-1, vs->FindVariableHandleByName("nothing"));
    EXPECT_EQ(-1, vs->FindVariableHandleByName("b"));
    EXPECT_EQ(0.0, ks->GetTimeServer()->GetLockDeltaT());
    EXPECT_EQ("640 480", Eval("lrange [/sys/servers/gfx.getdisplaymode] 4 5"));

    // A view turned upside down shows no line and a huge one as many as a
    // count holds; the ticker that fills the view takes both at its next
    // frame.
    Eval("/game/game/ticker.addmessage hi; /gui/view.setrect 0 1 1 0");
    Frame();
    EXPECT_EQ("0", Eval("/gui/view.getnumvisiblelines"));
    Eval("/gui/view.setrect 0 1 -1e30 1e30");
    Frame();
    EXPECT_EQ("2147483647", Eval("/gui/view.getnumvisiblelines"));

    // The file server finds assigns made anew after the delete.
    Eval("new xroot /sys/share/assigns; /sys/servers/file2.setassign aa /b");
    EXPECT_EQ("/b/x", Eval("/sys/servers/file2.manglepath aa:x"));
    // An expansion longer than any engine string names no file.
    Eval("/sys/servers/file2.setassign big " + std::string(60000, 'f'));
    EXPECT_EQ("<unknown_assign>", Eval("/sys/servers/file2.manglepath big:" + std::string(6000, 'x')));
    EXPECT_EQ("false", Eval("/sys/servers/file2.fileexists big:" + std::string(6000, 'x')));
}

//------------------------------------------------------------------------------
//  The sweep: every command of every class with every row of hostile
//  values, then with one word too few and one too many. Two passes, the
//  second through each class's commands backwards, so that commands also
//  meet the state that others left (an open preference store or display,
//  a typed environment value, an existing file node).
//
//  After every line one frame runs (the triggers of the servers and of
//  the economy), so that a value a line stored also meets the code that
//  reads it every frame.
//
//  Left out:
//  - the interpreter's own words (new, delete, sel, get, exit, ...): they
//    are not in the class lists, and "exit" asks the program to end, which
//    is its job;
//  - a class whose one place a subclass holds (the graphics server base
//    under the OpenGL server, the preference server base under the file
//    preference server, the plain and RAM file servers under the archive
//    file server): its commands run on the subclass's instance;
//  - shipped data: no command of these classes loads it. The sound and
//    locale tables are read from C++ at set-up, the game master's tables
//    by the game's C++ only (the game master has no commands); their
//    loaders keep their fatal errors for broken shipped files.

TEST_F(HostileTest, EveryCommandOfEveryClassSurvivesHostileLines)
{
    const std::string longText(70000, 'x');
    const std::string pathLong(600, 'p');
    // Column by argument type; row r gives every argument of a line the
    // value of row r of its type's column (shorter columns wrap). The
    // first rows take only the values that convert to the type (the
    // first `wellFormed` of a column), so that commands with several
    // numbers reach their handlers; the later rows take any value.
    struct Column {
        std::vector<std::string> values;
        size_t wellFormed;
    };
    const Column ints = {{"-1", "0", "1", "640", "-2147483648", "2147483647", "99999999", "abc", "", "1.5"}, 7};
    const Column floats = {{"-1", "0", "1e30", "-1e30", "inf", "nan", "3601", "1e-30", "abc", ""}, 8};
    const Column bools = {{"1", "0", "maybe", ""}, 2};
    const Column strings = {
        {"", ":null:", "nosuch", "../..", "%s%n%x", "a b", "nosuch:x", longText, pathLong, "."}, 10};
    const Column objects = {{"null", "/", "/sys/servers/time", "/sys", ".", "..", "/nosuch/x", ""}, 6};
    const size_t rows = 10;

    // The root too: the commands of every object reach it.
    std::vector<xRef<xRoot>> targets;
    targets.emplace_back(ks->GetRoot());
    for (xHashNode* n = ks->GetClassList()->GetHead(); n; n = n->GetSucc()) {
        xRoot* o = InstanceOf(static_cast<xClass*>(n));
        if (o) targets.emplace_back(o);
    }

    // What lines add at the top (clones, renamed copies) goes after each
    // line, so that the next class's clone meets a free name.
    std::set<std::string> topNames;
    for (xRoot* c = ks->GetRoot()->GetHead(); c; c = c->GetSucc()) topNames.insert(c->GetName());
    auto dropNewTopLevel = [&]() {
        std::vector<xRoot*> added;
        for (xRoot* c = ks->GetRoot()->GetHead(); c; c = c->GetSucc()) {
            if (!topNames.count(c->GetName())) added.push_back(c);
        }
        for (xRoot* c : added) c->Release();
    };

    int numLines = 0, numRefused = 0;
    for (int pass = 0; pass < 2; pass++) {
        for (xRef<xRoot>& target : targets) {
            if (!target.isvalid()) continue;
            std::vector<xCmdProto*> protos;
            for (xClass* cl = target->GetClass(); cl; cl = cl->GetSuperClass()) {
                if (!cl->GetCmdList()) continue;
                for (xHashNode* n = cl->GetCmdList()->GetHead(); n; n = n->GetSucc()) {
                    protos.push_back(static_cast<xCmdProto*>(n));
                }
            }
            if (1 == pass) std::reverse(protos.begin(), protos.end());
            for (xCmdProto* proto : protos) {
                xCmd* tmpl = proto->NewCmd();
                std::vector<xArg::ArgType> types;
                for (int i = 0; i < tmpl->GetNumInArgs(); i++) {
                    types.push_back(tmpl->Arg(tmpl->GetNumOutArgs() + i)->GetType());
                }
                proto->RelCmd(tmpl);
                for (size_t r = 0; r < 2 * rows + 2; r++) {
                    if (!target.isvalid()) break;
                    // The object may have been renamed by an earlier line.
                    std::vector<std::string> words{target->GetFullName().Get() + std::string(".") +
                                                   proto->GetCmdName()};
                    size_t numArgs = types.size();
                    if (r == 2 * rows) numArgs = numArgs ? numArgs - 1 : 0;
                    if (r == 2 * rows + 1) numArgs++;
                    for (size_t i = 0; i < numArgs; i++) {
                        const xArg::ArgType t = i < types.size() ? types[i] : xArg::String;
                        const Column& column = t == xArg::Int      ? ints
                                               : t == xArg::Float  ? floats
                                               : t == xArg::Bool   ? bools
                                               : t == xArg::Object ? objects
                                                                   : strings;
                        const size_t size = r < rows ? column.wellFormed : column.values.size();
                        words.push_back(column.values[(r + i) % size]);
                    }
                    Eval("sel /");
                    std::string result;
                    if (!Run(Line(words), &result)) {
                        numRefused++;
                        EXPECT_FALSE(result.empty()) << words[0];
                    }
                    numLines++;
                    ASSERT_TRUE(ks->GetRoot());
                    dropNewTopLevel();
                    Frame();
                }
            }
        }
    }
    // Both outcomes happened: the sweep reached the handlers, not only the
    // argument conversion.
    EXPECT_GT(numRefused, 0);
    EXPECT_GT(numLines - numRefused, 0);
}
