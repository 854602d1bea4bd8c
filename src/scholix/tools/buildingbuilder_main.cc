//------------------------------------------------------------------------------
//  BuildingBuilder
//------------------------------------------------------------------------------
#include "scholix/tools/buildingbuilder.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/structurefactory.h"
#include "scholix/buildings/structureregistry.h"

X_IMPLEMENT_CLASS_NOCMDS(BuildingBuilder, "structurebuilder");

BuildingBuilder::BuildingBuilder() :
    buildingCounter(0),
    buildAreaX(0),
    buildAreaZ(0),
    placementError(0),
    orientation("north")
{
    xKernelServer* ks = xKernelServer::Instance();
    this->buildingClass = ks->FindClass("building");
    x_assert(this->buildingClass != 0);
    this->fireDepartmentClass = ks->FindClass("firedepartment");
    x_assert(this->fireDepartmentClass != 0);
}

BuildingBuilder::~BuildingBuilder() {}

bool BuildingBuilder::BuildActive()
{
    return this->building.isvalid();
}

Building* BuildingBuilder::GetBuilding()
{
    return this->building.get_unsafe();
}

void BuildingBuilder::SetBuilding(Building* b)
{
    if (b) this->building.Set(b);
    else this->building.Invalidate();
}

void BuildingBuilder::SetPlacementError(int code)
{
    x_assert((code >= 0) && (code <= 6));
    this->placementError = code;
}

Building* BuildingBuilder::CreateBuilding(const xString& templateName, const xString& name)
{
    const xString free = this->FreeName(name.Get(), "building", this->buildingCounter);
    Building* b = this->GetStructureFactory()->CreateBuilding(templateName, free, this->GetRootNode());
    if (0 == b) return 0;
    b->SetTerrain(this->GetTerrain());
    this->GetRegistry()->RegisterBuilding(b);
    return b;
}

Building* BuildingBuilder::CreatePreviewBuilding(const xString& templateName)
{
    const xString name = this->NextFreeName("building", this->buildingCounter);
    Building* b = this->GetStructureFactory()->CreateBuilding(templateName, name, this->GetRootNode());
    x_assert(b != 0);
    b->SetTerrain(this->GetTerrain());
    this->GetRegistry()->RegisterBuilding(b);
    return b;
}

void BuildingBuilder::StartBuild(const xString& templateName)
{
    x_assert(!this->BuildActive());
    Building* b = this->CreatePreviewBuilding(templateName);
    this->building.Set(b);
    static const char* const sides[] = {"north", "east", "south", "west"};
    const Footprint& fp = b->GetFootprint();
    const char* side;
    if (fp.GetHeight() == fp.GetWidth()) {
        side = sides[x_rand() % 4];
    } else {
        const bool northSouth = (this->orientation == "north") || (this->orientation == "south");
        const int pick = x_rand() % 2;
        side = northSouth ? (0 == pick ? "north" : "south") : (0 == pick ? "east" : "west");
    }
    b->SetOrientation(side);
}

void BuildingBuilder::CancelBuild()
{
    x_assert(this->BuildActive());
    Building* b = this->building.get_unsafe();
    this->GetRegistry()->UnregisterBuilding(b);
    b->Release();
    this->building.Invalidate();
    this->HideAuras();
}

void BuildingBuilder::HideAuras()
{
    for (xRoot* c = this->GetRootNode()->GetHead(); c; c = c->GetSucc()) {
        if (c->IsA(this->buildingClass)) static_cast<Building*>(c)->SetAuraVisible(false);
    }
}

void BuildingBuilder::ShowAuras(xClass* a, xClass* b)
{
    for (xRoot* c = this->GetRootNode()->GetHead(); c; c = c->GetSucc()) {
        if (!c->IsA(this->buildingClass)) continue;
        if (c->IsA(a) || c->IsA(b)) static_cast<Building*>(c)->SetAuraVisible(true);
    }
}
