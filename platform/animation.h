// Animations defined in scene content. A TweenAnimation is a named tween
// ("Model1_ID") that code starts by id; an Animator plays keyframed clips on
// its object and its children and calls handlers at given times (animation
// events). Integer parameters switch the animator between its states.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/tween.h"

namespace bride {

class TweenAnimation final : public Behaviour {
 public:
  BRIDE_COMPONENT(TweenAnimation)
  std::string id;
  TweenDesc tween;  // the target is always this object
  bool autoplay = false;

  TweenId play();
  void start() override {
    if (autoplay) play();
  }
};

// One keyframed property of one object under the animator.
struct AnimTrack {
  enum class Prop { LocalPosition, Scale, Rotation, Alpha, Active, Sprite };
  std::vector<std::string> path;  // child names from the animator's object
  Prop prop = Prop::LocalPosition;
  std::vector<float> times;
  std::vector<Vec3> values;          // numbers for every prop but Sprite
  std::vector<std::string> sprites;  // Sprite keys
  mutable ObjRef target;             // the object the path leads to, found on first use
};

struct AnimEvent {
  float time = 0;
  Binding call;
};

struct AnimState {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;  // sorted by time
};

struct AnimTransition {
  std::string from;  // empty: from any state
  std::string param;
  int equals = 0;
  std::string to;
};

class Animator final : public Behaviour {
 public:
  BRIDE_COMPONENT(Animator)
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  std::string initial;
  std::map<std::string, int, std::less<>> params;

  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name) const;
  const std::string& state() const { return states.empty() ? initial : states[current_].name; }
  float stateTime() const { return time_; }
  // Advances the current clip, applying tracks and firing events it passes.
  void advance(float dt);
  void play(std::string_view stateName);

  void onEnable() override;
  // A copy finds its own objects again.
  void forgetPlayback() override {
    for (AnimState& s : states)
      for (AnimTrack& t : s.tracks) t.target = {};
  }
  void remapLinks(const std::function<ObjRef(const ObjRef&)>& remap) override {
    for (AnimState& s : states)
      for (AnimEvent& e : s.events) {
        e.call.target = remap(e.call.target);
        for (Value& a : e.call.args)
          if (auto* r = std::get_if<ObjRef>(&a)) *r = remap(*r);
      }
  }

 private:
  void enter(std::size_t index);
  void sample(const AnimState& s, float t);
  void checkTransitions();
  std::size_t current_ = 0;
  float time_ = 0;
  std::size_t nextEvent_ = 0;
};

}  // namespace bride
