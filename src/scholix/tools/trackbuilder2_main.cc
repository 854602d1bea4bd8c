//------------------------------------------------------------------------------
//  TrackBuilder2
//------------------------------------------------------------------------------
#include "scholix/tools/trackbuilder2.h"
#include "kernel/xkernelserver.h"
#include "scholix/network/track.h"
#include "scholix/network/structurefactory.h"
#include "scholix/world/terrain.h"
#include "gameutil/audioplayer.h"
#include "gameutil/gfxobject.h"

X_IMPLEMENT_CLASS_NOCMDS(TrackBuilder2, "dragbuilder");

Lane* TrackBuilder2::CreatePiece(const xString& templateName, const xString& name)
{
    const xString free = this->FreeName(name.Get(), "track", this->pieceCounter);
    Track* t = this->GetStructureFactory()->CreateTrack(templateName, free, this->GetRootNode(), true);
    if (0 == t) return 0;
    t->SetTerrain(this->GetTerrain());
    return t;
}

Lane* TrackBuilder2::CreatePreviewPiece(const xString& templateName, xRoot* parent, bool init)
{
    x_assert(parent);
    // The name is fresh below the root node even when the piece lives
    // below another parent.
    const xString name = this->NextFreeName("track", this->pieceCounter);
    Lane* piece = this->GetStructureFactory()->CreateTrack(templateName, name, parent, init);
    x_assert(piece != 0);
    piece->SetTerrain(this->GetTerrain());
    return piece;
}

namespace {
// Tracks are tinted through their diffuse colour only: white where they
// can be laid, red where not.
void TrackColour(GfxObject& visual, bool placeable)
{
    visual.SetShaderOverride("MatDiffuse", placeable ? vector4(1.0f, 1.0f, 1.0f, 1.0f) : vector4(1.0f, 0.0f, 0.0f, 1.0f));
}
}

void TrackBuilder2::EndPlacement()
{
    DragBuilder::EndPlacement();
    // The sound only adds to the built path: without a player or its row
    // (a run without the sound table) the path is built all the same.
    if (AudioPlayer::HasInstance() && (AudioPlayer::Instance()->FindSoundIndex("BuildTrack") >= 0)) {
        AudioPlayer::Instance()->StartSoundAtPosition("BuildTrack", this->GetTerrain()->TileToPosition(this->endTile));
    }
}

void TrackBuilder2::RenderPreview()
{
    this->RenderPath(TrackColour);
}
