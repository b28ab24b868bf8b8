// Three won games in a row from a fresh store (scripts/three_wins.bride,
// through the built `bride`): the stored gem total, and the counter that
// shows it, are exactly the sum of every credit shown on the way (three
// contest credits, three result prizes, three chests, two task claims).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(ThreeWins, TheGemTotalIsTheSumOfEveryCreditShown) {
  const std::string cmd =
      std::string(BRIDE_EXE) + " run --seed 5 " + BRIDE_TEST_DIR + "/scripts/three_wins.bride 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 4096> buf{};
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), pipe)) > 0;) out.append(buf.data(), n);
  ASSERT_EQ(pclose(pipe), 0) << out;
  std::vector<int> numbers;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) numbers.push_back(std::stoi(line));
  // Per game: the contest's credit and the result screen's prize; then three
  // chests, two claims, the stored total and the counter.
  ASSERT_EQ(numbers.size(), 3u * 2 + 3 + 2 + 2) << out;
  for (int game = 0; game < 3; ++game) {
    EXPECT_GE(numbers[2 * game], 500) << "game " << game + 1 << " was won";
    EXPECT_GE(numbers[2 * game + 1], 500);
  }
  const int credits = std::accumulate(numbers.begin(), numbers.end() - 2, 0);
  EXPECT_EQ(numbers[numbers.size() - 2], credits);
  EXPECT_EQ(numbers.back(), credits);
}

}  // namespace
