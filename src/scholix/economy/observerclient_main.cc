//------------------------------------------------------------------------------
//  ObserverClient
//------------------------------------------------------------------------------
#include "scholix/economy/observerclient.h"
#include "scholix/economy/observer.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(ObserverClient, "xroot");

ObserverClient::ObserverClient() : isRegistered(false)
{
}

ObserverClient::~ObserverClient()
{
    // A client must call Unregister before it is destroyed, so the observer's list holds no entry
    // for it.
    x_assert(!this->IsRegistered());
}

// Does nothing here; the same holds for the month and year handlers below.
void ObserverClient::OnNewDay(int)
{
}

void ObserverClient::OnNewMonth(int)
{
}

void ObserverClient::OnNewYear()
{
}

void ObserverClient::Register()
{
    x_assert(!this->isRegistered);
    // Needs an existing Observer; the flag is set only after the client has been added.
    Observer::Instance()->AddClient(this);
    this->isRegistered = true;
}

void ObserverClient::Unregister()
{
    x_assert(this->isRegistered);
    Observer::Instance()->RemoveClient(this);
    this->isRegistered = false;
}
