// The game's two faces, found through fontconfig by name rather than by a
// path that only one distribution uses.
#pragma once

#include <string>

namespace bride::art {

enum class Face { Regular, Bold };

// The font file for `face`, looked up once and remembered. Empty, with
// `error` naming the font that is missing, when fontconfig finds none.
std::string fontFile(Face face, std::string& error);

}  // namespace bride::art
