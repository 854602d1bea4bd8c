//------------------------------------------------------------------------------
//  xpk archives: building, mounting, lookups, reading, directories and
//  archives that must be rejected.
//------------------------------------------------------------------------------
#include "filefixture.h"
#include "file/xxpkfile.h"
#include "file/xxpkfilewrapper.h"
#include "file/xxpktoc.h"
#include "kernel/xcmd.h"
#include "kernel/xdirectory.h"
#include "kernel/xfile.h"
#include "platform/os/xosfile.h"
#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace {

// Builds take their sources from a second temporary folder, "stage", so home holds only archives
// and the loose files a test writes on purpose.
class XpkArchiveTest : public XpkTest {
protected:
    // A source tree in its own folder: <stage>/data/tables/x.xml and
    // <stage>/data/readme.txt.
    void MakeDataTree()
    {
        std::string d = stage.Path() + "/data";
        mkdir(d.c_str(), 0777);
        mkdir((d + "/tables").c_str(), 0777);
        xtest::WriteFile(d + "/tables/x.xml", "archived table");
        xtest::WriteFile(d + "/readme.txt", "0123456789");
    }
    bool Exists(const std::string& p)
    {
        struct stat st;
        // Any kind of entry counts, file or folder.
        return stat(p.c_str(), &st) == 0;
    }
    // Writes bytes as an archive file in home and mounts it.
    bool MountBytes(const std::string& name, const std::string& bytes)
    {
        xtest::WriteFile(HomePath(name), bytes);
        std::string path = "home:" + name;
        return fs->Mount(path.c_str());
    }
    // The names of a directory's entries (without their folder), with "/"
    // appended for directories.
    std::set<std::string> List(const char* dirName)
    {
        std::set<std::string> names;
        xDirectory* dir = fs->NewDirectoryObject();
        if (dir->Open(dirName)) {
            // The do-while reads an entry before its first test, so an empty directory is checked
            // first.
            if (!dir->IsEmpty()) {
                do {
                    std::string n = dir->GetEntryName();
                    // rfind gives npos when there is no '/', and npos + 1 wraps to 0, so the whole
                    // name is kept.
                    n = n.substr(n.rfind('/') + 1);
                    if (dir->GetEntryType() == xDirectory::DIRECTORY) n += "/";
                    names.insert(n);
                } while (dir->SetToNextEntry());
            }
            dir->Close();
        }
        // Directory objects are deleted, while file objects are released.
        delete dir;
        return names;
    }

    xtest::TempDir stage;
};

} // namespace

TEST_F(XpkArchiveTest, ArchivedFilesAreFoundThroughAssignsAndLooseFilesWin)
{
    MakeDataTree();
    // BuildArchive packs stage/data; with the last argument false the root keeps the name "data",
    // so the contents appear as home:data/... once the archive is mounted in home.
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "data", "home:data.xpk", false));
    // An upper-case extension is not the extension asked for.
    WriteHomeFile("other.XPK", "not an archive");
    // Only "data.xpk" matches: the extension compare is case-sensitive, so "other.XPK" is skipped
    // and the count is 1.
    EXPECT_EQ(1, fs->ParseDirectory("home:", "xpk"));
    EXPECT_TRUE(log.Has("*** Reading xpk file '" + HomePath("data.xpk") + "'"));

    EXPECT_EQ("archived table", ReadThroughServer("home:data/tables/x.xml"));
    EXPECT_TRUE(fs->FileExists("home:data/tables/x.xml"));
    // The part below the archive's folder is compared in lower case.
    EXPECT_EQ("archived table", ReadThroughServer("home:Data/Tables/X.XML"));
    // "." and ".." are resolved before the lookup; "data/.." resolves to home itself, which is no
    // archived file.
    EXPECT_EQ("archived table", ReadThroughServer("home:data/./tables/../tables/x.xml"));
    EXPECT_EQ("<missing>", ReadThroughServer("home:data/.."));
    EXPECT_EQ("<missing>", ReadThroughServer("home:data/tables/nosuch.xml"));
    // A sibling folder that merely starts like the archive's folder.
    std::string sibling = home.Path() + "x/data/tables/x.xml";
    EXPECT_EQ("<missing>", ReadThroughServer(sibling.c_str()));

    // A directory entry is no file, but opens as a directory.
    EXPECT_EQ("<missing>", ReadThroughServer("home:data/tables"));
    EXPECT_TRUE(fs->DirectoryExists("home:data/tables"));
    EXPECT_EQ((std::set<std::string>{"readme.txt", "tables/"}), List("home:data"));
    EXPECT_EQ((std::set<std::string>{"x.xml"}), List("home:Data/Tables"));

    // A loose file takes precedence over the archived one.
    WriteHomeFile("data/tables/x.xml", "loose table");
    EXPECT_EQ("loose table", ReadThroughServer("home:data/tables/x.xml"));
    // The loose file hides only its own entry; readme.txt still comes from the archive.
    EXPECT_EQ("0123456789", ReadThroughServer("home:data/readme.txt"));
}

