//------------------------------------------------------------------------------
//  Infrastructure script commands: what level scripts and saved games run
//  to recreate the world (terrain, structures, their state).
//
//  Every argument comes from a file a player may have changed, so each
//  handler checks all of them first and refuses the line, changing
//  nothing, where the operation would end the program.
//------------------------------------------------------------------------------
#include "scholix/economy/eventbook.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structure.h"
#include "scholix/buildings/building.h"
#include "scholix/network/bridge.h"
#include "scholix/buildings/residence.h"
#include "scholix/buildings/market.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/economy/product.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/gametimestamp.h"
#include "scholix/world/terrain.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xkernelserver.h"
#include <cfloat>
#include <cstring>

// The game's own bounds: a line the running game could not carry further
// is refused as it is read.
static const int kMaxQuantity = Product::MaxStock;
// Each limit is taken from the class that defines it, so the checks follow those values if they
// change.
static const int kMaxFirePoints = Building::MaxFirePoints;
static const int kMaxYear = GameTimeStamp::MaxYear;
static const double kMaxClock = GameTime::MaxClock;
static const double kMaxProductionAmount = Building::MaxProductionAmount;

static Infrastructure* Self(void* o)
{
    // The command object arrives as a void pointer to its xRoot base. Going through xRoot* first
    // lets static_cast apply the right base-to-derived conversion.
    return static_cast<Infrastructure*>(static_cast<xRoot*>(o));
}

// The infrastructure is open (its nodes, tools and factory exist).
static bool Opened(xCmd* cmd, Infrastructure* self)
{
    if (!self->IsOpen()) {
        // One message covers both a tool that was never opened and an open one that has lost part
        // of its world.
        cmd->Fail("the infrastructure is not open, or a part of its world was deleted");
        return false;
    }
    return true;
}

// Opened, with the level's terrain.
static bool WithTerrain(xCmd* cmd, Infrastructure* self)
{
    if (!Opened(cmd, self)) return false;
    if (!self->HasTerrain()) {
        cmd->Fail("no terrain is loaded");
        return false;
    }
    return true;
}

// A template of that name (or specialization key) of the class, else
// refused.
static bool TemplateOf(xCmd* cmd, Infrastructure* self, const char* name, const char* cls, Structure** t = nullptr)
{
    if (!x_cmdnonempty(cmd, name, "template")) return false;
    // Three cases give the same refusal: no template of that name, no class of that name, or a
    // template of another class. t is written only on success.
    Structure* s = self->GetStructureFactory()->FindTemplateOrNull(xString(name));
    xClass* c = xKernelServer::Instance()->FindClass(cls);
    if ((0 == s) || (0 == c) || !s->IsA(c)) {
        cmd->Fail("there is no %s template '%s'", cls, name);
        return false;
    }
    if (t) *t = s;
    return true;
}

static bool StateArg(xCmd* cmd, const char* state, double time)
{
    if (!x_cmdtext(cmd, state, "state")) return false;
    // The state name must map to a valid state; its start time must then lie in 0..kMaxClock.
    if (!Structure::ValidState(Structure::StateFromString(state))) {
        cmd->Fail("unknown state '%s'", state);
        return false;
    }
    return x_cmdrange(cmd, time, 0.0, kMaxClock, "state start time");
}

// One of the four directions a structure faces.
static bool OrientationArg(xCmd* cmd, const char* orientation)
{
    if (!x_cmdtext(cmd, orientation, "orientation")) return false;
    static const char* const names[] = {"north", "east", "south", "west"};
    // Matching is exact and case-sensitive, so "North" is refused.
    for (const char* n : names) {
        if (0 == strcmp(n, orientation)) return true;
    }
    cmd->Fail("unknown orientation '%s' (north, east, south or west)", orientation);
    return false;
}

// A plain object name that no structure of the node has yet.
static bool NewName(xCmd* cmd, xRoot* node, const char* name, const char* what)
{
    // The name's form is checked first, then whether the node already has a child of that name.
    if (!x_cmdobjectname(cmd, name, what)) return false;
    if (node->Find(name)) {
        cmd->Fail("%s '%s' is taken", what, name);
        return false;
    }
    return true;
}

