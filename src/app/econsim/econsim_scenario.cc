//------------------------------------------------------------------------------
//  econsim --scenario FILE: the player's actions of a run. One action a
//  line, run at the start of that day of the run (day 1 is the first day,
//  before its first frame), lines of one day in file order:
//
//      DAY build TEMPLATE ORIENTATION ROW COL
//      DAY street TEMPLATE ROW COL
//      DAY track TEMPLATE ROW COL
//      DAY wage N
//      DAY wreck ROW COL
//
//  Blank lines and lines starting with "#" are skipped. A building covers
//  its footprint, turned by the orientation (north, east, south, west),
//  from the tile ROW COL on. The lines do what the building tool, the road
//  and track tools and the wage control do once the player's placement is valid: the
//  same checks (tiles on the build area and free, the ground, the money,
//  the only-once rule; a wage from 0 to 100 as the control offers), then
//  the money paid and recorded in the statistics, the building or piece in
//  its build state, a street or track piece joined to its network with its
//  neighbours' shapes updated and the buildings reconnected. A wreck line
//  does what the wrecking ball does to the structure on that tile (one
//  that stands, is no home building and whose wrecking costs can be paid):
//  the costs paid, the structure torn down. A line the
//  game refuses is printed ("day D | refused: LINE | why") and the run goes
//  on. A file that cannot be read or a line of another form is refused as
//  a whole before the level opens.
//------------------------------------------------------------------------------
#include "econsim.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/building.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/tools/roadbuilder2.h"
#include "scholix/tools/trackbuilder2.h"
#include "scholix/tools/wreckingball.h"
#include "scholix/network/lane.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/buildings/statisticmanager.h"
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The wage control's range.
const int kMaxWage = 100;
// A scenario is a hand-written file; a longer line is no scenario line.
const size_t kMaxLineLength = 1024;

enum Kind { Build, Street, Track, Wage, Wreck };

struct Action {
    int day;
    Kind kind;
    std::string text;
    std::string templateName;
    std::string orientation;
    int row = 0;
    int column = 0;
    int wage = 0;
};

// Rows and columns far outside any grid, yet small enough that adding a
// footprint cannot overflow; the run refuses tiles outside the grid.
const long kMaxTile = 1000000;

// Splits at blanks and tabs.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Fills the action from the line's words; false with the reason.
bool ParseAction(const std::vector<std::string>& w, Action& a, std::string& why)
{
    if (!econsim::ParseInt(w[0], 1, INT_MAX, a.day)) {
        why = "DAY must be a whole number of 1 or more";
        return false;
    }
    const std::string kind = (w.size() > 1) ? w[1] : "";
    if ("build" == kind) {
        a.kind = Build;
        if (6 != w.size()) {
            why = "a build line is DAY build TEMPLATE ORIENTATION ROW COL";
            return false;
        }
        a.templateName = w[2];
        a.orientation = w[3];
        if (!econsim::ParseInt(w[4], -kMaxTile, kMaxTile, a.row) ||
            !econsim::ParseInt(w[5], -kMaxTile, kMaxTile, a.column)) {
            why = "ROW and COL must be whole numbers";
            return false;
        }
    } else if (("street" == kind) || ("track" == kind)) {
        a.kind = ("street" == kind) ? Street : Track;
        if (5 != w.size()) {
            why = "a " + kind + " line is DAY " + kind + " TEMPLATE ROW COL";
            return false;
        }
        a.templateName = w[2];
        if (!econsim::ParseInt(w[3], -kMaxTile, kMaxTile, a.row) ||
            !econsim::ParseInt(w[4], -kMaxTile, kMaxTile, a.column)) {
            why = "ROW and COL must be whole numbers";
            return false;
        }
    } else if ("wreck" == kind) {
        a.kind = Wreck;
        if ((4 != w.size()) || !econsim::ParseInt(w[2], -kMaxTile, kMaxTile, a.row) ||
            !econsim::ParseInt(w[3], -kMaxTile, kMaxTile, a.column)) {
            why = "a wreck line is DAY wreck ROW COL with whole numbers";
            return false;
        }
    } else if ("wage" == kind) {
        a.kind = Wage;
        if ((3 != w.size()) || !econsim::ParseInt(w[2], INT_MIN, INT_MAX, a.wage)) {
            why = "a wage line is DAY wage N with a whole number N";
            return false;
        }
    } else {
        why = "the action must be build, street, track, wage or wreck";
        return false;
    }
    return true;
}

bool IsOrientationName(const std::string& name)
{
    return ("north" == name) || ("east" == name) || ("south" == name) || ("west" == name);
}

