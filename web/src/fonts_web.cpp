// The game's two faces in the browser build: packed with the page's data at
// fixed paths (the page target copies them from Debian's fonts-dejavu-core),
// as there is no fontconfig to ask, and set with stb_truetype.
#include "art/fonts.h"
#include "art/glyphs.h"

namespace bride::art {

std::string fontFile(Face face, std::string& error) {
  error.clear();
  return face == Face::Bold ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf";
}

std::unique_ptr<FontFace> FontFace::open(Face face, int px, std::string& error) {
  return openStbFace(fontFile(face, error), px, error);
}

}  // namespace bride::art
