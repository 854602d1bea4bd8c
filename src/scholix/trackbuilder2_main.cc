//------------------------------------------------------------------------------
//  TrackBuilder2
//------------------------------------------------------------------------------
#include "scholix/trackbuilder2.h"
#include "kernel/xkernelserver.h"
#include "scholix/track.h"
#include "scholix/structurefactory.h"

// Creates one track piece for the drag builder. It derives an unused name from the given one and
// the piece counter, asks the structure factory for a track under the root node, and binds that
// track to the current terrain before returning it as a Lane.
X_IMPLEMENT_CLASS_NOCMDS(TrackBuilder2, "dragbuilder");

Lane* TrackBuilder2::CreatePiece(const xString& templateName, const xString& name)
{
    const xString free = this->FreeName(name.Get(), "track", this->pieceCounter);
    Track* t = this->GetStructureFactory()->CreateTrack(templateName, free, this->GetRootNode(), true);
    // If the factory fails, null goes back to the caller and no terrain is set.
    if (0 == t) return 0;
    t->SetTerrain(this->GetTerrain());
    return t;
}
