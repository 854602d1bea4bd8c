//------------------------------------------------------------------------------
//  xGuiTextEntry script commands (besides the text label's, whose "settext"
//  and "gettext" edit the entry's text).
//------------------------------------------------------------------------------
#include "gui/xguitextentry.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

static xGuiTextEntry* Self(void* o)
{
    // The object arrives as void* and is cast to xRoot before being cast down to the entry.
    return static_cast<xGuiTextEntry*>(static_cast<xRoot*>(o));
}

static void n_setcursorbrush(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // The brush is set only when x_cmdtext accepts the string; its third argument names the value
    // in the check.
    if (x_cmdtext(cmd, name, "brush name")) Self(o)->SetCursorBrush(name);
}

static void n_getcursorbrush(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetCursorBrush());
}

static void n_setmaxlength(void* o, xCmd* cmd)
{
    // The length counts the terminator: below 2 there is no room for a
    // character, and a huge one would only exhaust memory.
    const int n = cmd->In()->GetI();
    // The bounds are the same ones SetMaxLength asserts, so a bad value fails the script line
    // instead of the assert.
    if ((n < xGuiTextEntry::MinMaxLength) || (n > xGuiTextEntry::MaxMaxLength)) {
        cmd->Fail("the maximum length must be from %d to %d, not %d", (int)xGuiTextEntry::MinMaxLength,
                  (int)xGuiTextEntry::MaxMaxLength, n);
        return;
    }
    // SetMaxLength replaces the line editor, so the entry's current text is not carried over.
    Self(o)->SetMaxLength(n);
}

static void n_getmaxlength(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetMaxLength());
}

static void n_setactive(void* o, xCmd* cmd)
{
    // Turning the entry on from a script moves the cursor to the end of its text, as a click does.
    Self(o)->SetActive(cmd->In()->GetB());
}

static void n_getactive(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsActive());
}

static void n_setemptytext(void* o, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    // The empty text is what EndEdit puts into the line when editing ends with nothing typed.
    if (x_cmdtext(cmd, text, "text")) Self(o)->SetEmptyText(text);
}

static void n_getemptytext(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetEmptyText());
}

// Each command pairs a prototype string (return type, name, argument types) with a four-character
// id and its handler.
void xGuiTextEntry_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setcursorbrush_s", 'SCRB', n_setcursorbrush);
    cl->AddCmd("s_getcursorbrush_v", 'GCRB', n_getcursorbrush);
    cl->AddCmd("v_setmaxlength_i", 'SMXL', n_setmaxlength);
    cl->AddCmd("i_getmaxlength_v", 'GMXL', n_getmaxlength);
    cl->AddCmd("v_setactive_b", 'SACT', n_setactive);
    cl->AddCmd("b_getactive_v", 'GACT', n_getactive);
    cl->AddCmd("v_setemptytext_s", 'SEMT', n_setemptytext);
    cl->AddCmd("s_getemptytext_v", 'GEMT', n_getemptytext);
    cl->EndCmds();
}
