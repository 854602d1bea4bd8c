//------------------------------------------------------------------------------
//  DragBuilder
//------------------------------------------------------------------------------
#include "scholix/dragbuilder.h"
#include "kernel/xkernelserver.h"
#include "scholix/lane.h"
#include "scholix/structure.h"

X_IMPLEMENT_CLASS_NOCMDS(DragBuilder, "structurebuilder");

// A new builder has no build or placement running, no pieces counted, no path cost and no tile
// error.
DragBuilder::DragBuilder() : buildActive(false), placementActive(false), pieceCounter(0), pathCost(0), tileError(0)
{
}

void DragBuilder::SetPreviewPiece(Structure* piece)
{
    // A null piece clears the preview. After that, GetPreviewPiece must not be called until a new
    // piece is set.
    if (piece) this->previewPiece.Set(piece);
    else this->previewPiece.Invalidate();
}

Structure* DragBuilder::GetPreviewPiece() const
{
    x_assert(this->previewPiece.isvalid());
    return this->previewPiece.get_unsafe();
}

void DragBuilder::SetTileError(int code)
{
    // Tile error codes run from 0 to 5.
    x_assert((code >= 0) && (code <= 5));
    this->tileError = code;
}

DragBuilder::~DragBuilder() {}

bool DragBuilder::BuildActive()
{
    return this->buildActive;
}

Lane* DragBuilder::CreatePiece(const xString&, const xString&)
{
    // This builder makes no pieces itself. A call fails the assertion and returns null.
    x_assertfail("false", __FILE__, __LINE__);
    return 0;
}
