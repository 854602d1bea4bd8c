#ifndef X_INPUTEVENT_H
#define X_INPUTEVENT_H
//------------------------------------------------------------------------------
//  xInputEvent: one raw input event of a frame, a node of the input
//  server's event list. A new event is all zero.
//------------------------------------------------------------------------------
#include "util/xnode.h"

class xInputEvent {
public:
    enum Type {
        KeyDown = 1,
        KeyUp = 2,
        Char = 3,
        MouseMove = 4,
        AxisMove = 5,
        ButtonDown = 6,
        ButtonUp = 7,
    };
    enum Flags {
        Consumed = (1 << 0),
    };
    enum DeviceClass {
        Keyboard = 0x10000,
        Mouse = 0x20000,
        Joystick = 0x40000,
        JoyMouse = 0x80000,
        PadMouse = 0x100000,
        RelMouse = 0x200000,
    };

    xInputEvent() : node(this) {}
    ~xInputEvent()
    {
        if (this->node.IsLinked()) this->node.Remove();
    }

    bool IsLinked() const { return this->node.IsLinked(); }
    xNode* GetNode() { return &this->node; }
    static xInputEvent* FromNode(xNode* n) { return n ? static_cast<xInputEvent*>(n->GetPtr()) : nullptr; }

    xNode node;
    int type = 0;
    int flags = 0;
    int deviceId = 0;
    // Key code (types 1, 2), character byte (3), half-axis (5), button (6, 7).
    int code = 0;
    float axisValue = 0.0f;
    // Window mouse position in display pixels, and divided by the display
    // size (0..1).
    int absX = 0;
    int absY = 0;
    float relX = 0.0f;
    float relY = 0.0f;

private:
    xInputEvent(const xInputEvent&) = delete;
    xInputEvent& operator=(const xInputEvent&) = delete;
};

#endif
