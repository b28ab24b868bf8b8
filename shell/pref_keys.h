// The preference-store keys that screens share, each spelled once. A key read
// by one screen and written by another must match letter for letter, and the
// stored game of every player already uses these spellings: never rename one.
// Keys composed from an item or a day are built by the small functions below.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace bride::keys {

// Gem balance: debited in the studio, credited by the contest, the result
// screen and the task board.
inline constexpr std::string_view GemsTotal = "GemsTotal";

// Sound settings, "on" or "off".
inline constexpr std::string_view SoundState = "SoundState";
inline constexpr std::string_view MusicState = "MusicState";

// The opponent's outfit: the sprite index last drawn for each layer, and the
// branch last taken by the combination pickers.
inline constexpr std::string_view WeddingDress = "WeddingDress";
inline constexpr std::string_view Shirts = "Shirts";
inline constexpr std::string_view Bottoms = "Bottoms";
inline constexpr std::string_view Shoes = "Shoes";
inline constexpr std::string_view Bag = "Bag";
inline constexpr std::string_view Hair = "Hair";
inline constexpr std::string_view Lense = "Lense";
inline constexpr std::string_view Lipstick = "Lipstick";
inline constexpr std::string_view Veil = "Veil";
inline constexpr std::string_view Earring = "Earring";
inline constexpr std::string_view Necklace = "Necklace";
inline constexpr std::string_view Bracelet = "Bracelet";
inline constexpr std::string_view headnecklace = "headnecklace";
inline constexpr std::string_view nosering = "nosering";
inline constexpr std::string_view Crown = "Crown";
inline constexpr std::string_view Flower = "Flower";
inline constexpr std::string_view ValueNo2 = "ValueNo2";
inline constexpr std::string_view ValueNo3 = "ValueNo3";

// The contest's last score draw (1 to 5) per round and contestant.
inline constexpr std::string_view DressUp_Score_Char1 = "DressUp_Score_Char1";
inline constexpr std::string_view DressUp_Score_Char2 = "DressUp_Score_Char2";
inline constexpr std::string_view Makeup_Score_Char1 = "Makeup_Score_Char1";
inline constexpr std::string_view Makeup_Score_Char2 = "Makeup_Score_Char2";
inline constexpr std::string_view Jewellery_Score_Char1 = "Jewellery_Score_Char1";
inline constexpr std::string_view Jewellery_Score_Char2 = "Jewellery_Score_Char2";

// The result screen: its first-run marker and the keys held (0 to 3).
inline constexpr std::string_view StartVal = "StartVal";
inline constexpr std::string_view KeyVal = "KeyVal";

// The task board: its first-run marker, the task day (1 to 7), whether a
// deadline is stored, and the deadline as text.
inline constexpr std::string_view key = "key";
inline constexpr std::string_view Day = "Day";
inline constexpr std::string_view Check = "Check";
inline constexpr std::string_view SavedDate = "SavedDate";

// The task counters, in the board's order: day 1 slots 1-3, then day 2, ...
inline constexpr std::string_view UseEarrings = "UseEarrings";
inline constexpr std::string_view Gems1200 = "Gems1200";
inline constexpr std::string_view Comp3Game = "Comp3Game";
inline constexpr std::string_view Win1Game = "Win1Game";
inline constexpr std::string_view UseLipstick = "UseLipstick";
inline constexpr std::string_view Use4Bag = "Use4Bag";
inline constexpr std::string_view Gems2000 = "Gems2000";
inline constexpr std::string_view Win2Games = "Win2Games";
inline constexpr std::string_view Use2Bracelet = "Use2Bracelet";
inline constexpr std::string_view UseBlushon = "UseBlushon";
inline constexpr std::string_view BrideVeilT = "BrideVeilT";
inline constexpr std::string_view Gems3000 = "Gems3000";
inline constexpr std::string_view Win5Game = "Win5Game";
inline constexpr std::string_view UseNecklace = "UseNecklace";
inline constexpr std::string_view ChestBox3 = "3ChestBox";
inline constexpr std::string_view UseTop = "UseTop";
inline constexpr std::string_view UseGlasses5 = "UseGlasses5";
inline constexpr std::string_view Win4GamesR = "Win4GamesR";
inline constexpr std::string_view Gems4000 = "4000Gems";
inline constexpr std::string_view Win7Games = "Win7Games";
inline constexpr std::string_view Chests6 = "6Chests";

inline constexpr int kTaskDays = 7;
inline constexpr int kTasksPerDay = 3;

// taskCounters[(day - 1) * kTasksPerDay + (slot - 1)] counts that task.
inline constexpr std::array<std::string_view, kTaskDays * kTasksPerDay> taskCounters{
    UseEarrings, Gems1200,     Comp3Game,   Win1Game,   UseLipstick, Use4Bag,   Gems2000,
    Win2Games,   Use2Bracelet, UseBlushon,  BrideVeilT, Gems3000,    Win5Game,  UseNecklace,
    ChestBox3,   UseTop,       UseGlasses5, Win4GamesR, Gems4000,    Win7Games, Chests6};

// The counter of slot `slot` (1 to 3) on task day `day` (1 to 7).
constexpr std::string_view taskCounter(int day, int slot) {
  return taskCounters[static_cast<std::size_t>((day - 1) * kTasksPerDay + (slot - 1))];
}

// The claim key of a task, which is also its task object's name:
// taskKey(3, 2) is "Day3_Task2".
inline std::string taskKey(int day, int slot) {
  return "Day" + std::to_string(day) + "_Task" + std::to_string(slot);
}

// Avatars and name: the sprite names of the player's and the opponent's
// avatar, the index of the last opponent name drawn, the player's name.
inline constexpr std::string_view UserIcon = "UserIcon";
inline constexpr std::string_view RandomCharIcon = "RandomCharIcon";
inline constexpr std::string_view RandomIcon = "RandomIcon";
inline constexpr std::string_view InputName = "InputName";

// The tile of the last roulette spin on the theme board.
inline constexpr std::string_view LevelNo = "LevelNo";

// 1 once the player has closed the how-to-play pager: it opens by itself
// only before that.
inline constexpr std::string_view HowToPlaySeen = "HowToPlaySeen";

// An item bought with gems in a theme: boughtKey("Dress_2", "indianwedding")
// is "Dress_2_buyindianwedding".
inline std::string boughtKey(std::string_view item, std::string_view theme) {
  std::string k(item);
  k += "_buy";
  k += theme;
  return k;
}

// An item unlocked by a rewarded video in a theme: the item and the theme.
inline std::string videoKey(std::string_view item, std::string_view theme) {
  std::string k(item);
  k += theme;
  return k;
}

// The purchase test of the layered tops and bottoms, which no theme qualifies.
inline std::string pieceBoughtKey(std::string_view item) {
  std::string k(item);
  k += "_buy";
  return k;
}

}  // namespace bride::keys
