//------------------------------------------------------------------------------
//  Text object scripts (writing, loading back) and script files read
//  through the file server.
//------------------------------------------------------------------------------
#include "script/tclfixture.h"
#include "kernel/xenv.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdproto.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "kernel/xpersistserver.h"
#include <tcl.h>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

class TclFileTest : public TclTest {
protected:
    xtest::TempDir dir;
};

// Saving /foo writes its own commands unindented, then opens each child with a new line and a
// tab-indented sel, and closes it with "sel ..". Loading the file back with get must rebuild the
// same tree.
TEST_F(TclFileTest, SavesAndLoadsAnObjectScript)
{
    const std::string file = dir.File("foo.n2");
    Eval("new xenv /foo; /foo.setf 1.5; new xenv /foo/child; /foo/child.sets hello");
    EXPECT_EQ("true", Eval("/foo.saveas {" + file + "}"));
    EXPECT_EQ("# ---\n"
              "# $parser:xtclserver$ $class:xenv$\n"
              "# ---\n"
              ".setf 1.500000\n"
              "new xenv child\n"
              "\tsel child\n"
              "\t.sets \"hello\"\n"
              "sel ..\n"
              "# ---\n"
              "# Eof\n",
              xtest::ReadFile(file));
    // Every sel the writer opened was closed again, so the indent level is back to 0.
    EXPECT_EQ(0, tcl->GetIndentLevel());

    // The object is deleted first, so that get can only rebuild it from the file.
    Eval("delete /foo");
    EXPECT_EQ("/foo", Eval("get {" + file + "}"));
    EXPECT_EQ("1.5", Eval("/foo.getf"));
    EXPECT_EQ("hello", Eval("/foo/child.gets"));
    // The script moves the selection with sel and "sel ..", and loading ends with the selection
    // back at the root.
    EXPECT_EQ("/", Eval("psel"));
}

// Inside a double-quoted word the writer escapes the quote, dollar, opening bracket and backslash
// with a backslash. It leaves the closing bracket, braces, semicolon and the raw newline as they
// are, which Tcl reads back unchanged.
TEST_F(TclFileTest, StringsRoundTripEscaped)
{
    const std::string file = dir.File("s.n2");
    const char* text = "a\"b$c[d]\\e{f}\n;g \xe4";
    xEnv* s = static_cast<xEnv*>(ks->New("xenv", "/s"));
    s->SetS(text);
    xEnv* n = static_cast<xEnv*>(ks->New("xenv", "/s/n"));
    // A null string is distinct from an empty one: it is saved as :null: and loads back as
    // nullptr.
    n->SetS(nullptr);
    ASSERT_TRUE(s->SaveAs(file.c_str()));
    std::string content = xtest::ReadFile(file);
    EXPECT_NE(std::string::npos, content.find(".sets \"a\\\"b\\$c\\[d]\\\\e{f}\n;g \xe4\"\n")) << content;
    EXPECT_NE(std::string::npos, content.find("\t.sets :null:\n")) << content;

    // /s is released before Load, so the object Load returns can only come from the file.
    s->Release();
    xRoot* loaded = ks->Load(file.c_str());
    ASSERT_NE(nullptr, loaded);
    EXPECT_STREQ(text, static_cast<xEnv*>(loaded)->GetS());
    // The child's null string survives the round trip as nullptr, not as an empty string.
    EXPECT_EQ(nullptr, static_cast<xEnv*>(ks->Lookup("/s/n"))->GetS());
}

