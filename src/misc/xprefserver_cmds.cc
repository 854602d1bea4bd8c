//------------------------------------------------------------------------------
//  xPrefServer script commands.
//------------------------------------------------------------------------------
#include "misc/xprefserver.h"
#include "kernel/xcmdcheck.h"

// The command table hands the object over as a void* that points at its xRoot part, so it is cast
// back to xRoot* first and only then down to xPrefServer*, letting the compiler adjust for where
// the xRoot base lies inside the object.
static xPrefServer* Self(void* o)
{
    return static_cast<xPrefServer*>(static_cast<xRoot*>(o));
}

// Settings are read and written between an Open and a Close, by a key
// that is not empty.
static bool CheckKey(void* o, xCmd* cmd, const char* key)
{
    // The open state is checked before the key, so a command sent while the preferences are closed
    // fails with this message whatever key it carries.
    if (!Self(o)->IsOpen()) {
        cmd->Fail("the preferences are not open");
        return false;
    }
    return x_cmdnonempty(cmd, key, "key");
}

// Both names must be set before n_open will open the preferences; when x_cmdtext returns false the
// stored name is left as it was.
static void n_setcompanyname(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (x_cmdtext(cmd, name, "company name")) Self(o)->SetCompanyName(name);
}

// There is no open check here, so the names can be read at any time.
static void n_getcompanyname(void* o, xCmd* cmd) { cmd->Out()->SetS(Self(o)->GetCompanyName().Get()); }

static void n_setapplicationname(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (x_cmdtext(cmd, name, "application name")) Self(o)->SetApplicationName(name);
}

static void n_getapplicationname(void* o, xCmd* cmd) { cmd->Out()->SetS(Self(o)->GetApplicationName().Get()); }

// Both conditions are turned into a command failure here because xPrefServer::Open asserts the
// same two things and would stop the program instead.
static void n_open(void* o, xCmd* cmd)
{
    if (Self(o)->IsOpen()) {
        cmd->Fail("the preferences are open already");
        return;
    }
    if (Self(o)->GetCompanyName().IsEmpty() || Self(o)->GetApplicationName().IsEmpty()) {
        cmd->Fail("company and application name must be set first");
        return;
    }
    // Outputs the result of Open, which as defined for xPrefServer always answers true.
    cmd->Out()->SetB(Self(o)->Open());
}

// Close asserts that the preferences are open, so closing while closed is reported as a command
// failure first.
static void n_close(void* o, xCmd* cmd)
{
    if (!Self(o)->IsOpen()) {
        cmd->Fail("the preferences are not open");
        return;
    }
    Self(o)->Close();
}

static void n_isopen(void* o, xCmd* cmd) { cmd->Out()->SetB(Self(o)->IsOpen()); }

// Fails with no output when closed or when the key is empty; otherwise answers KeyExists, which
// for xPrefServer itself is false for every key.
static void n_keyexists(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    if (CheckKey(o, cmd, key)) cmd->Out()->SetB(Self(o)->KeyExists(key));
}

static void n_writestring(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    const char* value = cmd->In()->GetS();
    // Both strings are taken from the input before any check; the || stops at a failed key check,
    // so the value is never checked and only one failure is reported.
    if (!CheckKey(o, cmd, key) || !x_cmdtext(cmd, value, "value")) return;
    cmd->Out()->SetB(Self(o)->WriteString(key, value));
}

// The int is stored as decimal text through WriteInt, so 42 is kept as "42".
static void n_writeint(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    int value = cmd->In()->GetI();
    if (CheckKey(o, cmd, key)) cmd->Out()->SetB(Self(o)->WriteInt(key, value));
}

// Stored with six decimals, so 0.1234567 is written as 0.123457.
static void n_writefloat(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    float value = cmd->In()->GetF();
    if (CheckKey(o, cmd, key)) cmd->Out()->SetB(Self(o)->WriteFloat(key, value));
}

static void n_writebool(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    bool value = cmd->In()->GetB();
    if (CheckKey(o, cmd, key)) cmd->Out()->SetB(Self(o)->WriteBool(key, value));
}

// All four floats are taken in x, y, z, w order, matching the sffff signature, before the key is
// checked.
static void n_writevector4(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    vector4 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    v.w = cmd->In()->GetF();
    if (CheckKey(o, cmd, key)) cmd->Out()->SetB(Self(o)->WriteVector4(key, v));
}

static void n_writevector3(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    vector3 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    if (CheckKey(o, cmd, key)) cmd->Out()->SetB(Self(o)->WriteVector3(key, v));
}

static void n_readstring(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    if (CheckKey(o, cmd, key)) cmd->Out()->SetS(Self(o)->ReadString(key).Get());
}

// Parsed with atoi, so text that does not begin with a number reads as 0 ("abc" gives 0) and
// trailing text is ignored ("12px" gives 12).
static void n_readint(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    if (CheckKey(o, cmd, key)) cmd->Out()->SetI(Self(o)->ReadInt(key));
}

static void n_readfloat(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    if (CheckKey(o, cmd, key)) cmd->Out()->SetF(Self(o)->ReadFloat(key));
}

static void n_readbool(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    if (CheckKey(o, cmd, key)) cmd->Out()->SetB(Self(o)->ReadBool(key));
}

// Pushes four floats in x, y, z, w order to match the ffff output; after a failed check nothing is
// pushed. A stored value with the wrong count of parts comes back as four zeros.
static void n_readvector4(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    if (!CheckKey(o, cmd, key)) return;
    vector4 v = Self(o)->ReadVector4(key);
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
    cmd->Out()->SetF(v.w);
}

static void n_readvector3(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    if (!CheckKey(o, cmd, key)) return;
    vector3 v = Self(o)->ReadVector3(key);
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
}

// Each prototype is output types, name and input types joined by underscores, with v for none, s
// string, i int, f float and b bool; every handler takes its inputs and gives its outputs in
// exactly that order and count.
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