TEST_F(XpkArchiveTest, ArchiveFilesReadSeekAndEndLikeFiles)
{
    MakeDataTree();
    // CRLF on the first line shows that GetS removes only the '\n'.
    xtest::WriteFile(stage.Path() + "/data/lines.txt", "one\r\ntwo\nthree");
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "data", "home:data.xpk", false));
    ASSERT_TRUE(fs->Mount("home:data.xpk"));

    xFile* file = fs->NewFileObject();
    ASSERT_TRUE(file->Open("home:data/readme.txt", "rb"));
    EXPECT_TRUE(static_cast<xXpkFile*>(file)->IsArchiveFile());
    EXPECT_EQ(10, file->GetSize());
    // Archived entries carry no time, so 0 is reported.
    EXPECT_EQ(0u, file->GetLastWriteTime());
    char buf[16] = {0};
    // Ten bytes asked four before the end give four.
    EXPECT_TRUE(file->Seek(6, xFile::START));
    // Position 6 of 10 leaves four bytes, and the read ends there.
    EXPECT_EQ(4, file->Read(buf, 10));
    EXPECT_EQ("6789", std::string(buf, 4));
    EXPECT_TRUE(file->Eof());
    EXPECT_EQ(0, file->Read(buf, 10));
    // Seeking is clamped to the entry.
    EXPECT_TRUE(file->Seek(100, xFile::START));
    EXPECT_EQ(10, file->Tell());
    EXPECT_TRUE(file->Seek(-3, xFile::END));
    EXPECT_EQ(7, file->Tell());
    EXPECT_TRUE(file->Seek(-50, xFile::CURRENT));
    EXPECT_EQ(0, file->Tell());
    EXPECT_FALSE(file->Eof());
    // A write mode never opens an archived file: the folder is not on disk.
    xFile* writer = fs->NewFileObject();
    // A write mode goes to disk, where home/data does not exist.
    EXPECT_FALSE(writer->Open("home:data/readme.txt", "wb"));
    writer->Release();
    // Writing into an archive file is fatal.
    X_EXPECT_FATAL(file->Write("x", 1), "xXpkFile: Writing to xpk files not supported!");
    file->Close();

    // Lines read through the text file of the archive.
    ASSERT_TRUE(file->Open("home:data/lines.txt", "r"));
    char line[64];
    EXPECT_TRUE(file->GetS(line, sizeof(line)));
    // The '\r' of the CRLF stays in the line.
    EXPECT_STREQ("one\r", line);
    EXPECT_TRUE(file->GetS(line, sizeof(line)));
    EXPECT_STREQ("two", line);
    EXPECT_TRUE(file->GetS(line, sizeof(line)));
    EXPECT_STREQ("three", line);
    // GetS returns false once nothing is left.
    EXPECT_FALSE(file->GetS(line, sizeof(line)));
    file->Close();
    file->Release();
}

