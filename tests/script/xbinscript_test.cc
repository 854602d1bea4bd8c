/*
 * Tests the binary persistence server through the kernel's save and load, and through RunScript on
 * hand-made files. The tests check exact bytes, reading arguments back, skipping unknown records,
 * and restoring the working object. Corrupt, cut-short or too-deep files must fail with log lines,
 * leaving no object behind and no file descriptor open. The fixture makes the binary server the
 * kernel's saver class, maps the assign "bt" to a temporary directory and captures the log. Run
 * writes a file there and runs it against the current working object.
 */
#include "support/xtestkernel.h"
#include "kernel/kernelfixture.h"
#include "script/xbinscriptserver.h"
#include "kernel/xpersistserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xfile.h"
#include "kernel/xenv.h"
#include "binrecords.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <string>
#include <unistd.h>

// Registers the binary script server class under the name that SetSaverClass and the persist
// lookup use.
static void AddBinScriptClass(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xBinScriptServer, "xbinscriptserver");
}

namespace {

using namespace binrec;



// Counts the entries of /proc/self/fd, which include "." and ".." and the descriptor of the open
// directory. Only a difference between two counts shows a leaked file.
int OpenFileCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) n++;
        closedir(d);
    }
    return n;
}

class BinScriptTest : public KernelTest {
protected:
    // Setting the saver class makes SaveAs write the binary format. The "bt" assign lets each test
    // name files in its own temporary directory.
    void SetUp() override
    {
        KernelTest::SetUp();
        AddBinScriptClass(ks);
        ks->SetLogHandler(&log);
        ps = ks->GetPersistServer();
        ASSERT_TRUE(ps->SetSaverClass("xbinscriptserver"));
        bin = static_cast<xBinScriptServer*>(ks->Lookup("/sys/servers/persist/xbinscriptserver"));
        ASSERT_TRUE(bin);
        ASSERT_TRUE(ks->GetFileServer()->SetAssign("bt", dir.Path().c_str()));
    }
    void TearDown() override
    {
        // Detaches the captured log before the kernel is torn down.
        ks->SetLogHandler(nullptr);
        KernelTest::TearDown();
    }
    xEnv* Env(const char* path) { return static_cast<xEnv*>(ks->Lookup(path)); }
    // Runs a hand-made file against the working object.
    bool Run(const std::string& content)
    {
        xtest::WriteFile(dir.File("run.x2"), content);
        xString result;
        return bin->RunScript("bt:run.x2", result);
    }

    xtest::CaptureLog log;
    xtest::TempDir dir;
    xPersistServer* ps = nullptr;
    xBinScriptServer* bin = nullptr;
};

} // namespace

TEST_F(BinScriptTest, SavesExactBytesAndLoadsThemBack)
{
    EXPECT_STREQ("xbinscriptserver", ps->GetSaverClass());
    xEnv* foo = static_cast<xEnv*>(ks->New("xenv", "/foo"));
    foo->SetF(1.5f);
    static_cast<xEnv*>(ks->New("xenv", "/foo/child"))->SetS("hello");
    ASSERT_TRUE(foo->SaveAs("bt:foo.x2"));

    // The header block holds 38 bytes: 25 for the parser part, 1 space and 12 for the class part.
    // The setf block is the float's 4 bytes. A "wen_" record carries no block length of its own,
    // only its two strings. The child's string block is 7 bytes (a length of 2 plus "hello"), and
    // "les_" with ".." goes back up to the parent.
    std::string expected = "0BOX" + U16(38) + "$parser:xbinscriptserver$ $class:xenv$" +
                           "FTES" + U16(4) + std::string("\x00\x00\xc0\x3f", 4) +
                           "wen_" + U16(4) + "xenv" + U16(5) + "child" +
                           "STES" + U16(7) + U16(5) + "hello" +
                           "les_" + U16(2) + "..";
    EXPECT_EQ(expected, xtest::ReadFile(dir.File("foo.x2")));

    // Releasing /foo removes it, so the load below has to rebuild it rather than find it.
    foo->Release();
    ASSERT_EQ(nullptr, ks->Lookup("/foo"));
    xRoot* loaded = ks->Load("bt:foo.x2");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(ks->Lookup("/foo"), loaded);
    // Loading leaves the working object at the root.
    EXPECT_EQ(ks->GetRoot(), ks->GetCwd());
    EXPECT_STREQ("xenv", loaded->GetClass()->GetName());
    EXPECT_FLOAT_EQ(1.5f, Env("/foo")->GetF());
    ASSERT_TRUE(Env("/foo/child"));
    EXPECT_STREQ("hello", Env("/foo/child")->GetS());
    // Head equal to tail means exactly one child was rebuilt.
    EXPECT_EQ(loaded->GetHead(), loaded->GetTail());
}

