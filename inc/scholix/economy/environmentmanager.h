#ifndef SCHOLIX_ENVIRONMENTMANAGER_H
#define SCHOLIX_ENVIRONMENTMANAGER_H
//------------------------------------------------------------------------------
//  EnvironmentManager (class "environmentmanager", one instance): the
//  scene's light, whose animation runs once through a game year, and a
//  wind direction that drifts slowly and randomly to and fro around the
//  world's z axis (within about 50 degrees). Game objects hand the wind to
//  their shaders while they render, so the manager must be open then.
//
//  The drift draws from a generator of its own, started alike by every
//  open: drawing from the engine's generator made the game's chance draws
//  (fires, strikes) depend on how many frames were drawn, and a loaded
//  game, whose first frame draws nothing, drew other strikes and fires
//  than the game it was saved from. Nothing is saved; every open starts
//  the wind from (0, 0, 1).
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "gameutil/gfxobject.h"

class GameTime;

class EnvironmentManager : public xRoot {
public:
    // 50 degrees: beyond it the drift turns back.
    static constexpr float MaxWindAngle = 0.87266463f;
    // The drift may turn at most this often (seconds of game clock).
    static constexpr double DirectionChangeInterval = 30.0;

    EnvironmentManager();
    virtual ~EnvironmentManager();
    static EnvironmentManager* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    void Open();
    void Close();
    bool IsOpen() const { return this->isOpen; }

    // The wind update of a frame (the game's trigger while not paused).
    void Trigger();
    // Sets the light's time to the time of year and renders it.
    void Render();

    const vector3& GetWindDirection() const { return this->windDirection; }
    float GetWindAngle() const { return this->windAngle; }
    void SetWindAngle(float a) { this->windAngle = a; }
    float GetWindDrift() const { return this->windDrift; }
    GfxObject& GetLight() { return this->light; }

    // (month - 1) + day / 28: 0 at the start of the year, 12 at its end.
    static double LightTime(int month, int day);

private:
    static EnvironmentManager* Singleton;

    xAutoRef<GameTime> refGameTime;
    vector3 windDirection;
    GfxObject light;
    float windAngle;
    double lastUpdateTime;
    double lastDirectionChange;
    float windDrift;
    bool isOpen;
    bool firstUpdate;
    // The state of the wind's own generator (the engine's formula).
    uint32_t windRandom;
    int WindRand();
};

#endif
