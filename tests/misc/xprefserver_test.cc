/*
 * Tests the preference server, both its base class and its file store. The base class holds the
 * company and application names, the open state and a command table. The file store keeps each
 * setting as a key=value text line in a per-company folder under the user's home. The fixture
 * builds a kernel with both classes and one file server, and Restart deletes that kernel and
 * builds a new one as the program's next run, so values must come back from disk. The tests cover
 * typed values stored as texts, case-insensitive keys, escaping, hand-edited and damaged files,
 * refused or failed writes, and passing settings to a forked process.
 */
#include "support/xtestprocess.h"
#include "support/xtestkernel.h"
#include "kernel/kernelfixture.h"
#include "misc/xfileprefserver.h"
#include "platform/os/xosfolders.h"
#include <algorithm>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <string>
#include <vector>
#include <unistd.h>

using xtest::Call;

// A kernel with the preference server classes, the user's folders in a
// temporary home, and a file preference server at its place.
class PrefTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        // Each test starts with a server whose names are already set, so Open can be called at
        // once.
        this->StartServer();
    }
    void StartServer()
    {
        // Both classes are registered before the instance is made; the file server's class has the
        // base as its super class.
        X_ADD_MODULE(ks, xPrefServer, "xprefserver");
        X_ADD_MODULE(ks, xFilePrefServer, "xfileprefserver");
        ps = static_cast<xFilePrefServer*>(ks->NewTyped("xfileprefserver", "/sys/servers/pref"));
        ASSERT_TRUE(ps);
        ps->SetCompanyName("QuennickLabs");
        ps->SetApplicationName("Test");
    }
    // Ends this "process" (kernel and server) and starts the next one.
    void Restart()
    {
        // Deleting the kernel takes the server with it, even an open one, so the next run's values
        // must come from the file.
        delete ks;
        ks = new xKernelServer;
        this->StartServer();
    }
    // The path the server is expected to use; GetFilePath is compared against PrefFile.
    std::string Folder() const { return home.Path() + "/.config/QuennickLabs"; }
    std::string PrefFile() const { return Folder() + "/Test.prefs"; }
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        // A missing folder gives an empty list rather than a failure.
        DIR* d = opendir(Folder().c_str());
        if (!d) return names;
        while (struct dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
        // Sorted names let tests compare against an exact list, for instance to see that no
        // temporary or backup file was left.
        std::sort(names.begin(), names.end());
        return names;
    }
    xtest::TempUserHome home;
    xFilePrefServer* ps = nullptr;
};

//------------------------------------------------------------------------------
//  The base server
//------------------------------------------------------------------------------

TEST_F(PrefTest, BaseServerHoldsNamesAndOpenState)
{
    // The fixture's file server is released first, because only one preference server may exist,
    // as the end of this test checks.
    ps->Release();
    xPrefServer* base = static_cast<xPrefServer*>(ks->New("xprefserver", "/base"));
    EXPECT_EQ(base, xPrefServer::Instance());
    // Open requires a company name first and then an application name. Each failed check is fatal
    // and reports its condition text.
    X_EXPECT_FATAL(base->Open(), "!this->GetCompanyName\\(\\).IsEmpty\\(\\)");
    base->SetCompanyName("Company");
    X_EXPECT_FATAL(base->Open(), "!this->GetApplicationName\\(\\).IsEmpty\\(\\)");
    base->SetApplicationName("App");
    // Close before Open is fatal as well.
    X_EXPECT_FATAL(base->Close(), "this->isOpen");
    EXPECT_TRUE(base->Open());
    EXPECT_TRUE(base->IsOpen());
    X_EXPECT_FATAL(base->Open(), "!this->isOpen");
    // the base stores nothing
    EXPECT_FALSE(base->WriteInt("key", 1));
    EXPECT_FALSE(base->KeyExists("key"));
    EXPECT_EQ(0, base->ReadInt("key"));
    EXPECT_STREQ("", base->ReadString("key").Get());
    base->Close();
    EXPECT_FALSE(base->IsOpen());

    // A second server while one exists is fatal. After Release the instance is gone, and asking
    // for it is fatal too.
    X_EXPECT_FATAL(ks->New("xfileprefserver", "/second"), "only one .xprefserver. may exist");
    base->Release();
    X_EXPECT_FATAL(xPrefServer::Instance(), "expression: Singleton");
}