static bool FreeArea(xCmd* cmd, Infrastructure* self, int z0, int x0, int z1, int x1)
{
    xString why;
    if (!self->AreaIsFree(z0, x0, z1, x1, why)) {
        // The reason from AreaIsFree is passed as an argument to "%s", so a percent sign in it is
        // printed as text and not read as a format.
        cmd->Fail("%s", why.Get());
        return false;
    }
    return true;
}

// The building of that name below "buildings", else refused.
static Building* BuildingArg(xCmd* cmd, Infrastructure* self, const char* name)
{
    // Returns null after reporting the failure; callers only return when they get null.
    if (!Opened(cmd, self) || !x_cmdnonempty(cmd, name, "building")) return nullptr;
    Building* b = self->FindBuilding(xString(name));
    if (!b) cmd->Fail("there is no building '%s'", name);
    return b;
}

// The registered market of that name. A saved town names each of its
// markets, so the building of that name answers at once when it is one;
// only a name that is not goes through the registry's list of markets.
static Market* MarketNamed(Infrastructure* self, const char* name)
{
    // The specialization key is computed once, on the first call.
    static const int kMarketSpecialization = StructureSpecialization::FromString(xString("Markt"));
    Building* b = self->FindBuilding(xString(name));
    // A building that fails any of these tests (not of the market class, another specialization,
    // or not registered) falls through to FindMarket. That may still find a market of that name;
    // the result is null when neither lookup does.
    if (b && b->IsA(xKernelServer::Instance()->FindClass("market")) &&
        (kMarketSpecialization == b->GetSpecialization()) && self->GetStructureRegistry()->BuildingRegistered(b)) {
        return static_cast<Market*>(b);
    }
    return self->FindMarket(xString(name));
}

static int ProductArg(xCmd* cmd, const char* key)
{
    // Returns -1 on any failure; callers test for type < 0.
    if (!x_cmdnonempty(cmd, key, "product")) return -1;
    int type = Product::StringToType(key);
    if (Product::InvalidType == type) {
        cmd->Fail("unknown product '%s'", key);
        return -1;
    }
    return type;
}

// A game date of the last four arguments (system time, year, month, day).
// A stamp taken from the running clock carries day 1..28, one made from a
// day count 0..27: a strike started on the 28th is saved with day 28.
static bool DateArg(xCmd* cmd, GameTimeStamp& date)
{
    double t = cmd->In()->GetF();
    int year = cmd->In()->GetI();
    int month = cmd->In()->GetI();
    int day = cmd->In()->GetI();
    // The day range 0..DaysPerMonth, both ends included, admits both kinds of stamp.
    if (!x_cmdrange(cmd, t, 0.0, kMaxClock, "start time") || !x_cmdrange(cmd, year, 0, kMaxYear, "year") ||
        !x_cmdrange(cmd, month, 0, 12, "month") || !x_cmdrange(cmd, day, 0, GameTimeStamp::DaysPerMonth, "day")) {
        return false;
    }
    date = GameTimeStamp(t, year, month, day);
    return true;
}

//------------------------------------------------------------------------------
//  terrain

static void n_setlevelfilename(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!x_cmdtext(cmd, name, "level file")) return;
    if (!Infrastructure::IsLevelFileName(name)) {
        // A refused file is both logged and reported as the command's failure.
        x_printf("Infrastructure: refused level file '%s'\n", name);
        cmd->Fail("level file '%s' refused: only files below \"levels:\", without \"..\"", name);
        return;
    }
    Self(o)->SetLevelFileName(xString(name));
}

static void n_getlevelfilename(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetLevelFileName().Get());
}

