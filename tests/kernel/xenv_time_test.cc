/*
 * Checks xEnv values and the time server on a fresh kernel server per test. An xEnv takes its type
 * from its first Set and refuses other typed access after that. An object value reads as null once
 * its object is released. xWatched values with the same name share one env under /sys/var. The
 * single time server advances on Trigger and supports stop and start, a locked step of exact
 * increments, a wait step and a frame time that changes only on Trigger. xProfiler publishes its
 * measured span as a Float env.
 */
#include "kernelfixture.h"
#include "kernel/xenv.h"
#include "kernel/xtimeserver.h"
#include "platform/os/xosclock.h"
#include <cmath>

TEST_F(KernelTest, EnvTypeFixedByFirstSet)
{
    xEnv* e = static_cast<xEnv*>(ks->New("xenv", "/e"));
    EXPECT_EQ(xArg::Void, e->GetType());
    e->SetF(1.5f);
    EXPECT_EQ(xArg::Float, e->GetType());
    EXPECT_FLOAT_EQ(1.5f, e->GetF());
    // Once the type is Float, both SetI and GetI are fatal.
    X_EXPECT_FATAL(e->SetI(1), "\\(Void == this->type\\) \\|\\| \\(Int == this->type\\)");
    X_EXPECT_FATAL(e->GetI(), "Int == this->type");

    xEnv* s = static_cast<xEnv*>(ks->New("xenv", "/s"));
    s->SetS("one");
    // A second Set of the same type overwrites the value.
    s->SetS("two");
    EXPECT_STREQ("two", s->GetS());

    xEnv* v = static_cast<xEnv*>(ks->New("xenv", "/v"));
    v->SetF4(xFloat4{1, 2, 3, 4});
    EXPECT_FLOAT_EQ(3.0f, v->GetF4().z);
}

TEST_F(KernelTest, EnvObjectValueDoesNotDangle)
{
    xEnv* e = static_cast<xEnv*>(ks->New("xenv", "/e"));
    xRoot* target = ks->New("xroot", "/target");
    e->SetO(target);
    EXPECT_EQ(target, e->GetO());
    target->Release();
    // Releasing the target clears the stored pointer but keeps the Object type.
    EXPECT_EQ(nullptr, e->GetO());
    EXPECT_EQ(xArg::Object, e->GetType());
}

TEST_F(KernelTest, WatchedValuesShareOneEnv)
{
    xWatched w1("watched_str", xArg::String);
    // A new String watcher starts with "empty". A second watcher of the same name gets the same
    // env and its changed value.
    EXPECT_STREQ("empty", w1->GetS());
    w1->SetS("changed");
    xWatched w2("watched_str", xArg::String);
    EXPECT_EQ(w1.Get(), w2.Get());
    EXPECT_STREQ("changed", w2->GetS());
    xWatched wi("watched_int", xArg::Int);
    EXPECT_EQ(0, wi->GetI());
    xWatched wf4("watched_f4", xArg::Float4);
    EXPECT_FLOAT_EQ(0.0f, wf4->GetF4().w);
    EXPECT_TRUE(ks->Lookup("/sys/var/watched_int"));
}

TEST_F(KernelTest, TimePauseDoesNotCount)
{
    xTimeServer* t = xTimeServer::Instance();
    t->SetTime(5.0);
    t->StopTime();
    double stopped = t->GetTime();
    EXPECT_NEAR(5.0, stopped, 0.01);
    xOsSleep(0.05);
    // The 50 ms sleep while stopped is not added to the time.
    EXPECT_DOUBLE_EQ(stopped, t->GetTime());
    testing::internal::CaptureStdout();
    t->StopTime();
    // Stopping twice prints a notice instead of failing.
    EXPECT_EQ("Time already stopped!\n", testing::internal::GetCapturedStdout());
    t->StartTime();
    double after = t->GetTime();
    EXPECT_GE(after, stopped);
    // Starting resumes from the stopped value within the 40 ms margin.
    EXPECT_LT(after - stopped, 0.04);
    testing::internal::CaptureStdout();
    t->StartTime();
    EXPECT_EQ("Time already started!\n", testing::internal::GetCapturedStdout());

    // set while stopped: answers exactly that until started
    t->StopTime();
    // A time set while stopped is returned exactly until StartTime, even after a sleep.
    t->SetTime(10.0);
    xOsSleep(0.02);
    EXPECT_DOUBLE_EQ(10.0, t->GetTime());
    t->StartTime();
}

TEST_F(KernelTest, TimeLockStepAdvancesExactly)
{
    xTimeServer* t = xTimeServer::Instance();
    t->SetTime(2.0);
    t->LockDeltaT(0.04);
    double start = t->GetTime();
    for (int i = 0; i < 5; i++) t->Trigger();
    // Five triggers of 0.04 add exactly 0.2.
    EXPECT_NEAR(start + 0.2, t->GetTime(), 1e-12);
    // a new step while locked keeps the locked time
    t->LockDeltaT(0.5);
    // Changing the step keeps the time reached and does not jump.
    EXPECT_NEAR(start + 0.2, t->GetTime(), 1e-12);
    EXPECT_DOUBLE_EQ(0.5, t->GetLockDeltaT());
    // stopped and locked: triggers do not advance
    t->StopTime();
    t->Trigger();
    EXPECT_NEAR(start + 0.2, t->GetTime(), 1e-12);
    t->StartTime();
    // unlocking continues from the locked time
    t->LockDeltaT(0.0);
    // Unlocking hands over to the real clock, hence the looser tolerance.
    EXPECT_NEAR(start + 0.2, t->GetTime(), 0.01);
    X_EXPECT_FATAL(t->LockDeltaT(-1.0), "dt >= 0.0");
    X_EXPECT_FATAL(t->WaitDeltaT(-1.0), "dt >= 0.0");
}

TEST_F(KernelTest, TimeWaitStepAndFrameTime)
{
    xTimeServer* t = xTimeServer::Instance();
    t->WaitDeltaT(0.05);
    double before = t->GetTime();
    t->Trigger();
    // With a wait step set, Trigger returns only after about 0.05 s has passed.
    EXPECT_GE(t->GetTime() - before, 0.049);
    t->WaitDeltaT(0.0);

    t->EnableFrameTime();
    double f1 = t->GetFrameTime();
    xOsSleep(0.01);
    // The frame time stays the same between triggers, whatever real time passes.
    EXPECT_DOUBLE_EQ(f1, t->GetFrameTime());
    t->Trigger();
    EXPECT_GT(t->GetFrameTime(), f1);
    t->DisableFrameTime();
    // Through New a second server is fatal; NewNoFail returns null instead.
    X_EXPECT_FATAL(ks->New("xtimeserver", "/second"), "only one .xtimeserver. may exist");
    EXPECT_EQ(nullptr, ks->NewNoFail("xtimeserver", "/second"));
    // the class itself still insists
    X_EXPECT_FATAL(new xTimeServer, "0 == Singleton");
}

TEST_F(KernelTest, ProfilerPublishesFloat)
{
    xProfiler prof("profTest");
    X_EXPECT_FATAL(prof.Stop(), "this->isStarted");
    prof.Start();
    X_EXPECT_FATAL(prof.Start(), "!this->isStarted");
    xOsSleep(0.01);
    prof.Stop();
    xEnv* env = static_cast<xEnv*>(ks->Lookup("/sys/var/profTest"));
    ASSERT_TRUE(env);
    EXPECT_EQ(xArg::Float, env->GetType());
    // After a 10 ms sleep the published value is at least 0.009.
    EXPECT_GE(env->GetF(), 0.009f);
}
