//------------------------------------------------------------------------------
//  RoadBuilder2
//------------------------------------------------------------------------------
#include "scholix/tools/roadbuilder2.h"
#include "kernel/xkernelserver.h"
#include "scholix/network/street.h"
#include "scholix/network/structurefactory.h"
#include "scholix/world/terrain.h"
#include "gameutil/audioplayer.h"
#include "gameutil/gfxobject.h"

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

void RoadBuilder2::EndPlacement()
{
    DragBuilder::EndPlacement();
    // The sound only adds to the built path: without a player or its row
    // (a run without the sound table) the path is built all the same.
    if (AudioPlayer::HasInstance() && (AudioPlayer::Instance()->FindSoundIndex("BuildRoad") >= 0)) {
        AudioPlayer::Instance()->StartSoundAtPosition("BuildRoad", this->GetTerrain()->TileToPosition(this->endTile));
    }
}

void RoadBuilder2::RenderPreview()
{
    // Placeable pieces in their own colours, blocked ones red all over.
    this->RenderPath([](GfxObject& visual, bool placeable) {
        if (placeable) ClearColour(visual);
        else SetRed(visual);
    });
}
