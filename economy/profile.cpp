// Reading a player profile: every field is optional (the defaults of Profile
// hold), an unknown field or a value out of its range is an error naming the
// file and the field, so a typo never silently plays another player.
#include "economy/profile.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace bride::economy {

namespace {

using nlohmann::json;

// Every check in the reader ends here. Since it throws and never returns, callers use it as a bare
// guard and may rely on the checked condition afterwards. An empty field drops the quoted part of
// the message, for problems with the file as a whole.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& field,
                       const std::string& what) {
  throw ProfileError(file.string() + ": " + (field.empty() ? "" : "\"" + field + "\": ") + what);
}

Span readSpan(const std::filesystem::path& file, const std::string& field, const json& v, int lo,
              int hi) {
  // The size is tested before the elements are touched, as indexing a const json array past its
  // end is undefined. A float such as 2.0 is refused too, because it isn't an integer type in
  // JSON.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
    fail(file, field, "takes two whole numbers [low, high]");
  Span s{v[0].get<int>(), v[1].get<int>()};
  // Equal ends pass, so [2, 2] fixes a count. For gamesPerSession, whose limits are 1 and 20, [0,
  // 3] fails on its low end.
  if (s.lo > s.hi || s.lo < lo || s.hi > hi)
    fail(file, field,
         "takes [low, high] with " + std::to_string(lo) +
             " <= low <= high <= " + std::to_string(hi));
  return s;
}

double readChance(const std::filesystem::path& file, const std::string& field, const json& v) {
  if (!v.is_number()) fail(file, field, "takes a number from 0 to 1");
  double d = v.get<double>();
  // Written as a negation so that a NaN, for which both comparisons are false, would be refused as
  // well.
  if (!(d >= 0 && d <= 1)) fail(file, field, "takes a number from 0 to 1");
  return d;
}

}  // namespace

const std::vector<std::string>& themeIds() {
  static const std::vector<std::string> kIds = {"indianwedding", "indianfashion", "topmodel",
                                                "muslimgirl",    "superstylist",  "southindian",
                                                "royalprincess"};
  return kIds;
}

// These names are kept apart from themeIds(), so "Hippie" as a key under "themes" is an error.
const std::vector<std::string>& rouletteThemes() {
  static const std::vector<std::string> kTiles = {"Wedding",  "Hippie",       "CoffeeParty",
                                                  "GymBunny", "PartyMonster", "BusyBee"};
  return kTiles;
}

// Starts from the defaults of Profile and overwrites just the fields present. The json object
// iterates in key order, so with several bad fields the alphabetically first one is reported.
Profile loadProfile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) fail(file, "", "cannot be read");
  std::stringstream text;
  // An empty file gives an empty text, which the parser below rejects as not being JSON.
  text << in.rdbuf();
  Profile p;
  p.source = text.str();
  json doc;
  try {
    doc = json::parse(p.source);
  } catch (const json::parse_error& e) {
    fail(file, "", std::string("is not JSON: ") + e.what());
  }
  if (!doc.is_object()) fail(file, "", "holds an object of habits");
  // Set before the loop so that a "name" field can replace it.
  p.name = file.stem().string();
  for (const auto& [key, v] : doc.items()) {
    if (key == "name") {
      if (!v.is_string() || v.get<std::string>().empty()) fail(file, key, "takes a name");
      p.name = v.get<std::string>();
    } else if (key == "description") {
      if (!v.is_string()) fail(file, key, "takes a text");
      p.description = v.get<std::string>();
    } else if (key == "sessionsPerDay") {
      p.sessionsPerDay = readSpan(file, key, v, 0, 24);
    } else if (key == "gamesPerSession") {
      p.gamesPerSession = readSpan(file, key, v, 1, 20);
    } else if (key == "dayHours") {
      // The low end may not exceed the high end, so hours can't run past midnight: [22, 3] is
      // refused.
      p.dayHours = readSpan(file, key, v, 0, 23);
    } else if (key == "categoriesPerGame") {
      p.categoriesPerGame = readSpan(file, key, v, 0, 16);
    } else if (key == "itemsPerCategory") {
      p.itemsPerCategory = readSpan(file, key, v, 1, 6);
    } else if (key == "premiumChance") {
      p.premiumChance = readChance(file, key, v);
    } else if (key == "keepGems") {
      // The range is checked as a long long before the value is narrowed to int, so 3000000000 is
      // refused instead of being cut to fit.
      if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000000)
        fail(file, key, "takes a whole number of gems from 0 to 1000000");
      p.keepGems = v.get<int>();
    } else if (key == "videoChance") {
      p.videoChance = readChance(file, key, v);
    } else if (key == "claimChance") {
      p.claimChance = readChance(file, key, v);
    } else if (key == "changeTheme") {
      p.changeTheme = readChance(file, key, v);
    } else if (key == "spinChance") {
      p.spinChance = readChance(file, key, v);
    } else if (key == "themes") {
      if (!v.is_object() || v.empty()) fail(file, key, "takes theme ids with weights");
      p.themes.clear();
      for (const auto& [id, w] : v.items()) {
        const auto& ids = themeIds();
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
          fail(file, key + "." + id, "is not a theme id");
        if (!w.is_number() || w.get<double>() < 0)
          fail(file, key + "." + id, "takes a weight >= 0");
        p.themes.emplace_back(id, w.get<double>());
      }
    } else {
      fail(file, key, "is not a habit a profile has");
    }
  }
  // True just when the file has no "themes" field, since an empty object was refused above. All
  // the ids then weigh the same.
  if (p.themes.empty())
    for (const std::string& id : themeIds()) p.themes.emplace_back(id, 1.0);
  double sum = 0;
  for (const auto& t : p.themes) sum += t.second;
  // Single weights of 0 are allowed, but {"topmodel": 0} alone stops here, as it would leave
  // nothing to choose.
  if (!(sum > 0)) fail(file, "themes", "needs at least one weight above 0");
  return p;
}

std::vector<std::filesystem::path> shippedProfiles(const std::filesystem::path& contentDir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  // With the error code passed in, a folder that can't be opened yields an empty list instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(contentDir / "economy", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") out.push_back(entry.path());
  // Directory order is unspecified, so sorting keeps the list the same from one machine to the
  // next.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace bride::economy