// Names that Tcl would split or substitute are written as quoted words in both the new and the sel
// line. A plain name stays bare, and an object reference is saved as its full path, quoted when
// needed.
TEST_F(TclFileTest, NamesThatNeedQuotesRoundTrip)
{
    const char* names[] = {
        "a b", "semi;colon", "br[ack]et", "dol$lar", "new\nline", "quo\"te", "cur{ly}", "back\\slash",
        "tab\there", "plain",
    };
    xRoot* q = ks->New("xroot", "/q");
    ks->PushCwd(q);
    for (const char* name : names) {
        xEnv* e = static_cast<xEnv*>(ks->NewUnnamed("xenv"));
        e->SetName(name);
        // AddTail keeps the array order, which the reload loop checks child by child.
        q->AddTail(e);
        e->SetS(name);
    }
    // Created by relative name while /q is the current object, so ref becomes /q's last child,
    // after the ten named ones.
    xEnv* ref = static_cast<xEnv*>(ks->New("xenv", "ref"));
    // ref points at the first child "a b", so its saved .seto line needs a quoted path.
    ref->SetO(q->GetHead());
    ks->PopCwd();

    const std::string file = dir.File("q.n2");
    ASSERT_TRUE(q->SaveAs(file.c_str()));
    std::string content = xtest::ReadFile(file);
    EXPECT_NE(std::string::npos, content.find("new xenv \"a b\"\n\tsel \"a b\"\n")) << content;
    EXPECT_NE(std::string::npos, content.find(".seto \"/q/a b\"\n")) << content;
    EXPECT_NE(std::string::npos, content.find("new xenv plain\n\tsel plain\n")) << content;

    q->Release();
    q = ks->Load(file.c_str());
    ASSERT_NE(nullptr, q);
    // The children are walked in saved order, and each name must survive both as the object's name
    // and as its string value.
    xRoot* c = q->GetHead();
    for (const char* name : names) {
        ASSERT_NE(nullptr, c) << name;
        EXPECT_STREQ(name, c->GetName());
        EXPECT_STREQ(name, static_cast<xEnv*>(c)->GetS());
        c = c->GetSucc();
    }
    ASSERT_NE(nullptr, c);
    EXPECT_STREQ("ref", c->GetName());
    // The reference resolves to the reloaded first child, not to the released original.
    EXPECT_EQ(q->GetHead(), static_cast<xEnv*>(c)->GetO());
}

// Takes a command of the object's class by code.
static xCmd* TakeCmd(xRoot* o, xFourCC id)
{
    // EXPECT rather than ASSERT is used here, because gtest's ASSERT macros only work in functions
    // returning void.
    xCmdProto* proto = o->GetClass()->FindCmdById(id);
    EXPECT_NE(nullptr, proto);
    xCmd* cmd = proto->NewCmd();
    // Rewound before it is handed out, so that the caller's In() calls start at the command's
    // first input argument.
    cmd->Rewind();
    return cmd;
}

TEST_F(TclFileTest, WriterOperations)
{
    xRoot* a = ks->New("xenv", "/w");
    xRoot* b = ks->New("xenv", "/w/b");
    const std::string path = dir.File("w.n2");
    // WriteBegin writes the header, naming the class of a, and returns the open file handle used
    // by every later write call.
    xFile* file = tcl->WriteBegin(path.c_str(), a);
    ASSERT_NE(nullptr, file);

    // The command given to WriteBeginNewObjectCmd becomes the object's constructor line. As the
    // expected text shows, it is written as .setname followed by a tab-indented "sel b", which
    // raises the indent level to 1.
    xCmd* cmd = TakeCmd(a, 'SNAM');
    cmd->In()->SetS("b");
    EXPECT_TRUE(tcl->WriteBeginNewObjectCmd(file, b, a, cmd));
    cmd->GetProto()->RelCmd(cmd);
    EXPECT_EQ(1, tcl->GetIndentLevel());

    struct {
        xFourCC id;
        xArg::ArgType type;
    } writes[] = { { 'SETI', xArg::Int }, { 'SETF', xArg::Float }, { 'SETB', xArg::Bool },
                   { 'SETO', xArg::Object }, { 'SETO', xArg::Object } };
    int objects = 0;
    for (auto& w : writes) {
        cmd = TakeCmd(b, w.id);
        xArg* arg = cmd->In();
        switch (w.type) {
        case xArg::Int: arg->SetI(-42); break;
        case xArg::Float: arg->SetF(-0.125f); break;
        case xArg::Bool: arg->SetB(true); break;
        // objects++ yields 0 on the first SETO, so that one refers to b itself and is written as
        // its full path /w/b. The second passes null and is written as null.
        default: arg->SetO(objects++ ? nullptr : b); break;
        }
        EXPECT_TRUE(tcl->WriteCmd(file, cmd));
        cmd->GetProto()->RelCmd(cmd);
    }
    // WriteEndObject writes "sel .." and drops the indent level back to 0.
    EXPECT_TRUE(tcl->WriteEndObject(file, b, a));
    // WriteBeginSelObject only selects an existing object; unlike the Cmd variant, it writes no
    // constructor line.
    EXPECT_TRUE(tcl->WriteBeginSelObject(file, b, a));
    EXPECT_TRUE(tcl->WriteEndObject(file, b, a));
    EXPECT_TRUE(tcl->WriteEnd(file));
    EXPECT_EQ("# ---\n"
              "# $parser:xtclserver$ $class:xenv$\n"
              "# ---\n"
              ".setname \"b\"\n"
              "\tsel b\n"
              "\t.seti -42\n"
              "\t.setf -0.125000\n"
              "\t.setb true\n"
              "\t.seto /w/b\n"
              "\t.seto null\n"
              "sel ..\n"
              "\tsel b\n"
              "sel ..\n"
              "# ---\n"
              "# Eof\n",
              xtest::ReadFile(path));

    // Unbalanced nesting is reported at the end.
    file = tcl->WriteBegin(path.c_str(), a);
    ASSERT_NE(nullptr, file);
    // A select without its matching WriteEndObject leaves the indent level at 1.
    tcl->WriteBeginSelObject(file, b, a);
    EXPECT_FALSE(tcl->WriteEnd(file));
}

