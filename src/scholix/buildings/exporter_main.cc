//------------------------------------------------------------------------------
//  Exporter
//------------------------------------------------------------------------------
#include "scholix/buildings/exporter.h"
#include "locale/percenttext.h"
#include "kernel/xkernelserver.h"
#include "scholix/world/ground.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "buildings/kindtext.h"

// Implements a singleton consumer building that exports goods by one of four transport types,
// stored as an index into a name table. Air and river count as reaching the level border outright,
// while rail and road need one of the building's track or street channels to be border-connected.
// That result is cached when channels are connected and drives IsExporting, while the status info
// line checks it afresh. Both the work state and the status line treat a supply factor below one
// as not fully working.
X_IMPLEMENT_CLASS(Exporter, "consumer");

// Each transport type is an index into this table, so its order must match the type values.
static const char* const kTransportNames[Exporter::NumTransportTypes] = {"air", "rail", "river", "road"};

Exporter::Exporter() : borderConnection(false), transportType(InvalidTransportType)
{
    this->SetSingleton(true);
}

int Exporter::StringToTransportType(const char* name)
{
    for (int i = 0; i < NumTransportTypes; i++) {
        // Matching is exact and case-sensitive, so "Rail" yields InvalidTransportType.
        if (0 == strcmp(name, kTransportNames[i])) return i;
    }
    return InvalidTransportType;
}

const char* Exporter::TransportTypeToString(int type)
{
    if (ValidTransportType(type)) return kTransportNames[type];
    x_assert(false);
    return "unknown";
}

void Exporter::SetTransportType(int type)
{
    x_assert(ValidTransportType(type));
    this->transportType = type;
}

bool Exporter::HasBorderConnection(int type) const
{
    int channelType;
    switch (type) {
        case Air:
        case River: return true;
        case Rail: channelType = Ground::Track; break;
        case Road: channelType = Ground::Street; break;
        default: x_assert(false); return false;
    }
    for (int i = 0; i < this->GetNumChannels(channelType); i++) {
        if (this->GetChannel(channelType, i)->IsBorderConnected()) return true;
    }
    return false;
}

void Exporter::ConnectToChannels()
{
    Consumer::ConnectToChannels();
    this->borderConnection = this->HasBorderConnection(this->transportType);
}

bool Exporter::IsExporting()
{
    // Relies on the border result cached by the last ConnectToChannels, not on a fresh check.
    return this->borderConnection && (Working == this->GetState());
}

int Exporter::ComputeWorkState()
{
    int state = Consumer::ComputeWorkState();
    // Example: a supply factor of 0.5 turns Working into Idle; only a full supply keeps the
    // building working.
    if ((Working == state) && (this->GetSupplyFactor() < 1.0f)) state = Idle;
    return state;
}

xString Exporter::GetStatusInfoLine(vector4& color)
{
    // Asked afresh: the networks may have changed since the last connection.
    if (this->HasBorderConnection(this->transportType)) {
        xString line(kind::Bullet("exports goods."));
        line.Append("* ");
        line.Append(kind::L("sales bonus"));
        line.Append(": ");
        line.Append(PercentText(25));
        line.Append("\n");
        return line;
    }
    color = vector4(1.0f, 0.0f, 0.0f, 1.0f);
    xString line(kind::Bullet("can export goods."));
    if (Rail == this->transportType) line.Append(kind::Bullet("no rail connection to level border!"));
    if (Road == this->transportType) line.Append(kind::Bullet("no street connection to level border!"));
    return line;
}

xString Exporter::GetStatusLine()
{
    xString line = Consumer::GetStatusLine();
    // Only a "working" line with partial supply is rewritten; any other status, or a full supply,
    // passes through unchanged.
    if (!(line == kind::L("working")) || (this->GetSupplyFactor() >= 1.0f)) return line;
    line = kind::L("Needs");
    bool first = true;
    for (int i = 0; i < this->GetNumIncomingProducts(); i++) {
        const Product& in = this->GetIncomingProduct(i);
        // Only basic supplies short of their needed quantity are listed; other inputs never appear
        // here.
        if (!IsBasicSupply(in.GetType())) continue;
        if (this->GetStockIn(i).GetQuantity() >= in.GetQuantity()) continue;
        // Named with what it lacks, as the building's own line does.
        line.Append(first ? " " : ", ");
        // Example: needing 4 with 1 in stock appends " 3 " and the product's name, so the line
        // reads like "Needs 3 name!".
        line.AppendInt(in.GetQuantity() - this->GetStockIn(i).GetQuantity());
        line.Append(" ");
        line.Append(in.GetDisplayName());
        first = false;
    }
    line.Append("!");
    return line;
}
