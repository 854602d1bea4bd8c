//------------------------------------------------------------------------------
//  GameState
//------------------------------------------------------------------------------
#include "scholix/flow/gamestate.h"
#include "scholix/flow/game.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/archivemanager.h"
#include "scholix/buildings/statisticmanager.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS(GameState, "xroot");

GameState::GameState()
    : refGame("/game/game"), refGameMaster("/game/game/master"), refScore("/game/game/score"),
      refTime("/game/game/time"), refInfrastructure("/game/game/infrastructure"), refEventManager("/game/game/event"),
      refArchiveManager("/game/game/archive"), refTechTreeManager("/game/game/techtreemanager"),
      refStatisticManager("/game/game/statistic")
{
    xKernelServer* ks = xKernelServer::Instance();
    this->residenceClass = ks->FindClass("residence");
    x_assert(this->residenceClass != 0);
    this->buildingClass = ks->FindClass("building");
    x_assert(this->buildingClass != 0);
    this->marketClass = ks->FindClass("market");
    x_assert(this->marketClass != 0);
    this->renaConsumerClass = ks->FindClass("renaconsumer");
    x_assert(this->renaConsumerClass != 0);
}

GameState::~GameState()
{
}

xRoot* GameState::Resolve(xAutoRef<xRoot>& ref, const char* className)
{
    xRoot* o = ref.TryResolve();
    return (o && o->IsA(className)) ? o : nullptr;
}

Game* GameState::FindGame()
{
    return static_cast<Game*>(Resolve(this->refGame, "game"));
}

GameMaster* GameState::FindGameMaster()
{
    return static_cast<GameMaster*>(Resolve(this->refGameMaster, "gamemaster"));
}

GameScore* GameState::FindScore()
{
    return static_cast<GameScore*>(Resolve(this->refScore, "gamescore"));
}

GameTime* GameState::FindTime()
{
    return static_cast<GameTime*>(Resolve(this->refTime, "gametime"));
}

Infrastructure* GameState::FindInfrastructure()
{
    return static_cast<Infrastructure*>(Resolve(this->refInfrastructure, "infrastructure"));
}

TechTreeManager* GameState::FindTechTreeManager()
{
    return static_cast<TechTreeManager*>(Resolve(this->refTechTreeManager, "techtreemanager"));
}

EventManager* GameState::FindEventManager()
{
    return static_cast<EventManager*>(Resolve(this->refEventManager, "eventmanager"));
}

ArchiveManager* GameState::FindArchiveManager()
{
    return static_cast<ArchiveManager*>(Resolve(this->refArchiveManager, "archivemanager"));
}

StatisticManager* GameState::FindStatisticManager()
{
    return static_cast<StatisticManager*>(Resolve(this->refStatisticManager, "statisticmanager"));
}