TEST_F(TclFileTest, WriteFailuresAreReported)
{
    xRoot* a = ks->New("xenv", "/w");
    const std::string missing = dir.File("nodir/w.n2");
    // The directory does not exist, so opening fails, WriteBegin returns nullptr, and it logs the
    // exact message.
    EXPECT_EQ(nullptr, tcl->WriteBegin(missing.c_str(), a));
    EXPECT_NE(std::string::npos,
              log.text.find("xTclServer::WriteBegin(): failed to open file '" + missing + "' for writing!\n"));

    // Every write to /dev/full fails for want of space.
    xFile* file = tcl->WriteBegin("/dev/full", a);
    // WriteBegin still returns a file here: opening /dev/full succeeds, and only the writes fail.
    ASSERT_NE(nullptr, file);
    xCmd* cmd = TakeCmd(a, 'SETI');
    cmd->In()->SetI(1);
    EXPECT_FALSE(tcl->WriteCmd(file, cmd));
    cmd->GetProto()->RelCmd(cmd);
    EXPECT_FALSE(tcl->WriteEnd(file));

    // A later file starts clean.
    file = tcl->WriteBegin(dir.File("ok.n2").c_str(), a);
    ASSERT_NE(nullptr, file);
    EXPECT_TRUE(tcl->WriteEnd(file));

    // And a save says so.
    static_cast<xEnv*>(a)->SetI(3);
    // SaveAs passes the writer's failure on as false.
    EXPECT_FALSE(a->SaveAs("/dev/full"));
}

//------------------------------------------------------------------------------

