#ifndef SCHOLIX_DRAGBUILDER_H
#define SCHOLIX_DRAGBUILDER_H
//------------------------------------------------------------------------------
//  DragBuilder (class "dragbuilder"): the base of the tools that lay lane
//  pieces, one per tile, along a dragged path. Before a drag one preview
//  piece follows the mouse; pressing the left button fixes the start tile,
//  and while it is held the tool computes every frame an L-shaped path from
//  there to the tile under the mouse, tests and prices each tile and shows
//  it placeable or blocked. Releasing the button lays the placeable part:
//  each piece is paid, pieces already there are replaced or kept, and the
//  networks are joined and the neighbours' shapes refreshed.
//
//  Its kinds RoadBuilder2 and TrackBuilder2 create the pieces and draw the
//  path; the numbers of their names come from one counter per tool, shared
//  by every piece the tool makes.
//------------------------------------------------------------------------------
#include "scholix/tools/structurebuilder.h"
#include "scholix/network/lane.h"
#include "util/xarray.h"

class GfxObject;
class Ground;

class DragBuilder : public StructureBuilder {
public:
    // Piece shapes (x is the column axis, z the row axis): 1 straight along
    // x, 2 straight along z, the curves 3 (x + 1, z - 1), 4 (x - 1, z - 1),
    // 5 (x + 1, z + 1) and 6 (x - 1, z + 1).
    enum Shape {
        StraightX = 1,
        StraightZ = 2,
        CurveXPlusZMinus = 3,
        CurveXMinusZMinus = 4,
        CurveXPlusZPlus = 5,
        CurveXMinusZPlus = 6,
    };
    // One tile of the dragged path.
    struct PathTile {
        PathTile() : shape(StraightX), placeable(false) {}
        int shape;
        bool placeable;
        GridCoordinate tile;
    };

    DragBuilder();
    virtual ~DragBuilder();

    // True while the tool is started.
    virtual bool BuildActive() override;
    // A placed piece of that template below the root node, initialised and
    // on the terrain, named as wanted or, when the name is taken, with the
    // tool's next free number; null when the factory has no template of
    // the tool's kind of that name. The base tool lays no kind of piece.
    virtual Lane* CreatePiece(const xString& templateName, const xString& name);
    int GetPieceCounter() const { return this->pieceCounter; }
    // Starts the tool with a lane template: two preview pieces below the
    // tool (not initialised), no drag yet. The second argument is taken
    // for the scripts' sake and not used.
    void StartDragBuild(const xString& templateName, const xString& unused);
    // Ends the tool and releases both preview pieces; a drag under way is
    // dropped.
    virtual void CancelBuild() override;
    // The same as CancelBuild: pieces are laid when a drag ends.
    virtual void Build() override;
    // The cursor, the mouse buttons, then during a drag the path to the
    // cursor: the longer leg first, and when its last tile cannot be built
    // the shorter leg first, which stays either way. The input comes
    // first, so a drag ends on the path of the frame before.
    virtual void Trigger() override;
    // During a drag the path; before it the preview piece on the cursor
    // tile, red where no piece can be built.
    virtual void Render() override;
    // Over the GUI nothing. Without a drag the left button begins one, the
    // right button ends the tool; during a drag (also one just begun) the
    // left button's release ends it and builds, the right button aborts it.
    virtual void HandleInput() override;

    // A drag begins at the cursor tile.
    virtual void BeginPlacement();
    // The drag ends and nothing is built.
    virtual void AbortPlacement();
    // The drag ends at the cursor tile and its path is built; a drag that
    // has no path yet (pressed and released within one frame) first
    // computes one to the cursor.
    virtual void EndPlacement();
    // Draws the path of the drag; the base draws nothing.
    virtual void RenderPreview() {}
    // Fills the path from the start tile to the cursor tile, bending at
    // most once: the longer leg first, or with the argument the shorter
    // one; with legs of equal length the row first. Each tile is tested
    // and priced; once one cannot be built, none after it can.
    virtual void ComputePath(bool shorterLegFirst);
    // Lays the placeable pieces of the path in order, paying each; the
    // first that the money does not cover ends the laying, its tile and
    // those after it left as they are.
    virtual void BuildPath();
    // Whether a piece may lie on the tile, with the reason in tileError:
    // 1 free or a crossing, 2 the same kind there, 3 no build area, 5 another
    // structure.
    virtual bool CheckTileValid(Ground* tile);

    // The lane template being laid.
    const xString& GetTemplateName() const { return this->templateName; }
    // The piece that follows the mouse; its costs are one piece's costs.
    bool HasPreviewPiece() const { return this->previewPiece.isvalid(); }
    Structure* GetPreviewPiece() const;
    // The piece drawn where the path is blocked.
    Structure* GetBlockedPreviewPiece() const { return this->blockedPreviewPiece.get_unsafe(); }
    // A drag is under way.
    bool IsPlacementActive() const { return this->placementActive; }
    // The summed cost of the dragged path (0 outside a drag).
    int GetPathCost() const { return this->pathCost; }
    // Why the last tile was (not) placeable: 1 free or a crossing, 2 the
    // same kind of piece already there, 3 no build area, 4 not enough
    // money for one piece, 5 blocked by another structure. The tests and
    // the preview set it; tests of the cursor texts may too.
    void SetTileError(int code);
    int GetTileError() const { return this->tileError; }
    const GridCoordinate& GetStartTile() const { return this->startTile; }
    const GridCoordinate& GetEndTile() const { return this->endTile; }
    int GetPathSize() const { return this->path.Size(); }
    const PathTile& GetPathTile(int i) const { return this->path[i]; }
    // The money covers one piece.
    bool CanAffordPiece();

protected:
    // A piece with a fresh numbered name below the parent; the base tool
    // lays no kind of piece.
    virtual Lane* CreatePreviewPiece(const xString& templateName, xRoot* parent, bool init);
    // Tests and prices the path tile, adds its cost to the path's and
    // decides whether it is placeable.
    void EvaluatePathTile(PathTile& element, Ground* tile);
    // The piece on the tile is of the kind the tool lays: the same kind is
    // replaced at no cost, the other one is crossed.
    bool IsSameKind(const Structure* s) const;
    // Drawing colours of a preview visual: placeable or red.
    static void ClearColour(GfxObject& visual);
    static void SetRed(GfxObject& visual);
    // Draws every path element at its tile, 0.07 above it: the preview
    // piece where it is placeable, the blocked one elsewhere, in the
    // straight or curved look turned by its shape and coloured by the
    // tool. One visual may be drawn many times in a frame; the scene takes
    // each element's transform as it is attached.
    void RenderPath(void (*colour)(GfxObject& visual, bool placeable));

    xRef<Lane> previewPiece;
    xRef<Lane> blockedPreviewPiece;
    xString templateName;
    xArray<PathTile> path;
    bool buildActive;
    bool placementActive;
    GridCoordinate startTile;
    GridCoordinate endTile;
    int pieceCounter;
    int pathCost;
    int tileError;

private:
    // The running "every tile so far can be built" of ComputePath.
    bool pathAffordable;
};

#endif
