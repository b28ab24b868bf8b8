// The sprite catalogues as the content folder holds them: descriptors come
// back exactly as written, and a faulty catalogue names its file and place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Lays out a content folder whose only contents are catalogue files under sprites/. Declare it
// before the Content that reads it, so that the folder outlives the reader.
class CatalogueDir {
 public:
  explicit CatalogueDir(const std::vector<std::pair<std::string, std::string>>& files) {
    fs::create_directories(dir_ / "sprites");
    // Each temporary stream closes at the end of its statement, so the text is on disk before the
    // constructor returns.
    for (const auto& [name, text] : files) std::ofstream(dir_ / "sprites" / name) << text;
  }
  std::string path() const { return dir_.str(); }

 private:
  bride::TempDir dir_{"bride-catalogue"};
};

TEST(SpriteCatalogue, DescriptorsComeBackAsWritten) {
  CatalogueDir dir({{"a.json", R"({"sprites": {
      "Dress/Wedding_1": {"shape": "gown", "size": [1.25, 3], "colors": {"main": "#c0ffee"},
                          "layers": [{"shape": "veil", "alpha": 0.1}], "flip": false},
      "Dress/Wedding_10": {"shape": "gown", "text": "\u00e9 \"q\""}}})"},
                    {"b.json", R"({"sprites": {"Hair/Hair_1": {"shape": "hair"}}})"}});
  bride::Content content(dir.path());
  const nlohmann::json* d = content.spriteDescriptor("Dress/Wedding_1");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(*d, nlohmann::json::parse(R"({"shape": "gown", "size": [1.25, 3],
      "colors": {"main": "#c0ffee"}, "layers": [{"shape": "veil", "alpha": 0.1}],
      "flip": false})"));
  // JSON equality treats 3 and 3.0 as equal, so the comparison above would not notice an integer
  // turned into a float.
  EXPECT_TRUE((*d)["size"][1].is_number_integer());
  // Asked again, the same descriptor (the renderer keys its paintings on it).
  EXPECT_EQ(content.spriteDescriptor("Dress/Wedding_1"), d);
  // The raw string hands the parser the JSON escapes undecoded, while the right side is the
  // decoded text.
  EXPECT_EQ((*content.spriteDescriptor("Dress/Wedding_10"))["text"], "\u00e9 \"q\"");
  // An unlisted path gives null, even though its neighbours share the prefix "Dress/Wedding_".
  EXPECT_EQ(content.spriteDescriptor("Dress/Wedding_2"), nullptr);
  EXPECT_TRUE(content.hasSprite("Hair/Hair_1"));
  // The vector comparison also fixes the order, and Hair/Hair_1 from b.json must stay out.
  EXPECT_EQ(content.spritesIn("Dress/"),
            (std::vector<std::string>{"Dress/Wedding_1", "Dress/Wedding_10"}));
}

struct Fault {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  // The whole text of the exception, compared for equality rather than searched for a part.
  const char* message;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.name;
}

class SpriteCatalogueFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(SpriteCatalogueFaults, NameTheFileAndPlace) {
  CatalogueDir dir(GetParam().files);
  try {
    // The fault must surface in the constructor, as no sprite is ever asked for.
    bride::Content content(dir.path());
    FAIL() << "loaded";
  } catch (const bride::ContentError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, SpriteCatalogueFaults,
    ::testing::Values(
        Fault{"Malformed",
              {{"a.json", "{\"sprites\": {\n  \"X\": {\"shape\": \"gown\",}\n}}"}},
              "sprites/a.json: malformed JSON at line 2, column 25"},
        Fault{"NoSpritesObject",
              {{"a.json", R"({"sprite": {}})"}},
              "sprites/a.json at /: a sprite catalogue holds {\"sprites\": {PATH: {...}}}"},
        Fault{"NotAnObjectAtAll",
              {{"a.json", R"([1, 2])"}},
              "sprites/a.json at /: a sprite catalogue holds {\"sprites\": {PATH: {...}}}"},
        Fault{"DescriptorNotAnObject",
              {{"a.json", R"({"sprites": {"X": "gown"}})"}},
              "sprites/a.json at /sprites/X: a sprite descriptor is an object"},
        Fault{"ListedTwiceInOneFile",
              {{"a.json", R"({"sprites": {"X": {}, "X": {"shape": "gown"}}})"}},
              "sprites/a.json at /sprites/X: sprite \"X\" is listed twice"},
        Fault{"ListedInTwoFiles",
              {{"a.json", R"({"sprites": {"X": {}}})"}, {"b.json", R"({"sprites": {"X": {}}})"}},
              "sprites/b.json at /sprites/X: sprite \"X\" is listed twice"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
