//------------------------------------------------------------------------------
//  BuildingBuilder
//------------------------------------------------------------------------------
#include "scholix/tools/buildingbuilder.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/building.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/economy/gamescore.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/world/ground.h"
#include "scholix/world/terrain.h"

// Places ordinary buildings. StartBuild creates a preview building with a chosen orientation, and
// UpdatePreview snaps it to the ground under the mouse. CheckBuildArea works out its tile area and
// decides whether it may stand there, and Build writes it into the terrain, pays for it and
// finishes it. The corner of the checked area is kept in buildAreaZ and buildAreaX for Build, and
// each finished building's orientation is kept to steer the next preview. placementError holds the
// refusal reason: 1 outside the building area, 2 too little money, 3 ground dependencies not met,
// 4 occupied tiles, 6 a second copy of a singleton building.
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
    // A build is active exactly while the builder holds a building reference; Build and
    // CancelBuild both drop it.
    return this->building.isvalid();
}

Building* BuildingBuilder::GetBuilding()
{
    return this->building.get_unsafe();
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
    // Created buildings are registered at once; CancelBuild unregisters the preview before
    // releasing it.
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
    // A square footprint takes any of the four sides at random. Otherwise the axis of the last
    // built orientation is kept and only the side on that axis is random: after "east", the next
    // pick is "east" or "west".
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
        // Only buildings that are instances of a or b get their aura shown; all others keep their
        // current setting.
        if (c->IsA(a) || c->IsA(b)) static_cast<Building*>(c)->SetAuraVisible(true);
    }
}

//------------------------------------------------------------------------------
//  the frame cycle

void BuildingBuilder::UpdatePreview()
{
    x_assert(this->BuildActive());
    Building* b = this->building.get_unsafe();
    vector3 p = this->GetTerrain()->SnapFootprintPosition(this->MouseToGround(), b->GetCurrentFootprint());
    // The preview is lifted slightly above the snapped ground position, and its placeable look
    // shows the result of the last area check.
    p.y += 0.05f;
    b->SetPosition(p);
    b->SetPlaceable(this->buildAreaValid);
}

void BuildingBuilder::UpdateBuildArea()
{
    Building* b = this->building.get_unsafe();
    x_assert(b);
    const GridCoordinate tile = this->GetTerrain()->PositionToTile(b->GetPosition());
    const Footprint& fp = b->GetCurrentFootprint();
    // The footprint is centred on the tile under the building's position. Tile (10,10) with height
    // 3 and width 2 gives first (9,9) and last (11,10).
    const GridCoordinate first(tile.GetZ() - fp.GetHeight() / 2, tile.GetX() - fp.GetWidth() / 2);
    const GridCoordinate last(first.GetZ() + fp.GetHeight() - 1, first.GetX() + fp.GetWidth() - 1);
    b->SetGridArea(first, last);
}

bool BuildingBuilder::AreaInBuildArea(Building* b)
{
    Terrain* t = this->GetTerrain();
    for (int z = b->GetFirstCell().GetZ(); z <= b->GetLastCell().GetZ(); z++) {
        for (int x = b->GetFirstCell().GetX(); x <= b->GetLastCell().GetX(); x++) {
            const GridCoordinate c(z, x);
            if (!t->ValidIndex(c) || !t->TileAt(c).IsUsable()) return false;
        }
    }
    return true;
}

bool BuildingBuilder::CheckStrictArea(Building* b, int& error)
{
    // Such a building stands with one edge on its ground (water, stone),
    // so the ordinary tile rules do not fit it; but it is paid like any
    // other and stays inside the area the level lets the player build on.
    x_assert(b->GetConstructionCosts() >= 0);
    if (this->GetGameScore()->GetMoney() < b->GetConstructionCosts()) {
        error = 2;
        return false;
    }
    if (!this->AreaInBuildArea(b)) {
        error = 1;
        return false;
    }
    // Up to four orientations are tried. After each failed test the building turns clockwise and
    // its area is worked out again, so on success it keeps the orientation that fitted.
    for (int turn = 0; turn < 4; turn++) {
        b->CheckDependentBuildArea();
        // Kept on success too: the cursor text shows it only for an
        // invalid area.
        error = 3;
        if (b->IsDependentAreaValid() && this->AreaInBuildArea(b)) return true;
        b->RotateClockwise();
        this->UpdateBuildArea();
    }
    return false;
}

