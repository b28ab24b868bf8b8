// `bride economy`: the economy simulator's command line (see README.md).
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace bride {

struct EconomyOptions {
  int players = 1000;
  int days = 30;
  std::uint64_t seed = 1;
  int fps = 10;
  int jobs = 0;
  std::vector<std::string> profiles;
  std::string out = "economy-report";
  std::string start = "2026-06-01";
  std::string theme = "indianwedding";
  std::string content;
  std::string script;  // a player's taps as a runner script
  int scriptPlayer = 0;
  bool noPlots = false;
};

CLI::App* addEconomyCommand(CLI::App& app, EconomyOptions& o);
int runEconomy(const EconomyOptions& o, const std::string& commandLine);

}  // namespace bride
