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
#include <string>
#include <sys/stat.h>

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
