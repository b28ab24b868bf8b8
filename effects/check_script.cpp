// Sets the "test" parameter once, and its registration.
#include "effects/check_script.h"

#include "platform/animation.h"

namespace bride {

void CheckScript::start() {
  ob->need<Animator>().setInteger("test", 1);
}

void registerCheckScript(ControllerRegistry& reg) {
  reg.add<CheckScript>("CheckScript").field("ob", &CheckScript::ob);
}

}  // namespace bride
