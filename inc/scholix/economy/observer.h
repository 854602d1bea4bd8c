#ifndef SCHOLIX_OBSERVER_H
#define SCHOLIX_OBSERVER_H
//------------------------------------------------------------------------------
//  Observer (class "observer", one instance): hands the calendar's new-day,
//  new-month and new-year announcements to the registered clients, in
//  registration order. The game opens it before any client registers and
//  closes it after all have gone.
//
//  The client count is taken when a pass starts: clients must not register
//  or unregister from inside their notifications.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xarray.h"
#include "scholix/economy/observerclient.h"

class Observer : public xRoot {
public:
    Observer();
    virtual ~Observer();
    static Observer* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    void Open();
    // Releases every client reference.
    void Close();
    bool IsOpen() const { return this->isOpen; }

    void AddClient(ObserverClient* client);
    // Removes the first reference to the client; the order of the others
    // is kept. Nothing happens for a client that is not in the list.
    void RemoveClient(ObserverClient* client);
    int GetNumClients() const { return this->clients.Size(); }
    // The clients hear the calendar in this order.
    ObserverClient* GetClient(int i) const { return this->clients[i].get_unsafe(); }

    void NotifyNewDay(int day);
    void NotifyNewMonth(int month);
    void NotifyNewYear();

private:
    static Observer* Singleton;

    template <class NOTIFY> void ForEachClient(NOTIFY notify);

    bool isOpen;
    xArray<xRef<ObserverClient>> clients;
};

#endif