TEST_F(XpkArchiveTest, ArchiveStaysReadableWhileAFileOfItIsOpen)
{
    MakeDataTree();
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "data", "home:data.xpk", false));
    ASSERT_TRUE(fs->Mount("home:data.xpk"));
    xFile* file = fs->NewFileObject();
    ASSERT_TRUE(file->Open("home:data/readme.txt", "rb"));
    xDirectory* dir = fs->NewDirectoryObject();
    ASSERT_TRUE(dir->Open("home:data/tables"));

    // Lookups through the server stop at once, but the open file and directory keep reading the
    // archive's data.
    fs->ReleaseArchives("*.xpk");
    EXPECT_EQ(0, fs->GetNumArchives());
    EXPECT_FALSE(fs->FileExists("home:data/readme.txt"));
    char buf[16];
    EXPECT_EQ(10, file->Read(buf, sizeof(buf)));
    // The directory still stands at its first entry, named by its full path below home.
    EXPECT_EQ(HomePath("data/tables/x.xml"), dir->GetEntryName());
    file->Close();
    file->Release();
    dir->Close();
    delete dir;
}

TEST_F(XpkArchiveTest, MountingTwiceKeepsOneCopyAtTheEnd)
{
    MakeDataTree();
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "data", "home:a.xpk", false));
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "data", "home:b.xpk", false));
    ASSERT_TRUE(fs->Mount("home:a.xpk"));
    ASSERT_TRUE(fs->Mount("home:b.xpk"));
    // Mounting a.xpk again removes its first copy and appends it, so the order becomes b, then a,
    // and the count stays 2.
    ASSERT_TRUE(fs->Mount("home:a.xpk"));
    ASSERT_EQ(2, fs->GetNumArchives());
    EXPECT_EQ(HomePath("b.xpk"), fs->GetArchive(0)->GetFileName());
    EXPECT_EQ(HomePath("a.xpk"), fs->GetArchive(1)->GetFileName());
    // The first archive in mount order answers.
    xXpkTocEntry* entry = fs->FindTocEntry(HomePath("data/readme.txt").c_str());
    ASSERT_TRUE(entry);
    EXPECT_EQ(fs->GetArchive(0), entry->GetFileWrapper());

    // A missing file fails to mount and leaves the list unchanged.
    EXPECT_FALSE(fs->Mount("home:nosuch.xpk"));
    // The pattern matches a.xpk's path only, so b.xpk stays.
    fs->ReleaseArchives("*/a.xpk");
    ASSERT_EQ(1, fs->GetNumArchives());
    EXPECT_EQ(HomePath("b.xpk"), fs->GetArchive(0)->GetFileName());
}

TEST_F(XpkArchiveTest, UnnamedRootTakesTheArchiveName)
{
    // Upper-case folder and file names are read by their real names and
    // stored in lower case.
    std::string src = stage.Path() + "/Save Folder";
    mkdir(src.c_str(), 0777);
    mkdir((src + "/Sub").c_str(), 0777);
    xtest::WriteFile(src + "/Game", "game part");
    xtest::WriteFile(src + "/Sub/Koval.BIN", "koval part");
    // With the last argument true, the root is stored as "<noname>" and named from the archive's
    // file at mount time, cut at the last dot and lower-cased: "My.Save.scholixflorantis" gives
    // "my.save".
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "Save Folder", "home:My.Save.scholixflorantis", true));
    std::string bytes = xtest::ReadFile(HomePath("My.Save.scholixflorantis"));
    EXPECT_NE(std::string::npos, bytes.find("<noname>"));
    EXPECT_NE(std::string::npos, bytes.find("koval.bin"));
    // Names are stored only in lower case, so the real spelling "Koval" is nowhere in the file.
    EXPECT_EQ(std::string::npos, bytes.find("Koval"));
    EXPECT_FALSE(Exists(HomePath("My.Save.scholixflorantis.tmp")));

    ASSERT_TRUE(fs->Mount("home:My.Save.scholixflorantis"));
    xXpkTocEntry* root = fs->GetArchive(0)->GetToc()->GetRootEntry();
    ASSERT_TRUE(root);
    EXPECT_STREQ("my.save", root->GetName());
    EXPECT_EQ("game part", ReadThroughServer("home:my.save/game"));
    // Lookups ignore case below home, so the mixed-case path finds the lower-case entry.
    EXPECT_EQ("koval part", ReadThroughServer("home:My.Save/Sub/Koval.BIN"));
}

