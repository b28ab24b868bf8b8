// The contest's chance: draws that must differ from the one stored the game
// before, and the round score pairs. Free functions over the engine's seeded
// random source, so the same seed gives the same contest.
#pragma once

#include <functional>
#include <optional>

#include "platform/random.h"

namespace bride {

// Draws uniformly from [lo, hi) until the value differs from `previous`, and
// returns it; onDraw sees every draw, the rejected ones too. A range with a
// single value gives that value even when it repeats `previous` (nothing else
// could ever come up); an empty range gives nullopt without drawing.
std::optional<int> drawDifferent(Random& rng, int lo, int hi, int previous,
                                 const std::function<void(int)>& onDraw = {});

// One round's draws (1 to 5 each; the score is the draw plus 4).
struct ScorePair {
  int a = 0;  // the player's
  int b = 0;  // the opponent's
};
inline constexpr int kScoreDrawLow = 1;
inline constexpr int kScoreDrawHigh = 6;  // excluded
inline constexpr int kScoreOffset = 4;

// Draws whole pairs until the player's differs from previousA, the opponent's
// from previousB and the two from each other; onReject sees each refused pair.
// Redrawing the whole pair keeps the accepted pair uniform over every pair
// that meets the three conditions.
ScorePair drawScorePair(Random& rng, int previousA, int previousB,
                        const std::function<void(int a, int b)>& onReject = {});

}  // namespace bride
