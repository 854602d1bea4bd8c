#ifndef X_RAWINPUTSINK_H
#define X_RAWINPUTSINK_H
//------------------------------------------------------------------------------
//  xRawInputSink: takes the raw device input that the window's event queue
//  delivers beside its positioned mouse and key events (motion deltas, the
//  wheel, joystick axes, hats and buttons, the focus). The window handler
//  hands it to the input server at "/sys/servers/input" when that server
//  is one; the window side needs to know no more of the back end.
//------------------------------------------------------------------------------

class xRawInputSink {
public:
    virtual ~xRawInputSink() {}
    // dx, dy: accelerated pixels since the last motion.
    virtual void OnRawMouseMotion(int dx, int dy) = 0;
    // notches: positive away from the user.
    virtual void OnRawMouseWheel(int notches) = 0;
    // button: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
    virtual void OnRawMouseButton(int button, bool down) = 0;
    // joystick: the platform's instance id; value in -32768..32767.
    virtual void OnRawJoyAxis(int joystick, int axis, int value) = 0;
    virtual void OnRawJoyButton(int joystick, int button, bool down) = 0;
    // value: hundredths of degrees clockwise from north, -1 centred.
    virtual void OnRawJoyHat(int joystick, int hat, int value) = 0;
    virtual void OnRawFocus(bool focused) = 0;
};

#endif
