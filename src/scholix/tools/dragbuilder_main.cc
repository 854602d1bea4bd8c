//------------------------------------------------------------------------------
//  DragBuilder
//------------------------------------------------------------------------------
#include "scholix/tools/dragbuilder.h"
#include "kernel/xkernelserver.h"
#include "scholix/network/lane.h"
#include "scholix/buildings/structure.h"

X_IMPLEMENT_CLASS_NOCMDS(DragBuilder, "structurebuilder");

DragBuilder::DragBuilder() : buildActive(false), placementActive(false), pieceCounter(0), pathCost(0), tileError(0)
{
}

void DragBuilder::SetPreviewPiece(Structure* piece)
{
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
    x_assert((code >= 0) && (code <= 5));
    this->tileError = code;
}

DragBuilder::~DragBuilder() {}

bool DragBuilder::BuildActive()
{
    return this->buildActive;
}

Lane* DragBuilder::CreatePreviewPiece(const xString&, xRoot*, bool)
{
    x_assertfail("false", __FILE__, __LINE__);
    return 0;
}

void DragBuilder::StartDragBuild(const xString& templateName, const xString&)
{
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
    x_assert(this->buildActive);
    this->placementActive = false;
    this->buildActive = false;
    if (this->previewPiece.isvalid()) this->previewPiece->Release();
    if (this->blockedPreviewPiece.isvalid()) this->blockedPreviewPiece->Release();
    this->previewPiece.Invalidate();
    this->blockedPreviewPiece.Invalidate();
}

Lane* DragBuilder::CreatePiece(const xString&, const xString&)
{
    x_assertfail("false", __FILE__, __LINE__);
    return 0;
}
