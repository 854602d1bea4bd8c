// Confined loads of user files: crafted files that try to reach out of the
// object they build fail and change nothing else; files the engine wrote
// load unchanged.
#include "tclfixture.h"
#include "script/xbinscriptserver.h"
#include "kernel/xpersistserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xenv.h"
#include "binrecords.h"
#include <cstring>
#include <dirent.h>
#include <set>

// Registers the binary script server class under "xbinscriptserver", so the persistence server can
// choose it as saver or loader.
static void AddConfinedBinScriptClass(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xBinScriptServer, "xbinscriptserver");
}

namespace {

using namespace binrec;

// Wraps a body in the header the loaders check, naming parser and class between "$" marks, and in
// the end marks. The "wrong class" and "wrong parser" cases below change only the class or the
// parser given.
std::string TextFile(const char* cls, const std::string& body)
{
    return std::string("# ---\n# $parser:xtclserver$ $class:") + cls + "$\n# ---\n" + body + "# ---\n# Eof\n";
}

// Every object with its class and, for values, the value.
void Describe(xRoot* o, const std::string& prefix, std::string& out)
{
    // Each object is one line, indented one space per level below the start. For example,
    // /game/keep holding "keep" prints as "  keep xenv skeep" when started from the root.
    out += prefix + o->GetName() + " " + o->GetClass()->GetName();
    if (o->IsA("xenv")) {
        xEnv* e = static_cast<xEnv*>(o);
        switch (e->GetType()) {
        case xArg::Int: out += " i" + std::to_string(e->GetI()); break;
        // A null string prints like an empty one, so the two compare equal in a snapshot.
        case xArg::String: out += std::string(" s") + (e->GetS() ? e->GetS() : ""); break;
        // std::to_string writes six decimals, so 2.5 appears as "2.500000".
        case xArg::Float: out += " f" + std::to_string(e->GetF()); break;
        default: break;
        }
    }
    out += "\n";
    // Children are visited in list order, so a reordering also changes the snapshot.
    for (xRoot* c = o->GetHead(); c; c = c->GetSucc()) Describe(c, prefix + " ", out);
}

// Returns every entry, "." and ".." included, or an empty set when the folder cannot be opened.
std::set<std::string> ListDir(const std::string& path)
{
    std::set<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

class ConfinedLoadTest : public TclTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first, so that ks and tcl exist before the class is added.
        TclTest::SetUp();
        AddConfinedBinScriptClass(ks);
        ps = ks->GetPersistServer();
        // The binary loader exists before the first load makes it.
        ASSERT_TRUE(ps->SetSaverClass("xbinscriptserver"));
        // Switching back leaves text as the saver that the tests start with.
        ASSERT_TRUE(ps->SetSaverClass("xtclserver"));
        ASSERT_TRUE(ks->GetFileServer()->SetAssign("ct", dir.Path().c_str()));
        // Hostile loops are stopped within two seconds here: enough for the
        // honest rows on a slow machine or a sanitizer build.
        tcl->SetLoadLimits(200000, 2000);
        // /game is the working object for confined loads, which build their object "save" under
        // it, and /game/keep is a bystander inside it. /victim lies outside and is the target of
        // escape attempts.
        game = ks->New("xroot", "/game");
        static_cast<xEnv*>(ks->New("xenv", "/game/keep"))->SetS("keep");
        static_cast<xEnv*>(ks->New("xenv", "/victim"))->SetI(1);
        ks->SetCwd(game);
    }
    // Appends the "home" assign to the tree snapshot, so a case that changes an assign shows up as
    // a difference.
    std::string Tree()
    {
        std::string out;
        Describe(ks->GetRoot(), "", out);
        return out + "home=" + ks->GetFileServer()->GetAssign("home").Get();
    }
    xRoot* LoadUserFile(const char* file, const char* parser, const char* cls)
    {
        // Every load is named "save", so a success would appear as /game/save under the working
        // object.
        return ps->LoadConfined(file, "save", parser, cls);
    }

