//------------------------------------------------------------------------------
//  DragBuilder: the drag's frame cycle, the L-shaped path with its tile
//  tests and costs, and the laying of the placeable part.
//------------------------------------------------------------------------------
#include "scholix/tools/dragbuilder.h"
#include <cstdlib>
#include "mathlib/xmath.h"
#include "kernel/xkernelserver.h"
#include "gameutil/gfxobject.h"
#include "scholix/network/lane.h"
#include "scholix/buildings/structure.h"
#include "scholix/economy/gamescore.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/world/ground.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/world/terrain.h"

X_IMPLEMENT_CLASS_NOCMDS(DragBuilder, "structurebuilder");

// The path list is created empty here; pathAffordable starts true and is set true again by each
// ComputePath, so it only matters between a ComputePath and the BuildPath that follows it.
DragBuilder::DragBuilder() :
    path(16, 16),
    buildActive(false),
    placementActive(false),
    pieceCounter(0),
    pathCost(0),
    tileError(0),
    pathAffordable(true)
{
}

DragBuilder::~DragBuilder() {}

// Asserts that the tool has been started: previewPiece is set in StartDragBuild and invalidated in
// CancelBuild, so calling this outside that span stops on the assert.
Structure* DragBuilder::GetPreviewPiece() const
{
    x_assert(this->previewPiece.isvalid());
    return this->previewPiece.get_unsafe();
}

// Accepts only 0..5, the same range that CheckTileValid (codes 1, 2, 3 and 5) and Render (code 4)
// write to tileError directly.
void DragBuilder::SetTileError(int code)
{
    x_assert((code >= 0) && (code <= 5));
    this->tileError = code;
}

bool DragBuilder::BuildActive()
{
    return this->buildActive;
}

// Asserts on every call and returns null; StartDragBuild takes its result as a preview, and
// BuildPath asserts that it got a piece to lay.
Lane* DragBuilder::CreatePreviewPiece(const xString&, xRoot*, bool)
{
    x_assertfail("false", __FILE__, __LINE__);
    return 0;
}

// Asserts on every call and returns null.
Lane* DragBuilder::CreatePiece(const xString&, const xString&)
{
    x_assertfail("false", __FILE__, __LINE__);
    return 0;
}

//------------------------------------------------------------------------------
//  starting and ending the tool

void DragBuilder::StartDragBuild(const xString& templateName, const xString&)
{
    // Two previews of one template are made: RenderPath draws placeable path tiles with
    // previewPiece and blocked ones with blockedPreviewPiece, so the two runs can carry different
    // colours in the same frame.
    x_assert(!this->BuildActive());
    xRoot* self = this;
    this->previewPiece.Set(this->CreatePreviewPiece(templateName, self, false));
    this->blockedPreviewPiece.Set(this->CreatePreviewPiece(templateName, self, false));
    this->templateName = templateName;
    this->placementActive = false;
    this->buildActive = true;
}

void DragBuilder::CancelBuild()
{
    // Ends the whole tool, whether a drag is running or not; once both previews are released and
    // invalidated, GetPreviewPiece asserts until the next StartDragBuild.
    x_assert(this->buildActive);
    this->placementActive = false;
    this->buildActive = false;
    this->path.Clear();
    this->pathCost = 0;
    if (this->previewPiece.isvalid()) this->previewPiece->Release();
    if (this->blockedPreviewPiece.isvalid()) this->blockedPreviewPiece->Release();
    this->previewPiece.Invalidate();
    this->blockedPreviewPiece.Invalidate();
}

void DragBuilder::Build()
{
    // The path is laid in EndPlacement when the button is released, so Build only ends the tool.
    this->CancelBuild();
}

//------------------------------------------------------------------------------
//  the frame cycle