TEST_F(BinScriptTest, ArgumentSizes)
{
    // no object: "null", 6 bytes; bool: 1 byte; an object: its full name
    xEnv* none = static_cast<xEnv*>(ks->New("xenv", "/none"));
    none->SetO(nullptr);
    xEnv* flag = static_cast<xEnv*>(ks->New("xenv", "/flag"));
    flag->SetB(true);
    xEnv* link = static_cast<xEnv*>(ks->New("xenv", "/link"));
    link->SetO(flag);
    xEnv* count = static_cast<xEnv*>(ks->New("xenv", "/count"));
    count->SetI(-2);

    ASSERT_TRUE(none->SaveAs("bt:none.x2"));
    ASSERT_TRUE(flag->SaveAs("bt:flag.x2"));
    ASSERT_TRUE(link->SaveAs("bt:link.x2"));
    ASSERT_TRUE(count->SaveAs("bt:count.x2"));
    // The block length is 6: the 2-byte string length plus "null".
    EXPECT_EQ(Header("xenv") + "OTES" + U16(6) + Str("null"), xtest::ReadFile(dir.File("none.x2")));
    EXPECT_EQ(Header("xenv") + "BTES" + U16(1) + std::string(1, '\x01'), xtest::ReadFile(dir.File("flag.x2")));
    EXPECT_EQ(Header("xenv") + "OTES" + U16(7) + Str("/flag"), xtest::ReadFile(dir.File("link.x2")));
    // -2 is written as its 32-bit two's complement, 0xfffffffe, in little-endian order.
    EXPECT_EQ(Header("xenv") + "ITES" + U16(4) + U32(0xfffffffe), xtest::ReadFile(dir.File("count.x2")));

    // read back: "null" gives no object; any non-zero bool byte is true
    xEnv* target = static_cast<xEnv*>(ks->New("xenv", "/target"));
    target->SetO(flag);
    // Run applies the records to the working object, so target receives each setting.
    ks->SetCwd(target);
    EXPECT_TRUE(Run(Header("xenv") + Cmd("OTES", Str("null"))));
    EXPECT_EQ(nullptr, target->GetO());
    EXPECT_TRUE(Run(Header("xenv") + Cmd("OTES", Str("/flag"))));
    EXPECT_EQ(flag, target->GetO());
    // a path that names no object gives no object
    EXPECT_TRUE(Run(Header("xenv") + Cmd("OTES", Str("/nowhere"))));
    EXPECT_EQ(nullptr, target->GetO());

    ks->SetCwd(flag);
    EXPECT_TRUE(Run(Header("xenv") + Cmd("BTES", std::string(1, '\x00'))));
    EXPECT_FALSE(flag->GetB());
    // Any non-zero byte, 7 here, reads as true.
    EXPECT_TRUE(Run(Header("xenv") + Cmd("BTES", std::string(1, '\x07'))));
    EXPECT_TRUE(flag->GetB());
}