TEST_F(PrefTest, CommandTable)
{
    // In each prototype the part before the name gives the outputs and the part after it the
    // inputs. For example, "ffff_readvector4_s" takes one string and returns four floats; the id
    // at the same index must find it.
    static const char* protos[20] = {
        "v_setcompanyname_s", "s_getcompanyname_v", "v_setapplicationname_s", "s_getapplicationname_v",
        "b_open_v", "v_close_v", "b_isopen_v", "b_keyexists_s", "b_writestring_ss", "b_writeint_si",
        "b_writefloat_sf", "b_writebool_sb", "b_writevector4_sffff", "b_writevector3_sfff", "s_readstring_s",
        "i_readint_s", "f_readfloat_s", "b_readbool_s", "ffff_readvector4_s", "fff_readvector3_s",
    };
    static const xFourCC codes[20] = {
        'SCPN', 'GCPN', 'SAPN', 'GAPN', 'OPEN', 'CLOS', 'ISOP', 'KEXT', 'WSTR', 'WINT',
        'WFLT', 'WBOL', 'WVC4', 'WVC3', 'RSTR', 'RINT', 'RFLT', 'RBOL', 'RVC4', 'RVC3',
    };
    xClass* base = ks->FindClass("xprefserver");
    ASSERT_TRUE(base);
    EXPECT_STREQ("xPrefServer", base->GetProperName());
    EXPECT_STREQ("xroot", base->GetSuperClass()->GetName());
    // Every id must find its command on the base class, with the prototype text at the same index.
    for (int i = 0; i < 20; i++) {
        xCmdProto* p = base->FindCmdById(codes[i]);
        ASSERT_TRUE(p) << protos[i];
        EXPECT_STREQ(protos[i], p->GetProtoDef());
    }
    xClass* file = ks->FindClass("xfileprefserver");
    EXPECT_STREQ("xFilePrefServer", file->GetProperName());
    EXPECT_EQ(base, file->GetSuperClass());
    // The file server's class inherits the base's commands.
    EXPECT_TRUE(file->FindCmdById('RVC3'));
}

TEST_F(PrefTest, CommandsDriveTheServer)
{
    // Everything here goes through the command layer. Each Call pushes its inputs in prototype
    // order, and Out() yields the outputs one by one.
    Call(ps, "setcompanyname").S("OtherCompany").Run();
    Call(ps, "setapplicationname").S("Tool").Run();
    EXPECT_STREQ("OtherCompany", Call(ps, "getcompanyname").Run().Out()->GetS());
    EXPECT_STREQ("Tool", Call(ps, "getapplicationname").Run().Out()->GetS());
    EXPECT_FALSE(Call(ps, "isopen").Run().Out()->GetB());
    EXPECT_TRUE(Call(ps, "open").Run().Out()->GetB());
    EXPECT_TRUE(Call(ps, "isopen").Run().Out()->GetB());

    EXPECT_TRUE(Call(ps, "writestring").S("s").S("text").Run().Out()->GetB());
    EXPECT_TRUE(Call(ps, "writeint").S("i").I(-12).Run().Out()->GetB());
    EXPECT_TRUE(Call(ps, "writefloat").S("f").F(0.25f).Run().Out()->GetB());
    EXPECT_TRUE(Call(ps, "writebool").S("b").B(true).Run().Out()->GetB());
    EXPECT_TRUE(Call(ps, "writevector4").S("v4").F(1).F(2).F(3).F(4).Run().Out()->GetB());
    EXPECT_TRUE(Call(ps, "writevector3").S("v3").F(5).F(6).F(7).Run().Out()->GetB());

    // Key "S" finds what was written as "s", because keys ignore case.
    EXPECT_TRUE(Call(ps, "keyexists").S("S").Run().Out()->GetB());
    EXPECT_FALSE(Call(ps, "keyexists").S("none").Run().Out()->GetB());
    EXPECT_STREQ("text", Call(ps, "readstring").S("s").Run().Out()->GetS());
    EXPECT_EQ(-12, Call(ps, "readint").S("i").Run().Out()->GetI());
    EXPECT_FLOAT_EQ(0.25f, Call(ps, "readfloat").S("f").Run().Out()->GetF());
    EXPECT_TRUE(Call(ps, "readbool").S("b").Run().Out()->GetB());
    {
        Call c(ps, "readvector4");
        c.S("v4").Run();
        // Each Out() returns the next output, so the four floats come back in order.
        for (float want : {1.0f, 2.0f, 3.0f, 4.0f}) EXPECT_FLOAT_EQ(want, c.Out()->GetF());
    }
    {
        Call c(ps, "readvector3");
        c.S("v3").Run();
        for (float want : {5.0f, 6.0f, 7.0f}) EXPECT_FLOAT_EQ(want, c.Out()->GetF());
    }
    Call(ps, "close").Run();
    EXPECT_FALSE(ps->IsOpen());
    // After close, the file is under the new company and application names, with the int stored as
    // its text.
    EXPECT_NE(std::string::npos,
              xtest::ReadFile(home.Path() + "/.config/OtherCompany/Tool.prefs").find("\ni=-12\n"));
}

