//------------------------------------------------------------------------------
//  One instance per user: the lock, the "raise" message of a second start,
//  a crashed instance's leftovers.
//------------------------------------------------------------------------------
#include "platform/os/xosinstance.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>

TEST(OsInstanceTest, SecondStartRaisesTheFirst)
{
    xtest::TempUserHome home;
    xtest::ScopedEnv runtime("XDG_RUNTIME_DIR", home.Path().c_str());
    std::string why;
    xOsInstance first;
    ASSERT_EQ(xOsInstanceResult::First, first.Acquire("game", why)) << why;
    EXPECT_EQ(home.Path() + "/game.lock", first.GetLockPath());
    EXPECT_FALSE(first.PollRaise());
    {
        xOsInstance second;
        EXPECT_EQ(xOsInstanceResult::Other, second.Acquire("game", why));
        EXPECT_FALSE(second.PollRaise());
    }
    EXPECT_TRUE(first.PollRaise());
    EXPECT_FALSE(first.PollRaise());

    // Another name is another program.
    xOsInstance other;
    EXPECT_EQ(xOsInstanceResult::First, other.Acquire("tool", why));

    // Once the first is gone (its socket file left behind, as after a
    // crash) the next start is the one instance and hears raises.
    first.Release();
    xtest::WriteFile(home.Path() + "/game.sock", "stale");
    xOsInstance next;
    ASSERT_EQ(xOsInstanceResult::First, next.Acquire("game", why)) << why;
    xOsInstance later;
    EXPECT_EQ(xOsInstanceResult::Other, later.Acquire("game", why));
    EXPECT_TRUE(next.PollRaise());
}

TEST(OsInstanceTest, FallsBackToTheDataFolderAndRefusesBadNames)
{
    xtest::TempUserHome home;
    xtest::ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    std::string why;
    xOsInstance a;
    ASSERT_EQ(xOsInstanceResult::First, a.Acquire("game", why)) << why;
    EXPECT_EQ(home.Path() + "/.local/share/game.lock", a.GetLockPath());
    for (const char* bad : {"", "../game", "a/b"}) {
        xOsInstance b;
        EXPECT_EQ(xOsInstanceResult::Failed, b.Acquire(bad, why)) << bad;
    }
}
