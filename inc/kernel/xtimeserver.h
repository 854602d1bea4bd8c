#ifndef X_TIMESERVER_H
#define X_TIMESERVER_H
//------------------------------------------------------------------------------
//  xTimeServer (at "/sys/servers/time"): seconds since the start, from the
//  high-resolution counter. Pauses do not count; the clock can be set,
//  locked to fixed steps per trigger, slowed by a wait per trigger, and
//  sampled once per frame.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include <cstdint>

class xEnv;

class xTimeServer : public xRoot {
public:
    xTimeServer();
    virtual ~xTimeServer();
    static xTimeServer* Instance();

    void ResetTime();
    void SetTime(double t);
    void StopTime();
    void StartTime();
    double GetTime();
    void LockDeltaT(double dt);
    void WaitDeltaT(double dt);
    double GetLockDeltaT() const { return this->lockDeltaT; }
    double GetWaitDeltaT() const { return this->waitDeltaT; }
    void EnableFrameTime();
    void DisableFrameTime();
    double GetFrameTime();
    void Trigger();
    bool IsStopped() const { return this->stopped; }

private:
    static xTimeServer* Singleton;

    bool stopped;
    bool frameTimeEnabled;
    double frameTime;
    double lockDeltaT;
    double waitDeltaT;
    double lockTime;
    int64_t startCounter;
    int64_t stopCounter;
};

// xProfiler: measures the time between Start and Stop and publishes it as a
// float in the environment object "/sys/var/<name>".
class xProfiler {
public:
    xProfiler(const char* name);
    void Start();
    void Stop();
    bool IsStarted() const { return this->isStarted; }

private:
    xRef<xEnv> refEnv;
    double startTime;
    bool isStarted;
};

#endif
