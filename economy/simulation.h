// The economy simulation: N players, each playing D days of the real game
// with her profile's habits, on the device clock moving day by day. Players
// are shared among worker processes (one per core by default), each with its
// own engines and its players' stores in memory; the rows come back in
// player order, so the same inputs give the same rows whatever the number of
// workers.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "economy/ledger.h"
#include "economy/profile.h"
#include "platform/device.h"
#include "platform/engine.h"

namespace bride::economy {

// Makes the engine of a player's phone, seeded, on the given store, with the
// game's controllers registered.
using EngineMaker =
    std::function<std::unique_ptr<Engine>(std::uint64_t seed, std::unique_ptr<PrefStore> store)>;

struct SimConfig {
  int players = 1000;
  int days = 30;
  std::uint64_t seed = 1;
  // Frames per second of game time the simulated games run at.
  int fps = 10;
  // Worker processes; 0 takes one per core. 1 plays every player in this
  // process (no worker), as the tests do.
  int jobs = 0;
  // Player i plays profiles[i % profiles.size()].
  std::vector<Profile> profiles;
  // Midnight of day 1 on the device's clock.
  DateTime start = DateTime::fromParts(2026, 6, 1, 0, 0, 0);
  EngineMaker makeEngine;
  // Called with each player's index and store once her last day is played
  // (in the process that played her).
  std::function<void(int player, const PlayerStore& store)> onPlayerDone;
  // When set, player `scriptPlayer`'s taps are written here as a runner script.
  std::ostream* script = nullptr;
  int scriptPlayer = 0;
};

struct SimResult {
  std::vector<DayRow> rows;  // by player, then day
  long long games = 0;
  long long frames = 0;
  double wallSeconds = 0;
  double cpuSeconds = 0;  // of every worker together
  int jobs = 1;
  // Games a player could not finish, with why (the first few).
  std::vector<std::string> problems;
};

SimResult simulate(const SimConfig& config);

// The seed of the game's chance on a player's phone, from the run's seed and
// the player.
std::uint64_t launchSeed(std::uint64_t seed, int player);

}  // namespace bride::economy
