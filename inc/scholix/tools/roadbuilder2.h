#ifndef SCHOLIX_ROADBUILDER2_H
#define SCHOLIX_ROADBUILDER2_H
//------------------------------------------------------------------------------
//  RoadBuilder2 (class "roadbuilder2"): the drag tool that lays street
//  pieces ("street<n>") below the infrastructure's streets node.
//------------------------------------------------------------------------------
#include "scholix/tools/dragbuilder.h"

class RoadBuilder2 : public DragBuilder {
public:
    virtual Lane* CreatePiece(const xString& templateName, const xString& name) override;
    // The drag's end builds the path, then "BuildRoad" sounds at the end tile.
    virtual void EndPlacement() override;
    // Every path element at its own tile with its own turn and colour.
    virtual void RenderPreview() override;

protected:
    virtual Lane* CreatePreviewPiece(const xString& templateName, xRoot* parent, bool init) override;
};

#endif
