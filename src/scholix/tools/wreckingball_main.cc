//------------------------------------------------------------------------------
//  WreckingBall
//------------------------------------------------------------------------------
#include "scholix/tools/wreckingball.h"
#include "kernel/xkernelserver.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/world/footprint.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/buildings/structure.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/buildings/renaturation.h"

// Lets the player demolish a structure with a ball cursor. StartBuild arms the tool with a scene
// resource for the ball. Each frame, UpdatePreview snaps the cursor to one tile and CheckBuildArea
// sets buildAreaValid when a structure lies under it. HandleInput then calls Build on a primary
// press or CancelBuild on a secondary one. Build charges the wrecking costs and hands the
// structure to TearDown, which sets its state, withdraws renaturation points from renaconsumers,
// removes the channels on its cells and refreshes their neighbours.
X_IMPLEMENT_CLASS_NOCMDS(WreckingBall, "structurebuilder");

// Both classes are looked up once here, and the asserts stop construction if either is not
// registered with the kernel.
WreckingBall::WreckingBall() : cursorPosition(0.0f, 0.0f, 0.0f), wreckingActive(false)
{
    xKernelServer* ks = xKernelServer::Instance();
    this->buildingClass = ks->FindClass("building");
    x_assert(this->buildingClass != 0);
    this->renaConsumerClass = ks->FindClass("renaconsumer");
    x_assert(this->renaConsumerClass != 0);
}

WreckingBall::~WreckingBall() {}

void WreckingBall::StartBuild(const xString& resourcePath)
{
    // Starting twice is a contract error; in this code only CancelBuild clears the active flag
    // again.
    x_assert(!this->BuildActive());
    // The path names an existing scene node; the ball finds it when it is
    // first drawn. Setting it marks the boxes for recomputing.
    this->ball.SetResource(resourcePath.Get(), false);
    this->ball.SetWorldBoxDirty();
    this->wreckingActive = true;
}

void WreckingBall::CancelBuild()
{
    x_assert(this->BuildActive());
    this->wreckingActive = false;
}

Structure* WreckingBall::GetStructureUnderCursor()
{
    // Yields null when there is no terrain, the terrain is not initialized yet, or the cursor tile
    // holds no structure, so every caller must check the result.
    if (!this->HasTerrain()) return 0;
    Terrain* terrain = this->GetTerrain();
    if (!terrain->Initialized()) return 0;
    Ground& tile = terrain->TileAt(terrain->PositionToTile(this->cursorPosition));
    return tile.HasStructure() ? tile.GetStructure() : 0;
}

bool WreckingBall::BuildActive()
{
    return this->wreckingActive;
}

//------------------------------------------------------------------------------
//  the frame cycle

void WreckingBall::UpdatePreview()
{
    x_assert(this->BuildActive());
    // Snapping with a 1x1 footprint keeps the cursor on a single tile, so GetStructureUnderCursor
    // reads exactly one cell.
    this->cursorPosition = this->GetTerrain()->SnapFootprintPosition(this->MouseToGround(), Footprint(1, 1));
    this->ball.SetPosition(this->cursorPosition);
}

void WreckingBall::CheckBuildArea()
{
    x_assert(this->BuildActive());
    Structure* s = this->GetStructureUnderCursor();
    if (!s) return;
    this->buildAreaValid = true;
    // Called each frame for as long as the structure stays under the cursor.
    s->PublishWatchers();
}

void WreckingBall::HandleInput()
{
    // Clicks over the GUI are ignored, so pressing a button does not demolish what lies beneath
    // it.
    if (MouseOverGui()) return;
    if (this->InputButton("MouseButton0Pressed") && this->buildAreaValid) this->Build();
    if (this->InputButton("MouseButton1Down")) this->CancelBuild();
}

void WreckingBall::Build()
{
    x_assert(this->BuildActive());
    x_assert(this->BuildAreaValid());
    Structure* structure = this->GetStructureUnderCursor();
    if (!structure) return;
    const int state = structure->GetState();
    // Structures under construction, being torn down or already wrecked are left alone, so a
    // second click on the same building charges nothing.
    if ((Structure::Build == state) || (Structure::TearDown == state) || (Structure::Wrecked == state)) return;
    if (structure->IsHomeBuilding()) return;
    const int costs = structure->GetWreckingCosts();
    // Only positive costs are checked against the balance: costs 30 with money 20 returns without
    // change, while costs of 0 or below always go on to SubtractMoney.
    if ((costs >= 1) && (this->GetGameScore()->GetMoney() < costs)) return;
    this->GetGameScore()->SubtractMoney(costs);
    this->TearDown(structure);
    // Clearing the flag means CheckBuildArea must find a structure again before the next click can
    // demolish.
    this->buildAreaValid = false;
}

void WreckingBall::TearDown(Structure* structure)
{
    x_assert(structure);
    x_assert(this->terrain.isvalid());
    Terrain* terrain = this->terrain.get_unsafe();
    const GridCoordinate first = structure->GetFirstCell();
    const GridCoordinate last = structure->GetLastCell();
    // This first pass only asserts that every cell of the structure's rectangle lies on the
    // terrain and points back to this structure; it changes nothing.
    for (int z = first.GetZ(); z <= last.GetZ(); z++) {
        for (int x = first.GetX(); x <= last.GetX(); x++) {
            const GridCoordinate coord(z, x);
            x_assert(terrain->ValidIndex(coord));
            x_assert(terrain->TileAt(coord).HasStructure());
            x_assert(terrain->TileAt(coord).GetStructure() == structure);
        }
    }
    // The state is set before the channels go, so Build rejects this structure at once if it is
    // clicked again.
    structure->SetState(Structure::TearDown);
    // Only renaconsumers return their consumed points, and only when a renaturation instance
    // exists.
    if (structure->IsA(this->renaConsumerClass) && Renaturation::HasInstance()) {
        Renaturation::Instance()->RemoveLevelPoints(static_cast<ReNaConsumer*>(structure)->GetNumConsumedPoints());
    }
    bool channelTouched = false;
    for (int z = first.GetZ(); z <= last.GetZ(); z++) {
        for (int x = first.GetX(); x <= last.GetX(); x++) {
            const GridCoordinate coord(z, x);
            // Every channel type from Street through Track is checked on each cell; a 2x3
            // structure, for example, checks six cells for each type.
            for (int type = Ground::Street; type <= Ground::Track; type++) {
                if (!terrain->TileAt(coord).HasChannel(type)) continue;
                this->RemoveFromChannel(type, coord);
                channelTouched = true;
            }
            // Neighbours are refreshed for every cell, whether or not it carried a channel.
            this->UpdateNeighbours(coord);
        }
    }
    // Reconnecting runs once after all cells are done, and only if some channel was removed.
    if (channelTouched && Infrastructure::HasInstance()) Infrastructure::Instance()->ReconnectChannels();
}

void WreckingBall::Render()
{
    x_assert(this->refGameTime.IsValid());
    this->ball.SetTime(this->refGameTime->GetSystemTime());
    // The ball is drawn 0.05 units above the snapped cursor point; the position set in
    // UpdatePreview is overwritten here every frame.
    this->ball.SetPosition(this->cursorPosition + vector3(0.0f, 0.05f, 0.0f));
    this->ball.Render();
}
