//------------------------------------------------------------------------------
//  The POSIX layer under the file server and the launcher.
//------------------------------------------------------------------------------
#include "platform/os/xosfile.h"
#include "platform/os/xosmessagebox.h"
#include "platform/os/xosprocess.h"
#include "support/xtestforeign.h"
#include "support/xtestsupport.h"
#include <algorithm>
#include <chrono>
#include <thread>
#include <cerrno>
#include <filesystem>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(OsFile, NameOrderIgnoresCase)
{
    std::vector<std::string> names = {"b", "_a", "B", "a10", "A", "a", "C.txt", "a2", "[x"};
    std::sort(names.begin(), names.end(), xOsNameLess);
    // compared as upper case: letters before '[' and '_'; equal names in
    // byte order
    EXPECT_EQ((std::vector<std::string>{"A", "a", "a10", "a2", "B", "b", "C.txt", "[x", "_a"}), names);
}

TEST(OsFile, ListDirSortsAndSkipsDotEntries)
{
    xtest::TempDir tmp;
    xtest::WriteFile(tmp.File("zeta"), "");
    xtest::WriteFile(tmp.File("Alpha"), "");
    ASSERT_EQ(0, mkdir(tmp.File("beta").c_str(), 0755));
    ASSERT_EQ(0, symlink(tmp.File("beta").c_str(), tmp.File("link").c_str()));
    std::vector<xOsDirEntry> entries;
    ASSERT_TRUE(xOsListDir(tmp.Path().c_str(), entries));
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ("Alpha", entries[0].name);
    EXPECT_FALSE(entries[0].isDir);
    EXPECT_EQ("beta", entries[1].name);
    EXPECT_TRUE(entries[1].isDir);
    EXPECT_EQ("link", entries[2].name);
    EXPECT_TRUE(entries[2].isDir);
    EXPECT_EQ("zeta", entries[3].name);
    EXPECT_FALSE(xOsListDir(tmp.File("zeta").c_str(), entries));
    EXPECT_FALSE(xOsListDir(tmp.File("none").c_str(), entries));
}

TEST(OsFile, FileTimeConversion)
{
    EXPECT_EQ(116444736000000000ULL, xOsUnixToFileTime(0, 0));
    EXPECT_EQ(116444736000000000ULL + 10000000ULL + 5ULL, xOsUnixToFileTime(1, 500));
}

// Only regular files are buffered by the file objects above this layer.
TEST(OsFile, RegularFilesOnly)
{
    xtest::TempDir tmp;
    xtest::WriteFile(tmp.File("plain"), "x");
    int fd = xOsFileOpen(tmp.File("plain").c_str(), true, false);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(xOsFileIsRegular(fd));
    xOsFileClose(fd);
    fd = xOsFileOpen("/dev/null", false, true);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(xOsFileIsRegular(fd));
    xOsFileClose(fd);
    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    EXPECT_FALSE(xOsFileIsRegular(ends[0]));
    close(ends[0]);
    close(ends[1]);
    EXPECT_FALSE(xOsFileIsRegular(-1));
}

