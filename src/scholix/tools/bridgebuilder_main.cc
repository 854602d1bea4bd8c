//------------------------------------------------------------------------------
//  BridgeBuilder
//------------------------------------------------------------------------------
#include "scholix/tools/bridgebuilder.h"
#include "kernel/xkernelserver.h"
#include "scholix/network/bridge.h"
#include "scholix/network/structurefactory.h"
#include "scholix/economy/gamescore.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/world/ground.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/world/terrain.h"

// Places bridges over water. StartBuild creates a preview bridge, and CheckBuildArea measures a
// straight run of free water through the cursor tile and fits the preview onto it. UpdatePreview
// then decides from the position and the money whether the bridge may be placed. Build pays, marks
// each covered tile with the bridge as street or track, and finishes the preview as a built
// structure, while CancelBuild releases it instead. bridgeError holds the reason a position is
// refused: 1 no water or no land at an end, 2 too little money, 3 occupied water, 4 longer than
// MaxLength.
X_IMPLEMENT_CLASS_NOCMDS(BridgeBuilder, "structurebuilder");

BridgeBuilder::BridgeBuilder() :
    alignment(0),
    lastAlignment(0),
    lastCursorTile(-1, -1),
    orientationChoice(0),
    bridgeError(0),
    buildActive(false),
    bridgeCounter(0),
    positionValid(false)
{
}

void BridgeBuilder::ForgetEvaluation()
{
    // Off the grid no cursor can be, so the next check evaluates; a stale
    // valid position would let a click pay for the template's own area.
    this->lastCursorTile = GridCoordinate(-1, -1);
    this->positionValid = false;
    this->buildAreaValid = false;
}

int BridgeBuilder::GetPreviewCosts() const
{
    return this->previewBridge.isvalid() ? this->previewBridge.get_unsafe()->GetConstructionCosts() : 0;
}

void BridgeBuilder::SetBridgeError(int code)
{
    x_assert((code >= 0) && (code <= 4));
    this->bridgeError = code;
}

BridgeBuilder::~BridgeBuilder() {}

bool BridgeBuilder::BuildActive()
{
    return this->buildActive;
}

void BridgeBuilder::StartBuild(const xString& templateName)
{
    const xString name = this->NextFreeName("bridge", this->bridgeCounter);
    Bridge* b = this->GetStructureFactory()->CreateBridge(templateName, name, this->GetRootNode());
    x_assert(b != 0);
    b->SetTerrain(this->GetTerrain());
    this->previewBridge.Set(b);
    this->buildActive = true;
    this->ForgetEvaluation();
}

void BridgeBuilder::CancelBuild()
{
    this->buildActive = false;
    if (this->previewBridge.isvalid()) this->previewBridge->Release();
    this->previewBridge.Invalidate();
    this->ForgetEvaluation();
}

Bridge* BridgeBuilder::CreateBridge(const xString& templateName, const xString& name)
{
    const xString free = this->FreeName(name.Get(), "bridge", this->bridgeCounter);
    Bridge* b = this->GetStructureFactory()->CreateBridge(templateName, free, this->GetRootNode());
    if (0 == b) return 0;
    b->SetTerrain(this->GetTerrain());
    return b;
}

//------------------------------------------------------------------------------
//  the frame cycle

bool BridgeBuilder::IsWater(const GridCoordinate& c)
{
    Terrain* t = this->GetTerrain();
    if (!t->ValidIndex(c)) return false;
    const Ground& g = t->TileAt(c);
    // Only usable, unoccupied water counts. Reaching occupied water also records error 3, as a
    // side effect during a scan.
    if (!g.IsUsable() || (Ground::Water != g.GetGroundType())) return false;
    if (g.HasStructure()) {
        this->bridgeError = 3;
        return false;
    }
    return true;
}

bool BridgeBuilder::IsLand(const GridCoordinate& c)
{
    Terrain* t = this->GetTerrain();
    if (!t->ValidIndex(c)) return false;
    const Ground& g = t->TileAt(c);
    const int type = g.GetGroundType();
    // Stone is excluded as well as water, so a bridge end never rests on stone.
    return g.IsUsable() && (Ground::Water != type) && (Ground::Stone != type);
}

GridCoordinate BridgeBuilder::ScanWater(int dz, int dx, bool& landBeyond)
{
    // The walk starts at the cursor and stops at the first tile that is not free water. So last is
    // the final water tile in that direction, or the cursor itself when its neighbour is not
    // water. landBeyond tells whether the tile just past last is land.
    GridCoordinate last = this->cursorTile;
    for (;;) {
        const GridCoordinate next(last.GetZ() + dz, last.GetX() + dx);
        if (!this->IsWater(next)) break;
        last = next;
    }
    landBeyond = this->IsLand(GridCoordinate(last.GetZ() + dz, last.GetX() + dx));
    return last;
}

