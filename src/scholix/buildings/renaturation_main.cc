//------------------------------------------------------------------------------
//  Renaturation
//------------------------------------------------------------------------------
#include "scholix/economy/saturate.h"
#include "scholix/buildings/renaturation.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/buildings/structureregistry.h"
#include <cmath>

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(Renaturation, "xroot");

// The one instance: the constructor sets it and the destructor clears it, so a second Renaturation
// alive at the same time trips the constructor's assert.
Renaturation* Renaturation::Singleton = 0;

// Both counters start at 0 and the percentage base at 1000000; the consumer class counted by Init
// is looked up once here and must exist.
Renaturation::Renaturation()
    : numPointsInPool(0), numPointsInLevel(0), maxPoints(1000000), isOpen(false), isInit(false),
      renaConsumerClass(kernelServer->FindClass("renaconsumer"))
{
    x_assert(0 == Singleton);
    Singleton = this;
    x_assert(this->renaConsumerClass);
}

Renaturation::~Renaturation()
{
    x_assert(Singleton);
    Singleton = 0;
}

Renaturation* Renaturation::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void Renaturation::Open()
{
    x_assert(!this->isOpen);
    this->isOpen = true;
}

void Renaturation::Close()
{
    // Close drops both counters and the init flag, so the next Open and Init start a level from
    // nothing.
    x_assert(this->isOpen);
    this->numPointsInPool = 0;
    this->numPointsInLevel = 0;
    this->isInit = false;
    this->isOpen = false;
}

int Renaturation::Init()
{
    // Open must come first and Init may run only once per Open.
    x_assert(this->isOpen);
    x_assert(!this->isInit);
    StructureRegistry* registry = StructureRegistry::Instance();
    x_assert(registry);
    // Adds the consumed points of every building of the consumer class that the registry holds to
    // the level count as it stands, and returns how many buildings it visited.
    const int num = registry->CountBuildingsByClass(this->renaConsumerClass);
    for (int i = 0; i < num; i++) {
        ReNaConsumer* consumer = static_cast<ReNaConsumer*>(registry->GetBuildingByClass(this->renaConsumerClass, i));
        x_assert(consumer);
        this->numPointsInLevel = x_satadd(this->numPointsInLevel, consumer->GetNumConsumedPoints());
    }
    this->isInit = true;
    return num;
}

void Renaturation::AddPoints(int num)
{
    x_assert(num > 0);
    this->numPointsInPool = x_satadd(this->numPointsInPool, num);
}

void Renaturation::TakePoints(int num)
{
    // Moves points from the pool into the level; the assert keeps the pool from going below 0.
    x_assert(num > 0 && num <= this->numPointsInPool);
    this->numPointsInPool -= num;
    this->numPointsInLevel = x_satadd(this->numPointsInLevel, num);
}

void Renaturation::RemoveLevelPoints(int num)
{
    x_assert(num >= 0);
    // Asking for more than the level holds prints a note and empties the level instead of taking
    // it below 0.
    if (num > this->numPointsInLevel) {
        x_printf("Renaturation::RemoveLevelPoints(): %d points to remove, the level holds %d.\n", num,
                 this->numPointsInLevel);
        num = this->numPointsInLevel;
    }
    this->numPointsInLevel -= num;
}

void Renaturation::SetNumPointsInPool(int num)
{
    x_assert(num >= 0);
    this->numPointsInPool = num;
}

void Renaturation::SetMaxPoints(int maxPoints)
{
    x_assert(maxPoints > 0);
    this->maxPoints = maxPoints;
}

int Renaturation::GetPercentage() const
{
    // Rounds half up: 15000 of 1000000 gives 1.5, plus 0.5, floored to 2, and 14999 gives 1;
    // results outside 0..100 are clamped, so a level holding more than maxPoints reads 100.
    double percent = std::floor((double)this->numPointsInLevel / (double)this->maxPoints * 100.0 + 0.5);
    if (percent < 0.0) return 0;
    if (percent > 100.0) return 100;
    return (int)percent;
}
