//------------------------------------------------------------------------------
//  Script commands of xSceneServer: the render path's file name.
//------------------------------------------------------------------------------
#include "scene/xsceneserver.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

static xSceneServer* Self(void* o)
{
    return static_cast<xSceneServer*>(static_cast<xRoot*>(o));
}

static void n_setrenderpathfilename(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // Text that fails the check ends the command and leaves the file name unchanged.
    if (!x_cmdtext(cmd, name, "render path file name")) return;
    Self(o)->SetRenderPathFilename(name);
}

static void n_getrenderpathfilename(void* o, xCmd* cmd)
{
    const char* name = Self(o)->GetRenderPathFilename();
    // A name that was never set comes back as an empty string, so the script always receives a
    // string.
    cmd->Out()->SetS(name ? name : "");
}

void xSceneServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setrenderpathfilename_s", 'SRPF', n_setrenderpathfilename);
    cl->AddCmd("s_getrenderpathfilename_v", 'GRPF', n_getrenderpathfilename);
    cl->EndCmds();
}
