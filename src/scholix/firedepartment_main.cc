//------------------------------------------------------------------------------
//  FireDepartment
//------------------------------------------------------------------------------
#include "scholix/firedepartment.h"
#include "kernel/xkernelserver.h"
#include "scholix/gamemaster.h"
#include "scholix/structureregistry.h"
#include "kindtext.h"

X_IMPLEMENT_CLASS_NOCMDS(FireDepartment, "consumer");

FireDepartment::FireDepartment()
{
    this->SetAuraRange(ProtectionRange);
    this->SetAuraVisible(true);
}

int FireDepartment::ProduceProducts()
{
    if ((Working == this->GetState()) && (this->GetSupplyFactor() >= 1.0f)) {
        this->FightFires(Idle);
        this->FightFires(Working);
    }
    return 0;
}

void FireDepartment::FightFires(int state)
{
    StructureRegistry* registry = StructureRegistry::Instance();
    for (int i = 0; i < registry->CountBuildingsByState(state); i++) {
        Building* building = registry->GetBuildingByState(state, i);
        x_assert(building != 0);
        if (building->Burning()) {
            const Footprint& f = building->GetCurrentFootprint();
            int footprintSize = f.GetHeight() * f.GetWidth();
            x_assert(footprintSize > 0);
            int amount = ExtinguishPoints / footprintSize;
            int points = building->GetFirePoints();
            building->SetFirePoints((points < amount) ? 0 : points - amount);
        } else if ((this->GetPosition() - building->GetPosition()).Length() <= ProtectionRange) {
            building->SetFirePoints(0);
        }
    }
}

xString FireDepartment::NeedsLine()
{
    xString text;
    const int n = this->GetNumIncomingProducts();
    if (0 == n) return text;
    text.Append("* ");
    text.Append(kind::L("Needs"));
    text.Append(" ");
    for (int i = 0; i < n; i++) {
        if (i > 0) {
            if (i == n - 1) {
                text.Append(" ");
                text.Append(kind::L("and"));
                text.Append(" ");
            } else {
                text.Append(", ");
            }
        }
        text.AppendInt(this->GetIncomingProduct(i).GetQuantity());
        text.Append(" ");
        text.Append(this->GetIncomingProduct(i).GetDisplayName());
    }
    text.Append("\n");
    return text;
}

xString FireDepartment::GetIdleInfo(vector4& color)
{
    xString text = Consumer::GetIdleInfo(color);
    text.Append(this->NeedsLine());
    return text;
}

xString FireDepartment::GetWorkingInfo(vector4& color)
{
    xString text = Structure::GetWorkingInfo(color);
    text.Append(this->NeedsLine());
    if (this->CountPeakWorkersNeeded() > 0) {
        text.Append("* ");
        text.Append(kind::L("wage costs"));
        text.Append(": ");
        text.AppendInt(this->CountWorkers() * GameMaster::Instance()->GetCurrentWage());
        text.Append("\n");
    }
    text.Append(kind::Bullet("avoids fires in range"));
    text.Append(kind::Bullet("extinguishs fires"));
    return text;
}