// A named pipe opens only once its other end does: where a file is
// expected it is refused at once, for reading and for writing, and a folder
// listing leaves it out. A device is a sink to write to, never a file to
// read (a terminal would wait, /dev/zero never end).
TEST(OsFile, NamedPipesAndDevicesAreRefusedWithoutWaiting)
{
    xtest::TempDir tmp;
    const std::string pipePath = tmp.File("pipe");
    xtest::TrapFifo pipe(pipePath);
    ASSERT_TRUE(pipe.Made());
    xtest::WriteFile(tmp.File("plain"), "x");
    ASSERT_EQ(0, mkdir(tmp.File("dir").c_str(), 0755));
    ASSERT_EQ(0, symlink(pipePath.c_str(), tmp.File("link").c_str()));

    struct Case {
        const char* path;
        bool read, write;
    };
    const std::string linkPath = tmp.File("link");
    for (const Case& c : {Case{pipePath.c_str(), true, false}, Case{pipePath.c_str(), false, true},
                          Case{pipePath.c_str(), true, true}, Case{linkPath.c_str(), true, false},
                          Case{"/dev/null", true, false}, Case{"/dev/zero", true, false}}) {
        errno = 0;
        EXPECT_EQ(-1, xOsFileOpen(c.path, c.read, c.write)) << c.path << " " << c.read << c.write;
        EXPECT_EQ(ENXIO, errno) << c.path;
    }
    errno = 0;
    EXPECT_EQ(-1, xOsFileOpen(tmp.File("dir").c_str(), true, false));
    EXPECT_EQ(EISDIR, errno);
    std::string content, error;
    EXPECT_EQ(xOsReadResult::NotAFile, xOsReadFile(pipePath.c_str(), content, &error));
    EXPECT_NE(std::string::npos, error.find("is not a file")) << error;
    EXPECT_EQ(xOsReadResult::NotAFile, xOsReadFile(tmp.File("dir").c_str(), content));

    std::vector<xOsDirEntry> entries;
    ASSERT_TRUE(xOsListDir(tmp.Path().c_str(), entries));
    std::vector<std::string> names;
    for (const xOsDirEntry& e : entries) names.push_back(e.name);
    EXPECT_EQ((std::vector<std::string>{"dir", "plain"}), names);

    // Replacing it puts a file where the pipe was; a device stays a device.
    EXPECT_TRUE(xOsReplaceFile(pipePath.c_str(), "new", 3));
    EXPECT_EQ("new", xtest::ReadFile(pipePath));
    std::string tempPath;
    EXPECT_TRUE(xOsBeginReplace("/dev/null", tempPath));
    EXPECT_TRUE(tempPath.empty());
    EXPECT_FALSE(pipe.Waited()) << "a named pipe was waited on";
}

