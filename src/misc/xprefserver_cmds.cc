//------------------------------------------------------------------------------
//  xPrefServer script commands.
//------------------------------------------------------------------------------
#include "misc/xprefserver.h"

static xPrefServer* Self(void* o)
{
    return static_cast<xPrefServer*>(static_cast<xRoot*>(o));
}

static void n_setcompanyname(void* o, xCmd* cmd) { Self(o)->SetCompanyName(cmd->In()->GetS()); }
static void n_getcompanyname(void* o, xCmd* cmd) { cmd->Out()->SetS(Self(o)->GetCompanyName().Get()); }
static void n_setapplicationname(void* o, xCmd* cmd) { Self(o)->SetApplicationName(cmd->In()->GetS()); }
static void n_getapplicationname(void* o, xCmd* cmd) { cmd->Out()->SetS(Self(o)->GetApplicationName().Get()); }
static void n_open(void* o, xCmd* cmd) { cmd->Out()->SetB(Self(o)->Open()); }
static void n_close(void* o, xCmd*) { Self(o)->Close(); }
static void n_isopen(void* o, xCmd* cmd) { cmd->Out()->SetB(Self(o)->IsOpen()); }
static void n_keyexists(void* o, xCmd* cmd) { cmd->Out()->SetB(Self(o)->KeyExists(cmd->In()->GetS())); }

static void n_writestring(void* o, xCmd* cmd)
{
    xString key = cmd->In()->GetS();
    xString value = cmd->In()->GetS();
    cmd->Out()->SetB(Self(o)->WriteString(key, value));
}

static void n_writeint(void* o, xCmd* cmd)
{
    xString key = cmd->In()->GetS();
    int value = cmd->In()->GetI();
    cmd->Out()->SetB(Self(o)->WriteInt(key, value));
}

static void n_writefloat(void* o, xCmd* cmd)
{
    xString key = cmd->In()->GetS();
    float value = cmd->In()->GetF();
    cmd->Out()->SetB(Self(o)->WriteFloat(key, value));
}

static void n_writebool(void* o, xCmd* cmd)
{
    xString key = cmd->In()->GetS();
    bool value = cmd->In()->GetB();
    cmd->Out()->SetB(Self(o)->WriteBool(key, value));
}

static void n_writevector4(void* o, xCmd* cmd)
{
    xString key = cmd->In()->GetS();
    vector4 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    v.w = cmd->In()->GetF();
    cmd->Out()->SetB(Self(o)->WriteVector4(key, v));
}

static void n_writevector3(void* o, xCmd* cmd)
{
    xString key = cmd->In()->GetS();
    vector3 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    cmd->Out()->SetB(Self(o)->WriteVector3(key, v));
}

static void n_readstring(void* o, xCmd* cmd)
{
    xString value = Self(o)->ReadString(cmd->In()->GetS());
    cmd->Out()->SetS(value.Get());
}

static void n_readint(void* o, xCmd* cmd) { cmd->Out()->SetI(Self(o)->ReadInt(cmd->In()->GetS())); }
static void n_readfloat(void* o, xCmd* cmd) { cmd->Out()->SetF(Self(o)->ReadFloat(cmd->In()->GetS())); }
static void n_readbool(void* o, xCmd* cmd) { cmd->Out()->SetB(Self(o)->ReadBool(cmd->In()->GetS())); }

static void n_readvector4(void* o, xCmd* cmd)
{
    vector4 v = Self(o)->ReadVector4(cmd->In()->GetS());
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
    cmd->Out()->SetF(v.w);
}

static void n_readvector3(void* o, xCmd* cmd)
{
    vector3 v = Self(o)->ReadVector3(cmd->In()->GetS());
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
}

void xPrefServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setcompanyname_s", 'SCPN', n_setcompanyname);
    cl->AddCmd("s_getcompanyname_v", 'GCPN', n_getcompanyname);
    cl->AddCmd("v_setapplicationname_s", 'SAPN', n_setapplicationname);
    cl->AddCmd("s_getapplicationname_v", 'GAPN', n_getapplicationname);
    cl->AddCmd("b_open_v", 'OPEN', n_open);
    cl->AddCmd("v_close_v", 'CLOS', n_close);
    cl->AddCmd("b_isopen_v", 'ISOP', n_isopen);
    cl->AddCmd("b_keyexists_s", 'KEXT', n_keyexists);
    cl->AddCmd("b_writestring_ss", 'WSTR', n_writestring);
    cl->AddCmd("b_writeint_si", 'WINT', n_writeint);
    cl->AddCmd("b_writefloat_sf", 'WFLT', n_writefloat);
    cl->AddCmd("b_writebool_sb", 'WBOL', n_writebool);
    cl->AddCmd("b_writevector4_sffff", 'WVC4', n_writevector4);
    cl->AddCmd("b_writevector3_sfff", 'WVC3', n_writevector3);
    cl->AddCmd("s_readstring_s", 'RSTR', n_readstring);
    cl->AddCmd("i_readint_s", 'RINT', n_readint);
    cl->AddCmd("f_readfloat_s", 'RFLT', n_readfloat);
    cl->AddCmd("b_readbool_s", 'RBOL', n_readbool);
    cl->AddCmd("ffff_readvector4_s", 'RVC4', n_readvector4);
    cl->AddCmd("fff_readvector3_s", 'RVC3', n_readvector3);
    cl->EndCmds();
}
