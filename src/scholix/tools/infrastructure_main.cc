//------------------------------------------------------------------------------
//  Infrastructure
//------------------------------------------------------------------------------
#include "scholix/tools/infrastructure.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/tools/structurebuilder.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/tools/roadbuilder2.h"
#include "scholix/tools/trackbuilder2.h"
#include "scholix/tools/wreckingball.h"
#include "scholix/tools/bridgebuilder.h"
#include "scholix/tools/upgradebuilder.h"
#include "scholix/world/levelrenderer.h"
#include "gfx2/xgfxserver2.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"
#include "scholix/network/lane.h"
#include "scholix/network/bridge.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/residence.h"
#include "scholix/buildings/market.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/economy/product.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/ticker.h"
#include "scholix/buildings/playerfeedback.h"
#include "gameutil/cameracontroller.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include <cstdio>
#include <cstring>

// Infrastructure is the single game object that owns a level's town. Open creates plain child
// nodes for reference structures, buildings, streets, tracks, bridges and distribution channels,
// then a structure factory loaded from the buildings table, a registry, the build tools and a
// level renderer; Close releases them again. Between the two, TryLoadTerrain loads the terrain
// from a checked "levels:" file and hands it to each tool and the renderer. Level and saved-game
// commands then place structures on the terrain grid through the Make methods and set building
// state by name. RestoreAfterLoad recomputes influences, reconnects channels and restores
// operating flags, and Render draws the terrain, the renderer, the bridges and the active tool
// previews.
X_IMPLEMENT_SINGLETON_CLASS(Infrastructure, "xroot");

// Set by the constructor and cleared by the destructor; both assert the state they find, so a
// second live Infrastructure ends the program.
Infrastructure* Infrastructure::Singleton = 0;

namespace {
// The structure factory reads this table in Open, into the reference-structures node.
const char* const kBuildingsTable = "data:tables/buildings.xml";
// Every accepted level file name starts with this prefix; IsLevelFileName compares exactly its
// length and then checks what follows it.
const char* const kLevelsAssign = "levels:";
// "Gaertnerei": the player's first building, the home the camera returns to.
const int kHomeSpecialization = 8;
// The specialization under which FindMarket searches the registry.
const int kMarketSpecialization = 13;
// The product type of workers.
const int kWorkers = 0;
// The specializations the game maps the five knowledge areas to.
const int kFirstResearchSpecialization = 23;
// Inclusive bound: LookAtBuildingBySpecialization treats every value from the first research
// specialization up to and including this one as research.
const int kLastResearchSpecialization = 26;

// Ends the program through the assertion `text` unless `ok`.
void Check(bool ok, const char* text)
{
    // Used by Occupy, so that the assertion message names the failed expression itself.
    if (!ok) x_assertfailmsg(text, "", __FILE__, __LINE__);
}
}

// References are bound to fixed object paths here and resolve on use; the camera stays null until
// SetCamera lends one.
Infrastructure::Infrastructure()
    : refScriptServer("/sys/servers/script"), refStatistic("/game/game/statistic"), refTicker("/game/game/ticker"),
      refGameMaster("/game/game/master"), camera(0), dailyDemand(Product::NumProducts),
      dailyProduction(Product::NumProducts), lastYearRevenue(0), lookAtLogged(false)
{
    // Only one Infrastructure may exist at a time; Instance hands out this pointer to the rest of
    // the game.
    x_assert(0 == Singleton);
    Singleton = this;
    xKernelServer* ks = xKernelServer::Instance();
    // Class pointers are looked up once, so later IsA tests and exact class comparisons need no
    // name lookup; each class must already be registered with the kernel when this object is
    // built.
    this->buildingClass = ks->FindClass("building");
    x_assert(this->buildingClass != 0);
    this->residenceClass = ks->FindClass("residence");
    x_assert(this->residenceClass != 0);
    this->renaConsumerClass = ks->FindClass("renaconsumer");
    x_assert(this->renaConsumerClass != 0);
    this->marketClass = ks->FindClass("market");
    x_assert(this->marketClass != 0);
    this->consumerClass = ks->FindClass("consumer");
    x_assert(this->consumerClass != 0);
    this->exporterClass = ks->FindClass("exporter");
    x_assert(this->exporterClass != 0);
    this->firedepartmentClass = ks->FindClass("firedepartment");
    x_assert(this->firedepartmentClass != 0);
    // Both per-product tallies start at zero for every product type.
    for (int i = 0; i < Product::NumProducts; i++) {
        this->dailyDemand[i] = 0;
        this->dailyProduction[i] = 0;
    }
}

Infrastructure::~Infrastructure()
{
    // Clears the pointer so a later Infrastructure can be built; from here on Instance asserts.
    x_assert(Singleton);
    Singleton = 0;
}

Infrastructure* Infrastructure::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

//------------------------------------------------------------------------------
//  open and close

// The assertion texts name the field, as "!refBuildings.isvalid()".
static void CheckEmpty(const xRefBase& ref, const char* field)
{
    if (ref.isvalid()) {
        xString text("!");
        text += field;
        text += ".isvalid()";
        x_assertfailmsg(text.Get(), "", __FILE__, __LINE__);
    }
}

// The opposite of CheckEmpty: for the field "refTracks" the message reads "refTracks.isvalid()".
static void CheckSet(const xRefBase& ref, const char* field)
{
    if (!ref.isvalid()) {
        xString text(field);
        text += ".isvalid()";
        x_assertfailmsg(text.Get(), "", __FILE__, __LINE__);
    }
}

// Creates a plain xroot under the current working node, so the caller must have pushed this object
// as working directory; asserts the field was empty before and set afterwards.
void Infrastructure::CreateNode(xRef<xRoot>& ref, const char* name, const char* field)
{
    CheckEmpty(ref, field);
    ref = xKernelServer::Instance()->New("xroot", name);
    CheckSet(ref, field);
}

void Infrastructure::ReleaseNode(xRef<xRoot>& ref, const char* field)
{
    // Asserts that Release leaves the reference invalid, so the field never keeps a dangling
    // pointer to the released node.
    CheckSet(ref, field);
    ref->Release();
    CheckEmpty(ref, field);
}

