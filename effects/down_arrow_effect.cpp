// Registers the marker for scene content.
#include "effects/down_arrow_effect.h"

namespace bride {

void registerDownArrowEffect(ControllerRegistry& reg) {
  reg.add<DownArrowEffect>("DownArrowEffect");
}

}  // namespace bride