TEST_F(XpkArchiveTest, WrittenBytesFollowTheFormat)
{
    std::string src = stage.Path() + "/Pak";
    mkdir(src.c_str(), 0777);
    mkdir((src + "/Empty").c_str(), 0777);
    xtest::WriteFile(src + "/A.txt", "abc");
    xtest::WriteFile(src + "/b", "");
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "Pak", "home:pak.xpk", false));

    // Block lengths count the bytes after the length field: "pak" gives 2 + 3 = 5, a.txt gives 4 +
    // 4 + 2 + 5 = 15, and "b" gives 11. a.txt's data lies at offset 0 with length 3, and the empty
    // b lies at 3 with length 0. In this tree both files come before the folder "empty".
    std::string table = Code("DIR_") + LE32(5) + LE16(3) + "pak" +
                        Code("FILE") + LE32(15) + LE32(0) + LE32(3) + LE16(5) + "a.txt" +
                        Code("FILE") + LE32(11) + LE32(3) + LE32(0) + LE16(1) + "b" +
                        Code("DIR_") + LE32(7) + LE16(5) + "empty" + Code("DEND") + LE32(0) +
                        Code("DEND") + LE32(0);
    // The header is 12 bytes (code, LE32 4, data offset), so the offset 12 + table size points at
    // the DATA code.
    int32_t dataOffset = 12 + (int32_t)table.size();
    // The DATA block gives its length, 3, and then the bytes of every file one after another.
    std::string expected = Code("XPK0") + LE32(4) + LE32(dataOffset) + table + Code("DATA") + LE32(3) + "abc";
    EXPECT_EQ(expected, xtest::ReadFile(HomePath("pak.xpk")));

    // An empty folder gives the root, its end and an empty data block.
    std::string none = stage.Path() + "/none";
    mkdir(none.c_str(), 0777);
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "none", "home:none.xpk", true));
    // "<noname>" is 8 bytes, so the block length is 2 + 8 = 10.
    std::string emptyTable = Code("DIR_") + LE32(10) + LE16(8) + "<noname>" + Code("DEND") + LE32(0);
    EXPECT_EQ(Code("XPK0") + LE32(4) + LE32(12 + (int32_t)emptyTable.size()) + emptyTable + Code("DATA") + LE32(0),
              xtest::ReadFile(HomePath("none.xpk")));
    ASSERT_TRUE(fs->Mount("home:none.xpk"));
    // The unnamed root took the name "none" from none.xpk and has no entries.
    EXPECT_TRUE(fs->DirectoryExists("home:none"));
    EXPECT_TRUE(List("home:none").empty());
}

