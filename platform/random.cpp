// Unbiased range mapping by rejection, so every allowed value is equally likely.
#include "platform/random.h"

namespace bride {

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do r = next();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::rangeF(float lo, float hi) {
  // 24 random bits over 2^24 steps including both ends.
  constexpr std::uint32_t kSteps = 1u << 24;
  std::uint32_t r = static_cast<std::uint32_t>(next() >> 40) % (kSteps + 1);
  return lo + (hi - lo) * (static_cast<float>(r) / kSteps);
}

}  // namespace bride
