// A one-off tilt by a set angle: turns its object rotationvalue degrees
// clockwise when it starts, and nothing after.
#pragma once

#include "platform/controller.h"

namespace bride {

class Rotstion : public Controller {
 public:
  static constexpr std::string_view kType = "Rotstion";
  float rotationvalue = 0;  // degrees
  void start() override;
};

void registerRotstion(ControllerRegistry& reg);

}  // namespace bride