//------------------------------------------------------------------------------
//  The file store
//------------------------------------------------------------------------------

TEST_F(PrefTest, TypedValuesAreStoredAsTheirTexts)
{
    // Opening with no file present succeeds.
    ASSERT_TRUE(ps->Open());
    EXPECT_EQ(PrefFile(), ps->GetFilePath());
    EXPECT_TRUE(ps->WriteBool("Flag", true));
    EXPECT_TRUE(ps->WriteBool("Off", false));
    EXPECT_TRUE(ps->WriteFloat("Speed", 0.5f));
    EXPECT_TRUE(ps->WriteVector3("Pos", vector3(1, 2, 3)));
    EXPECT_TRUE(ps->WriteVector4("Color", vector4(0.5f, 0, 1, -1)));
    EXPECT_TRUE(ps->WriteInt("Count", 7));
    EXPECT_TRUE(ps->WriteString("Name", "Hello World"));

    // Any value read as a string gives its stored text: booleans as true or false, floats with six
    // decimals, vectors as comma-separated parts.
    EXPECT_STREQ("true", ps->ReadString("Flag").Get());
    EXPECT_STREQ("false", ps->ReadString("Off").Get());
    EXPECT_STREQ("0.500000", ps->ReadString("Speed").Get());
    EXPECT_STREQ("1.000000,2.000000,3.000000", ps->ReadString("Pos").Get());
    EXPECT_STREQ("0.500000,0.000000,1.000000,-1.000000", ps->ReadString("Color").Get());
    EXPECT_TRUE(ps->KeyExists("Count"));
    EXPECT_EQ(7, ps->ReadInt("Count"));
    EXPECT_TRUE(ps->ReadBool("Flag"));
    EXPECT_FALSE(ps->ReadBool("Off"));
    EXPECT_FLOAT_EQ(0.5f, ps->ReadFloat("Speed"));
    EXPECT_TRUE(vector3(1, 2, 3).IsEqual(ps->ReadVector3("Pos"), 0.0f));
    EXPECT_TRUE(vector4(0.5f, 0, 1, -1).IsEqual(ps->ReadVector4("Color"), 0.0f));

    // conversions of stored texts
    struct { const char* text; bool b; int i; float f; } cases[] = {
        {"True", false, 0, 0.0f},
        {"1", false, 1, 1.0f},
        {"true ", false, 0, 0.0f},
        {"42abc", false, 42, 42.0f},
        {"2.75", false, 2, 2.75f},
        {"", false, 0, 0.0f},
    };
    // Only the exact text "true" reads as true, so "True", "1" and "true " do not. Ints and floats
    // take the leading number, so "42abc" reads as 42 and "2.75" reads as int 2.
    for (auto& c : cases) {
        ASSERT_TRUE(ps->WriteString("Conv", c.text));
        EXPECT_EQ(c.b, ps->ReadBool("Conv")) << c.text;
        EXPECT_EQ(c.i, ps->ReadInt("Conv")) << c.text;
        EXPECT_FLOAT_EQ(c.f, ps->ReadFloat("Conv")) << c.text;
    }

    // settings never written
    EXPECT_FALSE(ps->KeyExists("Never"));
    // Unknown keys read as zero, false or the empty text without failing.
    EXPECT_EQ(0, ps->ReadInt("Never"));
    EXPECT_FLOAT_EQ(0.0f, ps->ReadFloat("Never"));
    EXPECT_FALSE(ps->ReadBool("Never"));
    EXPECT_STREQ("", ps->ReadString("Never").Get());
    ps->Close();

    std::string file = xtest::ReadFile(PrefFile());
    // The file starts with its header line, followed by the settings in the order they were first
    // written.
    EXPECT_EQ(0u, file.find("# xelvar preferences 1\nFlag=true\nOff=false\nSpeed=0.500000\n"
                            "Pos=1.000000,2.000000,3.000000\n"))
        << file;
    EXPECT_NE(std::string::npos, file.find("\nName=Hello World\n"));
}

