// The contest's pure draws: redraw-until-different (its edges: one candidate,
// none) and the round score pairs' three rules.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "contest/draws.h"

namespace bride {
namespace {

TEST(ContestDraws, RedrawAvoidsThePreviousValueAndShowsEveryDraw) {
  Random rng(11);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    std::vector<int> draws;
    std::optional<int> v = drawDifferent(rng, 1, 4, 2, [&](int d) { draws.push_back(d); });
    ASSERT_TRUE(v);
    EXPECT_NE(*v, 2);
    // Every refused draw was the previous value; the last one is the result.
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back(), *v);
    for (std::size_t k = 0; k + 1 < draws.size(); ++k) EXPECT_EQ(draws[k], 2);
    seen.insert(*v);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 3}));
}

TEST(ContestDraws, RangesTooSmallToAvoidTheRepeatNeverHang) {
  struct Case {
    int lo, hi, previous;
    std::optional<int> want;
    int draws;
  };
  const Case cases[] = {
      {1, 2, 1, 1, 1},             // one candidate, equal to the last pick: taken anyway
      {1, 2, 0, 1, 1},             // one candidate, fresh store
      {1, 1, 0, std::nullopt, 0},  // nothing after index 0
      {1, 0, 0, std::nullopt, 0},  // an empty catalogue
  };
  Random rng(3);
  for (const Case& c : cases) {
    int draws = 0;
    EXPECT_EQ(drawDifferent(rng, c.lo, c.hi, c.previous, [&](int) { ++draws; }), c.want)
        << c.lo << ".." << c.hi;
    EXPECT_EQ(draws, c.draws) << c.lo << ".." << c.hi;
  }
}

TEST(ContestDraws, ScorePairsDifferFromEachOtherAndFromTheLastGame) {
  struct Case {
    int previousA, previousB;
  };
  // A fresh store (0 never comes up), distinct last draws, and equal ones.
  const Case cases[] = {{0, 0}, {3, 1}, {5, 5}};
  Random rng(5);
  for (const Case& c : cases) {
    std::set<std::pair<int, int>> seen;
    int rejected = 0;
    for (int i = 0; i < 2000; ++i) {
      ScorePair p = drawScorePair(rng, c.previousA, c.previousB, [&](int a, int b) {
        ++rejected;
        EXPECT_TRUE(a == c.previousA || b == c.previousB || a == b);
      });
      ASSERT_GE(p.a, 1);
      ASSERT_LE(p.a, 5);
      ASSERT_GE(p.b, 1);
      ASSERT_LE(p.b, 5);
      EXPECT_NE(p.a, p.b);
      EXPECT_NE(p.a, c.previousA);
      EXPECT_NE(p.b, c.previousB);
      seen.insert({p.a, p.b});
    }
    // Every allowed pair comes up: 20 on a fresh store, 13 after distinct
    // draws, 12 after equal ones.
    std::size_t allowed = 0;
    for (int a = 1; a <= 5; ++a)
      for (int b = 1; b <= 5; ++b) allowed += a != b && a != c.previousA && b != c.previousB;
    EXPECT_EQ(seen.size(), allowed) << c.previousA << "," << c.previousB;
    EXPECT_GT(rejected, 0);
  }
}

}  // namespace
}  // namespace bride