void DragBuilder::Trigger()
{
    x_assert(this->BuildActive());
    // UpdateCursor runs before HandleInput so that BeginPlacement and EndPlacement take this
    // frame's cursor tile. While dragging, the path is first built with the longer leg first; if
    // its last tile is not placeable, it is rebuilt with the other corner, and that second path is
    // kept whether or not it does better.
    this->UpdateCursor();
    this->HandleInput();
    if (this->placementActive) {
        this->ComputePath(false);
        if ((this->path.Size() > 0) && !this->path.Back().placeable) this->ComputePath(true);
    }
}

void DragBuilder::HandleInput()
{
    x_assert(this->BuildActive());
    // Clicks over the interface never reach the tool.
    if (MouseOverGui()) return;
    if (!this->placementActive) {
        if (this->InputButton("MouseButton0Down")) this->BeginPlacement();
        else if (this->InputButton("MouseButton1Down")) this->CancelBuild();
        // A press that has just begun placement falls through, so a release in the same frame ends
        // the drag at once.
        if (!this->placementActive) return;
    }
    // During a drag the right button drops only the drag; the tool stays active for another one.
    if (this->InputButton("MouseButton0Up")) this->EndPlacement();
    else if (this->InputButton("MouseButton1Down")) this->AbortPlacement();
}

void DragBuilder::BeginPlacement()
{
    x_assert(this->buildActive);
    x_assert(!this->placementActive);
    this->placementActive = true;
    // cursorTile was set by UpdateCursor earlier in the same Trigger.
    this->startTile = this->cursorTile;
    this->pathCost = 0;
    // A path left from an earlier drag must never be laid by this one.
    this->path.Clear();
}

void DragBuilder::AbortPlacement()
{
    x_assert(this->buildActive);
    x_assert(this->placementActive);
    this->placementActive = false;
    this->pathCost = 0;
    this->path.Clear();
}

void DragBuilder::EndPlacement()
{
    x_assert(this->buildActive);
    x_assert(this->placementActive);
    this->endTile = this->cursorTile;
    // Pressed and released within one frame (common at low frame rates):
    // no frame has computed the path yet, so it is computed here as a
    // frame would.
    if (0 == this->path.Size()) {
        this->ComputePath(false);
        // ComputePath always appends at least the cursor tile, so Back() has an element here.
        if (!this->path.Back().placeable) this->ComputePath(true);
    }
    // BuildPath reads only the stored path, so it is not affected by placement ending first.
    this->placementActive = false;
    this->BuildPath();
    // pathCost is only the preview figure; BuildPath charges each tile itself, so the sum is
    // dropped after laying.
    this->pathCost = 0;
}

//------------------------------------------------------------------------------
//  the path

bool DragBuilder::IsSameKind(const Structure* s) const
{
    // Only street and track pieces can match the piece being laid.
    if (!s->IsStreetPiece() && !s->IsTrackPiece()) return false;
    // A track that crosses a street carries both flags; it stays a track.
    const bool laysTracks = this->GetPreviewPiece()->IsTrackPiece();
    return s->IsTrackPiece() == laysTracks;
}

bool DragBuilder::CheckTileValid(Ground* tile)
{
    x_assert2(tile, "tile");
    // Codes: a free tile gives 1, a piece of the same kind gives 2, a street or track of the other
    // kind gives 1 (a crossing), any other structure gives 5, and unusable ground or ground other
    // than grass or agrar gives 3. The bool says whether the tile may take a piece.
    const int type = tile->GetGroundType();
    if (tile->IsUsable() && ((Ground::Grass == type) || (Ground::Agrar == type))) {
        if (!tile->HasStructure()) {
            this->tileError = 1;
            return true;
        }
        const Structure* s = tile->GetStructure();
        if (s->IsStreetPiece() || s->IsTrackPiece()) {
            this->tileError = this->IsSameKind(s) ? 2 : 1;
            return true;
        }
        this->tileError = 5;
        return false;
    }
    this->tileError = 3;
    return false;
}

