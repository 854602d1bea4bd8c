//------------------------------------------------------------------------------
//  Terrain
//------------------------------------------------------------------------------
#include "scholix/world/terrain.h"
#include "scholix/economy/renaturationgauge.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/world/levelrenderer.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/buildings/structure.h"
#include "kernel/xkernelserver.h"
#include "kernel/xcmd.h"
#include "kernel/xfileserver2.h"
#include "scene/xshapenode.h"
#include "scene/xtransformnode.h"
#include <string>
#include <vector>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include "mathlib/plane.h"
#include <cstdint>

X_IMPLEMENT_SINGLETON_CLASS(Terrain, "xroot");

Terrain* Terrain::Singleton = 0;
bool Terrain::oneCloudLayer = false;

Terrain::Terrain()
    : refTime("/game/game/time"), refGfxServer("/sys/servers/gfx"), groundPieces(MaxGroundPieces), width(0),
      height(0), tileHeight(0.0f), tileWidth(0.0f), showLogic(0), showLevelOverlay(false)
{
    x_assert(0 == Singleton);
    Singleton = this;
    this->debugStone.SetResource("/resource/debug_stone", false);
    this->debugWater.SetResource("/resource/debug_water", false);
    this->debugUnusable.SetResource("/resource/debug_unusable", false);
}

Terrain::~Terrain()
{
    // Pieces still filed in a living level renderer leave it first.
    for (int i = 0; i < this->groundPieces.Size(); i++) {
        LevelRendererElement& elm = this->groundPieces[i].element;
        if (elm.IsLinked()) LevelRenderer::Instance()->GetQuadTree().RemoveElement(&elm);
    }
    this->refCloud1.Invalidate();
    this->refCloud2.Invalidate();
    Singleton = 0;
}

Terrain* Terrain::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void Terrain::Setup(int newHeight, int newWidth, float newTileHeight, float newTileWidth)
{
    x_assert(newHeight > 0);
    x_assert(newWidth > 0);
    x_assert(newTileHeight > 0.0);
    x_assert(newTileWidth > 0.0);
    // A new grid in place of the old, not a copy of a new one.
    xArray2<Ground> fresh(newWidth, newHeight);
    this->tiles.Swap(fresh);
    this->width = (uint)newWidth;
    this->height = (uint)newHeight;
    this->tileHeight = newTileHeight;
    this->tileWidth = newTileWidth;
}

namespace {
// The ground type a name gives: one of the four names (exact case), else
// -1 for the unusable grass of an unknown name.
int GroundTypeOf(const char* name, size_t len)
{
    for (int i = 0; i < Ground::NumGroundTypes; i++) {
        const char* known = Ground::TypeToString(i);
        if ((strlen(known) == len) && (0 == memcmp(known, name, len))) return i;
    }
    return -1;
}

void SetGround(Ground& g, int type)
{
    if (type >= 0) {
        g.SetGroundType(type);
    } else {
        g.SetGroundType(Ground::Grass);
        g.SetUsable(false);
    }
}
} // namespace

void Terrain::SetTile(const xString& groundName, const GridCoordinate& tile)
{
    x_assert(this->ValidIndex(tile));
    vector3 p = this->TileToPosition(tile);
    this->SetGroundType(tile.GetZ(), tile.GetX(), groundName);
    this->TileAt(tile).SetPosition(p.x, p.z);
}

void Terrain::SetGroundType(int z, int x, const xString& name)
{
    SetGround(this->TileAt(GridCoordinate(z, x)), GroundTypeOf(name.Get(), (size_t)name.Length()));
}

