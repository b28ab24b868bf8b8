// Behaviour lifecycle: switching on queues the first start and the per-frame step.
#include "platform/behaviour.h"

#include "platform/engine.h"

namespace bride {

void Behaviour::liveChanged(bool nowLive) {
  engine().behaviourLiveChanged(*this, nowLive);
}

std::string Behaviour::describe() const {
  std::string path;
  for (const GameObject* o = &object(); o; o = o->parent())
    path = o->name() + (path.empty() ? "" : "/" + path);
  return std::string(typeName()) + " on " + path;
}

}  // namespace bride
