// Sets the "Val" parameter once, and its registration.
#include "effects/sample_script.h"

#include "platform/animation.h"

namespace bride {

void SampleScript::start() {
  ob->need<Animator>().setInteger("Val", 0);
}

void registerSampleScript(ControllerRegistry& reg) {
  reg.add<SampleScript>("SampleScript").field("ob", &SampleScript::ob);
}

}  // namespace bride