bool Terrain::SetRow(int z, const char* runs, xString& error)
{
    x_assert(runs);
    x_assert((z >= 0) && (z < this->GetHeight()));
    // Each run's ground type is found once; a row is a few runs of many
    // tiles, and a large terrain has tens of thousands of tiles.
    struct Run {
        int type;
        int count;
    };
    std::vector<Run> parsed;
    const int width = this->GetWidth();
    int tiles = 0;
    const char* p = runs;
    for (;;) {
        while (isspace((unsigned char)*p)) p++;
        if (!*p) break;
        const char* start = p;
        while (*p && !isspace((unsigned char)*p) && ('*' != *p)) p++;
        Run run{GroundTypeOf(start, (size_t)(p - start)), 1};
        if (p == start) {
            error.Format("row %d: a run without a ground name", z);
            return false;
        }
        if ('*' == *p) {
            const std::string name(start, p);
            p++;
            char* end = nullptr;
            errno = 0;
            const long count = isdigit((unsigned char)*p) ? strtol(p, &end, 10) : 0;
            if ((count < 1) || (errno != 0) || (count > width - tiles) ||
                (*end && !isspace((unsigned char)*end))) {
                error.Format("row %d: bad count for '%s' (the row has %d columns)", z, name.c_str(), width);
                return false;
            }
            run.count = (int)count;
            p = end;
        }
        tiles += run.count;
        if (tiles > width) {
            error.Format("row %d: more than %d tiles", z, width);
            return false;
        }
        parsed.push_back(run);
    }
    if (tiles != width) {
        error.Format("row %d holds %d tiles, the grid has %d columns", z, tiles, width);
        return false;
    }
    // The row's tiles share their z and the offset of x: the sums of
    // TileToPosition, with the parts common to the row worked out once.
    const float posZ = this->TileToPosition(GridCoordinate(z, 0)).z;
    const float offsetX = this->tileWidth * (float)(this->width - 1) / 2.0f;
    int x = 0;
    for (const Run& run : parsed) {
        for (int i = 0; i < run.count; i++, x++) {
            Ground& g = this->tiles.At(x, z);
            SetGround(g, run.type);
            g.SetPosition(x * this->tileWidth - offsetX, posZ);
        }
    }
    return true;
}

void Terrain::SetVisualRepresentation(const xString& resource)
{
    this->visual.SetResource(resource.Get(), true);
    // The clouds of another visual are not this one's.
    this->refCloud1.Invalidate();
    this->refCloud2.Invalidate();
}


vector3 Terrain::TileToPosition(const GridCoordinate& i) const
{
    x_assert(this->ValidIndex(i));
    float x = i.GetX() * this->tileWidth - this->tileWidth * (float)(this->width - 1) / 2.0f;
    float z = i.GetZ() * this->tileHeight - this->tileHeight * (float)(this->height - 1) / 2.0f;
    return vector3(x, 0.0f, z);
}

// The row or column under a coordinate along one axis. The last index is
// also the bound of the division: a coordinate a rounding step below the
// far edge would otherwise give one past the grid.
static int AxisToIndex(float v, uint count, float tileSize)
{
    float extent = count * tileSize;
    if (v < -extent / 2.0f) return 0;
    if (v >= extent / 2.0f) return (int)count - 1;
    int i = (int)((v + extent / 2.0f) / tileSize);
    return X_MIN(i, (int)count - 1);
}

GridCoordinate Terrain::PositionToTile(const vector3& p) const
{
    x_assert(this->Initialized());
    return GridCoordinate(AxisToIndex(p.z, this->height, this->tileHeight),
                          AxisToIndex(p.x, this->width, this->tileWidth));
}

// Keeps a footprint side of `size` tiles, filed at its middle tile, inside
// `count` tiles.
static int ClampToFootprint(int t, int size, uint count)
{
    int low = (0 == size % 2) ? size / 2 - 1 : size / 2;
    int high = (int)count - size / 2 - 1;
    if (t < low) return low;
    if (t > high) return high;
    return t;
}

