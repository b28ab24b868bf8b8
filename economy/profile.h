// A simulated player's habits, read from a small JSON file (the shipped ones
// are content/economy/*.json): how often she opens the game and plays, how
// she styles her bride, how eagerly she spends gems, whether she watches
// videos and claims tasks, and which themes she likes.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace bride::economy {

// A whole number drawn uniformly from [lo, hi], both included.
struct Span {
  int lo = 0;
  int hi = 0;
};

struct Profile {
  std::string name;
  std::string description;
  Span sessionsPerDay{1, 1};
  Span gamesPerSession{1, 1};
  // The hours of the day between which she opens the game.
  Span dayHours{9, 21};
  // How many categories she styles in one game, and how many pieces she puts
  // on in each (every different piece counts for the day's item tasks).
  Span categoriesPerGame{2, 4};
  Span itemsPerCategory{1, 1};
  // The chance she reaches for a premium piece in a category she styles; she
  // buys it only if it leaves her at least keepGems.
  double premiumChance = 0.2;
  int keepGems = 0;
  // The chance she watches a rewarded video for a video-locked piece she wants.
  double videoChance = 0;
  // The chance she opens the task board and claims what is ready, each time
  // the board's button shows its mark.
  double claimChance = 0;
  // The chance that the next game of a session is played in another theme.
  double changeTheme = 0.3;
  // The chance she spins the theme board's roulette rather than picking a
  // card (its six tiles are themes of their own, "Hippie" the only road to
  // the day-6 top task).
  double spinChance = 0;
  // Theme ids and how much she likes each (weights; at least one above 0).
  std::vector<std::pair<std::string, double>> themes;
  // The file's own text, for the report.
  std::string source;
};

struct ProfileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads and checks a profile; a ProfileError names the file and the field.
Profile loadProfile(const std::filesystem::path& file);
// The shipped profiles of a content folder (content/economy/*.json), by file name.
std::vector<std::filesystem::path> shippedProfiles(const std::filesystem::path& contentDir);

// The seven theme ids a profile may name.
const std::vector<std::string>& themeIds();
// The roulette's six tiles, which the game also keeps unlocks under.
const std::vector<std::string>& rouletteThemes();

}  // namespace bride::economy
