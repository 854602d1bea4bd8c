//------------------------------------------------------------------------------
//  DragBuilder
//------------------------------------------------------------------------------
#include "scholix/dragbuilder.h"
#include "kernel/xkernelserver.h"
#include "scholix/lane.h"

X_IMPLEMENT_CLASS_NOCMDS(DragBuilder, "structurebuilder");

DragBuilder::DragBuilder() : buildActive(false), pieceCounter(0) {}

DragBuilder::~DragBuilder() {}

bool DragBuilder::BuildActive()
{
    return this->buildActive;
}

Lane* DragBuilder::CreatePiece(const xString&, const xString&)
{
    x_assertfail("false", __FILE__, __LINE__);
    return 0;
}
