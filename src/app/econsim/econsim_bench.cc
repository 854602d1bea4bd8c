//------------------------------------------------------------------------------
//  econsim --bench: the economy's benchmark. It writes a level of 100, 500
//  and 2,000 buildings on a generated terrain into a temporary folder and,
//  per town:
//
//  - runs it for 336 days: the microseconds per building-day (the
//    processor time of every frame of the run) and the shares of the run's
//    wall time spent in the fetch passes, the influence recomputation and
//    the production pass, and a digest of the town's economy at the end of
//    the run (a change that only makes the day faster leaves it as it was),
//  - loads the level again in the running program (the level-load time),
//  - saves the game (the save time, to the disk as a player's save is) and
//    loads that saved game (the load time), and the ratio of the two,
//  - finishes the construction of one more building in the full town (the
//    influences of the town and the building's channels are brought up to
//    date).
//
//  Load, save and finish times are the median of several repeats, in wall
//  time. Each line ends with the loads per building against the first
//  town's, which stay near 1 when loading is linear in the town.
//  "econsim --bench SIZE..." runs towns of those sizes only (multiples of
//  20), for comparing two programs on one town.
//
//  A town is made of neighbourhoods of 20 buildings on their own streets,
//  laid out like the first level's town: residences, wind turbines, water
//  towers by a lake, farms, a bakery, a market, a nursery, a haulage firm,
//  a fire department, a renaturation area and a contaminated patch. The
//  neighbourhoods stand side by side in rows.
//
//  Goals: the 500-building town at no more than 0.15 microseconds per
//  building-day and the 2,000-building town within 1.5 times the figure of
//  the 100-building one; the 2,000-building town's load at most twice its
//  save; finishing a building in it under half a millisecond. The figures
//  depend on the machine (compare runs made one after the other, or use
//  bench/econsim-ab.sh); the bench reports, it does not fail.
//------------------------------------------------------------------------------
#include "econsim.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/structure.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/buildings/population.h"
#include "scholix/buildings/building.h"
#include "kernel/xkernelserver.h"
#include "platform/os/xosclock.h"
#include "platform/os/xosfile.h"
#include "platform/os/xosfolders.h"
#include "scholix/buildings/market.h"
#include "scholix/buildings/residence.h"
#include "scholix/economy/gamescore.h"
#include "scholix/buildings/statisticmanager.h"
#include "shell/scholixserver.h"
#include "kernel/xfileserver2.h"
#include <algorithm>
#include <vector>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

const int kDays = 336;
const int kBlockBuildings = 20;

// The ground of a neighbourhood (g grass, a fields, w water), with the
// free row after it; the water towers stand on a causeway into a lake.
const char* const kBlockGround[] = {
    "gggggggggggggggggggggggggggggggggwwwww",
    "gggggggggggggggggggggggggggggggggwwwww",
    "gggggggggggggggggggggggggggggggggwwgww",
    "gggggggggggggggggggggggggggggggggggggw",
    "ggggaaaaaaaagggggggggggggggggggggwwwww",
    "ggggaaaaaaaagggggggggggggggggggggwwwww",
    "ggggaaaaaaaagggggggggggggggggggggwwwww",
    "ggggaaaaaaaagggggggggggggggggggggwwwww",
    "ggggaaaaaaaagggggggggggggggggggggwwwww",
    "ggggaaaaaaaagggggggggggggggggggggwwwww",
    "ggggaaaaaaaagggggggggggggggggggggwwwww",
    "gggggggggggggggggggggggggggggggggwwwww",
};
const int kBlockRows = sizeof(kBlockGround) / sizeof(kBlockGround[0]);
const int kBlockColumns = 38;

struct Figures {
    int buildings = 0;
    double microsPerBuildingDay = 0.0;
    double fetchShare = 0.0;
    double influenceShare = 0.0;
    double productionShare = 0.0;
    int working = 0;
    int people = 0;
    unsigned digest = 0;
    double levelLoadMs = 0.0;
    double saveMs = 0.0;
    double loadMs = 0.0;
    double finishMs = 0.0;
};

const int kRepeats = 5;
const char* const kSaveName = "bench.scholixflorantis";

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double MillisSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A building of a neighbourhood: its template, its tiles from the
// neighbourhood's top left, and what it starts with.
struct Placed {
    const char* type;
    int row;
    int column;
    int height;
    int width;
    const char* state;
    int stockOut;
    int residents;
    const char* extra;
};