// The trap the tests above lean on tells a wait from a look: an open that
// blocks on its pipe, for reading or for writing, through the pipe's name
// or a link to it, is caught and let go on; a look that does not block, and
// a trap that lives long while nothing opens it, say nothing.
TEST(OsFile, ATrapFifoCatchesAWaitAndNoLook)
{
    xtest::TempDir tmp;
    for (int flags : {O_RDONLY, O_WRONLY}) {
        for (const char* through : {"pipe", "link"}) {
            SCOPED_TRACE(std::string(through) + (O_RDONLY == flags ? " read" : " write"));
            xtest::TrapFifo pipe(tmp.File("pipe"));
            ASSERT_TRUE(pipe.Made());
            ASSERT_EQ(0, symlink(tmp.File("pipe").c_str(), tmp.File("link").c_str()));
            const int look = open(tmp.File(through).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            EXPECT_GE(look, 0);
            if (look >= 0) close(look);
            EXPECT_FALSE(pipe.Waited());
            int fd = -1;
            std::thread opener([&] { fd = open(tmp.File(through).c_str(), flags | O_CLOEXEC); });
            opener.join();
            EXPECT_GE(fd, 0);
            if (fd >= 0) close(fd);
            EXPECT_TRUE(pipe.Waited());
            remove(tmp.File("pipe").c_str());
            remove(tmp.File("link").c_str());
        }
    }
    // Longer than any limit of time a watchdog might have set.
    xtest::TrapFifo idle(tmp.File("pipe"));
    ASSERT_TRUE(idle.Made());
    std::this_thread::sleep_for(std::chrono::seconds(6));
    EXPECT_FALSE(idle.Waited());
}

TEST(OsFile, CopyKeepsTheTargetWhenTheSourceIsMissing)
{
    xtest::TempDir tmp;
    xtest::WriteFile(tmp.File("dst"), "keep");
    EXPECT_FALSE(xOsCopyFile(tmp.File("none").c_str(), tmp.File("dst").c_str()));
    EXPECT_EQ("keep", xtest::ReadFile(tmp.File("dst")));
    // a folder as source or target does not copy
    ASSERT_EQ(0, mkdir(tmp.File("dir").c_str(), 0755));
    EXPECT_FALSE(xOsCopyFile(tmp.File("dir").c_str(), tmp.File("x").c_str()));
    EXPECT_FALSE(xOsCopyFile(tmp.File("dst").c_str(), tmp.File("dir").c_str()));
    // a copy that does not fit on the disk (a file size limit in a child)
    xtest::WriteFile(tmp.File("big"), std::string(1000, 'b'));
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim;
            lim.rlim_cur = lim.rlim_max = 16;
            setrlimit(RLIMIT_FSIZE, &lim);
            _exit(xOsCopyFile(tmp.File("big").c_str(), tmp.File("dst").c_str()) ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ("keep", xtest::ReadFile(tmp.File("dst")));
    // permission bits come along
    xtest::WriteFile(tmp.File("exe"), "#!/bin/sh\n");
    ASSERT_EQ(0, chmod(tmp.File("exe").c_str(), 0750));
    EXPECT_TRUE(xOsCopyFile(tmp.File("exe").c_str(), tmp.File("exe2").c_str()));
    struct stat st;
    ASSERT_EQ(0, stat(tmp.File("exe2").c_str(), &st));
    EXPECT_EQ(0750u, st.st_mode & 0777);
}

TEST(OsFile, ReadOnlyKeepsOtherBits)
{
    xtest::TempDir tmp;
    xtest::WriteFile(tmp.File("f"), "");
    ASSERT_EQ(0, chmod(tmp.File("f").c_str(), 0764));
    EXPECT_FALSE(xOsIsReadOnly(tmp.File("f").c_str()));
    EXPECT_TRUE(xOsSetReadOnly(tmp.File("f").c_str(), true));
    EXPECT_TRUE(xOsIsReadOnly(tmp.File("f").c_str()));
    struct stat st;
    ASSERT_EQ(0, stat(tmp.File("f").c_str(), &st));
    EXPECT_EQ(0544u, st.st_mode & 0777);
    EXPECT_TRUE(xOsSetReadOnly(tmp.File("f").c_str(), false));
    ASSERT_EQ(0, stat(tmp.File("f").c_str(), &st));
    EXPECT_EQ(0744u, st.st_mode & 0777);
    EXPECT_FALSE(xOsSetReadOnly(tmp.File("none").c_str(), true));
}

TEST(OsProcess, ModulePathIsThisProgram)
{
    std::string path;
    ASSERT_TRUE(xOsGetModulePath(path));
    EXPECT_EQ('/', path[0]);
    EXPECT_NE(std::string::npos, path.find("test_platform"));
}

TEST(OsProcess, OnlyHttpUrlsAreLaunchable)
{
    EXPECT_TRUE(xOsIsLaunchableUrl("http://example.com"));
    EXPECT_TRUE(xOsIsLaunchableUrl("Https://example.com/a?b=c"));
    const char* refused[] = {nullptr, "", "http://", "https:/x", "file:///etc/passwd", "mailto:a@b",
                             "http://a b", "http://a\tb", "http://a\x7f", " http://a"};
    for (const char* u : refused) EXPECT_FALSE(xOsIsLaunchableUrl(u)) << (u ? u : "(null)");
    // refused URLs never reach the spawn function
    // (static for the capture-less function; counted afresh in every run)
    static int calls;
    calls = 0;
    xOsSpawnFunc prev = xOsSetSpawnFunc([](const std::vector<std::string>&, const char*) {
        calls++;
        return true;
    });
    EXPECT_FALSE(xOsLaunchUrl("file:///etc/passwd"));
    EXPECT_EQ(0, calls);
    EXPECT_TRUE(xOsLaunchUrl("https://example.com"));
    EXPECT_EQ(1, calls);
    xOsSetSpawnFunc(prev);
}

TEST(OsProcess, SplitArguments)
{
    EXPECT_EQ((std::vector<std::string>{}), xOsSplitArguments("   "));
    EXPECT_EQ((std::vector<std::string>{"a", "b c", "", "d\"e"}), xOsSplitArguments(" a \"b c\" \"\" d\\\"e "));
}

TEST(OsProcess, SpawnRunsAProgramInItsFolder)
{
    xtest::TempDir tmp;
    std::vector<std::string> argv = {"/bin/sh", "-c", "pwd > out.txt"};
    ASSERT_TRUE(xOsSpawn(argv, tmp.Path().c_str()));
    // The program runs on its own; the bound only keeps a start that never
    // comes from hanging the test.
    for (int i = 0; i < 6000 && xtest::ReadFile(tmp.File("out.txt")).empty(); i++) usleep(10000);
    EXPECT_EQ(tmp.Path() + "\n", xtest::ReadFile(tmp.File("out.txt")));
    EXPECT_FALSE(xOsSpawn({"/no/such/program"}, nullptr));
}

TEST(OsMessageBox, TextBoxGoesToStandardError)
{
    testing::internal::CaptureStderr();
    xOsMessageBox("Caption", "some text\n", false);
    xOsMessageBox("Caption", "bad", true);
    EXPECT_EQ("[Caption] some text\n[Caption] Error: bad\n", testing::internal::GetCapturedStderr());
    // minimising without a window does nothing
    xOsMinimizeWindow(0);
    xOsMinimizeWindow(1);
}

//------------------------------------------------------------------------------
//  Replacing a file
//------------------------------------------------------------------------------

namespace {

// The names in a folder.
std::vector<std::string> Names(const std::string& dir)
{
    std::vector<xOsDirEntry> entries;
    xOsListDir(dir.c_str(), entries);
    std::vector<std::string> names;
    for (const xOsDirEntry& e : entries) names.push_back(e.name);
    return names;
}

} // namespace

TEST(OsReplaceFile, WritesNewAndReplacesOldFiles)
{
    xtest::TempDir tmp;
    std::string path = tmp.File("save");
    std::string error;
    ASSERT_TRUE(xOsReplaceFile(path.c_str(), "first", 5, &error)) << error;
    EXPECT_EQ("first", xtest::ReadFile(path));
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(0666u & ~mask, st.st_mode & 0777);

    // the replaced file keeps its permission bits; a writer may use its own
    // file on the temporary path
    ASSERT_EQ(0, chmod(path.c_str(), 0640));
    ASSERT_TRUE(xOsReplaceFile(path.c_str(), [](int, const char* tempPath) {
        xtest::WriteFile(tempPath, "second, longer");
        return true;
    }));
    EXPECT_EQ("second, longer", xtest::ReadFile(path));
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
    ASSERT_TRUE(xOsReplaceFile(path.c_str(), "", 0));
    EXPECT_EQ("", xtest::ReadFile(path));
    EXPECT_EQ(std::vector<std::string>{"save"}, Names(tmp.Path()));
}

TEST(OsReplaceFile, AFailedWriteLeavesTheOldFile)
{
    xtest::TempDir tmp;
    std::string path = tmp.File("save");
    const std::string old = "the old content, longer than the limit below";
    xtest::WriteFile(path, old);

    // The writer gives up.
    std::string error;
    EXPECT_FALSE(xOsReplaceFile(path.c_str(), [](int fd, const char*) {
        xOsFileWrite(fd, "partial", 7);
        return false;
    }, &error));
    EXPECT_NE(std::string::npos, error.find("could not write")) << error;

    // The disk is full (a file size limit in a child process).
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim;
            lim.rlim_cur = lim.rlim_max = 16;
            setrlimit(RLIMIT_FSIZE, &lim);
            std::string big(1000, 'x');
            std::string err;
            bool ok = xOsReplaceFile(path.c_str(), big.data(), big.size(), &err);
            // (standard error is a file here, under the same limit)
            bool said = err.find("could not write") != std::string::npos &&
                        err.find("File too large") != std::string::npos;
            _exit(ok ? 1 : said ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");

    // The target is a folder.
    ASSERT_EQ(0, mkdir(tmp.File("dir").c_str(), 0755));
    EXPECT_FALSE(xOsReplaceFile(tmp.File("dir").c_str(), "x", 1, &error));
    EXPECT_NE(std::string::npos, error.find("is a folder")) << error;

    // The folder cannot be written to (root may write anyway).
    if (0 != geteuid()) {
        ASSERT_EQ(0, chmod(tmp.Path().c_str(), 0555));
        EXPECT_FALSE(xOsReplaceFile(path.c_str(), "new", 3, &error));
        EXPECT_NE(std::string::npos, error.find("temporary file")) << error;
        ASSERT_EQ(0, chmod(tmp.Path().c_str(), 0755));
    }
    EXPECT_EQ(old, xtest::ReadFile(path));
    EXPECT_EQ((std::vector<std::string>{"dir", "save"}), Names(tmp.Path()));  // no temporary left
}

TEST(OsFile, ReadFileAndRemoveTree)
{
    xtest::TempDir tmp;
    std::string content;
    std::string error;
    xtest::WriteFile(tmp.File("f"), std::string("a\0b", 3));
    EXPECT_EQ(xOsReadResult::Ok, xOsReadFile(tmp.File("f").c_str(), content));
    EXPECT_EQ(std::string("a\0b", 3), content);
    EXPECT_EQ(xOsReadResult::Missing, xOsReadFile(tmp.File("none").c_str(), content));
    EXPECT_EQ(xOsReadResult::Missing, xOsReadFile(tmp.File("f/below").c_str(), content));
    EXPECT_EQ(xOsReadResult::NotAFile, xOsReadFile(tmp.Path().c_str(), content, &error));
    EXPECT_NE(std::string::npos, error.find("is not a file"));

    // A tree with a link to a folder outside: the link goes, not what it
    // points at.
    std::string tree = tmp.File("tree");
    ASSERT_EQ(0, mkdir(tree.c_str(), 0755));
    ASSERT_EQ(0, mkdir((tree + "/sub").c_str(), 0755));
    xtest::WriteFile(tree + "/sub/x", "x");
    ASSERT_EQ(0, mkdir(tmp.File("outside").c_str(), 0755));
    xtest::WriteFile(tmp.File("outside/keep"), "k");
    ASSERT_EQ(0, symlink(tmp.File("outside").c_str(), (tree + "/link").c_str()));
    EXPECT_TRUE(xOsRemoveTree(tree.c_str()));
    EXPECT_EQ(xOsPathKind::None, xOsGetPathKind(tree.c_str()));
    EXPECT_EQ("k", xtest::ReadFile(tmp.File("outside/keep")));
    EXPECT_TRUE(xOsRemoveTree(tree.c_str()));  // gone already
    EXPECT_FALSE(xOsRemoveTree(tmp.File("f").c_str()));  // not a folder
}

// The checks of the test below, run where the files are shut to the
// process; 0 when each answer is right.
static int CheckOutOfReach(const xtest::TempDir& tmp)
{
    if (!xtest::DropReadAnyPower() || !xtest::ForeignPath::IsShut(tmp.File("theirs"))) return 3;
    struct Case {
        std::string path;
        bool unreadable;
        bool closedFolder;
        bool writableFolder;
    } cases[] = {
        {tmp.File("theirs/options.x2"), true, true, false},
        {tmp.File("theirs/missing"), true, true, false},
        {tmp.File("theirs"), false, true, false},
        {tmp.File("shown"), false, false, false},
        {tmp.File("shown/options.x2"), false, false, false},
        {tmp.File("entered"), false, false, false},
        {tmp.File("entered/options.x2"), false, false, false},
        {tmp.File("locked"), true, false, false},
        {tmp.File("mine"), false, false, false},
        {tmp.File("missing"), false, false, false},
        {tmp.Path(), false, false, true},
        {tmp.File("missing/deeper"), false, false, false},
    };
    int wrong = 0;
    for (const Case& c : cases) {
        std::string why, unwritten;
        const bool unreadable = xOsIsUnreadableFile(c.path.c_str(), &why);
        const bool closed = xOsIsClosedFolder(c.path.c_str());
        const bool writable = xOsIsWritableFolder(c.path.c_str(), &unwritten);
        if (unreadable != c.unreadable || closed != c.closedFolder || writable != c.writableFolder ||
            (unreadable && std::string::npos == why.find("could not read '" + c.path + "'")) ||
            (!writable && std::string::npos == unwritten.find(c.path))) {
            fprintf(stderr, "%s: unreadable %d, closed folder %d, writable folder %d (%s; %s)\n", c.path.c_str(),
                    (int)unreadable, (int)closed, (int)writable, why.c_str(), unwritten.c_str());
            wrong = 1;
        }
    }
    return wrong;
}

// The search for earlier copies of the same bytes reads the last first and
// stops after twice the file's size: copies that differ only at their
// ends (each read whole) use the bound up, so an older twin behind them is
// not reached and the bytes get a copy of their own. The copy made last is
// always found.
TEST(OsSetAside, TheSearchForEarlierCopiesIsBounded)
{
    xtest::TempDir tmp;
    const std::string path = tmp.File("highscore.bin");
    std::string bytes(3 << 20, 'x');
    for (size_t i = 0; i < bytes.size(); i += 4093) bytes[i] = (char)('a' + i % 26);
    std::string late = bytes;
    late.back() = '#';
    xtest::WriteFile(path, bytes);
    // The twin is the oldest copy; three that differ at their last byte
    // came after it, each later than the one before.
    const std::vector<std::string> earlier = {bytes, late, late, late};
    const time_t now = time(nullptr);
    for (size_t i = 0; i < earlier.size(); i++) {
        const std::string copy = path + (0 == i ? std::string(".broken") : ".broken." + std::to_string(i + 1));
        xtest::WriteFile(copy, earlier[i]);
        const struct timespec times[2] = {{now - 3600 + (time_t)i * 60, 0}, {now - 3600 + (time_t)i * 60, 0}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, copy.c_str(), times, 0));
    }
    std::string kept, error;
    ASSERT_TRUE(xOsSetAsideFile(path.c_str(), path.c_str(), kept, &error)) << error;
    EXPECT_EQ(path + ".broken.5", kept);
    EXPECT_EQ(bytes, xtest::ReadFile(kept));
    // The next start finds the copy just made, from a file and from memory.
    ASSERT_TRUE(xOsSetAsideFile(path.c_str(), path.c_str(), kept, &error)) << error;
    EXPECT_EQ(path + ".broken.5", kept);
    ASSERT_TRUE(xOsSetAside(path.c_str(), bytes.data(), bytes.size(), kept, &error)) << error;
    EXPECT_EQ(path + ".broken.5", kept);
    EXPECT_FALSE(std::filesystem::exists(path + ".broken.6"));
}

// The copies' dates say nothing of their order: copies dated in the future
// (a clock set back, a folder copied with its dates) that differ at their
// last byte would use the bound up before the copy at the end of the row.
// That copy is read first, so start after start names it and copies
// nothing again.
TEST(OsSetAside, CopiesDatedInTheFutureDoNotHideTheLastOne)
{
    xtest::TempDir tmp;
    const std::string path = tmp.File("highscore.bin");
    std::string bytes(1 << 20, 'x');
    for (size_t i = 0; i < bytes.size(); i += 4093) bytes[i] = (char)('a' + i % 26);
    std::string late = bytes;
    late.back() = '#';
    xtest::WriteFile(path, bytes);
    const std::vector<std::string> earlier = {late, late, late, bytes};
    const time_t future = time(nullptr) + 86400;
    for (size_t i = 0; i < earlier.size(); i++) {
        const std::string copy = path + (0 == i ? std::string(".broken") : ".broken." + std::to_string(i + 1));
        xtest::WriteFile(copy, earlier[i]);
        if (i + 1 == earlier.size()) continue;
        const struct timespec times[2] = {{future + (time_t)i * 60, 0}, {future + (time_t)i * 60, 0}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, copy.c_str(), times, 0));
    }
    for (int start = 0; start < 5; start++) {
        SCOPED_TRACE(start);
        std::string kept, error;
        ASSERT_TRUE(xOsSetAsideFile(path.c_str(), path.c_str(), kept, &error)) << error;
        EXPECT_EQ(path + ".broken.4", kept);
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".broken.5"));
}

