//------------------------------------------------------------------------------
//  The GUI server's first version: its GUI root, the root window switch and
//  its commands, the values other parts read.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "gui/xguipackage.h"
#include "gui/xguiserver.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"

// Tests the GUI server alone on the kernel test fixture. SetUp adds the GUI package and creates
// the server at /sys/servers/gui, and TearDown releases it. Each test opens the server itself
// where it needs the GUI root and closes it at the end, so some commands run before Open and some
// after. Script commands go through xtest::Call, and Refuse yields the error text that the tests
// search for the offending name or phrase.
class GuiServerTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->AddPackage(x_addguipackage);
        gui = static_cast<xGuiServer*>(ks->New("xguiserver", "/sys/servers/gui"));
    }
    void TearDown() override
    {
        gui->Release();
        KernelTest::TearDown();
    }
    xGuiServer* gui = nullptr;
};

TEST_F(GuiServerTest, OpenMakesTheGuiRootAndLeavesNoRootWindow)
{
    EXPECT_EQ(gui, xGuiServer::Instance());
    EXPECT_STREQ("/res/gui", gui->GetRootPath());
    // The root path is changed before Open, so Open creates the GUI root at /gui instead of at the
    // default /res/gui.
    xtest::Call(gui, "setrootpath").S("/gui").Run();
    EXPECT_EQ(std::string("/gui"), xtest::Call(gui, "getrootpath").Run().Out()->GetS());
    ASSERT_TRUE(gui->Open());
    ASSERT_TRUE(ks->Lookup("/gui"));
    // The system root window exists, hidden, and is not the root window.
    xRoot* sys = ks->Lookup("/gui/SystemRootWindow");
    ASSERT_TRUE(sys && sys->IsA("xguiwindow"));
    EXPECT_FALSE(static_cast<xGuiWindow*>(sys)->IsShown());
    EXPECT_TRUE(ks->Lookup("/sys/share/rsrc/skins"));
    EXPECT_EQ(nullptr, gui->GetRootWindow());
    EXPECT_FALSE(gui->IsMouseOverGui());
    // The expected value is 0.2f widened to double, which is exactly what a float setting of 0.2
    // yields.
    EXPECT_EQ((double)0.2f, gui->GetToolTipDelay());
    EXPECT_EQ(1024.0f, gui->GetDisplaySize().x);
    // Nothing to route or draw without a root window.
    gui->Trigger();
    gui->Render();
    gui->Close();
}

TEST_F(GuiServerTest, RootWindowIsAWindowBelowTheGuiRoot)
{
    ASSERT_TRUE(gui->Open());
    // With the default root path, names given to setrootwindow are resolved below /res/gui.
    xRoot* window = ks->New("xguiwindow", "/res/gui/main");
    ks->New("xguiwidget", "/res/gui/plain");

    // A missing object and an object that is only a widget are both refused, and each error text
    // names the rejected name.
    EXPECT_NE(std::string::npos, xtest::Call(gui, "setrootwindow").S("missing").Refuse().find("missing"));
    EXPECT_NE(std::string::npos, xtest::Call(gui, "setrootwindow").S("plain").Refuse().find("plain"));
    EXPECT_EQ(nullptr, gui->GetRootWindow());
    xtest::Call(gui, "setrootwindow").S("main").Run();
    EXPECT_EQ(window, gui->GetRootWindowPointer());
    // A window starts hidden; becoming the root window shows it.
    EXPECT_TRUE(gui->GetRootWindowPointer()->IsShown());
    EXPECT_EQ(std::string("main"), xtest::Call(gui, "getrootwindow").Run().Out()->GetS());
    // An empty name clears the root window, and getrootwindow then answers an empty string.
    xtest::Call(gui, "setrootwindow").S("").Run();
    EXPECT_EQ(std::string(""), xtest::Call(gui, "getrootwindow").Run().Out()->GetS());
    // From C++ an unknown name is logged and the root window stays.
    gui->SetRootWindow("main");
    gui->SetRootWindow("missing");
    EXPECT_EQ(window, gui->GetRootWindowPointer());
    gui->Close();
}

TEST_F(GuiServerTest, ScreenHelpersAndDragBoxCommands)
{
    struct Case {
        xGuiRect in, out;
    } cases[] = {
        {{-0.1f, 0.2f, 0.3f, 0.4f}, {0.0f, 0.2f, 0.4f, 0.4f}},
        {{0.8f, 0.9f, 1.2f, 1.1f}, {0.6f, 0.8f, 1.0f, 1.0f}},
        {{0.1f, -0.5f, 0.2f, 0.1f}, {0.1f, 0.0f, 0.2f, 0.6f}},
    };
    // MoveRectIntoScreen shifts a rectangle while keeping its size. A left edge of −0.1 moves the
    // rectangle right by 0.1. A right edge of 1.2 and a bottom of 1.1 move it back by 0.2 and 0.1.
    // A top of −0.5 moves it down by 0.5.
    for (const Case& c : cases) {
        xGuiRect r = c.in;
        xGuiServer::MoveRectIntoScreen(r);
        EXPECT_FLOAT_EQ(c.out.left, r.left);
        EXPECT_FLOAT_EQ(c.out.top, r.top);
        EXPECT_FLOAT_EQ(c.out.right, r.right);
        EXPECT_FLOAT_EQ(c.out.bottom, r.bottom);
    }
    // Even before Open, the pixel size already follows the 1024×768 display size.
    EXPECT_FLOAT_EQ(1.0f / 1024.0f, gui->GetPixelSize().x);
    EXPECT_FLOAT_EQ(1.0f / 768.0f, gui->GetPixelSize().y);

    ASSERT_TRUE(gui->Open());
    xRoot* plain = ks->New("xguiwidget", "/res/gui/plain");
    // A plain widget is refused as the drag box, and the drag box stays empty.
    EXPECT_NE(std::string::npos, xtest::Call(gui, "setdragbox").O(plain).Refuse().find("drag box"));
    EXPECT_EQ(nullptr, gui->GetDragBox());
    // Headless, fonts are accepted and make nothing; bad arguments fail.
    xtest::Call(gui, "addsystemfont").S("F").S("Arial").I(12).B(false).B(false).B(false).Run();
    // The same call with an empty font name is refused.
    xtest::Call(gui, "addsystemfont").S("").S("Arial").I(12).B(false).B(false).B(false).Refuse();
    gui->Close();
}
