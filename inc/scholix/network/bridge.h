#ifndef SCHOLIX_BRIDGE_H
#define SCHOLIX_BRIDGE_H
//------------------------------------------------------------------------------
//  Bridge (class "bridge"): spans a run of tiles with pieces cloned from
//  its bridge templates, the longest that fit first. The pieces are its
//  children; the bridge costs their sum and animates as long as its
//  slowest piece. A street bridge is a street piece, a track bridge a
//  track piece.
//------------------------------------------------------------------------------
#include "scholix/buildings/structure.h"

class StructureFactory;

class Bridge : public Structure {
public:
    enum Type {
        StreetBridge = 0,
        TrackBridge = 1,
        NoType = 2,
    };

    Bridge();
    virtual bool SaveCmds(xPersistServer* ps) override;
    virtual void SetPlaceable(bool b) override;
    virtual void UpdateShape() override;
    virtual void Render() override;
    virtual void SetTint(const vector4& color) override;
    virtual void ChangeState(int v, double time) override;
    virtual void SetStateStartTime(double t) override;

    // "Street" or "Track"; false for any other name.
    bool SetBridgeType(const char* name);
    int GetBridgeType() const { return this->bridgeType; }
    void AddBridgeResource(const char* name);
    int GetNumBridgeResources() const { return this->bridgeResources.Size(); }
    const xString& GetBridgeResourceAt(int i) const { return this->bridgeResources[i]; }
    void SetFactory(StructureFactory* f) { this->factory = f; }
    int GetNumPieces() const { return this->pieces.Size(); }
    Structure* GetPieceAt(int i) const { return this->pieces[i]; }

private:
    void ResolveTemplates();
    void ReleasePieces();
    void BuildPieces(const GridCoordinate& a, const GridCoordinate& b);

    xArray<xString> bridgeResources;
    xArray<Structure*> templates;
    bool templatesStale;
    xArray<Structure*> pieces;
    int bridgeType;
    StructureFactory* factory;
    bool hasLastArea;
    GridCoordinate lastFirst;
    GridCoordinate lastLast;
};

#endif
