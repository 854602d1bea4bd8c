//------------------------------------------------------------------------------
//  Bridge
//------------------------------------------------------------------------------
#include "scholix/network/bridge.h"
#include "kernel/xkernelserver.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/world/terrain.h"

X_IMPLEMENT_CLASS(Bridge, "structure");

// templatesStale starts true so the first build resolves the templates. The factory stays 0 until
// one is set, and hasLastArea is false so the first UpdateShape always builds pieces.
Bridge::Bridge() : templatesStale(true), bridgeType(NoType), factory(0), hasLastArea(false) {}

// Both piece flags are set from the new type, so exactly one of them is on after a known name. An
// unknown name returns false and changes neither the type nor the flags.
bool Bridge::SetBridgeType(const char* name)
{
    if (0 == strcmp(name, "Street")) {
        this->bridgeType = StreetBridge;
    } else if (0 == strcmp(name, "Track")) {
        this->bridgeType = TrackBridge;
    } else {
        return false;
    }
    this->SetStreetPiece(StreetBridge == this->bridgeType);
    this->SetTrackPiece(TrackBridge == this->bridgeType);
    return true;
}

// The next BuildPieces resolves the templates again, picking up this name.
void Bridge::AddBridgeResource(const char* name)
{
    this->bridgeResources.Append(xString(name));
    this->templatesStale = true;
}

// Each of these four setters applies the value to the bridge first and then to every current
// piece. Pieces built later take only what BuildPieces and their templates give them.
void Bridge::SetPlaceable(bool b)
{
    Structure::SetPlaceable(b);
    for (int i = 0; i < this->pieces.Size(); i++) this->pieces[i]->SetPlaceable(b);
}

void Bridge::SetTint(const vector4& color)
{
    Structure::SetTint(color);
    for (int i = 0; i < this->pieces.Size(); i++) this->pieces[i]->SetTint(color);
}

void Bridge::ChangeState(int v, double time)
{
    Structure::ChangeState(v, time);
    for (int i = 0; i < this->pieces.Size(); i++) this->pieces[i]->ChangeState(v, time);
}

void Bridge::SetStateStartTime(double t)
{
    Structure::SetStateStartTime(t);
    for (int i = 0; i < this->pieces.Size(); i++) this->pieces[i]->SetStateStartTime(t);
}

void Bridge::Render()
{
    // The bridge has no look of its own.
    for (int i = 0; i < this->pieces.Size(); i++) this->pieces[i]->Render();
}

// The pieces are the bridge's children from BuildPieces. Each is released before the list is
// emptied, so no stale pointer stays in it.
void Bridge::ReleasePieces()
{
    for (int i = 0; i < this->pieces.Size(); i++) this->pieces[i]->Release();
    this->pieces.Reset();
}

// A name with no template is skipped without a message, so the resolved list can be shorter than
// the resource list. The remaining names keep their order.
void Bridge::ResolveTemplates()
{
    this->templates.Reset();
    for (int i = 0; i < this->bridgeResources.Size(); i++) {
        Structure* t = this->factory->FindTemplateOrNull(this->bridgeResources[i]);
        if (t) this->templates.Append(t);
    }
    this->templatesStale = false;
}

void Bridge::UpdateShape()
{
    const GridCoordinate first = this->GetFirstCell();
    const GridCoordinate last = this->GetLastCell();
    // An unchanged grid area since the last call keeps the current pieces. Anything else replaces
    // them all.
    if (this->hasLastArea && first == this->lastFirst && last == this->lastLast) return;
    this->hasLastArea = true;
    this->lastFirst = first;
    this->lastLast = last;
    this->ReleasePieces();
    this->BuildPieces(first, last);

    // The costs are the sum over the pieces. The animation times are the longest of any piece,
    // since the pieces animate together. Pieces costing 100 and 40, with build times 2.0 and 3.5,
    // give costs 140 and a build time of 3.5.
    double buildTime = 0.0;
    double wreckTime = 0.0;
    int costs = 0;
    for (int i = 0; i < this->pieces.Size(); i++) {
        Structure* p = this->pieces[i];
        p->UpdateShape();
        costs += p->GetConstructionCosts();
        buildTime = X_MAX(buildTime, p->GetBuildAnimationTime());
        wreckTime = X_MAX(wreckTime, p->GetWreckAnimationTime());
    }
    this->SetBuildAnimationTime(buildTime);
    this->SetWreckAnimationTime(wreckTime);
    this->SetConstructionCosts(costs);
}

