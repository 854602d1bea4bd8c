#ifndef TEST_XINPUTCLICK_H
#define TEST_XINPUTCLICK_H
//------------------------------------------------------------------------------
//  Clicks and keys for tests: the mouse button states are mapped as the
//  game's input script maps them, and a click or a key press is its down
//  and up posted into the frame's events, so that the next Trigger sees
//  both in that frame.
//------------------------------------------------------------------------------
#include "input/xinputserver.h"
#include <cstdio>
#include <cstring>
#include <initializer_list>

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

// The engine key code of one of the input server's key names, or -1.
inline int KeyCode(const char* name)
{
    for (int i = 0; i < xInputServer::NumKeyNames; i++) {
        const int code = i + xInputServer::FirstKeyCode;
        const char* n = xInputServer::GetKeyName(code);
        if (n && 0 == strcmp(n, name)) return code;
    }
    return -1;
}

inline void PostKey(xInputServer* input, int code)
{
    for (int type : {xInputEvent::KeyDown, xInputEvent::KeyUp}) {
        xInputEvent* e = input->NewEvent();
        e->deviceId = xInputEvent::Keyboard;
        e->type = type;
        e->code = code;
        input->LinkEvent(e);
    }
}

}  // namespace xtest

#endif
