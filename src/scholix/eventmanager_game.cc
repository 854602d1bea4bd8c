//------------------------------------------------------------------------------
//  EventManager: the calls the game makes, first versions. The task sets
//  and the event processing replace them as they come.
//------------------------------------------------------------------------------
#include "scholix/eventmanager.h"

bool EventManager::LoadTaskSets()
{
    this->gameCalls.loadTaskSets++;
    return true;
}

void EventManager::Trigger()
{
    this->gameCalls.trigger++;
}
