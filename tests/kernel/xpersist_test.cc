#include "support/xtestkernel.h"
#include "kernelfixture.h"
#include "kernel/xpersistserver.h"
#include "kernel/xscriptserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xfile.h"
#include "kernel/xenv.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdproto.h"
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>
#include <sys/stat.h>

// A script server standing in for the Tcl server: it writes a small text
// object file, records every call and runs "scripts" as told.
class xPersistTestScript : public xScriptServer {
public:
    static std::vector<std::string> calls;
    static bool runResult;
    static bool buildChildOnRun;
    static bool failCmdWrites;

    bool RunScript(const char* fileName, xString& result) override
    {
        xKernelServer* ks = xKernelServer::Instance();
        calls.push_back(std::string("run ") + fileName + " in " + ks->GetCwd()->GetFullName().Get() + " by " +
                        this->GetFullName().Get());
        if (buildChildOnRun) ks->New("xenv", "half");
        result = "";
        return runResult;
    }
    xFile* WriteBegin(const char* fname, xRoot* obj) override
    {
        xFile* f = xFileServer2::Instance()->NewFileObject();
        if (!f->Open(fname, "w")) {
            f->Release();
            return nullptr;
        }
        f->PutS("# $parser:xtclserver$ $class:");
        f->PutS(obj->GetClass()->GetName());
        f->PutS("$\n");
        calls.push_back(std::string("begin ") + obj->GetName());
        return f;
    }
    bool WriteBeginNewObject(xFile*, xRoot* obj, xRoot* owner) override
    {
        calls.push_back(std::string("new ") + obj->GetClass()->GetName() + " " + owner->GetRelPath(obj).Get());
        return true;
    }
    bool WriteCmd(xFile*, xCmd* cmd) override
    {
        calls.push_back(std::string("cmd ") + cmd->GetProto()->GetCmdName());
        return !failCmdWrites;
    }
    bool WriteEndObject(xFile*, xRoot* obj, xRoot* owner) override
    {
        calls.push_back(std::string("end ") + obj->GetRelPath(owner).Get());
        return true;
    }
    bool WriteEnd(xFile* file) override
    {
        bool closed = file->Close();
        file->Release();
        calls.push_back("finish");
        return closed;
    }
};
std::vector<std::string> xPersistTestScript::calls;
bool xPersistTestScript::runResult = true;
bool xPersistTestScript::buildChildOnRun = false;
bool xPersistTestScript::failCmdWrites = false;

X_IMPLEMENT_CLASS_NOCMDS(xPersistTestScript, "xscriptserver");

// The stand-in registers under the Tcl server's name, as the headers of
// text object files name it.
static void AddTestScriptClass(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xPersistTestScript, "xtclserver");
}

namespace {

// Keeps what the system logs, for the tests to look at.


class PersistTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        xPersistTestScript::calls.clear();
        xPersistTestScript::runResult = true;
        xPersistTestScript::buildChildOnRun = false;
        xPersistTestScript::failCmdWrites = false;
        AddTestScriptClass(ks);
        ks->SetLogHandler(&log);
        ps = ks->GetPersistServer();
        ASSERT_TRUE(ks->GetFileServer()->SetAssign("pt", dir.Path().c_str()));
    }
    void TearDown() override
    {
        ks->SetLogHandler(nullptr);
        KernelTest::TearDown();
    }
    std::vector<std::string>& Calls() { return xPersistTestScript::calls; }
    // A text object file below the temp folder.
    void WriteObjectFile(const std::string& name, const std::string& content)
    {
        xtest::WriteFile(dir.File(name), content);
    }

    xtest::CaptureLog log{true};
    xtest::TempDir dir;
    xPersistServer* ps = nullptr;
};

const char* kTextHeader = "# ---\n# $parser:xtclserver$ $class:xroot$\n# ---\n# ---\n# Eof\n";

} // namespace