TEST_F(PrefTest, UseWhileClosedOrWithoutKeyIsABrokenInvariant)
{
    // Any access before Open is fatal, and so are a second Open, an empty key and a second Close.
    X_EXPECT_FATAL(ps->KeyExists("key"), "this->isOpen");
    X_EXPECT_FATAL(ps->WriteInt("key", 1), "this->isOpen");
    X_EXPECT_FATAL(ps->ReadInt("key"), "this->isOpen");
    ASSERT_TRUE(ps->Open());
    X_EXPECT_FATAL(ps->Open(), "!this->isOpen");
    X_EXPECT_FATAL(ps->ReadString(""), "!key.IsEmpty\\(\\)");
    X_EXPECT_FATAL(ps->WriteString("", "v"), "!key.IsEmpty\\(\\)");
    ps->Close();
    X_EXPECT_FATAL(ps->Close(), "this->isOpen");
    // The names are checked again on every Open, so emptying one later makes the next Open fatal.
    ps->SetCompanyName("");
    X_EXPECT_FATAL(ps->Open(), "!this->GetCompanyName\\(\\).IsEmpty\\(\\)");
}

TEST_F(PrefTest, KeysIgnoreCase)
{
    ASSERT_TRUE(ps->Open());
    EXPECT_TRUE(ps->WriteInt("GraphicsSet", 2));
    EXPECT_TRUE(ps->KeyExists("graphicsset"));
    EXPECT_EQ(2, ps->ReadInt("GRAPHICSSET"));
    // Writing under other letters changes the existing setting instead of adding one.
    EXPECT_TRUE(ps->WriteInt("graphicsSET", 1));
    EXPECT_EQ(1, ps->ReadInt("GraphicsSet"));
    // Windows-1252 capitals too
    EXPECT_TRUE(ps->WriteString("Gr\xD6\xDF" "e", "x"));
    EXPECT_TRUE(ps->KeyExists("gr\xF6\xDF" "E"));
    ps->Close();

    // one line per key, spelled as first written, in UTF-8
    std::string file = xtest::ReadFile(PrefFile());
    // The second write changed GraphicsSet's value but not its spelling, and the bytes above 127
    // are written as multibyte sequences.
    EXPECT_EQ("# xelvar preferences 1\nGraphicsSet=1\nGr\xC3\x96\xC3\x9F" "e=x\n", file);

    // After the restart the values come from the file and are still found under other letters.
    Restart();
    ASSERT_TRUE(ps->Open());
    EXPECT_EQ(1, ps->ReadInt("graphicsset"));
    EXPECT_STREQ("x", ps->ReadString("GR\xD6\xDF" "E").Get());
}

TEST_F(PrefTest, ValuesOf1024BytesOrMoreAreNotHandedOut)
{
    // A 1023-byte text is accepted and reads back unchanged.
    ASSERT_TRUE(ps->Open());
    std::string v1023(1023, 'a');
    std::string v1024(1024, 'b');
    EXPECT_TRUE(ps->WriteString("Long", v1023.c_str()));
    EXPECT_EQ(v1023, ps->ReadString("Long").Get());
    // a text that could never be read back is refused; the old one stays
    testing::internal::CaptureStdout();
    // A 1024-byte text is refused with a message on standard output, and the stored value is kept.
    EXPECT_FALSE(ps->WriteString("Long", v1024.c_str()));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("not written"));
    EXPECT_EQ(v1023, ps->ReadString("Long").Get());
    ps->Close();

    // one stored by hand reads as the empty text
    xtest::WriteFile(PrefFile(), "# xelvar preferences 1\nLong=" + v1024 + "\nShort=" + v1023 + "\n");
    // The 1024-byte value written into the file is loaded as a key, but it reads as the empty text
    // and so as 0. The output those reads print is captured and thrown away.
    ASSERT_TRUE(ps->Open());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ps->KeyExists("Long"));
    EXPECT_STREQ("", ps->ReadString("Long").Get());
    EXPECT_EQ(0, ps->ReadInt("Long"));
    testing::internal::GetCapturedStdout();
    // A shorter value in the same file is unaffected.
    EXPECT_EQ(v1023, ps->ReadString("Short").Get());
}

