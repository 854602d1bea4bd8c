#ifndef SCHOLIX_RENATURATION_H
#define SCHOLIX_RENATURATION_H
//------------------------------------------------------------------------------
//  Renaturation (class "renaturation", one instance, the game's child
//  "renaturation"): the renaturation points of a game. Markets collect
//  points into the pool; upgrades of renaturation areas move them from the
//  pool into the level; wrecking an area takes its points out of the
//  level. The level's share in the maximum is the renaturation
//  percentage, which thins the contamination clouds and unlocks
//  technologies.
//
//  It saves nothing itself: the game state stores the pool, the maximum
//  and every area's points, and Init counts the level points again.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"

class xClass;

class Renaturation : public xRoot {
public:
    Renaturation();
    virtual ~Renaturation();
    static Renaturation* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    void Open();
    // Empties both counts.
    void Close();
    bool IsOpen() const { return this->isOpen; }
    // Adds the points of every registered renaturation area to the level;
    // returns the number of areas.
    int Init();
    bool IsInit() const { return this->isInit; }

    void AddPoints(int num);
    // From the pool into the level.
    void TakePoints(int num);
    // A wrecked area's points leave the level. Never below 0: areas placed
    // with points of their own never added them, so a shortfall is logged
    // and the level stops at 0.
    void RemoveLevelPoints(int num);
    void SetNumPointsInPool(int num);
    void SetMaxPoints(int num);

    int GetNumPointsInPool() const { return this->numPointsInPool; }
    int GetNumPointsInLevel() const { return this->numPointsInLevel; }
    int GetMaxPoints() const { return this->maxPoints; }
    // Level points in the maximum, 0..100, rounded half up.
    int GetPercentage() const;

private:
    static Renaturation* Singleton;

    int numPointsInPool;
    int numPointsInLevel;
    int maxPoints;
    bool isOpen;
    bool isInit;
    xClass* renaConsumerClass;
};

#endif
