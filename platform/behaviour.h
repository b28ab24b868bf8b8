// Components with a life of their own: started the first frame on which they
// and their object are both active, stepped every frame if they ask for it,
// told when they are switched on and off and when the pointer touches them.
#pragma once

#include "platform/object.h"

namespace bride {

class Behaviour : public Component {
 public:
  Behaviour() : Component(Family::Behaviour) {}
  // A copy has not started and is in no engine list.
  Behaviour(const Behaviour& o) : Component(o) {}

  bool started() const { return started_; }

  // Frame hooks, called by the engine in its fixed frame order.
  virtual void start() {}
  virtual void update() {}
  virtual bool wantsUpdate() const { return false; }
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Pointer hooks for objects with a box collider or a button: press on the
  // object, drag with the pointer held after that press, and release.
  virtual void onPointerDown() {}
  virtual void onPointerDrag() {}
  virtual void onPointerUp() {}

  // The name used in error lines ("SplashScript on Splash/Canvas").
  std::string describe() const;

 protected:
  explicit Behaviour(Family f) : Component(f) {}
  void liveChanged(bool nowLive) override;

 private:
  friend class Engine;
  bool started_ = false;
  bool queued_ = false;
  bool registered_ = false;  // in the engine's update list
  bool faulted_ = false;     // a per-frame step failed; stop stepping it
};

}  // namespace bride
