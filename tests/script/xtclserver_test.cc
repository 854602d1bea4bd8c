//------------------------------------------------------------------------------
//  The Tcl server: engine commands, "path.command" dispatch, argument and
//  result conversion, the sandbox, text encoding and error handling.
//------------------------------------------------------------------------------
#include "script/tclfixture.h"
#include "kernel/xenv.h"
#include "kernel/xcmd.h"
#include "support/xtestsupport.h"
#include <tcl.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <set>
#include <unistd.h>

//------------------------------------------------------------------------------
//  A class whose commands exercise the conversions the kernel's classes
//  do not reach (list arguments, nested list results, null strings).

class xTclProbe : public xRoot {
public:
    int calls = 0;
};

X_IMPLEMENT_CLASS(xTclProbe, "xroot");

static void n_takelist(void* o, xCmd*)
{
    static_cast<xTclProbe*>(static_cast<xRoot*>(o))->calls++;
}

static void n_pair(void*, xCmd* cmd)
{
    xArg* inner = new xArg[2];
    inner[0].SetF(2.5f);
    inner[1].SetO(nullptr);
    xArg* list = new xArg[4];
    list[0].SetI(1);
    list[1].SetS("a b");
    list[2].SetL(inner, 2);
    list[3].SetB(true);
    cmd->Out()->SetI(7);
    cmd->Out()->SetL(list, 4);
}

static void n_nullstr(void*, xCmd* cmd)
{
    cmd->Out()->SetS(nullptr);
}

void xTclProbe_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_takelist_l", 'TKLS', n_takelist);
    cl->AddCmd("il_pair_v", 'PAIR', n_pair);
    cl->AddCmd("s_nullstr_v", 'NULS', n_nullstr);
    cl->EndCmds();
}

//------------------------------------------------------------------------------

class TclCommandTest : public TclTest {
protected:
    void SetUp() override
    {
        TclTest::SetUp();
        X_ADD_MODULE(ks, xTclProbe, "xtclprobe");
        Eval("new xroot /t; new xroot /t/child; new xroot /t/sub; new xenv /t/e; new xtclprobe /t/p; sel /t/sub");
        log.text.clear();
    }
};

TEST_F(TclCommandTest, EngineCommands)
{
    EXPECT_EQ("/t/sub", Eval("psel"));
    EXPECT_EQ("/t/sub> ", std::string(tcl->Prompt().Get()));
    EXPECT_EQ("/t", Eval("sel .."));
    EXPECT_EQ("child sub e p ", Eval("dir"));
    EXPECT_EQ("1", Eval("exists child"));
    EXPECT_EQ("0", Eval("exists /nope"));
    EXPECT_EQ("/t/n", Eval("new xenv n"));
    EXPECT_EQ("/t/sub/deep", Eval("new xroot /t/sub/deep"));
    EXPECT_EQ("", Eval("delete /t/sub/deep"));
    EXPECT_EQ(nullptr, ks->Lookup("/t/sub/deep"));

    // Creation failure: a Tcl error, the kernel says why.
    EXPECT_EQ("", Error("new nosuchclass /t/x"));
    EXPECT_NE(std::string::npos, log.text.find("nosuchclass")) << log.text;

    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        { "new xenv", "Syntax is 'name = new class name'" },
        { "delete", "Syntax is 'delete name'" },
        { "delete /nope", "Object '/nope' does not exist." },
        { "sel", "Syntax is 'name = sel name'" },
        { "sel /nope", "Object '/nope' does not exist." },
        { "psel x", "Syntax is 'name = psel'" },
        { "dir x", "Syntax is 'dir'" },
        { "get", "Syntax is 'name = get filename'" },
        { "get /nope/x.n2", "Could not load object '/nope/x.n2'" },
        { "exit now", "Syntax is 'exit'" },
        { "exists", "Syntax is 'exists name'" },
        { "exists a b", "Syntax is 'exists name'" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error, Error(c.script)) << c.script;
    }
    // A failed sel leaves the working object alone.
    EXPECT_EQ("/t", Eval("psel"));
}