static void n_open(void* o, xCmd* cmd)
{
    Infrastructure* self = Self(o);
    // Loading a second terrain is refused; if TryLoadTerrain gives none, the line fails and there
    // is still no terrain.
    if (!Opened(cmd, self)) return;
    if (self->HasTerrain()) {
        cmd->Fail("a terrain is loaded already");
        return;
    }
    if (!self->TryLoadTerrain()) cmd->Fail("level file '%s' gives no terrain", self->GetLevelFileName().Get());
}

//------------------------------------------------------------------------------
//  structures

static void n_makebuilding(void* o, xCmd* cmd)
{
    // All arguments are read in the order of the signature "ssssfiiii" before any check is made.
    const char* type = cmd->In()->GetS();
    const char* name = cmd->In()->GetS();
    const char* orientation = cmd->In()->GetS();
    const char* state = cmd->In()->GetS();
    double time = cmd->In()->GetF();
    int z0 = cmd->In()->GetI();
    int x0 = cmd->In()->GetI();
    int z1 = cmd->In()->GetI();
    int x1 = cmd->In()->GetI();
    Infrastructure* self = Self(o);
    // The checks run in order and the first one that fails reports; MakeBuilding runs only when
    // all of them pass.
    if (!WithTerrain(cmd, self) || !TemplateOf(cmd, self, type, "building")) return;
    if (!NewName(cmd, self->GetBuildings(), name, "building name") || !OrientationArg(cmd, orientation)) {
        return;
    }
    if (!StateArg(cmd, state, time) || !FreeArea(cmd, self, z0, x0, z1, x1)) return;
    self->MakeBuilding(xString(type), xString(name), xString(orientation), xString(state), time, z0, x0, z1, x1);
}

static void MakePiece(void* o, xCmd* cmd, const char* cls)
{
    const char* type = cmd->In()->GetS();
    const char* name = cmd->In()->GetS();
    int z = cmd->In()->GetI();
    int x = cmd->In()->GetI();
    Infrastructure* self = Self(o);
    if (!WithTerrain(cmd, self) || !TemplateOf(cmd, self, type, cls)) return;
    // Any class other than "street" is placed under the tracks node; the two callers pass only
    // "street" or "track".
    xRoot* node = (0 == strcmp(cls, "street")) ? self->GetStreets() : self->GetTracks();
    // A piece takes one tile, so its area runs from (z, x) to (z, x).
    if (!NewName(cmd, node, name, "piece name") || !FreeArea(cmd, self, z, x, z, x)) return;
    if (0 == strcmp(cls, "street")) {
        self->MakeStreet(xString(type), xString(name), z, x);
    } else {
        self->MakeTrack(xString(type), xString(name), z, x);
    }
}

static void n_makestreet(void* o, xCmd* cmd)
{
    MakePiece(o, cmd, "street");
}

static void n_maketrack(void* o, xCmd* cmd)
{
    MakePiece(o, cmd, "track");
}

// Whether the bridge template's pieces cover `length` tiles, the longest
// that fit first (as the bridge builds them).
static bool PiecesSpan(Infrastructure* self, Bridge* t, int length)
{
    int sizes = 0;
    int size[64];
    // At most 64 piece sizes are collected, and templates that are missing are skipped. A piece's
    // size is the larger side of its footprint.
    for (int i = 0; i < t->GetNumBridgeResources() && sizes < 64; i++) {
        Structure* piece = self->GetStructureFactory()->FindTemplateOrNull(t->GetBridgeResourceAt(i));
        if (!piece) continue;
        const Footprint& f = piece->GetCurrentFootprint();
        size[sizes++] = X_MAX(f.GetHeight(), f.GetWidth());
    }
    // Each step takes the largest piece that still fits. Example: with pieces of 3 and 2 on 7
    // tiles, 3 leaves 4, 3 leaves 1, nothing fits 1, so the result is false, even though 3+2+2
    // would fill the span. A length of 0 or less gives true at once.
    while (length > 0) {
        int best = 0;
        for (int i = 0; i < sizes; i++) {
            if (size[i] <= length && size[i] > best) best = size[i];
        }
        if (best <= 0) return false;
        length -= best;
    }
    return true;
}

