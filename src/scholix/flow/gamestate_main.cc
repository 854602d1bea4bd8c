//------------------------------------------------------------------------------
//  GameState
//------------------------------------------------------------------------------
#include "scholix/flow/gamestate.h"
#include "scholix/flow/game.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/archivemanager.h"
#include "scholix/buildings/statisticmanager.h"
#include "kernel/xkernelserver.h"

// Checks and reaches the saved game's subsystems and holds text that arrives in pieces. The
// constructor looks up four building classes by name, and each Find method resolves a fixed object
// path, returning the object only when it is of the expected class. AddTextPiece collects pieces
// per slot and TakeText empties a slot. CheckTextPiecesTaken then reports any slot still holding
// text. CheckLevelEnd tests a recorded level end against the frozen score, the clock and the
// statistics, writing the first failed rule into why.
X_IMPLEMENT_CLASS(GameState, "xroot");

GameState::GameState()
    : refGame("/game/game"), refGameMaster("/game/game/master"), refScore("/game/game/score"),
      refTime("/game/game/time"), refInfrastructure("/game/game/infrastructure"), refEventManager("/game/game/event"),
      refArchiveManager("/game/game/archive"), refTechTreeManager("/game/game/techtreemanager"),
      refStatisticManager("/game/game/statistic")
{
    // Each class is looked up once here, and the assert stops construction if one is not
    // registered; SaveBuilding tests every building against these handles.
    xKernelServer* ks = xKernelServer::Instance();
    this->residenceClass = ks->FindClass("residence");
    x_assert(this->residenceClass != 0);
    this->buildingClass = ks->FindClass("building");
    x_assert(this->buildingClass != 0);
    this->marketClass = ks->FindClass("market");
    x_assert(this->marketClass != 0);
    this->renaConsumerClass = ks->FindClass("renaconsumer");
    x_assert(this->renaConsumerClass != 0);
}

GameState::~GameState()
{
}

void GameState::AddTextPiece(int which, const char* piece)
{
    x_assert((which >= 0) && (which < NumPiecedTexts));
    // A null piece adds nothing; pieces join in call order.
    this->textPieces[which] += piece ? piece : "";
}

std::string GameState::TakeText(int which, const char* last)
{
    x_assert((which >= 0) && (which < NumPiecedTexts));
    std::string text;
    // The swap leaves the slot empty, which is what CheckTextPiecesTaken tests; pieces "a_" and
    // "b_" then last "c" give "a_b_c".
    text.swap(this->textPieces[which]);
    text += last ? last : "";
    return text;
}

bool GameState::CheckTextPiecesTaken(xString& why) const
{
    // Indexed by slot, so the names must stay in slot order and match NumPiecedTexts in count.
    static const char* const lines[NumPiecedTexts] = {"seteventmanagerstate", "setgamemasterstate"};
    for (int i = 0; i < NumPiecedTexts; i++) {
        // Only the first slot still holding text is reported.
        if (this->textPieces[i].empty()) continue;
        why.Format("%zu characters of pieces wait for a line '%s' that never came", this->textPieces[i].size(),
                   lines[i]);
        return false;
    }
    return true;
}

xRoot* GameState::Resolve(xAutoRef<xRoot>& ref, const char* className)
{
    // Null both when the path does not resolve and when the object has another class, so the
    // static_casts in the Find methods only ever see the named class.
    xRoot* o = ref.TryResolve();
    return (o && o->IsA(className)) ? o : nullptr;
}

Game* GameState::FindGame()
{
    return static_cast<Game*>(Resolve(this->refGame, "game"));
}

GameMaster* GameState::FindGameMaster()
{
    return static_cast<GameMaster*>(Resolve(this->refGameMaster, "gamemaster"));
}

GameScore* GameState::FindScore()
{
    return static_cast<GameScore*>(Resolve(this->refScore, "gamescore"));
}

GameTime* GameState::FindTime()
{
    return static_cast<GameTime*>(Resolve(this->refTime, "gametime"));
}

Infrastructure* GameState::FindInfrastructure()
{
    return static_cast<Infrastructure*>(Resolve(this->refInfrastructure, "infrastructure"));
}

TechTreeManager* GameState::FindTechTreeManager()
{
    return static_cast<TechTreeManager*>(Resolve(this->refTechTreeManager, "techtreemanager"));
}

EventManager* GameState::FindEventManager()
{
    return static_cast<EventManager*>(Resolve(this->refEventManager, "eventmanager"));
}

ArchiveManager* GameState::FindArchiveManager()
{
    return static_cast<ArchiveManager*>(Resolve(this->refArchiveManager, "archivemanager"));
}

StatisticManager* GameState::FindStatisticManager()
{
    return static_cast<StatisticManager*>(Resolve(this->refStatisticManager, "statisticmanager"));
}

// The level ends in a frame: the score freezes in the clock's year and the
// end is dated with the clock's day (1..28), after the first frame stored
// the statistics of the level's start. Patches are only ever cleared.
bool GameState::CheckLevelEnd(xString& why)
{
    GameScore* score = this->FindScore();
    // Without a score or a recorded level end there is nothing to contradict, so the check passes.
    if (!score || !score->HasLevelEnd()) return true;
    const StatisticSnapshot& town = score->GetLevelEnd().town;
    const int day = town.GetDate().GetDayCount();
    if (!score->IsScoreFrozen()) {
        why = "the level's end is set, yet the level has not ended: its score is not frozen";
        return false;
    }
    const int year = score->GetYearOfScoreFreeze();
    // Day counts start at 1, so days 1..DaysPerYear lie in year 0 and day DaysPerYear+1 is the
    // first of year 1; day 0 or below always fails.
    if (day < 1 || (day - 1) / GameTimeStamp::DaysPerYear != year) {
        why.Format("the level's end is dated day %d, outside year %d in which its score froze", day, year);
        return false;
    }
    GameTime* time = this->FindTime();
    // A missing clock counts as day 0, so any end that passed the year check (day 1 or more) fails
    // here.
    const int now = time ? time->GetTimeStamp().GetDayCount() : 0;
    if (day > now) {
        why.Format("the level's end is dated day %d, after the saved game's own date (day %d)", day, now);
        return false;
    }
    StatisticManager* stats = this->FindStatisticManager();
    if (!stats || 0 == stats->GetNumSnapshots()) {
        why = "the level has ended, yet there are no statistics of its start";
        return false;
    }
    // Snapshot 0 is taken as the level's start.
    const StatisticSnapshot& start = stats->GetSnapshot(0);
    if (day < start.GetDate().GetDayCount()) {
        why.Format("the level's end is dated day %d, before the level's start (day %d)", day,
                   start.GetDate().GetDayCount());
        return false;
    }
    // The end's patch count must lie between those still standing and those at the start: with 5
    // at the start and 2 standing, 2 through 5 pass.
    const int patches = town.GetAttribute(StatisticSnapshot::ContaminationSources);
    const int atStart = start.GetAttribute(StatisticSnapshot::ContaminationSources);
    if (patches > atStart) {
        why.Format("the level's end counts %d contaminated patches, more than the level has (%d)", patches, atStart);
        return false;
    }
    const int standing = stats->GetDisplaySnapshot().GetAttribute(StatisticSnapshot::ContaminationSources);
    if (patches < standing) {
        why.Format("the level's end counts %d contaminated patches, fewer than still stand (%d)", patches, standing);
        return false;
    }
    return true;
}
