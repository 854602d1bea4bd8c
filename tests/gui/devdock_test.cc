//------------------------------------------------------------------------------
//  The developer tool bar, the console window and the text window on the
//  offscreen device with the shipped GUI, driven by injected mouse and
//  keyboard input. Screenshots land in the screenshot folder; nothing
//  compares them.
//------------------------------------------------------------------------------
#include "gui/shippedgui.h"
#include "gui/xguiconsolewindow.h"
#include "gui/xguidockwindow.h"
#include "gui/xguiinfowindows.h"
#include "gui/xguitextwindow.h"
#include "kernel/xkernelserver.h"
#include "gui/guiear.h"
#include "gui/xguiresource.h"
#include "gui/xguiskin.h"
#include "kernel/xtimeserver.h"
#include "misc/xmiscpackage.h"
#include "platform/display/xoswindow.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include "variable/xvariablepackage.h"
#include "variable/xvariableserver.h"
#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Keeps the text and, as the program's log does, the ring of lines the
// console shows.
class TailLog : public xtest::CaptureLog {
public:
    // The args list can be walked only once, so a copy is taken first. The base class consumes
    // args, and the copy gives PutLineBuffer the same arguments, so the console's ring of lines
    // gets the same text the capture keeps.
    void Print(const char* fmt, va_list args) override
    {
        va_list copy;
        va_copy(copy, args);
        xtest::CaptureLog::Print(fmt, args);
        this->PutLineBuffer(fmt, copy);
        va_end(copy);
    }
};

// Fixture on top of the shipped GUI. It adds the misc and variable packages and a variable server,
// names the game's root window, stops the clock and makes sure the screenshot folder exists.
class DevDockTest : public ShippedGuiTest {
protected:
    void SetUp() override
    {
        ShippedGuiTest::SetUp();
        // The packages are added before the New below creates an object by class name.
        ks->AddPackage(x_addmiscpackage);
        ks->AddPackage(x_addvariablepackage);
        vars = static_cast<xVariableServer*>(ks->New("xvariableserver", "/sys/servers/variable"));
        gui->SetRootWindow("RootWindow");
        StopClock();
        std::filesystem::create_directories(X_SCREENSHOT_DIR);
    }
    void TearDown() override
    {
        // Guarded because vars stays null if the base SetUp fails before the New runs.
        if (vars) vars->Release();
        ShippedGuiTest::TearDown();
    }
    // Turns normalized screen coordinates into pixels of the 800 x 600 device, truncating: 0.5
    // gives 400 across and 300 down.
    static int Px(float x) { return (int)(x * 800.0f); }
    static int Py(float y) { return (int)(y * 600.0f); }
    // Moves the mouse to the centre of the widget's screen rect, then presses and releases button
    // 0 there, with a frame after each event. A rect spanning 0.1 .. 0.3 across is clicked at 0.2,
    // pixel 160. The ASSERT returns only from this helper, not from the test.
    void ClickOn(xGuiWidget* w)
    {
        ASSERT_TRUE(w);
        const xGuiRect r = w->GetScreenSpaceRect();
        const float x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        xOsInjectMouseMove(WindowId(), Px(x), Py(y));
        Frame();
        xOsInjectButton(WindowId(), 0, true, Px(x), Py(y));
        Frame();
        xOsInjectButton(WindowId(), 0, false, Px(x), Py(y));
        Frame();
    }
    // Runs six frames in a row; the tests call it before screenshots and before checks that follow
    // a click or typed input.
    void Settle()
    {
        for (int i = 0; i < 6; i++) Frame();
    }
    // The system GUI with the dock gui.tcl made.
    xGuiDockWindow* SystemDock()
    {
        // The toggle must switch the system GUI on. One frame is rendered before the dock is
        // looked up by its path.
        EXPECT_TRUE(gui->ToggleSystemGui());
        Frame();
        return static_cast<xGuiDockWindow*>(ks->Lookup("/gui/SystemRootWindow/Dock"));
    }
    // Windows of a class directly below the system root window.
    int Count(const char* cls)
    {
        int n = 0;
        // Counts only direct children of the system root window, matching the class name exactly.
        for (xRoot* o = ks->Lookup("/gui/SystemRootWindow")->GetHead(); o; o = o->GetSucc()) {
            if (0 == strcmp(o->GetClass()->GetName(), cls)) n++;
        }
        return n;
    }
    std::vector<std::string> Lines(xGuiTextView* view)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < view->GetNumLines(); i++) lines.push_back(view->GetLine(i));
        return lines;
    }

    xVariableServer* vars = nullptr;
};

