//------------------------------------------------------------------------------
//  xGuiServer script commands.
//------------------------------------------------------------------------------
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xkernelserver.h"

// The command's object arrives as void* pointing to an xRoot. Casting through xRoot first lets
// static_cast adjust the pointer along the class hierarchy.
static xGuiServer* Self(void* o)
{
    return static_cast<xGuiServer*>(static_cast<xRoot*>(o));
}

static void n_setrootpath(void* o, xCmd* cmd)
{
    const char* path = cmd->In()->GetS();
    // An empty path fails the command before SetRootPath is reached.
    if (!x_cmdnonempty(cmd, path, "root path")) return;
    Self(o)->SetRootPath(path);
}

static void n_getrootpath(void* o, xCmd* cmd)
{
    const char* path = Self(o)->GetRootPath();
    cmd->Out()->SetS(path ? path : "");
}

static void n_setrootwindow(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // A name that is set must name a window below the GUI root, checked here so the script gets a
    // failure. A null or empty name clears the root window through SetRootWindow(nullptr).
    if (name && name[0] && !Self(o)->FindRootWindow(name)) {
        cmd->Fail("no window '%s' below the GUI root", name);
        return;
    }
    Self(o)->SetRootWindow((name && name[0]) ? name : nullptr);
}

static void n_getrootwindow(void* o, xCmd* cmd)
{
    const char* name = Self(o)->GetRootWindow();
    cmd->Out()->SetS(name ? name : "");
}

static void n_addsystemfont(void* o, xCmd* cmd)
{
    const char* fontName = cmd->In()->GetS();
    const char* typeFace = cmd->In()->GetS();
    // All six arguments are read in prototype order before any check. The height must lie in
    // 1..512.
    int height = cmd->In()->GetI();
    bool bold = cmd->In()->GetB();
    bool italic = cmd->In()->GetB();
    bool underline = cmd->In()->GetB();
    if (!x_cmdnonempty(cmd, fontName, "font name") || !x_cmdnonempty(cmd, typeFace, "type face")) return;
    if (!x_cmdrange(cmd, height, 1, 512, "font height")) return;
    Self(o)->AddSystemFont(fontName, typeFace, height, bold, italic, underline);
}

static void n_addcustomfont(void* o, xCmd* cmd)
{
    const char* fontName = cmd->In()->GetS();
    const char* fontFile = cmd->In()->GetS();
    const char* typeFace = cmd->In()->GetS();
    int height = cmd->In()->GetI();
    bool bold = cmd->In()->GetB();
    bool italic = cmd->In()->GetB();
    bool underline = cmd->In()->GetB();
    if (!x_cmdnonempty(cmd, fontName, "font name") || !x_cmdnonempty(cmd, fontFile, "font file") ||
        !x_cmdnonempty(cmd, typeFace, "type face")) {
        return;
    }
    if (!x_cmdrange(cmd, height, 1, 512, "font height")) return;
    Self(o)->AddCustomFont(fontName, fontFile, typeFace, height, bold, italic, underline);
}

static void n_setdragbox(void* o, xCmd* cmd)
{
    xRoot* obj = static_cast<xRoot*>(cmd->In()->GetO());
    // A null object clears the drag box. Any other object is class-checked here, so SetDragBox's
    // assert is never reached from a script.
    if (obj) {
        xClass* cl = xKernelServer::Instance()->FindClass("xguidragbox");
        if (!cl || !obj->IsA(cl)) {
            cmd->Fail("'%s' is no drag box", obj->GetName());
            return;
        }
    }
    Self(o)->SetDragBox(static_cast<xGuiWidget*>(obj));
}

static void n_getdragbox(void* o, xCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->GetDragBox());
}

static void n_ismouseovergui(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsMouseOverGui());
}