static void n_makebridge(void* o, xCmd* cmd)
{
    const char* type = cmd->In()->GetS();
    const char* name = cmd->In()->GetS();
    const char* bridgeType = cmd->In()->GetS();
    const char* orientation = cmd->In()->GetS();
    const char* state = cmd->In()->GetS();
    double time = cmd->In()->GetF();
    int z0 = cmd->In()->GetI();
    int x0 = cmd->In()->GetI();
    int z1 = cmd->In()->GetI();
    int x1 = cmd->In()->GetI();
    Infrastructure* self = Self(o);
    Structure* t = nullptr;
    if (!WithTerrain(cmd, self) || !TemplateOf(cmd, self, type, "bridge", &t)) return;
    if (!NewName(cmd, self->GetBridges(), name, "bridge name") || !x_cmdtext(cmd, bridgeType, "bridge type") ||
        !OrientationArg(cmd, orientation)) {
        return;
    }
    // The names are matched exactly and case-sensitively.
    if ((0 != strcmp(bridgeType, "Street")) && (0 != strcmp(bridgeType, "Track"))) {
        cmd->Fail("Unknown Bridgetype: '%s'", bridgeType);
        return;
    }
    if (!StateArg(cmd, state, time) || !FreeArea(cmd, self, z0, x0, z1, x1)) return;
    // The bridge runs along the rows when it faces south, else along the
    // columns.
    const bool alongRows = (0 == strcmp(orientation, "south"));
    // Example: facing south from z 4 to z 8 gives 5 tiles; any other facing counts x1 - x0 + 1.
    const int length = alongRows ? (z1 - z0 + 1) : (x1 - x0 + 1);
    // TemplateOf set t and checked that it is of the bridge class, which is what this cast relies
    // on.
    if (!PiecesSpan(self, static_cast<Bridge*>(t), length)) {
        cmd->Fail("the pieces of bridge template '%s' can't span %d tiles", type, length);
        return;
    }
    self->MakeBridge(xString(type), xString(name), xString(bridgeType), xString(orientation), xString(state), time,
                     z0, x0, z1, x1);
}

//------------------------------------------------------------------------------
//  building state

static void n_setbuildingworkersneeded(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    int v = cmd->In()->GetI();
    Building* b = BuildingArg(cmd, Self(o), name);
    if (!b) return;
    // Product 0 is the workers input; a building without it has no worker need to set.
    if (!b->HasIncomingProduct(0)) {
        cmd->Fail("building '%s' employs no workers", name);
        return;
    }
    // Fewer than its kind employs, never more: a save writes the line
    // only for a need below the highest the building had.
    if (!x_cmdrange(cmd, v, 1, b->CountPeakWorkersNeeded(), "workers")) return;
    // The population counts a building's workers against its need.
    if (v < b->CountWorkers()) {
        // Example: a building with 5 workers present refuses a need of 4.
        cmd->Fail("building '%s' employs %d workers, more than %d", name, b->CountWorkers(), v);
        return;
    }
    Self(o)->SetBuildingWorkersNeeded(xString(name), v);
}

static void n_setbuildingstockin(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* key = cmd->In()->GetS();
    int quantity = cmd->In()->GetI();
    Building* b = BuildingArg(cmd, Self(o), name);
    if (!b) return;
    int type = ProductArg(cmd, key);
    // A -1 from ProductArg stops here, before the quantity is checked.
    if (type < 0 || !x_cmdrange(cmd, quantity, 0, kMaxQuantity, "quantity")) return;
    if (!b->HasIncomingProduct(type)) {
        cmd->Fail("building '%s' takes no '%s'", name, key);
        return;
    }
    // Workers above the need are people the population cannot count.
    if (0 == type && quantity > b->CountWorkersNeeded()) {
        // Example: with a need of 6, a stock of 7 workers is refused and 6 is accepted.
        cmd->Fail("building '%s' needs %d workers, not %d", name, b->CountWorkersNeeded(), quantity);
        return;
    }
    b->SetStockInQuantity(type, quantity);
}