void DragBuilder::EvaluatePathTile(PathTile& element, Ground* tile)
{
    // Once any tile fails, pathAffordable stays false for the rest of this ComputePath, so every
    // later element is unplaceable too; BuildPath stops at the first unplaceable element because
    // of this.
    if (!this->CheckTileValid(tile)) this->pathAffordable = false;
    int cost = this->GetPreviewPiece()->GetConstructionCosts();
    x_assert(cost >= 0);
    // Tiles that already hold the same kind cost nothing, matching what BuildPath charges for
    // them.
    if (tile->HasStructure() && this->IsSameKind(tile->GetStructure())) cost = 0;
    this->pathCost += cost;
    // Example: with 100 money and pieces at 30, the running cost is 30, 60, 90, 120, so the fourth
    // tile and every tile after it are unplaceable.
    if (this->GetGameScore()->GetMoney() < this->pathCost) {
        this->pathAffordable = false;
        element.placeable = false;
    } else {
        element.placeable = this->pathAffordable;
    }
}

void DragBuilder::ComputePath(bool shorterLegFirst)
{
    x_assert(this->placementActive);
    // Each call starts over, so path, cost and the affordability flag describe only this candidate
    // path.
    this->path.Clear();
    this->pathCost = 0;
    this->pathAffordable = true;
    Terrain* t = this->GetTerrain();
    const GridCoordinate& cursor = this->cursorTile;
    const int dx = cursor.GetX() - this->startTile.GetX();
    const int dz = cursor.GetZ() - this->startTile.GetZ();
    // sx and sz are the step signs (-1, 0 or +1) toward the cursor.
    const int sx = (dx > 0) - (dx < 0);
    const int sz = (dz > 0) - (dz < 0);

    PathTile e;
    e.shape = StraightX;
    e.placeable = false;
    e.tile = this->startTile;
    int x = e.tile.GetX();
    int z = e.tile.GetZ();
    // append evaluates and stores e at the current (x, z). e keeps its shape between calls, so
    // each leg sets the shape of the tiles that follow its first tile.
    auto append = [&]() {
        e.tile = GridCoordinate(z, x);
        this->EvaluatePathTile(e, &t->TileAt(e.tile));
        this->path.Append(e);
    };

    // Legs of equal length: the row first in both variants. A path along
    // one column has no row leg; taking it first would show its start tile
    // as a piece across the column.
    bool zFirst = shorterLegFirst ? (std::abs(dz) < std::abs(dx)) : (std::abs(dx) < std::abs(dz));
    // This also covers a start on the cursor tile: no loop runs, and the final append adds the
    // only element.
    if (0 == sx) zFirst = true;
    // Example: from (x 0, z 0) to (x 2, z 1) with the longer leg first, x goes first: (0,0)
    // StraightX, (1,0) StraightX, corner (2,0) CurveXMinusZPlus, then the last append gives (2,1)
    // as StraightZ. That is 4 elements, and in general |dx| + |dz| + 1.
    if (!zFirst) {
        while (x != cursor.GetX()) {
            e.shape = StraightX;
            append();
            x += sx;
        }
        if (0 != sz) {
            if (0 != sx) {
                if (sx > 0) e.shape = (sz > 0) ? CurveXMinusZPlus : CurveXMinusZMinus;
                else e.shape = (sz > 0) ? CurveXPlusZPlus : CurveXPlusZMinus;
            }
            // The first append here is the corner tile with its curve; after it the shape switches
            // to StraightZ for the rest of the leg.
            while (z != cursor.GetZ()) {
                append();
                e.shape = StraightZ;
                z += sz;
            }
        }
    } else {
        while (z != cursor.GetZ()) {
            e.shape = StraightZ;
            append();
            z += sz;
        }
        if (0 != sx) {
            if (0 != sz) {
                if (sx > 0) e.shape = (sz < 0) ? CurveXPlusZPlus : CurveXPlusZMinus;
                else e.shape = (sz < 0) ? CurveXMinusZPlus : CurveXMinusZMinus;
            }
            // As in the other branch, the first tile of this leg is the corner and carries the
            // curve set above.
            while (x != cursor.GetX()) {
                append();
                e.shape = StraightX;
                x += sx;
            }
        }
    }
    // Adds the cursor tile itself, with whatever shape the last leg left (StraightX when there is
    // no z leg after an x leg).
    append();
}

