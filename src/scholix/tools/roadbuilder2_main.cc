//------------------------------------------------------------------------------
//  RoadBuilder2
//------------------------------------------------------------------------------
#include "scholix/tools/roadbuilder2.h"
#include "kernel/xkernelserver.h"
#include "scholix/network/street.h"
#include "scholix/buildings/structurefactory.h"

X_IMPLEMENT_CLASS_NOCMDS(RoadBuilder2, "dragbuilder");

Lane* RoadBuilder2::CreatePiece(const xString& templateName, const xString& name)
{
    const xString free = this->FreeName(name.Get(), "street", this->pieceCounter);
    Street* s = this->GetStructureFactory()->CreateStreet(templateName, free, this->GetRootNode(), true);
    if (0 == s) return 0;
    s->SetTerrain(this->GetTerrain());
    return s;
}

Lane* RoadBuilder2::CreatePreviewPiece(const xString& templateName, xRoot* parent, bool init)
{
    x_assert(parent);
    // The name is fresh below the root node even when the piece lives
    // below another parent.
    const xString name = this->NextFreeName("street", this->pieceCounter);
    Lane* piece = this->GetStructureFactory()->CreateStreet(templateName, name, parent, init);
    x_assert(piece != 0);
    piece->SetTerrain(this->GetTerrain());
    return piece;
}
