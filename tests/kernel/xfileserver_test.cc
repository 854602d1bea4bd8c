//------------------------------------------------------------------------------
//  File server: assigns, path expansion, file operations, directories, CRC,
//  file nodes and the server's script commands.
//------------------------------------------------------------------------------
#include "kernelfixture.h"
#include "kernel/xcrc.h"
#include "kernel/xcmd.h"
#include "kernel/xdirectory.h"
#include "kernel/xenv.h"
#include "kernel/xfile.h"
#include "kernel/xfilenode.h"
#include "kernel/xfileserver2.h"
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A kernel in a temporary user home, with a scratch folder.
class FileServerTest : public KernelTest {
protected:
    // KernelTest::SetUp runs first so that ks exists; the file server and the scratch folder path
    // are taken only after it, and every test below works inside root.
    void SetUp() override
    {
        KernelTest::SetUp();
        fs = ks->GetFileServer();
        ASSERT_TRUE(fs);
        root = tmp.Path();
    }
    // stat follows links, so a link to a directory counts as one; any stat failure, such as a
    // missing path, gives false.
    bool IsDir(const std::string& p)
    {
        struct stat st;
        return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    // Any kind of entry counts, but because stat follows links, a dangling link reads as missing.
    bool Exists(const std::string& p)
    {
        struct stat st;
        return stat(p.c_str(), &st) == 0;
    }

    // As members, both temporary folders exist before SetUp starts the kernel, so the user assign
    // checked in StartAssigns points below this home.
    xtest::TempUserHome home;
    xtest::TempDir tmp;
    // Held here without ownership; the kernel provides the server.
    xFileServer2* fs = nullptr;
    std::string root;
};

//------------------------------------------------------------------------------
//  assigns and path expansion

TEST_F(FileServerTest, AssignValuesEndWithOneSlash)
{
    // Each spelling must come back with exactly one forward slash at the end: "/game/data\\" gives
    // "/game/data/", and "/game/data/" is not doubled.
    const char* given[] = {"/game/data", "/game/data/", "/game/data\\"};
    for (const char* g : given) {
        EXPECT_TRUE(fs->SetAssign("data", g));
        EXPECT_STREQ("/game/data/", fs->GetAssign("data").Get()) << g;
    }
    // An assign that was never set yields a marker text, not an empty string.
    EXPECT_STREQ("<unknown_assign>", fs->GetAssign("neverset").Get());
    // The assign is an xenv child of the assigns directory.
    xRoot* o = ks->Lookup("/sys/share/assigns/data");
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->IsA("xenv"));
    // Names that the expansion could never find are refused.
    EXPECT_FALSE(fs->SetAssign("a/b", "/x"));
    EXPECT_FALSE(fs->SetAssign("..", "/x"));
    EXPECT_STREQ("<unknown_assign>", fs->GetAssign("..").Get());
}

TEST_F(FileServerTest, ManglePathCases)
{
    // "save" refers to "user" before "user" is set, so assigns are resolved when a path is
    // mangled, not when they are stored.
    fs->SetAssign("home", "/game/");
    fs->SetAssign("textures", "home:export/textures/");
    fs->SetAssign("save", "user:saves");
    fs->SetAssign("user", "/u/Documents");
    // Traced: "textures:a.dds" becomes "home:export/textures/a.dds", then
    // "/game/export/textures/a.dds"; backslashes turn into slashes and a trailing slash is
    // dropped, except on "/" alone.
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"home:data/x.xml", "/game/data/x.xml"},
        {"C:\\a\\b\\", "C:/a/b"},
        {"C:/x", "C:/x"},
        {"nosuch:x", "<unknown_assign>x"},
        {"textures:a.dds", "/game/export/textures/a.dds"},
        {"home:", "/game"},
        // a ':' after the expansion belongs to the file name
        {"save:12:30.scholixflorantis", "/u/Documents/saves/12:30.scholixflorantis"},
        {"/abs/12:30", "/abs/12:30"},
        {"rel/ab:cd", "rel/ab:cd"},
        {"/", "/"},
    };
    // The streamed input names the failing case in the test output.
    for (const auto& c : cases) {
        EXPECT_STREQ(c.out, fs->ManglePath(c.in).Get()) << c.in;
    }
}