// What stands out of this process's reach: another user's file, and
// whatever lies in another user's folder of mode 0700, where even whether
// a file stands cannot be known (so it never counts as missing); the
// folder itself is closed. Readable files, missing ones in an open folder
// and open folders are none of these. Only a folder of this process's own
// takes new files: not another user's that it may enter (mode 0755 or
// 0711), nor a file, nor a folder that is not there.
TEST(OsUnreadable, AnotherUsersFileOrFolderIsOutOfReach)
{
    xtest::TempDir tmp;
    for (const char* folder : {"theirs", "shown", "entered"}) {
        ASSERT_EQ(0, mkdir(tmp.File(folder).c_str(), 0755));
        xtest::WriteFile(tmp.File(folder) + "/options.x2", "o");
    }
    xtest::WriteFile(tmp.File("locked"), "l");
    xtest::WriteFile(tmp.File("mine"), "m");
    xtest::ForeignPath folder(tmp.File("theirs")), file(tmp.File("locked"));
    xtest::ForeignPath shown(tmp.File("shown"), 0755), entered(tmp.File("entered"), 0711);
    ASSERT_TRUE(folder.Made() && file.Made() && shown.Made() && entered.Made());
    EXPECT_EXIT(_exit(CheckOutOfReach(tmp)), testing::ExitedWithCode(0), "");
}

