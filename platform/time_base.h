// The two clocks that tweens and timed routines run on. Game time stops
// whenever the game is held: an advert in front of it or a dialog over it.
// Interface time stops only under an advert, so a dialog that holds the game
// still opens and closes with its own tweens and routines.
#pragma once

#include <cstdint>

namespace bride {

enum class TimeBase : std::uint8_t { Game, Interface };

}  // namespace bride