// Whether every tile of the rectangle lies on the grid, is build area of
// grass or farmland, and is free; else false with the reason. A tile off
// the build area outweighs a blocked one, as the building tool tells it.
bool TilesAreBuildable(Terrain* t, const GridCoordinate& first, const GridCoordinate& last, std::string& why)
{
    if (!t->ValidIndex(first) || !t->ValidIndex(last)) {
        why = "the area does not lie on the terrain";
        return false;
    }
    bool noBuildArea = false;
    bool blocked = false;
    for (int z = first.GetZ(); z <= last.GetZ(); z++) {
        for (int x = first.GetX(); x <= last.GetX(); x++) {
            const Ground& g = t->TileAt(GridCoordinate(z, x));
            const int type = g.GetGroundType();
            if (!g.IsUsable() || ((Ground::Grass != type) && (Ground::Agrar != type))) noBuildArea = true;
            if (g.HasStructure()) blocked = true;
        }
    }
    if (noBuildArea) why = "no build area";
    else if (blocked) why = "area blocked";
    return !noBuildArea && !blocked;
}

bool CanAfford(int costs, std::string& why)
{
    const int money = GameScore::Instance()->GetMoney();
    if (money >= costs) return true;
    why = "not enough money (costs " + std::to_string(costs) + ", money " + std::to_string(money) + ")";
    return false;
}

// The building tool's checks for the building at its area; false with the
// reason.
bool CheckBuildingArea(Infrastructure* infra, Building* b, std::string& why)
{
    const int costs = b->GetConstructionCosts();
    x_assert(costs >= 0);
    if (!CanAfford(costs, why)) return false;
    if (b->GetStrictGroundDependencies()) {
        // Such a building needs its dependency's ground on the side it
        // faces; the line's orientation is the one tried.
        b->CheckDependentBuildArea();
        if (!b->IsDependentAreaValid()) {
            why = "the ground it depends on is not on the side it faces, or the area is blocked";
            return false;
        }
    } else {
        if (!TilesAreBuildable(infra->GetTerrain(), b->GetFirstCell(), b->GetLastCell(), why)) return false;
        b->CheckGroundDependencies();
        if (!b->GroundDependenciesMet()) {
            why = "the ground it depends on does not border the area";
            return false;
        }
    }
    if (b->IsSingleton()) {
        Building* other = infra->FindNextBuildingBySpecialization(b->GetSpecialization(), nullptr);
        if (other && (other != b)) {
            why = "the building can be built only once";
            return false;
        }
    }
    return true;
}

