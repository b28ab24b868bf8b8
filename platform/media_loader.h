// Opens the window-and-sound library (platform/media_api.h) when the executable
// first needs it: from the executable's own folder, never from the library
// search path, so a build always runs its own copy.
#pragma once

#include <string>

#include "platform/media_api.h"

namespace bride {

// The library beside the running executable (/proc/self/exe), opened once and
// kept for the rest of the process. Null, with a message naming the file and
// the loader's reason, when it cannot be opened or is not the version this
// executable was built with; every later call gives the same answer.
const MediaApi* loadMedia(std::string& error);

// The same for a library file of one's choosing (not cached).
const MediaApi* loadMediaFrom(const std::string& path, std::string& error);

}  // namespace bride
