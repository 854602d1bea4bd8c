//------------------------------------------------------------------------------
//  xVideoServer script commands: each refuses a line that would break the
//  server's state rules.
//------------------------------------------------------------------------------
#include "video/xvideoserver.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// The command's object arrives as a void pointer to the xRoot base. Casting to xRoot first, then
// down, yields the right xVideoServer address.
static xVideoServer* Self(void* o)
{
    return static_cast<xVideoServer*>(static_cast<xRoot*>(o));
}

// Fails the command rather than letting Open's assert fire on a server that is already open.
static void n_open(void* o, xCmd* cmd)
{
    if (Self(o)->IsOpen()) {
        cmd->Fail("the video server is open already");
        return;
    }
    cmd->Out()->SetB(Self(o)->Open());
}

static void n_close(void* o, xCmd* cmd)
{
    if (!Self(o)->IsOpen()) {
        cmd->Fail("the video server is not open");
        return;
    }
    Self(o)->Close();
}

static void n_isopen(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsOpen());
}

// An empty name is refused by x_cmdnonempty. A playing video is refused unless RestartsPlayback is
// true. PlayFileFromLine is called so that, on servers that tell the two apart, a bad file yields
// false instead of x_error.
static void n_playfile(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!x_cmdnonempty(cmd, name, "video file name")) return;
    if (Self(o)->IsPlaying() && !Self(o)->RestartsPlayback()) {
        cmd->Fail("a video plays already ('%s')", Self(o)->GetFileName());
        return;
    }
    cmd->Out()->SetB(Self(o)->PlayFileFromLine(name));
}

// Stop asserts that a video plays, so the command fails first when none does.
static void n_stop(void* o, xCmd* cmd)
{
    if (!Self(o)->IsPlaying()) {
        cmd->Fail("no video plays");
        return;
    }
    Self(o)->Stop();
}

static void n_isplaying(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsPlaying());
}

static void n_setenablescaling(void* o, xCmd* cmd)
{
    Self(o)->SetEnableScaling(cmd->In()->GetB());
}

static void n_getenablescaling(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetEnableScaling());
}

// Each signature reads result type, name and argument types: b is bool, v is none, s is string.
// The four-character code is the command's id.
void xVideoServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("b_open_v", 'OPEN', n_open);
    cl->AddCmd("v_close_v", 'CLOS', n_close);
    cl->AddCmd("b_isopen_v", 'ISOP', n_isopen);
    cl->AddCmd("b_playfile_s", 'PLFL', n_playfile);
    cl->AddCmd("v_stop_v", 'STOP', n_stop);
    cl->AddCmd("b_isplaying_v", 'ISPL', n_isplaying);
    cl->AddCmd("v_setenablescaling_b", 'SESC', n_setenablescaling);
    cl->AddCmd("b_getenablescaling_v", 'GESC', n_getenablescaling);
    cl->EndCmds();
}
