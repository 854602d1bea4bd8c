//------------------------------------------------------------------------------
//  Observer
//------------------------------------------------------------------------------
#include "scholix/observer.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(Observer, "xroot");

Observer* Observer::Singleton = 0;

// The client list starts empty and isOpen stays false until Open.
Observer::Observer() : isOpen(false), clients(0, 16)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

Observer::~Observer()
{
    // Closing first empties the client list before the Singleton slot is released.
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
    x_assert(!this->isOpen);
    this->isOpen = true;
}

void Observer::Close()
{
    x_assert(this->isOpen);
    this->isOpen = false;
    // Close drops every client reference, so clients must be added again after a reopen.
    this->clients.Clear();
}

void Observer::AddClient(ObserverClient* client)
{
    x_assert(client);
    // There is no duplicate check: a client added twice is notified twice and needs two removals.
    this->clients.Append(xRef<ObserverClient>(client));
}

void Observer::RemoveClient(ObserverClient* client)
{
    x_assert(client);
    // Only the first matching reference is erased; an unknown client is ignored.
    for (int i = 0; i < this->clients.Size(); i++) {
        if (this->clients[i] == client) {
            this->clients.Erase(i);
            return;
        }
    }
}

void Observer::NotifyNewDay(int day)
{
    x_assert(this->IsOpen());
    // The count is read once before the loop, so clients appended during a notification are not
    // called in this round.
    int num = this->clients.Size();
    for (int i = 0; i < num; i++) {
        this->clients[i]->OnNewDay(day);
    }
}

void Observer::NotifyNewMonth(int month)
{
    x_assert(this->IsOpen());
    int num = this->clients.Size();
    for (int i = 0; i < num; i++) {
        this->clients[i]->OnNewMonth(month);
    }
}

void Observer::NotifyNewYear()
{
    x_assert(this->IsOpen());
    int num = this->clients.Size();
    for (int i = 0; i < num; i++) {
        this->clients[i]->OnNewYear();
    }
}
