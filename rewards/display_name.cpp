#include "rewards/display_name.h"

#include <cstdint>
#include <vector>

#include "platform/components.h"

namespace bride {
namespace {

constexpr std::size_t kCutAt = 8;

// Decodes one code point of valid UTF-8 at `i` (the name comes from the
// game's own field, which keeps only valid UTF-8); returns its length.
std::size_t decode(std::string_view s, std::size_t i, std::uint32_t& cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  if (i + n > s.size()) n = s.size() - i;
  cp = n == 1 ? b : b & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return n;
}

// Code points that lean on the one before them and are never shown alone.
bool extends(std::uint32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) ||    // combining diacritics
         (cp >= 0x0900 && cp <= 0x0903) ||    // Devanagari signs before the letters
         (cp >= 0x093A && cp <= 0x094F) ||    // Devanagari vowel signs and virama
         (cp >= 0x0951 && cp <= 0x0957) ||    // Devanagari stress and length marks
         (cp >= 0x0962 && cp <= 0x0963) ||    // Devanagari vocalic vowel signs
         (cp >= 0x1AB0 && cp <= 0x1AFF) ||    // combining diacritics, extended
         (cp >= 0x1DC0 && cp <= 0x1DFF) ||    // combining diacritics, supplement
         cp == 0x200C || cp == 0x200D ||      // zero-width non-joiner and joiner
         (cp >= 0x20D0 && cp <= 0x20FF) ||    // combining marks for symbols, keycaps
         (cp >= 0xFE00 && cp <= 0xFE0F) ||    // variation selectors
         (cp >= 0xFE20 && cp <= 0xFE2F) ||    // combining half marks
         (cp >= 0x1F3FB && cp <= 0x1F3FF) ||  // emoji skin tones
         (cp >= 0xE0020 && cp <= 0xE007F);    // emoji tag characters
}

}  // namespace

std::string shortenedName(std::string_view utf8) {
  const std::size_t count = characterCount(utf8);
  if (count != 9 && count != 10) return std::string(utf8);
  std::size_t i = 0, taken = 0;
  std::uint32_t cp = 0, prev = 0;
  while (i < utf8.size()) {
    const std::size_t n = decode(utf8, i, cp);
    // Past the cut, only what still belongs to the last character is kept:
    // its marks, and after a joiner the character it joins on.
    if (taken >= kCutAt && !extends(cp) && prev != 0x200D) break;
    i += n;
    ++taken;
    prev = cp;
  }
  // Marks only: nothing was cut.
  if (i == utf8.size()) return std::string(utf8);
  return std::string(utf8.substr(0, i)) + "...";
}

}  // namespace bride
