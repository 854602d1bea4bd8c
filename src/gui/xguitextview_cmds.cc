//------------------------------------------------------------------------------
//  xGuiTextView script commands. The border travels as text.
//------------------------------------------------------------------------------
#include "gui/xguitextview.h"
#include "kernel/xcmd.h"
#include <cmath>
#include <cstdlib>

// Same xRoot-first cast as the label commands; o must point at an xRoot.
static xGuiTextView* Self(void* o)
{
    return static_cast<xGuiTextView*>(static_cast<xRoot*>(o));
}

static void n_setfont(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // A missing name fails the command and keeps the current font.
    if (!name) {
        cmd->Fail("a font name is needed");
        return;
    }
    Self(o)->SetFont(name);
}

static void n_getfont(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetFont());
}

static void n_setborder(void* o, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    if (!text) {
        cmd->Fail("a border is needed");
        return;
    }
    char* end = 0;
    float b = strtof(text, &end);
    // The whole text must be one finite number of 0 or more: "0.01" passes, while "", "0.01px",
    // "-1", "inf" and "nan" fail and leave the border as it was; strtof skips leading white space.
    if ((end == text) || (*end != 0) || !std::isfinite(b) || (b < 0.0f)) {
        cmd->Fail("the border must be a number of 0 or more, not '%s'", text);
        return;
    }
    Self(o)->SetBorder(b);
}

static void n_getborder(void* o, xCmd* cmd)
{
    xString s;
    // Six decimals, so 0.005 reads back as "0.005000".
    s.Format("%f", Self(o)->GetBorder());
    cmd->Out()->SetS(s.Get());
}

static void n_settextcolor(void* o, xCmd* cmd)
{
    vector4 c;
    c.x = cmd->In()->GetF();
    c.y = cmd->In()->GetF();
    c.z = cmd->In()->GetF();
    c.w = cmd->In()->GetF();
    // Not range-checked; lines appended later through AppendLine take this colour, earlier lines
    // keep theirs.
    Self(o)->SetTextColor(c);
}

static void n_gettextcolor(void* o, xCmd* cmd)
{
    const vector4& c = Self(o)->GetTextColor();
    cmd->Out()->SetF(c.x);
    cmd->Out()->SetF(c.y);
    cmd->Out()->SetF(c.z);
    cmd->Out()->SetF(c.w);
}

static void n_beginappend(void* o, xCmd*)
{
    // Clears all lines; fill them with appendline and finish with endappend, which refreshes the
    // slider.
    Self(o)->BeginAppend();
}

static void n_appendline(void* o, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    if (!text) {
        cmd->Fail("a line of text is needed");
        return;
    }
    // Adds a line without refreshing the slider; that waits for endappend.
    Self(o)->AppendLine(text);
}

static void n_endappend(void* o, xCmd*)
{
    Self(o)->EndAppend();
}

static void n_getnumvisiblelines(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumVisibleLines());
}

static void n_setselectionenabled(void* o, xCmd* cmd)
{
    Self(o)->SetSelectionEnabled(cmd->In()->GetB());
}

static void n_getselectionenabled(void* o, xCmd* cmd)
{
    // Sent as the int 0 or 1, as the command's "i_" name says.
    cmd->Out()->SetI(Self(o)->GetSelectionEnabled() ? 1 : 0);
}

static void n_setselectionindex(void* o, xCmd* cmd)
{
    // The index goes to SetSelectionIndex without a check here.
    Self(o)->SetSelectionIndex(cmd->In()->GetI());
}

static void n_getselectionindex(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetSelectionIndex());
}

// Names read as in the label commands: outputs, name, inputs; the border goes both ways as a
// string.
void xGuiTextView_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setfont_s", 'SFNT', n_setfont);
    cl->AddCmd("s_getfont_v", 'GFNT', n_getfont);
    cl->AddCmd("v_setborder_s", 'SBRD', n_setborder);
    cl->AddCmd("s_getborder_v", 'GBRD', n_getborder);
    cl->AddCmd("v_settextcolor_ffff", 'STXC', n_settextcolor);
    cl->AddCmd("ffff_gettextcolor_v", 'GTXC', n_gettextcolor);
    cl->AddCmd("v_beginappend_v", 'BGAP', n_beginappend);
    cl->AddCmd("v_appendline_s", 'APPL', n_appendline);
    cl->AddCmd("v_endappend_v", 'EDAP', n_endappend);
    cl->AddCmd("i_getnumvisiblelines_v", 'GNVL', n_getnumvisiblelines);
    cl->AddCmd("v_setselectionenabled_b", 'SSLE', n_setselectionenabled);
    cl->AddCmd("i_getselectionenabled_v", 'GSLE', n_getselectionenabled);
    cl->AddCmd("v_setselectionindex_i", 'SSLI', n_setselectionindex);
    cl->AddCmd("i_getselectionindex_v", 'GSLI', n_getselectionindex);
    cl->EndCmds();
}