TEST_F(TclFileTest, SourceAndRunScriptReadThroughTheFileServer)
{
    // The assign maps "scr:" to the temp directory, so the script paths below are resolved by the
    // file server.
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("scr", dir.Path().c_str()));
    // The top-level return stops the file before "set libvar 6", so libvar stays 5.
    xtest::WriteFile(dir.File("lib.tcl"),
                     "set libvar 5\nproc libproc {} { return lp }\nreturn\nset libvar 6\n");
    // The result is empty because the return carries no value.
    EXPECT_EQ("", Eval("source scr:lib.tcl"));
    EXPECT_EQ("5 lp", Eval("list $libvar [libproc]"));
    // A return at the file's top level ends the file, not the caller.
    EXPECT_EQ("after", Eval("proc loadlib {} { source scr:lib.tcl; return after }; loadlib"));
    EXPECT_EQ("wrong # args: should be \"source fileName\"", Error("source"));

    xString result;
    // With fail-on-error off, a failing script is logged and returns false; MissingScriptFiles
    // shows that with it on, the failure is fatal instead.
    tcl->SetFailOnError(false);
    // libvar is reset to 0 so that 5 afterwards can only come from RunScript rerunning the file.
    Eval("set libvar 0");
    EXPECT_TRUE(tcl->RunScript("scr:lib.tcl", result));
    EXPECT_EQ("5", Eval("set libvar"));

    // Script files hold engine text.
    xtest::WriteFile(dir.File("text.tcl"), "set y \"\xe4\xf6\"\n");
    // result receives the value of the file's last command, here the set.
    EXPECT_TRUE(tcl->RunScript("scr:text.tcl", result));
    EXPECT_EQ("\xe4\xf6", std::string(result.Get()));
    // The file's two bytes become a two-character string, so each byte was read as one character.
    EXPECT_EQ("2", Eval("string length $y"));

    // An error names the file and the line.
    xtest::WriteFile(dir.File("err.tcl"), "set x 1\nnosuch\n");
    // The log is cleared so that the exact comparison at 236 sees only this run's message.
    log.text.clear();
    tcl->SetFailOnError(false);
    EXPECT_FALSE(tcl->RunScript("scr:err.tcl", result));
    EXPECT_EQ("*** Tcl error 'unknown command 'nosuch'' in file scr:err.tcl line 2.\n", log.text);
    // Tcl's errorInfo also gets a frame naming the file and the line, in Tcl's usual form.
    const char* info = Tcl_GetVar(tcl->GetInterp(), "errorInfo", TCL_GLOBAL_ONLY);
    ASSERT_NE(nullptr, info);
    EXPECT_NE(nullptr, strstr(info, "(file \"scr:err.tcl\" line 2)")) << info;
}

TEST_F(TclFileTest, MissingScriptFiles)
{
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("scr", dir.Path().c_str()));
    // While errors are only logged (a typed console line), a missing file
    // is a Tcl error like any other.
    EXPECT_EQ("Tcl_Eval(): could not open tcl script 'scr:missing.tcl'", Error("source scr:missing.tcl"));
    // The interpreter is still usable after that error.
    EXPECT_EQ("still here", Eval("set s {still here}"));
    xString result;
    tcl->SetFailOnError(false);
    log.text.clear();
    EXPECT_FALSE(tcl->RunScript("scr:missing.tcl", result));
    EXPECT_NE(std::string::npos, log.text.find("*** Tcl error 'Tcl_Eval(): could not open tcl script "
                                               "'scr:missing.tcl'' in file scr:missing.tcl line 0.\n"))
        << log.text;

    tcl->SetFailOnError(true);
    // X_EXPECT_FATAL matches a regular expression, which is why the parentheses are escaped.
    X_EXPECT_FATAL(tcl->RunScript("scr:missing.tcl", result),
                   "Tcl_Eval\\(\\): could not open tcl script 'scr:missing.tcl'");
    X_EXPECT_FATAL(tcl->Run("source scr:missing.tcl", result),
                   "Tcl_Eval\\(\\): could not open tcl script 'scr:missing.tcl'");
}

//------------------------------------------------------------------------------

// Floats are written with six decimals as the C library's "%.6f" gives
// them, byte for byte: stored files and their checksums rely on it.
TEST(TclWriterNumbers, FloatsAreWrittenAsPrintfWritesThem)
{
    // Each entry is reinterpreted as a float's bits at 293, so these are checked as raw bit
    // patterns.
    std::vector<uint32_t> patterns = {
        0x00000000u, 0x80000000u, 0x00000001u, 0x80000001u, 0x007fffffu, 0x3f800000u, 0xbf800000u,
        0x7f7fffffu, 0xff7fffffu, 0x7f800000u, 0xff800000u, 0x7fc00000u, 0x5f7fffffu, 0x55800000u,
    };
    // Halfway cases of the sixth decimal (k / 128 has a 5 in the seventh)
    // round to the even digit.
    for (int k = -300; k <= 300; k++) {
        // k / 128 is exact in binary. For example, k = 1 gives 0.0078125, which %.6f rounds to
        // 0.007812, while k = 3 gives 0.0234375, which rounds to 0.023438.
        float f = (float)k / 128.0f;
        uint32_t bits;
        memcpy(&bits, &f, 4);
        patterns.push_back(bits);
    }
    // The fixed seed repeats the same patterns on every run.
    std::mt19937 rng(7);
    for (int i = 0; i < 300000; i++) patterns.push_back((uint32_t)rng());
    // Values around the range of game figures.
    for (int i = 0; i < 300000; i++) {
        float f = std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng);
        uint32_t bits;
        memcpy(&bits, &f, 4);
        patterns.push_back(bits);
    }
    for (uint32_t bits : patterns) {
        float f;
        memcpy(&f, &bits, 4);
        xArg arg;
        arg.SetF(f);
        char want[64];
        // Widening to double is exact, so "%.6f" of the double is the reference text for the
        // float.
        snprintf(want, sizeof(want), "%.6f", (double)f);
        // ASSERT stops at the first mismatch rather than flooding the output, and the failing bits
        // are printed in hex.
        ASSERT_EQ(want, xTclServer::ArgToScript(&arg)) << std::hex << bits;
    }

    xArg i;
    // The ints range from the extremes INT_MAX and (int)0x80000000 through small and negative
    // values, each of which must match std::to_string.
    for (int v : {0, -1, 7, 2147483647, (int)0x80000000}) {
        i.SetI(v);
        EXPECT_EQ(std::to_string(v), xTclServer::ArgToScript(&i));
    }
}

