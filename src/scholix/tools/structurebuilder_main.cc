//------------------------------------------------------------------------------
//  StructureBuilder: references, once-only nodes and the channel
//  operations that keep each connected street or track network in exactly
//  one distribution channel.
//------------------------------------------------------------------------------
#include "scholix/tools/structurebuilder.h"
#include "kernel/xkernelserver.h"
#include "scholix/flow/game.h"
#include "scholix/economy/gamescore.h"
#include "scholix/world/ground.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/buildings/structure.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/world/terrain.h"
#include "scholix/economy/gametime.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/world/footprint.h"
#include "gui/xguiserver.h"
#include "input/xinputserver.h"
#include "util/xarray.h"

X_IMPLEMENT_CLASS_NOCMDS(StructureBuilder, "xroot");

StructureBuilder::StructureBuilder() :
    refTechTreeManager("/game/game/techtreemanager"),
    refGameTime("/game/game/time"),
    refRegistry("/game/game/infrastructure/registry"),
    refInputServer("/sys/servers/input"),
    refGameScore("/game/game/score"),
    refStatisticManager("/game/game/statistic"),
    camera(0),
    mousePosition(0.0f, 0.0f),
    buildAreaValid(false),
    rowOffsets(NumNeighbours),
    columnOffsets(NumNeighbours)
{
    // Neighbour i moves by rows[i] rows and columns[i] columns. Tile (5,7) has the neighbours
    // (4,7), (5,8), (6,7) and (5,6) for i = 0 to 3, so only tiles that share an edge count, never
    // diagonals.
    static const int rows[NumNeighbours] = {-1, 0, 1, 0};
    static const int columns[NumNeighbours] = {0, 1, 0, -1};
    for (int i = 0; i < NumNeighbours; i++) {
        this->rowOffsets[i] = rows[i];
        this->columnOffsets[i] = columns[i];
    }
}

StructureBuilder::~StructureBuilder() {}

bool StructureBuilder::BuildActive()
{
    x_assertfail("false", __FILE__, __LINE__);
    return false;
}

void StructureBuilder::StartBuild(const xString&)
{
    x_assertfail("false", __FILE__, __LINE__);
}

void StructureBuilder::CancelBuild()
{
    x_assertfail("false", __FILE__, __LINE__);
}

void StructureBuilder::Build()
{
    x_assertfail("false", __FILE__, __LINE__);
}

void StructureBuilder::UpdatePreview()
{
    x_assertfail("false", __FILE__, __LINE__);
}

void StructureBuilder::CheckBuildArea()
{
    x_assertfail("false", __FILE__, __LINE__);
}

//------------------------------------------------------------------------------
//  the frame cycle

void StructureBuilder::Trigger()
{
    this->UpdateCursor();
    this->UpdatePreview();
    this->CheckBuildArea();
    this->HandleInput();
}

void StructureBuilder::HandleInput()
{
    // A click on the GUI belongs to the GUI: nothing is built or cancelled while the mouse is over
    // it.
    if (MouseOverGui()) return;
    // Button 0 builds only on a valid area. Button 1 is checked on its own, so if both are down in
    // one frame the build comes first and the cancel after it.
    if (this->InputButton("MouseButton0Down") && this->buildAreaValid) this->Build();
    if (this->InputButton("MouseButton1Down")) this->CancelBuild();
}

bool StructureBuilder::MouseOverGui()
{
    return xGuiServer::HasInstance() && xGuiServer::Instance()->IsMouseOverGui();
}

// Without an input server every button reads as not pressed.
bool StructureBuilder::InputButton(const char* state)
{
    xInputServer* input = this->GetInputServer();
    return input && input->GetButton(state);
}

void StructureBuilder::UpdateCursor()
{
    // Without an input server the last stored mouse position is kept, and the tile is picked from
    // it.
    xInputServer* input = this->GetInputServer();
    if (input) this->mousePosition = input->GetMousePos();
    float nearPlane;
    matrix44 invProjection, invView;
    FeedbackManager::GetPickView(nearPlane, invProjection, invView);
    // The pick uses a 1 by 1 footprint, so cursorTile is the single tile under the pointer.
    this->cursorTile = this->GetTerrain()->ScreenToTile(this->mousePosition, Footprint(1, 1), nearPlane,
                                                        invProjection, invView);
}

// Uses the position stored by the last UpdateCursor, not a fresh reading, and returns a ground
// point rather than a tile.
vector3 StructureBuilder::MouseToGround() const
{
    float nearPlane;
    matrix44 invProjection, invView;
    FeedbackManager::GetPickView(nearPlane, invProjection, invView);
    return Terrain::ScreenToGround(this->mousePosition, nearPlane, invProjection, invView);
}