TEST_F(FileServerTest, AssignsExpandThroughSeveralLevelsToARealFolder)
{
    // Only "data" exists beforehand, so MakePath has to create just the last level of the expanded
    // chain.
    ASSERT_EQ(0, mkdir((root + "/data").c_str(), 0755));
    fs->SetAssign("home", root.c_str());
    fs->SetAssign("data", "home:data/");
    fs->SetAssign("tables", "data:tables");
    // "tables:" expands to "data:tables", then "home:data/tables", then root + "/data/tables".
    ASSERT_TRUE(fs->MakePath("tables:"));
    EXPECT_TRUE(IsDir(root + "/data/tables"));

    // The write goes through the assign path; Close comes before Release so the bytes are on disk
    // when the raw path is read back.
    xFile* f = fs->NewFileObject();
    ASSERT_TRUE(f->Open("tables:t.xml", "w"));
    EXPECT_TRUE(f->PutS("<x/>"));
    f->Close();
    f->Release();
    EXPECT_EQ("<x/>", xtest::ReadFile(root + "/data/tables/t.xml"));
    // A different assign route to the same file must find it.
    EXPECT_TRUE(fs->FileExists("home:data/tables/t.xml"));
}

TEST_F(FileServerTest, AssignLoopsFailThePath)
{
    // "self" points at itself, and "ping" and "pong" point at each other; each forms a cycle that
    // expansion cannot finish.
    fs->SetAssign("self", "self:");
    fs->SetAssign("ping", "pong:a");
    fs->SetAssign("pong", "ping:b");
    // A chain that is merely long still resolves.
    fs->SetAssign("l0", root.c_str());
    // Builds l9 -> l8 -> ... -> l0 -> root, nine expansions deep, which must still resolve to a
    // real file.
    for (int i = 1; i < 10; i++) {
        std::string name = "l" + std::to_string(i);
        std::string value = "l" + std::to_string(i - 1) + ":";
        fs->SetAssign(name.c_str(), value.c_str());
    }
    xtest::WriteFile(root + "/x", "x");
    // find returning 0 means the mangled path begins with root followed by a slash.
    EXPECT_EQ(0u, std::string(fs->ManglePath("l9:x").Get()).find(root + "/"));
    EXPECT_TRUE(fs->FileExists("l9:x"));

    // Each loop must fail every operation. A relative file named after the unknown marker must
    // also not appear in the working folder, which shows the marker text never reached the
    // operating system as a path.
    const char* loops[] = {"self:x", "ping:x", "pong:sub/x"};
    for (const char* p : loops) {
        xString m = fs->ManglePath(p);
        // IsUnresolved recognizes the marked result, so callers can test a mangled path before
        // using it.
        EXPECT_TRUE(xFileServer2::IsUnresolved(m.Get())) << p << " -> " << m.Get();
        EXPECT_FALSE(fs->FileExists(p));
        EXPECT_FALSE(fs->MakePath(p));
        xFile* f = fs->NewFileObject();
        EXPECT_FALSE(f->Open(p, "w"));
        f->Release();
    }
    // Nothing was created in the working folder either.
    EXPECT_FALSE(Exists(std::string("<unknown_assign>x")));
}

// Both helpers are static, so no kernel is needed. From the table: a folder named linux, in either
// case, puts home two levels above it (/x/bin/linux/ gives /x/, /a/linux/ gives /). In /linux/
// there are not two levels above, and win32 is another name, so home is the executable's own
// folder. In every row, bin is the executable's folder.
TEST(FileServerHomeRule, HomeAndBinFromModulePath)
{
    struct {
        const char* exe;
        const char* home;
        const char* bin;
    } cases[] = {
        {"/x/bin/linux/prog", "/x/", "/x/bin/linux/"},
        {"/x/bin/Linux/prog", "/x/", "/x/bin/Linux/"},
        {"/x/prog", "/x/", "/x/"},
        {"/x/bin/win32/prog", "/x/bin/win32/", "/x/bin/win32/"},
        {"/linux/prog", "/linux/", "/linux/"},
        {"/a/linux/prog", "/", "/a/linux/"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.home, xFileServer2::HomeFromModulePath(c.exe).Get()) << c.exe;
        EXPECT_STREQ(c.bin, xFileServer2::BinFromModulePath(c.exe).Get()) << c.exe;
    }
}