TEST_F(PersistTest, HeaderTags)
{
    char buf[128];
    WriteObjectFile("good.x2", "# ---\n# $parser:xtclserver$ $class:xenv$\n");
    EXPECT_TRUE(ps->ReadHeaderTag("pt:good.x2", "parser", buf, sizeof(buf)));
    EXPECT_STREQ("xtclserver", buf);
    EXPECT_TRUE(ps->ReadHeaderTag("pt:good.x2", "class", buf, sizeof(buf)));
    EXPECT_STREQ("xenv", buf);
    // keys are compared whole and exactly
    EXPECT_FALSE(ps->ReadHeaderTag("pt:good.x2", "Class", buf, sizeof(buf)));
    EXPECT_FALSE(ps->ReadHeaderTag("pt:good.x2", "pars", buf, sizeof(buf)));
    EXPECT_FALSE(ps->ReadHeaderTag("pt:missing.x2", "parser", buf, sizeof(buf)));
    EXPECT_TRUE(log.text.empty()) << log.text;

    WriteObjectFile("broken.x2", "# $parser xtclserver$ $class:xenv$\n");
    EXPECT_FALSE(ps->ReadHeaderTag("pt:broken.x2", "class", buf, sizeof(buf)));
    EXPECT_TRUE(log.Has("'pt:broken.x2': $...$ definition in object file broken!")) << log.text;

    // a tag that begins inside the first 256 bytes but ends after them
    log.text.clear();
    WriteObjectFile("late.x2", std::string(250, '#') + "$class:xenv$\n");
    EXPECT_FALSE(ps->ReadHeaderTag("pt:late.x2", "class", buf, sizeof(buf)));
    EXPECT_TRUE(log.Has("'pt:late.x2': $...$ definition in object file outside first 256 bytes!")) << log.text;
    // The file may be a player's: its damage is logged, never a box.
    EXPECT_FALSE(log.Has("[box]")) << log.text;

    // values longer than 127 characters are cut, and never overrun the buffer
    WriteObjectFile("long.x2", "$class:" + std::string(200, 'v') + "$");
    EXPECT_TRUE(ps->ReadHeaderTag("pt:long.x2", "class", buf, sizeof(buf)));
    EXPECT_EQ(std::string(127, 'v'), buf);
    char small[8];
    EXPECT_TRUE(ps->ReadHeaderTag("pt:long.x2", "class", small, sizeof(small)));
    EXPECT_STREQ("vvvvvvv", small);

    // A binary object file whose header text is 36 bytes long: its length
    // byte is a '$' and must not be taken for the start of a tag.
    std::string header = "$parser:xbinscriptserver$ $class:ab$";
    ASSERT_EQ(36u, header.size());
    WriteObjectFile("bin.x2", std::string("0BOX") + char(36) + char(0) + header);
    EXPECT_TRUE(ps->ReadHeaderTag("pt:bin.x2", "class", buf, sizeof(buf)));
    EXPECT_STREQ("ab", buf);
}

TEST_F(PersistTest, SaveWritesStructureAndCommandsByLevel)
{
    ASSERT_TRUE(ps->SetSaverClass("xtclserver"));
    EXPECT_STREQ("xtclserver", ps->GetSaverClass());
    EXPECT_EQ(ks->Lookup("/sys/servers/persist/xtclserver")->GetClass(), ks->FindClass("xtclserver"));

    xEnv* a = static_cast<xEnv*>(ks->New("xenv", "/a"));
    a->SetF(1.5f);
    static_cast<xEnv*>(ks->New("xenv", "/a/b"))->SetS("x");
    ks->New("xroot", "/a/b/c");

    EXPECT_TRUE(a->SaveAs("pt:a.x2"));
    EXPECT_EQ((std::vector<std::string>{"begin a", "cmd setf", "new xenv b", "cmd sets", "new xroot c", "end ..",
                                        "end ..", "finish"}),
              Calls());
    EXPECT_EQ("# $parser:xtclserver$ $class:xenv$\n", xtest::ReadFile(dir.File("a.x2")));

    // level 1: begin and end of every object, no commands; through the
    // server's own script commands
    Calls().clear();
    xCmdProto* set = ps->GetClass()->FindCmdByName("setsavelevel");
    ASSERT_TRUE(set);
    xCmd* cmd = set->NewCmd();
    cmd->In()->SetI(1);
    ps->Dispatch(cmd);
    set->RelCmd(cmd);
    EXPECT_EQ(1, ps->GetSaveLevel());
    EXPECT_TRUE(a->SaveAs("pt:a.x2"));
    EXPECT_EQ((std::vector<std::string>{"begin a", "new xenv b", "new xroot c", "end ..", "end ..", "finish"}),
              Calls());

    xCmdProto* get = ps->GetClass()->FindCmdByName("getsaverclass");
    cmd = get->NewCmd();
    ps->Dispatch(cmd);
    EXPECT_STREQ("xtclserver", cmd->Out()->GetS());
    get->RelCmd(cmd);
}