void DragBuilder::BuildPath()
{
    x_assert2(this->terrain.isvalid(), "terrain");
    Terrain* t = this->terrain.get_unsafe();
    GameScore* score = this->GetGameScore();
    const bool laysTracks = this->GetPreviewPiece()->IsTrackPiece();
    bool changed = false;
    // Walks from the start tile and stops at the first tile that is unplaceable, invalid now, or
    // unaffordable now. Every tile before that point is laid, so a drag that is cut short still
    // leaves its first part built.
    for (int i = 0; i < this->path.Size(); i++) {
        const PathTile& e = this->path[i];
        // Once one element fails, every later one has failed too.
        if (!e.placeable) break;
        const GridCoordinate coord = e.tile;
        Ground* tile = &t->TileAt(coord);
        // The path was tested a frame ago; a tile that changed since is
        // where the laying stops, as at any blocked tile.
        if (!this->CheckTileValid(tile)) break;

        // The price and the money come first: a tile is touched only when
        // its piece is paid, so no piece is ever left off its tile and out
        // of its networks.
        Structure* old = tile->HasStructure() ? tile->GetStructure() : 0;
        int cost = this->GetPreviewPiece()->GetConstructionCosts();
        x_assert(cost >= 0);
        bool crossing = false;
        if (old) {
            // A tile that already holds the same kind is rebuilt for free; a tile of the other
            // kind is a crossing and is paid in full.
            if (this->IsSameKind(old)) cost = 0;
            else crossing = true;
        }
        if (score->GetMoney() < cost) break;

        if (old) {
            // The old piece leaves the tile, and every channel type from Street to Track that it
            // was in, before any new piece is placed.
            tile->ClearStructure();
            for (int type = Ground::Street; type <= Ground::Track; type++) {
                if (tile->HasChannel(type)) {
                    this->RemoveFromChannel(type, coord);
                    changed = true;
                }
            }
        }
        score->SubtractMoney(cost);
        Structure* piece = 0;
        if (crossing && !laysTracks) {
            // A street across a track keeps the track; it becomes a level
            // crossing when its shape is updated.
            piece = old;
        } else {
            // The old piece is released only when it is replaced; when a street crosses a track,
            // the old piece goes back onto the tile.
            if (old) old->Release();
            piece = this->CreatePreviewPiece(this->templateName, this->GetRootNode(), true);
            x_assert2(piece, "newStructure");
        }
        // Each piece covers exactly its own tile.
        piece->SetGridArea(coord, coord);
        piece->SetPosition(t->TileToPosition(coord));
        piece->SetState(Structure::Build);
        tile->SetStructure(piece);
        for (int type = Ground::Street; type <= Ground::Track; type++) {
            // The piece joins only the channels it takes part in and that the tile does not
            // already have.
            if (!tile->HasChannel(type) && TakesPart(piece, type)) {
                this->AddToChannel(type, coord);
                changed = true;
            }
        }
        // The statistics record what was actually paid, which is zero for same-kind tiles.
        this->GetStatisticManager()->AddLaneCosts(cost);
        // Runs for each tile after it holds its new piece and channels, before the next tile is
        // laid.
        this->UpdateNeighbours(coord);
    }
    // Channels are reconnected once for the whole path, and only if some channel was joined or
    // left.
    if (changed && Infrastructure::HasInstance()) Infrastructure::Instance()->ReconnectChannels();
}

//------------------------------------------------------------------------------
//  drawing

