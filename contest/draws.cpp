// Redraw-until-different and the round score pairs.
#include "contest/draws.h"

namespace bride {

// Both functions redraw in a loop until the result is acceptable, so the number of values taken
// from rng varies between calls.
std::optional<int> drawDifferent(Random& rng, int lo, int hi, int previous,
                                 const std::function<void(int)>& onDraw) {
  if (hi <= lo) return std::nullopt;
  for (;;) {
    int v = rng.range(lo, hi);
    if (onDraw) onDraw(v);
    if (v != previous || hi - lo == 1) return v;
  }
}

ScorePair drawScorePair(Random& rng, int previousA, int previousB,
                        const std::function<void(int, int)>& onReject) {
  for (;;) {
    ScorePair p;
    p.a = rng.range(kScoreDrawLow, kScoreDrawHigh);
    p.b = rng.range(kScoreDrawLow, kScoreDrawHigh);
    // With previous draws 2 and 4, the pairs (2, 5) and (3, 3) are refused, while (3, 5) passes
    // and becomes scores 7 and 9.
    if (p.a != previousA && p.b != previousB && p.a != p.b) return p;
    if (onReject) onReject(p.a, p.b);
  }
}

}  // namespace bride