TEST_F(FileServerTest, StartAssigns)
{
    char exe[1024];
    // readlink writes no terminator, so one byte is kept free and the terminator is set by hand.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    EXPECT_STREQ(xFileServer2::HomeFromModulePath(exe).Get(), fs->GetAssign("home").Get());
    EXPECT_STREQ(xFileServer2::BinFromModulePath(exe).Get(), fs->GetAssign("bin").Get());
    // user is the documents folder, made when missing
    EXPECT_EQ(home.Path() + "/Documents/", fs->GetAssign("user").Get());
    EXPECT_TRUE(IsDir(home.Path() + "/Documents"));
    // TMPDIR counts only when it is absolute; otherwise /tmp is used. Trailing slashes are trimmed
    // before exactly one slash is added, so "/var/tmp//" gives "/var/tmp/".
    const char* t = getenv("TMPDIR");
    std::string temp = (t && t[0] == '/') ? t : "/tmp";
    while (temp.size() > 1 && temp.back() == '/') temp.pop_back();
    EXPECT_EQ(temp + "/", fs->GetAssign("temp").Get());
}

TEST_F(FileServerTest, AssignsSurviveReplacingTheServer)
{
    fs->SetAssign("data", "/somewhere");
    // Both the kernel's accessor and the class's static Instance must still report the assign set
    // before the server was replaced.
    ks->ReplaceFileServer("xfileserver2");
    EXPECT_STREQ("/somewhere/", ks->GetFileServer()->GetAssign("data").Get());
    EXPECT_STREQ(xFileServer2::Instance()->GetAssign("data").Get(), "/somewhere/");
}

//------------------------------------------------------------------------------
//  file operations

TEST_F(FileServerTest, MakePathCreatesAChain)
{
    std::string a = root + "/A";
    ASSERT_EQ(0, mkdir(a.c_str(), 0755));
    // An existing directory succeeds as it is, and a trailing slash is accepted while B and C are
    // created.
    EXPECT_TRUE(fs->MakePath(a.c_str()));
    EXPECT_TRUE(fs->MakePath((a + "/B/C/").c_str()));
    EXPECT_TRUE(IsDir(a + "/B"));
    EXPECT_TRUE(IsDir(a + "/B/C"));
    // below a file nothing can be made
    xtest::WriteFile(root + "/file", "x");
    // A plain file in the middle of the path blocks creation below it.
    EXPECT_FALSE(fs->MakePath((root + "/file/sub").c_str()));
    // a relative path without an existing ancestor has nowhere to start
    EXPECT_FALSE(fs->MakePath("no_such_relative_dir_xyz/sub"));
}

TEST_F(FileServerTest, CopyFileReplacesAReadOnlyTarget)
{
    std::string src = root + "/src.txt";
    std::string dst = root + "/dst.txt";
    xtest::WriteFile(src, "new content");
    xtest::WriteFile(dst, "old");
    // Copying must succeed over a read-only target, and the result is left writable.
    fs->SetReadOnly(dst.c_str(), true);
    EXPECT_TRUE(fs->IsReadOnly(dst.c_str()));
    EXPECT_TRUE(fs->CopyFile(src.c_str(), dst.c_str()));
    EXPECT_EQ("new content", xtest::ReadFile(dst));
    EXPECT_FALSE(fs->IsReadOnly(dst.c_str()));

    // A failed copy leaves the target as it was.
    EXPECT_FALSE(fs->CopyFile((root + "/missing").c_str(), dst.c_str()));
    EXPECT_EQ("new content", xtest::ReadFile(dst));
    // No temporary files are left behind.
    xDirectory* dir = fs->NewDirectoryObject();
    ASSERT_TRUE(dir->Open(root.c_str()));
    int count = 0;
    do {
        count++;
    } while (dir->SetToNextEntry());
    dir->Close();
    delete dir;
    EXPECT_EQ(2, count);
}

TEST_F(FileServerTest, DeleteFileAndDirectory)
{
    std::string d = root + "/d";
    ASSERT_TRUE(fs->MakePath(d.c_str()));
    xtest::WriteFile(d + "/f", "x");
    // a directory is neither deleted as a file nor while it holds something
    EXPECT_FALSE(fs->DeleteFile(d.c_str()));
    EXPECT_FALSE(fs->DeleteDirectory(d.c_str()));
    EXPECT_TRUE(IsDir(d));
    EXPECT_TRUE(fs->DeleteFile((d + "/f").c_str()));
    // A second delete of the same file fails because it is already gone.
    EXPECT_FALSE(fs->DeleteFile((d + "/f").c_str()));
    EXPECT_TRUE(fs->DeleteDirectory(d.c_str()));
    EXPECT_FALSE(Exists(d));
}

