/*
 * Command table of the persist server. Each handler turns the object pointer back into the persist
 * server and moves one value between the command's arguments and the server's save level or saver
 * class.
 */
#include "kernel/xpersistserver.h"
#include "kernel/xcmd.h"

static xPersistServer* Self(void* o)
{
    return static_cast<xPersistServer*>(static_cast<xRoot*>(o));
}

static void n_setsavelevel(void* o, xCmd* cmd) { Self(o)->SetSaveLevel(cmd->In()->GetI()); }
static void n_getsavelevel(void* o, xCmd* cmd) { cmd->Out()->SetI(Self(o)->GetSaveLevel()); }

static void n_setsaverclass(void* o, xCmd* cmd)
{
    // A typed name that is no script server class is logged and ignored.
    const char* name = cmd->In()->GetS();
    Self(o)->SetSaverClass(name ? name : "");
}

static void n_getsaverclass(void* o, xCmd* cmd)
{
    const char* name = Self(o)->GetSaverClass();
    // Null when the saver reference no longer resolves, so the command fails with a message
    // instead of returning a string.
    if (!name) {
        cmd->Fail("the saver script server is gone");
        return;
    }
    cmd->Out()->SetS(name);
}

void xPersistServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setsavelevel_i", 'SSLV', n_setsavelevel);
    cl->AddCmd("i_getsavelevel_v", 'GSLV', n_getsavelevel);
    cl->AddCmd("v_setsaverclass_s", 'SSCL', n_setsaverclass);
    cl->AddCmd("s_getsaverclass_v", 'GSCL', n_getsaverclass);
    cl->EndCmds();
}
