#ifndef TEST_XGUIDRIVER_H
#define TEST_XGUIDRIVER_H
//------------------------------------------------------------------------------
//  xGuiTestDriver (class "xguitestdriver", at "/sys/test/guidriver"): runs
//  GUI frames for test scripts, with a locked clock and input injected into
//  the input server. Not part of the game.
//
//  Setup makes the input server and the GUI server at "/sys/servers/gui"
//  (root path "/gui"): headless, or with the graphics server and a display
//  of the given size drawing the render path "data:shaders/dx7_renderpath.xml"
//  (whose GUI pass draws the GUI). The time server is stopped; each frame
//  moves it and the GUI clock on by 0.01 s.
//
//  The Tcl procedures of Prelude() call its commands:
//    xguiopen                    the GUI server's Open
//    xframe ?n?                  n frames (1): time, input, GUI time, the
//                                GUI's Trigger, and with a display a render
//                                and present
//    xmouse X Y                  a mouse move to X, Y (0..1) in the next frame
//    xbutton left|right down|up  a mouse button in the next frame
//    xkey NAME down|up           a key of the input server's names
//    xchar TEXT                  typed characters
//    xcentre PATH                a widget's screen centre, "x y" (a path
//                                without "/" is taken below the GUI root)
//    xevents                     the GUI events since the last call, a list of
//                                "Name path"
//    xpixel X Y                  with a display: "r g b" (0..255) of the
//                                presented image, row 0 at the top
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include <memory>
#include <string>
#include <vector>

class xKernelServer;
class xMRTSceneServer;

class xGuiTestDriver : public xGuiWidget {
public:
    xGuiTestDriver();
    ~xGuiTestDriver() override;

    // Registers the class; then Setup with width 0 for a headless GUI.
    static void AddClass(xKernelServer* ks);
    static xGuiTestDriver* Setup(xKernelServer* ks, int width, int height);
    void Shutdown();
    // The Tcl procedures of the commands above.
    static const char* Prelude();
    static const char* EventName(int type);

    void OnEvent(const xGuiEvent& event) override;
    bool Open();
    void Frame(int n);
    void Mouse(float x, float y);
    bool Button(const char* which, const char* state);
    bool Key(const char* name, const char* state);
    void Chars(const char* text);
    bool Centre(const char* path, std::string& out);
    std::string TakeEvents();
    bool Pixel(int x, int y, std::string& out);
    bool HasDisplay() const { return this->scene != nullptr; }
    // Hands the input queued by xmouse, xbutton, xkey and xchar to the
    // input server for the coming frame (a program running frames of its
    // own calls it before each).
    void LinkPending();

private:
    struct Pending {
        int device, type, code;
        float x, y;
    };
    std::vector<Pending> pending;
    std::vector<std::string> events;
    xMRTSceneServer* scene = nullptr;
    vector2 mouse;
    double time;
};

#endif