StructureBuilder* Infrastructure::CreateTool(const char* cls, const char* name)
{
    // Every tool lives under "builders/", beside the factory, so Close can release all of them by
    // releasing that one node.
    xString path("builders/");
    path += name;
    StructureBuilder* tool = static_cast<StructureBuilder*>(xKernelServer::Instance()->New(cls, path.Get()));
    x_assert(tool != 0);
    return tool;
}

void Infrastructure::Open()
{
    xKernelServer* ks = xKernelServer::Instance();
    // With this object as working node, every relative name below lands beneath it, such as
    // "buildings" or "builders/road".
    ks->PushCwd(this);

    // The plain nodes come first, because the factory and the tools are given pointers into them.
    this->CreateNode(this->refRefStructures, "refstructures", "refRefStructures");
    this->CreateNode(this->refBuildings, "buildings", "refBuildings");
    this->CreateNode(this->refStreets, "streets", "refStreets");
    this->CreateNode(this->refTracks, "tracks", "refTracks");
    this->CreateNode(this->refBridges, "bridges", "refBridges");
    this->CreateNode(this->refProductDistributionChannels, "channels", "refProductDistributionChannels");

    CheckEmpty(this->refStructureFactory, "refStructureFactory");
    // The factory must exist and have its templates loaded before any tool receives it; it also
    // sits under "builders/".
    this->refStructureFactory = static_cast<StructureFactory*>(ks->New("structurefactory", "builders/factory"));
    CheckSet(this->refStructureFactory, "refStructureFactory");
    StructureFactory* factory = this->refStructureFactory.Get();
    factory->SetRootOfStructures(this->refRefStructures.Get());
    factory->LoadStructures(xString(kBuildingsTable));

    CheckEmpty(this->refStructureRegistry, "refStructureRegistry");
    this->refStructureRegistry = static_cast<StructureRegistry*>(ks->New("structureregistry", "registry"));
    CheckSet(this->refStructureRegistry, "refStructureRegistry");

    CheckEmpty(this->refBuildingBuilder, "refBuildingBuilder");
    // Buildings and upgrades share the buildings node; roads, tracks and bridges each get their
    // own node, and they and the wrecking ball all share the one channels node.
    this->refBuildingBuilder = static_cast<BuildingBuilder*>(this->CreateTool("buildingbuilder", "building"));
    this->refBuildingBuilder->SetStructureFactory(factory);
    this->refBuildingBuilder->SetRootNode(this->refBuildings.Get());

    CheckEmpty(this->refRoadBuilder, "refRoadBuilder");
    this->refRoadBuilder = static_cast<RoadBuilder2*>(this->CreateTool("roadbuilder2", "road"));
    this->refRoadBuilder->SetStructureFactory(factory);
    this->refRoadBuilder->SetRootNode(this->refStreets.Get());
    this->refRoadBuilder->SetChannelsRootNode(this->refProductDistributionChannels.Get());

    CheckEmpty(this->refTrackBuilder, "refTrackBuilder");
    this->refTrackBuilder = static_cast<TrackBuilder2*>(this->CreateTool("trackbuilder2", "track"));
    this->refTrackBuilder->SetStructureFactory(factory);
    this->refTrackBuilder->SetRootNode(this->refTracks.Get());
    this->refTrackBuilder->SetChannelsRootNode(this->refProductDistributionChannels.Get());

    CheckEmpty(this->refBridgeBuilder, "refBridgeBuilder");
    this->refBridgeBuilder = static_cast<BridgeBuilder*>(this->CreateTool("bridgebuilder", "bridge"));
    this->refBridgeBuilder->SetStructureFactory(factory);
    this->refBridgeBuilder->SetRootNode(this->refBridges.Get());
    this->refBridgeBuilder->SetChannelsRootNode(this->refProductDistributionChannels.Get());

    CheckEmpty(this->refWreckingBall, "refWreckingBall");
    this->refWreckingBall = static_cast<WreckingBall*>(this->CreateTool("wreckingball", "wreckingball"));
    // The wrecking ball gets neither factory nor root node, only the channels node.
    this->refWreckingBall->SetChannelsRootNode(this->refProductDistributionChannels.Get());

    CheckEmpty(this->refUpgradeBuilder, "refUpgradeBuilder");
    this->refUpgradeBuilder = static_cast<UpgradeBuilder*>(this->CreateTool("upgradebuilder", "upgrade"));
    this->refUpgradeBuilder->SetStructureFactory(factory);
    this->refUpgradeBuilder->SetRootNode(this->refBuildings.Get());

    CheckEmpty(this->refLevelRenderer, "refLevelRenderer");
    this->refLevelRenderer = static_cast<LevelRenderer*>(ks->New("levelrenderer", "levelrenderer"));
    CheckSet(this->refLevelRenderer, "refLevelRenderer");

    // Restores the caller's working node; resetting the flag lets each opened game log one camera
    // message.
    ks->PopCwd();
    this->lookAtLogged = false;
}

void Infrastructure::Close()
{
    xKernelServer* ks = xKernelServer::Instance();
    // The renderer goes first, then the "builders" node, which takes every tool and the factory
    // with it.
    ks->PushCwd(this);
    if (this->refLevelRenderer.isvalid()) this->refLevelRenderer->Release();
    xRoot* builders = ks->Lookup("builders");
    x_assert(builders != 0);
    builders->Release();
    // The tools and the factory died with their node, which cleared
    // these references already; cleared again for the reader.
    this->refBuildingBuilder.Invalidate();
    this->refRoadBuilder.Invalidate();
    this->refTrackBuilder.Invalidate();
    this->refWreckingBall.Invalidate();
    this->refBridgeBuilder.Invalidate();
    this->refUpgradeBuilder.Invalidate();
    this->refStructureFactory.Invalidate();
    ks->PopCwd();

    // The registry and the plain nodes are released through their references, so no lookup by name
    // is needed for them.
    CheckSet(this->refStructureRegistry, "refStructureRegistry");
    this->refStructureRegistry->Release();
    CheckEmpty(this->refStructureRegistry, "refStructureRegistry");
    this->ReleaseNode(this->refTracks, "refTracks");
    this->ReleaseNode(this->refStreets, "refStreets");
    this->ReleaseNode(this->refBridges, "refBridges");
    this->ReleaseNode(this->refBuildings, "refBuildings");
    this->ReleaseNode(this->refProductDistributionChannels, "refProductDistributionChannels");
    this->ReleaseNode(this->refRefStructures, "refRefStructures");
    // A game closed before its level was loaded has no terrain.
    if (this->refTerrain.isvalid()) this->refTerrain->Release();
    // With the name cleared, a reopened game must set a level file again before TryLoadTerrain can
    // succeed.
    this->levelFileName.Clear();
    // The application server hands the camera to every game anew and may
    // delete it once no game is open.
    this->camera = 0;
}

