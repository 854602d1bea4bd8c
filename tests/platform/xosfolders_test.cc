/*
 * Checks folder lookup and directory creation against a temporary home: the XDG defaults under
 * home, an absolute XDG override, a relative one that is ignored, TMPDIR for Temp, and nested
 * creation that repeats cleanly but stops at a file.
 */
#include "platform/os/xosfolders.h"
#include "support/xtestsupport.h"
#include <cstdlib>
#include <sys/stat.h>

TEST(OsFolders, XdgDefaultsAndOverrides)
{
    xtest::TempUserHome home;
    std::string p;
    ASSERT_TRUE(xOsGetFolder(xOsFolder::LocalAppData, p));
    EXPECT_EQ(home.Path() + "/.local/share", p);
    ASSERT_TRUE(xOsGetFolder(xOsFolder::Documents, p));
    EXPECT_EQ(home.Path() + "/Documents", p);
    ASSERT_TRUE(xOsGetFolder(xOsFolder::Config, p));
    EXPECT_EQ(home.Path() + "/.config", p);

    // The trailing slash is expected to be dropped, and with the third argument true the folder
    // must exist afterwards, as the stat below checks.
    setenv("XDG_DATA_HOME", (home.Path() + "/data/").c_str(), 1);
    ASSERT_TRUE(xOsGetFolder(xOsFolder::LocalAppData, p, true));
    EXPECT_EQ(home.Path() + "/data", p);
    struct stat st;
    EXPECT_EQ(0, stat(p.c_str(), &st));

    // A relative XDG value is ignored.
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    ASSERT_TRUE(xOsGetFolder(xOsFolder::Config, p));
    EXPECT_EQ(home.Path() + "/.config", p);

    setenv("TMPDIR", "/var/tmp", 1);
    ASSERT_TRUE(xOsGetFolder(xOsFolder::Temp, p));
    EXPECT_EQ("/var/tmp", p);
}

TEST(OsFolders, MakeDirs)
{
    xtest::TempDir dir;
    EXPECT_TRUE(xOsMakeDirs(dir.File("a/b/c")));
    // A second call on a folder that already exists must still succeed.
    EXPECT_TRUE(xOsMakeDirs(dir.File("a/b/c")));
    xtest::WriteFile(dir.File("f"), "x");
    // Fails because "f" is a regular file, so nothing can be made beneath it.
    EXPECT_FALSE(xOsMakeDirs(dir.File("f/sub")));
}
