// The built-in component table and docs/content.md list the same components
// with the same fields, so whoever adds one to the table documents it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component_types.h"

namespace bride {
namespace {

using Fields = std::map<std::string, std::set<std::string>>;

bool isName(std::string_view s) {
  return !s.empty() && std::isalpha(static_cast<unsigned char>(s[0])) &&
         std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// The texts between backticks, in order.
std::vector<std::string_view> quoted(std::string_view s) {
  std::vector<std::string_view> out;
  for (std::size_t open = s.find('`'); open != std::string_view::npos; open = s.find('`', open)) {
    std::size_t close = s.find('`', open + 1);
    if (close == std::string_view::npos) break;
    out.push_back(s.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return out;
}

// The rows of the Components table: a type in backticks, then its fields,
// every bare name in backticks being one.
Fields documented(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  bool inSection = false;
  Fields out;
  while (std::getline(in, line)) {
    if (line.starts_with("## ")) inSection = line == "## Components";
    if (!inSection || !line.starts_with("| `")) continue;
    std::string_view row = line;
    std::size_t split = row.find('|', 1);
    if (split == std::string_view::npos) continue;
    auto type = quoted(row.substr(0, split));
    if (type.size() != 1 || !isName(type[0])) continue;
    std::set<std::string>& fields = out[std::string(type[0])];
    for (std::string_view q : quoted(row.substr(split)))
      if (isName(q)) fields.insert(std::string(q));
  }
  return out;
}

TEST(ComponentDocs, ListEveryBuiltInComponentAndFieldOfTheTableAndNoOther) {
  Fields table;
  for (const auto& t : builtInComponents().all()) {
    std::set<std::string>& fields = table[t->name];
    for (const FieldDesc& f : t->fields) fields.insert(f.name);
  }
  const Fields docs = documented(std::string(BRIDE_TEST_DIR) + "/../docs/content.md");
  ASSERT_FALSE(docs.empty()) << "no Components table in docs/content.md";
  EXPECT_EQ(docs, table);
}

}  // namespace
}  // namespace bride