vector3 Terrain::SnapFootprintPosition(const vector3& position, const Footprint& footprint) const
{
    GridCoordinate t = this->PositionToTile(position);
    t.SetX(ClampToFootprint(t.GetX(), footprint.GetWidth(), this->width));
    t.SetZ(ClampToFootprint(t.GetZ(), footprint.GetHeight(), this->height));
    vector3 result = this->TileToPosition(t);
    if (0 == footprint.GetWidth() % 2) result.x += this->tileWidth / 2.0f;
    if (0 == footprint.GetHeight() % 2) result.z += this->tileHeight / 2.0f;
    return result;
}

line3 Terrain::ScreenRay(const vector2& mouse, float nearPlane, const matrix44& invProjection, const matrix44& invView)
{
    float nx = (mouse.x - 0.5f) * 2.0f;
    float ny = (mouse.y - 0.5f) * 2.0f;
    vector4 v = vector4(nx, ny, 1.0f, 1.0f) * invProjection;
    float scale = nearPlane * 1.1f;
    vector3 viewPoint(v.x * scale, -(v.y * scale), v.z * scale);
    vector3 s = invView.TransformPoint(viewPoint);
    vector3 c = invView.GetTranslation();
    vector3 dir = s - c;
    dir.Normalize();
    dir *= 250.0f;
    return line3(s, s + dir);
}

vector3 Terrain::ScreenToGround(const vector2& mouse, float nearPlane, const matrix44& invProjection,
                                const matrix44& invView)
{
    plane ground(vector3(0.0f, 0.0f, 0.0f), vector3(1.0f, 0.0f, 0.0f), vector3(0.0f, 0.0f, 1.0f));
    line3 ray = ScreenRay(mouse, nearPlane, invProjection, invView);
    float t;
    if (!ground.Intersect(ray, t)) return vector3(0.0f, 0.0f, 0.0f);
    return ray.PointAt(t);
}

vector3 Terrain::ScreenToSnappedPosition(const vector2& mouse, const Footprint& footprint, float nearPlane,
                                         const matrix44& invProjection, const matrix44& invView) const
{
    vector3 p = ScreenToGround(mouse, nearPlane, invProjection, invView);
    return this->SnapFootprintPosition(p, footprint);
}

GridCoordinate Terrain::ScreenToTile(const vector2& mouse, const Footprint& footprint, float nearPlane,
                                     const matrix44& invProjection, const matrix44& invView) const
{
    return this->PositionToTile(this->ScreenToSnappedPosition(mouse, footprint, nearPlane, invProjection, invView));
}

Structure* Terrain::GetStructureAtScreen(const vector2& mouse, float nearPlane, const matrix44& invProjection,
                                         const matrix44& invView)
{
    GridCoordinate i = this->ScreenToTile(mouse, Footprint(1, 1), nearPlane, invProjection, invView);
    x_assert(this->ValidIndex(i));
    Ground& tile = this->TileAt(i);
    return tile.HasStructure() ? tile.GetStructure() : 0;
}

void Terrain::MarkBorderChannels()
{
    x_assert(this->Initialized());
    auto mark = [this](int z, int x) {
        Ground& g = this->TileAt(GridCoordinate(z, x));
        for (int type = Ground::Street; type <= Ground::Track; type++) {
            if (g.HasChannel(type)) g.GetChannel(type)->SetBorderConnected(true);
        }
    };
    for (uint x = 0; x < this->width; x++) {
        mark(0, x);
        mark(this->height - 1, x);
    }
    for (uint z = 0; z < this->height; z++) {
        mark(z, 0);
        mark(z, this->width - 1);
    }
}

// Clears a scene node's active flag through its own command, so that the
// node is no longer drawn as a whole.
static void Deactivate(xRoot* node)
{
    xCmdProto* proto = node->GetClass()->FindCmdByName("setactive");
    if (!proto) return;
    xCmd* cmd = proto->NewCmd();
    cmd->In()->SetB(false);
    node->Dispatch(cmd);
    proto->RelCmd(cmd);
}

