// The player's name on the result screen: 9 and 10 characters show 8 and
// "...", other lengths show whole, and a cut never splits a character or
// leaves a letter's marks behind.
#include "rewards/display_name.h"

#include <gtest/gtest.h>

namespace bride {
namespace {

TEST(DisplayName, NinesAndTensAreCutAtEightCharactersNeverInsideOne) {
  struct Case {
    const char* name;
    const char* shown;
  };
  const Case cases[] = {
      {"", ""},
      {"Zoya", "Zoya"},
      {"Aishwarya", "Aishwary..."},    // 9
      {"Anushka Ra", "Anushka ..."},   // 10
      {"Anushka Rao", "Anushka Rao"},  // 11: whole
      {"Chandrika", "Chandrik..."},
      // Two-byte letters, cut between characters, never between bytes.
      {"Zoë Müller", "Zoë Müll..."},
      // Devanagari: नेहा शर्मा is ten code points; the 8th (र) is followed by the
      // virama and म, so the cut keeps the virama with its letter.
      {"नेहा शर्मा", "नेहा शर्..."},
      // प्रियंका j is ten code points: the cut falls after the 8th, a vowel sign.
      {"प्रियंका j", "प्रियंका..."},
      {"प्रियंका ji", "प्रियंका ji"},
      // Emoji: four-byte characters, a skin tone kept with its hand.
      {"Riya 👋🏽🌸🌸🌸", "Riya 👋🏽🌸..."},
      {"Riya R 👋🏽🌸", "Riya R 👋🏽..."},
      {"💍💍💍💍💍💍💍💍💍", "💍💍💍💍💍💍💍💍..."},
      // A joined emoji (woman, joiner, heart) across the cut stays whole, and
      // with nothing left to cut the name is shown as it is.
      {"Tara 12👩\u200d❤", "Tara 12👩\u200d❤"},
  };
  for (const Case& c : cases) EXPECT_EQ(shortenedName(c.name), c.shown) << c.name;
}

}  // namespace
}  // namespace bride
