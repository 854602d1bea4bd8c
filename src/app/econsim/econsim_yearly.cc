//------------------------------------------------------------------------------
//  econsim --yearly: a block for each statistic snapshot stored during the
//  run (the first frame's and one at each new year):
//
//      snapshot N | display date
//      text <the snapshot's text form>
//      people P | living space L | workplaces K | workers W | money M |
//      score S | renaturation R%
//
//  (the last line on one line). People, living space, workplaces and
//  money are the snapshot's; the workers are the population's count in the
//  frame that stored it; the score is computed over the snapshots stored
//  so far.
//------------------------------------------------------------------------------
#include "econsim.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/statisticsnapshot.h"
#include "scholix/buildings/population.h"
#include "scholix/economy/gamescore.h"
#include <cstdio>
#include <string>

void econsim::YearlyDump::PrintNewSnapshots()
{
    StatisticManager* statistics = StatisticManager::Instance();
    while (this->printed < statistics->GetNumSnapshots()) {
        const StatisticSnapshot& s = statistics->GetSnapshot(this->printed);
        this->printed++;
        GameScore* score = GameScore::Instance();
        score->ComputeScore();
        const int workers = Population::HasInstance() ? Population::Instance()->GetNumWorkersInTown() : 0;
        std::string block = "snapshot " + std::to_string(this->printed) + " | " + DisplayDate(s.GetDate()) + "\n";
        block += "text " + Utf8(s.ToString()) + "\n";
        block += "people " + std::to_string(s.GetAttribute(StatisticSnapshot::PeopleInTown));
        block += " | living space " + std::to_string(s.GetAttribute(StatisticSnapshot::LivingSpaceInTown));
        block += " | workplaces " + std::to_string(s.GetAttribute(StatisticSnapshot::WorkplacesInTown));
        block += " | workers " + std::to_string(workers);
        block += " | money " + std::to_string(s.GetAttribute(StatisticSnapshot::Money));
        block += " | score " + std::to_string(score->GetScore());
        block += " | renaturation " + std::to_string(s.GetAttribute(StatisticSnapshot::RenaPercentage)) + "%\n";
        printf("%s", block.c_str());
    }
}
