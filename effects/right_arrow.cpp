// Registers the marker for scene content.
#include "effects/right_arrow.h"

namespace bride {

void registerRightArrow(ControllerRegistry& reg) {
  reg.add<RightArrow>("RightArrow");
}

}  // namespace bride
