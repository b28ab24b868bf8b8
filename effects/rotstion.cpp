// The one-off tilt by a set angle and its registration.
#include "effects/rotstion.h"

namespace bride {

void Rotstion::start() {
  object().localRotation.z -= rotationvalue;
}

void registerRotstion(ControllerRegistry& reg) {
  reg.add<Rotstion>("Rotstion").field("rotationvalue", &Rotstion::rotationvalue);
}

}  // namespace bride
