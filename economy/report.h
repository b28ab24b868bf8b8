// The economy report: the CSV of every player-day, small summary tables, the
// plots (drawn by gnuplot from those tables) and an HTML page that states the
// inputs and shows them. The tables and the CSV depend only on the inputs, so
// the same inputs give the same files byte for byte; only the page's speed
// section tells how long this run took.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "economy/catalogue.h"
#include "economy/simulation.h"

namespace bride::economy {

struct RunFacts {
  std::string commandLine;
  std::vector<std::filesystem::path> profileFiles;  // as given, beside config.profiles
  int cores = 0;                                    // the machine's
  double loadBefore = 0, loadAfter = 0;             // one-minute load average
  std::string theme;                                // whose premium items the afford plot shows
  bool plots = true;                                // draw the plots with gnuplot
};

// Writes into `dir` (created): players.csv, players_summary.csv, daily.csv, sources.csv,
// weekly.csv, tasks.csv, afford.csv, plots.gp, the PNG plots and index.html. Returns what it could
// not do (an empty text when all went well); throws std::runtime_error when a file cannot be
// written.
std::string writeReport(const std::filesystem::path& dir, const SimConfig& config,
                        const SimResult& result, const std::vector<PremiumItem>& premium,
                        const RunFacts& facts);

// The one-minute load average, or -1 where the system does not say.
double loadAverage();

}  // namespace bride::economy
