// Tweens: a property of an object eased to a target over a duration, after an
// optional delay. One registry keyed by object, property and axis decides who
// writes: a tween takes its start value when it begins to apply, and from
// then on it replaces any earlier tween on the same property and axis of the
// same object. A destroyed target ends its tweens silently.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/easing.h"
#include "platform/object.h"
#include "platform/time_base.h"

namespace bride {

enum class TweenProp : std::uint8_t {
  Position,       // world position
  LocalPosition,  // shares the position axes with Position
  Scale,          // local scale
  Rotation,       // local Euler rotation
  Alpha,          // sprite renderer, else image, else text label colour alpha
  Fill,           // image fill amount
};

enum Axes : std::uint8_t { kX = 1, kY = 2, kZ = 4, kXY = 3, kXYZ = 7 };

enum class LoopType : std::uint8_t { Restart, Yoyo };

struct TweenDesc {
  ObjectId target;
  TweenProp prop = TweenProp::Position;
  std::uint8_t axes = kXYZ;  // which components of `to` are written
  Vec3 to;                   // Alpha and Fill use to.x
  float duration = 0;
  float delay = 0;
  Ease ease = kDefaultEase;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  TimeBase clock = TimeBase::Game;
};

struct TweenId {
  std::uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
  constexpr bool operator==(const TweenId&) const = default;
};

class TweenSystem {
 public:
  explicit TweenSystem(ObjectPool& pool) : pool_(pool) {}

  // A tween of duration 0 and no delay sets its value at once.
  TweenId start(const TweenDesc& desc, std::function<void()> onComplete = {});
  void kill(TweenId id);
  bool alive(TweenId id) const { return index_.count(id.value) != 0; }
  // Advances game-time tweens by dt and interface-time tweens by interfaceDt
  // (the two differ only while a dialog holds the game).
  void step(float dt, float interfaceDt);
  void step(float dt) { step(dt, dt); }
  std::size_t liveCount() const { return tweens_.size(); }

 private:
  // Kept small: the step walks every live tween each frame.
  struct Tween {
    ObjectId target;
    double start;  // on the tween clock: when it begins (or began) to apply
    float duration;
    Vec3 from, to;
    std::uint32_t id;
    std::int16_t loopsLeft;  // -1: forever
    Ease ease;
    TweenProp prop;
    std::uint8_t axes;  // axes it still owns
    LoopType loopType;
    bool interface : 1;  // runs on interface time
    bool started : 1;
    bool dead : 1;
    bool hasCallback : 1;
  };
  struct Key {
    std::uint32_t index, gen;
    std::uint8_t group, axis;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return (static_cast<std::size_t>(k.index) * 0x9E3779B97F4A7C15ull) ^
             (static_cast<std::size_t>(k.gen) << 16) ^ (k.group << 3) ^ k.axis;
    }
  };
  static std::uint8_t group(TweenProp p) {
    return p == TweenProp::LocalPosition ? 0 : static_cast<std::uint8_t>(p);
  }
  void begin(Tween& t, GameObject& obj);
  void apply(Tween& t, GameObject& obj, float eased);
  void release(Tween& t);
  void sweep();
  static Vec3 read(TweenProp p, GameObject& obj);

  ObjectPool& pool_;
  std::vector<Tween> tweens_;
  std::unordered_map<std::uint32_t, std::size_t> index_;  // id -> position in tweens_
  std::unordered_map<Key, std::uint32_t, KeyHash> owners_;
  std::unordered_map<std::uint32_t, std::function<void()>> callbacks_;
  std::vector<std::function<void()>> due_;
  std::uint32_t nextId_ = 1;
  double now_ = 0;           // the tween clock: scaled game seconds stepped so far
  double interfaceNow_ = 0;  // the same on interface time
  bool anyDead_ = false;     // something to sweep out after this step
};

}  // namespace bride
