#ifndef SCHOLIX_TERRAIN_H
#define SCHOLIX_TERRAIN_H
//------------------------------------------------------------------------------
//  Terrain (class "terrain", one instance): the level's ground, a grid of
//  tiles centred on the world origin in the plane y = 0, columns along
//  world x and rows along world z. Each tile is a Ground record: ground
//  type, the structure on it, the street and track networks over it.
//  Tile (column x, row z) is element x + z * width.
//
//  It is loaded from the level's terrain object script: ".setup" first,
//  then one ".set" per tile or one ".setrow" per row (a row's grounds as
//  runs, "grass*33 water*5 grass"; large maps load far faster so), then
//  ".setvisualrepresentation". It does not save itself.
//
//  It also draws the level's ground model, the two contamination cloud
//  layers (their opacity follows the renaturation share), the optional
//  level overlay and two debug displays. Without a scene server nothing is
//  bound: the ground model, the clouds and the markers find no node and
//  are left alone.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xarray2.h"
#include "util/xfixedarray.h"
#include "mathlib/line.h"
#include "mathlib/matrix.h"
#include "mathlib/vector.h"
#include "gameutil/gfxobject.h"
#include "scholix/world/footprint.h"
#include "scholix/world/gridcoordinate.h"
#include "scholix/world/ground.h"
#include "scholix/world/levelrendererelement.h"

class GameTime;
class Structure;

class Terrain : public xRoot {
public:
    // The ground model has at most this many pieces.
    static const int MaxGroundPieces = 256;

    Terrain();
    virtual ~Terrain();
    static Terrain* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // Discards the old grid and makes one of fresh grass tiles.
    void Setup(int newHeight, int newWidth, float newTileHeight, float newTileWidth);
    void SetTile(const xString& groundName, const GridCoordinate& tile);
    // A name that is none of "grass", "stone", "water", "agrar" (exact
    // case) gives an unusable grass tile.
    void SetGroundType(int z, int x, const xString& name);
    // Sets row z from runs separated by blanks, each a ground name or
    // "name*count" (count from 1); the runs must fill the row exactly.
    // A ground name is taken as by SetTile. False, with the reason in
    // error and the row unchanged, for a bad run or a wrong tile count.
    bool SetRow(int z, const char* runs, xString& error);
    void SetVisualRepresentation(const xString& resource);
    GfxObject& GetVisual() { return this->visual; }

    bool Initialized() const { return (0 != this->width) && (0 != this->height); }
    // Negative coordinates are invalid.
    // Inline: every tile lookup of a load or a day passes here.
    bool ValidIndex(const GridCoordinate& i) const
    {
        return this->Initialized() && ((uint)i.GetX() < this->width) && ((uint)i.GetZ() < this->height);
    }
    int GetWidth() const { return (int)this->width; }
    int GetHeight() const { return (int)this->height; }
    float GetTileWidth() const { return this->tileWidth; }
    float GetTileHeight() const { return this->tileHeight; }

    Ground& TileAt(const GridCoordinate& i)
    {
        x_assert(this->ValidIndex(i));
        return this->tiles.At(i.GetX(), i.GetZ());
    }
    vector3 TileToPosition(const GridCoordinate& i) const;
    // The tile under a world position (y ignored); positions beyond an
    // edge give the border row or column.
    GridCoordinate PositionToTile(const vector3& p) const;
    // Where a footprint sits on whole tiles inside the grid: an odd side
    // centred on its middle tile, an even one on the corner between its
    // two middle tiles.
    vector3 SnapFootprintPosition(const vector3& position, const Footprint& footprint) const;

    // The view ray through a mouse position (0..1 across and down the
    // window): from a point just beyond the near plane, 250 units long.
    static line3 ScreenRay(const vector2& mouse, float nearPlane, const matrix44& invProjection,
                           const matrix44& invView);
    // The point of the plane y = 0 under a mouse position (0..1 across and
    // down the window), for a camera with that near distance and inverse
    // projection and the inverse view matrix. A ray parallel to the ground
    // gives the origin.
    static vector3 ScreenToGround(const vector2& mouse, float nearPlane, const matrix44& invProjection,
                                 const matrix44& invView);
    // The same, then SnapFootprintPosition.
    vector3 ScreenToSnappedPosition(const vector2& mouse, const Footprint& footprint, float nearPlane,
                                    const matrix44& invProjection, const matrix44& invView) const;
    // The same, then PositionToTile.
    GridCoordinate ScreenToTile(const vector2& mouse, const Footprint& footprint, float nearPlane,
                                const matrix44& invProjection, const matrix44& invView) const;

    // The structure on the tile under the mouse, or null.
    Structure* GetStructureAtScreen(const vector2& mouse, float nearPlane, const matrix44& invProjection,
                                    const matrix44& invView);

    // Sets the border flag of every channel on an edge tile (both slots).
    void MarkBorderChannels();
    // Files the pieces of the ground model in the level renderer.
    void SetupGroundModel();

    // Switching on picks up the game master's mining spot as the overlay's
    // resource when it has none yet.
    void ShowLevelOverlay(bool b);
    bool IsLevelOverlayShown() const { return this->showLevelOverlay; }
    GfxObject& GetLevelOverlay() { return this->levelOverlay; }
    /// whether a level overlay name may be loaded: a file of the game's own below levels: or data: that exists
    static bool IsAcceptableOverlay(const char* name);

    // 0 (off), 1 (ground types), 2 (networks), 0, ...
    void ToggleShowLogic();
    int GetShowLogic() const { return this->showLogic; }

    // The alpha of the clouds for a renaturation percentage.
    static float CloudAlpha(int renaturationPercent);
    // The alpha of the clouds for the game's renaturation now (opaque
    // without a game).
    static float CurrentCloudAlpha();
    // Whether the two cloud layers are drawn as one (the graphics set for
    // weak machines): each layer covers the whole view, blended, so the
    // second one doubles that fill. The one layer left takes the alpha
    // the two would have together.
    static void SetOneCloudLayer(bool b) { oneCloudLayer = b; }
    static bool GetOneCloudLayer() { return oneCloudLayer; }
    // The alpha of one layer that covers as two layers of `alpha` do.
    static float CombinedCloudAlpha(float alpha);
    // The debug colour of a network with that identity number.
    static vector4 ChannelColor(uint n);

    virtual void Render();

private:
    struct GroundPiece {
        GfxObject gfx;
        LevelRendererElement element;
    };

    static Terrain* Singleton;
    static bool oneCloudLayer;

    // Finds the first child of "model/<layer>" below the visual's node when
    // it is a shape node.
    xRoot* FindCloudLayer(const char* path);
    // Sets the alpha of the layer's "MatDiffuse", keeping its colour; false
    // (and nothing set) when the layer has no colour of its own.
    static bool SetCloudAlpha(xRoot* layer, float alpha);
    void RenderDebugGround(double t);
    void RenderDebugNetworks();

    xAutoRef<GameTime> refTime;
    xAutoRef<xRoot> refGfxServer;
    GfxObject visual;
    xFixedArray<GroundPiece> groundPieces;
    xArray2<Ground> tiles;
    uint width;
    uint height;
    float tileHeight;
    float tileWidth;
    int showLogic;
    GfxObject levelOverlay;
    bool showLevelOverlay;
    GfxObject debugStone;
    GfxObject debugWater;
    GfxObject debugUnusable;
    xRef<xRoot> refCloud1;
    xRef<xRoot> refCloud2;
};

#endif