TEST_F(PersistTest, SaverClassMustBeAScriptServer)
{
    ASSERT_TRUE(ps->SetSaverClass("xtclserver"));
    xRoot* saver = ks->Lookup("/sys/servers/persist/xtclserver");
    for (const char* bad : {"nosuchclass", "xenv", "", "."}) {
        EXPECT_FALSE(ps->SetSaverClass(bad)) << bad;
        EXPECT_STREQ("xtclserver", ps->GetSaverClass());
    }
    EXPECT_TRUE(log.Has("'xenv' is not a script server class")) << log.text;
    EXPECT_EQ(saver, ks->Lookup("/sys/servers/persist/xtclserver"));
    EXPECT_EQ(nullptr, ks->Lookup("/sys/servers/persist/xenv"));

    // a script server of that class at the usual place is used as it is
    xRoot* script = ks->New("xtclserver", "/sys/servers/script");
    ASSERT_TRUE(ps->SetSaverClass("xtclserver"));
    EXPECT_TRUE(static_cast<xEnv*>(ks->New("xenv", "/e"))->SaveAs("pt:e.x2"));
    EXPECT_EQ("# $parser:xtclserver$ $class:xenv$\n", xtest::ReadFile(dir.File("e.x2")));
    (void)script;
}

TEST_F(PersistTest, FailedSavesReachTheCaller)
{
    ASSERT_TRUE(ps->SetSaverClass("xtclserver"));
    xEnv* e = static_cast<xEnv*>(ks->New("xenv", "/e"));
    e->SetI(3);
    ks->New("xenv", "/e/child");

    EXPECT_FALSE(e->SaveAs("pt:no/such/dir/e.x2"));
    EXPECT_TRUE(log.Has("xPersistServer: could not open file 'pt:no/such/dir/e.x2' for writing!")) << log.text;
    EXPECT_TRUE(Calls().empty());

    // a command that could not be written fails the whole save, after the
    // file was finished and closed
    xPersistTestScript::failCmdWrites = true;
    EXPECT_FALSE(e->SaveAs("pt:e.x2"));
    EXPECT_EQ("finish", Calls().back());
    // the next save starts clean
    xPersistTestScript::failCmdWrites = false;
    EXPECT_TRUE(e->SaveAs("pt:e.x2"));

    X_EXPECT_FATAL(ps->GetCmd(e, 'XXXX'), "xPersistServer::GetCmd\\(\\): unknown command 'XXXX' for object '/e'");
}

