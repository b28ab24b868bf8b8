// Writes a frame (any 32-bit SDL surface) as an 8-bit RGB PNG file.
#pragma once

#include <SDL.h>

#include <string>

namespace bride {

// Screenshots favour speed over size. On failure returns false and says why
// in `error`.
bool writePng(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace bride
