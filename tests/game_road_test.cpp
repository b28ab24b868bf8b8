// One whole game played by scripts/game_road.bride through the built `bride`:
// the same seed plays the same game, every seed plays it through, and what
// chance decided agrees from screen to screen (the versus panel shows the
// drawn rival, the credit fits the result, the result screen's prize fits it
// too, a key comes with a win or a tie, every label shows the stored total).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Played {
  int status = -1;
  std::string out;  // standard output and standard error together
  std::vector<std::string> lines;
};

Played play(unsigned long seed) {
  std::string cmd = std::string(BRIDE_EXE) + " run --seed " + std::to_string(seed) + " " +
                    BRIDE_TEST_DIR + "/scripts/game_road.bride 2>&1";
  Played p;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return p;
  std::array<char, 4096> buf{};
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), pipe)) > 0;)
    p.out.append(buf.data(), n);
  int st = pclose(pipe);
  p.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::istringstream in(p.out);
  for (std::string l; std::getline(in, l);) p.lines.push_back(l);
  return p;
}

// The script's print lines, in its order.
struct Game {
  std::string rivalIcon, rivalName, rivalPortrait, rivalDress;
  int total1, total2, gems;
  std::string gemLabel;
  std::string resultScore;    // the result screen's label of the player's score
  int prize, gemsAfterPrize;  // its prize and the stored total once it is paid
  std::string resultLabel;    // its gem counter once the gems have flown in
  bool keyRefused = false;    // the collect-key press was ignored (not shown)
  int keys;
  std::string contestantLabel;  // the contestant screen's gem counter after
  std::string rivalNameAfter;
};

Game parse(const Played& p) {
  std::vector<std::string> l;
  Game g;
  for (const std::string& line : p.lines) {
    if (line.starts_with("ignored: press @CollectKey"))
      g.keyRefused = true;
    else
      l.push_back(line);
  }
  g.rivalIcon = l.at(0);
  g.rivalName = l.at(1);
  g.rivalPortrait = l.at(2);
  g.rivalDress = l.at(3);
  g.total1 = std::stoi(l.at(4));
  g.total2 = std::stoi(l.at(5));
  g.gems = std::stoi(l.at(6));
  g.gemLabel = l.at(7);
  g.resultScore = l.at(8);
  g.prize = std::stoi(l.at(9));
  g.gemsAfterPrize = std::stoi(l.at(10));
  g.resultLabel = l.at(11);
  g.keys = std::stoi(l.at(12));
  g.contestantLabel = l.at(13);
  g.rivalNameAfter = l.at(14);
  return g;
}

constexpr std::size_t kPrinted = 15;  // print lines, the ignored key press aside

constexpr int kGemsBeforeCredit = 50;  // 150 set, less the 100 of the bought dress

TEST(GameRoad, TheSameSeedPlaysTheSameGame) {
  Played a = play(7), b = play(7);
  ASSERT_EQ(a.status, 0) << a.out;
  ASSERT_GE(a.lines.size(), kPrinted) << a.out;
  EXPECT_EQ(a.out, b.out);
  // Another seed is another game (these two differ in the opponent drawn).
  EXPECT_NE(play(2).out, a.out);
}

class GameRoadSeeds : public ::testing::TestWithParam<unsigned long> {};

// As the game draws today these cover wins (7, 17), a loss (2) and ties (11, 18).
TEST_P(GameRoadSeeds, PlaysThroughAndWhatChanceDrewAgreesAcrossScreens) {
  Played p = play(GetParam());
  ASSERT_EQ(p.status, 0) << p.out;
  ASSERT_EQ(p.lines.size(), kPrinted + (p.out.find("ignored:") != std::string::npos)) << p.out;
  EXPECT_EQ(p.out.find("error"), std::string::npos) << p.out;
  Game g = parse(p);

  EXPECT_EQ(g.rivalPortrait, "NewAvatar/" + g.rivalIcon);
  EXPECT_EQ(g.rivalNameAfter, g.rivalName);
  EXPECT_FALSE(g.rivalName.empty());
  EXPECT_TRUE(g.rivalDress.starts_with("Dress/Wedding_")) << g.rivalDress;

  // Three rounds scored 5 to 9 each.
  for (int total : {g.total1, g.total2}) {
    EXPECT_GE(total, 15);
    EXPECT_LE(total, 27);
  }
  const int credit = g.gems - kGemsBeforeCredit;
  if (g.total1 > g.total2) {
    EXPECT_GE(credit, 500);
    EXPECT_LT(credit, 600);
  } else if (g.total1 < g.total2) {
    EXPECT_GE(credit, 300);
    EXPECT_LT(credit, 350);
  } else {
    EXPECT_EQ(credit, 0);
  }
  EXPECT_EQ(g.gemLabel, std::to_string(g.gems));

  // The result screen: the same scores, a prize of the same kind, paid onto
  // the total the contest left; the key after a win or a tie only.
  EXPECT_EQ(g.resultScore, std::to_string(g.total1));
  if (g.total1 > g.total2) {
    EXPECT_GE(g.prize, 500);
    EXPECT_LT(g.prize, 600);
  } else if (g.total1 < g.total2) {
    EXPECT_GE(g.prize, 300);
    EXPECT_LT(g.prize, 350);
  } else {
    EXPECT_EQ(g.prize, 0);
  }
  EXPECT_EQ(g.gemsAfterPrize, g.gems + g.prize);
  EXPECT_EQ(g.resultLabel, std::to_string(g.gemsAfterPrize));
  EXPECT_EQ(g.keyRefused, g.total1 < g.total2);
  EXPECT_EQ(g.keys, g.total1 < g.total2 ? 0 : 1);
  EXPECT_EQ(g.contestantLabel, std::to_string(g.gemsAfterPrize));
}

INSTANTIATE_TEST_SUITE_P(GameRoad, GameRoadSeeds,
                         ::testing::Values(7ul, 2ul, 11ul, 17ul, 18ul, 4294967295ul),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