//------------------------------------------------------------------------------
//  nodes and references

void StructureBuilder::SetRootNode(xRoot* v)
{
    // Each root node can be set only once; a second call asserts. The factory and terrain setters
    // below allow replacement.
    x_assert(v != 0);
    x_assert(!HasRootNode());
    this->rootNode = v;
}

xRoot* StructureBuilder::GetRootNode() const
{
    x_assert(HasRootNode());
    return this->rootNode.Get();
}

void StructureBuilder::SetChannelsRootNode(xRoot* v)
{
    x_assert(v != 0);
    x_assert(!HasChannelsRootNode());
    this->channelsRootNode = v;
}

xRoot* StructureBuilder::GetChannelsRootNode() const
{
    x_assert(HasChannelsRootNode());
    return this->channelsRootNode.Get();
}

void StructureBuilder::SetStructureFactory(StructureFactory* v)
{
    x_assert(v != 0);
    this->structureFactory = v;
}

StructureFactory* StructureBuilder::GetStructureFactory() const
{
    x_assert(structureFactory.isvalid());
    return this->structureFactory.Get();
}

void StructureBuilder::SetTerrain(Terrain* v)
{
    x_assert(v != 0);
    this->terrain = v;
}

Terrain* StructureBuilder::GetTerrain() const
{
    x_assert(terrain.isvalid());
    return this->terrain.Get();
}

StructureRegistry* StructureBuilder::GetRegistry()
{
    x_assert(refRegistry.IsValid());
    return this->refRegistry.Get();
}

GameScore* StructureBuilder::GetGameScore()
{
    x_assert(refGameScore.IsValid());
    return this->refGameScore.Get();
}

StatisticManager* StructureBuilder::GetStatisticManager()
{
    x_assert(refStatisticManager.IsValid());
    return this->refStatisticManager.Get();
}

xInputServer* StructureBuilder::GetInputServer()
{
    // A game without input (the headless simulator) reads no states.
    return this->refInputServer.IsValid() ? this->refInputServer.Get() : 0;
}

// There is no bounds check, so the result can lie off the grid, and the callers test it with
// ValidIndex. i must be within 0 to NumNeighbours - 1. Rows are the Z coordinate and columns are
// X.
GridCoordinate StructureBuilder::Neighbour(const GridCoordinate& tile, int i) const
{
    return GridCoordinate(tile.GetZ() + this->rowOffsets[i], tile.GetX() + this->columnOffsets[i]);
}

// Decides whether a structure belongs to the network of a channel type. Any type other than Street
// or Track is an error.
bool StructureBuilder::TakesPart(const Structure* s, int type)
{
    switch (type) {
    case Ground::Street: return s->IsStreetPiece();
    case Ground::Track: return s->IsTrackPiece();
    default: x_error("Invalid ChannelType!"); return false;
    }
}

// The counter is raised before each try, also for names found taken. With the counter at 3 and
// street4 existing, the result is street5 and the counter ends at 5. Names are checked against the
// root node.
xString StructureBuilder::NextFreeName(const char* prefix, int& counter)
{
    xRoot* root = this->GetRootNode();
    xString name;
    do {
        name.Format("%s%d", prefix, ++counter);
    } while (root->Find(name.Get()));
    return name;
}

// A wanted name that is free is used as it is and leaves the counter untouched. Otherwise a
// numbered name is drawn as in NextFreeName.
xString StructureBuilder::FreeName(const char* wanted, const char* prefix, int& counter)
{
    // An empty name can name no object; it gets a number like a taken one.
    if (wanted && *wanted && !this->GetRootNode()->Find(wanted)) return xString(wanted);
    return this->NextFreeName(prefix, counter);
}

//------------------------------------------------------------------------------
//  shapes

void StructureBuilder::UpdateNeighbours(const GridCoordinate& tile)
{
    // Reshapes the tile and every tile within two edge steps of it. Tiles reached along several
    // paths, the centre among them, are reshaped more than once. Off-grid tiles are skipped at
    // each step.
    Terrain* t = this->GetTerrain();
    Ground& centre = t->TileAt(tile);
    if (centre.HasStructure()) centre.GetStructure()->UpdateShape();
    for (int i = 0; i < NumNeighbours; i++) {
        const GridCoordinate n = this->Neighbour(tile, i);
        if (!t->ValidIndex(n)) continue;
        Ground& g = t->TileAt(n);
        if (g.HasStructure()) g.GetStructure()->UpdateShape();
        for (int j = 0; j < NumNeighbours; j++) {
            const GridCoordinate nn = this->Neighbour(n, j);
            if (!t->ValidIndex(nn)) continue;
            Ground& gg = t->TileAt(nn);
            if (gg.HasStructure()) gg.GetStructure()->UpdateShape();
        }
    }
}