// The names in a folder, sorted.
static std::vector<std::string> FilesIn(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(PersistTest, AFailedSaveLeavesTheOldFile)
{
    ASSERT_TRUE(ps->SetSaverClass("xtclserver"));
    xEnv* e = static_cast<xEnv*>(ks->New("xenv", "/e"));
    e->SetI(3);
    const std::string target = dir.File("e.x2");
    chmod(dir.Path().c_str(), 0755);
    struct {
        const char* what;
        bool failCmds;
        unsigned long sizeLimit; // 0: none
        int mode;
        const char* logged;
    } failures[] = {
        {"a command that could not be written", true, 0, 0600, "was left as it was"},
        {"a full disk", false, 8, 0600, "was left as it was"},
        {"a write-protected file", false, 0, 0444, "is write-protected"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        chmod(target.c_str(), 0600);
        xtest::WriteFile(target, "old content");
        chmod(target.c_str(), f.mode);
        xPersistTestScript::failCmdWrites = f.failCmds;
        {
            std::unique_ptr<xtest::FileSizeLimit> limit;
            if (f.sizeLimit) limit.reset(new xtest::FileSizeLimit(f.sizeLimit));
            EXPECT_FALSE(e->SaveAs("pt:e.x2"));
        }
        xPersistTestScript::failCmdWrites = false;
        EXPECT_EQ("old content", xtest::ReadFile(target));
        EXPECT_TRUE(log.Has(f.logged)) << log.text;
        chmod(target.c_str(), 0600);
        // No temporary file stays behind.
        EXPECT_EQ(std::vector<std::string>{"e.x2"}, FilesIn(dir.Path()));
    }

    // A save that succeeds replaces the file and keeps its permissions.
    ASSERT_TRUE(e->SaveAs("pt:e.x2"));
    EXPECT_EQ("# $parser:xtclserver$ $class:xenv$\n", xtest::ReadFile(target));
    struct stat st;
    ASSERT_EQ(0, stat(target.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    EXPECT_EQ(std::vector<std::string>{"e.x2"}, FilesIn(dir.Path()));
}

TEST_F(PersistTest, CloneCopiesObjectWithChildren)
{
    xEnv* orig = static_cast<xEnv*>(ks->New("xenv", "/orig"));
    orig->SetF(2.5f);
    static_cast<xEnv*>(ks->New("xenv", "/orig/one"))->SetS("first");
    ks->New("xroot", "/orig/two");
    static_cast<xEnv*>(ks->New("xenv", "/orig/two/deep"))->SetI(7);

    ks->SetCwd(nullptr);
    xRoot* copy = orig->Clone("copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy, ks->Lookup("/copy"));
    EXPECT_EQ(ks->GetRoot(), ks->GetCwd());
    EXPECT_EQ(ps->SAVEMODE_FILE, ps->GetSaveMode());
    EXPECT_FLOAT_EQ(2.5f, static_cast<xEnv*>(copy)->GetF());
    xRoot* one = ks->Lookup("/copy/one");
    xRoot* two = ks->Lookup("/copy/two");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one, copy->GetHead());
    EXPECT_EQ(two, copy->GetTail());
    EXPECT_STREQ("xenv", one->GetClass()->GetName());
    EXPECT_STREQ("xroot", two->GetClass()->GetName());
    EXPECT_STREQ("first", static_cast<xEnv*>(one)->GetS());
    ASSERT_TRUE(ks->Lookup("/copy/two/deep"));
    EXPECT_EQ(7, static_cast<xEnv*>(ks->Lookup("/copy/two/deep"))->GetI());
    // the original is untouched
    EXPECT_STREQ("first", static_cast<xEnv*>(ks->Lookup("/orig/one"))->GetS());
}

TEST_F(PersistTest, LoadRunsTheLoaderOnANewObject)
{
    WriteObjectFile("thing.x2", kTextHeader);
    xRoot* sub = ks->New("xroot", "/sub");
    ks->SetCwd(sub);
    xRoot* thing = ks->Load("pt:thing.x2");
    ASSERT_TRUE(thing);
    EXPECT_EQ(ks->Lookup("/sub/thing"), thing);
    EXPECT_STREQ("xroot", thing->GetClass()->GetName());
    EXPECT_EQ(sub, ks->GetCwd());
    // without a script server at the usual place the loader is the
    // persistence server's own child
    EXPECT_EQ((std::vector<std::string>{"run pt:thing.x2 in /sub/thing by /sys/servers/persist/xtclserver"}),
              Calls());

    // the script server at the usual place is taken when it is of the class
    Calls().clear();
    ks->New("xtclserver", "/sys/servers/script");
    xRoot* other = ks->LoadAs("pt:thing.x2", "other");
    ASSERT_TRUE(other);
    EXPECT_EQ(ks->Lookup("/sub/other"), other);
    EXPECT_EQ((std::vector<std::string>{"run pt:thing.x2 in /sub/other by /sys/servers/script"}), Calls());

    // loading over an existing object fails and leaves it as it is
    EXPECT_EQ(nullptr, ks->Load("pt:thing.x2"));
    EXPECT_TRUE(log.Has("xPersistServer: trying to overwrite existing object '/sub/thing'!"));
    EXPECT_EQ(thing, ks->Lookup("/sub/thing"));
}

TEST_F(PersistTest, DirectoryLoadsItsMainFile)
{
    ASSERT_EQ(0, mkdir(dir.File("house.d").c_str(), 0777));
    WriteObjectFile("house.d/_main.x2", kTextHeader);
    xRoot* house = ks->Load("pt:house.d");
    ASSERT_TRUE(house);
    EXPECT_EQ(ks->Lookup("/house"), house);
    EXPECT_EQ((std::vector<std::string>{"run pt:house.d/_main.x2 in /house by /sys/servers/persist/xtclserver"}),
              Calls());

    // a trailing slash still names the object after the directory
    xRoot* again = ks->LoadAs("pt:house.d/", "again");
    EXPECT_TRUE(again);
    house->Release();
    EXPECT_TRUE(ks->Load("pt:house.d/"));
    EXPECT_TRUE(ks->Lookup("/house"));

    // a directory without "_main.x2" fails
    ASSERT_EQ(0, mkdir(dir.File("empty").c_str(), 0777));
    EXPECT_EQ(nullptr, ks->Load("pt:empty"));
    EXPECT_TRUE(log.Has("[box] xPersistServer: Could not load object 'pt:empty'!")) << log.text;
    EXPECT_EQ(nullptr, ks->Lookup("/empty"));
}

TEST_F(PersistTest, FailedLoaderScriptLeavesNoObject)
{
    WriteObjectFile("bad.x2", kTextHeader);
    xPersistTestScript::runResult = false;
    xPersistTestScript::buildChildOnRun = true;
    xRoot* cwdBefore = ks->GetCwd();
    EXPECT_EQ(nullptr, ks->Load("pt:bad.x2"));
    EXPECT_EQ(nullptr, ks->Lookup("/bad"));
    EXPECT_EQ(cwdBefore, ks->GetCwd());
    // the script ran once: no other file is tried after it failed
    EXPECT_EQ(1u, Calls().size());
    EXPECT_TRUE(log.Has("[box] xPersistServer: Could not load object 'pt:bad.x2'!")) << log.text;

    // the same file loads once the script succeeds
    xPersistTestScript::runResult = true;
    xRoot* bad = ks->Load("pt:bad.x2");
    ASSERT_TRUE(bad);
    EXPECT_TRUE(ks->Lookup("/bad/half"));
}

// A player's file (options, saved game, level) that a confined load
// refuses is logged with its reason and shows no engine box: the caller
// shows the game's own box for it. Shipped data loaded plainly keeps the
// one box of its failed load.
TEST_F(PersistTest, RefusedPlayerFilesAreLoggedWithoutABox)
{
    struct Case {
        const char* what;
        std::string content; // empty: no file
        const char* logged;
    } cases[] = {
        {"a '$' without its end", "\x01$\x7f kaputt", "outside first 256 bytes"},
        {"a tag without ':'", "# $parser xtclserver$ $class:xroot$\n", "definition in object file broken"},
        {"another class", "# $parser:xtclserver$ $class:xenv$\n", "expected 'xtclserver' and 'xroot'"},
        {"a failing script", kTextHeader, "loading 'f' from 'pt:f.x2' failed"},
        {"no file", "", "Could not load object 'pt:f.x2'"},
    };
    for (const Case& c : cases) {
        remove(dir.File("f.x2").c_str());
        if (!c.content.empty()) WriteObjectFile("f.x2", c.content);
        xPersistTestScript::runResult = (0 != strcmp(c.what, "a failing script"));
        log.text.clear();
        EXPECT_EQ(nullptr, ps->LoadConfined("pt:f.x2", "f", "xtclserver", "xroot")) << c.what;
        EXPECT_EQ(nullptr, ks->Lookup("/f")) << c.what;
        EXPECT_TRUE(log.Has(c.logged)) << c.what << "\n" << log.text;
        EXPECT_TRUE(log.Has("xPersistServer: Could not load object 'pt:f.x2'!")) << c.what << "\n" << log.text;
        EXPECT_FALSE(log.Has("[box]")) << c.what << "\n" << log.text;
    }
    // An existing object of that name refuses the load the same way.
    xPersistTestScript::runResult = true;
    WriteObjectFile("f.x2", kTextHeader);
    xRoot* taken = ks->New("xroot", "f");
    log.text.clear();
    EXPECT_EQ(nullptr, ps->LoadConfined("pt:f.x2", "f", "xtclserver", "xroot"));
    EXPECT_FALSE(log.Has("[box]")) << log.text;
    taken->Release();

    // Loaded plainly, the damaged file is the developer's: one box.
    WriteObjectFile("f.x2", "\x01$\x7f kaputt");
    log.text.clear();
    EXPECT_EQ(nullptr, ks->Load("pt:f.x2"));
    const size_t first = log.text.find("[box]");
    ASSERT_NE(std::string::npos, first) << log.text;
    EXPECT_EQ(std::string::npos, log.text.find("[box]", first + 1)) << log.text;
    EXPECT_TRUE(log.Has("[box] xPersistServer: Could not load object 'pt:f.x2'!")) << log.text;
}

TEST_F(PersistTest, UntrustedHeadersFailTheLoad)
{
    struct Case {
        const char* header;
        const char* logged;
    } cases[] = {
        {"# $parser:xtclserver$ $class:nosuchclass$\n", "Couldn't create object 'f' of class 'nosuchclass'"},
        {"# $parser:nosuchparser$ $class:xroot$\n", "'nosuchparser' is not a script server class"},
        {"# $parser:xenv$ $class:xroot$\n", "'xenv' is not a script server class"},
        {"# $parser:xroot$ $class:xroot$\n", "'xroot' is not a script server class"},
        {"# $parser:xtclserver$\n", "Could not load object"},
        {"# $class:xroot$\n", "Could not load object"},
        {"", "Could not load object"},
    };
    for (const Case& c : cases) {
        log.text.clear();
        WriteObjectFile("f.x2", c.header);
        EXPECT_EQ(nullptr, ks->Load("pt:f.x2")) << c.header;
        EXPECT_EQ(nullptr, ks->Lookup("/f")) << c.header;
        EXPECT_TRUE(log.Has(c.logged)) << c.header << log.text;
    }
    EXPECT_TRUE(Calls().empty());
    // nothing was created for the parsers that were refused
    EXPECT_EQ(nullptr, ks->Lookup("/sys/servers/persist/xenv"));
    EXPECT_EQ(nullptr, ks->Lookup("/sys/servers/persist/xroot"));
}