// The span is filled greedily. Each step takes the template whose longer footprint side is largest
// while still fitting the cells left. Templates of sizes 1 and 3 over a 5-cell span give pieces of
// 3, 1 and 1.
void Bridge::BuildPieces(const GridCoordinate& a, const GridCoordinate& b)
{
    x_assert(this->bridgeResources.Size() > 0);
    // A south-facing bridge runs along the first (z) coordinate. Any other orientation runs along
    // x.
    const bool alongRows = (South == this->GetOrientation());
    if (this->templatesStale) {
        // Without a factory no piece is built, and UpdateShape then sets zero costs and times.
        if (0 == this->factory) {
            x_printf("Can't update TemplateStructures, can't build bridge!\n");
            return;
        }
        this->ResolveTemplates();
    }
    GridCoordinate from = a;
    for (;;) {
        // The length counts from the current start to b inclusive. When b lies before a along the
        // axis, the length is at most 0 and no piece is made.
        const int length = alongRows ? (b.GetZ() - from.GetZ() + 1) : (b.GetX() - from.GetX() + 1);
        if (length <= 0) return;
        int bestIndex = -1;
        int bestSize = 0;
        for (int i = 0; i < this->templates.Size(); i++) {
            const Footprint& f = this->templates[i]->GetCurrentFootprint();
            const int size = X_MAX(f.GetHeight(), f.GetWidth());
            if (size <= length && size > bestSize) {
                bestIndex = i;
                bestSize = size;
            }
        }
        // A template of size 1 fits any length of at least 1, so with one present every step finds
        // a piece.
        if (bestIndex < 0) {
            x_assertfailmsg("bestIndex >= 0",
                            "Don't found a valid bridge template, does a template with the size 1x1 exist?",
                            __FILE__, __LINE__);
        }
        Structure* piece = 0;
        {
            // Pieces are named after the bridge and their index, e.g. "b_structure_0" for the
            // first piece of a bridge named "b".
            xString full(this->GetName());
            full += "_structure_";
            full.AppendInt(this->pieces.Size());
            xRoot* clone = this->templates[bestIndex]->Clone(full.Get());
            x_assert(0 != clone);
            // The clone is taken out of wherever Clone placed it and becomes a child of the
            // bridge, so ReleasePieces reaches it.
            clone->Remove();
            this->AddTail(clone);
            piece = static_cast<Structure*>(clone);
        }
        piece->SetTerrain(this->GetTerrain());
        this->pieces.Append(piece);
        // The piece covers bestSize cells from the start along the run's axis. Size 3 starting at
        // z = 4 on a south bridge ends at z = 6.
        const GridCoordinate end = alongRows ? GridCoordinate(from.GetZ() + bestSize - 1, from.GetX())
                                             : GridCoordinate(from.GetZ(), from.GetX() + bestSize - 1);
        piece->SetOrientation(alongRows ? "west" : "south");
        piece->SetGridArea(from, end);
        Terrain* t = this->GetTerrain();
        // The piece stands midway between the world positions of its first and last tiles.
        piece->SetPosition((t->TileToPosition(from) + t->TileToPosition(end)) * 0.5f);
        // The next piece starts one cell past this one's end.
        from = alongRows ? GridCoordinate(end.GetZ() + 1, end.GetX()) : GridCoordinate(end.GetZ(), end.GetX() + 1);
    }
}
