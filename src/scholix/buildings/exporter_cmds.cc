//------------------------------------------------------------------------------
//  Exporter script commands, after the building's.
//------------------------------------------------------------------------------
#include "scholix/buildings/exporter.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xpersistserver.h"

// Lets scripts set and read an exporter's transport type by name, and writes that type back out
// when the object is saved. Each command handler receives the object as an untyped pointer, which
// Self turns back into an Exporter through xRoot. The setter rejects any name outside the four
// known ones, and the getter fails while no type is set. SaveCmds and CopyTemplateValues first run
// the consumer's version, then deal with the transport type, skipping it when none is set.
static Exporter* Self(void* o)
{
    return static_cast<Exporter*>(static_cast<xRoot*>(o));
}

static void n_settransporttype(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!x_cmdtext(cmd, name, "transport type")) return;
    int type = Exporter::StringToTransportType(name);
    if (!Exporter::ValidTransportType(type)) {
        cmd->Fail("unknown transport type '%s' (air, rail, river or road)", name);
        return;
    }
    Self(o)->SetTransportType(type);
}

static void n_gettransporttype(void* o, xCmd* cmd)
{
    int type = Self(o)->GetTransportType();
    if (!Exporter::ValidTransportType(type)) {
        cmd->Fail("the exporter has no transport type");
        return;
    }
    cmd->Out()->SetS(Exporter::TransportTypeToString(type));
}

void Exporter_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // The four-character codes bind each handler; SaveCmds looks up 'STTT' by the same code, so
    // the two must change together.
    cl->AddCmd("v_settransporttype_s", 'STTT', n_settransporttype);
    cl->AddCmd("s_gettransporttype_v", 'GTTT', n_gettransporttype);
    cl->EndCmds();
}

bool Exporter::SaveCmds(xPersistServer* ps)
{
    if (!Consumer::SaveCmds(ps)) return false;
    // A template without a type has nothing to write; naming it would end
    // the program in the middle of a save.
    if (!ValidTransportType(this->transportType)) return true;
    xCmd* cmd = ps->GetCmd(this, 'STTT');
    cmd->In()->SetS(TransportTypeToString(this->transportType));
    ps->PutCmd(cmd);
    return true;
}

bool Exporter::CopyTemplateValues(const Building& b)
{
    if (!Consumer::CopyTemplateValues(b)) return false;
    const Exporter& t = static_cast<const Exporter&>(b);
    if (!ValidTransportType(t.transportType)) return true;
    // The type goes to its name and back before it is set; a name that maps to no type makes the
    // copy fail.
    const int type = StringToTransportType(TransportTypeToString(t.transportType));
    if (!ValidTransportType(type)) return false;
    this->SetTransportType(type);
    return true;
}
