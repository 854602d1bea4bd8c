//------------------------------------------------------------------------------
//  Market script commands, after the building's. The getter keeps its
//  historical spelling: scripts use it as written. The stock quantities
//  are no part of a template; saved games restore them.
//------------------------------------------------------------------------------
#include "scholix/buildings/market.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xpersistserver.h"

static Market* Self(void* o)
{
    return static_cast<Market*>(static_cast<xRoot*>(o));
}

static void n_setstocksize(void* o, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    if (x_cmdrange(cmd, v, 1, INT32_MAX, "stock size")) Self(o)->SetStockSize(v);
}

static void n_getstocksize(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetStockSize());
}

void Market_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setstocksize_i", 'SSTS', n_setstocksize);
    cl->AddCmd("i_getstocksizet_v", 'GSTS', n_getstocksize);
    cl->EndCmds();
}

bool Market::SaveCmds(xPersistServer* ps)
{
    if (!Producer::SaveCmds(ps)) return false;
    xCmd* cmd = ps->GetCmd(this, 'SSTS');
    cmd->In()->SetI(this->stockSize);
    ps->PutCmd(cmd);
    return true;
}

bool Market::CopyTemplateValues(const Building& b)
{
    if (!Producer::CopyTemplateValues(b)) return false;
    const int size = static_cast<const Market&>(b).stockSize;
    if (size < 1) return false;
    this->SetStockSize(size);
    return true;
}
