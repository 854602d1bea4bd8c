//------------------------------------------------------------------------------
//  xGuiTextLabel script commands (the text button inherits them). An
//  alignment other than "left", "center" or "right" fails and changes
//  nothing.
//------------------------------------------------------------------------------
#include "gui/xguitextlabel.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Casts o to xRoot first and then down to the label, so the pointer conversion starts from xRoot;
// o must point at an xRoot.
static xGuiTextLabel* Self(void* o)
{
    return static_cast<xGuiTextLabel*>(static_cast<xRoot*>(o));
}

static void n_setfont(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // The name reaches SetFont only when x_cmdnonempty returns true for it.
    if (x_cmdnonempty(cmd, name, "font name")) Self(o)->SetFont(name);
}

static void n_getfont(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetFont());
}

static void n_setalignment(void* o, xCmd* cmd)
{
    const char* s = cmd->In()->GetS();
    // A rejected string returns before any comparison; the comparisons after it are exact and
    // case-sensitive, so "Left" or "centre" reach the failure below.
    if (!x_cmdtext(cmd, s, "alignment")) return;
    if (0 == strcmp(s, "left")) Self(o)->SetAlignment(xGuiTextLabel::AlignLeft);
    else if (0 == strcmp(s, "center")) Self(o)->SetAlignment(xGuiTextLabel::AlignCenter);
    else if (0 == strcmp(s, "right")) Self(o)->SetAlignment(xGuiTextLabel::AlignRight);
    else cmd->Fail("xguitextlabel.setalign: Invalid align string '%s'", s);
}

static void n_getalignment(void* o, xCmd* cmd)
{
    const int a = Self(o)->GetAlignment();
    // Any alignment value other than AlignLeft or AlignCenter reads back as "right".
    cmd->Out()->SetS((xGuiTextLabel::AlignLeft == a) ? "left" : ((xGuiTextLabel::AlignCenter == a) ? "center" : "right"));
}

static void n_setcolor(void* o, xCmd* cmd)
{
    vector4 c;
    c.x = cmd->In()->GetF();
    c.y = cmd->In()->GetF();
    c.z = cmd->In()->GetF();
    c.w = cmd->In()->GetF();
    // All four floats are read before any is checked, and the first out-of-range one returns, so
    // SetColor gets either the whole new colour or nothing and the old colour stays.
    for (float f : {c.x, c.y, c.z, c.w}) {
        if (!x_cmdrange(cmd, f, -1e30, 1e30, "colour")) return;
    }
    Self(o)->SetColor(c);
}

static void n_getcolor(void* o, xCmd* cmd)
{
    const vector4& c = Self(o)->GetColor();
    cmd->Out()->SetF(c.x);
    cmd->Out()->SetF(c.y);
    cmd->Out()->SetF(c.z);
    cmd->Out()->SetF(c.w);
}

static void n_settext(void* o, xCmd* cmd)
{
    const char* s = cmd->In()->GetS();
    if (x_cmdtext(cmd, s, "text")) Self(o)->SetText(s);
}

static void n_gettext(void* o, xCmd* cmd)
{
    const char* s = Self(o)->GetText();
    // A null text reads back as the empty string.
    cmd->Out()->SetS(s ? s : "");
}

static void n_setint(void* o, xCmd* cmd)
{
    // Sixteen bytes hold the longest 32-bit int text, "-2147483648", plus its terminator; e.g. 42
    // sets the text "42".
    char buf[16];
    snprintf(buf, sizeof(buf), "%d", cmd->In()->GetI());
    Self(o)->SetText(buf);
}

static void n_getint(void* o, xCmd* cmd)
{
    // As atoi reads it (white space, a sign, the leading digits; 0 without
    // digits), but a number beyond the int range ends at its limit.
    const char* s = Self(o)->GetText();
    errno = 0;
    // Worked: the text "  -12abc" gives -12, "abc" gives 0, and a null text gives 0 without
    // calling strtol.
    long v = s ? strtol(s, nullptr, 10) : 0;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    cmd->Out()->SetI((int)v);
}

static void n_setborder(void* o, xCmd* cmd)
{
    float x = cmd->In()->GetF();
    float y = cmd->In()->GetF();
    // Either coordinate out of range leaves the old border; y is checked only once x has passed.
    if (!x_cmdrange(cmd, x, -1e30, 1e30, "border") || !x_cmdrange(cmd, y, -1e30, 1e30, "border")) return;
    Self(o)->SetTextBorder(vector2(x, y));
}

static void n_getborder(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetTextBorder().x);
    cmd->Out()->SetF(Self(o)->GetTextBorder().y);
}

static void n_setclipping(void* o, xCmd* cmd)
{
    Self(o)->SetClipping(cmd->In()->GetB());
}

static void n_getclipping(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetClipping());
}

// Each command name lists what the handler writes, then the name, then what it reads, one letter
// per value and v for none: "ffff_getcolor_v" writes four floats and reads nothing. The quoted
// four-character code is registered with it.
void xGuiTextLabel_initcmds(xClass* cl)
{
    // Commands are added between BeginCmds and EndCmds.
    cl->BeginCmds();
    cl->AddCmd("v_setfont_s", 'SFNT', n_setfont);
    cl->AddCmd("s_getfont_v", 'GFNT', n_getfont);
    cl->AddCmd("v_setalignment_s", 'SAGN', n_setalignment);
    cl->AddCmd("s_getalignment_v", 'GAGN', n_getalignment);
    cl->AddCmd("v_setcolor_ffff", 'SCLR', n_setcolor);
    cl->AddCmd("ffff_getcolor_v", 'GCLR', n_getcolor);
    cl->AddCmd("v_settext_s", 'STXT', n_settext);
    cl->AddCmd("s_gettext_v", 'GTXT', n_gettext);
    cl->AddCmd("v_setint_i", 'SINT', n_setint);
    cl->AddCmd("i_getint_v", 'GINT', n_getint);
    cl->AddCmd("v_setborder_ff", 'SBRD', n_setborder);
    cl->AddCmd("ff_getborder_v", 'GBRD', n_getborder);
    cl->AddCmd("v_setclipping_b", 'SCLP', n_setclipping);
    cl->AddCmd("b_getclipping_v", 'GCLP', n_getclipping);
    cl->EndCmds();
}
