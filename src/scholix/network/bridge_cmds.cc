//------------------------------------------------------------------------------
//  Bridge script commands, after the structure's: the bridge type and the
//  templates of its pieces.
//------------------------------------------------------------------------------
#include "scholix/network/bridge.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xpersistserver.h"

static Bridge* Self(void* o)
{
    return static_cast<Bridge*>(static_cast<xRoot*>(o));
}

// Only the two texts SetBridgeType knows, "Street" and "Track", are accepted. Any other text fails
// the line, naming it, and leaves the bridge's type and street or track flags as they were.
static void n_setbridgetype(void* o, xCmd* cmd)
{
    const char* s = cmd->In()->GetS();
    if (!x_cmdtext(cmd, s, "bridge type")) return;
    if (!Self(o)->SetBridgeType(s)) cmd->Fail("Unknown Bridgetype: '%s'", s);
}

// An empty name is refused. Each accepted name is appended, a repeated one too, and marks the
// piece templates for resolving again before the next build.
static void n_addbridgeresource(void* o, xCmd* cmd)
{
    const char* s = cmd->In()->GetS();
    if (x_cmdnonempty(cmd, s, "bridge template")) Self(o)->AddBridgeResource(s);
}

void Bridge_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setbridgetype_s", 'SBTY', n_setbridgetype);
    cl->AddCmd("v_addbridgeresource_s", 'ABRS', n_addbridgeresource);
    cl->EndCmds();
}

// The structure's own commands come first, then the type, then one resource line per piece
// template. Reading these lines back in this order restores the type before the templates and
// appends the templates in their saved order.
bool Bridge::SaveCmds(xPersistServer* ps)
{
    if (!Structure::SaveCmds(ps)) return false;
    // A bridge of neither type returns false, so its save fails.
    if ((StreetBridge != this->bridgeType) && (TrackBridge != this->bridgeType)) {
        // A bridge of no type cannot be read back.
        x_printf("Bridge '%s' has no bridge type, not saved\n", this->GetName());
        return false;
    }
    xCmd* cmd = ps->GetCmd(this, 'SBTY');
    // The type is written as the same text n_setbridgetype reads back.
    cmd->In()->SetS((StreetBridge == this->bridgeType) ? "Street" : "Track");
    ps->PutCmd(cmd);
    for (int i = 0; i < this->bridgeResources.Size(); i++) {
        cmd = ps->GetCmd(this, 'ABRS');
        cmd->In()->SetS(this->bridgeResources[i].Get());
        ps->PutCmd(cmd);
    }
    return true;
}