static void n_setbuildingstockout(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    int quantity = cmd->In()->GetI();
    Building* b = BuildingArg(cmd, Self(o), name);
    // The output stock is bounded by the same 0..kMaxQuantity range as the input stocks.
    if (!b || !x_cmdrange(cmd, quantity, 0, kMaxQuantity, "quantity")) return;
    b->SetStockOutQuantity(quantity);
}

static void n_setresidentcount(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    int residents = cmd->In()->GetI();
    int reason = cmd->In()->GetI();
    Building* b = BuildingArg(cmd, Self(o), name);
    if (!b) return;
    // This class test must come before the cast below, which relies on it.
    if (!b->IsA(xKernelServer::Instance()->FindClass("residence"))) {
        cmd->Fail("building '%s' is no residence", name);
        return;
    }
    Residence* r = static_cast<Residence*>(b);
    // Residents may fill the living space but not exceed it; the reason must lie in the enum span
    // NoReason..NotEnoughInhabitants.
    if (!x_cmdrange(cmd, residents, 0, r->GetLivingSpace(), "residents") ||
        !x_cmdrange(cmd, reason, Residence::NoReason, Residence::NotEnoughInhabitants, "reason")) {
        return;
    }
    Self(o)->SetResidentCount(xString(name), residents, reason);
}

static void n_addtask(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* task = cmd->In()->GetS();
    Building* b = BuildingArg(cmd, Self(o), name);
    if (!b || !x_cmdnonempty(cmd, task, "task")) return;
    // A click on the building opens the task's event: it must be one.
    if (EventBook::Current() && !EventBook::Current()->HasEvent(xString(task))) {
        cmd->Fail("there is no event '%s'", task);
        return;
    }
    // With no event book present, any non-empty task name passes the event check above; a task the
    // building already has is refused either way.
    if (b->HasTask(task)) {
        cmd->Fail("building '%s' has the task '%s' already", name, task);
        return;
    }
    Self(o)->AddTask(xString(name), xString(task));
}

static void n_setbuildingfirepoints(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    int points = cmd->In()->GetI();
    bool burning = cmd->In()->GetB();
    GameTimeStamp date;
    // The date's four values follow the name, points and flag in the signature "sibfiii", so they
    // are read next, before the building is looked up.
    if (!DateArg(cmd, date)) return;
    // A standing building gains a point a day: room for that.
    if (!BuildingArg(cmd, Self(o), name) || !x_cmdrange(cmd, points, 0, kMaxFirePoints, "fire points")) return;
    Self(o)->SetBuildingFirePoints(xString(name), points, burning, date);
}

// An incident switched on or off at a date (strike, power outage).
static void SetIncident(void* o, xCmd* cmd,
                        void (Infrastructure::*set)(const xString&, bool, const GameTimeStamp&))
{
    const char* name = cmd->In()->GetS();
    bool active = cmd->In()->GetB();
    GameTimeStamp date;
    // Strike and power outage share the signature "sbfiii" and these checks; only the
    // Infrastructure setter passed in differs.
    if (!DateArg(cmd, date) || !BuildingArg(cmd, Self(o), name)) return;
    (Self(o)->*set)(xString(name), active, date);
}

static void n_setbuildingstrikeactive(void* o, xCmd* cmd)
{
    SetIncident(o, cmd, &Infrastructure::SetBuildingStrikeActive);
}

static void n_setbuildingpoweroutactive(void* o, xCmd* cmd)
{
    SetIncident(o, cmd, &Infrastructure::SetBuildingPowerOutActive);
}

static void n_setbuildingproductionamount(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    float amount = cmd->In()->GetF();
    // A batch is made at 1 and what ran beyond it kept, up to the most a
    // building carries.
    if (!BuildingArg(cmd, Self(o), name) || !x_cmdrange(cmd, amount, 0.0, kMaxProductionAmount, "production amount")) {
        return;
    }
    Self(o)->SetBuildingProductionAmount(xString(name), amount);
}

