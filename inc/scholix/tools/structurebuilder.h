#ifndef SCHOLIX_STRUCTUREBUILDER_H
#define SCHOLIX_STRUCTUREBUILDER_H
//------------------------------------------------------------------------------
//  StructureBuilder (class "structurebuilder"): the base of the placement
//  tools below "/game/game/infrastructure/builders". It holds what every
//  tool shares: the paths of the game managers, the node below which the
//  tool creates its structures and the one below which it creates
//  distribution channels (each set once), the factory and the terrain, the
//  build-area flag, the four edge neighbours of a tile, and the channel
//  operations that keep every street and track network in one channel.
//
//  The neighbours of tile (z, x) are always visited in the order (z - 1, x),
//  (z, x + 1), (z + 1, x), (z, x - 1); it decides which channel survives a
//  merge and which part keeps the channel when a network splits.
//
//  Only the tools derived from it are made; the base cannot be started.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xfixedarray.h"
#include "util/xstring.h"
#include "mathlib/vector.h"
#include "mathlib/matrix.h"
#include "scholix/world/gridcoordinate.h"

class GameScore;
class GameTime;
class StatisticManager;
class StructureFactory;
class StructureRegistry;
class Structure;
class Terrain;
class TechTreeManager;
class ProductDistributionChannel;
class xInputServer;
class CameraController;

class StructureBuilder : public xRoot {
public:
    enum { NumNeighbours = 4 };

    StructureBuilder();
    virtual ~StructureBuilder();

    // True while a placement is in progress; the base tool is never
    // started, so asking it is a programming error.
    virtual bool BuildActive();
    // The per-frame work of an active tool: the tile under the mouse, the
    // preview, the check and the mouse and keys, in this order, so the
    // preview shows the previous frame's check unless the tool refreshes
    // it at the end of its check.
    virtual void Trigger();
    // Draws the tool's preview; the base has none.
    virtual void Render() {}
    // Starts the tool with a template (or, for the wrecking ball, the
    // visual's resource); the base tool places nothing.
    virtual void StartBuild(const xString& name);
    // Ends a started tool and discards its preview.
    virtual void CancelBuild();
    // Places what the tool previews.
    virtual void Build();
    // Moves the preview under the mouse.
    virtual void UpdatePreview();
    // Decides whether the preview may be placed where it is.
    virtual void CheckBuildArea();
    // Over the GUI nothing; a left click with a valid area builds, then a
    // right click cancels.
    virtual void HandleInput();

    // Copies the input server's mouse position and finds the tile under
    // it through the game's pick view.
    void UpdateCursor();
    // Whether the mouse is over a GUI window (never without a GUI server).
    static bool MouseOverGui();
    // The near plane, inverse projection and inverse view that a ray
    // through the mouse is cast with: those the player sees the world
    // through, which the game flow knows. It hands its source in when the
    // package is registered.
    typedef void (*PickViewSource)(float& nearPlane, matrix44& invProjection, matrix44& invView);
    static void SetPickViewSource(PickViewSource source) { pickViewSource = source; }
    static void GetPickView(float& nearPlane, matrix44& invProjection, matrix44& invView);
    // Whether the named input state is set (never without an input server).
    bool InputButton(const char* state);

    void SetRootNode(xRoot* v);
    bool HasRootNode() const { return this->rootNode.isvalid(); }
    xRoot* GetRootNode() const;
    void SetChannelsRootNode(xRoot* v);
    bool HasChannelsRootNode() const { return this->channelsRootNode.isvalid(); }
    xRoot* GetChannelsRootNode() const;
    void SetStructureFactory(StructureFactory* v);
    StructureFactory* GetStructureFactory() const;
    void SetTerrain(Terrain* v);
    bool HasTerrain() const { return this->terrain.isvalid(); }
    Terrain* GetTerrain() const;
    // The game view's camera (not owned); the tools keep it for the view
    // they place under.
    void SetCamera(CameraController* v) { this->camera = v; }
    CameraController* GetCamera() const { return this->camera; }
    StructureRegistry* GetRegistry();
    GameScore* GetGameScore();
    StatisticManager* GetStatisticManager();
    xInputServer* GetInputServer();

    bool BuildAreaValid() const { return this->buildAreaValid; }
    void SetBuildAreaValid(bool b) { this->buildAreaValid = b; }
    const vector2& GetMousePosition() const { return this->mousePosition; }
    const GridCoordinate& GetCursorTile() const { return this->cursorTile; }

    // The i-th edge neighbour of a tile (i = 0..3), inside the grid or not.
    GridCoordinate Neighbour(const GridCoordinate& tile, int i) const;
    // Whether the structure takes part in the network of that type (0
    // street, 1 track).
    static bool TakesPart(const Structure* s, int type);

    // Lets the structures on the tile and within two steps of it choose
    // their shapes.
    void UpdateNeighbours(const GridCoordinate& tile);
    // Puts the tile's structure into the channel of its neighbours of that
    // type: a new channel without one, else the first neighbour's, into
    // which the other neighbours' channels are merged and released.
    void AddToChannel(int type, const GridCoordinate& tile);
    // Takes the tile out of its channel of that type; the part of the
    // network on the first neighbour's side keeps the channel and its
    // products, every part cut off from it gets a new empty channel, and
    // the channel of a last piece is released.
    void RemoveFromChannel(int type, const GridCoordinate& tile);
    // Joins every street and track structure of a freshly loaded grid to
    // its channels, row by row.
    void RebuildChannels();
    // An empty channel below the channels node, named "channel" and the
    // next free number of the game's channel counter.
    ProductDistributionChannel* NewChannel();
    // Sets the channel on the connected region of that type around the
    // tile.
    void FloodFillChannel(int type, const GridCoordinate& tile, ProductDistributionChannel* newChannel);
    // Writes the flood mark into the connected region of that type around
    // the tile.
    void MarkFloodRegion(int type, const GridCoordinate& tile, int floodID);

protected:
    // The ground point under the stored mouse position, through the same
    // view as the feedback manager's tooltips and clicks.
    vector3 MouseToGround() const;
    // The next "<prefix><n>" with n = ++counter that names no child of the
    // root node; for the tools' numbered structure names.
    xString NextFreeName(const char* prefix, int& counter);
    // The wanted name when the root node has no child of that name, else
    // NextFreeName.
    xString FreeName(const char* wanted, const char* prefix, int& counter);

    xAutoRef<TechTreeManager> refTechTreeManager;
    xAutoRef<GameTime> refGameTime;
    xAutoRef<StructureRegistry> refRegistry;
    xAutoRef<xInputServer> refInputServer;
    xAutoRef<GameScore> refGameScore;
    xAutoRef<StatisticManager> refStatisticManager;
    xRef<StructureFactory> structureFactory;
    xRef<xRoot> rootNode;
    xRef<xRoot> channelsRootNode;
    xRef<Terrain> terrain;
    CameraController* camera;
    vector2 mousePosition;
    GridCoordinate cursorTile;
    bool buildAreaValid;
    xFixedArray<int> rowOffsets;
    xFixedArray<int> columnOffsets;

private:
    static PickViewSource pickViewSource;
};

#endif