    xtest::TempDir dir;
    xPersistServer* ps = nullptr;
    xRoot* game = nullptr;
};

} // namespace

TEST_F(ConfinedLoadTest, EscapeFilesFailAndChangeNothingOutside)
{
    std::string deep, deepText;
    // 200,000 nested binary records, deeper than the loader accepts.
    for (int i = 0; i < 200000; i++) deep += New("xroot", "n");
    for (int i = 0; i < 300; i++) deepText += "new xroot n; sel n\n";
    // 140 levels of 500-character names: more than a full name may hold.
    const std::string name500(500, 'n');
    // 140 levels of 501 characters each, slash included, come to 70,140 characters.
    std::string longNames, longNamesBin;
    for (int i = 0; i < 140; i++) {
        longNames += "new xroot " + name500 + "; sel " + name500 + "\n";
        longNamesBin += New("xroot", name500.c_str());
    }
    struct Case {
        const char* what;
        const char* parser;
        std::string content;
        // A fragment that must appear in the log, naming what the loader refused.
        const char* logged; // names the refused command
    } cases[] = {
        {"file node write", "xtclserver", TextFile("xroot", "new xfilenode f\nf.open ct:pwned w\nf.puts x\n"),
         "'new': object of class 'xfilenode'"},
        {"file server's file node", "xtclserver",
         TextFile("xroot", "/sys/servers/file2.createfilenode pwn\n"), "'/sys/servers/file2.createfilenode'"},
        {"saveas to any path", "xtclserver", TextFile("xroot", ".saveas ct:pwned\n"), "command 'saveas'"},
        {"clone out of the subtree", "xtclserver", TextFile("xroot", ".clone ../copy\n"), "command 'clone'"},
        {"setassign home", "xtclserver",
         TextFile("xroot", "../../sys/servers/file2.setassign home ct:\n"), "file2.setassign'"},
        {"deleting the caller's parent", "xtclserver", TextFile("xroot", "delete ../..\n"), "'delete'"},
        {"deleting itself", "xtclserver", TextFile("xroot", "delete .\n"), "delete '/game/save'"},
        {"sel above the object", "xtclserver", TextFile("xroot", "sel ..\n.setname x\n"), "'sel'"},
        {"absolute sel", "xtclserver", TextFile("xroot", "sel /victim\n.seti 2\n"), "absolute path '/victim'"},
        {"new outside", "xtclserver", TextFile("xroot", "new xenv a/../../evil\n"), "'new'"},
        {"command on an outside object", "xtclserver", TextFile("xroot", "/victim.seti 2\n"), "'/victim.seti'"},
        {"loading another file", "xtclserver", TextFile("xroot", "get ct:other.x\n"), "command 'get'"},
        {"ending the program", "xtclserver", TextFile("xroot", "exit\n"), "command 'exit'"},
        // A file is data: no Tcl command runs, no word is substituted.
        {"endless loop", "xtclserver", TextFile("xroot", "while 1 {}\n"), "command 'while'' in file ct:evil.x line 4"},
        {"growing append", "xtclserver", TextFile("xroot", "set a x\nwhile 1 {append a $a}\n"), "command 'set'"},
        {"endless recursion", "xtclserver", TextFile("xroot", "proc f {} {f}\nf\n"), "command 'proc'"},
        {"list of big words", "xtclserver",
         TextFile("xroot", "new xenv e\nset w x\nfor {set i 0} {$i < 18} {incr i} {append w $w}\n"
                           "for {set i 0} {$i < 65536} {incr i} {lappend l $w}\ne.sets $l\n"),
         "command 'set'"},
        {"repeated substitution", "xtclserver",
         TextFile("xroot", "new xenv e\ne.sets \"" + std::string(40000, 'x') + "\"\ne.sets [e.gets][e.gets]\n"),
         "variable or command substitution"},
        {"substitution in quotes", "xtclserver", TextFile("xroot", "new xenv e\ne.sets \"$tcl_version\"\n"),
         "variable or command substitution"},
        {"Tcl error", "xtclserver", TextFile("xroot", "nosuchcommand\n"), "command 'nosuchcommand'"},
        {"literal string too long", "xtclserver",
         TextFile("xroot", "new xenv e; e.sets \"" + std::string(300 << 10, 'x') + "\"\n"), "is longer than 65535"},
        {"unbalanced brace", "xtclserver", TextFile("xroot", "new xenv e\ne.sets {x\n"), "missing close-brace"},
        {"a number of five thousand digits", "xtclserver",
         TextFile("xroot", "new xenv e\ne.seti " + std::string(5000, '9') + "\n"), "Broken input args"},
        {"deep nesting (text)", "xtclserver", TextFile("xroot", deepText), "levels deep"},
        {"long full names (text)", "xtclserver", TextFile("xroot", longNames), "its full name would be longer"},
        {"wrong class", "xtclserver", TextFile("xenv", ""), "expected 'xtclserver' and 'xroot'"},
        {"wrong parser", "xbinscriptserver", TextFile("xroot", ""), "expected 'xbinscriptserver' and 'xroot'"},
        {"binary _sel absolute", "xbinscriptserver", Header("xroot") + Sel("/sys/servers/file2"),
         "'_sel /sys/servers/file2'"},
        {"binary _sel above", "xbinscriptserver", Header("xroot") + Sel("../.."), "'_sel ../..'"},
        {"binary file node", "xbinscriptserver", Header("xroot") + New("xfilenode", "f"),
         "'_new xfilenode f'"},
        {"binary _new outside", "xbinscriptserver", Header("xroot") + New("xenv", "../evil"),
         "'_new xenv ../evil'"},
        {"binary saveas", "xbinscriptserver", Header("xroot") + Cmd("SAVS", Str("ct:pwned")),
         "command 'saveas'"},
        {"binary deep nesting", "xbinscriptserver", Header("xroot") + deep, "levels deep"},
        {"binary long full names", "xbinscriptserver", Header("xroot") + longNamesBin,
         "its full name would be longer"},
        {"binary wrong class", "xbinscriptserver", Header("xenv"), "expected 'xbinscriptserver' and 'xroot'"},
    };
    // Each case overwrites the same evil.x and snapshots the tree, the assign and the folder
    // before loading, so any change the load makes shows up.
    for (const Case& c : cases) {
        xtest::WriteFile(dir.File("evil.x"), c.content);
        std::string before = Tree();
        std::set<std::string> files = ListDir(dir.Path());
        // The log is cleared so the checks below see only this load's messages.
        log.text.clear();
        // All cases expect class "xroot", and the "wrong" cases differ only in their header.
        EXPECT_EQ(nullptr, LoadUserFile("ct:evil.x", c.parser, "xroot")) << c.what;
        EXPECT_EQ(before, Tree()) << c.what;
        EXPECT_EQ(files, ListDir(dir.Path())) << c.what;
        // The working object must still be /game even after the load selected other objects.
        EXPECT_EQ(game, ks->GetCwd()) << c.what;
        // Confinement must end with the load, also on failure.
        EXPECT_FALSE(ks->IsConfined()) << c.what;
        EXPECT_TRUE(log.Has("ct:evil.x")) << c.what << "\n" << log.text;
        EXPECT_TRUE(log.Has(c.logged)) << c.what << "\n" << log.text;
    }
}

