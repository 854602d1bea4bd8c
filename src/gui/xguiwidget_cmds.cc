//------------------------------------------------------------------------------
//  xGuiWidget script commands. The rectangle's arguments come as left,
//  right, top, bottom.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include <cfloat>
#include <cmath>

// Script commands for every GUI widget. They cover showing and hiding, enabling, the command
// strings run on action, show, hide, frame and button-down, the tooltip, the rectangle, blinking,
// the four brushes and a focus query. Each handler casts the untyped object pointer to xRoot and
// then to xGuiWidget, reads its arguments from the command's input in order, and writes any
// results to its output. Text arguments reach their setters only when x_cmdtext accepts them, and
// numbers only after finiteness or range checks. getrect hands back the same left, right, top,
// bottom order that setrect takes.
static xGuiWidget* Self(void* o)
{
    return static_cast<xGuiWidget*>(static_cast<xRoot*>(o));
}

// Whether the widget and every shown widget below it may be shown.
static bool Showable(const xRoot* o, xString& why)
{
    // On refusal CanShow fills why with the reason, and the first refusal found ends the whole
    // check.
    if (o->IsA("xguiwidget") && !static_cast<const xGuiWidget*>(o)->CanShow(why)) return false;
    for (const xRoot* c = o->GetHead(); c; c = c->GetSucc()) {
        // Non-widget children and hidden widgets are not checked, and neither is anything below
        // them.
        if (c->IsA("xguiwidget") && static_cast<const xGuiWidget*>(c)->IsShown() && !Showable(c, why)) return false;
    }
    return true;
}

static void n_show(void* o, xCmd* cmd)
{
    // Showing runs OnShow, which composite widgets expect to run once per
    // hidden spell (they build their parts there).
    if (Self(o)->IsShown()) {
        cmd->Fail("the widget is already shown");
        return;
    }
    xString why;
    // The check runs before Show, so a refusal leaves the widget hidden.
    if (!Showable(Self(o), why)) {
        // The reason is passed as an argument, so a % inside it is not read as a format.
        cmd->Fail("%s", why.Get());
        return;
    }
    Self(o)->Show();
}

static void n_hide(void* o, xCmd*)
{
    Self(o)->Hide();
}

static void n_isshown(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsShown());
}

static void n_enable(void* o, xCmd*)
{
    Self(o)->Enable();
}

static void n_disable(void* o, xCmd*)
{
    Self(o)->Disable();
}

static void n_isenabled(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsEnabled());
}

// A member setter taking a C string; the text and brush handlers call their setters through this
// shape.
typedef void (xGuiWidget::*TextSetter)(const char*);

// Shared by the six text setters: what names the argument for x_cmdtext, and set is called only
// when that check passes.
static void SetText(void* o, xCmd* cmd, TextSetter set, const char* what)
{
    const char* text = cmd->In()->GetS();
    if (x_cmdtext(cmd, text, what)) (Self(o)->*set)(text);
}

static void n_setcommand(void* o, xCmd* cmd)
{
    SetText(o, cmd, &xGuiWidget::SetCommand, "command");
}

static void n_getcommand(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetCommand());
}

static void n_setshowcommand(void* o, xCmd* cmd)
{
    SetText(o, cmd, &xGuiWidget::SetShowCommand, "show command");
}

static void n_getshowcommand(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetShowCommand());
}

static void n_sethidecommand(void* o, xCmd* cmd)
{
    SetText(o, cmd, &xGuiWidget::SetHideCommand, "hide command");
}

static void n_gethidecommand(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetHideCommand());
}

static void n_setframecommand(void* o, xCmd* cmd)
{
    SetText(o, cmd, &xGuiWidget::SetFrameCommand, "frame command");
}

static void n_getframecommand(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetFrameCommand());
}

static void n_setbuttondowncommand(void* o, xCmd* cmd)
{
    SetText(o, cmd, &xGuiWidget::SetButtonDownCommand, "button-down command");
}

static void n_getbuttondowncommand(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetButtonDownCommand());
}

static void n_settooltip(void* o, xCmd* cmd)
{
    SetText(o, cmd, &xGuiWidget::SetTooltip, "tooltip");
}

static void n_gettooltip(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetTooltip());
}

static void n_setrect(void* o, xCmd* cmd)
{
    // The arguments arrive as left, right, top, bottom, while xGuiRect takes left, top, right,
    // bottom; these reads must follow the ffff order of the signature.
    float left = cmd->In()->GetF();
    float right = cmd->In()->GetF();
    float top = cmd->In()->GetF();
    float bottom = cmd->In()->GetF();
    // NaN and infinities are refused before the widget changes.
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom)) {
        cmd->Fail("a rectangle needs four finite numbers");
        return;
    }
    Self(o)->SetRect(xGuiRect(left, top, right, bottom));
}

static void n_getrect(void* o, xCmd* cmd)
{
    // Written in the same left, right, top, bottom order that setrect reads.
    const xGuiRect& r = Self(o)->GetRect();
    cmd->Out()->SetF(r.left);
    cmd->Out()->SetF(r.right);
    cmd->Out()->SetF(r.top);
    cmd->Out()->SetF(r.bottom);
}

