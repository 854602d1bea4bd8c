//------------------------------------------------------------------------------
//  xGuiDirLister script commands.
//------------------------------------------------------------------------------
#include "gui/xguidirlister.h"
#include "kernel/xcmd.h"

static xGuiDirLister* Self(void* o)
{
    // The command target arrives as a void pointer to an xRoot and is cast to the lister.
    return static_cast<xGuiDirLister*>(static_cast<xRoot*>(o));
}

static void n_setdirectory(void* o, xCmd* cmd)
{
    const char* dir = cmd->In()->GetS();
    // An empty path names no directory; reading it would end the program.
    if (!dir || !dir[0]) {
        cmd->Fail("xguidirlister: the directory must not be empty");
        return;
    }
    // Setting a directory only marks the list stale; it is read again on the next frame.
    Self(o)->SetDirectory(dir);
}

static void n_getdirectory(void* o, xCmd* cmd)
{
    // This returns the stored path, even when that path has not been read yet.
    cmd->Out()->SetS(Self(o)->GetDirectory());
}

static void n_setignoresubdirs(void* o, xCmd* cmd)
{
    // Like the directory setter, these flags take effect on the next frame's read through the
    // dirty flag.
    Self(o)->SetIgnoreSubDirs(cmd->In()->GetB());
}

static void n_getignoresubdirs(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetIgnoreSubDirs());
}

static void n_setignorefiles(void* o, xCmd* cmd)
{
    Self(o)->SetIgnoreFiles(cmd->In()->GetB());
}

static void n_getignorefiles(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetIgnoreFiles());
}

void xGuiDirLister_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // The signature's leading letter matches the handler's output and its trailing letter its
    // input. For example, v_setdirectory_s reads a string and returns nothing, and
    // s_getdirectory_v returns a string.
    cl->AddCmd("v_setdirectory_s", 'SDIR', n_setdirectory);
    cl->AddCmd("s_getdirectory_v", 'GDIR', n_getdirectory);
    cl->AddCmd("v_setignoresubdirs_b", 'SISD', n_setignoresubdirs);
    cl->AddCmd("b_getignoresubdirs_v", 'GISD', n_getignoresubdirs);
    cl->AddCmd("v_setignorefiles_b", 'SIFL', n_setignorefiles);
    cl->AddCmd("b_getignorefiles_v", 'GIFL', n_getignorefiles);
    cl->EndCmds();
}
