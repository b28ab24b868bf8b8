// Registers the marker for scene content.
#include "effects/scale_btn_effect.h"

namespace bride {

void registerScaleBtnEffect(ControllerRegistry& reg) {
  reg.add<ScaleBtnEffect>("ScaleBtnEffect");
}

}  // namespace bride
