// The faces text is set with: lines stack and centre as the desktop's labels
// always have, and the browser's face (stb_truetype), opened on the desktop's
// own font file, sets every text of the game's content in the same box as the
// desktop's (SDL2_ttf), its letters within a pixel or two of the same place.
#include "art/glyphs.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace bride::art {
namespace {

std::string fileOf(Face face) {
  std::string error;
  std::string file = fontFile(face, error);
  EXPECT_FALSE(file.empty()) << error;
  return file;
}

// Coverage the desktop's library draws for `text` wrapped at its newlines and
// centred, the way the scene's labels were drawn before faces were shared.
GlyphMask wrappedByTheLibrary(const std::string& file, int px, const std::string& text) {
  GlyphMask m;
  EXPECT_EQ(TTF_Init(), 0);
  TTF_Font* font = TTF_OpenFont(file.c_str(), px);
  EXPECT_NE(font, nullptr);
  if (!font) return m;
  TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* raw = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255}, 0);
  SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (s) {
    m.w = s->w;
    m.h = s->h;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        m.a.push_back(
            static_cast<std::uint8_t>(reinterpret_cast<const Uint32*>(
                                          static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >>
                                      24));
    SDL_FreeSurface(s);
  }
  SDL_FreeSurface(raw);
  TTF_CloseFont(font);
  TTF_Quit();
  return m;
}

TEST(GlyphLayout, LinesStackAndCentreAsTheDesktopAlwaysDrewThem) {
  struct Case {
    int px;
    std::string text;
  };
  const std::vector<Case> cases = {
      // Odd widths: each half rounded down on its own, not the difference.
      {17, "Ty\nAV\nW"},
      {17, "ab\nAV"},
      {20, "ab\n\ncd"},  // an empty line keeps its place
      {20, "\nab"},
      {30,
       "Pick a theme, then dress her piece by piece:\ndress, hair, make-up and jewels. "
       "Premium\npieces cost gems or a short video."},
  };
  const std::string file = fileOf(Face::Regular);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto face = FontFace::open(Face::Regular, c.px, error);
    ASSERT_NE(face, nullptr) << error;
    GlyphMask ours;
    ASSERT_TRUE(face->render(c.text, 0, ours, error)) << error;
    const GlyphMask theirs = wrappedByTheLibrary(file, c.px, c.text);
    EXPECT_EQ(ours.w, theirs.w);
    EXPECT_EQ(ours.h, theirs.h);
    EXPECT_TRUE(ours.a == theirs.a);
  }
}

TEST(GlyphLayout, NothingToSetIsRefusedWithAReason) {
  for (auto open : {openTtfFace, openStbFace}) {
    std::string error;
    auto face = open(fileOf(Face::Bold), 24, error);
    ASSERT_NE(face, nullptr) << error;
    for (const std::string text : {"", "\n", "\n\n"}) {
      GlyphMask m;
      error.clear();
      EXPECT_FALSE(face->render(text, 0, m, error)) << '"' << text << '"';
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(GlyphLayout, AFileThatIsNoFontIsNamed) {
  const std::string notAFont = std::string(BRIDE_TEST_DIR) + "/glyphs_test.cpp";
  for (const std::string& file : {notAFont, std::string("/no/such/font.ttf")})
    for (auto open : {openTtfFace, openStbFace}) {
      std::string error;
      EXPECT_EQ(open(file, 24, error), nullptr);
      EXPECT_NE(error.find(file), std::string::npos) << error;
    }
}

// Every text the content shows: painted labels (bold) and Text labels.
void collect(const nlohmann::json& j, std::set<std::string>& bold, std::set<std::string>& regular) {
  if (j.is_object()) {
    if (auto it = j.find("label"); it != j.end() && it->is_string()) bold.insert(*it);
    if (j.value("type", "") == "Text")
      if (auto it = j.find("text"); it != j.end() && it->is_string()) regular.insert(*it);
    for (const auto& [key, value] : j.items()) collect(value, bold, regular);
  } else if (j.is_array()) {
    for (const auto& value : j) collect(value, bold, regular);
  }
}

struct InkBox {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};

InkBox inkOf(const GlyphMask& m) {
  InkBox b;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.at(x, y) > 8) {
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

TEST(GlyphMatch, TheBrowsersFaceSetsTheGamesTextsWhereTheDesktopDoes) {
  std::set<std::string> bold, regular;
  for (const auto& e : std::filesystem::recursive_directory_iterator(BRIDE_CONTENT_DIR))
    if (e.path().extension() == ".json")
      collect(nlohmann::json::parse(std::ifstream(e.path()), nullptr, false), bold, regular);
  bold.erase("");
  regular.erase("");
  ASSERT_GT(bold.size(), 20u);
  ASSERT_GT(regular.size(), 20u);
  regular.insert("caf\xC3");  // a broken sequence at the end: a replacement mark

  struct Setting {
    Face face;
    int px, outline;
  };
  const std::vector<Setting> settings =
      {
          {Face::Regular, 14, 0}, {Face::Regular, 30, 0}, {Face::Regular, 56, 0},
          {Face::Bold, 14, 0},    {Face::Bold, 30, 0},    {Face::Bold, 56, 0},
          {Face::Bold, 56, 3},  // the painter's outlined labels
      };
  long long inked = 0, differing = 0;
  for (const Setting& s : settings) {
    const std::string file = fileOf(s.face);
    std::string error;
    auto desktop = openTtfFace(file, s.px, error);
    auto browser = openStbFace(file, s.px, error);
    ASSERT_TRUE(desktop && browser) << error;
    EXPECT_EQ(browser->ascent(), desktop->ascent()) << s.px;
    EXPECT_EQ(browser->lineSkip(), desktop->lineSkip()) << s.px;
    for (const std::string& text : s.face == Face::Bold ? bold : regular) {
      SCOPED_TRACE(text + " at " + std::to_string(s.px) + " outlined " + std::to_string(s.outline));
      int wd = 0, wb = 0;
      EXPECT_TRUE(desktop->width(text, wd) && browser->width(text, wb));
      if (text.find('\n') == std::string::npos) {
        EXPECT_EQ(wb, wd);
      }
      GlyphMask d, b;
      ASSERT_TRUE(desktop->render(text, s.outline, d, error)) << error;
      ASSERT_TRUE(browser->render(text, s.outline, b, error)) << error;
      // The same box, so a label is placed the same way.
      ASSERT_EQ(b.w, d.w);
      ASSERT_EQ(b.h, d.h);
      // The letters where the desktop's are: hinting pulls their edges
      // onto whole pixels, by up to two.
      const InkBox id = inkOf(d), ib = inkOf(b);
      EXPECT_LE(std::abs(ib.x0 - id.x0), 1);
      EXPECT_LE(std::abs(ib.x1 - id.x1), 1);
      EXPECT_LE(std::abs(ib.y0 - id.y0), 2);
      EXPECT_LE(std::abs(ib.y1 - id.y1), 2);
      for (std::size_t i = 0; i < d.a.size(); ++i) {
        inked += d.a[i] || b.a[i];
        differing += std::abs(d.a[i] - b.a[i]) > 64;
      }
    }
  }
  // Shapes differ where hinting sharpens the desktop's edges, the more the
  // smaller the letters: about 7 pixels in a hundred of those inked here.
  EXPECT_LT(static_cast<double>(differing) / static_cast<double>(inked), 0.10);
}

}  // namespace
}  // namespace bride::art