TEST_F(PrefTest, TextsSurviveTheFileWhateverTheyHold)
{
    // Keys and values with separators, comment marks, blanks at the ends, line breaks,
    // backslashes, control bytes and high bytes, plus an empty value and a value that looks like
    // an escape.
    struct { const char* key; const char* value; } cases[] = {
        {"plain", "value"},
        {"with=equals", "a=b=c"},
        {"#hash", "#not a comment"},
        {" padded ", "  two blanks each side  "},
        {"multi\nline", "line 1\nline 2\r\n"},
        {"back\\slash", "C:\\path\\"},
        {"tab\there", "\t"},
        {"ctl\x01", "\x1f\x7f"},
        {"latin", "Stra\xDF" "e \x80 \xE4"},
        {"empty", ""},
        {"x", "\\x41 \\n"},
    };
    ASSERT_TRUE(ps->Open());
    for (auto& c : cases) EXPECT_TRUE(ps->WriteString(c.key, c.value)) << c.key;
    ps->Close();

    // every setting is one line
    std::string file = xtest::ReadFile(PrefFile());
    // Line breaks inside texts are escaped, so the newline count is the header's one plus one per
    // case, 12 in all.
    EXPECT_EQ(1 + sizeof(cases) / sizeof(cases[0]), (size_t)std::count(file.begin(), file.end(), '\n')) << file;
    // An "=" in a key is escaped with a backslash, so the first unescaped "=" ends the key, while
    // in the value it stays as written. A leading "#" in a key is escaped so the line is not taken
    // for a comment.
    EXPECT_NE(std::string::npos, file.find("\nwith\\=equals=a=b=c\n")) << file;
    EXPECT_NE(std::string::npos, file.find("\n\\#hash=#not a comment\n")) << file;
    // Bytes above 127 in the value are stored converted to multibyte sequences.
    EXPECT_NE(std::string::npos, file.find("\nlatin=Stra\xC3\x9F" "e \xE2\x82\xAC \xC3\xA4\n")) << file;

    // After the restart every text reads back exactly, blanks and escapes included.
    Restart();
    ASSERT_TRUE(ps->Open());
    for (auto& c : cases) {
        EXPECT_TRUE(ps->KeyExists(c.key)) << c.key;
        EXPECT_STREQ(c.value, ps->ReadString(c.key).Get()) << c.key;
    }
}

TEST_F(PrefTest, HandEditedFilesAreRead)
{
    ASSERT_TRUE(xOsMakeDirs(Folder()));
    // A hand-made file with leading bytes before the header, CRLF line ends, a comment, a blank
    // line, blanks around a key and a value, a multibyte value, and one key given twice.
    xtest::WriteFile(PrefFile(), "\xEF\xBB\xBF# xelvar preferences 1\r\n"
                                 "# a comment\r\n"
                                 "\r\n"
                                 "  GameSpeed = 2.0  \r\n"
                                 "PlayerName=J\xC3\xBCrgen\r\n"
                                 "GameSpeed=0.5\r\n");
    ASSERT_TRUE(ps->Open());
    EXPECT_FLOAT_EQ(0.5f, ps->ReadFloat("GameSpeed"));  // a later line wins
    // The multibyte value in the file comes back in the single-byte form the API uses.
    EXPECT_STREQ("J\xFCrgen", ps->ReadString("PlayerName").Get());
    EXPECT_TRUE(ps->WriteInt("GraphicsSet", 0));
    ps->Close();
    // Rewriting drops the comment, the blank line, the blanks, the CRs and the leading bytes. It
    // keeps one line per key in first-seen order and adds the new key at the end.
    EXPECT_EQ("# xelvar preferences 1\nGameSpeed=0.5\nPlayerName=J\xC3\xBCrgen\nGraphicsSet=0\n",
              xtest::ReadFile(PrefFile()));
    // Only the preference file is left in the folder.
    EXPECT_EQ(std::vector<std::string>{"Test.prefs"}, FolderEntries());
}