// Its main street runs along row 3 with a branch down column 12. A day's
// supplies come from the day before, so the providers and residences start
// with a day's output in stock, the bakery with grain, the market with
// goods.
const Placed kBlock[kBlockBuildings] = {
    {"spedition", 0, 0, 3, 4, "working", 0, 0, nullptr},
    {"grossbaeckerei", 0, 5, 3, 3, "working", 0, 0, ".setbuildingstockin \"%s\" \"Getreide\" 8"},
    {"windrad", 2, 9, 1, 1, "working", 10, 0, nullptr},
    {"windrad", 2, 10, 1, 1, "working", 10, 0, nullptr},
    {"windrad", 2, 11, 1, 1, "working", 10, 0, nullptr},
    {"gaertnerei", 1, 13, 2, 2, "working", 0, 0, nullptr},
    {"wohnhaus_01", 1, 16, 2, 2, "working", 10, 10, nullptr},
    {"markt", 1, 19, 2, 3, "working", 0, 0, ".setmarketstock \"%s\" \"Brot\" 60\n.setmarketstock \"%s\" \"Gemuese\" 60"},
    {"wohnhaus_01", 1, 23, 2, 2, "working", 10, 10, nullptr},
    {"feuerwehr", 1, 26, 2, 2, "working", 0, 0, nullptr},
    {"wohnhaus_01", 1, 29, 2, 2, "working", 10, 10, nullptr},
    {"farm_obstgemuese", 4, 5, 3, 3, "working", 0, 0, nullptr},
    {"farm_getreide", 4, 8, 3, 3, "working", 0, 0, nullptr},
    {"farm_getreide", 7, 9, 3, 3, "working", 0, 0, nullptr},
    {"wohnhaus_01", 4, 16, 2, 2, "working", 10, 10, nullptr},
    {"wohnhaus_01", 4, 19, 2, 2, "working", 10, 10, nullptr},
    {"rena01_00", 5, 23, 2, 2, "idle", 0, 0, nullptr},
    {"c_fleck01_01", 8, 26, 2, 2, "idle", 0, 0, nullptr},
    {"wasserturm", 2, 35, 1, 1, "working", 10, 0, nullptr},
    {"wasserturm", 3, 36, 1, 1, "working", 10, 0, nullptr},
};

std::string Format(const char* fmt, const std::string& name)
{
    char line[256];
    snprintf(line, sizeof(line), fmt, name.c_str(), name.c_str());
    return line;
}

// One neighbourhood with its top left tile at (r, c).
void WriteBlock(std::ofstream& out, int r, int c)
{
    for (const Placed& p : kBlock) {
        const int row = r + p.row;
        const int column = c + p.column;
        const std::string name = std::string(p.type) + "_" + std::to_string(row) + "_" + std::to_string(column);
        out << ".makebuilding \"" << p.type << "\" \"" << name << "\" \"north\" \"" << p.state << "\" 0.000000 " << row
            << " " << column << " " << (row + p.height - 1) << " " << (column + p.width - 1) << "\n";
        if (p.stockOut > 0) out << ".setbuildingstockout \"" << name << "\" " << p.stockOut << "\n";
        if (p.residents > 0) out << ".setresidentcount \"" << name << "\" " << p.residents << " 0\n";
        if (0 == strcmp(p.type, "farm_obstgemuese") || 0 == strcmp(p.type, "farm_getreide") ||
            0 == strcmp(p.type, "grossbaeckerei")) {
            out << ".setbuildingproductionamount \"" << name << "\" 0.900000\n";
        }
        if (p.extra) out << Format(p.extra, name) << "\n";
    }
    auto street = [&out](int row, int column) {
        out << ".makestreet \"strasse\" \"strasse_" << row << "_" << column << "\" " << row << " " << column << "\n";
    };
    for (int k = 0; k <= 35; k++) street(r + 3, c + k);
    for (int k = 4; k <= 10; k++) street(r + k, c + 12);
}

// Writes the level "bench" and its terrain into the folder; false when a
// file cannot be written.
bool WriteTown(const std::string& folder, int buildings)
{
    const int blocks = buildings / kBlockBuildings;
    // About as many tiles down as across.
    const int across = (int)std::ceil(std::sqrt((double)blocks * kBlockRows / kBlockColumns));
    const int down = (blocks + across - 1) / across;
    const int height = down * kBlockRows;
    const int width = across * kBlockColumns;

    std::ofstream terrain(folder + "/terrains/bench.x");
    terrain << "# ---\n# $parser:xtclserver$ $class:terrain$\n# ---\n";
    terrain << ".setup " << height << " " << width << " 10.000000 10.000000\n";
    // One line a row, the grounds as runs ("grass*33 water*5 ...").
    for (int z = 0; z < height; z++) {
        terrain << ".setrow " << z << " \"";
        for (int x = 0; x < width;) {
            const char g = kBlockGround[z % kBlockRows][x % kBlockColumns];
            int run = 1;
            while ((x + run < width) && (kBlockGround[z % kBlockRows][(x + run) % kBlockColumns] == g)) run++;
            const char* ground = ('w' == g) ? "water" : ('a' == g) ? "agrar" : "grass";
            terrain << (x ? " " : "") << ground << "*" << run;
            x += run;
        }
        terrain << "\"\n";
    }
    terrain << "# ---\n# Eof\n";
    terrain.close();

    std::ofstream level(folder + "/bench");
    level << "# ---\n# $parser:xtclserver$ $class:gamestate$\n# ---\n";
    level << ".setlevelfilename \"levels:terrains/bench.x\"\n.open\n.setcheated false\n";
    level << ".settime 0.000000 0.000000 0 1 1\n.setmoney 1000000\n.setlevel 0\n.setwage 25\n.setlastwage 25\n";
    level << ".setminingspot \"\"\n";
    for (int b = 0; b < blocks; b++) WriteBlock(level, (b / across) * kBlockRows, (b % across) * kBlockColumns);
    level << ".setrenapoolpoints 0\n.setrenamaxpointsinlevel 100\n# ---\n# Eof\n";
    level.close();
    return !terrain.fail() && !level.fail();
}

