//------------------------------------------------------------------------------
//  EnvironmentManager
//------------------------------------------------------------------------------
#include "scholix/economy/environmentmanager.h"
#include "scholix/economy/gametime.h"
#include "kernel/xkernelserver.h"
#include <cmath>

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(EnvironmentManager, "xroot");

EnvironmentManager* EnvironmentManager::Singleton = 0;

EnvironmentManager::EnvironmentManager()
    : refGameTime("/game/game/time"), windDirection(0.0f, 0.0f, 1.0f), windAngle(0.0f), lastUpdateTime(0.0),
      lastDirectionChange(0.0), windDrift(1.0f), isOpen(false), firstUpdate(true), windRandom(1)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

EnvironmentManager::~EnvironmentManager()
{
    this->isOpen = false;
    Singleton = 0;
}

EnvironmentManager* EnvironmentManager::Instance()
{
    x_assert(0 != Singleton);
    return Singleton;
}

// Resets the wind to straight along +z with no angle, and resets its seed to 1. Every opened game
// therefore replays the same sequence of wind changes. The first Trigger after this only records
// the time.
void EnvironmentManager::Open()
{
    x_assert(!this->isOpen);
    this->light.SetResource("/resource/light", false);
    this->windDirection.Set(0.0f, 0.0f, 1.0f);
    this->windAngle = 0.0f;
    this->firstUpdate = true;
    this->windRandom = 1;
    GfxObject::SetWind(this->windDirection);
    this->isOpen = true;
}

void EnvironmentManager::Close()
{
    x_assert(this->isOpen);
    // On close, the shared wind returns to its default direction.
    GfxObject::SetWind(vector3(0.0f, 0.0f, 1.0f));
    this->isOpen = false;
}

void EnvironmentManager::Trigger()
{
    x_assert(this->IsOpen());
    const double t = this->refGameTime->GetSystemTime();
    // The first call only records the time. Without this, the first step would span all the time
    // since the clock started.
    if (this->firstUpdate) {
        this->lastUpdateTime = t;
        this->lastDirectionChange = t;
        this->windDrift = 1.0f;
        this->firstUpdate = false;
        return;
    }
    double dt = t - this->lastUpdateTime;
    // The floor is the float 1e-5 widened, as the drift was tuned with it.
    const double minDt = (double)0.00001f;
    // If time stands still or goes backwards, the wind still moves by the smallest step rather
    // than stopping or reversing.
    if (dt < minDt) dt = minDt;
    this->lastUpdateTime = t;

    // Past MaxWindAngle on either side, the drift turns back at once. Otherwise, after each
    // DirectionChangeInterval, a draw decides whether it changes.
    if (this->windAngle > MaxWindAngle) {
        this->windDrift = -1.0f;
        this->lastDirectionChange = t;
    } else if (this->windAngle < -MaxWindAngle) {
        this->windDrift = 1.0f;
        this->lastDirectionChange = t;
    } else if (t > this->lastDirectionChange + DirectionChangeInterval) {
        this->lastDirectionChange = t;
        // A draw of 0 or 1 sets the drift either way; 2 or 3 keeps the current drift. So a change
        // of direction has a chance of 1 in 4 each way.
        int r = this->WindRand() % 4;
        if (0 == r) this->windDrift = 1.0f;
        else if (1 == r) this->windDrift = -1.0f;
    }

    int n = this->WindRand() % 1000;
    // The step is n * dt * 0.034906585 * 0.001 * drift. For example, n = 500, dt = 0.1 and drift 1
    // move the angle by about 0.00175.
    this->windAngle = (float)(this->windAngle + n * (dt * 0.034906585) * 0.001 * this->windDrift);
    this->windDirection.Set(0.0f, 0.0f, 1.0f);
    // The direction is rebuilt from +z on every call, so rounding errors never pile up over many
    // rotations.
    this->windDirection.RotateAroundAxis(vector3(0.0f, 1.0f, 0.0f), this->windAngle);
}

int EnvironmentManager::WindRand()
{
    // The draws use this manager's own seed, windRandom, which Open resets to 1.
    return x_rand(this->windRandom);
}

double EnvironmentManager::LightTime(int month, int day)
{
    // Months count from 0 and a 28-day month is one unit. For example, month 3, day 14 gives 2 +
    // 14 / 28 = 2.5.
    return (month - 1) + day * (1.0 / 28.0);
}

void EnvironmentManager::Render()
{
    x_assert(this->IsOpen());
    GameTime* gt = this->refGameTime.Get();
    this->light.SetTime(LightTime(gt->GetMonth(), gt->GetDay()));
    // The game renders the environment before anything else.
    GfxObject::SetWind(this->windDirection);
    this->light.Render();
}
