/*
 * Builds one test's GUI from a GuiSetup in a fixed order. Packages come first, then the optional
 * shipped Tcl script, then the opened server, display, root window, skin and clock. Close undoes
 * it, and Listen adds event listeners. `ks` marks an open GUI.
 */
#include "support/xtestgui.h"
#include "gui/xguipackage.h"
#include "script/xscriptpackage.h"
#include "script/xtclserver.h"
#include "util/xstring.h"
#include <string>

namespace xtest {

void TestGui::Open(xKernelServer* kernel, const GuiSetup& setup)
{
    // Any ASSERT failing here ends Open with a fatal failure, leaving whatever was made so far for
    // Close.
    ASSERT_FALSE(this->ks) << "the GUI is open already";
    this->ks = kernel;
    ks->AddPackage(x_addguipackage);
    for (auto add : setup.packages) ks->AddPackage(add);
    if (setup.shipped) {
        ks->AddPackage(x_addscriptpackage);
        this->tcl = static_cast<xTclServer*>(ks->New("xtclserver", "/sys/servers/script"));
        xString result;
        // The script runs before the GUI server is made here.
        ASSERT_TRUE(this->tcl->RunScript("home:data/scripts/gui.tcl", result)) << result.Get();
    }
    this->gui = static_cast<xGuiServer*>(ks->New("xguiserver", "/sys/servers/gui"));
    if (setup.rootPath) this->gui->SetRootPath(setup.rootPath);
    ASSERT_TRUE(this->gui->Open());
    if (setup.hasDisplay) this->gui->SetDisplaySize(setup.display);
    if (setup.root) {
        // With the default root path, the root "root" becomes "/res/gui/root". An existing window
        // there is reused instead of made again.
        const std::string path = std::string(this->gui->GetRootPath()) + "/" + setup.root;
        xRoot* w = ks->Lookup(path.c_str());
        if (!w) w = ks->New("xguiwindow", path.c_str());
        this->root = static_cast<xGuiWindow*>(w);
        this->gui->SetRootWindow(setup.root);
    }
    if (setup.testSkin) {
        this->skin = this->gui->NewSkin("test");
        ASSERT_TRUE(this->skin);
        const vector4 white(1, 1, 1, 1);
        for (const GuiBrush& b : setup.brushes) {
            ASSERT_TRUE(this->skin->AddBrush(b.name.c_str(), "white", 0, 0, b.w + 0.5f, b.h + 0.5f, white)) << b.name;
        }
        if (setup.hasBorder) this->skin->SetWindowBorder(setup.border);
        for (const auto& c : setup.colors) this->skin->SetColor(c.first, c.second);
        this->gui->SetSkin(this->skin);
    }
    if (setup.stopClock) {
        xTimeServer* time = ks->GetTimeServer();
        time->StopTime();
        time->SetTime(setup.clock);
    }
}

void TestGui::Close()
{
    // Clearing ks below makes a second Close, or the destructor after one, do nothing.
    if (!this->ks) return;
    if (this->gui) this->gui->Release();
    if (xRoot* res = this->ks->Lookup("/res")) res->Release();
    if (this->tcl) this->tcl->Release();
    this->ks = nullptr;
    this->gui = nullptr;
    this->root = nullptr;
    this->skin = nullptr;
    this->tcl = nullptr;
}

xGuiWidget* TestGui::Listen(const char* cls, const char* path)
{
    auto* w = static_cast<xGuiWidget*>(ks->New(cls, path));
    this->gui->RegisterEventListener(w);
    return w;
}

} // namespace xtest