TEST_F(PrefTest, PreferencesReachTheNextRun)
{
    // no file yet: opening works and nothing is stored
    ASSERT_TRUE(ps->Open());
    EXPECT_FALSE(ps->KeyExists("GraphicsSet"));
    EXPECT_TRUE(ps->WriteInt("GraphicsSet", 2));
    EXPECT_TRUE(ps->WriteFloat("GameSpeed", 4.0f));
    ps->Close();

    // A new kernel and server, so the values must come from the file written on close.
    Restart();
    ASSERT_TRUE(ps->Open());
    EXPECT_EQ(2, ps->ReadInt("GraphicsSet"));
    EXPECT_FLOAT_EQ(4.0f, ps->ReadFloat("GameSpeed"));
    EXPECT_TRUE(ps->WriteInt("GraphicsSet", 1));
    // the kernel goes away with the server open: the destructor closes it
    Restart();
    ASSERT_TRUE(ps->Open());
    EXPECT_EQ(1, ps->ReadInt("GraphicsSet"));

    // another application of the company has its own file
    ps->Close();
    // A different application name selects a different file, which holds none of the first file's
    // settings.
    ps->SetApplicationName("Other");
    ASSERT_TRUE(ps->Open());
    EXPECT_FALSE(ps->KeyExists("GraphicsSet"));
}

TEST_F(PrefTest, PreferencesPassBetweenProcesses)
{
    ASSERT_TRUE(ps->Open());
    EXPECT_TRUE(ps->WriteString("FromParent", "p"));
    ps->Close();

    // Buffered output is flushed so that the child does not print it a second time.
    fflush(nullptr);
    pid_t pid = fork();
    ASSERT_NE(-1, pid);
    // The child uses its copy of the server and opens the file again from disk. Its exit code
    // names the first step that failed.
    if (0 == pid) {
        // the next process: reads what the parent wrote, writes its own
        int rc = 0;
        if (!ps->Open()) rc = 1;
        else if (ps->ReadString("FromParent") != "p") rc = 2;
        else if (!ps->WriteInt("FromChild", 99)) rc = 3;
        else ps->Close();
        // _exit ends the child without running the test framework's cleanup.
        _exit(rc);
    }
    int status = 0;
    // The parent needs a normal exit with code 0 before it reads the child's setting.
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(0, WEXITSTATUS(status));

    ASSERT_TRUE(ps->Open());
    EXPECT_EQ(99, ps->ReadInt("FromChild"));
    EXPECT_STREQ("p", ps->ReadString("FromParent").Get());
}

TEST_F(PrefTest, AFailedWriteLeavesTheOldFile)
{
    ASSERT_TRUE(ps->Open());
    // This value makes the file longer than 16 bytes, so a rewrite cannot fit under the size limit
    // set below.
    ASSERT_TRUE(ps->WriteString("Keep", "old value that makes the file longer than the limit below"));
    ps->Close();
    const std::string before = xtest::ReadFile(PrefFile());

    // The write of the temporary file stops short (file size limit).
    EXPECT_EXIT(
        {
            xtest::LimitFileSize(16);
            int rc = 0;
            if (!ps->Open()) rc = 1;
            else if (ps->WriteString("Keep", "new")) rc = 2;
            else if (ps->ReadString("Keep") == "new") rc = 3;      // the store follows the file
            else if (ps->WriteInt("Added", 1)) rc = 4;
            else if (ps->KeyExists("Added")) rc = 5;
            fflush(stdout);
            _exit(rc);
        },
        testing::ExitedWithCode(0), "");
    // The limited writes ran in a child process. Afterwards the file must be byte for byte as
    // before, and the failed write must not have changed what the store hands out.
    EXPECT_EQ(before, xtest::ReadFile(PrefFile()));
    EXPECT_EQ(std::vector<std::string>{"Test.prefs"}, FolderEntries());  // no temporary left

    // A folder that cannot be written to (root may write anyway).
    if (0 != geteuid()) {
        // Root ignores folder permissions, so this part runs only for other users.
        ASSERT_TRUE(ps->Open());
        // With the folder read-only, the write fails with a message, the value read afterwards is
        // not "new", and the file stays as before.
        chmod(Folder().c_str(), 0555);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ps->WriteString("Keep", "new"));
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("could not"));
        chmod(Folder().c_str(), 0755);
        EXPECT_STRNE("new", ps->ReadString("Keep").Get());
        ps->Close();
        EXPECT_EQ(before, xtest::ReadFile(PrefFile()));
    }
}