TEST_F(XpkArchiveTest, BuildFailuresLeaveTheOldArchive)
{
    MakeDataTree();
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "data", "home:data.xpk", false));
    std::string before = xtest::ReadFile(HomePath("data.xpk"));

    // A missing source folder, and a tree nested deeper than a reader takes.
    EXPECT_FALSE(fs->BuildArchive(stage.Path().c_str(), "nosuch", "home:data.xpk", false));
    std::string deep = stage.Path() + "/data";
    // data plus sixteen "d" folders makes seventeen levels, one more than a reader accepts.
    for (int i = 0; i < 16; i++) {
        deep += "/d";
        mkdir(deep.c_str(), 0777);
    }
    EXPECT_FALSE(fs->BuildArchive(stage.Path().c_str(), "data", "home:data.xpk", false));
    EXPECT_TRUE(log.Has("folders nested too deep"));
    EXPECT_EQ(before, xtest::ReadFile(HomePath("data.xpk")));
    for (const std::string& name : List("home:")) {
        // A failed build leaves no temporary "data.xpk.tmp..." file in home.
        EXPECT_EQ(std::string::npos, name.find("data.xpk.tmp")) << name;  // no temporary left
    }

    // An archive written into the folder it packs leaves itself out, and
    // so does a temporary file that an earlier build left behind.
    ASSERT_TRUE(xOsRemoveTree((stage.Path() + "/data/d").c_str()));
    // The name follows the temporary pattern of self.xpk, so the builder skips it like its own
    // temporary file.
    xtest::WriteFile(stage.Path() + "/data/self.xpk.tmp-1-2-3", "stale");
    std::string self = stage.Path() + "/data/self.xpk";
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "data", self.c_str(), false));
    // The second build finds self.xpk from the first one in the packed folder and must leave it
    // out as well.
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "data", self.c_str(), false));
    xXpkFileWrapper* wrapper = new xXpkFileWrapper;
    // The wrapper opens the archive directly, with stage/data as its folder, without mounting it
    // in the server.
    ASSERT_TRUE(wrapper->Open(fs, (stage.Path() + "/data").c_str(), self.c_str()));
    std::set<std::string> names;
    for (xXpkTocEntry* e = wrapper->GetToc()->GetRootEntry()->GetFirstChild(); e; e = e->GetNextSibling()) {
        names.insert(e->GetName());
    }
    wrapper->Release();
    EXPECT_EQ((std::set<std::string>{"readme.txt", "tables"}), names);
}

TEST_F(XpkArchiveTest, FoldersAreMadeOnDiskEvenWhereAnArchiveHasThem)
{
    MakeDataTree();
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "data", "home:data.xpk", false));
    ASSERT_TRUE(fs->Mount("home:data.xpk"));
    ASSERT_TRUE(fs->DirectoryExists("home:data/tables"));
    // MakePath still creates the folder on disk even though the archive already reports it.
    EXPECT_TRUE(fs->MakePath("home:data/tables"));
    struct stat st;
    EXPECT_EQ(0, stat(HomePath("data/tables").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(XpkArchiveTest, ParseDirectoryCommandMountsArchives)
{
    MakeDataTree();
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "data", "home:data.xpk", false));
    // The command is found by its four-character id; its prototype takes the folder and extension
    // as two strings and returns the mount count.
    xCmdProto* proto = fs->GetClass()->FindCmdById('PRSD');
    ASSERT_TRUE(proto);
    EXPECT_STREQ("i_parsedirectory_ss", proto->GetProtoDef());
    xCmd* cmd = proto->NewCmd();
    cmd->In()->SetS("home:");
    cmd->In()->SetS("xpk");
    ASSERT_TRUE(fs->Dispatch(cmd));
    EXPECT_EQ(1, cmd->Out()->GetI());
    // The command goes back to the prototype that made it.
    proto->RelCmd(cmd);
    EXPECT_EQ("archived table", ReadThroughServer("home:data/tables/x.xml"));
}

//------------------------------------------------------------------------------
//  archives from outside: nothing in them is trusted

namespace {

std::string Dir(const std::string& name)
{
    // The block length is the 2-byte name length plus the name.
    return Code("DIR_") + LE32((int32_t)name.size() + 2) + LE16((int16_t)name.size()) + name;
}
std::string End()
{
    return Code("DEND") + LE32(0);
}
std::string FileBlock(const std::string& name, int32_t offset, int32_t length)
{
    // The block length is offset 4 + length 4 + name length 2 + the name, i.e. name + 10.
    return Code("FILE") + LE32((int32_t)name.size() + 10) + LE32(offset) + LE32(length) +
           LE16((int16_t)name.size()) + name;
}
// Header, table and a data block of `data`.
std::string Archive(const std::string& table, const std::string& data = "0123456789")
{
    // The data offset points just past the table, at the DATA code.
    return Code("XPK0") + LE32(4) + LE32(12 + (int32_t)table.size()) + table + Code("DATA") +
           LE32((int32_t)data.size()) + data;
}
std::string Nested(int depth)
{
    // depth "d" folders around one file "f", which holds data byte 0 with length 1, closed by as
    // many DEND blocks.
    std::string t;
    for (int i = 0; i < depth; i++) t += Dir("d");
    t += FileBlock("f", 0, 1);
    for (int i = 0; i < depth; i++) t += End();
    return t;
}

} // namespace