TEST_F(DevDockTest, DockSitsAtTheBottomCentreNineButtonsWide)
{
    xGuiDockWindow* dock = SystemDock();
    ASSERT_TRUE(dock);
    ASSERT_TRUE(dock->IsShown());
    EXPECT_EQ(0, dock->GetWindowFlags());
    EXPECT_FALSE(dock->GetTitleBar());
    const vector2 size = gui->ComputeScreenSpaceBrushSize("console_n");
    // Nine brush widths centred on the screen, one brush high, resting on the bottom edge.
    EXPECT_RECT(0.5f - 4.5f * size.x, 1.0f - size.y, 0.5f + 4.5f * size.x, 1.0f, dock->GetRect());
    // The buttons in a row, left to right, with their tooltips.
    const char* names[] = {"ConsoleButton", "TexBrowserButton", "GfxBrowserButton", "SceneControlButton",
                           "WatcherButton", "SysInfoButton", "AdjustDisplayButton", "HideButton", "QuitButton"};
    float left = -1.0f;
    // Each button's left edge must lie right of the one before. The start value of -1 lets the
    // first button pass.
    for (int i = 0; i < xGuiDockWindow::NumButtons; i++) {
        xGuiButton* b = dock->GetButton(i);
        ASSERT_TRUE(b) << i;
        EXPECT_STREQ(names[i], b->GetName());
        EXPECT_GT(b->GetScreenSpaceRect().left, left) << names[i];
        left = b->GetScreenSpaceRect().left;
    }
    EXPECT_STREQ("Debug Watchers", dock->GetButton(xGuiDockWindow::WatcherButton)->GetTooltip());
    EXPECT_STREQ("Quit Application", dock->GetButton(xGuiDockWindow::QuitButton)->GetTooltip());
    Settle();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/dock.bmp"));

    // A brush of 0.05 x 0.0667 of the screen.
    xGuiResource* brush = gui->GetSkin()->FindBrush("console_n");
    ASSERT_TRUE(brush);
    const vector2 display = gui->GetDisplaySize();
    // A brush 5% of the display wide and 1/15 high, with 0.5 added to round. Hiding and showing
    // again lays the dock out anew: 0.5 +- 4.5 * 0.05 gives 0.275 .. 0.725.
    brush->pixelRect = xGuiRect(0.0f, 0.0f, 0.05f * display.x + 0.5f, display.y / 15.0f + 0.5f);
    dock->Hide();
    dock->Show();
    EXPECT_RECT(0.275f, 1.0f - 1.0f / 15.0f, 0.725f, 1.0f, dock->GetRect());
    dock->Hide();
    // Once the dock is hidden, it holds no buttons.
    EXPECT_FALSE(dock->GetButton(0));
}

TEST_F(DevDockTest, ButtonsOpenWindowsToggleTheGuiAndQuit)
{
    xGuiDockWindow* dock = SystemDock();
    ASSERT_TRUE(dock);
    // Each click opens another window.
    ClickOn(dock->GetButton(xGuiDockWindow::WatcherButton));
    ClickOn(dock->GetButton(xGuiDockWindow::WatcherButton));
    EXPECT_EQ(2, Count("xguiwatcherwindow"));
    ClickOn(dock->GetButton(xGuiDockWindow::SysInfoButton));
    EXPECT_EQ(1, Count("xguisysteminfowindow"));
    // A class this build lacks is logged and opens nothing.
    for (int i = 0; i < xGuiDockWindow::NumButtons; i++) {
        const char* cls = xGuiDockWindow::GetWindowClass(i);
        if (!cls || ks->FindClass(cls)) continue;
        xtest::CaptureLog log;
        xLogHandler* old = ks->GetLogHandler();
        ks->SetLogHandler(&log);
        ClickOn(dock->GetButton(i));
        ks->SetLogHandler(old);
        EXPECT_EQ(0, Count(cls));
        EXPECT_TRUE(log.Has(std::string("window class '") + cls + "' is not available")) << cls;
    }
    // Quit: the script server's next trigger ends the main loop.
    EXPECT_TRUE(tcl->Trigger());
    ClickOn(dock->GetButton(xGuiDockWindow::QuitButton));
    EXPECT_FALSE(tcl->Trigger());
    EXPECT_TRUE(tcl->Trigger());
    // Hide: back to the game's GUI.
    EXPECT_TRUE(gui->IsSystemGuiActive());
    ClickOn(dock->GetButton(xGuiDockWindow::HideButton));
    EXPECT_FALSE(gui->IsSystemGuiActive());
}