// A fingerprint of the town's economy at the end of the run: every
// building's state, stocks (with their peaks), production and market stock
// in the order of the building list, the money and the year's statistics
// text. A faster day must leave it as it was.
unsigned Digest(Infrastructure* infra)
{
    unsigned h = 2166136261u;
    auto mix = [&h](long long v) {
        for (int k = 0; k < 8; k++) {
            h ^= (unsigned)(v & 0xff);
            h *= 16777619u;
            v >>= 8;
        }
    };
    auto mixProduct = [&mix](const Product& p) {
        mix(p.GetType());
        mix(p.GetQuantity());
        mix(p.GetPeakQuantity());
    };
    xClass* marketClass = xKernelServer::Instance()->FindClass("market");
    xClass* residenceClass = xKernelServer::Instance()->FindClass("residence");
    for (xRoot* c = infra->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
        Building* b = static_cast<Building*>(c);
        mix(b->GetState());
        mix(b->Operating());
        for (int i = 0; i < b->GetNumIncomingProducts(); i++) mixProduct(b->GetStockIn(i));
        mixProduct(b->GetStockOut());
        float amount = b->GetProductionAmount();
        unsigned bits;
        memcpy(&bits, &amount, sizeof(bits));
        mix(bits);
        mix(b->CountMissingProducts());
        mix(b->CountUnfetchedProducts());
        if (b->IsA(marketClass)) {
            Market* m = static_cast<Market*>(b);
            for (int t = Market::FirstStockType; t <= Market::LastStockType; t++) mixProduct(m->GetStockProduct(t));
        }
        if (b->IsA(residenceClass)) mix(static_cast<Residence*>(b)->GetResidentCount());
    }
    mix(GameScore::Instance()->GetMoney());
    const xString text = StatisticManager::Instance()->GetCurrentSnapshot().ToString();
    for (const char* s = text.Get(); *s; s++) mix(*s);
    return h;
}

// The median time of loading the level into the running program again.
bool TimeLevelLoads(econsim::Sim& sim, Figures& f)
{
    std::vector<double> times;
    for (int i = 0; i < kRepeats; i++) {
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = ScholixServer::Instance()->LevelLoad("bench");
        // A failed load puts the running game back as a new object.
        sim.Reattach();
        if (!loaded) return false;
        times.push_back(MillisSince(start));
    }
    f.levelLoadMs = Median(times);
    return true;
}

// The median times of saving the game and of loading that saved game.
bool TimeSaveAndLoad(econsim::Sim& sim, const std::string& folder, Figures& f)
{
    xFileServer2* fs = sim.GetKernel()->GetFileServer();
    fs->SetAssign("save", (folder + "/").c_str());
    ScholixServer* app = ScholixServer::Instance();
    std::vector<double> saves, loads;
    for (int i = 0; i < kRepeats; i++) {
        auto start = std::chrono::steady_clock::now();
        if (!app->GameSave(kSaveName)) return false;
        saves.push_back(MillisSince(start));
        start = std::chrono::steady_clock::now();
        const bool loaded = app->GameLoad(kSaveName);
        sim.Reattach();
        if (!loaded) return false;
        loads.push_back(MillisSince(start));
    }
    f.saveMs = Median(saves);
    f.loadMs = Median(loads);
    return true;
}

// The median time of one building's construction ending in the full town:
// a wind turbine on the free row below the first neighbourhood goes from
// build to idle, and back, several times.
bool TimeFinish(econsim::Sim& sim, Figures& f)
{
    Infrastructure* infra = sim.GetInfrastructure();
    const xString name("bench_finished");
    infra->MakeBuilding(xString("windrad"), name, xString("north"), xString("build"), 0.0, kBlockRows - 1, 5,
                        kBlockRows - 1, 5);
    Building* b = infra->FindBuilding(name);
    if (!b) return false;
    std::vector<double> times;
    for (int i = 0; i < 4 * kRepeats; i++) {
        const auto start = std::chrono::steady_clock::now();
        b->SetState(Structure::Idle);
        times.push_back(MillisSince(start));
        b->SetState(Structure::Build);
    }
    f.finishMs = Median(times);
    return true;
}

