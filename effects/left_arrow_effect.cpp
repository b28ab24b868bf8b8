// Registers the marker for scene content.
#include "effects/left_arrow_effect.h"

namespace bride {

void registerLeftArrowEffect(ControllerRegistry& reg) {
  reg.add<LeftArrowEffect>("LeftArrowEffect");
}

}  // namespace bride