TEST_F(DevDockTest, ConsoleRunsTypedLines)
{
    // Installed before the dock opens, so the console's window sees the lines logged from here on;
    // the old handler is put back at the end.
    TailLog log;
    xLogHandler* old = ks->GetLogHandler();
    ks->SetLogHandler(&log);
    xGuiDockWindow* dock = SystemDock();
    ASSERT_TRUE(dock);
    ClickOn(dock->GetButton(xGuiDockWindow::ConsoleButton));
    ASSERT_EQ(1, Count("xguiconsolewindow"));
    xGuiConsoleWindow* shell = nullptr;
    // Keeps the last console window among the root's children; the count above has made sure there
    // is exactly one.
    for (xRoot* o = ks->Lookup("/gui/SystemRootWindow")->GetHead(); o; o = o->GetSucc()) {
        if (o->IsA("xguiconsolewindow")) shell = static_cast<xGuiConsoleWindow*>(o);
    }
    ASSERT_TRUE(shell);
    EXPECT_STREQ("Shell", shell->GetTitle());
    xGuiCmdEntry* entry = shell->GetCmdEntry();
    ASSERT_TRUE(entry);
    // Placed before the click, so ClickOn aims at the entry inside this rect.
    shell->SetRect(xGuiRect(0.1f, 0.1f, 0.7f, 0.6f));
    ClickOn(entry);
    xOsInjectText(WindowId(), "puts hi");
    Frame();
    xOsInjectKey(WindowId(), SDLK_RETURN, true, false);
    xOsInjectKey(WindowId(), SDLK_RETURN, false, false);
    Frame();
    Settle();
    const std::vector<std::string> lines = Lines(entry);
    // On failure, the captured log is printed to show what the console ran.
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "hi")) << log.text;
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/console.bmp"));
    shell->Hide();
    // Hiding the shell removes its command entry.
    EXPECT_FALSE(shell->GetCmdEntry());
    ks->SetLogHandler(old);
}

TEST_F(DevDockTest, TextWindowShowsFilesWithoutLineEnds)
{
    xtest::TempDir dir;
    const std::string crlf = dir.File("notes.txt");
    // Binary mode keeps the \r\n as written. The expected lines drop the \r, keep the empty second
    // line, and keep the last line that has no end.
    std::ofstream(crlf, std::ios::binary) << "Erste Zeile\r\n\r\nDritte Zeile\r\nohne Ende";
    const std::string longLine = dir.File("long.txt");
    // The 1500 characters split into 1023 + 477 across two rows.
    std::ofstream(longLine, std::ios::binary) << std::string(1500, 'x') << "\nnach\n";
    struct Case {
        std::string file;
        std::vector<std::string> lines;
    } cases[] = {
        {crlf, {"Erste Zeile", "", "Dritte Zeile", "ohne Ende"}},
        {"", {"No filename!"}},
        {dir.File("fehlt.txt"), {"Could not open text file '" + dir.File("fehlt.txt") + "'!"}},
        // A line longer than a row's 1023 characters goes on in the next.
        {longLine, {std::string(1023, 'x'), std::string(477, 'x'), "nach"}},
    };
    // Each case gets a fresh window from the GUI server, with the file set before Show. Every
    // window, even one showing an error line, takes the same centred rect.
    for (const Case& c : cases) {
        auto* w = static_cast<xGuiTextWindow*>(gui->NewWindow("xguitextwindow", false));
        w->SetFileName(c.file.c_str());
        w->Show();
        Frame();
        EXPECT_RECT(0.15f, 0.15f, 0.85f, 0.85f, w->GetRect());
        ASSERT_TRUE(w->GetTextView());
        EXPECT_EQ(c.lines, Lines(w->GetTextView())) << c.file;
        if (c.file == crlf) {
            Settle();
            EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/textwindow.bmp"));
        }
        // Close fades the window out.
        Settle();
        // Clicking close only starts the fade. Hide and Release then remove the window, so the
        // next case starts without it.
        ClickOn(w->GetCloseButton());
        EXPECT_TRUE(w->IsClosing()) << c.file;
        w->Hide();
        w->Release();
    }
}

} // namespace
