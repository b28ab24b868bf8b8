// The runner's command table, its `--help` and docs/runner.md name the same
// commands, written the same way: a command added to one and not the others
// is caught here.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "runner/script_runner.h"

namespace {

std::set<std::string> tableUsages() {
  std::set<std::string> out;
  for (const auto& c : bride::ScriptRunner::commands()) out.insert(std::string(c.usage));
  return out;
}

// The first cell of every row of the "## Commands" table, `\|` read as `|`.
std::set<std::string> documentedUsages() {
  std::ifstream in(std::string(BRIDE_TEST_DIR) + "/../docs/runner.md");
  std::set<std::string> out;
  std::string line;
  bool inCommands = false;
  while (std::getline(in, line)) {
    if (line.starts_with("## ")) inCommands = line == "## Commands";
    if (!inCommands || !line.starts_with("| `")) continue;
    std::size_t end = line.find("` |", 3);
    if (end == std::string::npos) continue;
    std::string usage = line.substr(3, end - 3);
    for (std::size_t at; (at = usage.find("\\|")) != std::string::npos;) usage.erase(at, 1);
    out.insert(usage);
  }
  return out;
}

// The indented lines under "Script commands" in `bride run --help`.
std::set<std::string> helpUsages() {
  std::string cmd = std::string(BRIDE_EXE) + " run --help 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string text;
  std::array<char, 4096> buf{};
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) text.append(buf.data(), n);
  pclose(p);
  std::istringstream in(text.substr(std::min(text.find("Script commands"), text.size())));
  std::set<std::string> out;
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with("  ")) out.insert(line.substr(2));
  return out;
}

TEST(RunnerCommands, HelpAndDocsListTheTable) {
  const std::set<std::string> table = tableUsages();
  ASSERT_TRUE(table.contains("open SCENE"));
  EXPECT_EQ(documentedUsages(), table);
  EXPECT_EQ(helpUsages(), table);
}

}  // namespace
