#ifndef TEST_XINPUTCLICK_H
#define TEST_XINPUTCLICK_H
//------------------------------------------------------------------------------
//  Clicks for tests that read the mouse button states: the states are
//  mapped as the game's input script maps them, and a click is a window
//  mouse button's down and up posted into the frame's events, so that the
//  next Trigger sets "MouseButton<n>Down" for that frame.
//------------------------------------------------------------------------------
#include "input/xinputserver.h"
#include <cstdio>

namespace xtest {

inline void MapMouseButtonsDown(xInputServer* input)
{
    input->BeginMap();
    input->Map("mouse0:btn0.down", "MouseButton0Down");
    input->Map("mouse0:btn1.down", "MouseButton1Down");
    input->EndMap();
}

inline void PostClick(xInputServer* input, int button)
{
    for (int type : {xInputEvent::ButtonDown, xInputEvent::ButtonUp}) {
        xInputEvent* e = input->NewEvent();
        e->type = type;
        e->deviceId = xInputEvent::Mouse;
        e->code = button;
        input->LinkEvent(e);
    }
}

}  // namespace xtest

#endif