// A dispatch word's look-up lasts from file to file only while no script
// has made or removed a command of its name in between.
TEST_F(TclFileTest, CommandsMadeBetweenFilesTakeTheirWords)
{
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("scr", dir.Path().c_str()));
    Eval("new xenv /f/x");
    // Each call rewrites d.tcl with a single line that calls /f/x.seti, then runs it.
    auto runWith = [this](int v) {
        xtest::WriteFile(dir.File("d.tcl"), "/f/x.seti " + std::to_string(v) + "\n");
        xString result;
        return tcl->RunScript("scr:d.tcl", result);
    };
    ASSERT_TRUE(runWith(5));
    EXPECT_EQ("5", Eval("/f/x.geti"));
    // A proc named like the object's dispatch word now shadows it. The next run must call the
    // proc, so geti stays 5 and ::got becomes 7.
    Eval("proc /f/x.seti {v} {set ::got $v}");
    ASSERT_TRUE(runWith(7));
    EXPECT_EQ("5", Eval("/f/x.geti"));
    EXPECT_EQ("7", Eval("set ::got"));
    // Renaming to {} deletes the proc, so the third run must reach the object again and set 8.
    Eval("rename /f/x.seti {}");
    ASSERT_TRUE(runWith(8));
    EXPECT_EQ("8", Eval("/f/x.geti"));
}

