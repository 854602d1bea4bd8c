#ifndef SCHOLIX_OBSERVERCLIENT_H
#define SCHOLIX_OBSERVERCLIENT_H
//------------------------------------------------------------------------------
//  ObserverClient (class "observerclient"): the base of the game managers
//  that act on calendar boundaries. A client registers with the observer
//  and must unregister before it dies.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"

class ObserverClient : public xRoot {
public:
    ObserverClient();
    virtual ~ObserverClient();

    virtual void OnNewDay(int day);
    virtual void OnNewMonth(int month);
    virtual void OnNewYear();

    void Register();
    void Unregister();
    bool IsRegistered() const { return this->isRegistered; }

private:
    bool isRegistered;
};

#endif
