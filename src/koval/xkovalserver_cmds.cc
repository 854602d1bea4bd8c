//------------------------------------------------------------------------------
//  xKovalServer script commands.
//------------------------------------------------------------------------------
#include "koval/xkovalserver.h"
#include "kernel/xcmd.h"

static xKovalServer* Self(void* o)
{
    return static_cast<xKovalServer*>(static_cast<xRoot*>(o));
}

static void n_setproductname(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!name) {
        cmd->Fail("a product name is needed");
        return;
    }
    Self(o)->SetProductName(name);
}

static void n_getproductname(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetProductName());
}

void xKovalServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setproductname_s", 'SPDN', n_setproductname);
    cl->AddCmd("s_getproductname_v", 'GPDN', n_getproductname);
    cl->EndCmds();
}
