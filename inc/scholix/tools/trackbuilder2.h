#ifndef SCHOLIX_TRACKBUILDER2_H
#define SCHOLIX_TRACKBUILDER2_H
//------------------------------------------------------------------------------
//  TrackBuilder2 (class "trackbuilder2"): the drag tool that lays track
//  pieces ("track<n>") below the infrastructure's tracks node. Tracks that
//  come to cross a street join the street network through it.
//------------------------------------------------------------------------------
#include "scholix/tools/dragbuilder.h"

class TrackBuilder2 : public DragBuilder {
public:
    virtual Lane* CreatePiece(const xString& templateName, const xString& name) override;
    // The drag's end builds the path, then "BuildTrack" sounds at the end tile.
    virtual void EndPlacement() override;
    // Every path element at its own tile with its own turn and colour.
    virtual void RenderPreview() override;

protected:
    virtual Lane* CreatePreviewPiece(const xString& templateName, xRoot* parent, bool init) override;
};

#endif