bool BridgeBuilder::TestAxis(int axis, GridCoordinate& minusEnd, GridCoordinate& plusEnd, bool& landAtBothEnds)
{
    const int dz = (1 == axis) ? 1 : 0;
    const int dx = (1 == axis) ? 0 : 1;
    bool plusLand = false, minusLand = false;
    plusEnd = this->ScanWater(dz, dx, plusLand);
    minusEnd = this->ScanWater(-dz, -dx, minusLand);
    landAtBothEnds = plusLand && minusLand;
    // Only one of dz and dx is non-zero, so this sum is the run length. Example: on axis 0 with
    // water from x 3 to x 8 in row 5, the ends are (5,3) and (5,8) and the length is 6.
    const int length = (plusEnd.GetZ() - minusEnd.GetZ()) + (plusEnd.GetX() - minusEnd.GetX()) + 1;
    if (length > MaxLength) {
        this->bridgeError = 4;
        return false;
    }
    return true;
}

void BridgeBuilder::CheckBuildArea()
{
    // Evaluation is cached and runs again only when the cursor tile or the alignment has changed.
    if ((this->cursorTile == this->lastCursorTile) && (this->alignment == this->lastAlignment)) return;
    this->lastCursorTile = this->cursorTile;
    this->startTile = this->cursorTile;
    this->endTile = this->cursorTile;
    this->positionValid = false;
    this->bridgeError = 0;
    this->lastAlignment = this->alignment;
    if (!this->IsWater(this->cursorTile)) {
        this->bridgeError = 1;
    } else {
        // The chosen alignment is tried first, and the other axis only when the first run is too
        // long. The first axis within MaxLength is used even without land at an end, and such a
        // position is then invalid with error 1.
        const int axes[2] = {this->alignment, 1 - this->alignment};
        for (int axis : axes) {
            GridCoordinate minusEnd, plusEnd;
            bool land = false;
            if (!this->TestAxis(axis, minusEnd, plusEnd, land)) continue;
            this->buildAreaValid = true;
            this->startTile = minusEnd;
            this->endTile = plusEnd;
            this->orientationChoice = axis;
            this->positionValid = land;
            if (!land) this->bridgeError = 1;
            break;
        }
    }
    // The preview is reshaped even for an invalid position. When no axis fitted, it spans just the
    // cursor tile.
    Structure* bridge = this->previewBridge.get_unsafe();
    x_assert(bridge);
    bridge->SetGridArea(this->startTile, this->endTile);
    bridge->SetOrientation((1 == this->orientationChoice) ? "south" : "west");
    bridge->UpdateShape();
    this->UpdatePreview();
}

void BridgeBuilder::UpdatePreview()
{
    Structure* bridge = this->previewBridge.get_unsafe();
    x_assert(bridge);
    if (this->positionValid) {
        x_assert(bridge->GetConstructionCosts() >= 0);
        // buildAreaValid, which CheckBuildArea may already have set, is finally decided here: it
        // is true only for a valid position whose costs the current money covers.
        if (this->GetGameScore()->GetMoney() >= bridge->GetConstructionCosts()) {
            this->buildAreaValid = true;
            bridge->SetPlaceable(true);
            return;
        }
        this->bridgeError = 2;
    }
    bridge->SetPlaceable(false);
    this->buildAreaValid = false;
}

void BridgeBuilder::HandleInput()
{
    x_assert(this->BuildActive());
    StructureBuilder::HandleInput();
    // Rotation flips alignment between 0 and 1, and the changed value makes the next
    // CheckBuildArea evaluate again.
    if (!MouseOverGui() && this->InputButton("KeyboardRotateBuilding")) this->alignment = 1 - this->alignment;
}

void BridgeBuilder::Build()
{
    if (!this->buildAreaValid) return;
    Structure* bridge = this->previewBridge.get_unsafe();
    x_assert(bridge);
    const int cost = bridge->GetConstructionCosts();
    x_assert(cost >= 0);
    if (this->GetGameScore()->GetMoney() < cost) return;
    this->GetGameScore()->SubtractMoney(cost);
    this->GetStatisticManager()->AddConstructionCosts(cost);
    Terrain* terrain = this->GetTerrain();
    // Each covered tile is added to the street or track channel, depending on the piece type, and
    // its neighbours are updated.
    const int type = bridge->IsStreetPiece() ? Ground::Street : Ground::Track;
    int covered = 0;
    for (int z = bridge->GetFirstCell().GetZ(); z <= bridge->GetLastCell().GetZ(); z++) {
        for (int x = bridge->GetFirstCell().GetX(); x <= bridge->GetLastCell().GetX(); x++) {
            const GridCoordinate coord(z, x);
            x_assert(terrain->ValidIndex(coord));
            Ground* ground = &terrain->TileAt(coord);
            x_assert(!ground->HasStructure());
            ground->SetStructure(bridge);
            this->AddToChannel(type, coord);
            this->UpdateNeighbours(coord);
            covered++;
        }
    }
    bridge->SetPlaceable(true);
    bridge->SetState(Structure::Build);
    // The builder drops its reference without releasing the bridge. ReconnectChannels runs only
    // when tiles were covered and an Infrastructure exists.
    this->previewBridge.Invalidate();
    this->buildActive = false;
    this->ForgetEvaluation();
    if ((covered > 0) && Infrastructure::HasInstance()) Infrastructure::Instance()->ReconnectChannels();
}

void BridgeBuilder::Render()
{
    if (this->previewBridge.isvalid()) this->previewBridge->Render();
}