TEST_F(FileServerTest, RenameFileReplacesTheTarget)
{
    xtest::WriteFile(root + "/a.tmp", "fresh");
    xtest::WriteFile(root + "/a", "stale");
    fs->SetAssign("tt", root.c_str());
    // The rename must replace an existing target; once the source is moved away, repeating it
    // fails.
    EXPECT_TRUE(fs->RenameFile("tt:a.tmp", "tt:a"));
    EXPECT_EQ("fresh", xtest::ReadFile(root + "/a"));
    EXPECT_FALSE(Exists(root + "/a.tmp"));
    EXPECT_FALSE(fs->RenameFile("tt:a.tmp", "tt:a"));
}

TEST_F(FileServerTest, ADirectoryIsNotAFile)
{
    // FileExists and DirectoryExists each accept only their own kind of entry.
    EXPECT_FALSE(fs->FileExists(root.c_str()));
    EXPECT_TRUE(fs->DirectoryExists(root.c_str()));
    xtest::WriteFile(root + "/f", "x");
    EXPECT_TRUE(fs->FileExists((root + "/f").c_str()));
    EXPECT_FALSE(fs->DirectoryExists((root + "/f").c_str()));
    EXPECT_FALSE(fs->FileExists((root + "/none").c_str()));
    EXPECT_FALSE(fs->DirectoryExists((root + "/none").c_str()));
    xFile* f = fs->NewFileObject();
    // A directory cannot be opened as a file in read or write mode, and both failures leave the
    // object closed.
    EXPECT_FALSE(f->Open(root.c_str(), "rb"));
    EXPECT_FALSE(f->Open(root.c_str(), "wb"));
    EXPECT_FALSE(f->IsOpen());
    f->Release();
}

TEST(Crc, TestVectors)
{
    xCrc crc;
    // Fixed expected values for known inputs; empty input must give 0.
    EXPECT_EQ(0x89A1897Fu, crc.Checksum(reinterpret_cast<const uchar*>("123456789"), 9));
    EXPECT_EQ(0x2C17398Cu, crc.Checksum(reinterpret_cast<const uchar*>("abc"), 3));
    EXPECT_EQ(0u, crc.Checksum(reinterpret_cast<const uchar*>(""), 0));
}

TEST_F(FileServerTest, ChecksumOfFiles)
{
    xtest::WriteFile(root + "/nine", "123456789");
    xtest::WriteFile(root + "/empty", "");
    // crc is preset to 1 each time, so every case, including the failing ones, proves that
    // Checksum writes it; failures write 0.
    uint crc = 1;
    EXPECT_TRUE(fs->Checksum((root + "/nine").c_str(), crc));
    EXPECT_EQ(0x89A1897Fu, crc);
    crc = 1;
    EXPECT_TRUE(fs->Checksum((root + "/empty").c_str(), crc));
    EXPECT_EQ(0u, crc);
    crc = 1;
    EXPECT_FALSE(fs->Checksum((root + "/missing").c_str(), crc));
    EXPECT_EQ(0u, crc);
    crc = 1;
    // A directory fails just like a missing file.
    EXPECT_FALSE(fs->Checksum(root.c_str(), crc));
    EXPECT_EQ(0u, crc);
}

//------------------------------------------------------------------------------
//  directories