void Terrain::SetupGroundModel()
{
    if (!this->visual.BindResource()) return;
    xRoot* rootNode = this->visual.GetNode();
    x_assert(rootNode);
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(rootNode);
    xRoot* ground = ks->Lookup("model/ground");
    if (ground) {
        Deactivate(ground);
        int i = 0;
        for (xRoot* child = ground->GetHead(); child; child = child->GetSucc(), i++) {
            GroundPiece& piece = this->groundPieces[i];
            piece.gfx.SetNode(child);
            bbox3 box = piece.gfx.GetWorldBox();
            box.vmin.x += 0.1f;
            box.vmax.x -= 0.1f;
            box.vmin.z += 0.1f;
            box.vmax.z -= 0.1f;
            piece.element.SetTerrainTile(&piece.gfx);
            LevelRenderer::Instance()->AddElement(&piece.element, box);
        }
    }
    ks->PopCwd();
}

void Terrain::ShowLevelOverlay(bool b)
{
    this->showLevelOverlay = b;
    if (b && !this->levelOverlay.HasResource()) {
        const char* name = GameMaster::Instance()->GetMiningSpot().Get();
        if (!IsAcceptableOverlay(name)) return;
        this->levelOverlay.SetUserResource(name);
        this->levelOverlay.SetPosition(vector3(0.0f, 0.0f, 0.0f));
    }
}

bool Terrain::IsAcceptableOverlay(const char* name)
{
    if (!name || !*name) return false;
    // The name comes from a level or a saved game, which a player may have
    // been handed. Only the game's own level and data files may be named,
    // and a missing one is noted rather than ending the game; the file
    // itself loads confined to the overlay it builds.
    std::string s(name);
    bool ownFolder = 0 == s.rfind("levels:", 0) || 0 == s.rfind("data:", 0);
    if (!ownFolder || s.find("..") != std::string::npos || s.find('\\') != std::string::npos) {
        x_printf("Level overlay '%s' refused: only files below levels: or data: are shown.\n", name);
        return false;
    }
    xFileServer2* fs = xKernelServer::Instance()->GetFileServer();
    if (fs && !fs->FileExists(name)) {
        x_printf("Level overlay '%s' not found, none is shown.\n", name);
        return false;
    }
    return true;
}

void Terrain::ToggleShowLogic()
{
    this->showLogic = (this->showLogic + 1) % 3;
}

float Terrain::CloudAlpha(int renaturationPercent)
{
    float alpha = 1.0f - renaturationPercent * 0.01f;
    return X_MAX(0.0f, X_MIN(1.0f, alpha));
}

float Terrain::CurrentCloudAlpha()
{
    const RenaturationGauge* gauge = RenaturationGauge::Current();
    return CloudAlpha(gauge ? gauge->GetPercentage() : 0);
}

float Terrain::CombinedCloudAlpha(float alpha)
{
    // What shows through two layers is what shows through each, squared.
    const float through = 1.0f - X_MAX(0.0f, X_MIN(1.0f, alpha));
    return 1.0f - through * through;
}

vector4 Terrain::ChannelColor(uint n)
{
    return vector4((n & 255) / 255.0f, ((n >> 2) & 255) / 255.0f, ((n >> 4) & 255) / 255.0f, 0.5f);
}

xRoot* Terrain::FindCloudLayer(const char* path)
{
    if (!this->visual.BindResource()) return 0;
    xRoot* rootNode = this->visual.GetNode();
    x_assert(rootNode);
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(rootNode);
    xRoot* layer = ks->Lookup(path);
    xRoot* result = 0;
    if (layer && layer->GetHead()) {
        xClass* shapeNodeClass = ks->FindClass("xshapenode");
        x_assert(shapeNodeClass);
        if (layer->GetHead()->IsA(shapeNodeClass)) result = layer->GetHead();
    }
    ks->PopCwd();
    return result;
}

