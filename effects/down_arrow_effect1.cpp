// Registers the marker for scene content.
#include "effects/down_arrow_effect1.h"

namespace bride {

void registerDownArrowEffect1(ControllerRegistry& reg) {
  reg.add<DownArrowEffect1>("DownArrowEffect1");
}

}  // namespace bride