TEST_F(XpkArchiveTest, BrokenArchivesAreRejected)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The name length is -2, and the block length is 0.
    std::string negName = Code("DIR_") + LE32(0) + LE16(-2) + "r";
    std::string longName = Dir(std::string(512, 'n')) + End();
    // A block length of 99 for a block that holds 2 + 1 bytes.
    std::string badLen = Code("DIR_") + LE32(99) + LE16(1) + "r" + End();
    // 30 bytes keep the 12-byte header and the 11-byte "r" block, then cut the 19-byte FILE block
    // after 7 bytes.
    std::string truncated = Archive(Dir("r") + FileBlock("f", 0, 5) + End()).substr(0, 30);
    const Case cases[] = {
        {"negative name length", Archive(negName + End())},
        {"name of 512 bytes", Archive(longName)},
        {"name with a separator", Archive(Dir("r") + FileBlock("../x", 0, 1) + End())},
        {"name '..'", Archive(Dir("r") + Dir("..") + End() + End())},
        {"block length that does not fit", Archive(badLen)},
        {"FILE beyond the end", Archive(Dir("r") + FileBlock("f", 5, 6) + End())},
        {"FILE with a negative offset", Archive(Dir("r") + FileBlock("f", -20, 4) + End())},
        {"FILE outside any directory", Archive(FileBlock("f", 0, 1))},
        {"DEND at the root", Archive(End() + Dir("r") + End())},
        {"a second root", Archive(Dir("r") + End() + Dir("s") + End())},
        {"nesting 17", Archive(Nested(17))},
        {"no root", Archive("")},
        {"data offset beyond the end", Code("XPK0") + LE32(4) + LE32(1000) + Dir("r") + End()},
        {"cut short", truncated},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        log.text.clear();
        EXPECT_FALSE(MountBytes("bad.xpk", c.bytes)) << c.what;
        // Every rejected table logs the same parse message, and nothing stays mounted.
        EXPECT_TRUE(log.Has("xXpkFileWrapper: could not parse table of contents in file '" + HomePath("bad.xpk") +
                            "'!"))
            << c.what << ": " << log.text;
        EXPECT_EQ(0, fs->GetNumArchives()) << c.what;
    }

    // A wrong magic also names the header.
    log.text.clear();
    // "KPX0" is not the on-disk order "0KPX" of the magic, so the header check fails before any
    // table is read.
    EXPECT_FALSE(MountBytes("bad.xpk", "KPX0" + LE32(4) + LE32(12)));
    EXPECT_TRUE(log.Has("Error reading header in xpk file '" + HomePath("bad.xpk") + "'"));

    // Sixteen levels, the root counted, are fine.
    ASSERT_TRUE(MountBytes("deep.xpk", Archive(Nested(16))));
    // f holds byte 0 of the data "0123456789".
    EXPECT_EQ("0", ReadThroughServer("home:d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/f"));
    // Full paths built from the table stay below 512 bytes.
    size_t fits = 511 - HomePath("r/").size();
    std::string longest(fits, 'n');
    ASSERT_TRUE(MountBytes("long.xpk", Archive(Dir("r") + FileBlock(longest, 2, 3) + End())));
    EXPECT_TRUE(fs->FindTocEntry((HomePath("r/") + longest).c_str()));
    EXPECT_FALSE(MountBytes("longer.xpk", Archive(Dir("r") + FileBlock(longest + "n", 2, 3) + End())));
}

