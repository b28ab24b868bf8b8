// `bride economy`: reads the profiles, plays the simulated players and writes
// the report (economy/). The engine of every launch is made here, where the
// game's controllers are known.
#include "apps/bride/economy_command.h"

#include <fstream>
#include <iostream>
#include <thread>

#include "economy/catalogue.h"
#include "economy/report.h"
#include "economy/simulation.h"
#include "game/game_controllers.h"
#include "platform/engine.h"

namespace bride {

// Connects the `economy` subcommand to the simulator. Each option is bound to a field of the
// caller's EconomyOptions, so that struct must outlive the parsing, and runEconomy is to be called
// once the parser has filled it. runEconomy turns it into a SimConfig and RunFacts, checks the
// date, the profiles and the content before the long simulation starts, then hands the result to
// the report writer. Messages go to stderr. The status is 2 for unusable input, 1 when the
// simulation or the report throws, and 0 otherwise.
CLI::App* addEconomyCommand(CLI::App& app, EconomyOptions& o) {
  CLI::App* cmd = app.add_subcommand(
      "economy",
      "Play simulated players through the real game headless and write an economy report");
  cmd->add_option("--players", o.players, "Simulated players")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  cmd->add_option("--days", o.days, "Days each player plays")
      ->check(CLI::Range(1, 3650))
      ->capture_default_str();
  cmd->add_option("--seed", o.seed, "Seed of the run (same inputs, same rows)")
      ->capture_default_str();
  cmd->add_option("--profile", o.profiles,
                  "A player profile (JSON; repeat for several, player i plays profile i mod "
                  "their number); default: every content/economy/*.json");
  cmd->add_option("--out", o.out, "Folder the report is written to")->capture_default_str();
  cmd->add_option("--jobs", o.jobs, "Worker processes (default: one per core)")
      ->check(CLI::Range(0, 1024));
  cmd->add_option("--fps", o.fps, "Frames per second of game time the games run at")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  cmd->add_option("--start", o.start, "Date of day 1, YYYY-MM-DD")->capture_default_str();
  cmd->add_option("--theme", o.theme, "Theme whose premium items the affordability plot shows")
      ->capture_default_str();
  cmd->add_option("--content", o.content, "Folder of the scene content");
  cmd->add_option("--script", o.script,
                  "Also write one player's taps as a runner script to this file (plays in one "
                  "process)");
  cmd->add_option("--script-player", o.scriptPlayer, "The player --script writes (from 0)");
  cmd->add_flag("--no-plots", o.noPlots, "Write the tables and the page without running gnuplot");
  return cmd;
}

int runEconomy(const EconomyOptions& o, const std::string& commandLine) {
  using namespace economy;
  const std::string contentDir = o.content.empty() ? BRIDE_CONTENT_DIR : o.content;
  SimConfig cfg;
  cfg.players = o.players;
  cfg.days = o.days;
  cfg.seed = o.seed;
  cfg.fps = o.fps;
  cfg.jobs = o.jobs;
  // The option holds a date alone, so midnight is added before parsing: 2026-06-01 becomes
  // 2026-06-01T00:00:00.
  const auto start = DateTime::parse(o.start + "T00:00:00");
  if (!start) {
    std::cerr << "bride: --start takes YYYY-MM-DD\n";
    return 2;
  }
  cfg.start = *start;
  RunFacts facts;
  facts.commandLine = commandLine;
  facts.theme = o.theme;
  facts.plots = !o.noPlots;
  // The standard library may answer 0 here when it cannot tell the number of cores.
  facts.cores = static_cast<int>(std::thread::hardware_concurrency());
  std::vector<std::filesystem::path> files(o.profiles.begin(), o.profiles.end());
  // Profiles named on the command line replace the shipped ones; the two sets are not mixed.
  if (files.empty()) files = shippedProfiles(contentDir);
  if (files.empty()) {
    std::cerr << "bride: no profile given and none in " << contentDir << "/economy\n";
    return 2;
  }
  try {
    // The order is kept because player i plays profile i mod their number; facts.profileFiles
    // below follows the same order.
    for (const auto& f : files) cfg.profiles.push_back(loadProfile(f));
  } catch (const ProfileError& e) {
    std::cerr << "bride: " << e.what() << "\n";
    return 2;
  }
  // The report names the shipped ones as the project does, wherever it lies.
  for (const auto& f : files)
    facts.profileFiles.push_back(
        o.profiles.empty() ? std::filesystem::path("content/economy") / f.filename() : f);
  // The content folder is captured by value, so the factory does not lean on this function's
  // locals. Each call builds a fresh engine that takes over the store, with the controllers
  // registered before anyone receives it.
  cfg.makeEngine = [contentDir](std::uint64_t seed, std::unique_ptr<PrefStore> store) {
    EngineConfig ec;
    ec.contentDir = contentDir;
    ec.seed = seed;
    auto engine = std::make_unique<Engine>(ec, std::move(store));
    registerGameControllers(engine->controllers());
    return engine;
  };
  std::vector<PremiumItem> premium;
  // Each theme is read through an engine of its own. Content that makes this throw ends the run
  // here with status 2, before any player is simulated.
  try {
    for (const std::string& theme : themeIds()) {
      auto engine = cfg.makeEngine(0, nullptr);
      engine->log().setKeep(false);
      auto items = premiumItems(*engine, theme);
      premium.insert(premium.end(), items.begin(), items.end());
    }
  } catch (const std::exception& e) {
    std::cerr << "bride: content: " << e.what() << "\n";
    return 2;
  }
  // Declared outside the block because cfg keeps a pointer to it, which must stay valid while
  // simulate runs.
  std::ofstream script;
  if (!o.script.empty()) {
    script.open(o.script);
    if (!script) {
      std::cerr << "bride: cannot write " << o.script << "\n";
      return 2;
    }
    // Replayed at 60 frames a second, the runner's own rate, on the seed of
    // her phone.
    script << "# options: --seed " << launchSeed(cfg.seed, o.scriptPlayer) << " --fps 60\n# Player "
           << o.scriptPlayer << " of: " << commandLine << "\n";
    // The header goes out before the stream is handed over, since `bride run` looks for options on
    // a script's first line only.
    cfg.script = &script;
    cfg.scriptPlayer = o.scriptPlayer;
  }
  // Sampled right before and right after the simulation, so writing the report does not count in
  // either figure.
  facts.loadBefore = loadAverage();
  std::cerr << "bride: " << cfg.players << " players, " << cfg.days << " days, "
            << cfg.profiles.size() << " profiles\n";
  SimResult result;
  try {
    result = simulate(cfg);
  } catch (const std::exception& e) {
    std::cerr << "bride: " << e.what() << "\n";
    return 1;
  }
  facts.loadAfter = loadAverage();
  std::string problem;
  try {
    problem = writeReport(o.out, cfg, result, premium, facts);
  } catch (const std::exception& e) {
    std::cerr << "bride: " << e.what() << "\n";
    return 1;
  }
  // The test on result.games avoids dividing by zero; 20 s of processor time over 400 games prints
  // 50 ms.
  std::cerr << "bride: " << result.games << " games in " << result.wallSeconds << " s on "
            << result.jobs << " workers ("
            << (result.games ? 1000.0 * result.cpuSeconds / result.games : 0)
            << " ms of processor time a game); report in " << o.out << "/index.html\n";
  for (const std::string& why : result.problems)
    std::cerr << "bride: not finished: " << why << "\n";
  // A problem returned as text is printed but leaves the status at 0; only an exception from
  // writeReport gives 1.
  if (!problem.empty()) std::cerr << "bride: " << problem << "\n";
  return 0;
}

}  // namespace bride
