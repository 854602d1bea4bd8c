//------------------------------------------------------------------------------
//  xGuiDockWindow
//------------------------------------------------------------------------------
#include "gui/xguidockwindow.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiDockWindow, "xguiclientwindow");

namespace {
struct DockButton {
    const char* name;
    // Each row describes one dock button.
    const char* brush; // the brushes are brush + "_n", "_p", "_h"
    const char* tooltip;
    const char* windowClass;
};
// Rows are indexed by button number. Their order must match refButtons and the HideButton and
// QuitButton indices. A row with no window class is handled by its index in OnEvent.
const DockButton dockButtons[xGuiDockWindow::NumButtons] = {
    {"ConsoleButton", "console", "Command Console", "xguiconsolewindow"},
    {"TexBrowserButton", "texbrowser", "Texture Browser", "xguitexbrowserwindow"},
    {"GfxBrowserButton", "gfxbrowser", "Graphics Browser", "xguigraphicsbrowserwindow"},
    {"SceneControlButton", "contrwindow", "Scene Control", "xguiscenecontrolwindow"},
    {"WatcherButton", "dbgwindow", "Debug Watchers", "xguiwatcherwindow"},
    {"SysInfoButton", "syswindow", "System Info", "xguisysteminfowindow"},
    {"AdjustDisplayButton", "disp", "Adjust Display", "xguiadjustdisplaywindow"},
    {"HideButton", "hidegui", "Hide System GUI", nullptr},
    {"QuitButton", "quit", "Quit Application", nullptr},
};
} // namespace

// The script server is looked up by this path only when quit is pressed.
xGuiDockWindow::xGuiDockWindow() : refScriptServer("/sys/servers/script")
{
}

xGuiDockWindow::~xGuiDockWindow()
{
}

const char* xGuiDockWindow::GetWindowClass(int i)
{
    // The result is null for the hide and quit buttons.
    x_assert((i >= 0) && (i < NumButtons));
    return dockButtons[i].windowClass;
}

void xGuiDockWindow::OnShow()
{
    // A plain bar: no moving, resizing, close button or title.
    this->SetWindowFlags(this->GetWindowFlags() & ~(Movable | Resizable | CloseButton | TitleBar));
    // The buttons fill the bar: a frame border would cut them off.
    this->SetClientBorder(vector4(0.0f, 0.0f, 0.0f, 0.0f));
    xGuiClientWindow::OnShow();
    vector2 size(0.0f, 0.0f);
    if (xGuiFormLayout* form = this->GetFormLayout()) {
        // Every button takes the size of the "console_n" brush.
        size = xGuiServer::Instance()->ComputeScreenSpaceBrushSize("console_n");
        xKernelServer* ks = xKernelServer::Instance();
        ks->PushCwd(form);
        xGuiButton* prev = nullptr;
        for (int i = 0; i < NumButtons; i++) {
            const DockButton& b = dockButtons[i];
            auto* btn = static_cast<xGuiButton*>(ks->NewTyped("xguibutton", b.name));
            x_assert2(btn, b.name);
            xString brush;
            // For example, "console" gives "console_n", "console_p" and "console_h" for the
            // default, pressed and highlight brushes.
            brush.Format("%s_n", b.brush);
            btn->SetDefaultBrush(brush.Get());
            brush.Format("%s_p", b.brush);
            btn->SetPressedBrush(brush.Get());
            brush.Format("%s_h", b.brush);
            btn->SetHighlightBrush(brush.Get());
            btn->SetMinSize(size);
            btn->SetMaxSize(size);
            btn->SetTooltip(b.tooltip);
            form->AttachForm(btn, xGuiFormLayout::Top, 0.0f);
            form->AttachForm(btn, xGuiFormLayout::Bottom, 0.0f);
            // The buttons are chained from left to right, and the quit button is also pinned to
            // the form's right edge.
            if (prev) form->AttachWidget(btn, xGuiFormLayout::Left, prev, 0.0f);
            else form->AttachForm(btn, xGuiFormLayout::Left, 0.0f);
            if (QuitButton == i) form->AttachForm(btn, xGuiFormLayout::Right, 0.0f);
            btn->OnShow();
            this->refButtons[i] = btn;
            prev = btn;
        }
        ks->PopCwd();
    }
    // The bar is centred at the bottom of the screen, with 4.5 button widths on each side for nine
    // buttons; a size.x of 0.05 gives 0.275 to 0.725. Without a form, size stays zero and the bar
    // has no width or height.
    this->SetRect(xGuiRect(0.5f - 4.5f * size.x, 1.0f - size.y, 0.5f + 4.5f * size.x, 1.0f));
    this->UpdateLayout(this->GetRect());
}

void xGuiDockWindow::OnHide()
{
    // Every button reference is released before the base window hides.
    for (auto& ref : this->refButtons) xGuiReleasePart(ref);
    xGuiClientWindow::OnHide();
}

void xGuiDockWindow::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* from = event.GetWidget();
    // Only button releases act here; every other event goes straight to the base window.
    if (from && (xGuiEvent::ButtonUp == event.GetType())) {
        for (int i = 0; i < NumButtons; i++) {
            // The loop finds which dock button sent the event and stops at the first match.
            if (!this->refButtons[i].isvalid() || (from != this->refButtons[i].get_unsafe())) continue;
            xGuiServer* gui = xGuiServer::Instance();
            if (const char* cls = dockButtons[i].windowClass) {
                // The browsers and other tools may not be part of this
                // build: say so instead of failing on the unknown class.
                if (xKernelServer::Instance()->FindClass(cls)) gui->NewWindow(cls, true);
                else x_printf("xGuiDockWindow: window class '%s' is not available\n", cls);
            } else if (HideButton == i) {
                gui->ToggleSystemGui();
            } else if (QuitButton == i) {
                if (xScriptServer* ss = this->refScriptServer.TryResolve()) ss->SetQuitRequested(true);
                else x_printf("xGuiDockWindow: no script server to quit through\n");
            }
            break;
        }
    }
    // The base window sees every event, whether or not a dock button handled it.
    xGuiClientWindow::OnEvent(event);
}