// Tests every reference Open sets and none other; the terrain is not part of it, so a game counts
// as open before its level is loaded.
bool Infrastructure::IsOpen() const
{
    // Asked by every command a level or saved game runs: plain tests.
    return this->refStructureRegistry.isvalid() && this->refRefStructures.isvalid() && this->refBuildings.isvalid() &&
           this->refStreets.isvalid() && this->refTracks.isvalid() && this->refBridges.isvalid() &&
           this->refProductDistributionChannels.isvalid() && this->refStructureFactory.isvalid() &&
           this->refBuildingBuilder.isvalid() && this->refRoadBuilder.isvalid() && this->refTrackBuilder.isvalid() &&
           this->refWreckingBall.isvalid() && this->refBridgeBuilder.isvalid() && this->refUpgradeBuilder.isvalid() &&
           this->refLevelRenderer.isvalid();
}

//------------------------------------------------------------------------------
//  level file and terrain

bool Infrastructure::IsLevelFileName(const char* name)
{
    // A null name, or one not starting with "levels:", is refused; so is "levels:" alone, since
    // nothing follows the prefix.
    if ((0 == name) || (0 != strncmp(name, kLevelsAssign, strlen(kLevelsAssign)))) return false;
    const char* rest = name + strlen(kLevelsAssign);
    if (0 == *rest) return false;
    // An absolute part ("/x", "\x", "c:") would leave the levels folder.
    if (('/' == *rest) || ('\\' == *rest) || strchr(rest, ':')) return false;
    // So would a ".." anywhere in the path.
    const char* part = rest;
    // Splits the rest at '/' and '\' and refuses any part that is exactly "..": in
    // "levels:maps/../x" the part between the slashes has length 2 and two dots, so the name
    // fails, while "levels:..x" has a three-character part and passes.
    for (const char* p = rest;; p++) {
        if (('/' == *p) || ('\\' == *p) || (0 == *p)) {
            if ((2 == p - part) && ('.' == part[0]) && ('.' == part[1])) return false;
            // The terminator also ends a part, so a trailing ".." as in "levels:a/.." is tested
            // before the loop breaks.
            if (0 == *p) break;
            part = p + 1;
        }
    }
    return true;
}

void Infrastructure::SetLevelFileName(const xString& name)
{
    // A refused name leaves the previous level file name in place and only prints a message.
    if (!IsLevelFileName(name.Get())) {
        x_printf("Infrastructure::SetLevelFileName(): refused level file '%s': only names below \"%s\"\n",
                 name.Get(), kLevelsAssign);
        return;
    }
    this->levelFileName = name;
}

void Infrastructure::LoadTerrain()
{
    // The strict form: any failure that TryLoadTerrain reports ends the program through CheckSet.
    x_assert(!this->refTerrain.isvalid());
    this->TryLoadTerrain();
    CheckSet(this->refTerrain, "refTerrain");
}

bool Infrastructure::TryLoadTerrain()
{
    // No terrain may be held yet; Close releases the previous one.
    x_assert(!this->refTerrain.isvalid());
    xKernelServer* ks = xKernelServer::Instance();
    const char* file = this->levelFileName.Get();
    // Only a terrain file is run: an object file of another class could
    // create anything, a second terrain would end the program.
    char cls[128] = "";
    // An empty name fails before any file is touched.
    if (this->levelFileName.IsEmpty()) {
        x_printf("Infrastructure::LoadTerrain(): no level file name\n");
        return false;
    }
    // Reads the header without running the file; it is refused unless the header's class tag reads
    // exactly "terrain".
    if (!ks->GetPersistServer()->ReadHeaderTag(file, "class", cls, sizeof(cls)) || (0 != strcmp(cls, "terrain"))) {
        x_printf("Infrastructure::LoadTerrain(): '%s' is no terrain file\n", file);
        return false;
    }
    // A second terrain is turned away here with a message, before anything is loaded.
    if (Terrain::HasInstance()) {
        x_printf("Infrastructure::LoadTerrain(): another terrain exists already\n");
        return false;
    }
    // The terrain file comes with a level, which may come from anywhere:
    // it loads confined to the terrain it builds, whose own commands are
    // the only ones it may run, under the script server's load limits.
    char parser[128] = "";
    // Only the two named parsers are accepted; any other parser tag, or none at all, refuses the
    // file.
    if (!ks->GetPersistServer()->ReadHeaderTag(file, "parser", parser, sizeof(parser)) ||
        ((0 != strcmp(parser, "xtclserver")) && (0 != strcmp(parser, "xbinscriptserver")))) {
        x_printf("Infrastructure::LoadTerrain(): '%s' names no object script parser\n", file);
        return false;
    }
    // The terrain loads beneath this node; the working node is restored whatever the result.
    ks->PushCwd(this);
    xRoot* loaded = ks->GetPersistServer()->LoadConfined(file, "terrain", parser, "terrain", true);
    ks->PopCwd();
    // Null means the confined load rejected the file.
    if (0 == loaded) {
        x_printf("Infrastructure::LoadTerrain(): terrain file '%s' refused\n", file);
        return false;
    }
    // An object of another class, or a terrain whose grid was never set up, is released again, so
    // nothing stays behind from a refused file.
    if (!loaded->IsA(ks->FindClass("terrain")) || !static_cast<Terrain*>(loaded)->Initialized()) {
        x_printf("Infrastructure::LoadTerrain(): '%s' holds no terrain grid\n", file);
        loaded->Release();
        return false;
    }
    this->refTerrain = static_cast<Terrain*>(loaded);
    Terrain* terrain = this->refTerrain.Get();
    // A node that the file named differently is renamed "terrain", the name the load was confined
    // to.
    if (0 != strcmp(terrain->GetName(), "terrain")) terrain->SetName("terrain");

    // Every tool needs the terrain grid; these calls dereference the tool references, so Open must
    // have run first.
    this->refBuildingBuilder->SetTerrain(terrain);
    this->refRoadBuilder->SetTerrain(terrain);
    this->refTrackBuilder->SetTerrain(terrain);
    this->refWreckingBall->SetTerrain(terrain);
    this->refUpgradeBuilder->SetTerrain(terrain);
    this->refBridgeBuilder->SetTerrain(terrain);
    // The renderer is opened only now that a terrain exists, and the ground model is then built
    // from the grid.
    this->refLevelRenderer->Open();
    terrain->SetupGroundModel();
    return true;
}

