// The anticlockwise one-off tilt and its registration.
#include "effects/rotation.h"

namespace bride {

void Rotation::start() {
  object().localRotation.z += kTilt;
}

void registerRotation(ControllerRegistry& reg) {
  reg.add<Rotation>("Rotation");
}

}  // namespace bride