//------------------------------------------------------------------------------
//  channels

ProductDistributionChannel* StructureBuilder::NewChannel()
{
    // The name comes from the game-wide channel counter, skipping numbers already used below the
    // channels root. The working directory is pushed to that root around New, so the channel is
    // created below it, and popped again before returning.
    x_assert(HasChannelsRootNode());
    xKernelServer* ks = xKernelServer::Instance();
    xRoot* root = this->GetChannelsRootNode();
    Game* game = Game::Instance();
    xString name;
    do {
        name.Format("channel%d", game->NextChannelNumber());
    } while (root->Find(name.Get()));
    ks->PushCwd(root);
    ProductDistributionChannel* result =
        static_cast<ProductDistributionChannel*>(ks->New("productdistributionchannel", name.Get()));
    x_assert(result != 0);
    ks->PopCwd();
    return result;
}

// The tile must hold a structure that TakesPart in the type. It takes the channel of its first
// neighbour with a channel, in Neighbour order, or a new channel if no neighbour has one. Every
// other neighbouring channel is merged into it, its tiles are relabelled and the emptied channel
// is released. Example: a road piece between network A above and network B below takes A; B's
// contents and tiles move to A, and B is released.
void StructureBuilder::AddToChannel(int type, const GridCoordinate& coord)
{
    x_assert(this->terrain.isvalid());
    Terrain* t = this->terrain.Get();
    x_assert(t->ValidIndex(coord));
    Ground* tile = &t->TileAt(coord);
    x_assert(tile->HasStructure());
    if (!Ground::ValidChannelType(type)) x_error("Invalid ChannelType!");
    x_assert(TakesPart(tile->GetStructure(), type));

    GridCoordinate found[NumNeighbours];
    int numFound = 0;
    for (int i = 0; i < NumNeighbours; i++) {
        const GridCoordinate n = this->Neighbour(coord, i);
        if (t->ValidIndex(n) && t->TileAt(n).HasChannel(type)) found[numFound++] = n;
    }
    if (0 == numFound) {
        tile->SetChannel(type, this->NewChannel());
        return;
    }
    ProductDistributionChannel* mergeChannel = t->TileAt(found[0]).GetChannel(type);
    x_assert(mergeChannel);
    tile->SetChannel(type, mergeChannel);
    for (int i = 1; i < numFound; i++) {
        ProductDistributionChannel* other = t->TileAt(found[i]).GetChannel(type);
        // A neighbour of a network that an earlier merge relabelled holds
        // the merge channel already.
        if (other == mergeChannel) continue;
        mergeChannel->Merge(other);
        // The fill starts in the other network and stops at tiles already holding mergeChannel,
        // the new tile among them. The old channel is released only after all its tiles have been
        // relabelled.
        this->FloodFillChannel(type, found[i], mergeChannel);
        other->Release();
    }
}

void StructureBuilder::RemoveFromChannel(int type, const GridCoordinate& coord)
{
    x_assert(this->terrain.isvalid());
    Terrain* t = this->terrain.Get();
    x_assert(t->ValidIndex(coord));
    Ground* tile = &t->TileAt(coord);
    x_assert(tile->HasChannel(type));
    ProductDistributionChannel* oldChannel = tile->GetChannel(type);
    // The channel is cleared first so the marking walks cannot cross this tile. What is left of
    // the network may then fall apart into as many pieces as there are neighbours.
    tile->ClearChannel(type);

    // Mark what hangs together: neighbours joined around a loop end up
    // with the mark of the last fill that reached them.
    Game* game = Game::Instance();
    for (int i = 0; i < NumNeighbours; i++) {
        const GridCoordinate n = this->Neighbour(coord, i);
        if (!t->ValidIndex(n)) continue;
        const Ground& g = t->TileAt(n);
        if (g.HasChannel(type) && (g.GetChannel(type) == oldChannel)) {
            // Each neighbour gets a fresh ID from the game. Example: removing X from A-X-B marks A
            // with 7 and B with 8, which gives two regions. If A and B also meet around a loop,
            // the fill from B overwrites A with 8, which leaves one region.
            this->MarkFloodRegion(type, n, game->NextFloodID());
        }
    }
    // One region per distinct mark, started at its first neighbour.
    int ids[NumNeighbours];
    GridCoordinate starts[NumNeighbours];
    int numRegions = 0;
    // Neighbours are compared by the IDs they finally hold. The first neighbour carrying each ID
    // stands for its region.
    for (int i = 0; i < NumNeighbours; i++) {
        const GridCoordinate n = this->Neighbour(coord, i);
        if (!t->ValidIndex(n) || !t->TileAt(n).HasChannel(type)) continue;
        const int id = t->TileAt(n).GetFloodID();
        bool seen = false;
        for (int r = 0; r < numRegions; r++) seen = seen || (ids[r] == id);
        if (seen) continue;
        ids[numRegions] = id;
        starts[numRegions] = n;
        numRegions++;
    }
    // No neighbour has a channel, so the tile was a network of its own and its channel is
    // released.
    if (0 == numRegions) {
        oldChannel->Release();
        return;
    }
    // The first region keeps the old channel and each further region is refilled with a new one,
    // so every piece ends in a channel of its own.
    this->FloodFillChannel(type, starts[0], oldChannel);
    for (int r = 1; r < numRegions; r++) this->FloodFillChannel(type, starts[r], this->NewChannel());
}

