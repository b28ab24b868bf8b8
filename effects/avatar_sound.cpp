// Registers the marker for scene content.
#include "effects/avatar_sound.h"

namespace bride {

void registerAvatarSound(ControllerRegistry& reg) {
  reg.add<AvatarSound>("AvatarSound");
}

}  // namespace bride
