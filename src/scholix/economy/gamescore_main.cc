//------------------------------------------------------------------------------
//  GameScore
//------------------------------------------------------------------------------
#include "scholix/economy/gamescore.h"
#include "kernel/xkernelserver.h"
#include "scholix/economy/eventbook.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/statistichistory.h"
#include <cmath>

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(GameScore, "xroot");

GameScore* GameScore::Singleton = 0;

GameScore::GameScore()
    : refStatistics("/game/game/statistic"), refEvents("/game/game/event"), ranks(NumRanks), money(0), score(0),
      scoreIsFrozen(false), yearOfScoreFreeze(0), levelEnded(false)
{
    // Only one GameScore may exist at a time; the destructor clears the pointer so a new one can
    // be built afterwards.
    x_assert(0 == Singleton);
    Singleton = this;
    // Each rank index gets three names built from it, e.g. index 2 gives rank_2, rank_default_2
    // and rank_small_2; CurrentRank later picks the entry by the current level.
    for (int level = 0; level < NumRanks; level++) {
        this->ranks[level].rankName.Format("rank_%d", level);
        this->ranks[level].defaultRankName.Format("rank_default_%d", level);
        this->ranks[level].smallRankName.Format("rank_small_%d", level);
    }
}

GameScore::~GameScore()
{
    x_assert(Singleton);
    Singleton = 0;
}

GameScore* GameScore::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

int GameScore::GetScore() const
{
    x_assert(score >= 0);
    return this->score;
}

// Once set, ComputeScore stops at the first snapshot dated in a later year than this one.
void GameScore::SetYearOfScoreFreeze(int year)
{
    this->yearOfScoreFreeze = year;
    this->scoreIsFrozen = true;
}

int GameScore::GetYearOfScoreFreeze() const
{
    // Valid only after SetYearOfScoreFreeze has been called.
    x_assert(this->scoreIsFrozen);
    return this->yearOfScoreFreeze;
}

GameScore::LevelEnd::LevelEnd() : overallSales(0)
{
    for (int i = 0; i < Knowledge::NumKnowledgeTypes; i++) this->knowledge[i] = 0;
}

void GameScore::SetLevelEnd(const LevelEnd& end)
{
    // The whole record is copied; GetLevelEnd asserts until this has run once.
    this->levelEnd = end;
    this->levelEnded = true;
}

const GameScore::LevelEnd& GameScore::GetLevelEnd() const
{
    x_assert(this->levelEnded);
    return this->levelEnd;
}

const GameScore::Rank& GameScore::CurrentRank() const
{
    // The rank follows GameMaster's current level, which must lie in 0..NumRanks-1.
    int level = GameMaster::Instance()->GetCurrentLevel();
    x_assert(level >= 0 && level < this->ranks.Size());
    return this->ranks[level];
}

const xString& GameScore::GetRankName() const
{
    return this->CurrentRank().rankName;
}

const xString& GameScore::GetDefaultRankName() const
{
    return this->CurrentRank().defaultRankName;
}

const xString& GameScore::GetSmallRankName() const
{
    return this->CurrentRank().smallRankName;
}

void GameScore::ComputeScore()
{
    // The score is rebuilt from scratch on each call, so repeated calls on the same data give the
    // same result.
    int total = 0;
    // Each won event is worth 50 points; with no current event book this part is 0.
    if (EventBook* events = EventBook::Current()) total += 50 * events->NumWonEvents();
    if (const StatisticHistory* statistics = StatisticHistory::Current()) {
        // The factors are the single-precision constants, widened: a revenue
        // of 1000 takes away 9, not 10.
        const float tenth = 0.1f;
        const float hundredth = -0.01f;
        // Snapshots are walked in stored order; the break below assumes date order, so everything
        // after the first snapshot past the freeze year is left out.
        for (int i = 0; i < statistics->GetNumSnapshots(); i++) {
            const StatisticSnapshot& s = statistics->GetSnapshot(i);
            if (this->scoreIsFrozen && (s.GetDate().GetYear() > this->yearOfScoreFreeze)) break;
            // Per snapshot: counted buildings, plus the smaller of population and workplaces, plus
            // a truncated tenth of profit, with the revenue term applied after it. Example with no
            // revenue: 10 buildings, 50 people, 40 workplaces and profit 500 give 10 + 40 + 50 =
            // 100.
            double x = (double)s.GetAttribute(StatisticSnapshot::BuildingsCounted) +
                       (double)X_MIN(s.GetAttribute(StatisticSnapshot::PeopleInTown),
                                     s.GetAttribute(StatisticSnapshot::WorkplacesInTown)) +
                       std::trunc((double)s.GetProfit() * (double)tenth) -
                       std::trunc((double)s.GetAttribute(StatisticSnapshot::SalesRevenue) * (double)hundredth);
            // Only positive sums count, and each adds its truncated square root, so the example
            // adds 10; x_satadd keeps the total from wrapping past the int range.
            if (x > 0.0) total = x_satadd(total, (int)std::trunc(std::sqrt(x)));
        }
    }
    this->score = total;
}