TEST_F(BinScriptTest, RunningFiles)
{
    xEnv* top = static_cast<xEnv*>(ks->New("xenv", "/top"));
    top->SetF(0.0f);
    ks->SetCwd(top);

    // only magic and header: no effect, success
    EXPECT_TRUE(Run(Header("xenv")));
    // A file that holds only the header builds no child.
    EXPECT_EQ(nullptr, top->GetHead());
    EXPECT_FLOAT_EQ(0.0f, top->GetF());

    // an unknown command code is skipped by its length
    EXPECT_TRUE(Run(Header("xenv") + Cmd("ZZZZ", "abc") + Cmd("FTES", F32(3.0f))));
    // The 3-byte unknown block is skipped and the setf after it still applies.
    EXPECT_FLOAT_EQ(3.0f, top->GetF());

    // a child is rebuilt, and the object's own records go on after _sel
    EXPECT_TRUE(Run(Header("xenv") + New("xenv", "kid") + Cmd("STES", Str("inner")) + Sel("..") +
                    Cmd("FTES", F32(4.0f))));
    // The child gets its string, and after "..", the 4.0 applies to top again.
    ASSERT_TRUE(Env("/top/kid"));
    EXPECT_STREQ("inner", Env("/top/kid")->GetS());
    EXPECT_FLOAT_EQ(4.0f, top->GetF());

    // the working object is restored, also when the file selected others
    EXPECT_TRUE(Run(Header("xenv") + Sel("/sys/servers") + New("xenv", "elsewhere")));
    // The file moved the working object to /sys/servers, yet RunScript puts top back.
    EXPECT_EQ(top, ks->GetCwd());
    EXPECT_TRUE(ks->Lookup("/sys/servers/elsewhere"));

    // a wrong magic gives both log lines and false, and the file is closed
    int openBefore = OpenFileCount();
    // The magic differs from "0BOX", so both the header reader and RunScript log a line.
    EXPECT_FALSE(Run("XOB1" + Str("$parser:xbinscriptserver$ $class:xenv$")));
    EXPECT_TRUE(log.Has("xBinScriptServer::GetHeader(): not a binary Xelvar persistent object file!\n")) << log.text;
    EXPECT_TRUE(log.Has("xBinScriptServer::RunScript(): 'bt:run.x2' not a XOB0 file!\n")) << log.text;
    // The same count as before means the rejected file was closed.
    EXPECT_EQ(openBefore, OpenFileCount());
    EXPECT_EQ(top, ks->GetCwd());

    log.text.clear();
    // Three bytes are too short for the magic; only RunScript's line is checked.
    EXPECT_FALSE(Run("0BO"));
    EXPECT_TRUE(log.Has("xBinScriptServer::RunScript(): 'bt:run.x2' not a XOB0 file!\n")) << log.text;

    xString result;
    EXPECT_FALSE(bin->RunScript("bt:nosuchfile.x2", result));
    EXPECT_TRUE(log.Has("xBinScriptServer::RunScript(): could not open file 'bt:nosuchfile.x2'\n")) << log.text;
    // text script servers' business: the binary server runs no text
    EXPECT_FALSE(bin->Run("puts hello", result));
}

TEST_F(BinScriptTest, CorruptFilesFailWithoutEndingTheProgram)
{
    // 200,000 nested objects would overflow the stack when released.
    std::string deep = Header("xenv");
    // Each "_new" without a "_sel .." nests inside the previous one, 200,000 levels deep.
    for (int i = 0; i < 200000; i++) deep += New("xroot", "n");
    // Worked sizes for the cases: a header that claims 200 bytes when 38 follow, one byte of a
    // two-byte length, 0x8000 read as the signed -32768, 2 bytes where setf needs 4, 5 bytes where
    // it needs 4, and a string of length 50 inside a 5-byte block.
    struct Case {
        const char* what;
        std::string content;
        const char* logged;
    } cases[] = {
        {"header cut short", "0BOX" + U16(200) + "$parser:xbinscriptserver$ $class:xenv$", "not a XOB0 file"},
        {"tag cut short", Header("xenv") + "FT", "record tag cut short"},
        {"block length cut short", Header("xenv") + "FTES" + std::string(1, '\x04'), "cut short"},
        {"block cut short", Header("xenv") + "FTES" + U16(4) + "ab", "cut short"},
        {"skipped block cut short", Header("xenv") + "ZZZZ" + U16(100) + "ab", "cut short"},
        {"negative block length", Header("xenv") + "FTES" + U16(0x8000) + F32(1.0f), "bad block length -32768"},
        {"block shorter than the arguments", Header("xenv") + Cmd("FTES", "ab"), "bad arguments for cmd 'setf'"},
        {"block longer than the arguments", Header("xenv") + Cmd("FTES", F32(1.0f) + "x"), "bad arguments"},
        {"string overruns its block", Header("xenv") + Cmd("STES", U16(50) + "abc"), "bad arguments"},
        {"_new cut short", Header("xenv") + "wen_" + Str("xenv") + U16(9) + "ab", "'_new' record cut short"},
        {"unknown class in _new", Header("xenv") + New("nosuchclass", "c"), "'_new nosuchclass c' failed!"},
        {"empty name in _new", Header("xenv") + New("xenv", ""), "'_new xenv ' failed!"},
        {"second server in _new", Header("xenv") + New("xtimeserver", "t"), "only one 'xtimeserver' may exist"},
        {"unresolved _sel", Header("xenv") + Sel("no/such/object"), "'_sel no/such/object' failed!"},
        {"empty _sel", Header("xenv") + Sel(""), "'_sel ' failed!"},
        {"nesting too deep", deep, "more than 256 levels deep"},
    };
    for (const Case& c : cases) {
        log.text.clear();
        xtest::WriteFile(dir.File("bad.x2"), c.content);
        int openBefore = OpenFileCount();
        // Every case has to fail the load without building /bad, with the working object back at
        // the root, no descriptor left open, its own log line and the persist server's generic
        // line.
        EXPECT_EQ(nullptr, ks->Load("bt:bad.x2")) << c.what;
        EXPECT_EQ(nullptr, ks->Lookup("/bad")) << c.what;
        EXPECT_EQ(ks->GetRoot(), ks->GetCwd()) << c.what;
        EXPECT_EQ(openBefore, OpenFileCount()) << c.what;
        EXPECT_TRUE(log.Has(c.logged)) << c.what << "\n" << log.text;
        EXPECT_TRUE(log.Has("xPersistServer: Could not load object 'bt:bad.x2'!")) << c.what;
    }

    // records before the fault have built objects below the loaded one;
    // they go with it
    xtest::WriteFile(dir.File("half.x2"),
                     Header("xenv") + New("xenv", "kid") + Sel("..") + New("nosuchclass", "c"));
    // The child built before the bad record is removed along with the half-loaded object.
    EXPECT_EQ(nullptr, ks->Load("bt:half.x2"));
    EXPECT_EQ(nullptr, ks->Lookup("/half"));
}