Terrain* Infrastructure::GetTerrain() const
{
    // Asserts nothing, unlike the getters below; callers must allow for no terrain before a
    // successful load or after Close.
    return this->refTerrain.get_unsafe();
}

//------------------------------------------------------------------------------
//  nodes and tools

xRoot* Infrastructure::GetBuildings() const
{
    // Each getter here asserts that its reference is valid, so calling one before Open or after
    // Close ends the program.
    x_assert(this->refBuildings.isvalid());
    return this->refBuildings.Get();
}

xRoot* Infrastructure::GetStreets() const
{
    x_assert(this->refStreets.isvalid());
    return this->refStreets.Get();
}

xRoot* Infrastructure::GetTracks() const
{
    x_assert(this->refTracks.isvalid());
    return this->refTracks.Get();
}

xRoot* Infrastructure::GetBridges() const
{
    x_assert(this->refBridges.isvalid());
    return this->refBridges.Get();
}

xRoot* Infrastructure::GetChannels() const
{
    x_assert(this->refProductDistributionChannels.isvalid());
    return this->refProductDistributionChannels.Get();
}

xRoot* Infrastructure::GetRefStructures() const
{
    x_assert(this->refRefStructures.isvalid());
    return this->refRefStructures.Get();
}

StructureFactory* Infrastructure::GetStructureFactory() const
{
    x_assert(this->refStructureFactory.isvalid());
    return this->refStructureFactory.Get();
}

StructureRegistry* Infrastructure::GetStructureRegistry() const
{
    x_assert(this->refStructureRegistry.isvalid());
    return this->refStructureRegistry.Get();
}

BuildingBuilder* Infrastructure::GetBuildingBuilder() const
{
    x_assert(this->refBuildingBuilder.isvalid());
    return this->refBuildingBuilder.Get();
}

RoadBuilder2* Infrastructure::GetRoadBuilder() const
{
    x_assert(this->refRoadBuilder.isvalid());
    return this->refRoadBuilder.Get();
}

TrackBuilder2* Infrastructure::GetTrackBuilder() const
{
    x_assert(this->refTrackBuilder.isvalid());
    return this->refTrackBuilder.Get();
}

WreckingBall* Infrastructure::GetWreckingBall() const
{
    x_assert(this->refWreckingBall.isvalid());
    return this->refWreckingBall.Get();
}

BridgeBuilder* Infrastructure::GetBridgeBuilder() const
{
    x_assert(this->refBridgeBuilder.isvalid());
    return this->refBridgeBuilder.Get();
}

UpgradeBuilder* Infrastructure::GetUpgradeBuilder() const
{
    x_assert(this->refUpgradeBuilder.isvalid());
    return this->refUpgradeBuilder.Get();
}

LevelRenderer* Infrastructure::GetLevelRenderer() const
{
    x_assert(this->refLevelRenderer.isvalid());
    return this->refLevelRenderer.Get();
}

//------------------------------------------------------------------------------
//  make operations

bool Infrastructure::AreaIsFree(int firstRow, int firstColumn, int lastRow, int lastColumn, xString& why) const
{
    // Returns false and puts the reason into why; both corners are included, so (2, 3) to (3, 4)
    // covers four tiles.
    if (!this->refTerrain.isvalid()) {
        why = "no terrain is loaded";
        return false;
    }
    Terrain* t = this->refTerrain.Get();
    // Corners given in the wrong order are refused as well as corners off the map; once both
    // corners lie on the grid, the rectangle between them does too.
    if ((firstRow > lastRow) || (firstColumn > lastColumn) || !t->ValidIndex(GridCoordinate(firstRow, firstColumn)) ||
        !t->ValidIndex(GridCoordinate(lastRow, lastColumn))) {
        why.Format("tiles (%d, %d) to (%d, %d) do not lie on the %d x %d terrain", firstRow, firstColumn, lastRow,
                   lastColumn, t->GetHeight(), t->GetWidth());
        return false;
    }
    // Scans row by row and reports the first occupied tile, with the name of the structure on it.
    for (int i = firstRow; i <= lastRow; i++) {
        for (int j = firstColumn; j <= lastColumn; j++) {
            if (t->TileAt(GridCoordinate(i, j)).HasStructure()) {
                why.Format("tile (%d, %d) holds '%s' already", i, j,
                           t->TileAt(GridCoordinate(i, j)).GetStructure()->GetName());
                return false;
            }
        }
    }
    return true;
}

