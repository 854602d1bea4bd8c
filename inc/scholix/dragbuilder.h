#ifndef SCHOLIX_DRAGBUILDER_H
#define SCHOLIX_DRAGBUILDER_H
//------------------------------------------------------------------------------
//  DragBuilder (class "dragbuilder"): the base of the tools that lay lane
//  pieces, one per tile, along a dragged path. Its kinds RoadBuilder2 and
//  TrackBuilder2 create the pieces; the numbers of their names come from
//  one counter per tool, shared by every piece the tool makes.
//------------------------------------------------------------------------------
#include "scholix/structurebuilder.h"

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

protected:
    bool buildActive;
    int pieceCounter;
};

#endif