TEST_F(PrefTest, MalformedVectorsReadAsZero)
{
    ASSERT_TRUE(ps->Open());
    // A vector text needs exactly as many non-empty parts as the vector has components. A wrong
    // count gives zero and logs the name of the read function.
    struct { const char* text; int num; bool ok; } cases[] = {
        {"1,2", 3, false},
        {"1,2,3,4", 3, false},
        {"", 3, false},
        {"1,2,3", 4, false},
        {"garbage", 4, false},
        {"1,,2,3", 3, true},  // empty parts are dropped
        {"1,2,3,4,", 4, true},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(ps->WriteString("Vec", c.text));
        testing::internal::CaptureStdout();
        vector4 v;
        if (4 == c.num) {
            v = ps->ReadVector4("Vec");
        } else {
            vector3 v3 = ps->ReadVector3("Vec");
            // The vector3 result is widened with w = 0 so that both kinds share one check.
            v = vector4(v3, 0.0f);
        }
        std::string log = testing::internal::GetCapturedStdout();
        if (c.ok) {
            EXPECT_FLOAT_EQ(1.0f, v.x) << c.text;
            EXPECT_FLOAT_EQ(3.0f, v.z) << c.text;
            // A valid text prints nothing.
            EXPECT_EQ("", log) << c.text;
        } else {
            EXPECT_TRUE(vector4().IsEqual(v, 0.0f)) << c.text;
            EXPECT_NE(std::string::npos, log.find(4 == c.num ? "ReadVector4" : "ReadVector3")) << c.text;
        }
    }
    // a missing setting
    testing::internal::CaptureStdout();
    // A missing key gives a zero vector and a message naming the key.
    EXPECT_TRUE(vector3().IsEqual(ps->ReadVector3("Missing"), 0.0f));
    EXPECT_TRUE(vector4().IsEqual(ps->ReadVector4("Missing"), 0.0f));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("'Missing'"));
}

TEST_F(PrefTest, ADamagedFileIsReadAsFarAsPossible)
{
    ASSERT_TRUE(xOsMakeDirs(Folder()));
    // The problems are a wrong header, a line without "=", an empty key, an unknown escape, a zero
    // byte, a 70000-byte line, a line of raw high bytes, and a last line with no newline.
    std::string damaged = std::string("not the header\n") +
                          "Good=1\n"
                          "no separator here\n"
                          "=no key\n"
                          "Escape=bad\\q escape\n" +
                          std::string("Zero=a\0b\n", 9) +
                          "Huge=" + std::string(70000, 'h') + "\n" +
                          "\xFF\xFE binary = \x80\x81\n"
                          "Last=2";
    xtest::WriteFile(PrefFile(), damaged);
    // The copy of an earlier damaged file stays as it is.
    xtest::WriteFile(PrefFile() + ".broken", "earlier");

    testing::internal::CaptureStdout();
    // Open still succeeds and logs each problem together with where it was found.
    ASSERT_TRUE(ps->Open());
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("does not start with")) << log;
    EXPECT_NE(std::string::npos, log.find("line 3 has no '='")) << log;
    EXPECT_NE(std::string::npos, log.find("line 4 has no key")) << log;
    EXPECT_NE(std::string::npos, log.find("line 5 holds an unknown escape")) << log;
    EXPECT_NE(std::string::npos, log.find("line 6 holds a zero byte")) << log;

    EXPECT_EQ(1, ps->ReadInt("Good"));
    EXPECT_EQ(2, ps->ReadInt("Last"));
    // An unknown escape keeps the escaped character and drops the backslash.
    EXPECT_STREQ("badq escape", ps->ReadString("Escape").Get());
    // The line holding the zero byte is dropped whole.
    EXPECT_FALSE(ps->KeyExists("Zero"));
    testing::internal::CaptureStdout();
    // The huge value reads as the empty text, like any value over the length limit.
    EXPECT_STREQ("", ps->ReadString("Huge").Get());
    testing::internal::GetCapturedStdout();

    // the first rewrite keeps the damaged file beside the new one
    testing::internal::CaptureStdout();
    // The first rewrite copies the damaged file aside. Because ".broken" is already taken, the
    // copy goes to ".broken.2".
    EXPECT_TRUE(ps->WriteInt("Good", 3));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Test.prefs.broken.2"));
    EXPECT_EQ(damaged, xtest::ReadFile(PrefFile() + ".broken.2"));
    // Later rewrites make no more copies: ".broken.2" keeps the damaged text and no ".broken.3"
    // appears.
    EXPECT_TRUE(ps->WriteInt("Good", 4));
    EXPECT_EQ(damaged, xtest::ReadFile(PrefFile() + ".broken.2"));
    EXPECT_EQ("earlier", xtest::ReadFile(PrefFile() + ".broken"));
    EXPECT_NE(0, access((PrefFile() + ".broken.3").c_str(), F_OK));
    ps->Close();

    // the rewritten file reads cleanly
    testing::internal::CaptureStdout();
    // Opening the rewritten file logs nothing.
    ASSERT_TRUE(ps->Open());
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(4, ps->ReadInt("Good"));
    EXPECT_EQ(2, ps->ReadInt("Last"));
}

