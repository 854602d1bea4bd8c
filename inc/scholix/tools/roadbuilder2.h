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

protected:
    virtual Lane* CreatePreviewPiece(const xString& templateName, xRoot* parent, bool init) override;
};

#endif