// A damaged file set aside never replaces an earlier copy: each copy takes
// the first name where nothing stands (a folder or a dangling link takes a
// name too), and a copy that cannot be written takes no name and leaves no
// temporary file.
TEST(OsSetAside, EachCopyTakesTheNextFreeName)
{
    xtest::TempDir tmp;
    const std::string path = tmp.File("options.x2");
    xtest::WriteFile(path, "damaged twice");
    std::string kept, error;
    ASSERT_TRUE(xOsSetAside(path.c_str(), "first", 5, kept, &error)) << error;
    EXPECT_EQ(path + ".broken", kept);
    ASSERT_TRUE(xOsSetAsideFile(path.c_str(), path.c_str(), kept, &error)) << error;
    EXPECT_EQ(path + ".broken.2", kept);
    ASSERT_EQ(0, mkdir((path + ".broken.3").c_str(), 0755));
    ASSERT_EQ(0, symlink("nowhere", (path + ".broken.4").c_str()));
    ASSERT_TRUE(xOsSetAside(path.c_str(), "", 0, kept, &error)) << error;
    EXPECT_EQ(path + ".broken.5", kept);
    EXPECT_EQ("", xtest::ReadFile(kept));
    EXPECT_EQ("first", xtest::ReadFile(path + ".broken"));
    EXPECT_EQ("damaged twice", xtest::ReadFile(path + ".broken.2"));
    EXPECT_EQ("damaged twice", xtest::ReadFile(path));

    // The source is no file; the disk is full (a file size limit in a
    // child process) for bytes that no copy holds yet.
    xtest::WriteFile(path, "damaged thrice");
    EXPECT_FALSE(xOsSetAsideFile(path.c_str(), tmp.File("missing").c_str(), kept, &error));
    EXPECT_EQ("", kept);
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim;
            lim.rlim_cur = lim.rlim_max = 4;
            setrlimit(RLIMIT_FSIZE, &lim);
            std::string err;
            std::string where;
            const bool ok = xOsSetAsideFile(path.c_str(), path.c_str(), where, &err);
            _exit(ok ? 1 : (where.empty() && std::string::npos != err.find("could not write")) ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"options.x2", "options.x2.broken", "options.x2.broken.2", "options.x2.broken.3",
                                        "options.x2.broken.4", "options.x2.broken.5"}),
              names);
}

