//------------------------------------------------------------------------------
//  Lane script commands, after the structure's: the resource names of the
//  five looks.
//------------------------------------------------------------------------------
#include "scholix/network/lane.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xpersistserver.h"

static Lane* Self(void* o)
{
    return static_cast<Lane*>(static_cast<xRoot*>(o));
}

// The look binds the new resource on next use.
#define LOOK_SETTER(FUNC, LOOK)                                     \
    static void FUNC(void* o, xCmd* cmd)                            \
    {                                                               \
        const char* s = cmd->In()->GetS();                          \
        if (x_cmdtext(cmd, s, "resource")) Self(o)->GetLook(Lane::LOOK).SetResource(s, true); \
    }
// Each expansion defines the handler for one look. The text is checked first, and a refused line
// leaves that look's resource unchanged.
LOOK_SETTER(n_setstraightvisual, Straight)
LOOK_SETTER(n_setcurvedvisual, Curved)
LOOK_SETTER(n_setcrossvisual, Cross)
LOOK_SETTER(n_sethcrossvisual, HCross)
LOOK_SETTER(n_setlcrossvisual, LCross)

void Lane_initcmds(xClass* cl)
{
    // The four-character codes here are the ones SaveCmds writes, so a saved lane reads back
    // through these handlers.
    cl->BeginCmds();
    cl->AddCmd("v_setstraightvisual_s", 'STSV', n_setstraightvisual);
    cl->AddCmd("v_setcurvedvisual_s", 'STCV', n_setcurvedvisual);
    cl->AddCmd("v_setcrossvisual_s", 'STRV', n_setcrossvisual);
    cl->AddCmd("v_sethcrossvisual_s", 'STHV', n_sethcrossvisual);
    cl->AddCmd("v_setlcrossvisual_s", 'STLV', n_setlcrossvisual);
    cl->EndCmds();
}

bool Lane::SaveCmds(xPersistServer* ps)
{
    if (!Structure::SaveCmds(ps)) return false;
    // ids[i] is written for looks[i], so the codes must follow the look indices in order.
    // Otherwise reloading sets each resource on the wrong look.
    static const xFourCC ids[NumLooks] = {'STSV', 'STCV', 'STRV', 'STHV', 'STLV'};
    for (int i = 0; i < NumLooks; i++) {
        xCmd* cmd = ps->GetCmd(this, ids[i]);
        cmd->In()->SetS(this->looks[i].GetResourceName().Get());
        ps->PutCmd(cmd);
    }
    return true;
}

// The structure values are copied first. When that part refuses, the function returns false before
// any look is shared. Otherwise each of the five looks shares the template's resource. The factory
// uses this as the quick way to make a lane from a template.
bool Lane::CopyTemplateValues(const Lane& t)
{
    if (!Structure::CopyTemplateValues(t)) return false;
    for (int i = 0; i < NumLooks; i++) this->looks[i].ShareResource(t.looks[i], true);
    return true;
}