static void n_setmarketstock(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* key = cmd->In()->GetS();
    int quantity = cmd->In()->GetI();
    Infrastructure* self = Self(o);
    // The market is not looked up through BuildingArg, since MarketNamed can still find a market
    // through FindMarket when no suitable building has that name.
    if (!Opened(cmd, self) || !x_cmdnonempty(cmd, name, "market")) return;
    Market* market = MarketNamed(self, name);
    if (!market) {
        cmd->Fail("there is no market '%s'", name);
        return;
    }
    int type = ProductArg(cmd, key);
    if (type < 0 || !x_cmdrange(cmd, quantity, 0, kMaxQuantity, "quantity")) return;
    // A market keeps only products from FirstStockType to LastStockType, both ends included. The
    // key string, not the type number, is passed on.
    if (type < Market::FirstStockType || type > Market::LastStockType) {
        cmd->Fail("a market keeps no '%s' in stock", key);
        return;
    }
    market->SetStockProduct(key, quantity);
}

static void n_setrenaconsumerpoints(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    int points = cmd->In()->GetI();
    Infrastructure* self = Self(o);
    if (!Opened(cmd, self) || !x_cmdnonempty(cmd, name, "renaturation area")) return;
    if (!self->FindReNaConsumer(xString(name))) {
        cmd->Fail("there is no renaturation area '%s'", name);
        return;
    }
    // Any non-negative int is accepted.
    if (!x_cmdrange(cmd, points, 0, INT32_MAX, "points")) return;
    self->SetReNaConsumerPoints(xString(name), points);
}

//------------------------------------------------------------------------------
//  camera

static void n_lookathomebuilding(void* o, xCmd*)
{
    // Takes no arguments and makes no checks.
    Self(o)->LookAtHomeBuilding();
}

void Infrastructure_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // Each signature gives the return type, the name and the argument letters (s string, i int, f
    // float, b bool, v none). Each handler must read In() in exactly that order.
    cl->AddCmd("v_setlevelfilename_s", 'SLFN', n_setlevelfilename);
    cl->AddCmd("s_getlevelfilename_v", 'GLFN', n_getlevelfilename);
    cl->AddCmd("v_open_v", 'OPEN', n_open);
    cl->AddCmd("v_makebuilding_ssssfiiii", 'MKBD', n_makebuilding);
    cl->AddCmd("v_makestreet_ssii", 'MKST', n_makestreet);
    cl->AddCmd("v_maketrack_ssii", 'MKTR', n_maketrack);
    cl->AddCmd("v_makebridge_sssssfiiii", 'MKBR', n_makebridge);
    cl->AddCmd("v_setbuildingworkersneeded_si", 'SBWN', n_setbuildingworkersneeded);
    cl->AddCmd("v_setbuildingstockin_ssi", 'SBSI', n_setbuildingstockin);
    cl->AddCmd("v_setbuildingstockout_si", 'SBSO', n_setbuildingstockout);
    cl->AddCmd("v_setresidentcount_sii", 'STRC', n_setresidentcount);
    cl->AddCmd("v_addtask_ss", 'ADTK', n_addtask);
    // "sibfiii" means name, points and burning flag, then the four values DateArg reads.
    cl->AddCmd("v_setbuildingfirepoints_sibfiii", 'SBFP', n_setbuildingfirepoints);
    cl->AddCmd("v_setbuildingstrikeactive_sbfiii", 'SBSA', n_setbuildingstrikeactive);
    cl->AddCmd("v_setbuildingpoweroutactive_sbfiii", 'SBPA', n_setbuildingpoweroutactive);
    cl->AddCmd("v_setbuildingproductionamount_sf", 'SPAM', n_setbuildingproductionamount);
    cl->AddCmd("v_setmarketstock_ssi", 'SMAI', n_setmarketstock);
    cl->AddCmd("v_setrenaconsumerpoints_si", 'SRNP', n_setrenaconsumerpoints);
    cl->AddCmd("v_lookathomebuilding_v", 'LAHB', n_lookathomebuilding);
    cl->EndCmds();
}