bool Terrain::SetCloudAlpha(xRoot* layer, float alpha)
{
    auto* shape = static_cast<xShapeNode*>(layer);
    xShaderParams& params = shape->GetShaderParams();
    // A layer without a colour of its own would lose its look with a
    // made-up one: it is left as it is, and the scene file is at fault.
    if (!params.IsParameterValid(xShaderState::MatDiffuse)) return false;
    const xFloat4 c = params.GetArg(xShaderState::MatDiffuse).GetFloat4();
    shape->SetVector(xShaderState::MatDiffuse, vector4(c.x, c.y, c.z, alpha));
    return true;
}

void Terrain::RenderDebugGround(double t)
{
    for (uint z = 0; z < this->height; z++) {
        for (uint x = 0; x < this->width; x++) {
            GridCoordinate i(z, x);
            const Ground& g = this->TileAt(i);
            GfxObject* marker = 0;
            if (Ground::Stone == g.GetGroundType()) marker = &this->debugStone;
            else if (Ground::Water == g.GetGroundType()) marker = &this->debugWater;
            else if (!g.IsUsable()) marker = &this->debugUnusable;
            // Headless the markers find no node and stay undrawn.
            if (marker && marker->BindResource()) {
                marker->SetPosition(this->TileToPosition(i));
                marker->SetTime(t);
                marker->Render();
            }
        }
    }
}

void Terrain::RenderDebugNetworks()
{
    for (uint z = 0; z < this->height; z++) {
        for (uint x = 0; x < this->width; x++) {
            Ground& g = this->TileAt(GridCoordinate(z, x));
            if (!g.HasStructure()) continue;
            ProductDistributionChannel* channel = 0;
            if (g.HasChannel(Ground::Street)) channel = g.GetChannel(Ground::Street);
            else if (g.HasChannel(Ground::Track)) channel = g.GetChannel(Ground::Track);
            if (!channel) continue;
            g.GetStructure()->SetTint(ChannelColor((uint)(uintptr_t)channel));
        }
    }
}

void Terrain::Render()
{
    x_assert(this->Initialized());
    // The cloud layers are searched each frame until the scene holds both;
    // then each frame their "MatDiffuse" alpha follows the renaturation
    // share (opaque at 0 %, gone at 100 %).
    if (!this->refCloud1.isvalid()) {
        if (xRoot* c = this->FindCloudLayer("model/dreckwolke_layer1")) this->refCloud1.Set(c);
    }
    if (!this->refCloud2.isvalid()) {
        if (xRoot* c = this->FindCloudLayer("model/dreckwolke_layer2")) this->refCloud2.Set(c);
    }
    if (this->refCloud1.isvalid() && this->refCloud2.isvalid()) {
        const float alpha = CurrentCloudAlpha();
        const float alpha1 = oneCloudLayer ? CombinedCloudAlpha(alpha) : alpha;
        // A layer faded out entirely would blend a whole screen of pixels
        // without changing one: it is not drawn then.
        const bool shown1 = !(SetCloudAlpha(this->refCloud1.Get(), alpha1) && alpha1 <= 0.0f);
        const bool shown2 = !(SetCloudAlpha(this->refCloud2.Get(), alpha) && alpha <= 0.0f);
        // The layers' transform nodes carry them; a layer without one is
        // drawn as before.
        xRoot* layer1 = this->refCloud1->GetParent();
        xRoot* layer2 = this->refCloud2->GetParent();
        if (layer1 && layer1->IsA("xtransformnode")) static_cast<xTransformNode*>(layer1)->SetActive(shown1);
        if (layer2 && layer2->IsA("xtransformnode")) {
            static_cast<xTransformNode*>(layer2)->SetActive(shown2 && !oneCloudLayer);
        }
    }

    const double t = this->refTime->GetSystemTime();
    this->visual.SetTime(t);
    this->visual.Render();
    if (this->showLevelOverlay && this->levelOverlay.HasResource()) {
        this->levelOverlay.SetTime(t);
        this->levelOverlay.Render();
    }
    if (1 == this->showLogic) this->RenderDebugGround(t);
    else if (2 == this->showLogic) this->RenderDebugNetworks();
}