namespace {
// Walks the region of tiles with a channel of that type connected to the
// start tile, which the caller has labelled already: every tile not yet
// labelled is labelled and walked on from. An explicit stack, because a
// network can span the whole grid, far deeper than a call stack may
// safely grow.
template <class Labelled, class Label>
void WalkRegion(const StructureBuilder* b, Terrain* t, int type, const GridCoordinate& start, Labelled labelled,
                Label label)
{
    // Depth-first: the tile appended last is taken next.
    xArray<GridCoordinate> todo(64, 64);
    todo.Append(start);
    while (todo.Size() > 0) {
        const GridCoordinate c = todo.Back();
        todo.Erase(todo.Size() - 1);
        for (int i = 0; i < StructureBuilder::NumNeighbours; i++) {
            const GridCoordinate n = b->Neighbour(c, i);
            if (!t->ValidIndex(n)) continue;
            Ground& g = t->TileAt(n);
            // Tiles without a channel of the type bound the region. Tiles that already carry the
            // label are not walked again.
            if (!g.HasChannel(type) || labelled(g)) continue;
            // Labelling before the push means a tile enters the stack at most once.
            label(g);
            todo.Append(n);
        }
    }
}
}

void StructureBuilder::FloodFillChannel(int type, const GridCoordinate& coord, ProductDistributionChannel* newChannel)
{
    x_assert(this->terrain.isvalid());
    Terrain* t = this->terrain.Get();
    x_assert(t->ValidIndex(coord));
    x_assert(newChannel != 0);
    Ground* current = &t->TileAt(coord);
    x_assert(current != 0);
    // A tile counts as done once it holds newChannel. So the fill crosses tiles of any other
    // channel of the type, and stops only at tiles without a channel and at tiles already on
    // newChannel.
    auto label = [type, newChannel](Ground& g) {
        g.ClearChannel(type);
        g.SetChannel(type, newChannel);
    };
    // WalkRegion labels only the tiles it reaches from the start and expects the start labelled
    // already.
    label(*current);
    WalkRegion(this, t, type, coord, [type, newChannel](Ground& g) { return g.GetChannel(type) == newChannel; },
               label);
}

void StructureBuilder::MarkFloodRegion(int type, const GridCoordinate& coord, int floodID)
{
    x_assert(this->terrain.isvalid());
    Terrain* t = this->terrain.Get();
    x_assert(t->ValidIndex(coord));
    Ground& start = t->TileAt(coord);
    // The start must not already hold the ID, since tiles that hold it are treated as reached. The
    // callers pass a fresh ID from NextFloodID.
    x_assert(start.GetFloodID() != floodID);
    start.SetFloodID(floodID);
    WalkRegion(this, t, type, coord, [floodID](Ground& g) { return g.GetFloodID() == floodID; },
               [floodID](Ground& g) { g.SetFloodID(floodID); });
}

// Scans the grid row by row, z outer, and adds each street and track piece in turn. A tile's
// neighbours above and to the left are already in, so pieces join existing networks, and two
// branches that meet later, as at the bottom of a U, are merged there. A tile holding both kinds
// of piece joins both channels.
void StructureBuilder::RebuildChannels()
{
    Terrain* t = this->GetTerrain();
    for (int z = 0; z < t->GetHeight(); z++) {
        for (int x = 0; x < t->GetWidth(); x++) {
            const GridCoordinate c(z, x);
            Ground* tile = &t->TileAt(c);
            x_assert(tile != 0);
            if (!tile->HasStructure()) continue;
            Structure* s = tile->GetStructure();
            if (s->IsStreetPiece()) this->AddToChannel(Ground::Street, c);
            if (s->IsTrackPiece()) this->AddToChannel(Ground::Track, c);
        }
    }
}
