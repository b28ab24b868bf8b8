// The game's source of chance: seedable, and the same sequence for the same seed
// on every machine (the mapping to ranges is our own, not the standard
// library's implementation-defined distributions).
#pragma once

#include <cstdint>
#include <random>

namespace bride {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) : gen_(seed), seed_(seed) {}
  void reseed(std::uint64_t seed) { restore(seed, 0); }

  // Where the sequence stands: its seed and the raw numbers drawn since, which
  // is all a recording needs to carry on from the same point.
  std::uint64_t seed() const { return seed_; }
  std::uint64_t draws() const { return draws_; }
  void restore(std::uint64_t seed, std::uint64_t draws) {
    gen_.seed(seed);
    gen_.discard(draws);
    seed_ = seed;
    draws_ = draws;
  }

  // Uniform integer in [lo, hi); returns lo when the range is empty.
  int range(int lo, int hi);
  // Uniform float in [lo, hi], both ends included.
  float rangeF(float lo, float hi);

 private:
  std::uint64_t next() {
    ++draws_;
    return gen_();
  }

  std::mt19937_64 gen_;
  std::uint64_t seed_ = 0;
  std::uint64_t draws_ = 0;
};

}  // namespace bride
