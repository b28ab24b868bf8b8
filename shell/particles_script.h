// The versus intro's event receiver on the contestant screen: the star burst,
// the "vs" pop and, at the end, the road into the chosen theme through the
// loading screen.
#pragma once

#include "platform/controller.h"

namespace bride {

class ParticlesScript : public Controller {
 public:
  ObjRef Theme_Name;      // placed by content; the intro does not use it
  ObjRef VsScene_Object;  // placed by content; the intro does not use it

  void VS_fun();
  void LogoAnimation();
  // Event slots the intro's animation calls; nothing happens in them.
  void Particle_VsLine() {}
  void AudioVs() {}
  void vsSound() {}

 private:
  Routine LogoAnimation_Wait();
};

void registerParticlesScript(ControllerRegistry& reg);

}  // namespace bride