static void n_setblinking(void* o, xCmd* cmd)
{
    bool on = cmd->In()->GetB();
    float seconds = cmd->In()->GetF();
    // A blink time of 0 passes the range check and blinks until turned off, since OnFrame ends
    // blinking only for a positive duration.
    if (x_cmdrange(cmd, seconds, 0.0, FLT_MAX, "blink time")) Self(o)->SetBlinking(on, seconds);
}

static void n_getblinking(void* o, xCmd* cmd)
{
    // Reports only whether blinking is on, not its time.
    cmd->Out()->SetB(Self(o)->GetBlinking());
}

// The four brush setters share one handler.
typedef void (xGuiWidget::*BrushSetter)(const char*);

static void SetBrush(void* o, xCmd* cmd, BrushSetter set)
{
    const char* name = cmd->In()->GetS();
    if (x_cmdtext(cmd, name, "brush name")) (Self(o)->*set)(name);
}

static void n_setdefaultbrush(void* o, xCmd* cmd)
{
    SetBrush(o, cmd, &xGuiWidget::SetDefaultBrush);
}

static void n_getdefaultbrush(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetDefaultBrush());
}

static void n_setpressedbrush(void* o, xCmd* cmd)
{
    SetBrush(o, cmd, &xGuiWidget::SetPressedBrush);
}

static void n_getpressedbrush(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetPressedBrush());
}

static void n_sethighlightbrush(void* o, xCmd* cmd)
{
    SetBrush(o, cmd, &xGuiWidget::SetHighlightBrush);
}

static void n_gethighlightbrush(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetHighlightBrush());
}

static void n_setdisabledbrush(void* o, xCmd* cmd)
{
    SetBrush(o, cmd, &xGuiWidget::SetDisabledBrush);
}

static void n_getdisabledbrush(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetDisabledBrush());
}

static void n_hasfocus(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->HasFocus());
}

// Each signature lists outputs, name and inputs by type letter, and must match what its handler
// reads and writes.
void xGuiWidget_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_show_v", 'SHOW', n_show);
    cl->AddCmd("v_hide_v", 'HIDE', n_hide);
    cl->AddCmd("b_isshown_v", 'ISSH', n_isshown);
    cl->AddCmd("v_enable_v", 'ENAB', n_enable);
    cl->AddCmd("v_disable_v", 'DISB', n_disable);
    cl->AddCmd("b_isenabled_v", 'ISEB', n_isenabled);
    cl->AddCmd("v_setcommand_s", 'STCM', n_setcommand);
    cl->AddCmd("s_getcommand_v", 'GTCM', n_getcommand);
    cl->AddCmd("v_setshowcommand_s", 'SSHC', n_setshowcommand);
    cl->AddCmd("s_getshowcommand_v", 'GSHC', n_getshowcommand);
    cl->AddCmd("v_sethidecommand_s", 'SHDC', n_sethidecommand);
    cl->AddCmd("s_gethidecommand_v", 'GHDC', n_gethidecommand);
    cl->AddCmd("v_setframecommand_s", 'SFRC', n_setframecommand);
    cl->AddCmd("s_getframecommand_v", 'GFRC', n_getframecommand);
    cl->AddCmd("v_setbuttondowncommand_s", 'SBDC', n_setbuttondowncommand);
    cl->AddCmd("s_getbuttondowncommand_v", 'GBDC', n_getbuttondowncommand);
    cl->AddCmd("v_setrect_ffff", 'STPS', n_setrect);
    cl->AddCmd("ffff_getrect_v", 'GTPS', n_getrect);
    cl->AddCmd("v_settooltip_s", 'STTP', n_settooltip);
    cl->AddCmd("s_gettooltip_v", 'GTTP', n_gettooltip);
    cl->AddCmd("v_setblinking_bf", 'SBLK', n_setblinking);
    cl->AddCmd("b_getblinking_v", 'GBLK', n_getblinking);
    cl->AddCmd("v_setdefaultbrush_s", 'SDFB', n_setdefaultbrush);
    cl->AddCmd("s_getdefaultbrush_v", 'GDFB', n_getdefaultbrush);
    cl->AddCmd("v_setpressedbrush_s", 'SPRB', n_setpressedbrush);
    cl->AddCmd("s_getpressedbrush_v", 'GPRB', n_getpressedbrush);
    cl->AddCmd("v_sethighlightbrush_s", 'SHLB', n_sethighlightbrush);
    cl->AddCmd("s_gethighlightbrush_v", 'GHLB', n_gethighlightbrush);
    cl->AddCmd("v_setdisabledbrush_s", 'SDSB', n_setdisabledbrush);
    cl->AddCmd("s_getdisabledbrush_v", 'GDSB', n_getdisabledbrush);
    cl->AddCmd("b_hasfocus_v", 'HASF', n_hasfocus);
    cl->EndCmds();
}
