//------------------------------------------------------------------------------
//  xInputServer script commands. Script lines fail with a message where a
//  C++ caller would hit an assertion.
//------------------------------------------------------------------------------
#include "input/xinputserver.h"
#include "kernel/xcmdcheck.h"

// The object arrives as a void* that holds an xRoot*; the cast goes through xRoot* before the
// downcast.
static xInputServer* Self(void* o)
{
    return static_cast<xInputServer*>(static_cast<xRoot*>(o));
}

static void n_startlogging(void* o, xCmd*) { Self(o)->StartLogging(); }
static void n_stoplogging(void* o, xCmd*) { Self(o)->StopLogging(); }
static void n_islogging(void* o, xCmd* cmd) { cmd->Out()->SetB(Self(o)->IsLogging()); }
// The factor is passed on as given, with no range check here.
static void n_setmousefactor(void* o, xCmd* cmd) { Self(o)->SetMouseFactor(cmd->In()->GetF()); }
static void n_getmousefactor(void* o, xCmd* cmd) { cmd->Out()->SetF(Self(o)->GetMouseFactor()); }
static void n_setmouseinvert(void* o, xCmd* cmd) { Self(o)->SetMouseInvert(cmd->In()->GetB()); }
static void n_getmouseinvert(void* o, xCmd* cmd) { cmd->Out()->SetB(Self(o)->GetMouseInvert()); }

static void n_beginmap(void* o, xCmd* cmd)
{
    // A nested beginmap leaves the open definition as it was.
    if (Self(o)->InBeginMap()) {
        cmd->Fail("beginmap inside a mapping definition (endmap missing)");
        return;
    }
    Self(o)->BeginMap();
}

static void n_map(void* o, xCmd* cmd)
{
    // Both arguments are read before any check, so a line that fails still uses up its two
    // strings.
    const char* eventText = cmd->In()->GetS();
    const char* stateText = cmd->In()->GetS();
    if (!Self(o)->InBeginMap()) {
        cmd->Fail("map outside a mapping definition (beginmap missing)");
        return;
    }
    // Empty texts are refused; otherwise the result of Map goes back to the script as a bool.
    if (!x_cmdnonempty(cmd, eventText, "event text") || !x_cmdnonempty(cmd, stateText, "state text")) return;
    cmd->Out()->SetB(Self(o)->Map(eventText, stateText));
}

static void n_endmap(void* o, xCmd* cmd)
{
    if (!Self(o)->InBeginMap()) {
        cmd->Fail("endmap outside a mapping definition (beginmap missing)");
        return;
    }
    Self(o)->EndMap();
}

static void n_getslider(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // A refused name sets no output value.
    if (x_cmdnonempty(cmd, name, "state name")) cmd->Out()->SetF(Self(o)->GetSlider(name));
}

static void n_getbutton(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (x_cmdnonempty(cmd, name, "state name")) cmd->Out()->SetB(Self(o)->GetButton(name));
}

static void n_setlongpressedtime(void* o, xCmd* cmd) { Self(o)->SetLongPressedTime(cmd->In()->GetF()); }
// The stored time is narrowed to the script's float on the way out.
static void n_getlongpressedtime(void* o, xCmd* cmd) { cmd->Out()->SetF((float)Self(o)->GetLongPressedTime()); }
static void n_setdoubleclicktime(void* o, xCmd* cmd) { Self(o)->SetDoubleClickTime(cmd->In()->GetF()); }
static void n_getdoubleclicktime(void* o, xCmd* cmd) { cmd->Out()->SetF((float)Self(o)->GetDoubleClickTime()); }

void xInputServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_startlogging_v", 'STLG', n_startlogging);
    cl->AddCmd("v_stoplogging_v", 'SPLG', n_stoplogging);
    cl->AddCmd("b_islogging_v", 'ISLG', n_islogging);
    cl->AddCmd("v_setmousefactor_f", 'SMSF', n_setmousefactor);
    cl->AddCmd("f_getmousefactor_v", 'GMSF', n_getmousefactor);
    cl->AddCmd("v_setmouseinvert_b", 'SMIV', n_setmouseinvert);
    cl->AddCmd("b_getmouseinvert_v", 'GMIV', n_getmouseinvert);
    // A mapping definition is beginmap, any number of map lines, then endmap; each of the three
    // handlers checks that order and fails the line when it is broken.
    cl->AddCmd("v_beginmap_v", 'BGMP', n_beginmap);
    cl->AddCmd("b_map_ss", 'MAP_', n_map);
    cl->AddCmd("v_endmap_v", 'EDMP', n_endmap);
    cl->AddCmd("f_getslider_s", 'GSLD', n_getslider);
    cl->AddCmd("b_getbutton_s", 'GBTN', n_getbutton);
    cl->AddCmd("v_setlongpressedtime_f", 'SLPT', n_setlongpressedtime);
    cl->AddCmd("f_getlongpressedtime_v", 'GLPT', n_getlongpressedtime);
    cl->AddCmd("v_setdoubleclicktime_f", 'SDCT', n_setdoubleclicktime);
    cl->AddCmd("f_getdoubleclicktime_v", 'GDCT', n_getdoubleclicktime);
    cl->EndCmds();
}
