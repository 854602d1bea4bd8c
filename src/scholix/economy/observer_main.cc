//------------------------------------------------------------------------------
//  Observer
//------------------------------------------------------------------------------
#include "scholix/economy/observer.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(Observer, "xroot");

Observer* Observer::Singleton = 0;

// The client list starts empty and grows in steps of 16.
Observer::Observer() : isOpen(false), clients(0, 16)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

Observer::~Observer()
{
    if (this->IsOpen()) {
        this->Close();
    }
    x_assert(Singleton);
    Singleton = 0;
}

Observer* Observer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void Observer::Open()
{
    // Open and Close must alternate; notifications are only allowed while open.
    x_assert(!this->isOpen);
    this->isOpen = true;
}

void Observer::Close()
{
    x_assert(this->isOpen);
    this->isOpen = false;
    // Closing drops every client reference, so clients must register again after the next Open.
    this->clients.Clear();
}

void Observer::AddClient(ObserverClient* client)
{
    x_assert(client);
    // No duplicate check is made here; ObserverClient::Register keeps one entry per client by
    // asserting on a second registration.
    this->clients.Append(xRef<ObserverClient>(client));
}

void Observer::RemoveClient(ObserverClient* client)
{
    x_assert(client);
    // Only the first matching entry is removed; a client that is not in the list is ignored.
    for (int i = 0; i < this->clients.Size(); i++) {
        if (this->clients[i] == client) {
            this->clients.Erase(i);
            return;
        }
    }
}

// The count is taken first: clients must not register or unregister from
// inside a notification.
template <class NOTIFY> void Observer::ForEachClient(NOTIFY notify)
{
    x_assert(this->IsOpen());
    int num = this->clients.Size();
    for (int i = 0; i < num; i++) {
        notify(this->clients[i].Get());
    }
}

void Observer::NotifyNewDay(int day)
{
    // Each client receives the day number passed in, in registration order.
    this->ForEachClient([day](ObserverClient* c) { c->OnNewDay(day); });
}

void Observer::NotifyNewMonth(int month)
{
    this->ForEachClient([month](ObserverClient* c) { c->OnNewMonth(month); });
}

void Observer::NotifyNewYear()
{
    this->ForEachClient([](ObserverClient* c) { c->OnNewYear(); });
}
