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
    xtest::Call(gui, "setrootpath").S("/gui").Run();
    EXPECT_EQ(std::string("/gui"), xtest::Call(gui, "getrootpath").Run().Out()->GetS());
    ASSERT_TRUE(gui->Open());
    ASSERT_TRUE(ks->Lookup("/gui"));
    EXPECT_EQ(nullptr, gui->GetRootWindow());
    EXPECT_FALSE(gui->IsMouseOverGui());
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
    xRoot* window = ks->New("xguiwindow", "/res/gui/main");
    ks->New("xguiwidget", "/res/gui/plain");

    EXPECT_NE(std::string::npos, xtest::Call(gui, "setrootwindow").S("missing").Refuse().find("missing"));
    EXPECT_NE(std::string::npos, xtest::Call(gui, "setrootwindow").S("plain").Refuse().find("plain"));
    EXPECT_EQ(nullptr, gui->GetRootWindow());
    xtest::Call(gui, "setrootwindow").S("main").Run();
    EXPECT_EQ(window, gui->GetRootWindowPointer());
    // A window starts hidden; becoming the root window shows it.
    EXPECT_TRUE(gui->GetRootWindowPointer()->IsShown());
    EXPECT_EQ(std::string("main"), xtest::Call(gui, "getrootwindow").Run().Out()->GetS());
    xtest::Call(gui, "setrootwindow").S("").Run();
    EXPECT_EQ(std::string(""), xtest::Call(gui, "getrootwindow").Run().Out()->GetS());
    X_EXPECT_FATAL(gui->SetRootWindow("missing"), "xGuiServer: window 'missing' not found!");
    gui->Close();
}
