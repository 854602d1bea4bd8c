//------------------------------------------------------------------------------
//  EventManager: the call the game makes every frame, first version;
//  the event processing replaces it.
//------------------------------------------------------------------------------
#include "scholix/eventmanager.h"

void EventManager::Trigger()
{
    this->gameCalls.trigger++;
}