// Bytes that a copy holds already are not copied again (a start that set a
// damaged file aside, then a run killed before it could replace it): the
// copy of the same bytes is named, from memory and from a file alike.
// Every other content, however close, gets a copy of its own.
TEST(OsSetAside, BytesSetAsideAlreadyAreNamedNotCopiedAgain)
{
    xtest::TempDir tmp;
    const std::string path = tmp.File("highscore.bin");
    const std::string same = "Ida,1.1.2000,(900|0|)\n";
    // Copies that are not the bytes: shorter, of the same size but one
    // byte apart at the end, longer; a gap in the names; a folder.
    xtest::WriteFile(path + ".broken", same.substr(0, same.size() - 1));
    xtest::WriteFile(path + ".broken.2", same.substr(0, same.size() - 1) + "#");
    xtest::WriteFile(path + ".broken.3", same + "#");
    ASSERT_EQ(0, mkdir((path + ".broken.5").c_str(), 0755));
    xtest::WriteFile(path + ".broken.6", same);
    xtest::WriteFile(path + ".broken.7", "");
    xtest::WriteFile(path, same);
    struct Case {
        const char* what;
        std::string bytes;
        bool fromFile;
        std::string kept;
    } cases[] = {
        {"the same bytes", same, false, path + ".broken.6"},
        {"the same file", same, true, path + ".broken.6"},
        {"nothing at all", "", false, path + ".broken.7"},
        {"one byte apart", "Ida,1.1.2000,(900|0|)\r", true, path + ".broken.4"},
        {"that copy again", "Ida,1.1.2000,(900|0|)\r", false, path + ".broken.4"},
        {"a prefix of a copy", same.substr(0, 4), false, path + ".broken.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string kept, error;
        if (c.fromFile) {
            xtest::WriteFile(path, c.bytes);
            ASSERT_TRUE(xOsSetAsideFile(path.c_str(), path.c_str(), kept, &error)) << error;
        } else {
            ASSERT_TRUE(xOsSetAside(path.c_str(), c.bytes.data(), c.bytes.size(), kept, &error)) << error;
        }
        EXPECT_EQ(c.kept, kept);
        EXPECT_EQ(c.bytes, xtest::ReadFile(kept));
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"highscore.bin", "highscore.bin.broken", "highscore.bin.broken.2",
                                        "highscore.bin.broken.3", "highscore.bin.broken.4", "highscore.bin.broken.5",
                                        "highscore.bin.broken.6", "highscore.bin.broken.7", "highscore.bin.broken.8"}),
              names);
    EXPECT_EQ(same.substr(0, same.size() - 1) + "#", xtest::ReadFile(path + ".broken.2"));
}