// Plain object script lines run without Tcl's evaluation; a file must
// still behave exactly as Tcl evaluating it whole would.
TEST_F(TclFileTest, ScriptFilesRunAsTclWouldRunThem)
{
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("scr", dir.Path().c_str()));
    struct Case {
        const char* what;
        const char* script;
        const char* result; // of RunScript, or the error
        bool ok;
        const char* after;  // a line whose result is checked afterwards
        const char* afterResult;
    } cases[] = {
        {"the last new or sel gives the result", "new xenv /f/a\nsel /f/a\n.seti 4\nsel ..\n", "/f", true,
         "/f/a.geti", "4"},
        {"a redefined new runs as the script defined it",
         "new xenv /f/a\nproc new {c n} {set ::made $n}\nnew xenv /f/b\n", "/f/b", true, "list [exists /f/b] $::made",
         "0 /f/b"},
        {"a command named like a dispatch word", "proc x.seti {v} {set ::got $v}\nnew xenv /f/x\nx.seti 9\n", "9", true,
         "set ::got", "9"},
        {"quotes and escapes", "new xenv /f/q\n/f/q.sets \"a \\\"b\\\" \\$c \\[d]\"\n", "", true, "/f/q.gets",
         "a \"b\" $c [d]"},
        {"words Tcl must read", "new xenv /f/w\n/f/w.seti [expr {6 * 7}]\n/f/w.seti 0x10; set r 1\n", "1", true,
         "/f/w.geti", "16"},
        {"a return ends the file", "new xenv /f/r\nif 1 {return}\nnew xenv /f/late\n", "", true, "exists /f/late",
         "0"},
        {"errors name their line", "new xenv /f/e\n\n/f/e.seti 1\n/f/e.setf 2.0\n", "line 4", false, "/f/e.geti",
         "1"},
        {"errors after Tcl commands too", "set a 1\nproc p {} {\n  return 2\n}\n/f/nosuch.seti 1\n", "line 5", false,
         "p", "2"},
        {"lines ending in CR LF", "# c\r\nnew xenv /f/c\r\n/f/c.sets \"x y\"\r\n", "", true, "/f/c.gets", "x y"},
        {"a multi-line command among plain lines", "new xenv /f/m\nset l [list a \\\nb]\n/f/m.sets $l\n", "", true,
         "/f/m.gets", "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xtest::WriteFile(dir.File("case.tcl"), c.script);
        xString result;
        log.text.clear();
        tcl->SetFailOnError(false);
        bool ok = tcl->RunScript("scr:case.tcl", result);
        // Fail-on-error is turned back on right after RunScript, so only that one call is logged
        // rather than fatal.
        tcl->SetFailOnError(true);
        EXPECT_EQ(c.ok, ok) << log.text;
        if (c.ok) {
            EXPECT_EQ(c.result, std::string(result.Get()));
        } else {
            EXPECT_NE(std::string::npos, log.text.find(c.result)) << log.text;
        }
        // The check runs in the same interpreter before teardown, so it sees what the script left
        // behind.
        EXPECT_EQ(c.afterResult, Eval(c.after));
        // A fresh interpreter for the next case (one case redefines new).
        TearDown();
        SetUp();
        // SetUp starts without the "scr" assign, so it is set again for the next case.
        ASSERT_TRUE(ks->GetFileServer()->SetAssign("scr", dir.Path().c_str()));
    }

    // Numbers read from plain lines are the numbers Tcl reads.
    std::mt19937 rng(3);
    // These include octal-looking, hex and exponent forms. Tcl_GetDouble at 404 is the reference,
    // so plain lines must read each one as Tcl does.
    std::vector<std::string> texts = {"0.000000", "-0.000000", "0.1", "123456789.123456", "9999999999999.99",
                                      "0.30000000000000004", "16777217.000000", "1.5", "010", "0x1F", "-7", "1e3"};
    for (int i = 0; i < 2000; i++) {
        char t[64];
        // Dividing by 1 + i % 1000 spreads magnitudes from about 1e7 down to about 1e4.
        snprintf(t, sizeof(t), "%.6f", std::uniform_real_distribution<double>(-1e7, 1e7)(rng) / (1 + i % 1000));
        texts.push_back(t);
    }
    std::string script;
    for (size_t i = 0; i < texts.size(); i++) {
        std::string n = "/f/v" + std::to_string(i);
        // Each value gets its own object through two plain lines: a new and a .setf.
        script += "new xenv " + n + "\n" + n + ".setf " + texts[i] + "\n";
    }
    xtest::WriteFile(dir.File("nums.tcl"), script);
    xString result;
    ASSERT_TRUE(tcl->RunScript("scr:nums.tcl", result));
    for (size_t i = 0; i < texts.size(); i++) {
        double want = 0;
        ASSERT_EQ(TCL_OK, Tcl_GetDouble(tcl->GetInterp(), texts[i].c_str(), &want)) << texts[i];
        xEnv* e = static_cast<xEnv*>(ks->Lookup(("/f/v" + std::to_string(i)).c_str()));
        ASSERT_TRUE(e);
        // The expected value is narrowed to float first, because setf stores a float. The signbit
        // check tells -0.0 from 0.0, which == treats as equal.
        EXPECT_EQ((float)want, e->GetF()) << texts[i];
        EXPECT_EQ(std::signbit((float)want), std::signbit(e->GetF())) << texts[i];
    }

    // A file sourced inside a procedure runs in its frame.
    xtest::WriteFile(dir.File("local.tcl"), "new xenv /f/l\n/f/l.seti $v\n");
    // v is local to p, so the file's $v resolves only if the file runs in p's frame.
    EXPECT_EQ("5", Eval("proc p {} {set v 5; source scr:local.tcl; /f/l.geti}; p"));
}