bool BuildingBuilder::CheckOrdinaryArea(Building* b, int& error)
{
    x_assert(b->GetConstructionCosts() >= 0);
    if (this->GetGameScore()->GetMoney() < b->GetConstructionCosts()) {
        error = 2;
        return false;
    }
    Terrain* t = this->GetTerrain();
    bool noBuildArea = false;
    bool blocked = false;
    for (int z = b->GetFirstCell().GetZ(); z <= b->GetLastCell().GetZ(); z++) {
        for (int x = b->GetFirstCell().GetX(); x <= b->GetLastCell().GetX(); x++) {
            const GridCoordinate c(z, x);
            // Off the grid is no building area (the snap keeps previews on
            // it; a footprint larger than the grid does not fit).
            if (!t->ValidIndex(c)) {
                noBuildArea = true;
                continue;
            }
            const Ground& g = t->TileAt(c);
            const int type = g.GetGroundType();
            // Only usable grass or agrarian ground counts as building area.
            if (!g.IsUsable() || ((Ground::Grass != type) && (Ground::Agrar != type))) noBuildArea = true;
            if (g.HasStructure()) blocked = true;
        }
    }
    if (noBuildArea || blocked) {
        // When tiles are both outside the building area and occupied, error 1 wins over error 4.
        error = noBuildArea ? 1 : 4;
        return false;
    }
    // Ground dependencies are checked only after the tile rules have passed.
    b->CheckGroundDependencies();
    if (!b->GroundDependenciesMet()) {
        error = 3;
        return false;
    }
    return true;
}

void BuildingBuilder::CheckBuildArea()
{
    x_assert(this->BuildActive());
    Building* b = this->building.get_unsafe();
    // Placing a fire department shows the auras of all fire departments; Build and CancelBuild
    // hide them again.
    if (b->IsA(this->fireDepartmentClass)) this->ShowAuras(this->fireDepartmentClass, this->fireDepartmentClass);
    int error = 0;
    this->UpdateBuildArea();
    // Money is the first test on both paths, so error 2 hides any area problem.
    bool valid = b->GetStrictGroundDependencies() ? this->CheckStrictArea(b, error) : this->CheckOrdinaryArea(b, error);
    // For a singleton building, the first building of the same specialization under the root node
    // decides. The preview is a child there too, so the placement is refused with error 6 unless
    // the preview itself comes first.
    if (valid && b->IsSingleton()) {
        for (xRoot* c = this->GetRootNode()->GetHead(); c; c = c->GetSucc()) {
            if (!c->IsA(this->buildingClass)) continue;
            Building* other = static_cast<Building*>(c);
            if (other->GetSpecialization() != b->GetSpecialization()) continue;
            // The first of its kind decides, as the infrastructure finds it.
            if (other != b) {
                valid = false;
                error = 6;
            }
            break;
        }
    }
    this->placementError = error;
    this->buildAreaValid = valid;
    // Build uses the corner recorded here, so it must follow a CheckBuildArea for the same
    // position.
    this->buildAreaZ = b->GetFirstCell().GetZ();
    this->buildAreaX = b->GetFirstCell().GetX();
}

void BuildingBuilder::HandleInput()
{
    x_assert(this->BuildActive());
    if (MouseOverGui()) return;
    StructureBuilder::HandleInput();
    // BuildActive is tested again after the base handling, so rotation is applied only while a
    // building is still held.
    if (this->BuildActive() && this->InputButton("KeyboardRotateBuilding")) {
        this->building->RotateClockwise();
    }
}

void BuildingBuilder::Build()
{
    x_assert(this->BuildActive());
    x_assert(this->BuildAreaValid());
    Building* b = this->building.get_unsafe();
    Terrain* t = this->GetTerrain();
    const Footprint& fp = b->GetCurrentFootprint();
    // The area is rebuilt from the stored corner and the current footprint. Corner (4,7) with
    // height 2 and width 3 covers z 4 to 5 and x 7 to 9.
    const int maxZ = this->buildAreaZ + fp.GetHeight() - 1;
    const int maxX = this->buildAreaX + fp.GetWidth() - 1;
    x_assert(t->ValidIndex(GridCoordinate(this->buildAreaZ, this->buildAreaX)));
    x_assert(t->ValidIndex(GridCoordinate(maxZ, maxX)));
    for (int i = this->buildAreaZ; i <= maxZ; i++) {
        for (int j = this->buildAreaX; j <= maxX; j++) {
            x_assert(!t->TileAt(GridCoordinate(i, j)).HasStructure());
            t->TileAt(GridCoordinate(i, j)).SetStructure(b);
        }
    }
    b->SetGridArea(GridCoordinate(this->buildAreaZ, this->buildAreaX), GridCoordinate(maxZ, maxX));
    const int costs = b->GetConstructionCosts();
    this->GetGameScore()->SubtractMoney(costs);
    this->GetStatisticManager()->AddConstructionCosts(costs);
    // Kept so that the next StartBuild uses this building's axis for a non-square footprint.
    this->orientation = b->GetOrientationName();
    b->SetPlaceable(true);
    b->SetState(Structure::Build);
    // Dropping the reference ends the build; the building itself is not released here.
    this->building.Invalidate();
    this->HideAuras();
}
