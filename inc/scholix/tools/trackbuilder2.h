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

protected:
    virtual Lane* CreatePreviewPiece(const xString& templateName, xRoot* parent, bool init) override;
};

#endif