// The limit on a table's paths belongs to the archive where it lies, as
// the builder checked it: mounted below another path (a saved game below
// its own file), the same archive opens, and one past the limit does not.
// A build's check sees the complete archive under its temporary name, and
// one it refuses replaces nothing.
TEST_F(XpkArchiveTest, AnArchiveKeepsItsOwnPathLimitBelowAnotherPathAndABuildMayBeRefused)
{
    const std::string longest(511 - HomePath("r/").size(), 'n');
    const std::string fits = HomePath("long.xpk"), over = HomePath("longer.xpk");
    xtest::WriteFile(fits, Archive(Dir("r") + FileBlock(longest, 2, 3) + End()));
    xtest::WriteFile(over, Archive(Dir("r") + FileBlock(longest + "n", 2, 3) + End()));
    // Mounted at the archive file's own path, every entry path is longer by "long.xpk/", yet the
    // archive opens, because its limit is counted where the file lies.
    ASSERT_TRUE(fs->AddArchive(fits.c_str(), fits.c_str()));
    EXPECT_TRUE(fs->FindTocEntry((fits + "/r/" + longest).c_str()));
    // Mounted the same way, the archive that was one byte over in home still fails.
    EXPECT_FALSE(fs->AddArchive(over.c_str(), over.c_str()));
    fs->ReleaseArchive(fits.c_str());
    EXPECT_EQ(0, fs->GetNumArchives());

    MakeDataTree();
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "data", "home:data.xpk", false));
    const std::string before = xtest::ReadFile(HomePath("data.xpk"));
    xtest::WriteFile(stage.Path() + "/data/readme.txt", "changed");
    std::string seen;
    // The callback gets the finished temporary file before it replaces the target; returning false
    // refuses the build.
    EXPECT_FALSE(fs->BuildArchive(stage.Path().c_str(), "data", "home:data.xpk", false, [&](const char* temp) {
        seen = temp;
        const std::string target = HomePath("data.xpk");
        // The temporary file is mounted in home as if it were data.xpk, so the read below comes
        // from the new build.
        const bool mounted = fs->AddArchive(home.Path().c_str(), temp, target.c_str());
        seen += mounted ? " " + ReadThroughServer("home:data/readme.txt") : " not mounted";
        // Released inside the callback, so nothing stays mounted after the refused build.
        fs->ReleaseArchive(temp);
        return false;
    }));
    EXPECT_EQ(0u, seen.find(HomePath("data.xpk.tmp-"))) << seen;
    // The text after the first space is the read result; min keeps substr in range when there is
    // no space.
    EXPECT_EQ(" changed", seen.substr(std::min(seen.find(' '), seen.size()))) << seen;
    EXPECT_TRUE(log.Has("was refused")) << log.text;
    EXPECT_EQ(before, xtest::ReadFile(HomePath("data.xpk")));
    // The refused temporary file was removed; only the three archives remain.
    EXPECT_EQ((std::set<std::string>{"data.xpk", "long.xpk", "longer.xpk"}), List("home:"));
    EXPECT_EQ(0, fs->GetNumArchives());
}

TEST_F(XpkArchiveTest, MountedArchiveNamedLikeItsRootShowsAsThatDirectory)
{
    MakeDataTree();
    // A source folder whose name ends like an archive, so the root of pak.xpk is named "pak.xpk".
    std::string src = stage.Path() + "/pak.xpk";
    mkdir(src.c_str(), 0777);
    xtest::WriteFile(src + "/inner.txt", "inner");
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "pak.xpk", "home:pak.xpk", false));
    ASSERT_TRUE(fs->BuildArchive(stage.Path().c_str(), "data", "home:data.xpk", false));
    EXPECT_EQ(2, fs->ParseDirectory("home:", "xpk"));
    // data.xpk has the root "data" and lists as a file; pak.xpk's root is
    // "pak.xpk" and lists as that directory.
    EXPECT_EQ((std::set<std::string>{"data.xpk", "pak.xpk/"}), List("home:"));
}
