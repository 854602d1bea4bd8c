//------------------------------------------------------------------------------
//  xInputServer: the event list.
//------------------------------------------------------------------------------
#include "input/xinputserver.h"

xInputEvent* xInputServer::NewEvent()
{
    return new xInputEvent;
}

void xInputServer::LinkEvent(xInputEvent* e)
{
    x_assert(e);
    x_assert(!e->IsLinked());
    this->eventList.AddTail(e->GetNode());
}

void xInputServer::UnlinkEvent(xInputEvent* e)
{
    x_assert(e);
    x_assert(e->IsLinked());
    e->GetNode()->Remove();
}

void xInputServer::ReleaseEvent(xInputEvent* e)
{
    x_assert(e);
    if (e->IsLinked()) e->GetNode()->Remove();
    delete e;
}

xInputEvent* xInputServer::FirstEvent()
{
    return xInputEvent::FromNode(this->eventList.GetHead());
}

xInputEvent* xInputServer::NextEvent(xInputEvent* e)
{
    x_assert(e);
    return xInputEvent::FromNode(e->GetNode()->GetSucc());
}

void xInputServer::FlushEvents()
{
    xNode* n;
    while ((n = this->eventList.RemHead())) delete xInputEvent::FromNode(n);
    // Named button states last one frame.
    this->ClearButtons();
}