TEST_F(FileServerTest, ListingIsSortedWithoutDotEntries)
{
    // The names check the sort order. The expected A.txt, b.txt, C, empty, _z matches a comparison
    // on upper-cased letters: '_' sorts after 'E' there, but it would sort before 'a' if the
    // letters were lower-cased.
    xtest::WriteFile(root + "/b.txt", "");
    xtest::WriteFile(root + "/A.txt", "");
    xtest::WriteFile(root + "/_z", "");
    ASSERT_EQ(0, mkdir((root + "/C").c_str(), 0755));
    ASSERT_EQ(0, mkdir((root + "/empty").c_str(), 0755));
    fs->SetAssign("tt", root.c_str());

    xDirectory* dir = fs->NewDirectoryObject();
    // Directories open through assigns as well; entry names come back as full paths, with type 0
    // for files and 1 for directories.
    ASSERT_TRUE(dir->Open("tt:"));
    ASSERT_FALSE(dir->IsEmpty());
    std::vector<std::string> names;
    std::vector<int> types;
    // Twice: SetToFirstEntry starts the enumeration over.
    for (int pass = 0; pass < 2; pass++) {
        names.clear();
        types.clear();
        if (pass == 1) {
            // On the second pass, SetToFirstEntry must restart the enumeration and give the same
            // list.
            ASSERT_TRUE(dir->SetToFirstEntry());
        }
        do {
            names.push_back(dir->GetEntryName());
            types.push_back(dir->GetEntryType());
        } while (dir->SetToNextEntry());
        std::vector<std::string> expected = {root + "/A.txt", root + "/b.txt", root + "/C", root + "/empty",
                                             root + "/_z"};
        EXPECT_EQ(expected, names);
        EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 0}), types);
    }
    // After the end, further steps keep returning false.
    EXPECT_FALSE(dir->SetToNextEntry());
    dir->Close();
    EXPECT_FALSE(dir->IsOpen());

    // A directory with only "." and ".." opens and is empty.
    ASSERT_TRUE(dir->Open("tt:empty/"));
    // A directory holding only "." and ".." reports empty, and neither positioning call finds an
    // entry.
    EXPECT_TRUE(dir->IsEmpty());
    EXPECT_FALSE(dir->SetToFirstEntry());
    EXPECT_FALSE(dir->SetToNextEntry());
    dir->Close();
    // A plain file or a missing path cannot be opened as a directory.
    EXPECT_FALSE(dir->Open("tt:b.txt"));
    EXPECT_FALSE(dir->Open("tt:none"));
    delete dir;
}

TEST_F(FileServerTest, DirectoryDestroyedWhileOpenWarns)
{
    xDirectory* dir = fs->NewDirectoryObject();
    ASSERT_TRUE(dir->Open(root.c_str()));
    // Capture has to start before the delete, because the warning is printed to standard output
    // while the object is destroyed.
    testing::internal::CaptureStdout();
    delete dir;
    EXPECT_EQ("Warning: Directory destroyed before closing\n", testing::internal::GetCapturedStdout());
}

//------------------------------------------------------------------------------
//  file nodes and script commands

TEST_F(FileServerTest, FileNodeWritesThroughTheServer)
{
    // The node is registered under /sys/share/files by its name.
    xFileNode* node = fs->CreateFileNode("log");
    ASSERT_TRUE(node);
    EXPECT_EQ(node, ks->Lookup("/sys/share/files/log"));
    EXPECT_FALSE(node->IsOpen());
    // An open that fails, here for a missing folder, must leave the node closed.
    EXPECT_FALSE(node->Open((root + "/missing/x").c_str(), "w"));
    EXPECT_FALSE(node->IsOpen());
    ASSERT_TRUE(node->Open((root + "/node.txt").c_str(), "w"));
    // PutS adds no line end, so the two writes join into "one two\n".
    EXPECT_TRUE(node->PutS("one "));
    EXPECT_TRUE(node->PutS("two\n"));
    node->Close();
    EXPECT_FALSE(node->IsOpen());
    EXPECT_EQ("one two\n", xtest::ReadFile(root + "/node.txt"));

    // The node closes a held file when it dies.
    ASSERT_TRUE(node->Open((root + "/node2.txt").c_str(), "w"));
    EXPECT_TRUE(node->PutS("kept"));
    // Release while the file is still open must close it, so the text is on disk afterwards.
    node->Release();
    EXPECT_EQ("kept", xtest::ReadFile(root + "/node2.txt"));
}

TEST_F(FileServerTest, FileNodeTwiceIsFatal)
{
    fs->CreateFileNode("twice");
    // A second node with the same name is fatal, and the message must match.
    X_EXPECT_FATAL(fs->CreateFileNode("twice"), "xFileServer2: file node 'twice' exists!");
}