TEST_F(PrefTest, ManyKeysKeepTheirOrderAndCase)
{
    // Enough keys that a lookup by scanning would take minutes to load.
    const int n = 100000;
    // The file holds n keys in order, then Key7 again in capitals, whose value wins.
    std::string content = "# xelvar preferences 1\n";
    for (int i = 0; i < n; i++) content += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    content += "KEY7=seven\n";  // the same key in other letters: a later line wins
    ASSERT_TRUE(xOsMakeDirs(Folder()));
    xtest::WriteFile(PrefFile(), content);

    ASSERT_TRUE(ps->Open());
    EXPECT_STREQ("seven", ps->ReadString("key7").Get());
    EXPECT_EQ(n - 1, ps->ReadInt(("kEy" + std::to_string(n - 1)).c_str()));
    EXPECT_FALSE(ps->KeyExists(("Key" + std::to_string(n)).c_str()));
    // The new key is added after the 100000 loaded ones.
    EXPECT_TRUE(ps->WriteInt(("key" + std::to_string(n)).c_str(), -1));  // new: at the end
    ps->Close();
    std::string file = xtest::ReadFile(PrefFile());
    // Keys keep the order and spelling of their first occurrence, so Key7 keeps its spelling and
    // takes the later value.
    EXPECT_EQ(0u, file.find("# xelvar preferences 1\nKey0=0\nKey1=1\n"));
    EXPECT_NE(std::string::npos, file.find("\nKey7=seven\nKey8=8\n"));
    // The new key is the last line. "\nkey100000=-1\n" is 14 bytes long, so it starts 14 bytes
    // before the end.
    EXPECT_EQ(file.size() - 14, file.find("\nkey" + std::to_string(n) + "=-1\n"));
}

TEST_F(PrefTest, OpenFailsWhenTheFileCannotBeUsed)
{
    // the file's place is taken by a folder
    ASSERT_TRUE(xOsMakeDirs(PrefFile()));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ps->Open());
    // A folder at the file's path makes Open fail with a message and leaves the server closed.
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("is not a file"));
    EXPECT_FALSE(ps->IsOpen());

    // names that are not plain file names
    struct { const char* company; const char* app; } cases[] = {
        {"..", "Test"}, {"QuennickLabs", "../../escape"}, {"a/b", "Test"}, {"QuennickLabs", "."},
    };
    // The names ".", ".." and any name with a slash are refused with a message, and the server
    // stays closed.
    for (auto& c : cases) {
        ps->SetCompanyName(c.company);
        ps->SetApplicationName(c.app);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ps->Open()) << c.company << "/" << c.app;
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("cannot name a preference file"));
        EXPECT_FALSE(ps->IsOpen());
    }
    // a failed open leaves the server usable
    ps->SetCompanyName("QuennickLabs");
    ps->SetApplicationName("Fine");
    EXPECT_TRUE(ps->Open());
}
