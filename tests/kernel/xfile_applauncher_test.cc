//------------------------------------------------------------------------------
//  The application launcher: what it starts, with which arguments, and what
//  it refuses. Nothing is really started: a recorder stands in.
//------------------------------------------------------------------------------
#include "kernelfixture.h"
#include "kernel/xapplauncher.h"
#include "kernel/xfileserver2.h"
#include "platform/os/xosprocess.h"
#include <string>
#include <vector>

namespace {
// spawned keeps one argument vector per spawn; spawnDirs keeps the working directory, with "" when
// none is given.
std::vector<std::vector<std::string>> spawned;
std::vector<std::string> spawnDirs;

bool RecordSpawn(const std::vector<std::string>& argv, const char* workDir)
{
    spawned.push_back(argv);
    spawnDirs.push_back(workDir ? workDir : "");
    // Returning true makes every launch count as started without running anything.
    return true;
}
}

class AppLauncherTest : public KernelTest {
protected:
    // Clears the records and installs RecordSpawn, keeping the previous spawn function for
    // TearDown.
    void SetUp() override
    {
        KernelTest::SetUp();
        spawned.clear();
        spawnDirs.clear();
        prev = xOsSetSpawnFunc(RecordSpawn);
    }
    void TearDown() override
    {
        // Restores the spawn function before the base fixture deletes the kernel server.
        xOsSetSpawnFunc(prev);
        KernelTest::TearDown();
    }
    xOsSpawnFunc prev = nullptr;
};

TEST_F(AppLauncherTest, OpensHttpUrlsWithTheDesktopOpener)
{
    const char* urls[] = {"https://example.com/register?a=1&b=2", "http://localhost:8080/x", "HTTPS://Example.com"};
    for (const char* u : urls) {
        xAppLauncher launcher(ks);
        launcher.SetUrl(u);
        // the URL wins over a program
        launcher.SetExecutable("/bin/true");
        EXPECT_TRUE(launcher.Launch()) << u;
    }
    ASSERT_EQ(3u, spawned.size());
    for (int i = 0; i < 3; i++) {
        // The URL is passed unchanged as the second argument to xdg-open, and no working directory
        // is given.
        EXPECT_EQ((std::vector<std::string>{"xdg-open", urls[i]}), spawned[i]);
        EXPECT_EQ("", spawnDirs[i]);
    }
}

TEST_F(AppLauncherTest, RefusesEverythingButHttpUrls)
{
    // Inputs refused: other schemes, an empty host, a space, a newline, a leading '-' and a
    // missing scheme. Each refusal prints "refusing" and spawns nothing.
    const char* urls[] = {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "http://",
                          "http://a b", "https://x\n--y", "-https://x", "www.example.com"};
    for (const char* u : urls) {
        xAppLauncher launcher(ks);
        launcher.SetUrl(u);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(launcher.Launch()) << u;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find("refusing")) << out;
    }
    xAppLauncher nothing(ks);
    // A launcher with neither a URL nor a program set fails.
    EXPECT_FALSE(nothing.Launch());
    EXPECT_TRUE(spawned.empty());
}

TEST_F(AppLauncherTest, StartsAProgramWithAnArgumentVector)
{
    xFileServer2* fs = ks->GetFileServer();
    fs->SetAssign("tools", "/opt/game/tools");
    fs->SetAssign("work", "/var/tmp/work/");
    xAppLauncher launcher(ks);
    launcher.SetExecutable("tools:builder");
    launcher.SetArguments("-o \"my file.xpk\" ; rm -rf x");
    launcher.SetWorkingDirectory("work:");
    EXPECT_TRUE(launcher.Launch());
    ASSERT_EQ(1u, spawned.size());
    // The "tools:" assign is expanded. Double quotes group words, and ';' is passed as a plain
    // argument because no shell runs.
    EXPECT_EQ((std::vector<std::string>{"/opt/game/tools/builder", "-o", "my file.xpk", ";", "rm", "-rf", "x"}),
              spawned[0]);
    // The trailing slash of the "work:" assign is dropped.
    EXPECT_EQ("/var/tmp/work", spawnDirs[0]);

    xAppLauncher unresolved(ks);
    unresolved.SetExecutable("nosuch:prog");
    testing::internal::CaptureStdout();
    // An unknown assign fails the launch; the printed notice is discarded and no spawn is
    // recorded.
    EXPECT_FALSE(unresolved.Launch());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(1u, spawned.size());
}
