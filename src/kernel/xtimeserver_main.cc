/*
 * Keeps the program clock as an offset on the OS counter, where time is (counter minus
 * startCounter) divided by the counter frequency, frozen at stopCounter while stopped. A locked
 * step replaces real time with lockTime, which Trigger advances by lockDeltaT once per frame.
 * Frame time caches GetTime at each Trigger, so every reader in one frame sees the same value.
 * xProfiler measures spans on this clock and writes each span to an xenv under /sys/var/.
 */
#include "kernel/xtimeserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xenv.h"
#include "platform/os/xosclock.h"

X_IMPLEMENT_SINGLETON_CLASS(xTimeServer, "xroot");

xTimeServer* xTimeServer::Singleton = nullptr;

xTimeServer::xTimeServer()
    : stopped(false), frameTimeEnabled(false), frameTime(0.0), lockDeltaT(0.0), waitDeltaT(0.0),
      lockTime(0.0), startCounter(0), stopCounter(0)
{
    x_assert(0 == Singleton);
    Singleton = this;
    this->startCounter = xOsQueryCounter();
}

xTimeServer::~xTimeServer()
{
    x_assert(Singleton);
    Singleton = nullptr;
}

xTimeServer* xTimeServer::Instance()
{
    x_assert(0 != Singleton);
    return Singleton;
}

void xTimeServer::ResetTime()
{
    this->lockTime = 0.0;
    this->startCounter = xOsQueryCounter();
}

void xTimeServer::SetTime(double t)
{
    this->lockTime = t;
    if (this->frameTimeEnabled) {
        this->frameTime = t;
    }
    int64_t now = xOsQueryCounter();
    this->stopCounter = now;
    // Backdating startCounter makes GetTime return t. With a frequency of 1,000,000 and t of 2.5,
    // startCounter lands 2,500,000 ticks before now, and stopCounter = now makes a stopped clock
    // read t as well.
    this->startCounter = now - (int64_t)((double)xOsCounterFrequency() * t);
}

void xTimeServer::StopTime()
{
    if (this->stopped) {
        x_printf("Time already stopped!\n");
        return;
    }
    this->stopped = true;
    this->stopCounter = xOsQueryCounter();
}

void xTimeServer::StartTime()
{
    if (!this->stopped) {
        x_printf("Time already started!\n");
        return;
    }
    this->stopped = false;
    int64_t now = xOsQueryCounter();
    // Moving startCounter forward by the stopped span keeps time from jumping: stopped at 10 s for
    // 3 s, the clock resumes at 10 s.
    this->startCounter += now - this->stopCounter;
}

double xTimeServer::GetTime()
{
    if (this->lockDeltaT > 0.0) {
        return this->lockTime;
    }
    int64_t cur = this->stopped ? this->stopCounter : xOsQueryCounter();
    return (double)(cur - this->startCounter) / (double)xOsCounterFrequency();
}

void xTimeServer::LockDeltaT(double dt)
{
    x_assert(dt >= 0.0);
    if (dt > 0.0) {
        this->lockTime = this->GetTime();
        this->lockDeltaT = dt;
    } else {
        // Unlocking re-anchors the counter at the locked time, so the clock runs on from there
        // instead of jumping to the real elapsed time.
        this->SetTime(this->lockTime);
        this->lockDeltaT = 0.0;
    }
}

void xTimeServer::WaitDeltaT(double dt)
{
    x_assert(dt >= 0.0);
    this->waitDeltaT = dt;
}

void xTimeServer::EnableFrameTime()
{
    this->frameTimeEnabled = true;
    this->frameTime = this->GetTime();
}

void xTimeServer::DisableFrameTime()
{
    this->frameTimeEnabled = false;
}

double xTimeServer::GetFrameTime()
{
    return this->frameTimeEnabled ? this->frameTime : this->GetTime();
}

void xTimeServer::Trigger()
{
    // Locked time advances only while the clock runs, so StopTime also freezes a locked clock.
    if (this->lockDeltaT > 0.0 && !this->stopped) {
        this->lockTime += this->lockDeltaT;
    }
    if (this->waitDeltaT > 0.0) {
        xOsSleep(this->waitDeltaT);
    }
    if (this->frameTimeEnabled) {
        // Sampled after the sleep, so the frame time includes the wait.
        this->frameTime = this->GetTime();
    }
}

//------------------------------------------------------------------------------

xProfiler::xProfiler(const char* name) : startTime(0.0), isStarted(false)
{
    x_assert(name);
    xKernelServer* ks = xKernelServer::Instance();
    x_assert(ks);
    xString path("/sys/var/");
    path.Append(name);
    xEnv* env = static_cast<xEnv*>(ks->NewTyped("xenv", path.Get()));
    x_assert(env);
    this->refEnv = env;
}

void xProfiler::Start()
{
    x_assert(!this->isStarted);
    this->startTime = xTimeServer::Instance()->GetTime();
    this->isStarted = true;
}

void xProfiler::Stop()
{
    x_assert(this->isStarted);
    // Stop without a matching Start asserts. The span is written only while the xenv still exists.
    float dt = (float)(xTimeServer::Instance()->GetTime() - this->startTime);
    if (this->refEnv.isvalid()) {
        this->refEnv->SetF(dt);
    }
    this->isStarted = false;
}