bool DragBuilder::CanAffordPiece()
{
    // Compares the money with the price of a single piece only, not with a whole path.
    return this->GetGameScore()->GetMoney() >= this->GetPreviewPiece()->GetConstructionCosts();
}

void DragBuilder::ClearColour(GfxObject& visual)
{
    visual.RemoveShaderOverride("MatDiffuse");
    visual.RemoveShaderOverride("MatAmbient");
}

void DragBuilder::SetRed(GfxObject& visual)
{
    const vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
    visual.SetShaderOverride("MatDiffuse", red);
    visual.SetShaderOverride("MatAmbient", red);
}

void DragBuilder::Render()
{
    // During a drag the path preview is drawn instead of the single piece at the cursor.
    if (this->placementActive) {
        this->RenderPreview();
        return;
    }
    x_assert(this->previewPiece.isvalid());
    Lane* piece = this->previewPiece.get_unsafe();
    Terrain* t = this->GetTerrain();
    piece->SetPosition(t->TileToPosition(this->cursorTile));
    // A track preview reads its neighbours from its tile; it lies on none.
    piece->SetGridArea(this->cursorTile, this->cursorTile);
    if (this->CanAffordPiece()) {
        piece->SetPlaceable(this->CheckTileValid(&t->TileAt(this->cursorTile)));
    } else {
        piece->SetPlaceable(false);
        // Code 4 marks a lack of money, and it takes the place of any tile code.
        this->tileError = 4;
    }
    const bool placeable = piece->IsPlaceable();
    piece->UpdateShape();
    GfxObject& visual = piece->GetCurrentVisual();
    // The path preview turns the piece's visuals itself; the piece keeps a
    // look whose turn it believes unchanged, so it is turned back here.
    visual.SetRotation(piece->GetRotation());
    if (placeable) ClearColour(visual);
    else SetRed(visual);
    visual.Render();
}

void DragBuilder::RenderPath(void (*colour)(GfxObject& visual, bool placeable))
{
    Terrain* t = this->GetTerrain();
    for (int i = 0; i < this->path.Size(); i++) {
        const PathTile& e = this->path[i];
        // Each element is drawn with the preview that matches its placeable flag.
        Lane* piece = e.placeable ? this->previewPiece.get_unsafe() : this->blockedPreviewPiece.get_unsafe();
        x_assert(piece);
        GfxObject* gfxObject = 0;
        float angle = 0.0f;
        // Straight elements use the straight visual turned 0 or 90 degrees; curves use the curved
        // visual turned 0, 90, 180 or 270 degrees about the vertical axis.
        switch (e.shape) {
        case StraightX: gfxObject = &piece->GetStraightVisual(); break;
        case StraightZ: gfxObject = &piece->GetStraightVisual(); angle = (float)(X_PI / 2); break;
        case CurveXPlusZMinus: gfxObject = &piece->GetCurvedVisual(); angle = (float)X_PI; break;
        case CurveXMinusZMinus: gfxObject = &piece->GetCurvedVisual(); angle = (float)(3 * X_PI / 2); break;
        case CurveXPlusZPlus: gfxObject = &piece->GetCurvedVisual(); angle = (float)(X_PI / 2); break;
        case CurveXMinusZPlus: gfxObject = &piece->GetCurvedVisual(); break;
        default: break;
        }
        x_assert(0 != gfxObject);
        gfxObject->SetRotation(vector3(0.0f, angle, 0.0f));
        // The rotation has just changed, so the world box is marked to be recomputed before
        // drawing.
        gfxObject->SetWorldBoxDirty();
        colour(*gfxObject, e.placeable);
        // Lifted 0.07 above the tile's position.
        gfxObject->SetPosition(t->TileToPosition(e.tile) + vector3(0.0f, 0.07f, 0.0f));
        gfxObject->SetTime(0.0);
        gfxObject->Render();
    }
}
