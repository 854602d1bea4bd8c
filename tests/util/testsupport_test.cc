//------------------------------------------------------------------------------
//  The shared test helper that changes owners, modes and the effective
//  user: whatever becomes of the test, nothing outside its own folders
//  changes, and what it changed comes back.
//------------------------------------------------------------------------------
#include "support/xtestsupport.h"
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct EntryState {
    std::string path;
    unsigned mode;
    unsigned owner;
    unsigned group;
    bool operator==(const EntryState& o) const
    {
        return path == o.path && mode == o.mode && owner == o.owner && group == o.group;
    }
};

std::ostream& operator<<(std::ostream& os, const EntryState& e)
{
    return os << e.path << " mode " << std::oct << e.mode << std::dec << " owner " << e.owner << ":" << e.group;
}

EntryState StateOf(const std::string& path)
{
    struct stat st = {};
    if (0 != lstat(path.c_str(), &st)) return EntryState{path, 0, 0, 0};
    return EntryState{path, (unsigned)st.st_mode, (unsigned)st.st_uid, (unsigned)st.st_gid};
}

// Every folder above `path`, up to the root.
std::vector<EntryState> FoldersAbove(const std::string& path)
{
    std::vector<EntryState> states;
    for (std::filesystem::path p = std::filesystem::path(path).parent_path();; p = p.parent_path()) {
        states.push_back(StateOf(p.string()));
        if (p == p.root_path()) break;
    }
    return states;
}

// The folder and everything in it.
std::vector<EntryState> Tree(const std::string& folder)
{
    std::vector<EntryState> states{StateOf(folder)};
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) states.push_back(StateOf(e.path()));
    std::sort(states.begin(), states.end(), [](const EntryState& a, const EntryState& b) { return a.path < b.path; });
    return states;
}

} // namespace

// A test killed while the files are locked (a crash, a time-out) leaves
// every folder above its own as it was, whether or not the user "nobody"
// can reach them; where it cannot, the files are not locked.
TEST(UnreadableFilesTest, NothingOutsideTheTestsFoldersChangesEvenWhenKilled)
{
    if (0 != geteuid()) GTEST_SKIP() << "only root hands folders to another user";
    const struct {
        const char* what;
        const char* above; // between the reachable temp folder and the data
        bool reachable;
    } cases[] = {{"below a folder any user may pass", "", true},
                 {"below a private folder", "/private", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xtest::TempDir top{xtest::TempDir::ReachableByAnyone()};
        ASSERT_FALSE(top.Path().empty());
        const std::string data = top.Path() + c.above + "/data";
        ASSERT_TRUE(xtest::MakeDirs(data));
        if (*c.above) {
            ASSERT_EQ(0, chmod((top.Path() + c.above).c_str(), 0700));
        }
        xtest::WriteFile(data + "/file", "x");
        const std::vector<EntryState> before = FoldersAbove(data);

        int ready[2];
        ASSERT_EQ(0, pipe(ready));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (0 == child) {
            // What the helper says about an unreachable folder is the
            // parent's to judge.
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            close(ready[0]);
            xtest::UnreadableFiles locked({data + "/file"}, {data});
            const char made = locked.Made() ? 'y' : 'n';
            if (1 != write(ready[1], &made, 1)) _exit(2);
            for (;;) pause();
        }
        close(ready[1]);
        char made = 0;
        const ssize_t got = read(ready[0], &made, 1);
        close(ready[0]);
        const std::vector<EntryState> locked = FoldersAbove(data);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(1, got);
        EXPECT_EQ(c.reachable ? 'y' : 'n', made);
        EXPECT_EQ(before, locked);
        EXPECT_EQ(before, FoldersAbove(data));
    }
}

// At its end the helper gives every entry of its folders its owner and
// bits back; what was made meanwhile stays as it was made.
TEST(UnreadableFilesTest, EveryEntryGetsItsOwnerAndBitsBack)
{
    xtest::TempDir top{xtest::TempDir::ReachableByAnyone()};
    const std::string data = top.Path() + "/data";
    ASSERT_TRUE(xtest::MakeDirs(data + "/sub"));
    xtest::WriteFile(data + "/locked", "x");
    xtest::WriteFile(data + "/sub/other", "y");
    ASSERT_EQ(0, chmod((data + "/sub/other").c_str(), 0640));
    const std::vector<EntryState> before = Tree(data);
    const std::vector<EntryState> above = FoldersAbove(data);
    const uid_t user = geteuid();
    {
        xtest::UnreadableFiles locked({data + "/locked"}, {data});
        ASSERT_TRUE(locked.Made());
        EXPECT_EQ(above, FoldersAbove(data));
        xtest::WriteFile(data + "/made", "z");
        ASSERT_TRUE(std::filesystem::exists(data + "/made"));
    }
    const EntryState made = StateOf(data + "/made");
    EXPECT_EQ(0, remove((data + "/made").c_str()));
    EXPECT_EQ(before, Tree(data));
    EXPECT_EQ(above, FoldersAbove(data));
    EXPECT_EQ(user, geteuid());
    if (0 == user) {
        // Made by "nobody", as the program under test would make it.
        EXPECT_EQ(65534u, made.owner);
    }
}
