// The summary tables of the economy report, computed from the player-day
// rows alone, each written as a small CSV that the plots and the page read.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "economy/catalogue.h"
#include "economy/ledger.h"

namespace bride::economy {

// The nearest-rank percentile of sorted values (0 for none).
int percentile(const std::vector<int>& sorted, double p);

struct TaskRate {
  int day = 0, slot = 0;
  std::string counter;
  int target = 0;
  // Per profile: task days that ended, of them the ones it was done and claimed on.
  std::vector<std::array<int, 3>> byProfile;
};

// Every table of the report, by profile in the order given.
struct Tables {
  std::vector<std::string> profiles;
  // profile,day,players and the mean of every count of the player-day rows
  std::string summary;
  // profile,day,players,gems_p10,gems_p25,gems_median,gems_p75,gems_p90,games_mean
  std::string daily;
  std::string sources;  // source,<profile...>: mean gems per player-day
  std::string weekly;   // profile,week,keys_held_mean,chests_opened_mean
  // task,day,slot,counter,target,<profile>_days,<profile>_done,<profile>_claimed...
  std::string tasks;
  // theme,category,item,price,<profile>_median_day,_median_games,_reached_pct...
  std::string afford;
  std::vector<TaskRate> taskRates;
  // Per profile: premium item index -> median first day, and games played by
  // then, or 0 (not reached by half the players).
  std::vector<std::vector<int>> affordDay;
  std::vector<std::vector<int>> affordGames;
  std::vector<std::vector<double>> affordShare;
};

Tables makeTables(const std::vector<DayRow>& rows, const std::vector<std::string>& profiles,
                  const std::vector<PremiumItem>& premium, int days);

}  // namespace bride::economy