// Runs a command by name with string inputs.
static xArg* RunCmd(xRoot* o, const char* name, std::vector<const char*> in, xCmd*& cmd)
{
    // Looks up the command prototype by name, pushes the string inputs in order, dispatches, and
    // returns the first output, or null when the command has none. The caller must free cmd
    // through its prototype; cmd stays unchanged when the name is not found.
    xCmdProto* proto = o->GetClass()->FindCmdByName(name);
    EXPECT_TRUE(proto) << name;
    if (!proto) return nullptr;
    cmd = proto->NewCmd();
    for (const char* s : in) cmd->In()->SetS(s);
    o->Dispatch(cmd);
    return cmd->GetNumOutArgs() ? cmd->Out() : nullptr;
}

TEST_F(FileServerTest, ScriptCommands)
{
    // Each four-character code must map to its prototype text: result type, name, then input
    // types, as the calls below use them (for example, "s_getassign_s" returns a string from one
    // string input).
    struct {
        xFourCC code;
        const char* proto;
    } fsCmds[] = {{'SASS', "v_setassign_ss"},
                  {'GASS', "s_getassign_s"},
                  {'MNGP', "s_manglepath_s"},
                  {'FLEX', "b_fileexists_s"},
                  {'CFLN', "o_createfilenode_s"}};
    for (const auto& c : fsCmds) {
        xCmdProto* p = fs->GetClass()->FindCmdById(c.code);
        ASSERT_TRUE(p) << c.proto;
        EXPECT_STREQ(c.proto, p->GetProtoDef());
    }
    struct {
        xFourCC code;
        const char* proto;
    } nodeCmds[] = {{'OPEN', "b_open_ss"}, {'CLOS', "v_close_v"}, {'ISOP', "b_isopen_v"}, {'PUTS', "b_puts_s"}};
    // The node commands are registered on the xfilenode class, not on the server.
    xClass* nodeClass = ks->FindClass("xfilenode");
    ASSERT_TRUE(nodeClass);
    for (const auto& c : nodeCmds) {
        xCmdProto* p = nodeClass->FindCmdById(c.code);
        ASSERT_TRUE(p) << c.proto;
        EXPECT_STREQ(c.proto, p->GetProtoDef());
    }

    xtest::WriteFile(root + "/f", "x");
    xCmd* cmd = nullptr;
    // Each command is freed through its prototype before cmd is reused for the next call.
    RunCmd(fs, "setassign", {"tt", root.c_str()}, cmd);
    cmd->GetProto()->RelCmd(cmd);
    EXPECT_EQ(root + "/", RunCmd(fs, "getassign", {"tt"}, cmd)->GetS());
    cmd->GetProto()->RelCmd(cmd);
    EXPECT_EQ(root + "/f", RunCmd(fs, "manglepath", {"tt:f"}, cmd)->GetS());
    cmd->GetProto()->RelCmd(cmd);
    EXPECT_TRUE(RunCmd(fs, "fileexists", {"tt:f"}, cmd)->GetB());
    cmd->GetProto()->RelCmd(cmd);
    // "tt:" names a directory, so fileexists is false for it.
    EXPECT_FALSE(RunCmd(fs, "fileexists", {"tt:"}, cmd)->GetB());
    cmd->GetProto()->RelCmd(cmd);
    // createfilenode hands back the node as an object output, which is checked for its class
    // before use.
    xRoot* node = static_cast<xRoot*>(RunCmd(fs, "createfilenode", {"n"}, cmd)->GetO());
    cmd->GetProto()->RelCmd(cmd);
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->IsA("xfilenode"));

    // The node opens through an assign path, and the following commands check that it is open,
    // write, close and report closed.
    EXPECT_TRUE(RunCmd(node, "open", {"tt:out", "w"}, cmd)->GetB());
    cmd->GetProto()->RelCmd(cmd);
    EXPECT_TRUE(RunCmd(node, "isopen", {}, cmd)->GetB());
    cmd->GetProto()->RelCmd(cmd);
    EXPECT_TRUE(RunCmd(node, "puts", {"line\n"}, cmd)->GetB());
    cmd->GetProto()->RelCmd(cmd);
    RunCmd(node, "close", {}, cmd);
    cmd->GetProto()->RelCmd(cmd);
    EXPECT_FALSE(RunCmd(node, "isopen", {}, cmd)->GetB());
    cmd->GetProto()->RelCmd(cmd);
    EXPECT_EQ("line\n", xtest::ReadFile(root + "/out"));
}
