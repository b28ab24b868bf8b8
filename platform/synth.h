// Every sound the game plays is made in code at start-up, from the kind and
// length its catalogue entry gives: no sound files ship with the game.
#pragma once

#include <string_view>
#include <vector>

namespace bride {

// Mono samples in -1..1, seconds * sampleRate of them (none for a zero or
// negative length or rate). The same arguments always give the same samples.
// One-shot kinds fade in and out so they start and end without a click; the
// "music" kind joins its end to its start so it loops seamlessly. An unknown
// kind gives a short neutral beep at the start of the clip.
std::vector<float> synthesize(std::string_view kind, double seconds, int sampleRate);

}  // namespace bride
