// The three judged rounds as data: their titles, stored keys, score fields,
// log lines, waits and the routines that follow each step (the rows are in
// contest_round_table.cpp). Shared by the round openings and score draws and
// by the winner routines.
#pragma once

#include <string_view>

#include "contest/velmora_random.h"
#include "platform/components.h"
#include "platform/math.h"
#include "studio/velmora_dressup.h"

namespace bride {

struct RoundDef {
  std::string_view title;          // the round's title object
  std::string_view previousTitle;  // switched off when the board is reset
  std::string_view openingLog;     // written as the opening starts; empty: none
  std::string_view key1, key2;     // the stored draws of the player and the opponent
  int Velmora_Dressup::*score1;
  int Velmora_Dressup::*score2;
  std::string_view acceptLog1, acceptLog2;  // prefixes of the accepted draws; empty: none
  std::string_view rejectLog1, rejectLog2;  // prefixes of refused draws; empty: none
  double afterStarWait;                     // after the star lands, or on equal scores
  Vec3 opponentSlot0;                       // the opponent's first star slot this round
  void (Velmora_Random::*scoreDraw)();
  std::string_view winnerName;
  Routine (Velmora_Random::*winner)();
  std::string_view nextName;          // empty after the last round
  Routine (Velmora_Random::*next)();  // the next round's opening; null after the last
};

extern const RoundDef kDressUpRound;
extern const RoundDef kMakeUpRound;
extern const RoundDef kJewelleryRound;

// Where the board goes when a round is reset (local positions).
inline constexpr Vec3 kCard1Start{5.24f, -14.33f, 0};
inline constexpr Vec3 kCard2Start{3.84f, -14.29f, 0};
inline constexpr Vec3 kStarMove1Start{-3.8f, -3.22f, 0};
inline constexpr Vec3 kStarMove2Start{3.2f, 1, 0};

// Switches an object's sprite on or off; a missing renderer is a content fault.
inline void showSprite(GameObject& obj, bool on) {
  obj.need<SpriteRenderer>().setEnabled(on);
}

}  // namespace bride