TEST_F(TclCommandTest, DeleteRefusesTheServersInUse)
{
    for (const char* path : { "/", "/sys", "/sys/servers", "/sys/servers/script", "/sys/servers/file2",
                              "/sys/servers/time" }) {
        std::string r = Error(std::string("delete ") + path);
        EXPECT_NE(std::string::npos, r.find("can't be deleted")) << path << ": " << r;
        EXPECT_NE(nullptr, ks->Lookup(path));
    }
    // Deleting the working object makes the root the working object.
    EXPECT_EQ("", Eval("delete /t/sub"));
    EXPECT_EQ("/", Eval("psel"));
}

TEST_F(TclCommandTest, UnknownCommandDispatch)
{
    struct Case {
        const char* script;
        bool ok;
        const char* result;
    } cases[] = {
        { ".getname", true, "sub" },
        { "getname", true, "sub" },
        { "../child.getname", true, "child" },
        { "/t/child.getname", true, "child" },
        { "/sys/servers/time.getclass", true, "xtimeserver" },
        { "/t.getchildren", true, "/t/child /t/sub /t/e /t/p" },
        { "/t/child.getsucc", true, "/t/sub" },
        { "/t/p.getsucc", true, "null" },
        { "/t.find nope", true, "null" },
        { ".isa xroot", true, "true" },
        { ".isinstanceof xenv", true, "false" },
        { ".getrelpath /t/child", true, "../child" },
        { "/t/sub.", false, "No command." },
        { ".", false, "No command." },
        { "nosuchword", false, "unknown command 'nosuchword'" },
        { "/sys.nosuchcmd", false, "Object '/sys' doesn't accept command 'nosuchcmd'" },
        { "/nope.getname", false, "Object '/nope' does not exist." },
        { ".setname", false, "Broken input args, object '/t/sub', command 'setname'" },
        { ".getname extra", false, "Broken input args, object '/t/sub', command 'getname'" },
    };
    for (const Case& c : cases) {
        std::string r;
        EXPECT_EQ(c.ok, Run(c.script, &r)) << c.script;
        EXPECT_EQ(c.result, r) << c.script;
    }
    // Errors that name an object are logged as well.
    EXPECT_NE(std::string::npos, log.text.find("*** Object '/sys' doesn't accept command 'nosuchcmd'\n"));
    EXPECT_NE(std::string::npos, log.text.find("*** Broken input args, object '/t/sub', command 'setname'\n"));
    EXPECT_EQ(std::string::npos, log.text.find("*** unknown command"));

    // "setname foo" and ".setname foo" both act on the working object.
    Eval("setname foo");
    EXPECT_EQ("/t/foo", Eval("psel"));
    Eval(".setname bar");
    EXPECT_EQ("/t/bar", Eval("psel"));
}

