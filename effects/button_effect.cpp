// The buttons' one-off tilt and its registration.
#include "effects/button_effect.h"

namespace bride {

void ButtonEffect::start() {
  object().localRotation.z += kTilt;
}

void registerButtonEffect(ControllerRegistry& reg) {
  reg.add<ButtonEffect>("ButtonEffect");
}

}  // namespace bride
