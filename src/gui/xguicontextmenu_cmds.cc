//------------------------------------------------------------------------------
//  xGuiContextMenu script commands.
//------------------------------------------------------------------------------
#include "gui/xguicontextmenu.h"
#include "kernel/xcmd.h"

static void n_addentry(void* o, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    // A missing string fails the command here instead of reaching the assertion in AddEntry.
    if (!text) {
        cmd->Fail("xguicontextmenu: an entry needs a text");
        return;
    }
    static_cast<xGuiContextMenu*>(static_cast<xRoot*>(o))->AddEntry(text);
}

void xGuiContextMenu_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // The signature means the command reads one string and returns nothing.
    cl->AddCmd("v_addentry_s", 'ADDE', n_addentry);
    cl->EndCmds();
}