TEST_F(TclCommandTest, ArgumentConversion)
{
    xEnv* e = static_cast<xEnv*>(ks->Lookup("/t/e"));

    // Strings: ":null:" is a null string both ways.
    Eval("/t/e.sets :null:");
    EXPECT_EQ(nullptr, e->GetS());
    EXPECT_EQ(":null:", Eval("/t/e.gets"));
    EXPECT_EQ(":null:", Eval("/t/p.nullstr"));
    Eval("/t/e.sets {a \"b\" $c [d]}");
    EXPECT_STREQ("a \"b\" $c [d]", e->GetS());

    // Objects: "null" passes none, a path must resolve.
    Eval("new xenv /t/o; /t/o.seto /t/child");
    EXPECT_EQ("/t/child", Eval("/t/o.geto"));
    Eval("/t/o.seto null");
    EXPECT_EQ("null", Eval("/t/o.geto"));
    EXPECT_EQ("Broken input args, object '/t/o', command 'seto'", Error("/t/o.seto /nope"));
    EXPECT_NE(std::string::npos, log.text.find("could not lookup '/nope' as object!\n"));

    // Numbers and booleans.
    Eval("new xenv /t/i; /t/i.seti 0x10");
    EXPECT_EQ("16", Eval("/t/i.geti"));
    Eval("new xenv /t/f; /t/f.setf 0.25");
    EXPECT_EQ("0.25", Eval("/t/f.getf"));
    Eval("new xenv /t/b; /t/b.setb yes");
    EXPECT_EQ("true", Eval("/t/b.getb"));
    for (const char* bad : { "/t/i.seti abc", "/t/i.seti 1.5", "/t/f.setf x", "/t/b.setb maybe" }) {
        EXPECT_EQ(0u, Error(bad).find("Broken input args")) << bad;
    }
    EXPECT_EQ("16", Eval("/t/i.geti"));
    // A number longer than any value can be is refused before Tcl reads
    // it (see below for one that Tcl would read for minutes); the largest
    // float written in full still reads.
    const std::string huge(5000, '7');
    log.text.clear();
    for (const std::string& bad : {"/t/i.seti " + huge, "/t/f.setf " + huge + ".5", "/t/b.setb " + huge,
                                   std::string("/t/i.seti [string repeat 7 5000]")}) {
        EXPECT_EQ(0u, Error(bad).find("Broken input args")) << bad.substr(0, 12);
    }
    EXPECT_EQ(4u, xtest::CountOf(log.text, "characters is longer than any number (256)"))
        << log.text.substr(0, 1000);
    EXPECT_EQ("16", Eval("/t/i.geti"));
    Eval("/t/f.setf 340282346638528859811704183484516925440.000000");
    EXPECT_EQ("3.4028234663852886e+38", Eval("/t/f.getf"));

    // Several results become a list; lists nest.
    Eval("new xenv /t/v; /t/v.setf4 1 2.5 -3 0");
    EXPECT_EQ("1.0 2.5 -3.0 0.0", Eval("/t/v.getf4"));
    EXPECT_EQ("7 {1 {a b} {2.5 null} true}", Eval("/t/p.pair"));
    EXPECT_EQ("a b", Eval("lindex [/t/p.pair] 1 1"));

    // A command without results leaves the result empty.
    EXPECT_EQ("", Eval("set x 5; /t/e.sets y"));

    // List arguments are refused and the command is not run.
    log.text.clear();
    EXPECT_EQ("Broken input args, object '/t/p', command 'takelist'", Error("/t/p.takelist {1 2}"));
    EXPECT_NE(std::string::npos, log.text.find("List values aren't acceptable in arguments."));
    EXPECT_EQ(0, static_cast<xTclProbe*>(ks->Lookup("/t/p"))->calls);
}