vector3 Infrastructure::Occupy(Structure* s, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    // Writes s into every tile of the inclusive area without any bounds test, so the area must lie
    // on the terrain, as AreaIsFree checks. The result is the midpoint of the first and last
    // tiles' positions: for tiles at x 10 and 30 it has x 20.
    Terrain* t = this->refTerrain.Get();
    for (int i = firstRow; i <= lastRow; i++) {
        for (int j = firstColumn; j <= lastColumn; j++) {
            Ground& tile = t->TileAt(GridCoordinate(i, j));
            // Any tile that already holds a structure ends the program, with this expression as
            // the message.
            Check(!tile.HasStructure(), "!refTerrain->TileAt(GridCoordinate(i, j))->HasStructure()");
            tile.SetStructure(s);
        }
    }
    vector3 a = t->TileToPosition(GridCoordinate(firstRow, firstColumn));
    vector3 b = t->TileToPosition(GridCoordinate(lastRow, lastColumn));
    return vector3((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
}

void Infrastructure::MakeBuilding(const xString& type, const xString& name, const xString& orientation,
                                  const xString& state, double stateStartTime, int firstRow, int firstColumn,
                                  int lastRow, int lastColumn)
{
    // The builder creates the building, Occupy claims its tiles and returns its centre, and then
    // grid area, orientation and the saved state are set.
    x_assert(this->refBuildings.isvalid());
    x_assert(this->refTerrain.isvalid());
    Building* building = this->refBuildingBuilder->CreateBuilding(type, name);
    x_assert(building != 0);
    vector3 position = this->Occupy(building, firstRow, firstColumn, lastRow, lastColumn);
    building->SetPosition(position);
    building->SetGridArea(GridCoordinate(firstRow, firstColumn), GridCoordinate(lastRow, lastColumn));
    building->SetOrientation(orientation.Get());
    // A negative state start time ends the program.
    x_assert(stateStartTime >= 0.0);
    building->SetState(Structure::StateFromString(state.Get()));
    building->SetStateStartTime(stateStartTime);
}

// A street or track piece on its tile. A tile that holds a structure
// already would lose it from the grid, so the wreck or fire of that
// structure would later find a stranger on its tiles: refused here.
void Infrastructure::PlacePiece(Structure* piece, const char* what, int row, int column)
{
    // A piece takes a single tile at that tile's position and always starts Idle at time zero,
    // unlike buildings and bridges, which take a saved state.
    Terrain* t = this->refTerrain.Get();
    const GridCoordinate tile(row, column);
    Ground& ground = t->TileAt(tile);
    if (ground.HasStructure()) {
        x_error("Infrastructure::Make%s(): %s '%s' can't be placed on tile (%d, %d): it holds '%s'\n", what, what,
                piece->GetName(), row, column, ground.GetStructure()->GetName());
    }
    ground.SetStructure(piece);
    piece->SetPosition(t->TileToPosition(tile));
    piece->SetGridArea(tile, tile);
    piece->SetState(Structure::Idle);
    piece->SetStateStartTime(0.0);
}

void Infrastructure::MakeStreet(const xString& type, const xString& name, int row, int column)
{
    x_assert(this->refStreets.isvalid());
    x_assert(this->refTerrain.isvalid());
    // The road builder creates the piece, and PlacePiece claims its tile, with "Street" in any
    // message.
    Lane* piece = this->refRoadBuilder->CreatePiece(type, name);
    x_assert(piece != 0);
    this->PlacePiece(piece, "Street", row, column);
}

void Infrastructure::MakeTrack(const xString& type, const xString& name, int row, int column)
{
    x_assert(this->refTracks.isvalid());
    x_assert(this->refTerrain.isvalid());
    // As MakeStreet, with the track builder and "Track" in messages.
    Lane* piece = this->refTrackBuilder->CreatePiece(type, name);
    x_assert(piece != 0);
    this->PlacePiece(piece, "Track", row, column);
}

void Infrastructure::MakeBridge(const xString& type, const xString& name, const xString& bridgeType,
                                const xString& orientation, const xString& state, double stateStartTime,
                                int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    x_assert(this->refBridges.isvalid());
    x_assert(this->refTerrain.isvalid());
    x_assert(this->refBridgeBuilder.isvalid());
    Bridge* bridge = this->refBridgeBuilder->CreateBridge(type, name);
    x_assert(bridge != 0);
    // Claims its tiles like a building, so later placements on them are refused.
    vector3 position = this->Occupy(bridge, firstRow, firstColumn, lastRow, lastColumn);
    bridge->SetPosition(position);
    bridge->SetOrientation(orientation.Get());
    if (!bridge->SetBridgeType(bridgeType.Get())) {
        x_error("Unknown Bridgetype: '%s'\n", bridgeType.Get());
    }
    x_assert(stateStartTime >= 0.0);
    bridge->SetState(Structure::StateFromString(state.Get()));
    bridge->SetStateStartTime(stateStartTime);
    bridge->SetGridArea(GridCoordinate(firstRow, firstColumn), GridCoordinate(lastRow, lastColumn));
    // Runs last, once type, orientation and grid area are set.
    bridge->UpdateShape();
}

//------------------------------------------------------------------------------
//  building state

Building* Infrastructure::FindBuilding(const xString& name) const
{
    // Returns null without asserting when the buildings node is missing or the name is empty.
    if (!this->refBuildings.isvalid() || name.IsEmpty()) return 0;
    // "." and ".." find the node and its parent, which are no buildings.
    xRoot* found = this->refBuildings->Find(name.Get());
    // Only a direct child of the buildings node counts, whatever node the name resolves to.
    if (!found || found->GetParent() != this->refBuildings.get_unsafe()) return 0;
    return static_cast<Building*>(found);
}

// The asserting form used by the setters below: an unknown building name ends the program.
Building* Infrastructure::BuildingNamed(const xString& name) const
{
    x_assert(this->refBuildings.isvalid());
    Building* building = this->FindBuilding(name);
    x_assert(building != 0);
    return building;
}

void Infrastructure::SetBuildingWorkersNeeded(const xString& buildingName, int v)
{
    x_assert(!buildingName.IsEmpty());
    x_assert(v > 0);
    // Workers are product type 0, so the need is stored as the building's incoming quantity of
    // that product; zero or negative values end the program.
    this->BuildingNamed(buildingName)->SetIncomingProductQuantity(kWorkers, v);
}

void Infrastructure::SetBuildingStockIn(const xString& buildingName, const xString& productName, int quantity)
{
    x_assert(!buildingName.IsEmpty());
    x_assert(!productName.IsEmpty());
    Building* building = this->BuildingNamed(buildingName);
    // The product is built from its name to get its type index.
    building->SetStockInQuantity(Product(productName).GetType(), quantity);
}

void Infrastructure::SetBuildingStockOut(const xString& buildingName, int quantity)
{
    this->BuildingNamed(buildingName)->SetStockOutQuantity(quantity);
}

void Infrastructure::SetResidentCount(const xString& buildingName, int residents, int reason)
{
    Building* building = this->BuildingNamed(buildingName);
    // Only residences hold a resident count; any other building ends the program here.
    x_assert(building->IsA(this->residenceClass));
    Residence* residence = static_cast<Residence*>(building);
    residence->SetResidentCount(residents);
    // Valid reason codes run from 0 through NotEnoughInhabitants, both included.
    x_assert2(reason >= 0 && reason <= Residence::NotEnoughInhabitants, "reason >= 0 && reason < NumReasons");
    residence->SetReasonCode(reason);
}

void Infrastructure::AddTask(const xString& buildingName, const xString& taskName)
{
    this->BuildingNamed(buildingName)->AddTask(taskName.Get());
}

void Infrastructure::SetBuildingFirePoints(const xString& buildingName, int points, bool burning,
                                           const GameTimeStamp& start)
{
    this->BuildingNamed(buildingName)->SetFirePoints(points, burning, start);
}

void Infrastructure::SetBuildingStrikeActive(const xString& buildingName, bool active, const GameTimeStamp& start)
{
    this->BuildingNamed(buildingName)->SetStrikeActive(active, start);
}

void Infrastructure::SetBuildingPowerOutActive(const xString& buildingName, bool active, const GameTimeStamp& start)
{
    this->BuildingNamed(buildingName)->SetPowerOutActive(active, start);
}

void Infrastructure::SetBuildingProductionAmount(const xString& buildingName, float amount)
{
    Building* building = this->BuildingNamed(buildingName);
    // A negative amount ends the program.
    x_assert(amount >= 0.0f);
    building->SetProductionAmount(amount);
    // The line stands for a cycle under way (one just begun has nothing
    // produced yet), so the building writes it again when saved; the next
    // production step sets the flag for itself in any case.
    building->SetProductionRunning(true);
}

Market* Infrastructure::FindMarket(const xString& name) const
{
    // Searches only the buildings registered under the market specialization and returns the first
    // that matches the name and is a Market; null if none does.
    if (!this->refStructureRegistry.isvalid()) return 0;
    StructureRegistry* registry = this->refStructureRegistry.Get();
    for (int i = 0; i < registry->CountBuildingsBySpecialization(kMarketSpecialization); i++) {
        Building* b = registry->GetBuildingBySpecialization(kMarketSpecialization, i);
        if ((name == b->GetName()) && b->IsA(this->marketClass)) return static_cast<Market*>(b);
    }
    return 0;
}

ReNaConsumer* Infrastructure::FindReNaConsumer(const xString& name) const
{
    if (!this->refStructureRegistry.isvalid()) return 0;
    StructureRegistry* registry = this->refStructureRegistry.Get();
    // Searches by class, not by specialization: each registered renaconsumer is compared by name.
    for (int i = 0; i < registry->CountBuildingsByClass(this->renaConsumerClass); i++) {
        Building* b = registry->GetBuildingByClass(this->renaConsumerClass, i);
        if (name == b->GetName()) return static_cast<ReNaConsumer*>(b);
    }
    return 0;
}

void Infrastructure::SetMarketStockProduct(const xString& marketName, const xString& productName, int quantity)
{
    // Called for its assertion alone: with no registry the program ends here, where FindMarket
    // would only report no market.
    this->GetStructureRegistry();
    Market* market = this->FindMarket(marketName);
    if (0 == market) {
        x_error("Infrastructure::SetMarketStockProduct() failed! Don't found market '%s'!\n", marketName.Get());
    }
    market->SetStockProduct(productName.Get(), quantity);
}

void Infrastructure::SetReNaConsumerPoints(const xString& buildingName, int points)
{
    // The same registry assertion as in SetMarketStockProduct.
    this->GetStructureRegistry();
    ReNaConsumer* area = this->FindReNaConsumer(buildingName);
    if (0 == area) {
        x_error("Infrastructure::SetReNaConsumerPoints() failed! Don't found building '%s'!\n", buildingName.Get());
    }
    area->SetNumConsumedPoints(points);
}

//------------------------------------------------------------------------------
//  tools and camera

bool Infrastructure::IsAnyBuildActive()
{
    // The upgrade builder is not in this list, so its builds neither count here nor get cancelled
    // below; null tools are skipped.
    StructureBuilder* tools[] = {this->refBuildingBuilder.get_unsafe(), this->refRoadBuilder.get_unsafe(),
                                 this->refTrackBuilder.get_unsafe(), this->refWreckingBall.get_unsafe(),
                                 this->refBridgeBuilder.get_unsafe()};
    for (StructureBuilder* tool : tools) {
        if (tool && tool->BuildActive()) return true;
    }
    return false;
}

void Infrastructure::CancelAllBuilds()
{
    StructureBuilder* tools[] = {this->refBuildingBuilder.get_unsafe(), this->refRoadBuilder.get_unsafe(),
                                 this->refTrackBuilder.get_unsafe(), this->refWreckingBall.get_unsafe(),
                                 this->refBridgeBuilder.get_unsafe()};
    for (StructureBuilder* tool : tools) {
        // Only tools with a build under way are cancelled.
        if (tool && tool->BuildActive()) tool->CancelBuild();
    }
}

void Infrastructure::SetStreetCrossing(const GridCoordinate& tile, bool crossing)
{
    // The track builder adds the tile to the street channel or takes it out, and all channels are
    // then reconnected, since a level crossing joins or leaves the street network.
    TrackBuilder2* builder = this->GetTrackBuilder();
    if (crossing) {
        builder->AddToChannel(Ground::Street, tile);
    } else {
        builder->RemoveFromChannel(Ground::Street, tile);
    }
    this->ReconnectChannels();
}

// What every start but the bridge's does first: no other tool stays
// active, the placement hint is shown again and no auras stay visible.
void Infrastructure::PrepareToolStart()
{
    this->CancelAllBuilds();
    // Without a current feedback object only the hint step is skipped.
    if (PlayerFeedback* feedback = PlayerFeedback::Current()) feedback->SetHintShown(false);
    this->refBuildingBuilder->HideAuras();
}

void Infrastructure::StartBuildBuilding(const xString& templateName)
{
    x_assert(this->refBuildingBuilder.isvalid());
    this->PrepareToolStart();
    this->refBuildingBuilder->StartBuild(templateName);
}

void Infrastructure::StartBuildReNaArea()
{
    // The area's template name comes from the game master and then goes the same way as any
    // building.
    this->StartBuildBuilding(GameMaster::Instance()->GetReNaAreaName());
}

void Infrastructure::StartBuildRoad(const xString& templateName, const xString& unused)
{
    x_assert(this->refRoadBuilder.isvalid());
    this->PrepareToolStart();
    // The second argument is passed on to the drag build untouched.
    this->refRoadBuilder->StartDragBuild(templateName, unused);
}

void Infrastructure::StartBuildTrack(const xString& templateName, const xString& unused)
{
    x_assert(this->refTrackBuilder.isvalid());
    this->PrepareToolStart();
    this->refTrackBuilder->StartDragBuild(templateName, unused);
}

void Infrastructure::StartWreckingBall()
{
    x_assert(this->refWreckingBall.isvalid());
    this->PrepareToolStart();
    // The wrecking ball starts from a fixed resource path instead of a template name.
    this->refWreckingBall->StartBuild(xString("/resource/wreckingball"));
}

void Infrastructure::StartBuildBridge(const xString& templateName)
{
    x_assert(this->refBridgeBuilder.isvalid());
    // Cancels other builds but, unlike PrepareToolStart, leaves the hint and the auras as they
    // are.
    this->CancelAllBuilds();
    this->refBridgeBuilder->StartBuild(templateName);
}

void Infrastructure::LogLookAtOnce(const char* why)
{
    // Only the first failure in an opened game is logged; Open resets the flag.
    if (this->lookAtLogged) return;
    this->lookAtLogged = true;
    x_printf("Infrastructure: the camera can't look at a building: %s\n", why);
}

void Infrastructure::SetCamera(CameraController* v)
{
    // The camera goes to four tools; the bridge and upgrade builders don't get it. A terrain must
    // already be loaded.
    x_assert(v != 0);
    this->camera = v;
    StructureBuilder* tools[] = {this->refBuildingBuilder.get_unsafe(), this->refRoadBuilder.get_unsafe(),
                                 this->refTrackBuilder.get_unsafe(), this->refWreckingBall.get_unsafe()};
    for (StructureBuilder* tool : tools) {
        if (tool) tool->SetCamera(v);
    }
    x_assert(this->refTerrain.isvalid());
    const Terrain* t = this->refTerrain.get_unsafe();
    const int rows = t->GetHeight();
    const int columns = t->GetWidth();
    // A large map keeps the view off its empty rim; a small one shows all.
    const int margin = ((rows >= 30) && (columns >= 30)) ? 10 : 0;
    const GridCoordinate low(margin, margin);
    const GridCoordinate high(rows - (margin ? margin : 1), columns - (margin ? margin : 1));
    // A corner off the grid, as on an empty terrain, leaves that camera bound unchanged.
    if (t->ValidIndex(low)) v->SetMinLookAt(t->TileToPosition(low));
    if (t->ValidIndex(high)) v->SetMaxLookAt(t->TileToPosition(high));
    // The outer edges of the corner tiles: a panel over the view may hide
    // the map's last tiles, and the camera goes as far as shows them.
    if ((rows > 0) && (columns > 0)) {
        // Half a tile in each ground direction, so the extent runs from the outer corner of tile
        // (0, 0) to the far corner of the last tile.
        const vector3 half(t->GetTileWidth() / 2.0f, 0.0f, t->GetTileHeight() / 2.0f);
        v->SetGroundExtent(t->TileToPosition(GridCoordinate(0, 0)) - half,
                           t->TileToPosition(GridCoordinate(rows - 1, columns - 1)) + half);
    }
}

// Only a building that MarkHomeBuilding has flagged counts; null before that, or without a
// registry.
Building* Infrastructure::FindHomeBuilding() const
{
    if (!this->refStructureRegistry.isvalid()) return 0;
    StructureRegistry* registry = this->refStructureRegistry.Get();
    for (int i = 0; i < registry->CountBuildingsBySpecialization(kHomeSpecialization); i++) {
        Building* b = registry->GetBuildingBySpecialization(kHomeSpecialization, i);
        if (b->IsHomeBuilding()) return b;
    }
    return 0;
}

// A level script that asks for the home building before there is one, or
// before the camera exists, must not end the game: there is nothing to
// look at, and saying so once is enough.
void Infrastructure::LookAtHomeBuilding()
{
    Building* home = this->FindHomeBuilding();
    if (0 == home) {
        this->LogLookAtOnce("there is no home building");
        return;
    }
    if (0 == this->camera) {
        this->LogLookAtOnce("there is no camera");
        return;
    }
    this->camera->SetLookAt(home->GetPosition());
}

void Infrastructure::LookAtBuildingBySpecialization(int spec)
{
    // Only the home specialization and the research range move the camera: 24 does, 13 returns at
    // once. The target is the first registered building of that specialization.
    const bool research = (spec >= kFirstResearchSpecialization) && (spec <= kLastResearchSpecialization);
    if ((kHomeSpecialization != spec) && !research) return;
    if (!this->refStructureRegistry.isvalid()) return;
    if (this->refStructureRegistry->CountBuildingsBySpecialization(spec) < 1) return;
    Building* building = this->refStructureRegistry->GetBuildingBySpecialization(spec, 0);
    x_assert(building != 0);
    if (0 == this->camera) {
        this->LogLookAtOnce("there is no camera");
        return;
    }
    this->camera->SetLookAt(building->GetPosition());
}

void Infrastructure::MarkHomeBuilding()
{
    // Flags the first building of the home specialization in child order and stops; every child of
    // the buildings node is treated as a Building.
    for (xRoot* c = this->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
        Building* b = static_cast<Building*>(c);
        if (kHomeSpecialization == b->GetSpecialization()) {
            b->SetHomeBuilding(true);
            return;
        }
    }
}

Building* Infrastructure::FindNextBuildingBySpecialization(int spec, Building* previous) const
{
    // Pass null to start at the first building and the last result to go on: feeding each result
    // back as previous visits every match in child order until null comes back.
    xRoot* c = previous ? previous->GetSucc() : this->GetBuildings()->GetHead();
    for (; c; c = c->GetSucc()) {
        if (static_cast<Building*>(c)->GetSpecialization() == spec) return static_cast<Building*>(c);
    }
    return 0;
}

//------------------------------------------------------------------------------
//  after loading

// Every tile's neighbourhood two steps out has its shapes updated. In a
// town of streets and buildings alone that is the same as one update of
// every piece: a street's shape follows which neighbours are streets, and
// no shape update changes that (buildings have no shape to update). Tracks
// (level crossings join or leave the street network when their shape
// changes) and bridges take the whole walk.
void Infrastructure::UpdateAllNeighbours()
{
    x_assert(this->refTerrain.isvalid());
    x_assert(this->refRoadBuilder.isvalid());
    Terrain* t = this->refTerrain.Get();
    xKernelServer* ks = xKernelServer::Instance();
    // Without a registered street class the shortcut can't be tested, and the full walk runs.
    xClass* street = ks->FindClass("street");
    bool simple = (0 != street);
    // The scan stops at the first structure that is neither a building nor a street.
    for (int z = 0; simple && (z < t->GetHeight()); z++) {
        for (int x = 0; simple && (x < t->GetWidth()); x++) {
            Ground& g = t->TileAt(GridCoordinate(z, x));
            if (!g.HasStructure()) continue;
            Structure* s = g.GetStructure();
            simple = s->IsA(this->buildingClass) || s->IsA(street);
        }
    }
    // In the shortcut, each occupied tile's structure updates its shape once, in row order.
    if (simple) {
        for (int z = 0; z < t->GetHeight(); z++) {
            for (int x = 0; x < t->GetWidth(); x++) {
                Ground& g = t->TileAt(GridCoordinate(z, x));
                if (g.HasStructure()) g.GetStructure()->UpdateShape();
            }
        }
        return;
    }
    for (int z = 0; z < t->GetHeight(); z++) {
        for (int x = 0; x < t->GetWidth(); x++) {
            // The full walk: the road builder updates each tile's neighbourhood in turn.
            this->refRoadBuilder->UpdateNeighbours(GridCoordinate(z, x));
        }
    }
}

void Infrastructure::RebuildChannels()
{
    x_assert(this->refRoadBuilder.isvalid());
    // The road builder does the whole rebuild.
    this->refRoadBuilder->RebuildChannels();
}

// Only the buildings whose influences may have changed since the last time
// are recomputed (the registry's index knows them: those in reach of a
// building that was placed, moved, removed or changed its state or its
// influences); the others would get the very numbers they hold. A
// renaturation area counts the areas on the tiles around it, which the
// index does not follow, so areas are always recomputed.
void Infrastructure::UpdateAllInfluences()
{
    PassTimer timer(this->passTimes.influence);
    // Asserts that a registry exists; its index then decides which buildings are stale.
    InfluenceIndex& index = this->GetStructureRegistry()->GetInfluenceIndex();
    // Caches of figures that depend on the living quality start over, as
    // when every residence recomputes it.
    Structure::EconomyChanged();
    for (xRoot* c = this->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
        // Objects of exactly the base building class are skipped; only subclasses recompute
        // influences.
        if (c->GetClass() == this->buildingClass) continue;
        Building* b = static_cast<Building*>(c);
        if (index.NeedsRecompute(b) || (this->renaConsumerClass && b->IsA(this->renaConsumerClass))) {
            b->RecomputeInfluences();
        }
    }
    // Stale marks are cleared only after the walk, so every building tested above sees the same
    // set.
    index.ClearStale();
}

void Infrastructure::ReconnectChannels()
{
    // Three steps in this order: every channel loses its border flag, the terrain marks the
    // channels at the border, then each building not of the base class connects to channels.
    for (xRoot* c = this->GetChannels()->GetHead(); c; c = c->GetSucc()) {
        static_cast<ProductDistributionChannel*>(c)->SetBorderConnected(false);
    }
    x_assert(this->refTerrain.isvalid());
    this->refTerrain->MarkBorderChannels();
    for (xRoot* c = this->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
        if (c->GetClass() != this->buildingClass) static_cast<Building*>(c)->ConnectToChannels();
    }
}

void Infrastructure::RestoreAfterLoad()
{
    // Influences come first, then channels; each building in state Working then gets its operating
    // flag, and the upgrade builder looks for a downgrade still pending.
    this->UpdateAllInfluences();
    this->ReconnectChannels();
    // The saved game keeps the state but not whether the building could
    // work: a producer restored as working would make nothing on the
    // first day after the load.
    for (xRoot* c = this->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
        Building* b = static_cast<Building*>(c);
        if (Structure::Working == b->GetState()) b->SetOperating(true);
    }
    // Asserts that the upgrade builder exists.
    this->GetUpgradeBuilder()->FindPendingDowngrade();
}

//------------------------------------------------------------------------------
//  drawing

void Infrastructure::Render()
{
    x_assert(this->refTerrain.isvalid());
    this->refTerrain->Render();
    // With a graphics server present the renderer draws on its own; otherwise it is handed the
    // stored view-projection matrix.
    if (xGfxServer2::HasInstance()) this->GetLevelRenderer()->Render();
    else this->GetLevelRenderer()->Render(this->viewProjection);
    // Each bridge is a child of the bridges node and draws itself.
    for (xRoot* c = this->GetBridges()->GetHead(); c; c = c->GetSucc()) {
        static_cast<Structure*>(c)->Render();
    }
    // Buildings, streets and tracks are drawn by the level renderer; the
    // active tools draw their previews, in the order they are triggered.
    x_assert(this->refBuildingBuilder.isvalid());
    x_assert(this->refRoadBuilder.isvalid());
    x_assert(this->refTrackBuilder.isvalid());
    x_assert(this->refWreckingBall.isvalid());
    StructureBuilder* tools[] = {this->refBuildingBuilder.get_unsafe(), this->refRoadBuilder.get_unsafe(),
                                 this->refTrackBuilder.get_unsafe(), this->refWreckingBall.get_unsafe(),
                                 this->refBridgeBuilder.get_unsafe()};
    for (StructureBuilder* tool : tools) {
        // Only tools with an active build draw a preview, and a null tool is skipped.
        if (tool && tool->BuildActive()) tool->Render();
    }
}
