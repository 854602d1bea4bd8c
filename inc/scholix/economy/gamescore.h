#ifndef SCHOLIX_GAMESCORE_H
#define SCHOLIX_GAMESCORE_H
//------------------------------------------------------------------------------
//  GameScore (class "gamescore", one instance, "/game/game/score"): the
//  player's money, the score of the game, and the year after which the
//  score stops counting when it is frozen. It also holds, per level, the
//  locale keys of the rank texts: "rank_N", "rank_default_N" and
//  "rank_small_N".
//
//  Money has no lower limit: the tools that spend it check it themselves.
//  The saved game restores money, freeze and the level's end through the
//  game state's commands; the score is recomputed when it is shown.
//------------------------------------------------------------------------------
#include "scholix/economy/knowledge.h"
#include "scholix/economy/saturate.h"
#include "scholix/economy/statisticsnapshot.h"
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xfixedarray.h"
#include "util/xstring.h"

class GameScore : public xRoot {
public:
    enum {
        NumRanks = 5,
    };

    GameScore();
    virtual ~GameScore();
    static GameScore* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    void AddMoney(int amount) { this->money = x_satadd(this->money, amount); }
    void SubtractMoney(int amount) { this->money = x_satsub(this->money, amount); }
    void SetMoney(int amount) { this->money = amount; }
    int GetMoney() const { return this->money; }

    // 50 for every won event that is not a direct one, and for every
    // stored snapshot up to the freeze year the root of the town's size,
    // employment and business that year.
    void ComputeScore();
    int GetScore() const;

    void SetYearOfScoreFreeze(int year);
    bool IsScoreFrozen() const { return this->scoreIsFrozen; }
    int GetYearOfScoreFreeze() const;

    // The level as it ended, which the analysis and the hall of fame show
    // however long the player plays on: the town's attributes that day
    // (the money among them) dated with the game's internal date, the
    // sales of the whole level and the knowledge points of each area.
    struct LevelEnd {
        LevelEnd();
        StatisticSnapshot town;
        int overallSales;
        int knowledge[Knowledge::NumKnowledgeTypes];
    };
    void SetLevelEnd(const LevelEnd& end);
    bool HasLevelEnd() const { return this->levelEnded; }
    const LevelEnd& GetLevelEnd() const;

    // The keys of the game master's current level.
    const xString& GetRankName() const;
    const xString& GetDefaultRankName() const;
    const xString& GetSmallRankName() const;

private:
    static GameScore* Singleton;

    struct Rank {
        xString rankName;
        xString defaultRankName;
        xString smallRankName;
    };
    const Rank& CurrentRank() const;

    xAutoRef<xRoot> refStatistics;
    xAutoRef<xRoot> refEvents;
    xFixedArray<Rank> ranks;
    int money;
    int score;
    bool scoreIsFrozen;
    int yearOfScoreFreeze;
    bool levelEnded;
    LevelEnd levelEnd;
};

#endif
