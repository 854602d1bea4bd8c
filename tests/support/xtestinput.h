#ifndef X_TESTINPUT_H
#define X_TESTINPUT_H
//------------------------------------------------------------------------------
//  Mouse input as the window system gives it, for tests that drive the
//  input server directly.
//------------------------------------------------------------------------------
#include "input/xinputserver.h"

namespace xtest {

// Links a mouse event of the type (a move, a left press or a left release)
// at (x, y), screen fractions, into the input server for the next frame.
inline void LinkMouseEvent(int type, float x, float y)
{
    xInputServer* input = xInputServer::Instance();
    xInputEvent* e = input->NewEvent();
    e->deviceId = xInputEvent::Mouse;
    e->type = type;
    e->code = 0;
    e->relX = x;
    e->relY = y;
    input->LinkEvent(e);
}

}  // namespace xtest

#endif