bool RunBuild(const Action& a, std::string& why)
{
    Infrastructure* infra = Infrastructure::Instance();
    if (!IsOrientationName(a.orientation)) {
        why = "the orientation must be north, east, south or west";
        return false;
    }
    BuildingBuilder* tool = infra->GetBuildingBuilder();
    Building* b = tool->CreateBuilding(xString(a.templateName.c_str()), xString(""));
    if (!b) {
        why = "there is no building template '" + a.templateName + "'";
        return false;
    }
    b->SetOrientation(a.orientation.c_str());
    const Footprint& f = b->GetCurrentFootprint();
    const GridCoordinate first(a.row, a.column);
    const GridCoordinate last(a.row + f.GetHeight() - 1, a.column + f.GetWidth() - 1);
    b->SetGridArea(first, last);
    if (!CheckBuildingArea(infra, b, why)) {
        // As a cancelled placement: the building was never there.
        infra->GetStructureRegistry()->UnregisterBuilding(b);
        b->Release();
        return false;
    }

    Terrain* t = infra->GetTerrain();
    for (int z = first.GetZ(); z <= last.GetZ(); z++) {
        for (int x = first.GetX(); x <= last.GetX(); x++) t->TileAt(GridCoordinate(z, x)).SetStructure(b);
    }
    const vector3 p = t->TileToPosition(first);
    const vector3 q = t->TileToPosition(last);
    b->SetPosition(vector3((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, (p.z + q.z) * 0.5f));
    const int costs = b->GetConstructionCosts();
    GameScore::Instance()->SubtractMoney(costs);
    StatisticManager::Instance()->AddConstructionCosts(costs);
    b->SetPlaceable(true);
    b->SetState(Structure::Build);
    return true;
}

// A street piece through the road tool, a track piece through the track
// tool: each puts its pieces below its own node.
bool RunLane(const Action& a, std::string& why)
{
    Infrastructure* infra = Infrastructure::Instance();
    Terrain* t = infra->GetTerrain();
    const GridCoordinate tile(a.row, a.column);
    if (!TilesAreBuildable(t, tile, tile, why)) return false;
    DragBuilder* tool = (Track == a.kind) ? static_cast<DragBuilder*>(infra->GetTrackBuilder())
                                          : static_cast<DragBuilder*>(infra->GetRoadBuilder());
    Lane* piece = tool->CreatePiece(xString(a.templateName.c_str()), xString(""));
    if (!piece) {
        why = std::string((Track == a.kind) ? "there is no track template '" : "there is no street template '") +
              a.templateName + "'";
        return false;
    }
    const int costs = piece->GetConstructionCosts();
    x_assert(costs >= 0);
    if (!CanAfford(costs, why)) {
        piece->Release();
        return false;
    }
    GameScore::Instance()->SubtractMoney(costs);
    piece->SetGridArea(tile, tile);
    piece->SetPosition(t->TileToPosition(tile));
    piece->SetState(Structure::Build);
    t->TileAt(tile).SetStructure(piece);
    bool joined = false;
    for (int type = Ground::Street; type <= Ground::Track; type++) {
        if (!t->TileAt(tile).HasChannel(type) && StructureBuilder::TakesPart(piece, type)) {
            tool->AddToChannel(type, tile);
            joined = true;
        }
    }
    StatisticManager::Instance()->AddLaneCosts(costs);
    tool->UpdateNeighbours(tile);
    if (joined) infra->ReconnectChannels();
    return true;
}

bool RunWage(const Action& a, std::string& why)
{
    if ((a.wage < 0) || (a.wage > kMaxWage)) {
        why = "the wage must be from 0 to " + std::to_string(kMaxWage);
        return false;
    }
    GameMaster::Instance()->SetCurrentWage(a.wage);
    return true;
}


// The wrecking ball over the tile, the left button pressed.
bool RunWreck(const Action& a, std::string& why)
{
    Infrastructure* infra = Infrastructure::Instance();
    Terrain* t = infra->GetTerrain();
    const GridCoordinate tile(a.row, a.column);
    if (!t->ValidIndex(tile)) {
        why = "the tile does not lie on the terrain";
        return false;
    }
    if (!t->TileAt(tile).HasStructure()) {
        why = "nothing stands there";
        return false;
    }
    Structure* s = t->TileAt(tile).GetStructure();
    const int state = s->GetState();
    if ((Structure::Build == state) || (Structure::TearDown == state) || (Structure::Wrecked == state)) {
        why = "the structure is being built or torn down";
        return false;
    }
    if (s->IsHomeBuilding()) {
        why = "the home building stays";
        return false;
    }
    const int costs = s->GetWreckingCosts();
    if ((costs >= 1) && !CanAfford(costs, why)) return false;
    GameScore::Instance()->SubtractMoney(costs);
    infra->GetWreckingBall()->TearDown(s);
    return true;
}

}

struct econsim::Scenario::Impl {
    std::vector<Action> actions;
};

econsim::Scenario::Scenario() : impl(new Impl) {}

econsim::Scenario::~Scenario()
{
    delete this->impl;
}

bool econsim::Scenario::Load(const char* path)
{
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "econsim: cannot read the scenario '%s'\n", path);
        return false;
    }
    std::vector<Action> actions;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        number++;
        if (!line.empty() && ('\r' == line.back())) line.pop_back();
        std::string why;
        if (line.size() > kMaxLineLength) {
            why = "the line is longer than " + std::to_string(kMaxLineLength) + " characters";
        } else {
            const std::vector<std::string> words = Words(line);
            if (words.empty() || ('#' == words[0][0])) continue;
            Action a;
            a.text = line;
            if (ParseAction(words, a, why)) {
                actions.push_back(a);
                continue;
            }
        }
        fprintf(stderr, "econsim: %s:%d: %s\n", path, number, why.c_str());
        return false;
    }
    if (in.bad()) {
        fprintf(stderr, "econsim: cannot read the scenario '%s'\n", path);
        return false;
    }
    this->impl->actions = actions;
    return true;
}

void econsim::Scenario::RunDay(int day)
{
    for (const Action& a : this->impl->actions) {
        if (a.day != day) continue;
        std::string why;
        bool done = false;
        switch (a.kind) {
        case Build: done = RunBuild(a, why); break;
        case Street:
        case Track: done = RunLane(a, why); break;
        case Wage: done = RunWage(a, why); break;
        case Wreck: done = RunWreck(a, why); break;
        }
        if (!done) printf("day %d | refused: %s | %s\n", day, a.text.c_str(), why.c_str());
    }
}
