//------------------------------------------------------------------------------
//  econsim --playthrough LEVEL DAYS SAVEDAY [--reload] [--levels DIR]:
//  runs a level with its events for DAYS days and saves the game through
//  the application server at the end of day SAVEDAY ("save:" is a
//  temporary folder, removed at the end). Each day prints one line with
//  the date, the money and the game flow: the event state text, every
//  building's tasks, both lists of the message archive and the first-sale
//  text.
//
//  With --reload it then loads that saved game into a fresh game, runs
//  the days after SAVEDAY again and prints them after the line "reload at
//  day SAVEDAY", and ends with "identical after the reload" or "differs
//  after the reload from day D" (exit status 3). Both runs are in the
//  one process and seed the generator alike right after the save day.
//  The clock itself is left out of the lines: the saved game keeps it as
//  a float. What is not saved (the firing counter, the narrator's queue,
//  the warning spacing) can make a save day during a narration differ.
//
//  Exit status: 0, 1 when the level does not load or the game is not
//  saved or loaded, 2 on a usage error, 3 when the reloaded run differs.
//------------------------------------------------------------------------------
#include "econsim.h"
#include "scholix/archivemanager.h"
#include "scholix/building.h"
#include "scholix/eventmanager.h"
#include "scholix/feedbackmanager.h"
#include "scholix/game.h"
#include "scholix/gamescore.h"
#include "scholix/gametime.h"
#include "scholix/infrastructure.h"
#include "scholix/scholixserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xtimeserver.h"
#include "platform/os/xosfile.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const unsigned kSeed = 12345;
const char* const kSaveName = "playthrough.scholixflorantis";

std::string List(const xArray<xString>& names)
{
    std::string s;
    for (int i = 0; i < names.Size(); i++) s += (i ? "," : "") + econsim::Utf8(names[i]);
    return s;
}

std::string FlowLine(int day, Game* game)
{
    std::string line = "day " + std::to_string(day) + " | " + econsim::DisplayDate(GameTime::Instance()->GetTimeStamp());
    line += " | money " + std::to_string(GameScore::Instance()->GetMoney());
    line += " | events " + econsim::Utf8(EventManager::Instance()->StateToString());
    line += " | tasks";
    for (xRoot* o = game->GetInfrastructure()->GetBuildings()->GetHead(); o; o = o->GetSucc()) {
        Building* b = static_cast<Building*>(o);
        for (int i = 0; i < b->GetNumTasks(); i++) line += " " + std::string(b->GetName()) + ":" + econsim::Utf8(b->GetTask(i));
    }
    line += " | archived " + List(ArchiveManager::Instance()->GetArchivedEvents());
    line += " | incoming " + List(ArchiveManager::Instance()->GetIncomingEvents());
    line += " | sold " + econsim::Utf8(FeedbackManager::Instance()->FirstSalesToString());
    return line;
}

bool Number(const char* text, int lo, int& out)
{
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    if (end == text || *end || v < lo || v > 100000) return false;
    out = (int)v;
    return true;
}

} // namespace

int RunPlaythroughMode(int argc, char** argv)
{
    std::string levels = "home:levels/";
    bool reload = false;
    std::vector<const char*> args;
    for (int i = 2; i < argc; i++) {
        if (0 == strcmp(argv[i], "--reload")) reload = true;
        else if (0 == strcmp(argv[i], "--levels") && i + 1 < argc) levels = std::string(argv[++i]) + "/";
        else args.push_back(argv[i]);
    }
    int days = 0, saveDay = 0;
    if (args.size() != 3 || strchr(args[0], '/') || strchr(args[0], ':') || !Number(args[1], 1, days) ||
        !Number(args[2], 1, saveDay) || saveDay > days) {
        fprintf(stderr, "usage: econsim --playthrough LEVEL DAYS SAVEDAY [--reload] [--levels DIR]\n");
        return 2;
    }
    char tmpl[] = "/tmp/econsim-save.XXXXXX";
    if (!mkdtemp(tmpl)) {
        fprintf(stderr, "econsim: no temporary folder for the saved game\n");
        return 1;
    }
    econsim::Sim sim;
    const int opened = sim.Open(levels, args[0]);
    if (0 != opened) {
        xOsRemoveTree(tmpl);
        return opened;
    }
    xKernelServer* ks = sim.GetKernel();
    ks->GetFileServer()->SetAssign("save", (std::string(tmpl) + "/").c_str());
    ScholixServer* app = ScholixServer::Instance();
    int status = 0;
    std::vector<std::string> straight, reloaded;
    for (int day = 1; day <= days && 0 == status; day++) {
        sim.RunDay();
        const std::string line = FlowLine(day, sim.GetGame());
        printf("%s\n", line.c_str());
        if (day > saveDay) straight.push_back(line);
        if (day == saveDay) {
            if (!app->GameSave(kSaveName)) {
                fprintf(stderr, "econsim: the game was not saved\n");
                status = 1;
            }
            x_srand(kSeed);
        }
        if (sim.IsGameOver()) break;
    }
    if (0 == status && reload) {
        printf("reload at day %d\n", saveDay);
        if (!app->GameLoad(kSaveName)) {
            fprintf(stderr, "econsim: the saved game does not load\n");
            status = 1;
        } else {
            sim.Reattach();
            // The fresh clock takes the kernel time as its start while
            // paused, so that the next frame steps it by a whole frame.
            sim.GetGame()->SetPaused(true);
            GameTime::Instance()->Trigger();
            sim.GetGame()->SetPaused(false);
            x_srand(kSeed);
            for (int day = saveDay + 1; day <= saveDay + (int)straight.size(); day++) {
                sim.RunDay();
                reloaded.push_back(FlowLine(day, sim.GetGame()));
                printf("%s\n", reloaded.back().c_str());
            }
            size_t i = 0;
            while (i < straight.size() && straight[i] == reloaded[i]) i++;
            if (i == straight.size()) {
                printf("identical after the reload\n");
            } else {
                printf("differs after the reload from day %d\n", saveDay + 1 + (int)i);
                status = 3;
            }
        }
    }
    fflush(stdout);
    sim.Close();
    xOsRemoveTree(tmpl);
    return status;
}
