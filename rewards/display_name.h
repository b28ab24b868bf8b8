// The player's name as the result screen shows it: a name of 9 or 10
// characters shows its first 8 and "...", any other is shown whole.
// Characters are code points, as the name field counts them, and a cut never
// falls inside one, nor between a letter and the marks that belong to it (a
// vowel sign, a virama, an emoji's skin tone or joined parts).
#pragma once

#include <string>
#include <string_view>

namespace bride {

std::string shortenedName(std::string_view utf8);

}  // namespace bride
