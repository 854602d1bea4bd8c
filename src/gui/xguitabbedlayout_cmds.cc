//------------------------------------------------------------------------------
//  xGuiTabbedLayout script commands. Bad counts and indices fail the line.
//------------------------------------------------------------------------------
#include "gui/xguitabbedlayout.h"
#include "gui/xguicheckbutton.h"
#include "kernel/xcmd.h"

static xGuiTabbedLayout* Self(void* o)
{
    // The object arrives as void* and is cast to xRoot before being cast down to the layout.
    return static_cast<xGuiTabbedLayout*>(static_cast<xRoot*>(o));
}

// True when i names a tab; the line fails otherwise.
static bool ValidTab(xGuiTabbedLayout* self, xCmd* cmd, int i)
{
    // GetNumTabs is read on each call, so the accepted range follows the latest setnumtabs.
    if ((i >= 0) && (i < self->GetNumTabs())) return true;
    cmd->Fail("xguitabbedlayout: tab %d is not one of the %d tabs", i, self->GetNumTabs());
    return false;
}

static void n_setnumtabs(void* o, xCmd* cmd)
{
    const int n = cmd->In()->GetI();
    // More tabs than fit any screen are a broken line, not a layout.
    if ((n < 1) || (n > 64)) {
        cmd->Fail("xguitabbedlayout: the number of tabs must be 1 to 64, not %d", n);
        return;
    }
    // SetNumTabs rebuilds the whole tab array and may also move the active tab back into range.
    Self(o)->SetNumTabs(n);
}

static void n_getnumtabs(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumTabs());
}

static void n_setactivetab(void* o, xCmd* cmd)
{
    const int i = cmd->In()->GetI();
    // The index is checked here so a bad value fails the script line instead of tripping the
    // assert inside SetActiveTab.
    if (ValidTab(Self(o), cmd, i)) Self(o)->SetActiveTab(i);
}

static void n_getactivetab(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetActiveTab());
}

static void n_gettabbuttonat(void* o, xCmd* cmd)
{
    const int i = cmd->In()->GetI();
    // Returns the tab's button object; nothing is written to the output when the index fails.
    if (ValidTab(Self(o), cmd, i)) cmd->Out()->SetO(Self(o)->GetTabButtonAt(i));
}

static void n_getchildlayoutat(void* o, xCmd* cmd)
{
    const int i = cmd->In()->GetI();
    if (ValidTab(Self(o), cmd, i)) cmd->Out()->SetO(Self(o)->GetChildLayoutAt(i));
}

// Each command pairs a prototype string (return type, name, argument types) with a four-character
// id and its handler.
void xGuiTabbedLayout_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setnumtabs_i", 'SNTB', n_setnumtabs);
    cl->AddCmd("i_getnumtabs_v", 'GNTB', n_getnumtabs);
    cl->AddCmd("v_setactivetab_i", 'SATB', n_setactivetab);
    cl->AddCmd("i_getactivetab_v", 'GATB', n_getactivetab);
    cl->AddCmd("o_gettabbuttonat_i", 'GTBA', n_gettabbuttonat);
    cl->AddCmd("o_getchildlayoutat_i", 'GCHL', n_getchildlayoutat);
    cl->EndCmds();
}