static void n_newwindow(void* o, xCmd* cmd)
{
    const char* className = cmd->In()->GetS();
    bool show = cmd->In()->GetB();
    if (!x_cmdnonempty(cmd, className, "window class")) return;
    // NewWindow asserts that the server is open, so this case fails the command first.
    if (!Self(o)->IsOpen()) {
        cmd->Fail("the GUI server is not open");
        return;
    }
    // A script names the class: only window classes make windows.
    xKernelServer* ks = xKernelServer::Instance();
    xClass* cl = ks->FindClass(className);
    if (!cl || !cl->IsA(ks->FindClass("xguiwindow"))) {
        cmd->Fail("'%s' is no window class", className);
        return;
    }
    cmd->Out()->SetO(Self(o)->NewWindow(className, show));
}

static void n_newskin(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!x_cmdobjectname(cmd, name, "skin name")) return;
    if (!Self(o)->IsOpen()) {
        cmd->Fail("the GUI server is not open");
        return;
    }
    xGuiSkin* skin = Self(o)->NewSkin(name);
    // NewSkin returns null when the name is already taken under the skins node.
    if (!skin) {
        cmd->Fail("skin '%s' already exists", name);
        return;
    }
    cmd->Out()->SetO(skin);
}

// A skin argument: an object of class "xguiskin" (or derived), or none.
static bool SkinArg(xCmd* cmd, xRoot* obj)
{
    // A null object passes this check, which lets a script set no skin at all.
    if (obj && !obj->IsA("xguiskin")) {
        cmd->Fail("'%s' is no skin", obj->GetName());
        return false;
    }
    return true;
}

static void n_setskin(void* o, xCmd* cmd)
{
    xRoot* obj = static_cast<xRoot*>(cmd->In()->GetO());
    if (SkinArg(cmd, obj)) Self(o)->SetSkin(static_cast<xGuiSkin*>(obj));
}

static void n_getskin(void* o, xCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->GetSkin());
}

static void n_setsystemskin(void* o, xCmd* cmd)
{
    xRoot* obj = static_cast<xRoot*>(cmd->In()->GetO());
    if (SkinArg(cmd, obj)) Self(o)->SetSystemSkin(static_cast<xGuiSkin*>(obj));
}

static void n_getsystemskin(void* o, xCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->GetSystemSkin());
}

static void n_togglesystemgui(void* o, xCmd* cmd)
{
    // The toggle returns false, leaving skin and root window unchanged, when the skin to switch to
    // is not set.
    if (!Self(o)->ToggleSystemGui()) cmd->Fail("no skin to switch to");
}

void xGuiServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // Each prototype reads as return, name, arguments, with v void, s string, i int, b bool and o
    // object. The handler's In() reads must follow the argument letters. "v_addsystemfont_ssibbb"
    // takes two strings, an int and three bools, read in that order.
    cl->AddCmd("v_setrootpath_s", 'SRTP', n_setrootpath);
    cl->AddCmd("s_getrootpath_v", 'GRTP', n_getrootpath);
    cl->AddCmd("v_setrootwindow_s", 'SRTW', n_setrootwindow);
    cl->AddCmd("s_getrootwindow_v", 'GRTW', n_getrootwindow);
    cl->AddCmd("v_addsystemfont_ssibbb", 'ADSF', n_addsystemfont);
    cl->AddCmd("v_addcustomfont_sssibbb", 'ADCF', n_addcustomfont);
    cl->AddCmd("b_ismouseovergui_v", 'IMOG', n_ismouseovergui);
    cl->AddCmd("o_newwindow_sb", 'NEWW', n_newwindow);
    cl->AddCmd("o_newskin_s", 'NSKN', n_newskin);
    cl->AddCmd("v_setskin_o", 'SSKN', n_setskin);
    cl->AddCmd("o_getskin_v", 'GSKN', n_getskin);
    cl->AddCmd("v_setsystemskin_o", 'SSSK', n_setsystemskin);
    cl->AddCmd("o_getsystemskin_v", 'GSSK', n_getsystemskin);
    cl->AddCmd("v_togglesystemgui_v", 'TGSG', n_togglesystemgui);
    cl->AddCmd("v_setdragbox_o", 'SDGB', n_setdragbox);
    cl->AddCmd("o_getdragbox_v", 'GDGB', n_getdragbox);
    cl->EndCmds();
}
