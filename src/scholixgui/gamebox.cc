//------------------------------------------------------------------------------
//  Helpers of the game's boxes and menus
//------------------------------------------------------------------------------
#include "gamebox.h"
#include "kernel/xkernelserver.h"

xGuiWidget* scholixgui::OpenWindowAt(const char* className, float x, float y)
{
    if (!xGuiServer::HasInstance() || !xKernelServer::Instance()->FindClass(className)) {
        x_printf("Warning: window class '%s' is not available\n", className);
        return nullptr;
    }
    xGuiWidget* w = xGuiServer::Instance()->NewWindow(className, false);
    if (w->IsA("xguiwindow")) static_cast<xGuiWindow*>(w)->SetModal(true);
    w->Show();
    // The window sizes itself while it shows; only its place is ours.
    const xGuiRect r = w->GetRect();
    w->SetRect(xGuiRect(x, y, x + r.Width(), y + r.Height()));
    return w;
}