TEST_F(BinScriptTest, WriterRefusesOversizedBlocks)
{
    // 2 + 32765 bytes is the longest block; one more is refused
    xEnv* fits = static_cast<xEnv*>(ks->New("xenv", "/fits"));
    // The block is the 2-byte string length plus 32765 bytes, 32767 in all, the largest positive
    // 16-bit length.
    fits->SetS(std::string(32765, 'a').c_str());
    ASSERT_TRUE(fits->SaveAs("bt:fits.x2"));
    fits->Release();
    ASSERT_TRUE(ks->Load("bt:fits.x2"));
    EXPECT_EQ(std::string(32765, 'a'), Env("/fits")->GetS());

    xEnv* big = static_cast<xEnv*>(ks->New("xenv", "/big"));
    // One more character makes a 32768-byte block, which the writer refuses.
    big->SetS(std::string(32766, 'a').c_str());
    EXPECT_FALSE(big->SaveAs("bt:big.x2"));
    EXPECT_TRUE(log.Has("xBinScriptServer::WriteCmd(): arguments of cmd 'sets' take 32768 bytes")) << log.text;
    EXPECT_TRUE(log.Has("xPersistServer: writing object '/big' failed")) << log.text;
    // the server is ready for the next save
    big->SetS("small");
    // After the refused save, a small string saves normally.
    EXPECT_TRUE(big->SaveAs("bt:big.x2"));
}

TEST_F(BinScriptTest, UnwritableTargetsFailTheSave)
{
    xEnv* e = static_cast<xEnv*>(ks->New("xenv", "/e"));
    e->SetI(1);
    // A directory that does not exist fails when the file is opened.
    EXPECT_FALSE(e->SaveAs("bt:no/such/dir/e.x2"));
    EXPECT_TRUE(log.Has("xPersistServer: could not open file 'bt:no/such/dir/e.x2' for writing!")) << log.text;

    // a device that takes no bytes: the header cannot be written
    log.text.clear();
    // Writes to /dev/full fail at once, so the header write fails first.
    EXPECT_FALSE(e->SaveAs("/dev/full"));
    EXPECT_TRUE(log.Has("failed to write the header of '/dev/full'")) << log.text;

    // a file that stops growing after its header: the command record
    // cannot be written, and the save says so
    log.text.clear();
    e->Release();
    xEnv* s = static_cast<xEnv*>(ks->New("xenv", "/s"));
    s->SetS(std::string(200, 'x').c_str());
    // With SIGXFSZ ignored, a write past the size limit fails instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit old;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    struct rlimit small = old;
    // 64 bytes hold the 44-byte header (4 magic, 2 length, 38 text) but not the string record of
    // 208 bytes (4 tag, 2 block length, 2 string length, 200 characters).
    small.rlim_cur = 64;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    bool saved = s->SaveAs("bt:s.x2");
    // The old limit is restored before any check, so later writes are not cut off.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    // The half-written file never takes the target's name.
    EXPECT_NE(0, access(dir.File("s.x2").c_str(), F_OK));
    // A failed record write is reported as a failed save of /s.
    EXPECT_TRUE(log.Has("xPersistServer: writing object '/s' failed")) << log.text;

    // the same server still saves
    EXPECT_TRUE(s->SaveAs("bt:s.x2"));
}