// Tcl's conversion of a number takes time that grows with the square of
// its digits: two million of them would take minutes. The refusal comes
// first; should the number ever reach Tcl, the check fails after seconds
// instead of hanging.
TEST_F(TclCommandTest, ANumberOfTwoMillionDigitsIsRefusedInSeconds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            xtest::LimitCpuSeconds(30);
            Eval("new xenv /t/i");
            const std::string error = Error("/t/i.seti " + std::string(2000000, '7'));
            const bool refused = 0 == error.find("Broken input args") &&
                                 1u == xtest::CountOf(log.text, "characters is longer than any number");
            _exit(refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(TclCommandTest, Puts)
{
    EXPECT_EQ("hello", Eval("puts hello"));
    EXPECT_EQ("hello\n", log.text);
    log.text.clear();
    Eval("puts -nonewline hello");
    EXPECT_EQ("hello", log.text);
    log.text.clear();
    Eval("puts {100% %s %d}");
    EXPECT_EQ("100% %s %d\n", log.text);
    log.text.clear();
    EXPECT_EQ("", Eval("puts"));
    EXPECT_EQ("", log.text);
}

TEST_F(TclCommandTest, ExitEndsTheNextTrigger)
{
    EXPECT_TRUE(tcl->Trigger());
    EXPECT_EQ("", Eval("exit"));
    EXPECT_FALSE(tcl->Trigger());
    EXPECT_TRUE(tcl->Trigger());
}

//------------------------------------------------------------------------------

TEST_F(TclTest, SandboxKeepsOnlyTheAllowedCommands)
{
    // Every global command of a fresh Tcl 8.6 interpreter.
    const char* stock[] = {
        "after", "append", "apply", "array", "binary", "break", "case", "catch", "cd", "chan", "clock",
        "close", "concat", "continue", "coroutine", "dict", "encoding", "eof", "error", "eval", "exec",
        "exit", "expr", "fblocked", "fconfigure", "fcopy", "file", "fileevent", "flush", "for",
        "foreach", "format", "gets", "glob", "global", "if", "incr", "info", "interp", "join",
        "lappend", "lassign", "lindex", "linsert", "list", "llength", "lmap", "load", "lrange",
        "lrepeat", "lreplace", "lreverse", "lsearch", "lset", "lsort", "namespace", "open", "package",
        "pid", "proc", "puts", "pwd", "read", "regexp", "regsub", "rename", "return", "scan", "seek",
        "set", "socket", "source", "split", "string", "subst", "switch", "tailcall", "tell", "throw",
        "time", "trace", "try", "unload", "unset", "update", "uplevel", "upvar", "variable", "vwait",
        "while", "yield", "yieldto", "zlib",
        // reachable by qualified names
        "::tcl::file::delete", "::tcl::chan::puts", "::tcl::chan::gets", "::oo::class", "::oo::object",
        "::tcl::unsupported::assemble", "::tcl::info::exists", "::tcl::dict::get", "::tcl::mathop::+",
        "::tcl::encoding::system", "::tcl::prefix", "::zlib::pkgconfig",
    };
    const std::set<std::string> allowed = {
        "append", "array", "break", "case", "concat", "continue", "eval", "expr", "for", "foreach",
        "global", "if", "incr", "join", "lappend", "lindex", "linsert", "list", "llength", "lrange",
        "lreplace", "lsearch", "lsort", "proc", "rename", "return", "set", "split", "string", "subst",
        "switch", "unset", "while", "source",
        // the engine's own (puts and exit replace Tcl's)
        "puts", "exit",
    };
    Tcl_Interp* interp = tcl->GetInterp();
    for (const char* name : stock) {
        Tcl_CmdInfo info;
        EXPECT_EQ(allowed.count(name) ? 1 : 0, Tcl_GetCommandInfo(interp, name, &info)) << name;
    }
    for (const char* name : { "new", "delete", "sel", "psel", "dir", "get", "exists", "unknown" }) {
        Tcl_CmdInfo info;
        EXPECT_EQ(1, Tcl_GetCommandInfo(interp, name, &info)) << name;
    }

    // A removed command is just an unknown word to the dispatch.
    for (const char* script : { "exec ls", "open /etc/passwd", "socket localhost 80", "file delete x",
                                "load x.so", "::tcl::file::delete x", "namespace current",
                                "interp create" }) {
        EXPECT_EQ(0u, Error(script).find("unknown command '")) << script;
    }

    // The environment array is gone, and a new one is only a variable.
    Error("set env(HOME)");
    Eval("set env(XTCL_SANDBOX_PROBE) 1");
    EXPECT_EQ(nullptr, getenv("XTCL_SANDBOX_PROBE"));
}

TEST_F(TclTest, CoreCommandsStillWork)
{
    EXPECT_EQ("3.0", Eval("expr {sqrt(4) + abs(-1) + int(sin(0.0))}"));
    EXPECT_EQ("8.0", Eval("expr {pow(2, 3)}"));
    EXPECT_EQ("42", Eval("proc twice {a} { return [expr {$a * 2}] }; twice 21"));
    EXPECT_EQ("5 ABC bbb 1", Eval("list [string length hello] [string toupper abc] [string map {a b} aaa] "
                                   "[string is integer 12]"));
    EXPECT_EQ("x y", Eval("array set a {x 1 y 2}; lsort [array names a]"));
    EXPECT_EQ("one", Eval("switch -glob foo { f* { set r one } default { set r two } }"));
    EXPECT_EQ("3", Eval("case a in { a { set r 3 } }"));
    EXPECT_EQ("a b c", Eval("lsort -command {string compare} {c a b}"));
    EXPECT_EQ("10", Eval("set s 0; foreach i {1 2 3 4} { incr s $i }; set s"));
    EXPECT_EQ("6", Eval("set i 0; set n 0; while {$i < 3} { incr i; if {$i == 2} continue; incr n $i }; "
                        "for {set j 0} {$j < 10} {incr j} { if {$j == 2} break; incr n }; set n"));
    EXPECT_EQ("a-b-c", Eval("join [split a,b,c ,] -"));
    EXPECT_EQ("1 x 3", Eval("lreplace [linsert [lrange {0 1 2 3} 1 end] 1 x] 2 2"));
    EXPECT_EQ("2", Eval("lsearch {a b c} c"));
    EXPECT_EQ("ab", Eval("set q a; append q b; subst {$q}"));
    EXPECT_EQ("1 2", Eval("set l 1; lappend l 2; concat $l"));
    EXPECT_EQ("7", Eval("set g 7; proc readg {} { global g; return $g }; readg"));
    EXPECT_EQ("ok", Eval("proc p1 {} { return ok }; rename p1 p2; p2"));
    EXPECT_EQ("9", Eval("eval {set z 9}"));
    EXPECT_EQ("0", Eval("set u 1; unset u; llength [list]"));
}

TEST_F(TclTest, TextCrossesTheBoundaryInTheEngineCodePage)
{
    // "Größe" in Windows-1252: five characters for Tcl, five bytes back.
    const std::string word = "Gr\xf6\xdf" "e";
    EXPECT_EQ(word, Eval("set w \"" + word + "\""));
    EXPECT_EQ("5", Eval("string length $w"));
    EXPECT_EQ("GR\xd6\xdf" "E", Eval("string toupper $w"));

    Eval("new xenv /u; /u.sets $w");
    EXPECT_EQ(word, std::string(static_cast<xEnv*>(ks->Lookup("/u"))->GetS()));
    EXPECT_EQ("1", Eval("expr {[/u.gets] eq $w}"));

    // Object names and printed text as well.
    Eval("new xroot \"/\xe4\"");
    EXPECT_NE(nullptr, ks->Lookup("/\xe4"));
    log.text.clear();
    Eval("puts $w");
    EXPECT_EQ(word + "\n", log.text);

    // Characters the code page lacks become '?'.
    EXPECT_EQ("?", Eval("set c \\u0142"));
}

//------------------------------------------------------------------------------

TEST_F(TclTest, ErrorsFailOrEndTheProgram)
{
    std::string r;
    EXPECT_FALSE(Run("set a 1; nosuchcmd; set a 2", &r));
    EXPECT_EQ("unknown command 'nosuchcmd'", r);
    EXPECT_NE(std::string::npos, log.text.find("*** Tcl error 'unknown command 'nosuchcmd''\n"));
    EXPECT_EQ("1", Eval("set a"));

    // Other completion codes are no error.
    EXPECT_TRUE(Run("set a 3; return 4", &r));
    EXPECT_EQ("4", r);

    // A result longer than an engine string holds is cut, not fatal.
    EXPECT_TRUE(Run("string repeat ab 40000", &r));
    EXPECT_EQ(65535u, r.size());

    xString result;
    EXPECT_TRUE(tcl->GetFailOnError());
    X_EXPECT_FATAL(tcl->Run("nosuchcmd", result), "\\*\\*\\* Tcl error 'unknown command 'nosuchcmd''");
}

// Tcl starts in the user's locale; the server sets the C library's back
// to "C", so that character classes and case-blind comparisons do not
// follow LANG.
TEST(TclServerLocale, TheCLibraryLocaleStaysCWhateverTheEnvironmentSays)
{
    locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", (locale_t)0);
    if (!utf8) GTEST_SKIP() << "no C.UTF-8 locale on this machine";
    freelocale(utf8);
    xtest::ScopedEnv lang("LANG", "C.UTF-8");
    xtest::ScopedEnv all("LC_ALL", "C.UTF-8");
    // Tcl reads the environment once in a process, with the first server:
    // the check runs in a program of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            xKernelServer* ks = new xKernelServer;
            X_ADD_MODULE(ks, xTclServer, "xtclserver");
            ks->NewTyped("xtclserver", "/sys/servers/script");
            fprintf(stderr, "locale <%s>\n", setlocale(LC_ALL, nullptr));
            fflush(stderr);
            _exit(0);
        },
        testing::ExitedWithCode(0), "locale <C>");
}
