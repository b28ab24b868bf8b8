// Font lookup through fontconfig: "DejaVu Sans" in its book and bold weights,
// or the nearest face fontconfig offers in their place. The answer is kept,
// so the configuration is read once per process.
#include "art/fonts.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace bride::art {

namespace {

constexpr const char* kFamily = "DejaVu Sans";

struct Found {
  std::string file, error;
};

Found lookUp(Face face) {
  const std::string name =
      std::string(kFamily) + (face == Face::Bold ? ":weight=bold" : ":weight=regular");
  const std::string missing =
      "no font file for \"" + name + "\" (fontconfig found none; Debian package fonts-dejavu-core)";
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {"", "fontconfig cannot be read, so \"" + name + "\" cannot be found"};
  Found found{"", missing};
  if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()))) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        found = {reinterpret_cast<const char*>(file), ""};
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return found;
}

}  // namespace

std::string fontFile(Face face, std::string& error) {
  static std::mutex lock;
  static Found faces[2];
  static bool looked[2] = {false, false};
  const int i = face == Face::Bold ? 1 : 0;
  std::lock_guard<std::mutex> hold(lock);
  if (!looked[i]) {
    faces[i] = lookUp(face);
    looked[i] = true;
  }
  error = faces[i].error;
  return faces[i].file;
}

}  // namespace bride::art
