//------------------------------------------------------------------------------
//  The application's log handler: the log file, the line ring, message
//  boxes and the error path.
//------------------------------------------------------------------------------
#include <memory>
#include "kernelfixture.h"
#include "kernel/xenv.h"
#include "kernel/xlinebuffer.h"
#include "kernel/xwin32loghandler.h"
#include "platform/os/xosmessagebox.h"
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
std::string boxCaption;
std::string boxText;
int boxCount = 0;
bool boxError = false;

void RecordBox(const char* caption, const char* text, bool isError)
{
    boxCaption = caption;
    boxText = text;
    boxError = isError;
    boxCount++;
}

void ReportMinimize(int64_t handle)
{
    fprintf(stderr, "minimised window %lld\n", (long long)handle);
}
}

// A kernel in a temporary user home whose data folder is set explicitly.
class LogFileTest : public KernelTest {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", (home.Path() + "/data").c_str(), 1);
        KernelTest::SetUp();
        boxCount = 0;
        prevBox = xOsSetMessageBoxFunc(RecordBox);
    }
    void TearDown() override
    {
        // The handler must not stay installed beyond its lifetime.
        ks->SetLogHandler(nullptr);
        xOsSetMessageBoxFunc(prevBox);
        KernelTest::TearDown();
    }
    // The handler outlives TearDown, which takes it out of the kernel.
    xWin32LogHandler& Install(const char* app)
    {
        installed.reset(new xWin32LogHandler(app));
        ks->SetLogHandler(installed.get());
        return *installed;
    }
    std::string LogPath(const char* app)
    {
        return home.Path() + "/data/QuennickLabs/Xelvar2/" + app + ".log";
    }

    xtest::TempUserHome home;
    xOsMessageBoxFunc prevBox = nullptr;
    std::unique_ptr<xWin32LogHandler> installed;
};

TEST_F(LogFileTest, LogFileIsCreatedTruncatedAndGetsEveryMessage)
{
    // an old log from an earlier run
    ASSERT_TRUE(xtest::MakeDirs(home.Path() + "/data/QuennickLabs/Xelvar2"));
    xtest::WriteFile(LogPath("Test App"), "old content of an earlier run\n");

    xWin32LogHandler& handler = Install("Test App");
    EXPECT_STREQ(LogPath("Test App").c_str(), handler.GetLogFilePath());
    EXPECT_EQ("", xtest::ReadFile(LogPath("Test App")));

    x_printf("hello %d\n", 5);
    x_printf("no line end, ");
    x_printf("%s\n", "continued");
    EXPECT_EQ("hello 5\nno line end, continued\n", xtest::ReadFile(LogPath("Test App")));
    EXPECT_EQ(0, boxCount);

    // the recent lines reach the ring as well, newest first
    const char* lines[4];
    int n = handler.GetLineBuffer()->GetLines(lines, 4);
    ASSERT_GE(n, 2);
    EXPECT_STREQ("no line end, continued", lines[0]);
    EXPECT_STREQ("hello 5", lines[1]);

    // a message also shows a box captioned with the application name
    x_message("note %s\n", "this");
    EXPECT_EQ(1, boxCount);
    EXPECT_EQ("Test App", boxCaption);
    EXPECT_EQ("note this\n", boxText);
    EXPECT_FALSE(boxError);
    EXPECT_EQ("hello 5\nno line end, continued\nnote this\n", xtest::ReadFile(LogPath("Test App")));

    // a long message reaches the file with at most 1023 characters
    std::string longText(1500, 'q');
    x_printf("%s", longText.c_str());
    std::string content = xtest::ReadFile(LogPath("Test App"));
    EXPECT_EQ(std::string(1023, 'q'), content.substr(content.size() - 1023));

    // the default handler comes back; the file stays as written
    ks->SetLogHandler(nullptr);
    EXPECT_STREQ("", handler.GetLogFilePath());
    x_printf("after\n");
    EXPECT_EQ(content, xtest::ReadFile(LogPath("Test App")));
}

