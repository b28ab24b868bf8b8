// The game's source of chance: seedable, and the same sequence for the same seed
// on every machine (the mapping to ranges is our own, not the standard
// library's implementation-defined distributions).
#pragma once

#include <cstdint>
#include <random>

namespace bride {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) : gen_(seed) {}
  void reseed(std::uint64_t seed) { gen_.seed(seed); }

  // Uniform integer in [lo, hi); returns lo when the range is empty.
  int range(int lo, int hi);
  // Uniform float in [lo, hi], both ends included.
  float rangeF(float lo, float hi);

 private:
  std::mt19937_64 gen_;
};

}  // namespace bride
