#ifndef SCHOLIX_DRAGBUILDER_H
#define SCHOLIX_DRAGBUILDER_H
//------------------------------------------------------------------------------
//  DragBuilder (class "dragbuilder"): the base of the tools that lay lane
//  pieces, one per tile, along a dragged path. Its kinds RoadBuilder2 and
//  TrackBuilder2 create the pieces; the numbers of their names come from
//  one counter per tool, shared by every piece the tool makes.
//------------------------------------------------------------------------------
#include "scholix/tools/structurebuilder.h"
#include "scholix/buildings/structure.h"

class Lane;

class DragBuilder : public StructureBuilder {
public:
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
    // Ends the tool and releases both preview pieces.
    virtual void CancelBuild() override;
    // The drag has no frame cycle of its own yet: it keeps out of the base
    // cycle, whose preview and check belong to the one-piece tools.
    virtual void Trigger() override {}

    // The placement state as the interactive cycle sets it.
    void SetBuildActive(bool b) { this->buildActive = b; }
    // The lane template being laid.
    void SetTemplateName(const xString& name) { this->templateName = name; }
    const xString& GetTemplateName() const { return this->templateName; }
    // The piece that follows the mouse; its costs are one piece's costs.
    void SetPreviewPiece(Structure* piece);
    bool HasPreviewPiece() const { return this->previewPiece.isvalid(); }
    Structure* GetPreviewPiece() const;
    // A drag is under way.
    void SetPlacementActive(bool b) { this->placementActive = b; }
    bool IsPlacementActive() const { return this->placementActive; }
    // The summed cost of the dragged path (0 outside a drag).
    void SetPathCost(int cost) { this->pathCost = cost; }
    int GetPathCost() const { return this->pathCost; }
    // Why the last tile was (not) placeable: 1 free or a crossing, 2 the
    // same kind of piece already there, 3 no build area, 4 not enough
    // money for one piece, 5 blocked by another structure.
    void SetTileError(int code);
    int GetTileError() const { return this->tileError; }

protected:
    // A piece with a fresh numbered name below the parent; the base tool
    // lays no kind of piece.
    virtual Lane* CreatePreviewPiece(const xString& templateName, xRoot* parent, bool init);

    xRef<Structure> previewPiece;
    xRef<Structure> blockedPreviewPiece;
    xString templateName;
    bool buildActive;
    bool placementActive;
    int pieceCounter;
    int pathCost;
    int tileError;
};

#endif