// What stands at the log's name is replaced, never followed: a link there
// would otherwise empty the file it points to; a named pipe would give no
// log at all.
TEST_F(LogFileTest, TheLogReplacesALinkOrAPipeAtItsName)
{
    ASSERT_TRUE(xtest::MakeDirs(home.Path() + "/data/QuennickLabs/Xelvar2"));
    const std::string victim = home.Path() + "/notes.txt";
    xtest::WriteFile(victim, "a pupil's notes\n");
    for (const char* what : {"link", "dangling link", "pipe"}) {
        SCOPED_TRACE(what);
        remove(LogPath("App").c_str());
        std::unique_ptr<xtest::TrapFifo> pipe;
        if (0 == strcmp(what, "pipe")) {
            pipe.reset(new xtest::TrapFifo(LogPath("App")));
            ASSERT_TRUE(pipe->Made());
        } else {
            const std::string target = strcmp(what, "link") ? home.Path() + "/gone.txt" : victim;
            ASSERT_EQ(0, symlink(target.c_str(), LogPath("App").c_str()));
        }
        xWin32LogHandler& handler = Install("App");
        EXPECT_STREQ(LogPath("App").c_str(), handler.GetLogFilePath());
        x_printf("logged\n");
        ks->SetLogHandler(nullptr);
        struct stat st;
        ASSERT_EQ(0, lstat(LogPath("App").c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ("logged\n", xtest::ReadFile(LogPath("App")));
        EXPECT_EQ("a pupil's notes\n", xtest::ReadFile(victim));
        EXPECT_NE(0, access((home.Path() + "/gone.txt").c_str(), F_OK));
        if (pipe) {
            EXPECT_FALSE(pipe->Waited());
        }
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(home.Path() + "/data/QuennickLabs/Xelvar2")) {
        names.push_back(e.path().filename().string());
    }
    EXPECT_EQ((std::vector<std::string>{"App.log"}), names);  // no temporary file left
}

TEST_F(LogFileTest, WithoutALogFileMessagesReachTheRing)
{
    // a file where the folder should be: no log file can be made
    ASSERT_TRUE(xtest::MakeDirs(home.Path() + "/data/QuennickLabs"));
    xtest::WriteFile(home.Path() + "/data/QuennickLabs/Xelvar2", "in the way");
    xWin32LogHandler& handler = Install("App");
    EXPECT_STREQ("", handler.GetLogFilePath());
    x_printf("still here\n");
    const char* lines[1];
    ASSERT_EQ(1, handler.GetLineBuffer()->GetLines(lines, 1));
    EXPECT_STREQ("still here", lines[0]);
}

TEST_F(LogFileTest, ErrorWritesTheLogMinimisesAndShowsAnErrorBox)
{
    xEnv* hwnd = static_cast<xEnv*>(ks->New("xenv", "/sys/env/hwnd"));
    hwnd->SetI(4711);
    Install("Err App");
    xOsSetMessageBoxFunc(nullptr);  // the text box on standard error
    xOsSetMinimizeWindowFunc(ReportMinimize);
    X_EXPECT_FATAL(x_error("broken %d\n", 42), "minimised window 4711\n\\[Err App\\] Error: broken 42");
    xOsSetMinimizeWindowFunc(nullptr);
    // The dying child wrote the log file.
    EXPECT_EQ("broken 42\n", xtest::ReadFile(LogPath("Err App")));
}

TEST_F(LogFileTest, ErrorPathDoesNotRecurse)
{
    // A window value of the wrong type, and an assertion inside the error
    // path: the program still ends with the first text.
    xEnv* hwnd = static_cast<xEnv*>(ks->New("xenv", "/sys/env/hwnd"));
    hwnd->SetS("not a handle");
    Install("App");
    xOsSetMessageBoxFunc(nullptr);
    X_EXPECT_FATAL(x_assert(1 == 2), "\\[App\\] Error: \\*\\*\\* XELVAR ASSERTION \\*\\*\\*\nexpression: 1 == 2");
    EXPECT_NE(std::string::npos, xtest::ReadFile(LogPath("App")).find("expression: 1 == 2"));
}