// Runs the town; false when it does not load.
bool RunTown(const std::string& folder, int buildings, Figures& f)
{
    econsim::Sim sim;
    if (0 != sim.Open(folder + "/", "bench")) return false;
    Infrastructure* infra = sim.GetInfrastructure();
    StructureRegistry* registry = infra->GetStructureRegistry();
    f.buildings = registry->CountBuildingsByState(Structure::Working) +
                  registry->CountBuildingsByState(Structure::Idle);
    if (f.buildings != buildings) {
        fprintf(stderr, "econsim: the bench town has %d buildings instead of %d\n", f.buildings, buildings);
        return false;
    }
    infra->ResetPassTimes();
    // The processor time of this thread: on a busy machine the wall clock
    // also counts the time other programs had the core.
    const double cpuStart = xOsThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int day = 0; day < kDays; day++) sim.RunDay();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = xOsThreadSeconds() - cpuStart;
    const Infrastructure::PassTimes& times = infra->GetPassTimes();
    f.microsPerBuildingDay = cpuSeconds * 1e6 / ((double)buildings * kDays);
    f.fetchShare = 100.0 * times.fetch / seconds;
    f.influenceShare = 100.0 * times.influence / seconds;
    f.productionShare = 100.0 * times.production / seconds;
    f.working = registry->CountBuildingsByState(Structure::Working);
    f.people = Population::Instance()->GetNumPeopleInTown();
    f.digest = Digest(infra);
    // The days run first, on the town as the first load left it: games
    // loaded and closed before would leave the memory in another order.
    if (!TimeLevelLoads(sim, f) || !TimeSaveAndLoad(sim, folder, f) || !TimeFinish(sim, f)) {
        sim.Close();
        return false;
    }
    sim.Close();
    return true;
}

}

int econsim::RunBench(const std::vector<int>& only)
{
    std::string folder;
    if (!xOsMakeTempDir("econsim-bench-", folder)) {
        fprintf(stderr, "econsim: cannot make a folder for the bench towns in the temp folder\n");
        return 1;
    }
    const std::string terrains = folder + "/terrains";
    const std::vector<int> sizes = only.empty() ? std::vector<int>{100, 500, 2000} : only;
    std::vector<Figures> figures(sizes.size());
    bool ok = xOsMakeDir(terrains.c_str());
    for (size_t i = 0; ok && (i < sizes.size()); i++) {
        ok = WriteTown(folder, sizes[i]) && RunTown(folder, sizes[i], figures[i]);
        if (!ok) break;
        const Figures& f = figures[i];
        const double perBuilding = (f.loadMs / f.buildings) / (figures[0].loadMs / figures[0].buildings);
        const double levelPerBuilding =
            (f.levelLoadMs / f.buildings) / (figures[0].levelLoadMs / figures[0].buildings);
        printf("town of %d buildings | %d days | %.3f microseconds per building-day | fetch %.1f%% | influence "
               "%.1f%% | production %.1f%% | working %d | people %d | digest %08x | level load %.2f ms | save %.2f "
               "ms | load %.2f ms | load/save %.2f | finish one building %.3f ms | load per building x%.2f | level "
               "load per building x%.2f\n",
               f.buildings, kDays, f.microsPerBuildingDay, f.fetchShare, f.influenceShare, f.productionShare,
               f.working, f.people, f.digest, f.levelLoadMs, f.saveMs, f.loadMs, f.loadMs / f.saveMs, f.finishMs,
               perBuilding, levelPerBuilding);
        fflush(stdout);
    }
    xOsRemoveTree(folder.c_str());
    if (!ok) {
        fprintf(stderr, "econsim: the bench towns could not be written, loaded or saved (see the log above)\n");
        return 1;
    }
    if (!only.empty()) return 0;
    const Figures& big = figures[2];
    printf("goals: 500 buildings at no more than 0.15: %.3f | 2000 within 1.5x of 100: %.2f | 2000 load at most "
           "2x save: %.2f | 2000 load per building at most 4x 100's: %.2f | finish in 2000 under 0.5 ms: %.3f\n",
           figures[1].microsPerBuildingDay, big.microsPerBuildingDay / figures[0].microsPerBuildingDay,
           big.loadMs / big.saveMs, (big.loadMs / big.buildings) / (figures[0].loadMs / figures[0].buildings),
           big.finishMs);
    return 0;
}
