#ifndef X_TESTGUI_H
#define X_TESTGUI_H
//------------------------------------------------------------------------------
//  The GUI server as the tests set it up: "xguiserver" at
//  "/sys/servers/gui", opened, with a root window below "/res/gui", and
//  what a test asks for on top: a display size, a skin of white brushes
//  and colours (or the shipped skins of data/scripts/gui.tcl), a stopped
//  clock, packages, an event listener. Closing releases the GUI server,
//  then "/res".
//
//  A test skin measures round figures: with a 1000 x 1000 display a brush
//  of n pixels is made n + 0.5 wide, so that it is n / 1000 of the screen.
//------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguiwindow.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "mathlib/vector.h"
#include "mathlib/vector2.h"
#include <string>
#include <utility>
#include <vector>

class xTclServer;

namespace xtest {

// A white brush of the test skin, w x h pixels.
struct GuiBrush {
    std::string name;
    float w, h;
};

// What differs between the tests' GUIs. By default: the server's own
// display size, an "xguiwindow" root window named "root", no skin, the
// clock running.
struct GuiSetup {
    GuiSetup& Display(float w, float h)
    {
        display = vector2(w, h);
        hasDisplay = true;
        return *this;
    }
    // The root window's name; nullptr makes none.
    GuiSetup& Root(const char* name)
    {
        root = name;
        return *this;
    }
    // A skin "test" with the brushes, the current skin.
    GuiSetup& Brushes(std::vector<GuiBrush> b)
    {
        brushes = std::move(b);
        testSkin = true;
        return *this;
    }
    GuiSetup& Border(const vector4& b)
    {
        border = b;
        hasBorder = true;
        testSkin = true;
        return *this;
    }
    GuiSetup& Color(xGuiSkin::Color which, const vector4& c)
    {
        colors.emplace_back(which, c);
        testSkin = true;
        return *this;
    }
    // Where the GUI's windows live (the server's default is "/res/gui").
    GuiSetup& RootPath(const char* path)
    {
        rootPath = path;
        return *this;
    }
    // The skins, fonts and root windows of the shipped data/scripts/gui.tcl
    // ("home:" names the repository), run by a Tcl server at
    // "/sys/servers/script" that closing releases; the GUI's root is "/gui".
    // It makes no root window of its own: a Root() after it names one of
    // the script's.
    GuiSetup& Shipped()
    {
        shipped = true;
        rootPath = "/gui";
        root = nullptr;
        return *this;
    }
    // The time server stopped at t.
    GuiSetup& Clock(double t)
    {
        clock = t;
        stopClock = true;
        return *this;
    }
    // A class package added before the server is made (the GUI's own is
    // always added).
    GuiSetup& Package(void (*add)(xKernelServer*))
    {
        packages.push_back(add);
        return *this;
    }

    vector2 display;
    bool hasDisplay = false;
    const char* root = "root";
    const char* rootPath = nullptr;
    std::vector<GuiBrush> brushes;
    vector4 border;
    bool hasBorder = false;
    std::vector<std::pair<xGuiSkin::Color, vector4>> colors;
    bool testSkin = false;
    bool shipped = false;
    double clock = 0.0;
    bool stopClock = false;
    std::vector<void (*)(xKernelServer*)> packages;
};

// One test's GUI. Open fails the test (fatally) where a step fails; Close
// may come twice, and the destructor closes what is still open.
class TestGui {
public:
    TestGui() = default;
    TestGui(const TestGui&) = delete;
    TestGui& operator=(const TestGui&) = delete;
    ~TestGui() { Close(); }

    void Open(xKernelServer* ks, const GuiSetup& setup = GuiSetup());
    // Releases the GUI server (unless `gui` was cleared: the test released
    // it itself), then "/res", then the Tcl server of a shipped GUI.
    void Close();
    // A widget of the class at the path, registered as the GUI's event
    // listener.
    xGuiWidget* Listen(const char* cls, const char* path);

    xKernelServer* ks = nullptr;
    xGuiServer* gui = nullptr;
    xGuiWindow* root = nullptr;
    xGuiSkin* skin = nullptr;
    xTclServer* tcl = nullptr;
};

// A test fixture over Base (a fixture with a kernel server `ks`) with the
// GUI's pointers as members. The fixture's SetUp calls OpenGui (in
// ASSERT_NO_FATAL_FAILURE when more follows); TearDown closes the GUI
// before Base's.
template <class Base> class WithGui : public Base {
protected:
    void OpenGui(const GuiSetup& setup = GuiSetup())
    {
        ASSERT_NO_FATAL_FAILURE(ui.Open(this->ks, setup));
        gui = ui.gui;
        root = ui.root;
        skin = ui.skin;
    }
    // A test that released the GUI server itself clears `gui`.
    void CloseGui()
    {
        ui.gui = gui;
        ui.Close();
        gui = nullptr;
        root = nullptr;
        skin = nullptr;
    }
    void TearDown() override
    {
        CloseGui();
        Base::TearDown();
    }
    template <class T> T* Listen(const char* cls, const char* path) { return static_cast<T*>(ui.Listen(cls, path)); }

    TestGui ui;
    xGuiServer* gui = nullptr;
    xGuiWindow* root = nullptr;
    xGuiSkin* skin = nullptr;
};

} // namespace xtest

#endif
