//------------------------------------------------------------------------------
//  xKovalPageHandler
//------------------------------------------------------------------------------
#include "koval/xkovalpagehandler.h"
#include "kernel/xroot.h"

xKovalPageHandler::xKovalPageHandler() : linkedObject(0), attached(false)
{
}

xKovalPageHandler::~xKovalPageHandler()
{
    // The server would call a destroyed handler when the next page closes.
    x_assert(!this->attached);
    this->linkedObject = 0;
    this->target.Invalidate();
}

void xKovalPageHandler::OnPageResult0()
{
}

void xKovalPageHandler::OnPageResult1()
{
}

void xKovalPageHandler::OnPageResult2()
{
}

void xKovalPageHandler::OnPageResult3()
{
}