TEST_F(ConfinedLoadTest, MemoryGrowthFailsTheLoad)
{
    // Plain lines, which run without Tcl's evaluation, are held to the
    // load's memory limit: 300,000 objects take far more than 16 MiB.
    tcl->SetLoadLimits(200000, 10000, 16);
    std::string before = Tree();
    std::string lines;
    for (int i = 0; i < 300000; i++) lines += "new xroot n" + std::to_string(i) + "\n";
    xtest::WriteFile(dir.File("many.x"), TextFile("xroot", lines));
    EXPECT_EQ(nullptr, LoadUserFile("ct:many.x", "xtclserver", "xroot"));
    // Objects made before the limit hit are gone again.
    EXPECT_EQ(before, Tree());
    EXPECT_TRUE(log.Has("memory limit of the load exceeded")) << log.text;
}

// The interpreter of a load that succeeded serves the next load; each
// load gets the whole command limit, and one that failed leaves nothing
// behind for the next.
TEST_F(ConfinedLoadTest, EachLoadHasTheWholeCommandLimit)
{
    // Braced words go through Tcl, so their commands count.
    std::string lines = "new xenv e\n";
    for (int i = 0; i < 40; i++) lines += "e.sets {" + std::to_string(i) + "}\n";
    xtest::WriteFile(dir.File("braced.x"), TextFile("xroot", lines));
    auto loads = [this](int limit) {
        tcl->SetLoadLimits(limit, 2000);
        xRoot* o = LoadUserFile("ct:braced.x", "xtclserver", "xroot");
        // Releasing a loaded object lets each round start from the same tree.
        if (o) o->Release();
        return nullptr != o;
    };
    // The fewest commands the file needs.
    int low = 1, high = 100000;
    // The search assumes success is monotonic in the limit and that the upper bound suffices. From
    // 1 and 100,000, the first midpoint is 50,000; on success high becomes 50,000, and the range
    // halves until low equals high, the smallest limit that loads.
    ASSERT_TRUE(loads(high));
    while (low < high) {
        const int mid = (low + high) / 2;
        if (loads(mid)) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    // Each of the 40 braced lines goes through Tcl and counts at least once.
    EXPECT_GE(low, 40);
    // The same minimal limit succeeds three times in a row, so no load inherits a count from the
    // one before.
    for (int i = 0; i < 3; i++) EXPECT_TRUE(loads(low)) << i;
    log.text.clear();
    // One command fewer must fail, which shows that low is exact.
    EXPECT_FALSE(loads(low - 1));
    EXPECT_TRUE(log.Has("command count limit exceeded")) << log.text;

    // After refused files, the same file loads as before.
    for (const char* body : { "nosuchcommand\n", "get ct:other.x\n", "new xenv e\ne.sets {x\n" }) {
        xtest::WriteFile(dir.File("evil.x"), TextFile("xroot", body));
        EXPECT_EQ(nullptr, LoadUserFile("ct:evil.x", "xtclserver", "xroot")) << body;
        EXPECT_TRUE(loads(low)) << body;
    }
}

TEST_F(ConfinedLoadTest, FilesTheEngineSavedLoadUnchanged)
{
    xRoot* orig = ks->New("xroot", "/game/orig");
    // The string holds a quote, "$", brackets and a backslash, all of them special to Tcl.
    static_cast<xEnv*>(ks->New("xenv", "/game/orig/name"))->SetS("Stadt \"Nord\" $x [y] \\");
    static_cast<xEnv*>(ks->New("xenv", "/game/orig/block/depth"))->SetF(2.5f);
    static_cast<xEnv*>(ks->New("xenv", "/game/orig/block/depth/deeper"))->SetI(-7);
    std::string want;
    Describe(orig, "", want);

    for (const char* saver : { "xtclserver", "xbinscriptserver" }) {
        ASSERT_TRUE(ps->SetSaverClass(saver));
        ASSERT_TRUE(orig->SaveAs(dir.File(std::string("orig.") + saver).c_str())) << saver;
        // Loading under another name keeps the copy apart from the original while both exist.
        xRoot* copy = ps->LoadConfined(dir.File(std::string("orig.") + saver).c_str(), "orig2", saver, "xroot");
        ASSERT_TRUE(copy) << saver << "\n" << log.text;
        // Renaming the copy back makes the first line of its description comparable with the
        // original's.
        copy->SetName("orig");
        std::string got;
        Describe(copy, "", got);
        EXPECT_EQ(want, got) << saver;
        copy->Release();
        // The working object stays /game after a successful confined load too.
        EXPECT_EQ(game, ks->GetCwd());
    }
}

TEST_F(ConfinedLoadTest, LiteralTclFormsLoadAndNothingElseRuns)
{
    // Tcl's quoting stays: ";", braces, a quoted string over two lines,
    // backslash escapes and comments.
    xtest::WriteFile(dir.File("forms.x"),
                     TextFile("xroot", "new xenv a; new xenv b\n# a comment\na.sets \"two\nlines \\$x\"\n"
                                       "b.sets {braced [word]}\nnew xenv {c}\nc.seti \\x31\n"));
    xRoot* loaded = LoadUserFile("ct:forms.x", "xtclserver", "xroot");
    ASSERT_TRUE(loaded) << log.text;
    // The quoted string spans two lines, and the backslash keeps "$x" literal.
    EXPECT_STREQ("two\nlines $x", static_cast<xEnv*>(ks->Lookup("/game/save/a"))->GetS());
    EXPECT_STREQ("braced [word]", static_cast<xEnv*>(ks->Lookup("/game/save/b"))->GetS());
    // "\x31" is the Tcl escape for the digit 1.
    EXPECT_EQ(1, static_cast<xEnv*>(ks->Lookup("/game/save/c"))->GetI());
    loaded->Release();

    // Nothing the file tries to define runs, nor outlives it.
    xtest::WriteFile(dir.File("procs.x"),
                     TextFile("xroot", "new xenv kid\nproc new {args} {}\nset ::leak 1\n"));
    log.text.clear();
    EXPECT_EQ(nullptr, LoadUserFile("ct:procs.x", "xtclserver", "xroot"));
    EXPECT_TRUE(log.Has("command 'proc'")) << log.text;
    // The kid made before "proc" must not survive the failed load.
    EXPECT_EQ(nullptr, ks->Lookup("/game/save"));
    // "new" still is the engine's command, since the file's proc never ran.
    EXPECT_EQ("/made", Eval("new xenv /made"));
    EXPECT_NE(std::string::npos, Error("set ::leak").find("no such variable"));
    // Outside a load, absolute paths to objects such as /victim work again.
    EXPECT_EQ("2", Eval("/victim.seti 2; /victim.geti"));
}

TEST_F(ConfinedLoadTest, AFullLoadMayDeleteTheCallersObject)
{
    // The working object pushed around the load dies in it; the pop and
    // psel afterwards land on the root instead of freed memory.
    xtest::WriteFile(dir.File("killer.x"), TextFile("xroot", "delete /game\n"));
    // Only the state after the load matters here, not its result.
    Error("get ct:killer.x");
    EXPECT_EQ(nullptr, ks->Lookup("/game"));
    // Deleting /game removed the working object, so the working object falls back to the root.
    EXPECT_EQ("/", Eval("psel"));
}

TEST_F(ConfinedLoadTest, SavingAfterTheSaverWasDeletedFails)
{
    ASSERT_TRUE(ps->SetSaverClass("xbinscriptserver"));
    // Deletes the saver object itself while it is still chosen as saver.
    Eval("delete /sys/servers/persist/xbinscriptserver");
    EXPECT_EQ("false", Eval("/game.saveas ct:after.x"));
    EXPECT_TRUE(log.Has("saver script server"));
    Error("/sys/servers/persist.getsaverclass");
    // No file, not even a partial one, was written for the failed save.
    EXPECT_EQ(std::set<std::string>({".", ".."}), ListDir(dir.Path()));
    // choosing a saver again works
    ASSERT_TRUE(ps->SetSaverClass("xbinscriptserver"));
    // Choosing the saver again makes saving work.
    EXPECT_EQ("true", Eval("/game.saveas ct:after.x"));
}
