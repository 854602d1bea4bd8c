//------------------------------------------------------------------------------
//  econsim --events [--levels DIR] LEVEL [--forcetaskset N]: opens the
//  level headless and prints its events: first every event of the event
//  table with every field the table reader fills (in table order), then the
//  state of every event once the level's task sets are loaded, and the
//  knowledge totals of the five areas.
//
//      event <index> "<name>" | type T | number N | year Y | delay D |
//          loops L every D days | koval K | retries R
//        precondition <keyword> <comparison> "<argument>" value V
//        pre|positive|negative <keyword> "<argument>" value V token T
//      states (select task set N|drawn)
//        "<name>" <state>
//      knowledge <area> <total> (five lines)
//
//  --forcetaskset N loads the level's select task set N (from 1) as the
//  game's option of that name does; without it (or with 0) one is drawn.
//  Exit status: 0, 1 when the level does not load, 2 on a usage error.
//------------------------------------------------------------------------------
#include "econsim.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/flow/game.h"
#include "scholix/flow/eventmanager.h"
#include "shell/scholixserver.h"
#include "scholix/economy/knowledge.h"
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const kStateNames[] = {"Inactive", "Waiting", "Pending", "Fired"};
const char* const kComparisons[] = {">", "<", "="};

std::string Quoted(const xString& s)
{
    return "\"" + econsim::Utf8(s) + "\"";
}

void PrintActions(const char* kind, const xArray<Event::Action>& actions)
{
    for (int i = 0; i < actions.Size(); i++) {
        const Event::Action& a = actions[i];
        printf("  %s %s %s value %d token %d\n", kind, Event::Action::TypeToString(a.type), Quoted(a.argument).c_str(),
               a.value, a.token);
    }
}

void PrintEvent(int index, const Event& e)
{
    printf("event %d %s | type %s | number %d | year %d | delay %g | loops %d every %d days | koval %d | retries %d\n",
           index, Quoted(e.GetName()).c_str(), Event::TypeToString(e.GetType()), e.GetNumber(), e.GetDate().GetYear(),
           e.GetDelay(), e.GetMaxLoopCount(), e.GetLoopDelay(), e.GetKovalPage(), e.GetRetries());
    const xArray<Event::Precondition>& pre = e.GetPreconditions();
    for (int i = 0; i < pre.Size(); i++) {
        const Event::Precondition& p = pre[i];
        printf("  precondition %s %s %s value %d\n", Event::Precondition::TypeToString(p.type),
               kComparisons[p.comparison], Quoted(p.argument).c_str(), p.value);
    }
    PrintActions("pre", e.GetPreActions());
    PrintActions("positive", e.GetPositiveActions());
    PrintActions("negative", e.GetNegativeActions());
}

int Usage()
{
    fprintf(stderr, "usage: econsim --events [--levels DIR] LEVEL [--forcetaskset N]\n");
    return 2;
}

}

int RunEventsMode(int argc, char** argv)
{
    std::string levelsFolder = "home:levels/";
    const char* level = nullptr;
    int forced = -1;
    for (int i = 2; i < argc; i++) {
        if ((0 == strcmp(argv[i], "--levels")) && (i + 1 < argc) && argv[i + 1][0]) {
            levelsFolder = econsim::LevelsFolder(argv[++i]);
        } else if ((0 == strcmp(argv[i], "--forcetaskset")) && (i + 1 < argc)) {
            if (!econsim::ParseTaskSet(argv[++i], forced)) {
                fprintf(stderr, "econsim: --forcetaskset takes a number from 0, not '%s'\n", argv[i]);
                return 2;
            }
        } else if (!level && ('-' != argv[i][0])) {
            level = argv[i];
        } else {
            return Usage();
        }
    }
    if (!level) return Usage();
    if (!econsim::IsPlainLevelName(level)) {
        fprintf(stderr, "econsim: refused level name '%s': give the name of a file in the levels folder\n", level);
        return 2;
    }

    econsim::StderrLog log;
    xKernelServer* ks = econsim::NewKernel(&log, levelsFolder, level, forced);
    if (!ks) return 2;
    const std::string path = std::string("levels:") + level;

    // Opened and loaded in two steps, so that the events show as the table
    // reader left them before the task sets apply.
    Game* game = static_cast<Game*>(ks->New("game", "/game/game"));
    // The application at "/game" runs it, as it runs every game.
    game->Open(ScholixServer::Instance());
    EventManager* events = EventManager::Instance();
    for (int i = 0; i < events->GetNumEvents(); i++) PrintEvent(i, events->GetEvent(i));

    game->SetPaused(true);
    const bool loaded = game->Load(xString(path.c_str()));
    if (!loaded) {
        fprintf(stderr, "econsim: the level '%s' does not load (see the log above)\n", level);
        if (game->IsOpen()) game->Close();
        delete ks;
        return 1;
    }
    if (forced >= 1) printf("states (select task set %d)\n", forced);
    else printf("states (select task set drawn)\n");
    for (int i = 0; i < events->GetNumEvents(); i++) {
        const Event& e = events->GetEvent(i);
        printf("  %s %s\n", Quoted(e.GetName()).c_str(), kStateNames[e.GetState()]);
    }
    for (int area = 0; area < EventManager::NumKnowledgeAreas; area++) {
        printf("knowledge %s %d\n", Knowledge::TypeToString(area), events->GetTotalKnowledge(area));
    }
    fflush(stdout);
    game->Close();
    delete ks;
    return 0;
}
