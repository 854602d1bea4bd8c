//------------------------------------------------------------------------------
//  xAudioServer3 script commands. A category name that is none fails the
//  line; C++ callers of StringToCategory keep the fatal error.
//------------------------------------------------------------------------------
#include "audio3/xaudioserver3.h"
#include "kernel/xcmd.h"

static xAudioServer3* Self(void* o)
{
    return static_cast<xAudioServer3*>(static_cast<xRoot*>(o));
}

// Resolves a category name. On failure it fails the script line and returns false, so the command
// leaves the server untouched. A null name is printed as empty.
static bool Category(xCmd* cmd, const char* name, int* category)
{
    *category = xAudioServer3::FindCategory(name);
    if (*category < 0) {
        cmd->Fail("xAudioServer3: Invalid category string '%s'.", name ? name : "");
        return false;
    }
    return true;
}

static void n_reset(void* o, xCmd*)
{
    Self(o)->StopAllSounds();
}

static void n_setmastervolume(void* o, xCmd* cmd)
{
    // Arguments are read in signature order, the string and then the float, before the name is
    // checked.
    const char* name = cmd->In()->GetS();
    float volume = cmd->In()->GetF();
    int c;
    if (!Category(cmd, name, &c)) return;
    Self(o)->SetCategoryVolume(c, volume);
}

static void n_getmastervolume(void* o, xCmd* cmd)
{
    int c;
    if (!Category(cmd, cmd->In()->GetS(), &c)) return;
    cmd->Out()->SetF(Self(o)->GetCategoryVolume(c));
}

void xAudioServer3_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_reset_v", 'RSET', n_reset);
    // The suffix after the last underscore gives the argument types read by the handler (s string,
    // f float), and the prefix gives the result type.
    cl->AddCmd("v_setmastervolume_sf", 'SMSV', n_setmastervolume);
    cl->AddCmd("f_getmastervolume_s", 'GMSV', n_getmastervolume);
    cl->EndCmds();
}
