//------------------------------------------------------------------------------
//  EventManager
//------------------------------------------------------------------------------
#include "scholix/eventmanager.h"
#include "kernel/xkernelserver.h"

// EventManager registers as a singleton class under "xroot" and defines no script commands.
X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(EventManager, "xroot");

EventManager* EventManager::Singleton = 0;

EventManager::EventManager() : events(16, 16)
{
    // Only one EventManager may exist at a time: Instance and the destructor both rely on
    // Singleton pointing at the live object.
    x_assert(0 == Singleton);
    Singleton = this;
}

EventManager::~EventManager()
{
    x_assert(Singleton);
    Singleton = 0;
}

EventManager* EventManager::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

// Gives direct access to the stored event; the index must lie in 0..Size()-1.
Event& EventManager::GetEvent(int i)
{
    x_assert(i >= 0 && i < this->events.Size());
    return this->events[i];
}

// Returns the first event whose name equals the given one, or null when none does; the search is
// linear in the number of events.
Event* EventManager::FindEvent(const xString& name)
{
    for (int i = 0; i < this->events.Size(); i++) {
        if (this->events[i].GetName() == name) return &this->events[i];
    }
    return 0;
}
